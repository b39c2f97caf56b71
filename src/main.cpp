// SPDX-License-Identifier: GPL-3.0-or-later
// The program: makes the context, registers every window library and starts the shell.

#include "appcontext.h"
#include "appwindows.h"
#include "communicationwindows.h"
#include "database.h"
#include "editorwindows.h"
#include "helpservice.h"
#include "importcommand.h"
#include "mediacomponent.h"
#include "owndbwindows.h"
#include "qtdialogs.h"
#include "reportwindows.h"
#include "sdubletter.h"
#include "searchwindows.h"
#include "smain.h"
#include "startreport.h"
#include "startup.h"
#include "sudlaan.h"
#include "style.h"
#include "systemkeyring.h"
#include "windowregistry.h"

#include <QApplication>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[])
{
    // An import from a script opens no window and needs no display.
    if (fjk::isImportCommand(argc, argv)) {
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("FJKISTE"));
        QTextStream out(stdout);
        QTextStream err(stderr);
        const fjk::ImportCommand command = fjk::parseImportCommand(QCoreApplication::arguments().mid(1));
        return static_cast<int>(fjk::runImportCommand(command, QCoreApplication::applicationDirPath(), out, err));
    }

    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("FJKISTE"));
    fjk::installDanishQtTexts(app);
    QApplication::setWindowIcon(fjk::Style::icon(QStringLiteral("program")));

    fjk::WindowRegistry registry;
    fjk::registerAppWindows(registry);
    fjk::registerEditorWindows(registry);
    fjk::registerSearchWindows(registry);
    fjk::registerReportWindows(registry);
    fjk::registerOwnDbWindows(registry);
    fjk::registerDuplicatesWindow(registry);
    fjk::registerLoansWindow(registry);

    fjk::Database db;
    fjk::QtDialogs dialogs;
    fjk::AppContext ctx(db, dialogs);
    ctx.programFolder = QCoreApplication::applicationDirPath();
    fjk::installHelp(ctx);
    // E-mail, browser and letter for the editors; the mail password lives in
    // the system keyring.
    fjk::SystemKeyring keyring;
    ctx.keyring = &keyring;
    fjk::CommunicationWindows communication(ctx);
    ctx.communication = &communication;
    fjk::registerCommunicationWindows(registry, communication);
    fjk::MediaComponent media(ctx);
    ctx.media = &media;
    // "Afslut" in the error dialog: the database is closed cleanly, then the
    // program ends at once, without the exit question or any window's closing.
    ctx.exitProgram = [&db](int code) {
        db.close();
        std::fflush(nullptr);
        std::_Exit(code);
    };

    fjk::Startup startup(ctx, registry);
    if (!startup.run())
        return 0;
    dialogs.setOwner(startup.mainWindow());
    // Closing the main window ends the program, whatever other window (the
    // help viewer) is still open.
    if (fjk::SMain *main = startup.smain())
        QObject::connect(main, &fjk::SMain::programEnding, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    fjk::beginStartReport(ctx, fjk::startReportOptions(QCoreApplication::arguments()));
    const int code = QApplication::exec();
    fjk::automaticBackupAtExit(ctx);
    db.close();
    return code;
}
