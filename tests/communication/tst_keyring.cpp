// The mail password through the real desktop keyring (gnome-keyring's Secret
// Service in a D-Bus session of the test's own, see withkeyring.sh).

#include "settings.h"
#include "systemkeyring.h"
#include "testdb.h"

#include <QFile>
#include <QtTest>

using namespace fjk;

class TestKeyring : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void storesAndReadsThroughTheSecretService()
    {
        test::resetSettings();
        SystemKeyring keyring;
        QString why;
        // Nothing stored yet: nothing, and no failure.
        QVERIFY(!keyring.readPassword(QStringLiteral("smtp"), &why).has_value());
        QVERIFY2(why.isEmpty(), qPrintable(why));

        const QString secret = QStringLiteral("blåbær-%1").arg(QCoreApplication::applicationPid());
        QVERIFY2(keyring.writePassword(QStringLiteral("smtp"), secret, &why), qPrintable(why));
        QCOMPARE(keyring.readPassword(QStringLiteral("smtp"), &why).value_or(QString()), secret);
        QVERIFY2(keyring.writePassword(QStringLiteral("smtp"), secret + u'2', &why), qPrintable(why));
        QCOMPARE(keyring.readPassword(QStringLiteral("smtp"), &why).value_or(QString()), secret + u'2');

        // Nothing of it in the settings file or any plain file of ours.
        QFile settings(Settings::filePath());
        if (settings.open(QIODevice::ReadOnly))
            QVERIFY(!settings.readAll().contains(secret.toUtf8()));
    }
};

QTEST_GUILESS_MAIN(TestKeyring)
#include "tst_keyring.moc"
