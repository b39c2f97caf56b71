// SPDX-License-Identifier: GPL-3.0-or-later
// The program's start: one copy, splash screen, database, help and main window.

#include "startup.h"

#include "appcontext.h"
#include "backup.h"
#include "backupcaptions.h"
#include "database.h"
#include "dialogparts.h"
#include "dialogs.h"
#include "errorpolicy.h"
#include "settings.h"
#include "singleinstance.h"
#include "smain.h"
#include "ssplash.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QScreen>
#include <QThread>
#include <QTime>
#include <QTranslator>

namespace fjk {

// Runs the workspace step, where a non-empty string is the failure text. It is shown as a critical
// message captioned DataInit() and returns false, which skips opening the database. A missing step
// counts as success.
bool DataInit(AppContext &ctx, const std::function<QString()> &init)
{
    const QString failure = init ? init() : QString();
    if (failure.isEmpty())
        return true;
    restorePointer();
    ctx.dialogs().message(failure, Dialogs::Icon::Critical, QStringLiteral("DataInit()"));
    return false;
}

// Opens the database with the stored password. A DbError is shown with its number, and false comes
// back; other exception types are not caught here.
bool DataOpen(AppContext &ctx, const QString &path,
              const std::function<void(const QString &path, const QString &password)> &open)
{
    try {
        BusyCursor busy;
        open(path, Settings::read(Settings::DatabasePassword));
        return true;
    } catch (const DbError &e) {
        restorePointer();
        ctx.dialogs().message(e.description() + QLatin1Char(' ') + QString::number(e.number()));
        return false;
    }
}

// Loads Qt's Danish texts for its standard buttons and dialogs. When the file is not found, the
// translator is deleted and Qt keeps its built-in texts.
void installDanishQtTexts(QCoreApplication &app)
{
    auto *translator = new QTranslator(&app);
    if (translator->load(QStringLiteral("qtbase_da"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

// Fills every step with its real action; run() reaches the clock, instance check, splash, data,
// database and windows only through these steps.
Startup::Startup(AppContext &ctx, const WindowRegistry &registry) : m_ctx(ctx), m_registry(registry)
{
    // Seconds since midnight, used only to hold the splash until the second changes.
    steps.secondOfDay = [] { return QTime::currentTime().msecsSinceStartOfDay() / 1000; };
    steps.claimSingleInstance = [this] {
        // Kept in m_instance for as long as Startup lives, rather than dropped after claim().
        m_instance = std::make_unique<SingleInstance>();
        return m_instance->claim();
    };
    steps.showSplash = [this] {
        m_splash = std::make_unique<SSplash>();
        m_splash->showNow();
    };
    steps.closeSplash = [this] {
        // Hidden rather than closed: closing the only visible window would
        // count as the program's last window closing.
        if (m_splash)
            m_splash->hide();
        // Reset after hiding, so the splash is freed once the start no longer needs it.
        m_splash.reset();
    };
    steps.locateData = [](const QString &programFolder) {
        return fjk::locateData(programFolder, defaultUserDataFolder());
    };
    // SQLite needs no workspace; the step stays so that the order is kept.
    steps.dataInit = [] { return QString(); };
    steps.openDatabase = [this](const QString &path, const QString &password) {
        m_ctx.database().open(path, password);
    };
    steps.loadMainWindow = [this]() -> QWidget * {
        m_main = std::make_unique<SMain>(m_ctx, m_registry);
        return m_main.get();
    };
    steps.showMainWindow = [](QWidget *main) {
        if (!main)
            return;
        // Without a window manager to honour the maximised state the window
        // still covers the screen.
        if (const QScreen *screen = main->screen())
            main->setGeometry(screen->availableGeometry());
        main->showMaximized();
    };
    steps.processEvents = [] {
        // Handles up to 20 ms of events, then sleeps 10 ms, so the wait loop in run() does not
        // spin.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    };
}

Startup::~Startup() = default;

// Runs the steps in order: single copy, splash, data location, workspace, database with restore
// offers, help path, main window, the rest of the start second, then showing the main window.
// Returns false only when another copy holds the claim; a failed location or database still starts
// the program.
bool Startup::run()
{
    const int startSecond = steps.secondOfDay();

    if (!steps.claimSingleInstance()) {
        m_ctx.dialogs().message(
            QStringLiteral("Fjordkisten kan ikke startes igen, da programmet allerede er åbnet."),
            Dialogs::Icon::Exclamation);
        return false;
    }

    steps.showSplash();

    // An empty programFolder falls back to the executable's folder, and is then overwritten with
    // the folder locateData reports.
    if (m_ctx.programFolder.isEmpty())
        m_ctx.programFolder = QCoreApplication::applicationDirPath();
    const DataLocation where = steps.locateData(m_ctx.programFolder);
    m_ctx.programFolder = where.filesFolder;
    m_ctx.databaseFile = where.databaseFile;
    // A location failure is only reported. The workspace and database steps are skipped, and the
    // start goes on.
    if (!where.failure.isEmpty()) {
        m_ctx.dialogs().message(where.failure, Dialogs::Icon::Critical);
    } else if (DataInit(m_ctx, steps.dataInit)) {
        // openError stays 0 on success. The lambda records the error number so the branches below
        // can choose which restore to offer.
        int openError = 0;
        QString damage; // the check's own lines, when the file was refused as damaged
        const auto open = [this, &openError, &damage](const QString &path, const QString &password) {
            try {
                steps.openDatabase(path, password);
            } catch (const DbError &e) {
                openError = e.number();
                // A damaged file is answered by the question below, not by the plain message.
                if (e.number() == ErrorNo::DatabaseDamaged) {
                    damage = e.details();
                    return;
                }
                // Every other error is rethrown, so DataOpen shows its plain message and returns
                // false.
                throw;
            }
        };
        // A damaged file makes DataOpen return true, because the lambda swallowed that error; the
        // else branch then offers the restore.
        if (!DataOpen(m_ctx, where.databaseFile, open)) {
            // A file too damaged to open may be replaced by a good backup.
            if (openError == ErrorNo::NotADatabase || openError == ErrorNo::EngineError)
                offerRestoreAfterFailedOpen(m_ctx, where.databaseFile);
        } else if (openError == ErrorNo::DatabaseDamaged) {
            offerRestoreOfDamagedFile(m_ctx, where.databaseFile, damage);
        }
    }

    // Built from programFolder after it was replaced by the data location's folder.
    m_ctx.helpFile = m_ctx.programFolder + QStringLiteral("/help/index.html");

    m_mainWindow = steps.loadMainWindow();

    // The splash stands at least for the rest of the start second; the test
    // is inequality so that midnight ends the wait too.
    while (steps.secondOfDay() == startSecond)
        steps.processEvents();

    steps.closeSplash();
    // showMainWindow returns at once when loadMainWindow gave null.
    steps.showMainWindow(m_mainWindow);
    return true;
}

// ---- backups at start and at the end ----

namespace {

// Restores the newest good backup over the damaged file and says what became
// of both; a failure is told, and the damaged file stays where it was.
void restoreAndTell(AppContext &ctx, const QString &path, const QString &good, const QString &folder,
                    const QString &password)
{
    // The busy cursor ends with the inner scope, before the message. The message names the backup
    // used and where the damaged file was kept.
    try {
        Backup::Restored restored;
        {
            BusyCursor busy;
            restored = Backup::restore(ctx.database(), path, good, folder, password);
        }
        ctx.dialogs().message(QStringLiteral("Databasen er gendannet fra '%1'.\nDen beskadigede fil er gemt som '%2'.")
                                      .arg(shownPath(good), shownPath(restored.kept))
                                  + movedAsideNote(restored),
                              Dialogs::Icon::Information);
    } catch (const DbError &e) {
        restorePointer();
        ctx.dialogs().message(e.description(), Dialogs::Icon::Critical, {}, e.details());
    }
}

} // namespace

// With a good backup, Yes restores it and No opens the damaged file as is. Without one, Yes opens
// as is and No leaves the program without a database. Opening as is passes IfDamaged::OpenAsIs.
void offerRestoreOfDamagedFile(AppContext &ctx, const QString &path, const QString &details)
{
    Database &db = ctx.database();
    const QString password = Settings::read(Settings::DatabasePassword);
    const QString folder = Backup::folder(path);
    QString good;
    {
        BusyCursor busy;
        good = Backup::newestGood(folder, password);
    }
    restorePointer();
    bool openAsIs = false;
    if (!good.isEmpty()) {
        if (ctx.dialogs().question(
                QStringLiteral("Databasefilen '%1' er beskadiget: Ja gendanner den nyeste gode sikkerhedskopi (%2) "
                               "og gemmer først den beskadigede fil som sikkerhedskopi, Nej åbner den beskadigede "
                               "fil, som den er.")
                    .arg(shownPath(path), backupCaption(good).trimmed()),
                Dialogs::Icon::Critical, {}, details)) {
            restoreAndTell(ctx, path, good, folder, password);
            return;
        }
        openAsIs = true;
    } else {
        openAsIs = ctx.dialogs().question(
            QStringLiteral("Databasefilen '%1' er beskadiget, og der findes ingen god sikkerhedskopi i '%2': Ja åbner "
                           "den beskadigede fil, som den er, Nej starter Fjordkisten uden database og lader filen "
                           "være urørt.")
                .arg(shownPath(path), shownPath(folder)),
            Dialogs::Icon::Critical, {}, details);
    }
    if (openAsIs) {
        try {
            BusyCursor busy;
            db.open(path, password, Database::IfDamaged::OpenAsIs);
        } catch (const DbError &e) {
            restorePointer();
            ctx.dialogs().message(e.description(), Dialogs::Icon::Critical, {}, e.details());
        }
    }
}

void offerRestoreAfterFailedOpen(AppContext &ctx, const QString &path)
{
    Database &db = ctx.database();
    // Nothing to offer when the database is open after all or the path is not a regular file.
    if (db.isOpen() || !QFileInfo(path).isFile())
        return;
    const QString password = Settings::read(Settings::DatabasePassword);
    QString fault;
    QString details;
    QString good;
    const QString folder = Backup::folder(path);
    {
        BusyCursor busy;
        // An empty fault means the check found nothing wrong, so there is nothing to restore.
        fault = Backup::check(path, password, &details);
        // Only a file that is damaged itself; a wrong password is not mended by a backup.
        if (fault.isEmpty() || fault.contains(QStringLiteral("anden adgangskode")))
            return;
        good = Backup::newestGood(folder, password);
    }
    restorePointer();
    // Without a good backup no question is asked; DataOpen has already shown the failed-open
    // message.
    if (good.isEmpty())
        return;
    // The details pane shows the check's own lines when there are any, otherwise the fault text.
    if (!ctx.dialogs().question(QStringLiteral("Databasefilen '%1' kan ikke åbnes: Ja gendanner den nyeste gode "
                                               "sikkerhedskopi (%2) og gemmer først den nuværende fil som "
                                               "sikkerhedskopi, Nej starter Fjordkisten uden database.")
                                    .arg(shownPath(path), backupCaption(good).trimmed()),
                                Dialogs::Icon::Critical, {}, details.isEmpty() ? fault : details))
        return;
    restoreAndTell(ctx, path, good, folder, password);
}

// At exit, only for an open database with a positive changeCount. It quick-checks first so a
// damaged database does not join the automatic backups, then makes an automatic backup and prunes
// automatic ones with a limit of 10.
void automaticBackupAtExit(AppContext &ctx)
{
    Database &db = ctx.database();
    if (!db.isOpen() || db.changeCount() <= 0)
        return;
    const QString folder = Backup::folder(db.path());
    QString fault;
    QString details;
    {
        BusyCursor busy;
        fault = Backup::quickCheck(db, &details);
    }
    if (!fault.isEmpty()) {
        restorePointer();
        ctx.dialogs().message(fault
                                  + QStringLiteral(" Der er ikke taget en automatisk sikkerhedskopi, så de gode "
                                                   "sikkerhedskopier i '%1' bevares.")
                                        .arg(shownPath(folder)),
                              Dialogs::Icon::Exclamation, {}, details);
        return;
    }
    try {
        BusyCursor busy;
        // Any DbError from making or pruning is shown with the description, and the exit goes on.
        Backup::make(db, folder, true);
        Backup::pruneAutomatic(folder, Settings::read(Settings::DatabasePassword), 10);
    } catch (const DbError &e) {
        restorePointer();
        ctx.dialogs().message(QStringLiteral("Den automatiske sikkerhedskopi kunne ikke tages. ") + e.description(),
                              Dialogs::Icon::Exclamation);
    }
}

} // namespace fjk
