#include "appcontext.h"
#include "database.h"
#include "dberror.h"
#include "errorpolicy.h"
#include "guidrivers.h"
#include "scripteddialogs.h"
#include "settings.h"
#include "singleinstance.h"
#include "standins.h"
#include "startup.h"
#include "testdb.h"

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
    // Acts like an editor that needs the database: its constructor runs a guarded step that throws
    // DbError while the database is closed. The error is reported with the place "Telefon &
    // Adresse".
    NeedsDatabase(AppContext &ctx, QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("TDATA"));
        guarded(ctx, this, QStringLiteral("Telefon & Adresse"), [&](Procedure &p) {
            p.step([&] {
                if (!ctx.databaseOpen())
                    throw DbError(ErrorNo::NoCurrentRecord, QStringLiteral("Databasen er ikke åben."));
            });
        });
    }
};

} // namespace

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

private:
    // Watches every step; the clock gives `seconds` in turn (the last one repeats).
    void watch(Startup &startup, QList<int> seconds);

    Database m_db;
    test::ScriptedDialogs m_dialogs;
    std::unique_ptr<AppContext> m_ctx;
    test::CallLog m_log;
    WindowRegistry m_registry;
    QStringList m_steps;
    QTemporaryDir m_folder;
};

void TstStartup::init()
{
    test::resetSettings();
    m_dialogs.clear();
    m_log.calls.clear();
    m_steps.clear();
    m_registry = WindowRegistry();
    test::registerStandIns(m_registry, m_log, {QStringLiteral("MDATA")}, {QStringLiteral("SMenu")});
    m_ctx = std::make_unique<AppContext>(m_db, m_dialogs);
    m_ctx->programFolder = m_folder.path();
}

void TstStartup::cleanup()
{
    // The context, built on m_db, is dropped before the database closes. The checks then make sure
    // no unscripted dialog, modal window or leftover window remains.
    m_ctx.reset();
    m_db.close();
    QVERIFY2(m_dialogs.unexpected().isEmpty(), qPrintable(m_dialogs.unexpected().join(u'|')));
    QVERIFY(!QApplication::activeModalWidget());
    test::verifyNoWindowsLeft();
}

void TstStartup::watch(Startup &startup, QList<int> seconds)
{
    StartupSteps &s = startup.steps;
    // The copy of `seconds` is mutable and is used up one value per call until a single value is
    // left, which then repeats. With {100, 100, 100, 101} the calls give 100, 100, 100, 101, 101
    // and so on.
    s.secondOfDay = [this, seconds]() mutable {
        m_steps << QStringLiteral("clock");
        return seconds.size() > 1 ? seconds.takeFirst() : seconds.first();
    };
    s.claimSingleInstance = [this] {
        m_steps << QStringLiteral("lock");
        return true;
    };
    // Each step is replaced by one that records its name and then calls a copy of the original
    // step. The copy must be taken before `step` is assigned, or the new step would call itself.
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
    // Replaced outright rather than wrapped, so no database is opened. The step records the file
    // name and the password, and notes it when the path is outside the program folder.
    s.openDatabase = [this](const QString &path, const QString &password) {
        m_steps << QStringLiteral("open ") + QFileInfo(path).fileName() + u' ' + password;
        if (QFileInfo(path).absolutePath() != m_folder.path())
            m_steps << QStringLiteral("wrong folder");
    };
    wrap(s.loadMainWindow, QStringLiteral("load"));
    wrap(s.showMainWindow, QStringLiteral("show"));
    s.processEvents = [this] { m_steps << QStringLiteral("wait"); };
}

void TstStartup::stepsRunInOrder()
{
    Settings::write(Settings::ShowDB, QStringLiteral("Musik"));
    Startup startup(*m_ctx, m_registry);
    watch(startup, {100, 100, 100, 101});
    QVERIFY(startup.run());
    // The start second is 100. After the load the clock reads 100 twice, so there are two waits,
    // and 101 ends the waiting before the splash closes.
    QCOMPARE(m_steps, QStringList({QStringLiteral("clock"), QStringLiteral("lock"), QStringLiteral("splash"),
                                   QStringLiteral("dataInit"), QStringLiteral("open FJKISTE.MDB svale38"),
                                   QStringLiteral("load"), QStringLiteral("clock"), QStringLiteral("wait"),
                                   QStringLiteral("clock"), QStringLiteral("wait"), QStringLiteral("clock"),
                                   QStringLiteral("closeSplash"), QStringLiteral("show")}));
    QCOMPARE(m_ctx->helpFile, m_folder.filePath(QStringLiteral("help/index.html")));
    QWidget *main = startup.mainWindow();
    QVERIFY(main && main->isVisible());
    QVERIFY(main->isMaximized() || main->windowState() & Qt::WindowMaximized);
    QCOMPARE(m_ctx->mainWindow.data(), main);
    // The main window's load opened the start windows before it was shown.
    QCOMPARE(m_log.calls.first(), QStringLiteral("SMenu.Load"));
    QVERIFY(m_log.calls.contains(QStringLiteral("MDATA.Load")));
    QVERIFY(m_dialogs.shown().isEmpty());
}

void TstStartup::waitEndsAtMidnight()
{
    Startup startup(*m_ctx, m_registry);
    // A start at the day's last second followed by a clock reading of 0 must not wait at all.
    watch(startup, {86399, 0});
    QVERIFY(startup.run());
    QVERIFY(!m_steps.contains(QStringLiteral("wait")));
    // A start that took longer than its second does not wait either.
    m_steps.clear();
    Startup late(*m_ctx, m_registry);
    watch(late, {7, 9});
    m_dialogs.clear();
    QVERIFY(late.run());
    QVERIFY(!m_steps.contains(QStringLiteral("wait")));
}

// A refused claim must end the start after only the clock and the lock steps. It shows a single
// exclamation message without a title, creates no main window and loads no window.
void TstStartup::secondCopyStopsAtOnce()
{
    Startup startup(*m_ctx, m_registry);
    watch(startup, {5});
    startup.steps.claimSingleInstance = [this] {
        m_steps << QStringLiteral("lock");
        return false;
    };
    QVERIFY(!startup.run());
    QCOMPARE(m_steps, QStringList({QStringLiteral("clock"), QStringLiteral("lock")}));
    QCOMPARE(m_dialogs.shown().size(), 1);
    QCOMPARE(m_dialogs.shown().first().text,
             QStringLiteral("Fjordkisten kan ikke startes igen, da programmet allerede er åbnet."));
    QCOMPARE(m_dialogs.shown().first().icon, Dialogs::Icon::Exclamation);
    QCOMPARE(m_dialogs.shown().first().title, QString());
    QVERIFY(!startup.mainWindow());
    QVERIFY(m_log.calls.isEmpty());
}

void TstStartup::missingDatabaseStillStartsTheProgram()
{
    Settings::write(Settings::ShowMenu, QStringLiteral("False"));
    Settings::write(Settings::ShowDB, QStringLiteral("TLF"));
    m_registry.add(QStringLiteral("TDATA"), [](AppContext &ctx, QWidget *parent) -> QWidget * {
        return new NeedsDatabase(ctx, parent);
    });
    m_dialogs.answerError(ErrorAnswer::Close);
    Startup startup(*m_ctx, m_registry);
    startup.steps.claimSingleInstance = [] { return true; };
    int second = 40;
    // The real steps run except for the claim, the clock and the wait. Each wait moves the clock
    // on by one second, so the wait ends after one pass.
    startup.steps.secondOfDay = [&second] { return second; };
    startup.steps.processEvents = [&second] { ++second; };
    QVERIFY(startup.run()); // the real splash, database and main window

    // First a plain "file not found" message about the database. Then the error raised by
    // NeedsDatabase, answered with Close.
    QCOMPARE(m_dialogs.shown().size(), 2);
    const auto &open = m_dialogs.shown().at(0);
    QCOMPARE(open.kind, QStringLiteral("message"));
    QCOMPARE(test::errorNumber(open), ErrorNo::FileNotFound);
    QCOMPARE(open.title, QString());
    QCOMPARE(open.icon, Dialogs::Icon::None);
    QCOMPARE(m_dialogs.shown().at(1).kind, QStringLiteral("error"));
    QCOMPARE(m_dialogs.shown().at(1).error.place, QStringLiteral("Telefon & Adresse"));
    QVERIFY(!m_ctx->databaseOpen());
    QVERIFY(!QGuiApplication::overrideCursor());

    // "Luk funktion" closed the editor whose load failed; the main window comes.
    QVERIFY(!m_ctx->findWindow(QStringLiteral("TDATA")));
    QVERIFY(startup.mainWindow()->isVisible());
    for (QWidget *w : QApplication::topLevelWidgets())
        QVERIFY(!(w->objectName() == u"SSplash" && w->isVisible()));
}

void TstStartup::dataInitFailureSkipsTheDatabase()
{
    Startup startup(*m_ctx, m_registry);
    watch(startup, {1, 2});
    // A data init that returns a text is treated as failed. The database open is skipped, the main
    // window still loads, and the text is shown as a critical message titled "DataInit()".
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
    // The first holder is a pointer so that destroying it, not the end of the test, frees the lock
    // for the second.
    auto first = std::make_unique<SingleInstance>(path);
    QVERIFY(first->claim());
    SingleInstance second(path);
    QVERIFY(!second.claim());
    QVERIFY(QFile::exists(path)); // the first copy's lock is untouched
    first.reset();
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
        // Starts the "true" program found on the PATH and waits for it to end. Its process id then
        // names no running process.
        gone.start(QStandardPaths::findExecutable(QStringLiteral("true")), {});
        QVERIFY(gone.waitForStarted());
        const qint64 pid = gone.processId();
        QVERIFY(gone.waitForFinished());
        QVERIFY(pid > 0);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Writes the lock file's three lines as a crashed copy would leave them: process id,
        // application name and host name. The claim must still succeed.
        file.write(QByteArray::number(pid) + '\n' + QCoreApplication::applicationName().toUtf8() + '\n'
                   + QSysInfo::machineHostName().toUtf8() + '\n');
    }
    SingleInstance copy(path);
    QVERIFY(copy.claim());
}

QTEST_MAIN(TstStartup)
#include "tst_startup.moc"
