// SPDX-License-Identifier: GPL-3.0-or-later
// Tests: the main window, its menus and child operations.

#include "appcontext.h"
#include "database.h"
#include "guidrivers.h"
#include "mdihost.h"
#include "scripteddialogs.h"
#include "settings.h"
#include "smain.h"
#include "standins.h"
#include "testdb.h"

#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTableWidget>
#include <QtTest>

using namespace fjk;

namespace {

const QStringList editors = {QStringLiteral("TDATA"),  QStringLiteral("VDATA"), QStringLiteral("MDATA"),
                             QStringLiteral("PSDATA"), QStringLiteral("BDATA"), QStringLiteral("EDATA"),
                             QStringLiteral("TSØG")};

// A window with a grid and a text box, and no operations.
class GridWindow final : public QWidget
{
public:
    // The object name matches the registry key "BSØG", so tests find the window by name. The
    // grid's cell (0,0) holds "celle" and the box starts with "Fjordkisten".
    // clipboardOnTextBoxesOnly checks exactly these texts after cut, copy and paste.
    explicit GridWindow(QWidget *parent = nullptr) : QWidget(parent)
    {
        setObjectName(QStringLiteral("BSØG"));
        auto *layout = new QVBoxLayout(this);
        grid = new QTableWidget(2, 2, this);
        grid->setItem(0, 0, new QTableWidgetItem(QStringLiteral("celle")));
        box = new QLineEdit(QStringLiteral("Fjordkisten"), this);
        layout->addWidget(grid);
        layout->addWidget(box);
    }
    // The field is public so tests can focus the grid directly. The widget is owned by this window
    // through Qt parenting.
    QTableWidget *grid;
    // clipboardOnTextBoxesOnly and helpTopics drive this box directly. exitQuestion writes unsaved
    // text into it.
    QLineEdit *box;
};

} // namespace

// Every test builds its own main window through makeMain, after setting the values it needs. init
// rebuilds the registry and the context before each test, and cleanup tears them down in a fixed
// order.
class TstSMain : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void menuItems_data();
    void menuItems();
    void startWindows_data();
    void startWindows();
    void settingsCopiesAndOwnDatabaseMenu();
    void fileCommandsReachTheActiveChild_data();
    void fileCommandsReachTheActiveChild();
    void fileCommandWithoutOperationDoesNothing();
    void deleteRoutesByTheButtonTag();
    void clipboardOnTextBoxesOnly();
    void exitQuestion();
    void viewMenuOpensWindowsAndReports();
    void helpTopics();
    void windowList();
    void statusBar();

private:
    SMain *makeMain();

    // m_db and m_dialogs are handed to m_ctx by reference, so they are declared before it and
    // outlive it.
    Database m_db;
    test::ScriptedDialogs m_dialogs;
    // A unique_ptr, so init can build a fresh context and cleanup can destroy it before checking
    // the dialogs.
    std::unique_ptr<AppContext> m_ctx;
    test::CallLog m_log;
    // Registry lambdas capture this and m_log. Members are destroyed in reverse order, so m_main
    // goes before m_registry and m_log.
    WindowRegistry m_registry;
    // Declared last, so the window is destroyed first even without cleanup.
    std::unique_ptr<SMain> m_main;
};

void TstSMain::init()
{
    // Each test starts with ShowMenu and ShowDB absent. Per startWindows, that opens only the
    // start menu.
    test::resetSettings();
    m_dialogs.clear();
    m_log.calls.clear();
    // Replacing the registry wholesale keeps entries added by an earlier test from carrying over.
    m_registry = WindowRegistry();
    // Editors, then "SMenu" and "SRAPPORT", then "SABOUT". In viewMenuOpensWindowsAndReports,
    // SRAPPORT becomes an active child. SABOUT only appears as a dialog of kind "modal".
    test::registerStandIns(m_registry, m_log, editors, {QStringLiteral("SMenu"), QStringLiteral("SRAPPORT")},
                           {QStringLiteral("SABOUT")});
    // Registered by hand with the false flag that deleteRoutesByTheButtonTag depends on. It logs
    // into the same m_log as the editors.
    m_registry.add(QStringLiteral("NODELETE"), [this](AppContext &, QWidget *parent) -> QWidget * {
        return new test::EditorStandIn(QStringLiteral("NODELETE"), m_log, false, parent);
    });
    // GridWindow is built directly under its object name. Tests can therefore static_cast the
    // widget that openWindow("BSØG") returns.
    m_registry.add(QStringLiteral("BSØG"),
                   [](AppContext &, QWidget *parent) -> QWidget * { return new GridWindow(parent); });
    // Built last, from references to m_db and m_dialogs.
    m_ctx = std::make_unique<AppContext>(m_db, m_dialogs);
}

void TstSMain::cleanup()
{
    // The main window goes first so its children close while the context they were built with
    // still exists.
    m_main.reset();
    m_ctx.reset();
    // The failure message joins the unexpected dialogs with '|' so each one is named.
    QVERIFY2(m_dialogs.unexpected().isEmpty(), qPrintable(m_dialogs.unexpected().join(u'|')));
    QVERIFY(!QApplication::activeModalWidget());
    // Run after both resets, so any top-level widget still alive fails the test.
    test::verifyNoWindowsLeft();
}

SMain *TstSMain::makeMain()
{
    // SMain opens its start windows while it is constructed; startWindows reads the child list
    // straight after this call. Settings must therefore be written before makeMain. Assigning
    // make_unique builds the new window before the old one is released.
    m_main = std::make_unique<SMain>(*m_ctx, m_registry);
    // The fixed size gives the tile commands in windowList room to place two children apart.
    m_main->resize(1000, 700);
    m_main->show();
    // Key clicks sent to the main window need it active. A failed wait only warns, and the test's
    // later checks report the failure.
    if (!QTest::qWaitForWindowActive(m_main.get()))
        qWarning("main window not active");
    return m_main.get();
}

void TstSMain::menuItems_data()
{
    // One row per named action: its object name, its caption with & before the mnemonic letter,
    // and its shortcut.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QKeySequence>("shortcut");
    // The name is both the row tag and the object name searched for. key defaults to an empty
    // sequence, which stands for no shortcut.
    const auto row = [](const char *name, const char *caption, QKeySequence key = {}) {
        QTest::newRow(name) << QString::fromUtf8(name) << QString::fromUtf8(caption) << key;
    };
    row("mnuFile", "&Filer");
    row("mnuFileNew", "&Ny", Qt::Key_F2);
    row("mnuFileSave", "&Gem", Qt::Key_F3);
    row("mnuFileDelete", "&Slet", Qt::Key_F4);
    row("mnuFileFirst", "&Første", Qt::Key_F5);
    // Names are compared exactly as spelled, including "Previus" here and "Videfilm" below.
    row("mnuFilePrevius", "Fo&rrige", Qt::Key_F6);
    row("mnuFileNext", "N&æste", Qt::Key_F7);
    row("mnuFileLast", "Si&dste", Qt::Key_F8);
    row("mnuFilePrint", "&Udskriv", QKeySequence(Qt::CTRL | Qt::Key_P));
    row("mnuFileBackup", "Si&kkerhedskopi...");
    row("mnuFileRestore", "G&endan fra sikkerhedskopi...");
    row("mnuFileExport", "Eks&porter...");
    row("mnuFileImport", "&Importer...");
    row("mnuFileExit", "&Afslut");
    row("mnuEdit", "&Redigér");
    row("mnuEditCut", "&Klip", QKeySequence(Qt::CTRL | Qt::Key_X));
    row("mnuEditCopy", "K&opier", QKeySequence(Qt::CTRL | Qt::Key_C));
    row("mnuEditPaste", "&Sæt ind", QKeySequence(Qt::CTRL | Qt::Key_V));
    row("mnuView", "&Vis");
    // "&&" in a caption shows as a single "&" and marks no mnemonic.
    row("mnuViewTLF", "&TLF. && Adresse databasen");
    row("mnuViewTLFData", "&Vis data");
    row("mnuViewTLFsøg", "&Søgning");
    row("mnuViewTLFudskriv", "&Udskrivning");
    row("mnuViewVideofilm", "&Videofilm databasen");
    row("mnuViewVideofilmData", "&Vis data");
    row("mnuViewVideofilmSøg", "&Søgning");
    row("mnuViewVidefilmUdskriv", "&Udskrivning");
    row("mnuViewMusik", "&Musik databasen");
    row("mnuViewMusikSøg", "&Søgning");
    row("mnuViewSpilProgram", "&Spil og Program databasen");
    row("mnuViewSpilProgramUdskriv", "&Udskrivning");
    row("mnuViewBillede", "&Billede databasen");
    row("mnuViewBilledeData", "&Vis data");
    row("mnuViewEgen", "&Egen database");
    row("mnuViewEgenData", "&Vis data");
    row("mnuViewEgenSøg", "&Søgning");
    row("mnuViewEgenUdskriv", "&Udskrivning");
    row("mnuViewEgenRediger", "&Redigér database");
    row("mnuViewMenu", "Men&u");
    row("mnuViewStatusBar", "Status B&ar");
    row("mnuViewOptions", "System &indstillinger");
    row("mnuWindow", "&Vindue");
    row("mnuWindowCascade", "&Overlappet");
    row("mnuWindowTileHorizontal", "Arranger &horisontalt");
    row("mnuWindowTileVertical", "Arranger &vertikalt");
    row("mnuWindowArrangeIcons", "&Arranger Ikoner");
    row("mnuHelp", "&Hjælp");
    row("mnuHelpContents", "&Indhold");
    row("mnuHelpSearch", "&Søg for hjælp om...");
    row("mnuHelpAbout", "&Om Fjordkisten");
}

void TstSMain::menuItems()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QKeySequence, shortcut);
    // Each data row gets a fresh window, since cleanup destroys it after every row.
    SMain *main = makeMain();
    // findChild searches recursively, so actions inside submenus are found by object name.
    auto *action = main->findChild<QAction *>(name);
    QVERIFY2(action, qPrintable(name));
    QCOMPARE(action->text(), caption);
    // An action without a shortcut compares equal to the default-constructed QKeySequence of the
    // rows that give none.
    QCOMPARE(action->shortcut(), shortcut);
}

void TstSMain::startWindows_data()
{
    // An invalid QVariant means the key is never written, which differs from writing an empty
    // text.
    QTest::addColumn<QVariant>("showMenu"); // invalid = not stored
    QTest::addColumn<QVariant>("showDB");
    QTest::addColumn<QStringList>("opened");
    const QVariant absent;
    // With nothing stored, only the start menu opens.
    QTest::newRow("both absent") << absent << absent << QStringList{QStringLiteral("SMenu")};
    QTest::newRow("no menu, music") << QVariant(QStringLiteral("False")) << QVariant(QStringLiteral("Musik"))
                                    << QStringList{QStringLiteral("MDATA")};
    QTest::newRow("menu and contacts") << QVariant(QStringLiteral("True")) << QVariant(QStringLiteral("TLF"))
                                       << QStringList{QStringLiteral("SMenu"), QStringLiteral("TDATA")};
    // Only the exact text "False" hides the start menu; "false" still shows it.
    QTest::newRow("lower-case false shows the menu")
        << QVariant(QStringLiteral("false")) << QVariant(QStringLiteral("P/S"))
        << QStringList{QStringLiteral("SMenu"), QStringLiteral("PSDATA")};
    QTest::newRow("none") << QVariant(QStringLiteral("False")) << QVariant(QStringLiteral("{Ingen}"))
                          << QStringList{};
    // ShowDB is matched case-sensitively, so "video" opens nothing, while "Video" below opens
    // VDATA.
    QTest::newRow("case counts") << QVariant(QStringLiteral("False")) << QVariant(QStringLiteral("video"))
                                 << QStringList{};
    // "Egen" opens EDATA even though ownDatabaseName is empty.
    QTest::newRow("own without own database") << QVariant(QStringLiteral("False")) << QVariant(QStringLiteral("Egen"))
                                              << QStringList{QStringLiteral("EDATA")};
    QTest::newRow("video") << QVariant(QStringLiteral("False")) << QVariant(QStringLiteral("Video"))
                           << QStringList{QStringLiteral("VDATA")};
    QTest::newRow("pictures") << QVariant(QStringLiteral("False")) << QVariant(QStringLiteral("Billede"))
                              << QStringList{QStringLiteral("BDATA")};
}

void TstSMain::startWindows()
{
    QFETCH(QVariant, showMenu);
    QFETCH(QVariant, showDB);
    QFETCH(QStringList, opened);
    // Values are written before makeMain because SMain reads them when constructed.
    if (showMenu.isValid())
        Settings::write(Settings::ShowMenu, showMenu.toString());
    if (showDB.isValid())
        Settings::write(Settings::ShowDB, showDB.toString());
    SMain *main = makeMain();
    QStringList open;
    // subWindowList keeps creation order. The start menu comes before the collection, as in the
    // "menu and contacts" row.
    for (QMdiSubWindow *sub : main->mdiArea()->subWindowList())
        open << sub->widget()->objectName();
    QCOMPARE(open, opened);
    QCOMPARE(main->windowTitle(), QStringLiteral("Fjordkisten"));
    // Without children activeChild has nothing to return. Otherwise the window opened last is the
    // active one.
    if (!opened.isEmpty())
        QCOMPARE(main->host().activeChild()->objectName(), opened.last());
}

// SMain copies the stored folders and user details into the context when built. The own-database
// action stays disabled with its generic caption until a name exists. The caption is refreshed
// when the View menu is about to show, and also from a stored DbNavn at construction.
void TstSMain::settingsCopiesAndOwnDatabaseMenu()
{
    Settings::write(Settings::GBilledRef, QStringLiteral("/billeder"));
    Settings::write(Settings::GVideoRef, QStringLiteral("/video"));
    Settings::write(Settings::GLydRef, QStringLiteral("/lyd"));
    Settings::write(Settings::BBilledRef, QStringLiteral("/album"));
    Settings::write(Settings::BrugerNavn, QStringLiteral("Åse Østergård"));
    Settings::write(Settings::BrugerBy, QStringLiteral("Ærøskøbing"));
    // The start menu is kept closed, so only the main window's own handling of the action is
    // checked.
    Settings::write(Settings::ShowMenu, QStringLiteral("False"));
    {
        SMain *main = makeMain();
        QAction *own = main->findChild<QAction *>(QStringLiteral("mnuViewEgen"));
        QVERIFY(!own->isEnabled());
        QCOMPARE(own->text(), QStringLiteral("&Egen database"));
        QCOMPARE(m_ctx->gBilledRef, QStringLiteral("/billeder"));
        QCOMPARE(m_ctx->gVideoRef, QStringLiteral("/video"));
        QCOMPARE(m_ctx->gLydRef, QStringLiteral("/lyd"));
        QCOMPARE(m_ctx->bBilledRef, QStringLiteral("/album"));
        QCOMPARE(m_ctx->brugerNavn, QStringLiteral("Åse Østergård"));
        QCOMPARE(m_ctx->brugerBy, QStringLiteral("Ærøskøbing"));
        QCOMPARE(m_ctx->ownDatabaseName, QString());

        // The wizard names the own database later: the menu follows when it opens.
        m_ctx->ownDatabaseName = QStringLiteral("Frimærker");
        // Emitting aboutToShow runs the menu's refresh without popping the menu up. A name of
        // "Frimærker" becomes the caption "&Frimærker".
        Q_EMIT main->findChild<QMenu *>(QStringLiteral("mnuView"))->aboutToShow();
        QVERIFY(own->isEnabled());
        QCOMPARE(own->text(), QStringLiteral("&Frimærker"));
    }
    // makeMain builds the new SMain before the old one is released. The reset makes sure only one
    // main window exists when the second reads DbNavn.
    m_main.reset();
    // A stored DbNavn of "Vin" becomes ownDatabaseName and the caption "&Vin" during construction.
    Settings::write(Settings::DbNavn, QStringLiteral("Vin"));
    SMain *main = makeMain();
    QAction *own = main->findChild<QAction *>(QStringLiteral("mnuViewEgen"));
    QVERIFY(own->isEnabled());
    QCOMPARE(own->text(), QStringLiteral("&Vin"));
    QCOMPARE(m_ctx->ownDatabaseName, QStringLiteral("Vin"));
}

void TstSMain::fileCommandsReachTheActiveChild_data()
{
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<QString>("operation");
    // Each key maps to the operation name the active child receives. F4 is left to
    // deleteRoutesByTheButtonTag, because deletion depends on a button's tag.
    QTest::newRow("F2") << QKeySequence(Qt::Key_F2) << QStringLiteral("NewRecord");
    QTest::newRow("F3") << QKeySequence(Qt::Key_F3) << QStringLiteral("SaveRecord");
    QTest::newRow("F5") << QKeySequence(Qt::Key_F5) << QStringLiteral("MoveFirst");
    QTest::newRow("F6") << QKeySequence(Qt::Key_F6) << QStringLiteral("MovePrevius");
    QTest::newRow("F7") << QKeySequence(Qt::Key_F7) << QStringLiteral("MoveNext");
    QTest::newRow("F8") << QKeySequence(Qt::Key_F8) << QStringLiteral("MoveLast");
    QTest::newRow("Ctrl+P") << QKeySequence(Qt::CTRL | Qt::Key_P) << QStringLiteral("PrintReport");
}

void TstSMain::fileCommandsReachTheActiveChild()
{
    QFETCH(QKeySequence, key);
    QFETCH(QString, operation);
    // The start menu is kept out, so the two editors are the only children.
    Settings::write(Settings::ShowMenu, QStringLiteral("False"));
    SMain *main = makeMain();
    m_ctx->openWindow(QStringLiteral("TDATA"));
    // VDATA is opened last and focused, so it is the active child; TDATA is also open and must
    // receive nothing.
    QWidget *video = m_ctx->openWindow(QStringLiteral("VDATA"));
    video->setFocus();
    // The log is cleared after opening, so only the key's call is compared.
    m_log.calls.clear();
    // The key goes to the child widget. The expected log shows that the main window's command
    // still reaches that child.
    QTest::keySequence(video, key);
    QCOMPARE(m_log.calls, QStringList{QStringLiteral("VDATA.") + operation});

    // No child at all: nothing.
    main->mdiArea()->closeAllSubWindows();
    // Closing may finish after this call returns, so the empty list is polled with QTRY.
    QTRY_VERIFY(main->mdiArea()->subWindowList().isEmpty());
    m_log.calls.clear();
    QTest::keySequence(main, key);
    // With no child, a command neither logs a call nor shows a message.
    QCOMPARE(m_log.calls, QStringList());
    QVERIFY(m_dialogs.shown().isEmpty());
}

void TstSMain::fileCommandWithoutOperationDoesNothing()
{
    SMain *main = makeMain(); // the start menu is the active child
    QCOMPARE(main->host().activeChild()->objectName(), QStringLiteral("SMenu"));
    m_log.calls.clear();
    // The start menu has no record operations, so none of these keys may log a call or show a
    // dialog.
    for (Qt::Key key : {Qt::Key_F2, Qt::Key_F3, Qt::Key_F4, Qt::Key_F5, Qt::Key_F8})
        QTest::keyClick(main, key);
    QCOMPARE(m_log.calls, QStringList());
    QVERIFY(m_dialogs.shown().isEmpty());
}

// The deleteButton tag decides the operation. Its starting tag leads to DeleteRecord. "Cancel" and
// an empty tag both lead to CancelRecord, as the expected log shows.
void TstSMain::deleteRoutesByTheButtonTag()
{
    Settings::write(Settings::ShowMenu, QStringLiteral("False"));
    SMain *main = makeMain();
    auto *editor = qobject_cast<test::EditorStandIn *>(m_ctx->openWindow(QStringLiteral("TDATA")));
    m_log.calls.clear();
    QTest::keyClick(main, Qt::Key_F4);
    editor->deleteButton->setProperty("tag", QStringLiteral("Cancel"));
    QTest::keyClick(main, Qt::Key_F4);
    editor->deleteButton->setProperty("tag", QString());
    // The menu entry uses the same tag routing as F4.
    test::trigger(main, QStringLiteral("mnuFileDelete"));
    QCOMPARE(m_log.calls, QStringList({QStringLiteral("TDATA.DeleteRecord"), QStringLiteral("TDATA.CancelRecord"),
                                       QStringLiteral("TDATA.CancelRecord")}));
    m_ctx->openWindow(QStringLiteral("NODELETE")); // no "Delete" button: deletion is tried
    m_log.calls.clear();
    // NODELETE was opened last, so it is the active child and gets this F4.
    QTest::keyClick(main, Qt::Key_F4);
    QCOMPARE(m_log.calls, QStringList{QStringLiteral("NODELETE.DeleteRecord")});
}

// Edit commands act only on a focused QLineEdit. On the grid they change neither the clipboard nor
// the cell and show no dialog. On the box, cutting "Fjord" leaves "kisten". Copying three
// characters gives "kis". Pasting over "ten" gives "kiskis".
void TstSMain::clipboardOnTextBoxesOnly()
{
    Settings::write(Settings::ShowMenu, QStringLiteral("False"));
    SMain *main = makeMain();
    auto *window = static_cast<GridWindow *>(m_ctx->openWindow(QStringLiteral("BSØG")));
    QClipboard *clipboard = QApplication::clipboard();
    // The clipboard is seeded so an unchanged "før" proves copy and cut did nothing on the grid.
    clipboard->setText(QStringLiteral("før"));

    window->grid->setFocus();
    window->grid->setCurrentCell(0, 0);
    // Focus may only move once the window is active, hence the wait.
    QTRY_VERIFY(window->grid->hasFocus());
    test::trigger(main, QStringLiteral("mnuEditCopy"));
    test::trigger(main, QStringLiteral("mnuEditCut"));
    test::trigger(main, QStringLiteral("mnuEditPaste"));
    QCOMPARE(clipboard->text(), QStringLiteral("før"));
    QCOMPARE(window->grid->item(0, 0)->text(), QStringLiteral("celle"));
    QVERIFY(m_dialogs.shown().isEmpty());

    window->box->setFocus();
    QTRY_VERIFY(window->box->hasFocus());
    // Selection starts at 0 with length 5.
    window->box->setSelection(0, 5); // "Fjord"
    test::trigger(main, QStringLiteral("mnuEditCut"));
    QCOMPARE(clipboard->text(), QStringLiteral("Fjord"));
    QCOMPARE(window->box->text(), QStringLiteral("kisten"));
    window->box->setSelection(0, 3);
    test::trigger(main, QStringLiteral("mnuEditCopy"));
    QCOMPARE(clipboard->text(), QStringLiteral("kis"));
    // setSelection(3, 3) selects "ten", so the paste replaces it rather than inserting.
    window->box->setSelection(3, 3);
    test::trigger(main, QStringLiteral("mnuEditPaste"));
    QCOMPARE(window->box->text(), QStringLiteral("kiskis"));
}

void TstSMain::exitQuestion()
{
    // ShowMenu is absent here, so the start menu opens alongside the two windows below.
    SMain *main = makeMain();
    m_ctx->openWindow(QStringLiteral("TDATA"));
    auto *window = static_cast<GridWindow *>(m_ctx->openWindow(QStringLiteral("BSØG")));
    // Unsaved text that must survive a refused exit.
    window->box->setText(QStringLiteral("ikke gemt"));

    // The answer is queued before the trigger, because the question is asked during the trigger.
    m_dialogs.answer(false);
    test::trigger(main, QStringLiteral("mnuFileExit"));
    QVERIFY(main->isVisible());
    // The three children are the start menu, TDATA and BSØG. A "No" closes none of them.
    QCOMPARE(main->mdiArea()->subWindowList().size(), 3);
    QCOMPARE(window->box->text(), QStringLiteral("ikke gemt"));
    QCOMPARE(m_dialogs.shown().size(), 1);
    QCOMPARE(m_dialogs.shown().first().text, QStringLiteral("Skal Fjordkisten afsluttes"));
    QCOMPARE(m_dialogs.shown().first().icon, Dialogs::Icon::Critical);
    QCOMPARE(m_dialogs.shown().first().kind, QStringLiteral("question"));

    m_dialogs.answer(true);
    // close() goes through the same question. With "Yes" it returns true and the children are
    // closed.
    QVERIFY(main->close());
    QVERIFY(!main->isVisible());
    QTRY_VERIFY(main->mdiArea()->subWindowList().isEmpty());
}

// View entries open their windows and make them active. Each print entry sets reportSystem to the
// matching describe() entry and reportCaption, then opens SRAPPORT.
void TstSMain::viewMenuOpensWindowsAndReports()
{
    Settings::write(Settings::ShowMenu, QStringLiteral("False"));
    SMain *main = makeMain();
    test::trigger(main, QStringLiteral("mnuViewTLFsøg"));
    QCOMPARE(main->host().activeChild()->objectName(), QStringLiteral("TSØG"));
    test::trigger(main, QStringLiteral("mnuViewMusikData"));
    QCOMPARE(main->host().activeChild()->objectName(), QStringLiteral("MDATA"));

    test::trigger(main, QStringLiteral("mnuViewTLFudskriv"));
    QCOMPARE(m_ctx->reportSystem, &describe(Collection::Contacts));
    QCOMPARE(m_ctx->reportCaption,
             QStringLiteral("Fjordkisten: Udskrivningslister til Telefon & Adresse databasen"));
    QCOMPARE(main->host().activeChild()->objectName(), QStringLiteral("SRAPPORT"));
    test::trigger(main, QStringLiteral("mnuViewSpilProgramUdskriv"));
    QCOMPARE(m_ctx->reportSystem, &describe(Collection::ProgramsGames));
    QCOMPARE(m_ctx->reportCaption,
             QStringLiteral("Fjordkisten: Udskrivningslister til Program & spil databasen"));
    // The own caption is built from ownDatabaseName when the entry is triggered, so "Vin" gives
    // "...til Vin databasen".
    m_ctx->ownDatabaseName = QStringLiteral("Vin");
    test::trigger(main, QStringLiteral("mnuViewEgenUdskriv"));
    QCOMPARE(m_ctx->reportSystem, &describe(Collection::Own));
    QCOMPARE(m_ctx->reportCaption, QStringLiteral("Fjordkisten: Udskrivningslister til Vin databasen"));

    // A name nobody registered opens nothing and says nothing.
    const int children = int(main->mdiArea()->subWindowList().size());
    test::trigger(main, QStringLiteral("mnuViewOptions"));
    test::trigger(main, QStringLiteral("mnuViewEgenRediger"));
    QCOMPARE(main->mdiArea()->subWindowList().size(), children);

    // The about box runs modally through the dialog seam.
    test::trigger(main, QStringLiteral("mnuHelpAbout"));
    // Exactly one dialog: none of the earlier triggers showed any.
    QCOMPARE(m_dialogs.shown().size(), 1);
    QCOMPARE(m_dialogs.shown().first().kind, QStringLiteral("modal"));
    QCOMPARE(m_dialogs.shown().first().text, QStringLiteral("SABOUT"));
}

void TstSMain::helpTopics()
{
    QStringList topics;
    // The help function is replaced before the window is built, so every request is recorded in
    // order.
    m_ctx->showHelp = [&](const QString &topic) { topics << topic; };
    // With the start menu closed, the first F1 on the main window has no child and yields "smain".
    Settings::write(Settings::ShowMenu, QStringLiteral("False"));
    SMain *main = makeMain();
    QTest::keyClick(main, Qt::Key_F1);
    auto *window = static_cast<GridWindow *>(m_ctx->openWindow(QStringLiteral("BSØG")));
    QTest::keyClick(window->box, Qt::Key_F1);
    // A helpTopic property on the focused widget overrides its window's topic: "faelles" instead
    // of "bsog".
    window->grid->setProperty("helpTopic", QStringLiteral("faelles"));
    QTest::keyClick(window->grid, Qt::Key_F1);
    // The F1 a window's Help button sends reaches the help as well.
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    // sendEvent delivers F1 to the window itself, not to its focused grid, so the window's own
    // topic "bsog" is expected.
    QCoreApplication::sendEvent(window, &f1);
    test::trigger(main, QStringLiteral("mnuHelpContents"));
    test::trigger(main, QStringLiteral("mnuHelpSearch"));
    QCOMPARE(topics, QStringList({QStringLiteral("smain"), QStringLiteral("bsog"), QStringLiteral("faelles"),
                                  QStringLiteral("bsog"), QStringLiteral("index"), QStringLiteral("?search")}));
    // Help never goes through the dialog seam.
    QVERIFY(m_dialogs.shown().isEmpty());
}

// The Window menu lists open children as "&N name" actions named mnuWindowListN. Exactly the
// active child's entry is checked. The checks follow activation at once, not only on aboutToShow.
void TstSMain::windowList()
{
    Settings::write(Settings::ShowMenu, QStringLiteral("False"));
    SMain *main = makeMain();
    m_ctx->openWindow(QStringLiteral("TDATA"));
    m_ctx->openWindow(QStringLiteral("VDATA"));
    auto *menu = main->findChild<QMenu *>(QStringLiteral("mnuWindow"));
    // Emitting aboutToShow builds the list entries without opening the menu.
    Q_EMIT menu->aboutToShow();
    auto *first = main->findChild<QAction *>(QStringLiteral("mnuWindowList1"));
    auto *second = main->findChild<QAction *>(QStringLiteral("mnuWindowList2"));
    QVERIFY(first && second);
    // Children are numbered in creation order, starting at 1.
    QCOMPARE(first->text(), QStringLiteral("&1 TDATA"));
    QVERIFY(!first->isChecked());
    QVERIFY(second->isChecked());
    first->trigger();
    QCOMPARE(main->host().activeChild()->objectName(), QStringLiteral("TDATA"));
    // Exactly the active window is checked, also before the menu is shown again.
    QVERIFY(first->isChecked());
    QVERIFY(!second->isChecked());
    // Opening VDATA again makes it active, and the checks follow without the list being rebuilt.
    m_ctx->openWindow(QStringLiteral("VDATA"));
    QVERIFY(!first->isChecked());
    QVERIFY(second->isChecked());
    first->trigger();
    // After a rebuild the entry for the active TDATA is still first and still checked.
    Q_EMIT menu->aboutToShow();
    QVERIFY(main->findChild<QAction *>(QStringLiteral("mnuWindowList1"))->isChecked());

    test::trigger(main, QStringLiteral("mnuWindowTileVertical"));
    // The snapshot holds the same two subwindows for both tile commands.
    const QList<QMdiSubWindow *> subs = main->mdiArea()->subWindowList();
    // Vertical tiling puts the children side by side: same top, different left.
    QCOMPARE(subs.at(0)->y(), subs.at(1)->y());
    QVERIFY(subs.at(0)->x() != subs.at(1)->x());
    test::trigger(main, QStringLiteral("mnuWindowTileHorizontal"));
    // Horizontal tiling stacks them: same left, different top.
    QCOMPARE(subs.at(0)->x(), subs.at(1)->x());
    QVERIFY(subs.at(0)->y() != subs.at(1)->y());
}

void TstSMain::statusBar()
{
    SMain *main = makeMain();
    QStatusBar *bar = main->findChild<QStatusBar *>(QStringLiteral("sbStatusBar"));
    QVERIFY(bar && bar->isVisible());
    // The helpers return a description of every control that is unnamed or unreachable. The joined
    // list becomes the failure message.
    const QStringList faults = test::unnamedControls(main) + test::unreachableControls(main);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1String(", "))));
    QCOMPARE(bar->findChild<QLabel *>(QStringLiteral("pnlStatus"))->text(), QStringLiteral("Status"));
    // The date panel shows today's date as dd-MM-yyyy.
    QCOMPARE(bar->findChild<QLabel *>(QStringLiteral("pnlDate"))->text(),
             QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy")));
    QAction *toggle = main->findChild<QAction *>(QStringLiteral("mnuViewStatusBar"));
    // The toggle starts checked because the bar starts visible. Each trigger flips both.
    QVERIFY(toggle->isChecked());
    toggle->trigger();
    QVERIFY(!bar->isVisible());
    toggle->trigger();
    QVERIFY(bar->isVisible());
}

// The widget test entry point, with a QApplication, runs every private slot in order.
QTEST_MAIN(TstSMain)
#include "tst_smain.moc"
