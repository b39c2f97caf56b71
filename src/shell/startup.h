// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to the program's start and the steps a test can replace.

#pragma once

#include "datalocation.h"

#include <QString>

#include <functional>
#include <memory>

class QCoreApplication;
class QWidget;

namespace fjk {

class AppContext;
class SingleInstance;
class SMain;
class SSplash;
class WindowRegistry;

// The steps of the start-up sequence that touch the outside world. The
// defaults are the real ones; a test replaces the ones it needs to watch.
struct StartupSteps
{
    std::function<int()> secondOfDay;           // current time of day in whole seconds
    std::function<bool()> claimSingleInstance;  // false: another copy is running
    std::function<void()> showSplash;
    std::function<void()> closeSplash;
    std::function<DataLocation(const QString &programFolder)> locateData; // the file and the program's files
    std::function<QString()> dataInit;          // empty when it succeeded, else the description
    std::function<void(const QString &path, const QString &password)> openDatabase; // throws DbError
    std::function<QWidget *()> loadMainWindow;
    std::function<void(QWidget *main)> showMainWindow;
    std::function<void()> processEvents;        // one round of pending events while waiting
};

// The program's start: refuses a second copy, shows the splash screen, opens
// the database, names the help file, loads the main window and, once the
// start second is over, replaces the splash screen by the main window.
class Startup final
{
public:
    Startup(AppContext &ctx, const WindowRegistry &registry);
    ~Startup();
    Startup(const Startup &) = delete;
    Startup &operator=(const Startup &) = delete;

    StartupSteps steps;

    // False when the program is not to run (another copy runs).
    [[nodiscard]] bool run();
    // The main window once loaded.
    [[nodiscard]] QWidget *mainWindow() const { return m_mainWindow; }
    // The real main window (null when a test loaded its own).
    [[nodiscard]] SMain *smain() const { return m_main.get(); }

private:
    AppContext &m_ctx;
    const WindowRegistry &m_registry;
    std::unique_ptr<SingleInstance> m_instance;
    std::unique_ptr<SSplash> m_splash;
    std::unique_ptr<SMain> m_main;
    QWidget *m_mainWindow = nullptr;
};

// DataInit: nothing to create for our engine; reports a failure description
// with the title "DataInit()". True when it succeeded.
bool DataInit(AppContext &ctx, const std::function<QString()> &init);
// DataOpen: opens the database file; on failure the message "<description>
// <number>" and false. The hourglass shows while it works.
bool DataOpen(AppContext &ctx, const QString &path,
              const std::function<void(const QString &path, const QString &password)> &open);

// At start, when the file was refused as damaged: one question offers the
// newest good backup, or (without one) opening the file as it is; the
// engine's own lines of the check (`details`) are behind "Vis detaljer".
// Nothing is written to the damaged file unless the user opens it as it is.
void offerRestoreOfDamagedFile(AppContext &ctx, const QString &path, const QString &details);

// After the file failed to open at start: when the file itself is damaged
// (not in use, not a wrong password) and a good backup exists, offers it.
void offerRestoreAfterFailedOpen(AppContext &ctx, const QString &path);

// At the end of the program, when something was changed: an automatic
// backup of a file that passes the quick check, and only the last ten of
// them are kept (and the newest good one, however old). A damaged file gets
// no backup, so that it never pushes a good one out; the user is told.
// A failure is reported.
void automaticBackupAtExit(AppContext &ctx);

// Qt's own texts (standard buttons, dialogs) in Danish.
void installDanishQtTexts(QCoreApplication &app);

} // namespace fjk
