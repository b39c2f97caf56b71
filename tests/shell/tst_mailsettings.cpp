// SPDX-License-Identifier: GPL-3.0-or-later
// Tests: the settings window's e-mail page and letter folder.

// The settings window's "E-mail" page and letter folder: the mail password
// goes to the keyring only.

#include "appcontext.h"
#include "memorykeyring.h"
#include "scripteddialogs.h"
#include "settings.h"
#include "soptions.h"
#include "testdb.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

using namespace fjk;
using namespace fjk::test;

namespace {

// Drives the settings dialog SOptions with simulated keystrokes and clicks, then checks what
// reached Settings, the settings file and an in-memory keyring. Each test gets a fresh TestDb,
// reset settings, ScriptedDialogs that record messages instead of showing them, and an AppContext
// whose keyring points at the member MemoryKeyring. fillMailPage types the same server, user,
// secret and sender each time. The tests check that OK stores the fields and puts the password
// only in the keyring, that Cancel stores nothing, and that without a keyring there is one message
// and no stored password.
const QString Secret = QStringLiteral("Sæt-mig-ikke-i-filen-42");
// Built from the same server and user that fillMailPage types; if either changes, the keyring
// lookups miss.
const QString PasswordKey = mailPasswordKey(QStringLiteral("smtp.fjordby.dk"), QStringLiteral("ole"));

// qFatal stops the whole test run, because a widget that cannot be found means its object name no
// longer matches.
template<typename T>
T *child(QWidget *window, const char *name)
{
    T *w = window->findChild<T *>(QString::fromLatin1(name));
    if (!w)
        qFatal("no %s", name);
    return w;
}

// Chooses through the popup and Return, as a user does, instead of setCurrentIndex; QTRY_VERIFY
// waits for the popup to open and to close.
void chooseEntry(QComboBox *box, int row)
{
    box->showPopup();
    QAbstractItemView *view = box->view();
    QTRY_VERIFY(view->isVisible());
    view->setCurrentIndex(view->model()->index(row, 0));
    QTest::keyClick(view, Qt::Key_Return);
    QTRY_VERIFY(!view->isVisible());
}

// Returns an empty array when the file is missing, which is why one test also checks that the file
// is not empty.
QByteArray settingsFile()
{
    QFile f(Settings::filePath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestMailSettings : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDb> db;
    std::unique_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<AppContext> ctx;
    // Held by value and reassigned in init, so availability and passwords from one test never
    // reach the next.
    MemoryKeyring keyring;

    // Opens the window, fills the mail page as a user does, and presses a button.
    void fillMailPage(SOptions &options)
    {
        options.show();
        QVERIFY(QTest::qWaitForWindowExposed(&options));
        // Tab 3 is hard-coded as the mail page; reordering the tabs breaks every test here.
        child<QTabWidget>(&options, "SSTab1")->setCurrentIndex(3);
        QTest::keyClicks(child<QLineEdit>(&options, "SMTPSERVER"), QStringLiteral("smtp.fjordby.dk"));
        // Entry 1 is expected to be "SSL/TLS", which also makes the port field read 465.
        chooseEntry(child<QComboBox>(&options, "cboSikkerhed"), 1);
        QTest::keyClicks(child<QLineEdit>(&options, "SMTPBRUGER"), QStringLiteral("ole"));
        QTest::keyClicks(child<QLineEdit>(&options, "SMTPKODE"), Secret);
        QTest::keyClicks(child<QLineEdit>(&options, "AFSENDER"), QStringLiteral("ole@fjordby.dk"));
    }

private Q_SLOTS:
    void init()
    {
        db = std::make_unique<TestDb>();
        resetSettings();
        dialogs = std::make_unique<ScriptedDialogs>();
        ctx = std::make_unique<AppContext>(db->db(), *dialogs);
        keyring = MemoryKeyring();
        // ctx keeps a pointer to this member; cleanup destroys ctx first.
        ctx->keyring = &keyring;
    }
    void cleanup()
    {
        // Reverse order of creation, because the context was built from the database and the
        // dialogs.
        ctx.reset();
        dialogs.reset();
        db.reset();
    }

    void okWritesThePageAndKeepsThePasswordOutOfTheFile()
    {
        {
            // The inner block destroys this dialog before the stored values are read and a second
            // dialog is created.
            SOptions options(*ctx);
            QCOMPARE(child<QLineEdit>(&options, "SMTPKODE")->echoMode(), QLineEdit::Password);
            fillMailPage(options);
            // The usual port follows the security chosen.
            QCOMPARE(child<QLineEdit>(&options, "SMTPPORT")->text(), QStringLiteral("465"));
            child<QTabWidget>(&options, "SSTab1")->setCurrentIndex(1);
            QTest::keyClicks(child<QLineEdit>(&options, "BREVMAPPE"), QStringLiteral("/home/ole/Breve"));
            QTest::mouseClick(child<QPushButton>(&options, "cmdOK"), Qt::LeftButton);
            QCOMPARE(options.result(), int(QDialog::Accepted));
        }
        QCOMPARE(Settings::read(Settings::MailServer), QStringLiteral("smtp.fjordby.dk"));
        QCOMPARE(Settings::read(Settings::MailPort), QStringLiteral("465"));
        QCOMPARE(Settings::read(Settings::MailSecurity), QStringLiteral("SSL/TLS"));
        QCOMPARE(Settings::read(Settings::MailUser), QStringLiteral("ole"));
        QCOMPARE(Settings::read(Settings::MailSender), QStringLiteral("ole@fjordby.dk"));
        QCOMPARE(Settings::read(Settings::LetterFolder), QStringLiteral("/home/ole/Breve"));
        QCOMPARE(keyring.passwords.value(PasswordKey), Secret);
        // Searches the raw bytes of the file, so the secret cannot be hiding in any key or group.
        QVERIFY(!settingsFile().contains(Secret.toUtf8()));
        QVERIFY(!settingsFile().isEmpty());
        // A successful save shows no message at all.
        QVERIFY(dialogs->shown().isEmpty());

        // Shown again: everything but the password; an empty box keeps it.
        SOptions again(*ctx);
        QCOMPARE(child<QLineEdit>(&again, "SMTPSERVER")->text(), QStringLiteral("smtp.fjordby.dk"));
        QCOMPARE(child<QComboBox>(&again, "cboSikkerhed")->currentText(), QStringLiteral("SSL/TLS"));
        // The password is never read back into the box; pressing OK with it empty must leave the
        // keyring entry untouched.
        QCOMPARE(child<QLineEdit>(&again, "SMTPKODE")->text(), QString());
        QTest::mouseClick(child<QPushButton>(&again, "cmdOK"), Qt::LeftButton);
        QCOMPARE(keyring.passwords.value(PasswordKey), Secret);
    }

    void cancelStoresNothing()
    {
        SOptions options(*ctx);
        fillMailPage(options);
        QTest::mouseClick(child<QPushButton>(&options, "cmdCancel"), Qt::LeftButton);
        // Looks up the group and key directly, since Cancel must not have written even the server.
        QVERIFY(!Settings::contains("EMail", QStringLiteral("Server")));
        QVERIFY(keyring.passwords.isEmpty());
    }

    // Without an open keyring: the message, the other settings stored, the password nowhere.
    void withoutKeyringThePasswordIsNotStored()
    {
        keyring.available = false;
        SOptions options(*ctx);
        fillMailPage(options);
        QTest::mouseClick(child<QPushButton>(&options, "cmdOK"), Qt::LeftButton);
        // One Danish sentence; the keyring's own words behind "Vis detaljer".
        QCOMPARE(dialogs->texts(), QStringList{QStringLiteral("Adgangskoden til mailserveren er ikke gemt, fordi der "
                                                              "ikke er nogen åben nøglering; start skrivebordets "
                                                              "nøglering, f.eks. ved at logge ind i en "
                                                              "skrivebordssession, og skriv adgangskoden igen.")});
        // The keyring's own explanation goes into the details, not into the main text.
        QCOMPARE(dialogs->shown().first().details, MemoryKeyring::NotOpenDetails);
        QCOMPARE(Settings::read(Settings::MailServer), QStringLiteral("smtp.fjordby.dk"));
        QVERIFY(keyring.passwords.isEmpty());
        QVERIFY(!settingsFile().contains(Secret.toUtf8()));
        // The secret must not leak through any message either.
        for (const auto &shown : dialogs->shown())
            QVERIFY(!shown.text.contains(Secret));
    }
};

QTEST_MAIN(TestMailSettings)
#include "tst_mailsettings.moc"
