// SPDX-License-Identifier: GPL-3.0-or-later
// Tests: the program's start, from one copy to the main window.

#include "appcontext.h"
#include "backup.h"
#include "database.h"
#include "dberror.h"
#include "errorpolicy.h"
#include "guidrivers.h"
#include "scripteddialogs.h"
#include "settings.h"
#include "recordset.h"
#include "schemaupgrade.h"
#include "singleinstance.h"
#include "standins.h"
#include "startup.h"
#include "testdb.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>
#include <QLockFile>
#include <QtTest>

using namespace fjk;

namespace {

// A window that needs the database when it loads, as the editors do.
class NeedsDatabase final : public QWidget
{
public:
    // The guarded procedure reports a failure with "Telefon & Adresse" as its place, which
    // missingDatabaseStillStartsTheProgram compares against the error dialog.
    NeedsDatabase(AppContext &ctx, QWidget *parent) : QWidget(parent)
    {
        // findWindow looks up the editor by this name, so the missing-database test can check that
        // "Luk funktion" removed it.
        setObjectName(QStringLiteral("TDATA"));
        guarded(ctx, this, QStringLiteral("Telefon & Adresse"), [&](Procedure &p) {
            p.step([&] {
                // The step throws only while the database is closed; with the database open, the
                // window loads without a dialog.
                if (!ctx.databaseOpen())
                    throw DbError(ErrorNo::NoCurrentRecord, QStringLiteral("Databasen er ikke åben."));
            });
        });
    }
};

// Matches the password that stepsRunInOrder sees passed to the open step when no password setting
// is written, and it is used to check each backup.
const QString Password = QStringLiteral("svale38");

// The engine's own words, which belong behind "Vis detaljer" only.
bool engineWords(const QString &text)
{
    // Substring match without regard to case, so longer words that contain one of these six also
    // count; the Danish texts the tests check must avoid them.
    for (const char *word : {"page", "Rowid", "out of order", "malformed", "btree", "cell"})
        if (text.contains(QLatin1String(word), Qt::CaseInsensitive))
            return true;
    // No match, empty text included, counts as plain wording.
    return false;
}

} // namespace

// Each private slot runs between init and cleanup, so every test starts with default settings, an
// empty dialog script, an empty call log and a fresh context. cleanup then fails the test if a
// dialog came up that was not scripted, a modal widget is still open, or any window is left
// behind.
class TstStartup : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void stepsRunInOrder();
    void waitEndsAtMidnight();
    void secondCopyStopsAtOnce();
    void missingDatabaseStillStartsTheProgram();
    void dataInitFailureSkipsTheDatabase();
    void lockKeepsSecondCopyOut();
    void staleLockDoesNotBlock();
    void damagedFileIsOneDanishQuestion_data();
    void damagedFileIsOneDanishQuestion();
    void refusedFileIsLeftAsItWas_data();
    void refusedFileIsLeftAsItWas();
    void exitOfDamagedFileKeepsTheGoodBackups();
    void plantedBackupDoesNotStallTheStart();
    void truncatedFileAtStartOffersTheNewestGoodBackup();

private:
    // Starts as the program does, with the real database step, on FJKISTE.MDB
    // in `folder`; the clock moves on at the first wait.
    void startOn(Startup &startup, const QString &folder);
    // Watches every step; the clock gives `seconds` in turn (the last one repeats).
    void watch(Startup &startup, QList<int> seconds);

    // Shared by every test and closed in cleanup, so no test finds it still open from an earlier
    // one.
    Database m_db;
    // Supplies the scripted answers and records every dialog shown, in order, for the checks.
    test::ScriptedDialogs m_dialogs;
    // Rebuilt in each init on top of m_db and m_dialogs; cleanup releases it before the database
    // is closed.
    std::unique_ptr<AppContext> m_ctx;
    test::CallLog m_log;
    // Maps window names to factories. It is replaced in init, so a window added by one test, such
    // as TDATA, does not carry over.
    WindowRegistry m_registry;
    // Step names recorded by watch, compared as a whole list in stepsRunInOrder.
    QStringList m_steps;
    // One temporary folder for the whole test object. It is the default program folder, and the
    // expected help file path is built from it.
    QTemporaryDir m_folder;
};

void TstStartup::init()
{
    // Settings go back to their defaults first, so a ShowDB or password written by one test does
    // not steer the next start.
    test::resetSettings();
    m_dialogs.clear();
    m_log.calls.clear();
    m_steps.clear();
    m_registry = WindowRegistry();
    test::registerStandIns(m_registry, m_log, {QStringLiteral("MDATA")}, {QStringLiteral("SMenu")});
    m_ctx = std::make_unique<AppContext>(m_db, m_dialogs);
    // Tests that use startOn point this at their own database folder instead.
    m_ctx->programFolder = m_folder.path();
}

void TstStartup::cleanup()
{
    // The context goes first, then the database it was built on is closed.
    m_ctx.reset();
    m_db.close();
    // If unscripted dialogs appeared, the failure message lists them joined by '|'.
    QVERIFY2(m_dialogs.unexpected().isEmpty(), qPrintable(m_dialogs.unexpected().join(u'|')));
    QVERIFY(!QApplication::activeModalWidget());
    test::verifyNoWindowsLeft();
}

void TstStartup::watch(Startup &startup, QList<int> seconds)
{
    StartupSteps &s = startup.steps;
    // The list is captured by value into a mutable lambda, so each reading uses up this lambda's
    // own copy. Entries are taken from the front while more than one remains, then the last one
    // repeats: {100, 100, 100, 101} yields 100, 100, 100, 101, 101, and so on. An empty list is
    // not allowed, since first() would then have nothing to return.
    s.secondOfDay = [this, seconds]() mutable {
        m_steps << QStringLiteral("clock");
        return seconds.size() > 1 ? seconds.takeFirst() : seconds.first();
    };
    // Replaced rather than wrapped, so no lock file is claimed and the claim always succeeds.
    s.claimSingleInstance = [this] {
        m_steps << QStringLiteral("lock");
        return true;
    };
    // Copies the step Startup has already set, then installs a forwarder that records the name and
    // passes the arguments and result through. It must therefore run after the Startup is built
    // and before any test override, or the override loses its record.
    const auto wrap = [this](auto &step, const QString &name) {
        auto real = step;
        step = [this, real, name](auto... args) {
            m_steps << name;
            return real(args...);
        };
    };
    wrap(s.showSplash, QStringLiteral("splash"));
    wrap(s.closeSplash, QStringLiteral("closeSplash"));
    wrap(s.dataInit, QStringLiteral("dataInit"));
    // Replaced entirely, so no file is opened. It records the file name and password, and adds
    // "wrong folder" when the path is not inside the program folder.
    s.openDatabase = [this](const QString &path, const QString &password) {
        m_steps << QStringLiteral("open ") + QFileInfo(path).fileName() + u' ' + password;
        if (QFileInfo(path).absolutePath() != m_folder.path())
            m_steps << QStringLiteral("wrong folder");
    };
    wrap(s.loadMainWindow, QStringLiteral("load"));
    wrap(s.showMainWindow, QStringLiteral("show"));
    // Records only; the clock does not advance by itself, because the seconds list decides when
    // waiting stops.
    s.processEvents = [this] { m_steps << QStringLiteral("wait"); };
}

void TstStartup::startOn(Startup &startup, const QString &folder)
{
    m_ctx->programFolder = folder;
    startup.steps.claimSingleInstance = [] { return true; };
    // Shared between the clock and the event step, and it outlives this function, since both
    // lambdas stay in the Startup after startOn returns. It starts at second 40 and each pass of
    // events adds one, so any wait for a new second ends after one pass.
    auto second = std::make_shared<int>(40);
    startup.steps.secondOfDay = [second] { return *second; };
    startup.steps.processEvents = [second] { ++*second; };
    // A failed QVERIFY here returns only from startOn; the calling test carries on with its own
    // checks.
    QVERIFY(startup.run());
}

void TstStartup::stepsRunInOrder()
{
    Settings::write(Settings::ShowDB, QStringLiteral("Musik"));
    Startup startup(*m_ctx, m_registry);
    // Trace: the clock reads 100 at the start. After load it reads 100 and 100 again, so there are
    // two waits, then 101, which differs from the starting second, so the splash closes and the
    // main window is shown. That gives four clock readings in all.
    watch(startup, {100, 100, 100, 101});
    QVERIFY(startup.run());
    QCOMPARE(m_steps, QStringList({QStringLiteral("clock"), QStringLiteral("lock"), QStringLiteral("splash"),
                                   QStringLiteral("dataInit"), QStringLiteral("open FJKISTE.MDB svale38"),
                                   QStringLiteral("load"), QStringLiteral("clock"), QStringLiteral("wait"),
                                   QStringLiteral("clock"), QStringLiteral("wait"), QStringLiteral("clock"),
                                   QStringLiteral("closeSplash"), QStringLiteral("show")}));
    // The help file path is built from the program folder.
    QCOMPARE(m_ctx->helpFile, m_folder.filePath(QStringLiteral("help/index.html")));
    QWidget *main = startup.mainWindow();
    QVERIFY(main && main->isVisible());
    // Accepted either as reported by isMaximized or by the window state flag.
    QVERIFY(main->isMaximized() || main->windowState() & Qt::WindowMaximized);
    QCOMPARE(m_ctx->mainWindow.data(), main);
    // The main window's load opened the start windows before it was shown.
    QCOMPARE(m_log.calls.first(), QStringLiteral("SMenu.Load"));
    QVERIFY(m_log.calls.contains(QStringLiteral("MDATA.Load")));
    // A clean start shows no dialog at all.
    QVERIFY(m_dialogs.shown().isEmpty());
}

void TstStartup::waitEndsAtMidnight()
{
    Startup startup(*m_ctx, m_registry);
    // Starting at 86399, the next reading of 0 is already a different second, so no wait happens
    // across midnight.
    watch(startup, {86399, 0});
    QVERIFY(startup.run());
    QVERIFY(!m_steps.contains(QStringLiteral("wait")));
    // A start that took longer than its second does not wait either.
    m_steps.clear();
    Startup late(*m_ctx, m_registry);
    // Starting at 7, the first later reading is already 9, so the splash closes at once.
    watch(late, {7, 9});
    // Cleared so that dialogs from the first run are not counted in this one.
    m_dialogs.clear();
    QVERIFY(late.run());
    QVERIFY(!m_steps.contains(QStringLiteral("wait")));
}

void TstStartup::secondCopyStopsAtOnce()
{
    Startup startup(*m_ctx, m_registry);
    // A single 5 repeats for every reading.
    watch(startup, {5});
    startup.steps.claimSingleInstance = [this] {
        m_steps << QStringLiteral("lock");
        return false;
    };
    QVERIFY(!startup.run());
    // Nothing runs after the lock is refused: there is no splash, no dataInit and no open.
    QCOMPARE(m_steps, QStringList({QStringLiteral("clock"), QStringLiteral("lock")}));
    QCOMPARE(m_dialogs.shown().size(), 1);
    QCOMPARE(m_dialogs.shown().first().text,
             QStringLiteral("Fjordkisten kan ikke startes igen, da programmet allerede er åbnet."));
    QCOMPARE(m_dialogs.shown().first().icon, Dialogs::Icon::Exclamation);
    // The message is shown with an empty title.
    QCOMPARE(m_dialogs.shown().first().title, QString());
    QVERIFY(!startup.mainWindow());
    // No window was loaded, because the log is empty.
    QVERIFY(m_log.calls.isEmpty());
}

void TstStartup::missingDatabaseStillStartsTheProgram()
{
    Settings::write(Settings::ShowMenu, QStringLiteral("False"));
    Settings::write(Settings::ShowDB, QStringLiteral("TLF"));
    // Without this factory the start would have no TDATA window to open. NeedsDatabase then fails
    // its load because no database file exists in the temporary folder.
    m_registry.add(QStringLiteral("TDATA"), [](AppContext &ctx, QWidget *parent) -> QWidget * {
        return new NeedsDatabase(ctx, parent);
    });
    // Close is the answer behind "Luk funktion", which closes the editor whose load failed.
    m_dialogs.answerError(ErrorAnswer::Close);
    Startup startup(*m_ctx, m_registry);
    startup.steps.claimSingleInstance = [] { return true; };
    int second = 40;
    // Capturing by reference is fine here because startup is destroyed at the end of this
    // function, unlike in startOn, where the lambdas outlive the local.
    startup.steps.secondOfDay = [&second] { return second; };
    startup.steps.processEvents = [&second] { ++second; };
    QVERIFY(startup.run()); // the real splash, database and main window

    QCOMPARE(m_dialogs.shown().size(), 2);
    const auto &open = m_dialogs.shown().at(0);
    QCOMPARE(open.kind, QStringLiteral("message"));
    // The real open step found no FJKISTE.MDB, and its message has no icon and no title.
    QCOMPARE(test::errorNumber(open), ErrorNo::FileNotFound);
    QCOMPARE(open.title, QString());
    QCOMPARE(open.icon, Dialogs::Icon::None);
    QCOMPARE(m_dialogs.shown().at(1).kind, QStringLiteral("error"));
    QCOMPARE(m_dialogs.shown().at(1).error.place, QStringLiteral("Telefon & Adresse"));
    QVERIFY(!m_ctx->databaseOpen());
    // The wait cursor is gone even though a load failed.
    QVERIFY(!QGuiApplication::overrideCursor());

    // "Luk funktion" closed the editor whose load failed; the main window comes.
    QVERIFY(!m_ctx->findWindow(QStringLiteral("TDATA")));
    QVERIFY(startup.mainWindow()->isVisible());
    // A splash named SSplash may still exist, but it must not be visible.
    for (QWidget *w : QApplication::topLevelWidgets())
        QVERIFY(!(w->objectName() == u"SSplash" && w->isVisible()));
}

void TstStartup::dataInitFailureSkipsTheDatabase()
{
    Startup startup(*m_ctx, m_registry);
    // watch runs first so that this override replaces it; as a result "dataInit" is not recorded.
    watch(startup, {1, 2});
    // A non-empty returned text counts as failure. It becomes a critical message titled
    // "DataInit()", the open step is skipped, and the main window still loads.
    startup.steps.dataInit = [] { return QStringLiteral("Arbejdsområdet kunne ikke oprettes."); };
    QVERIFY(startup.run());
    QVERIFY(!m_steps.contains(QStringLiteral("open FJKISTE.MDB svale38")));
    QVERIFY(m_steps.contains(QStringLiteral("load")));
    QCOMPARE(m_dialogs.shown().first().text, QStringLiteral("Arbejdsområdet kunne ikke oprettes."));
    QCOMPARE(m_dialogs.shown().first().title, QStringLiteral("DataInit()"));
    QCOMPARE(m_dialogs.shown().first().icon, Dialogs::Icon::Critical);
}

void TstStartup::lockKeepsSecondCopyOut()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("FJKISTE.lock"));
    // Kept in a unique_ptr so the first copy can be destroyed partway through the test, releasing
    // its claim.
    auto first = std::make_unique<SingleInstance>(path);
    QVERIFY(first->claim());
    SingleInstance second(path);
    // While the first copy holds the path, a second claim fails.
    QVERIFY(!second.claim());
    QVERIFY(QFile::exists(path)); // the first copy's lock is untouched
    first.reset();
    // Once the first copy is gone, the same object that was refused can now claim.
    QVERIFY(second.claim());
}

void TstStartup::staleLockDoesNotBlock()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("FJKISTE.lock"));
    {
        // What a crashed copy leaves: a lock naming a process that is gone,
        // one this test started and saw end.
        QProcess gone;
        // This needs a `true` executable on the search path. Without one, the start fails and
        // waitForStarted fails the test.
        gone.start(QStandardPaths::findExecutable(QStringLiteral("true")), {});
        QVERIFY(gone.waitForStarted());
        // The id is read while the process runs, and used only after it has finished.
        const qint64 pid = gone.processId();
        QVERIFY(gone.waitForFinished());
        QVERIFY(pid > 0);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file holds the process id, the application name and the host name, one per line. The
        // id belongs to a process that has already ended on this host.
        file.write(QByteArray::number(pid) + '\n' + QCoreApplication::applicationName().toUtf8() + '\n'
                   + QSysInfo::machineHostName().toUtf8() + '\n');
    }
    SingleInstance copy(path);
    // The lock names a process that is gone, so the claim succeeds.
    QVERIFY(copy.claim());
}

void TstStartup::damagedFileIsOneDanishQuestion_data()
{
    // haveBackup makes a backup before the damage, so the backup is whole; answer is the reply to
    // the question; earlierVersion marks the file as an older schema.
    QTest::addColumn<bool>("haveBackup");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("earlierVersion");
    QTest::newRow("gendan kopien") << true << true << false;
    QTest::newRow("åbn den, som den er") << true << false << false;
    // With no backup, the answer in these rows is always false.
    QTest::newRow("ingen kopi, start uden") << false << false << false;
    // Opening a file of an earlier version changes its tables; a damaged
    // one must reach the question untouched all the same.
    QTest::newRow("ældre fil, ingen kopi, start uden") << false << false << true;
}

// The question names what is wrong and what each answer does, in Danish; the
// engine's lines are folded behind "Vis detaljer".
void TstStartup::damagedFileIsOneDanishQuestion()
{
    QFETCH(bool, haveBackup);
    QFETCH(bool, answer);
    QFETCH(bool, earlierVersion);
    // Stages, in order: 800 contacts, an optional good backup, an optional older version stamp,
    // then close. The damage comes after the close so that it lands in the file on disk. The
    // damaged bytes are kept to compare against later.
    test::TestDb t;
    test::addContacts(t, 800);
    QString good;
    if (haveBackup)
        good = Backup::make(t.db(), Backup::defaultFolder(t.path()), true);
    if (earlierVersion)
        t.exec(QStringLiteral("PRAGMA user_version = 0"));
    t.db().close();
    test::damageRows(t.path());
    const QByteArray damaged = test::fileBytes(t.path());

    // true means "Ja", restore the backup; false means "Nej", open the file as it is.
    m_dialogs.answer(answer);
    Startup startup(*m_ctx, m_registry);
    startOn(startup, t.folder());

    QVERIFY(!m_dialogs.shown().isEmpty());
    const auto &asked = m_dialogs.shown().first();
    QCOMPARE(asked.kind, QStringLiteral("question"));
    QCOMPARE(asked.icon, Dialogs::Icon::Critical);
    // The text rules are: it starts by naming the file, stays on one line, has no ". " inside and
    // ends with a period, so it is one sentence. It names both answers, and engine wording appears
    // only in the details.
    QVERIFY2(asked.text.startsWith(QStringLiteral("Databasefilen '%1' er beskadiget").arg(t.path())),
             qPrintable(asked.text));
    QVERIFY2(!engineWords(asked.text) && !asked.text.contains(u'\n'), qPrintable(asked.text));
    QVERIFY2(asked.text.count(QLatin1String(". ")) == 0 && asked.text.endsWith(u'.'), qPrintable(asked.text));
    QVERIFY2(asked.text.contains(QLatin1String("Ja ")) && asked.text.contains(QLatin1String("Nej ")),
             qPrintable(asked.text));
    QVERIFY2(engineWords(asked.details), qPrintable(asked.details));

    // Restoring leaves a file that passes the quick check, shows a second message naming the
    // backup, and keeps all 800 contacts.
    if (haveBackup && answer) {
        QVERIFY(asked.text.contains(QLatin1String("nyeste gode sikkerhedskopi")));
        QVERIFY(m_db.isOpen());
        QCOMPARE(Backup::quickCheck(m_db), QString());
        QCOMPARE(m_dialogs.shown().value(1).text.section(u'\n', 0, 0),
                 QStringLiteral("Databasen er gendannet fra '%1'.").arg(good));
        QCOMPARE(Snapshot(m_db, QStringLiteral("SELECT COUNT(*) FROM TPERSON")).value(0).toInt(), 800);
    } else if (haveBackup) {
        QVERIFY(m_db.isOpen()); // as it is, by the user's choice
        // The damaged file is open, and the quick check still reports a problem.
        QVERIFY(!Backup::quickCheck(m_db).isEmpty());
        QCOMPARE(m_dialogs.shown().size(), 1);
    } else {
        QVERIFY(asked.text.contains(QLatin1String("ingen god sikkerhedskopi")));
        QVERIFY(!m_db.isOpen());
        QCOMPARE(m_dialogs.shown().size(), 1);
        // Even the earlier-version row leaves the file byte for byte as it was, so no upgrade
        // wrote to it before the question.
        QVERIFY(test::fileBytes(t.path()) == damaged);
    }
    QVERIFY(startup.mainWindow()->isVisible());
}

void TstStartup::refusedFileIsLeftAsItWas_data()
{
    // kind selects the setup, number is the expected error number, and expected is a phrase the
    // message must contain.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("expected");
    // Another tool left the file in WAL mode; switching it back is a write.
    QTest::newRow("forkert adgangskode, WAL") << "wal" << ErrorNo::WrongPassword << "Adgangskoden til databasen er forkert";
    // An older file would be upgraded: not before it is known to be ours.
    QTest::newRow("ældre fil fra en anden udgave") << "foreign" << ErrorNo::NotADatabase << "tabellen EDATA mangler";
    // The file claims SchemaVersion + 1.
    QTest::newRow("nyere udgave") << "newer" << ErrorNo::NotADatabase << "nyere udgave af Fjordkisten";
    // The file asks for 50,000 rounds, above the stated limit of 20,000.
    QTest::newRow("for mange runder") << "rounds" << ErrorNo::NotADatabase << "højst 20.000";
}

// A file that is refused at start is the same file afterwards, to the byte
// and to its time stamp, and the program starts without it.
void TstStartup::refusedFileIsLeftAsItWas()
{
    QFETCH(QString, kind);
    QFETCH(int, number);
    QFETCH(QString, expected);
    test::TestDb t;
    test::addContacts(t, 20);
    if (kind == QLatin1String("foreign"))
        t.exec(QStringLiteral("DROP TABLE EDATA; PRAGMA user_version = 0"));
    else if (kind == QLatin1String("newer"))
        t.exec(QStringLiteral("PRAGMA user_version = %1").arg(SchemaVersion + 1));
    else if (kind == QLatin1String("wal"))
        t.exec(QStringLiteral("PRAGMA locking_mode = NORMAL; PRAGMA journal_mode = WAL"));
    // The database is closed before askForRounds edits the file by path.
    t.db().close();
    if (kind == QLatin1String("rounds"))
        test::askForRounds(t.path(), 50'000);
    // A wrong password is written only for the WAL row, where it is the error the user is told
    // about.
    if (kind == QLatin1String("wal"))
        Settings::write(Settings::DatabasePassword, QStringLiteral("forkert"));
    // A fixed modification time catches a write that puts the same bytes back, which the byte
    // comparison alone would miss.
    const QDateTime stamp(QDate(2020, 5, 1), QTime(12, 0));
    {
        QFile f(t.path());
        QVERIFY(f.open(QIODevice::ReadWrite));
        // The file is opened only to set its time, with nothing written, and it closes at the end
        // of the block before the bytes are read.
        QVERIFY(f.setFileTime(stamp, QFileDevice::FileModificationTime));
    }
    const QByteArray before = test::fileBytes(t.path());

    Startup startup(*m_ctx, m_registry);
    startOn(startup, t.folder());

    QVERIFY(!m_db.isOpen());
    QVERIFY(!m_dialogs.shown().isEmpty());
    const auto &said = m_dialogs.shown().first();
    QVERIFY2(said.text.contains(expected), qPrintable(said.text));
    QCOMPARE(test::errorNumber(said), number);
    QVERIFY(test::fileBytes(t.path()) == before);
    QCOMPARE(QFileInfo(t.path()).lastModified(), stamp);
    // No rollback journal is left beside the file either.
    QVERIFY(!QFileInfo::exists(t.path() + QStringLiteral("-journal")));
}

// "Open as is" on a damaged file, then exits: no exit may push a good backup
// out with a damaged one.
void TstStartup::exitOfDamagedFileKeepsTheGoodBackups()
{
    test::TestDb t;
    test::addContacts(t, 800);
    const QString folder = Backup::defaultFolder(t.path());
    // Ten backups are made from the intact file, and good keeps their list as the reference.
    for (int i = 0; i < 10; ++i)
        Backup::make(t.db(), folder, true);
    const QStringList good = Backup::list(folder);
    QCOMPARE(good.size(), 10);
    t.db().close();
    test::damageRows(t.path());

    m_dialogs.answer(false); // open the damaged file as it is
    Startup startup(*m_ctx, m_registry);
    startOn(startup, t.folder());
    QVERIFY(m_db.isOpen());
    // Cleared so that only the notices from the exits are counted.
    m_dialogs.clear();
    for (int exit = 0; exit < 3; ++exit) {
        // Something is saved in a part of the file that is whole.
        m_db.execNative(QStringLiteral("INSERT INTO SVALGBOX (VALGTYPE, VALGNAVN, VALGALFA) VALUES (1, 'MUSIKGENRE', 'Ny %1')")
                            .arg(exit));
        // Each exit follows a successful insert, so the file was written to before the exit
        // backup.
        automaticBackupAtExit(*m_ctx);
    }
    // The list is unchanged: no damaged backup was added and no good one was pushed out.
    QCOMPARE(Backup::list(folder), good);
    for (const QString &path : good)
        QCOMPARE(Backup::check(path, Password), QString());
    // One notice per exit.
    QCOMPARE(m_dialogs.shown().size(), 3);
    const auto &told = m_dialogs.shown().first();
    QVERIFY2(told.text.contains(QLatin1String("ikke taget en automatisk sikkerhedskopi")), qPrintable(told.text));
    QVERIFY(!engineWords(told.text) && engineWords(told.details));
}

// A backup whose password check asks for millions of rounds is passed over
// at once; the good one behind it is offered.
void TstStartup::plantedBackupDoesNotStallTheStart()
{
    test::TestDb t;
    test::addContacts(t, 800);
    const QString folder = Backup::defaultFolder(t.path());
    const QString good = Backup::make(t.db(), folder, true);
    const QString planted = Backup::make(t.db(), folder, true);
    // Backup::list puts the newest first, so the planted backup is the one reached first.
    QCOMPARE(Backup::list(folder).first(), planted);
    // The planted backup now asks for ten million rounds, which start must skip rather than
    // compute.
    test::askForRounds(planted, 10'000'000);
    t.db().close();
    test::damageRows(t.path());

    m_dialogs.answer(true);
    QElapsedTimer clock;
    clock.start();
    Startup startup(*m_ctx, m_registry);
    startOn(startup, t.folder());
    // A hang check, not a speed goal: ten million rounds take far longer.
    QVERIFY2(clock.elapsed() < 4000, qPrintable(QString::number(clock.elapsed())));
    // The restore message names the older, good backup, not the planted one.
    QCOMPARE(m_dialogs.shown().value(1).text.section(u'\n', 0, 0),
             QStringLiteral("Databasen er gendannet fra '%1'.").arg(good));
    QVERIFY(m_db.isOpen());
}

// A file cut short (a copy interrupted, a full disk) does not even open: the
// plain message says so in Danish, then the newest good backup is offered.
void TstStartup::truncatedFileAtStartOffersTheNewestGoodBackup()
{
    test::TestDb t;
    test::addContacts(t, 800);
    const QString good = Backup::make(t.db(), Backup::defaultFolder(t.path()), true);
    t.db().close();
    {
        QFile f(t.path());
        QVERIFY(f.open(QIODevice::ReadWrite));
        // The file is cut to half its size, with the division rounding down, so the file no longer
        // opens.
        QVERIFY(f.resize(f.size() / 2));
    }
    m_dialogs.answer(true);
    Startup startup(*m_ctx, m_registry);
    startOn(startup, t.folder());

    // Three dialogs in order: the plain open error with its number, the question, and the restore
    // notice.
    QCOMPARE(m_dialogs.shown().size(), 3);
    const auto &said = m_dialogs.shown().at(0);
    // The error number follows the Danish sentence after a space.
    QCOMPARE(said.text, QStringLiteral("Databasefilen '%1' er beskadiget og kan ikke åbnes. %2")
                            .arg(t.path(), QString::number(ErrorNo::NotADatabase)));
    const auto &asked = m_dialogs.shown().at(1);
    QCOMPARE(asked.kind, QStringLiteral("question"));
    QVERIFY2(asked.text.startsWith(QStringLiteral("Databasefilen '%1' kan ikke åbnes: Ja gendanner").arg(t.path())),
             qPrintable(asked.text));
    QVERIFY2(!engineWords(asked.text) && !asked.text.contains(u'\n'), qPrintable(asked.text));
    // The question keeps the engine's text in its details.
    QVERIFY(!asked.details.isEmpty());
    QCOMPARE(m_dialogs.shown().at(2).text.section(u'\n', 0, 0),
             QStringLiteral("Databasen er gendannet fra '%1'.").arg(good));
    QVERIFY(m_db.isOpen());
    QCOMPARE(Snapshot(m_db, QStringLiteral("SELECT COUNT(*) FROM TPERSON")).value(0).toInt(), 800);
}

// QTEST_MAIN supplies main and runs each private slot. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TstStartup)
#include "tst_startup.moc"
