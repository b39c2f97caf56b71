// SPDX-License-Identifier: GPL-3.0-or-later
// Tests: backup, restore, export and import through the main window's menu,
// with a failing disk under the database and the files the program writes.

#include "appcontext.h"
#include "backup.h"
#include "faultchecks.h"
#include "guidrivers.h"
#include "scripteddialogs.h"
#include "settings.h"
#include "smain.h"
#include "standins.h"
#include "testdb.h"
#include "windowregistry.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

using namespace fjk;
using namespace fjk::test;
using namespace fjk::test::faults;

// Each test hands runSweep a Step of prepare, run and check, and logs the count it returns. check
// gets nth, the fault kind and whether the run failed; the import and export tests take what they
// see at nth 0 as the complete result that later runs are held to.
class TestShellFaults : public QObject
{
    Q_OBJECT

private:
    // Owns the test database that ctx and main use, so it is reset last and made first.
    std::unique_ptr<TestDb> t;
    std::unique_ptr<AppContext> ctx;
    std::unique_ptr<SMain> main;
    ScriptedDialogs dialogs;
    CallLog log;
    WindowRegistry registry;
    // Table dumps for verifyWholeOrNone: before is the state the change starts from, after the
    // state a complete change leaves.
    QString before;
    QString after;

    // Valid only while t holds a database.
    sqlite3 *handle() { return t->db().handle(); }
    // Only TPERSON is compared, the table the menu commands under test change.
    QString dump() { return tableDump(handle(), {QStringLiteral("TPERSON")}); }

    // Tears down in dependency order (window, then context, then database), then builds a database
    // with the given number of contacts, a new context and a shown main window, and watches the
    // new folder only once all of that is in place.
    void fresh(int contacts)
    {
        unwatchAll();
        main.reset();
        ctx.reset();
        t.reset();
        // No queued answer, record or modal handler from the previous run may reach this one.
        dialogs.clear();
        dialogs.onModal = nullptr;
        t = std::make_unique<TestDb>();
        // One transaction for all inserts, so 300 rows commit once; row 7, for example, is 'Åse 7'
        // with phone '86 12 7'.
        t->exec(QStringLiteral("BEGIN"));
        for (int i = 0; i < contacts; ++i)
            t->exec(QStringLiteral("INSERT INTO TPERSON (FORNAVN, EFTERNAVN, TLFNRPRIVAT) "
                                   "VALUES ('Åse %1', 'Bødker', '86 12 %1')").arg(i));
        t->exec(QStringLiteral("COMMIT"));
        ctx = std::make_unique<AppContext>(t->db(), dialogs);
        // The window's backup and restore commands take the file path from the context, not from
        // the open connection.
        ctx->databaseFile = t->path();
        main = std::make_unique<SMain>(*ctx, registry);
        main->show();
        watch(t->folder());
    }

    // What the user was told, without the windows and questions.
    QStringList said() const
    {
        // Keeps only message and error texts, in the order shown, so confirmation questions and
        // windows do not count toward the one message.
        QStringList out;
        for (const auto &s : dialogs.shown()) {
            if (s.kind == QLatin1String("message") || s.kind == QLatin1String("error"))
                out << s.text;
        }
        return out;
    }

    // One message: the success the window reports, or the failure said as
    // such (a full disk named).
    void toldOnce(int nth, Kind kind, bool failed, const QString &success)
    {
        const QStringList texts = said();
        // Prefix for every failure text, for example "N=12: " followed by all messages joined with
        // " | ".
        const QString shown = QStringLiteral("N=%1: ").arg(nth) + texts.join(QLatin1String(" | "));
        // A dialog the script did not expect fails the run before the message count is looked at.
        QVERIFY2(dialogs.unexpected().isEmpty(), qPrintable(shown + dialogs.unexpected().join(u'|')));
        QVERIFY2(texts.size() == 1, qPrintable(shown));
        if (!failed) {
            QVERIFY2(texts.first().startsWith(success), qPrintable(shown));
            return;
        }
        // A failure after the work was done and put in place (a folder's
        // sync, a copy kept on another road) may still end in success; the
        // checks of what was left then hold it to the whole result.
        if (texts.first().startsWith(success))
            return;
        // Only a full disk demands its own wording; a failure of another kind passes with any
        // single message.
        if (kind == Kind::DiskFull)
            QVERIFY2(texts.first().contains(QStringLiteral("Der er ikke plads på disken")), qPrintable(shown));
    }

    // Runs the menu action with inWindow applied to each modal dialog it opens.
    void trigger(const char *item, const std::function<void(QDialog &)> &inWindow)
    {
        // Captures inWindow by reference, which holds only because onModal is cleared before
        // trigger returns; returning 1 gives the dialog the result QDialog::Accepted has.
        dialogs.onModal = [&](QDialog &window) {
            inWindow(window);
            return 1;
        };
        // The action is found by its object name on the main window.
        main->findChild<QAction *>(QString::fromLatin1(item))->trigger();
        dialogs.onModal = nullptr;
    }

    // The backups and what is left beside them: no half file anywhere.
    QStringList leftovers() const
    {
        QStringList found;
        // Two places are searched: the backup folder beside the database for the backup patterns,
        // and the database's own folder for the restore and temporary patterns.
        QDir folder(Backup::defaultFolder(t->path()));
        found << folder.entryList({QStringLiteral("*.del"), QStringLiteral("*.del-journal")}, QDir::Files);
        found << QDir(t->folder()).entryList({QStringLiteral("*.gendan*"), QStringLiteral("*.del")}, QDir::Files);
        return found;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Set up once for all tests; cleanup disarms after each one.
        install();
        resetSettings();
        registerStandIns(registry, log, {QStringLiteral("TDATA")}, {}, {});
    }
    void cleanup()
    {
        // Disarmed before anything is destroyed, so the teardown's own file work runs on a working
        // disk.
        disarm();
        unwatchAll();
        main.reset();
        ctx.reset();
        t.reset();
        // Any window a command left open fails the test.
        verifyNoWindowsLeft();
    }

    void backup()
    {
        Step step;
        step.prepare = [&] { fresh(300); };
        step.run = [&] {
            trigger("mnuFileBackup", [](QDialog &window) {
                QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("cmdBackup")), Qt::LeftButton);
            });
        };
        step.check = [&](int nth, Kind kind, bool failed) {
            toldOnce(nth, kind, failed, QStringLiteral("Sikkerhedskopien er gemt som"));
            // Whatever the fault, the database must still pass the integrity checks.
            QVERIFY2(databaseProblems(handle()).isEmpty(), qPrintable(databaseProblems(handle()).join(u'|')));
            QVERIFY2(leftovers().isEmpty(), qPrintable(leftovers().join(u'|')));
            // A backup in the folder is a whole one.
            const QStringList made = Backup::list(Backup::defaultFolder(t->path()));
            // One click makes at most one backup; each one found must open and pass Backup::check
            // with the default password.
            QVERIFY(made.size() <= 1);
            for (const QString &path : made) {
                const QString fault = Backup::check(path, QString::fromLatin1(Settings::DatabasePassword.defaultValue));
                QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("N=%1: ").arg(nth) + fault));
            }
            // A run without a failure must have produced its backup.
            QVERIFY(made.size() == 1 || failed);
        };
        qInfo("backup: %d injection points", runSweep(step));
    }

    void restore()
    {
        QString made;
        Step step;
        step.prepare = [&] {
            fresh(300);
            // The backup is made unwatched and before the deletion, so it holds all 300 rows:
            // after is the state a whole restore gives, before the state with rows past rowid 100
            // gone.
            unwatchAll();
            made = Backup::make(t->db(), Backup::defaultFolder(t->path()), false);
            after = dump();
            t->exec(QStringLiteral("DELETE FROM TPERSON WHERE rowid > 100"));
            before = dump();
            // Clears what making the backup recorded, so toldOnce sees only the restore's message.
            dialogs.clear();
            watch(t->folder());
        };
        step.run = [&] {
            // Queues yes for the confirmation the restore asks before replacing the database.
            dialogs.answer(true);
            trigger("mnuFileRestore", [](QDialog &window) {
                auto *list = window.findChild<QListWidget *>(QStringLiteral("lstBackups"));
                // Clicks the centre of the first entry, the one backup made in prepare.
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
                QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("cmdRestore")), Qt::LeftButton);
            });
        };
        step.check = [&](int nth, Kind kind, bool failed) {
            toldOnce(nth, kind, failed, QStringLiteral("Databasen er gendannet fra"));
            // The restore must reopen the database even when it fails.
            QVERIFY2(t->db().isOpen(), qPrintable(QStringLiteral("N=%1: the database was left closed").arg(nth)));
            verifyWholeOrNone(handle(), {QStringLiteral("TPERSON")}, before, after, nth);
            QVERIFY2(leftovers().isEmpty(), qPrintable(leftovers().join(u'|')));
            // The backup restored from is untouched.
            QVERIFY(Backup::check(made, QString::fromLatin1(Settings::DatabasePassword.defaultValue)).isEmpty());
        };
        qInfo("restore: %d injection points", runSweep(step));
    }

    void exportContacts_data()
    {
        // Index into cboFormat: 0 picks csv, 1 vcard.
        QTest::addColumn<int>("format");
        QTest::newRow("csv") << 0;
        QTest::newRow("vcard") << 1;
    }
    void exportContacts()
    {
        QFETCH(int, format);
        QString path;
        // An existing file at the export path, so the export must replace it and ask first.
        const QByteArray old("gammel fil\n");
        QByteArray whole;
        Step step;
        step.prepare = [&] {
            fresh(300);
            path = QDir(t->folder()).filePath(QStringLiteral("ud.txt"));
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(old);
        };
        step.run = [&] {
            // Queued before the click; if the export asks no question, the answer stays queued.
            dialogs.answer(true); // replace the file
            trigger("mnuFileExport", [&](QDialog &window) {
                window.findChild<QComboBox *>(QStringLiteral("cboFormat"))->setCurrentIndex(format);
                window.findChild<QLineEdit *>(QStringLiteral("txtFile"))->setText(path);
                QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("cmdExport")), Qt::LeftButton);
            });
            // A question not asked leaves its answer.
            while (dialogs.pendingAnswers() > 0)
                static_cast<void>(dialogs.inputBox(QString(), QString(), QString()));
        };
        step.check = [&](int nth, Kind kind, bool failed) {
            if (nth == 0)
                whole = fileBytes(path);
            toldOnce(nth, kind, failed, QStringLiteral("Eksporten er gemt i"));
            verifyOldOrNew(path, old, whole, nth);
            // Any sibling such as a temporary ud.txt left by a broken write would make this list
            // longer than the one file.
            const QStringList beside = QDir(t->folder()).entryList({QStringLiteral("ud.txt*")}, QDir::Files);
            QVERIFY2(beside == QStringList{QStringLiteral("ud.txt")}, qPrintable(beside.join(u'|')));
        };
        qInfo("export: %d injection points", runSweep(step));
    }

    void importContacts()
    {
        QString path;
        Step step;
        step.prepare = [&] {
            // Only three contacts, so the 200 imported rows are easy to tell from them in the
            // dump.
            fresh(3);
            path = QDir(t->folder()).filePath(QStringLiteral("nye.csv"));
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // UTF-8 byte order mark, then a semicolon header and CRLF lines; row 5, for example,
            // is "Ny 5;Person;10000005".
            f.write("\xEF\xBB\xBF" "Fornavn;Efternavn;Telefon privat\r\n");
            for (int i = 0; i < 200; ++i)
                f.write(QStringLiteral("Ny %1;Person;%2\r\n").arg(i).arg(10000000 + i).toUtf8());
            f.close();
            before = dump();
        };
        step.run = [&] {
            trigger("mnuFileImport", [&](QDialog &window) {
                // Shown and waited for, so the path is typed into a visible, focused field as a
                // user would.
                window.show();
                QVERIFY(QTest::qWaitForWindowExposed(&window));
                auto *file = window.findChild<QLineEdit *>(QStringLiteral("txtFile"));
                file->setFocus();
                QTest::keyClicks(file, path);
                // Return is sent in the path field before the import button is clicked.
                QTest::keyClick(file, Qt::Key_Return);
                QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("cmdImport")), Qt::LeftButton);
            });
        };
        step.check = [&](int nth, Kind kind, bool failed) {
            // The dump after the nth 0 run, with 203 contacts, is the whole result; every later
            // run must leave it or the three-contact state.
            if (nth == 0)
                after = dump();
            toldOnce(nth, kind, failed, QStringLiteral("200 kontakter er importeret"));
            verifyWholeOrNone(handle(), {QStringLiteral("TPERSON")}, before, after, nth);
        };
        qInfo("import: %d injection points", runSweep(step));
    }
};

QTEST_MAIN(TestShellFaults)
#include "tst_shellfaults.moc"
