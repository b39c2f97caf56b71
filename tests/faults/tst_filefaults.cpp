// SPDX-License-Identifier: GPL-3.0-or-later
// Tests: the settings window and the letter, the files the program writes
// itself, with a failing disk under them.

#include "appcontext.h"
#include "faultchecks.h"
#include "letter.h"
#include "memorykeyring.h"
#include "owndbbuild.h"
#include "scripteddialogs.h"
#include "settings.h"
#include "soptions.h"
#include "testdb.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QtTest>

using namespace fjk;
using namespace fjk::test;
using namespace fjk::test::faults;

class TestFileFaults : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { install(); }
    void cleanup()
    {
        // Clears any armed fault and stops watching the folders this test registered, so the next
        // test starts clean.
        disarm();
        unwatchAll();
    }

    // "OK" in the settings window: the file is the old one or the whole new
    // one, the user is told once, and a second "OK" stores the values.
    void settingsWindow()
    {
        TestDb db;
        ScriptedDialogs dialogs;
        AppContext ctx(db.db(), dialogs);
        // The settings window gets an in-memory keyring through the context, so nothing is stored
        // outside the test.
        MemoryKeyring keyring;
        ctx.keyring = &keyring;
        // `old` holds the settings file before OK; `whole` holds it after the fault-free nth == 0
        // pass.
        QByteArray old, whole;
        std::unique_ptr<SOptions> options;
        Step step;
        step.prepare = [&] {
            // The previous step's window is destroyed before the settings are reset under it.
            options.reset();
            unwatchAll();
            resetSettings();
            // Gives the old file a known letter folder, which differs from the one typed below, so
            // old and new files can be told apart.
            Settings::write(Settings::LetterFolder, QStringLiteral("/home/ole/Gamle breve"));
            old = fileBytes(Settings::filePath());
            // Watches the settings file's folder; the check also counts the files in that folder.
            watch(QFileInfo(Settings::filePath()).absolutePath());
            dialogs.clear();
            // Every error is answered with Close after disarming, so the window stays open and the
            // later second OK runs without the fault.
            dialogs.onError = [&](const ErrorReport &) {
                disarm();
                dialogs.answerError(ErrorAnswer::Close);
            };
            options = std::make_unique<SOptions>(ctx);
            // The letter folder box is on the second tab, which is shown before the text is
            // replaced.
            options->findChild<QTabWidget *>(QStringLiteral("SSTab1"))->setCurrentIndex(1);
            auto *folder = options->findChild<QLineEdit *>(QStringLiteral("BREVMAPPE"));
            folder->clear();
            QTest::keyClicks(folder, QStringLiteral("/home/ole/Breve"));
        };
        step.run = [&] {
            QTest::mouseClick(options->findChild<QPushButton *>(QStringLiteral("cmdOK")), Qt::LeftButton);
        };
        step.check = [&](int nth, Kind kind, bool failed) {
            if (nth == 0)
                whole = fileBytes(Settings::filePath());
            verifyOldOrNew(Settings::filePath(), old, whole, nth);
            // A failure the settings store got past (its lock file) may end
            // in the whole new file and no word; otherwise one message.
            const bool stored = fileBytes(Settings::filePath()) == whole;
            // A failure counts as told only when the file is not the whole new one, or a dialog
            // was shown.
            verifyToldOnce(dialogs, nth, kind, failed && !(stored && dialogs.shown().isEmpty()));
            const QStringList beside =
                QFileInfo(Settings::filePath()).absoluteDir().entryList(QDir::Files | QDir::Hidden);
            // Anything beyond the file and its lock would be a leftover partial write.
            QVERIFY2(beside.size() <= 2, qPrintable(beside.join(u'|'))); // the file and its lock
            // Nothing to retry when no fault fired, or when the window was accepted despite the
            // fault.
            if (!failed || options->result() == QDialog::Accepted)
                return;
            // "Luk funktion" left the window open with the values typed: OK again stores them.
            QVERIFY(options->isVisible() || options->result() != QDialog::Accepted);
            // The fault is disarmed by now, so this OK must store the typed folder, which is read
            // back below.
            QTest::mouseClick(options->findChild<QPushButton *>(QStringLiteral("cmdOK")), Qt::LeftButton);
            QCOMPARE(Settings::read(Settings::LetterFolder), QStringLiteral("/home/ole/Breve"));
        };
        qInfo("settings: %d injection points", runSweep(step));
        options.reset();
    }

    // The own database's build, as the wizard runs it: its tables in one
    // transaction, then its definition in one settings write.
    void ownDatabaseBuild()
    {
        // Recreated in every step, so each injection point builds on a fresh database.
        std::unique_ptr<TestDb> db;
        QByteArray oldSettings, newSettings;
        QString before, after;
        QString said;
        // Only these tables are compared before and after the build.
        const QStringList tables{QStringLiteral("ELABELS"), QStringLiteral("EDATA"), QStringLiteral("SRAPSORT")};
        WizardInput input;
        input.databaseName = QStringLiteral("Bøger");
        input.names[0] = QStringLiteral("Titel");
        input.names[1] = QStringLiteral("Forfatter");
        input.maxTexts[0] = QStringLiteral("50");
        input.maxTexts[1] = QStringLiteral("40");
        input.lookups[1] = true;
        Step step;
        step.prepare = [&] {
            unwatchAll();
            db.reset();
            db = std::make_unique<TestDb>();
            resetSettings();
            // The old settings hold a known database name, so a half-applied write would differ
            // from both the old and the new file.
            Settings::write("EDB", QStringLiteral("DBNAVN"), QStringLiteral("Gammel"));
            oldSettings = fileBytes(Settings::filePath());
            // Fifty existing EDATA rows are written before the `before` dump, so the whole-or-none
            // check covers rows that were already there.
            for (int i = 0; i < 50; ++i)
                db->exec(QStringLiteral("INSERT INTO EDATA (FELT1, FELT2, FELT3) VALUES ('Bog %1', 'Forfatter', 'Forlag')")
                             .arg(i));
            before = tableDump(db->db().handle(), tables);
            watch(QFileInfo(Settings::filePath()).absolutePath());
            said.clear();
        };
        step.run = [&] {
            // A failure is reported in one of two ways: writeTables throws a DbError with a
            // description, and writeSettings returns false, which is marked "settings".
            try {
                const WizardInput built = OwnDbBuild::normalized(input);
                OwnDbBuild::writeTables(db->db(), built);
                if (!OwnDbBuild::writeSettings(built))
                    said = QStringLiteral("settings");
            } catch (const DbError &e) {
                said = e.description();
            }
        };
        step.check = [&](int nth, Kind kind, bool failed) {
            if (nth == 0) {
                after = tableDump(db->db().handle(), tables);
                newSettings = fileBytes(Settings::filePath());
            }
            // A fault-free run must not report anything.
            QVERIFY2(failed || said.isEmpty(), qPrintable(said));
            // A failing run must report something, unless the settings file still ended up as the
            // whole new one.
            QVERIFY2(!failed || !said.isEmpty() || fileBytes(Settings::filePath()) == newSettings,
                     qPrintable(QStringLiteral("N=%1: a failure went unnoticed").arg(nth)));
            // A full disk reported from the database path must carry the full-disk text.
            if (failed && kind == Kind::DiskFull && said != QLatin1String("settings") && !said.isEmpty())
                QVERIFY2(said.contains(QStringLiteral("Der er ikke plads på disken")), qPrintable(said));
            verifyWholeOrNone(db->db().handle(), tables, before, after, nth);
            verifyOldOrNew(Settings::filePath(), oldSettings, newSettings, nth);
        };
        qInfo("own database build: %d injection points", runSweep(step));
    }

    // The letter: one whole .odt or none, nothing half written beside it,
    // and the reason said, a full disk by name.
    void letter()
    {
        // The temporary folder and everything in it are removed when the test ends.
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("Breve"));
        QByteArray whole;
        LetterFile file;
        Step step;
        step.prepare = [&] {
            // The folder is emptied and recreated in every step, so the files listed in the check
            // come only from this run.
            QDir(folder).removeRecursively();
            QDir().mkpath(folder);
            watch(folder);
        };
        step.run = [&] {
            const auto document = buildLetter({{QStringLiteral("Åse"), QStringLiteral("Bødker"),
                                                QStringLiteral("Fjordvej 1"), QStringLiteral("2000"),
                                                QStringLiteral("Frederiksberg")},
                                               QStringLiteral("Ole"), QStringLiteral("Fjordby"),
                                               QDate(2026, 12, 13)});
            file = writeLetterFile(*document, folder, QStringLiteral("Brev til Åse Bødker 2026-12-13"));
        };
        step.check = [&](int nth, Kind kind, bool failed) {
            // Hidden files are counted too, so a hidden half-written file would be caught.
            const QStringList made = QDir(folder).entryList(QDir::Files | QDir::Hidden);
            const QString shown = QStringLiteral("N=%1: %2 / %3").arg(nth).arg(file.error, made.join(u'|'));
            if (nth == 0)
                whole = fileBytes(file.path);
            // No path means no letter was made. The run must have failed with an error text, and
            // the folder must be empty.
            if (file.path.isEmpty()) {
                QVERIFY2(failed && !file.error.isEmpty(), qPrintable(shown));
                QVERIFY2(made.isEmpty(), qPrintable(shown));
                if (kind == Kind::DiskFull)
                    QVERIFY2(file.error.contains(QStringLiteral("Der er ikke plads på disken")), qPrintable(shown));
                return;
            }
            // Otherwise there is exactly one file, byte for byte the one from the fault-free pass.
            QVERIFY2(made.size() == 1, qPrintable(shown));
            QVERIFY2(fileBytes(file.path) == whole, qPrintable(shown));
        };
        qInfo("letter: %d injection points", runSweep(step));
    }
};

QTEST_MAIN(TestFileFaults)
#include "tst_filefaults.moc"
