// SPDX-License-Identifier: GPL-3.0-or-later
// Tests: the mail password through the real desktop keyring.

// The mail password through the real desktop keyring (gnome-keyring's Secret
// Service in a D-Bus session of the test's own, see withkeyring.sh). The
// script runs it twice: with an unlocked keyring, and with the service running
// but no keyring open, as in a session without a desktop login.

#include "appcontext.h"
#include "scripteddialogs.h"
#include "settings.h"
#include "soptions.h"
#include "systemkeyring.h"
#include "testdb.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

using namespace fjk;
using namespace fjk::test;

namespace {

bool keyringOpen()
{
    return qEnvironmentVariable("FJK_TEST_KEYRING") != QLatin1String("closed");
}

// Reads as the e-mail window does: the answer comes later, to a receiver.
PasswordLookup lookUp(Keyring &keyring, const QString &key)
{
    QObject receiver;
    std::optional<PasswordLookup> answer;
    keyring.readPassword(key, &receiver, [&answer](const PasswordLookup &a) { answer = a; });
    if (!QTest::qWaitFor([&answer] { return answer.has_value(); }, 30000))
        qWarning("the keyring did not answer");
    return answer.value_or(PasswordLookup{std::nullopt, {KeyringProblem::Kind::NotOpen, QStringLiteral("no answer")}});
}

} // namespace

class TestKeyring : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void storesAndReadsThroughTheSecretService()
    {
        if (!keyringOpen())
            QSKIP("needs an open keyring");
        resetSettings();
        SystemKeyring keyring;
        const QString key = mailPasswordKey(QStringLiteral("smtp.fjordby.dk"), QStringLiteral("ole"));
        // Nothing stored yet: nothing, and no failure.
        PasswordLookup first = lookUp(keyring, key);
        QVERIFY(!first.password.has_value());
        QVERIFY2(!first.problem.failed(), qPrintable(first.problem.details));

        const QString secret = QStringLiteral("blåbær-") + QString::number(QCoreApplication::applicationPid());
        KeyringProblem problem = keyring.writePassword(key, secret);
        QVERIFY2(!problem.failed(), qPrintable(problem.details));
        QCOMPARE(lookUp(keyring, key).password.value_or(QString()), secret);
        problem = keyring.writePassword(key, secret + u'2');
        QVERIFY2(!problem.failed(), qPrintable(problem.details));
        QCOMPARE(lookUp(keyring, key).password.value_or(QString()), secret + u'2');
        // Another server's key finds nothing.
        QVERIFY(!lookUp(keyring, mailPasswordKey(QStringLiteral("smtp.andet.dk"), QStringLiteral("ole")))
                     .password.has_value());

        // A receiver gone before the answer gets no call.
        bool called = false;
        {
            QObject gone;
            keyring.readPassword(key, &gone, [&called](const PasswordLookup &) { called = true; });
        }
        QObject waiter;
        std::optional<PasswordLookup> later;
        keyring.readPassword(key, &waiter, [&later](const PasswordLookup &a) { later = a; });
        QTRY_VERIFY_WITH_TIMEOUT(later.has_value(), 30000);
        QVERIFY(!called);

        // Nothing of it in the settings file or any plain file of ours.
        QFile settings(Settings::filePath());
        if (settings.open(QIODevice::ReadOnly))
            QVERIFY(!settings.readAll().contains(secret.toUtf8()));
    }

    // The settings window's "OK" with a password and no keyring open: one
    // Danish sentence that says what to do, the service's own (English)
    // words only behind "Vis detaljer"; the other settings are stored.
    void settingsWindowWithoutAnOpenKeyring()
    {
        if (keyringOpen())
            QSKIP("needs a session without an open keyring");
        TestDb db;
        resetSettings();
        ScriptedDialogs dialogs;
        AppContext ctx(db.db(), dialogs);
        SystemKeyring keyring;
        ctx.keyring = &keyring;
        {
            SOptions options(ctx);
            options.show();
            QVERIFY(QTest::qWaitForWindowExposed(&options));
            options.findChild<QTabWidget *>(QStringLiteral("SSTab1"))->setCurrentIndex(3);
            QTest::keyClicks(options.findChild<QLineEdit *>(QStringLiteral("SMTPSERVER")),
                             QStringLiteral("smtp.fjordby.dk"));
            QTest::keyClicks(options.findChild<QLineEdit *>(QStringLiteral("SMTPBRUGER")), QStringLiteral("ole"));
            QTest::keyClicks(options.findChild<QLineEdit *>(QStringLiteral("SMTPKODE")), QStringLiteral("hemmelig"));
            QTest::mouseClick(options.findChild<QPushButton *>(QStringLiteral("cmdOK")), Qt::LeftButton);
        }
        QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Adgangskoden til mailserveren er ikke gemt, fordi der "
                                                             "ikke er nogen åben nøglering; start skrivebordets "
                                                             "nøglering, f.eks. ved at logge ind i en "
                                                             "skrivebordssession, og skriv adgangskoden igen.")});
        const QString details = dialogs.shown().first().details;
        QVERIFY2(!details.isEmpty(), "the keyring's own words are behind \"Vis detaljer\"");
        QVERIFY(!details.contains(QLatin1String("hemmelig")));
        QCOMPARE(Settings::read(Settings::MailServer), QStringLiteral("smtp.fjordby.dk"));

        // Reading says the same, and finds nothing.
        const PasswordLookup read =
            lookUp(keyring, mailPasswordKey(QStringLiteral("smtp.fjordby.dk"), QStringLiteral("ole")));
        QVERIFY(!read.password.has_value());
    }
};

QTEST_MAIN(TestKeyring)
#include "tst_keyring.moc"
