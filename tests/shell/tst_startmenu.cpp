// SPDX-License-Identifier: GPL-3.0-or-later
// Tests: the start menu and the settings window.

// The start menu SMenu and the settings window SOptions: what they show from
// the settings, what they write, and when.

#include "appcontext.h"
#include "appwindows.h"
#include "database.h"
#include "guidrivers.h"
#include "mdihost.h"
#include "scripteddialogs.h"
#include "settings.h"
#include "smain.h"
#include "smenu.h"
#include "soptions.h"
#include "style.h"
#include "testdb.h"
#include "windowregistry.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace fjk;

namespace {

// The six entries every start-up list has, in this order. Their rows 0 to 5 match
// menuChoiceWrites_data. The settings window adds the own database as row 6 when it is named.
const QStringList fixedEntries{QStringLiteral("{Ingen}"), QStringLiteral("TLF. databasen"),
                               QStringLiteral("Videofilm databasen"), QStringLiteral("Musik databasen"),
                               QStringLiteral("Spil/Program databasen"), QStringLiteral("Billede databasen")};

// Collects the item texts in order, so a whole list can be compared with one QCOMPARE.
QStringList itemsOf(const QComboBox *box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// Picks a list entry the way a user does: open the list, go to the row, Enter.
void chooseEntry(QComboBox *box, int row)
{
    box->showPopup();
    QAbstractItemView *view = box->view();
    // The key is only sent once the popup is exposed. QVERIFY here returns from this helper alone,
    // and the caller's later comparisons then report the failure.
    QVERIFY(QTest::qWaitForWindowExposed(view->window()));
    view->setCurrentIndex(view->model()->index(row, 0));
    // Return commits the current row the way a user does, so the box reacts as to a real choice.
    QTest::keyClick(view, Qt::Key_Return);
    // The popup closes when the choice is committed. Waiting for that keeps later checks from
    // seeing the old selection.
    QTRY_VERIFY(!view->isVisible());
}

template<typename T>
T *child(QWidget *window, const char *name)
{
    // The name is converted from UTF-8, so object names with Danish letters are found.
    T *w = window->findChild<T *>(QString::fromUtf8(name));
    // On a miss it logs the name and returns null. That names the control when the caller's next
    // use fails.
    if (!w)
        qWarning("no control %s", name);
    return w;
}

} // namespace

// Covers the start menu, the settings window, and their interplay with the window host and the
// main window. Each test builds its own windows on the stack from a fresh context.
class TestStartMenu : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void firstStart();
    void menuControls();
    void checkBoxWritesAtOnce();
    void checkBoxToggledByAssistiveTechnology();
    void startUpTextIsReadOnly_data();
    void startUpTextIsReadOnly();
    void shownChoice_data();
    void shownChoice();
    void menuChoiceWrites_data();
    void menuChoiceWrites();
    void formShow_data();
    void formShow();
    void buttonsOpenWindows_data();
    void buttonsOpenWindows();
    void menuInMdiArea();
    void mainWindowShowsMenuUntilTurnedOff();

    void optionsLoad();
    void optionsOkWritesEverything();
    void optionsOwnEntryWritesEgen();
    void optionsCancelWritesNothing_data();
    void optionsCancelWritesNothing();
    void optionsUnwritableSettingsFile_data();
    void optionsUnwritableSettingsFile();
    void menuUnwritableSettingsFile();
    void optionsTextBoxesTakeFifty();
    void pictureFolderReadBack();
    void optionsFocus_data();
    void optionsFocus();
    void optionsThroughHost();
    void optionsOkUpdatesOpenMenu();

private:
    // Held through unique_ptr so init can build fresh instances and cleanup can destroy them in a
    // fixed order.
    std::unique_ptr<Database> m_db;
    std::unique_ptr<test::ScriptedDialogs> m_dialogs;
    std::unique_ptr<AppContext> m_ctx;
};

void TestStartMenu::init()
{
    // Settings start empty, so every key a test reads was written either by the test or by the
    // window under test.
    test::resetSettings();
    m_db = std::make_unique<Database>();
    m_dialogs = std::make_unique<test::ScriptedDialogs>();
    // The context takes references, so it is built after, and destroyed before, the database and
    // dialogs.
    m_ctx = std::make_unique<AppContext>(*m_db, *m_dialogs);
}

void TestStartMenu::cleanup()
{
    // Checked while the scripted dialogs still exist, before any reset.
    QCOMPARE(m_dialogs->unexpected(), QStringList());
    // The context goes first because it refers to m_dialogs and m_db.
    m_ctx.reset();
    m_dialogs.reset();
    m_db.reset();
    test::verifyNoWindowsLeft();
}

// With empty settings the menu shows its caption, an unchecked box, "{Ingen}", and the six fixed
// entries. Constructing it writes nothing.
void TestStartMenu::firstStart()
{
    SMenu menu(*m_ctx);
    QCOMPARE(menu.objectName(), QStringLiteral("SMenu"));
    QCOMPARE(menu.windowTitle(), QStringLiteral("Fjordkisten: Menu"));
    auto *chk = child<QCheckBox>(&menu, "chkLoadTipsAtStartup");
    auto *cbo = child<QComboBox>(&menu, "cboStartUp");
    QCOMPARE(chk->isChecked(), false);
    QCOMPARE(chk->text(), QStringLiteral("Vis ikke denne menu ved opstart"));
    QCOMPARE(cbo->currentText(), QStringLiteral("{Ingen}"));
    QCOMPARE(itemsOf(cbo), fixedEntries);
    // Loading writes nothing.
    QVERIFY(!Settings::contains("StartUp", QStringLiteral("ShowMenu")));
    QVERIFY(!Settings::contains("StartUp", QStringLiteral("ShowDB")));
}

void TestStartMenu::menuControls()
{
    SMenu menu(*m_ctx);
    // Both helpers return descriptions of offending controls; an empty union means every control
    // is named and reachable.
    const QStringList faults = test::unnamedControls(&menu) + test::unreachableControls(&menu);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1String(", "))));
    // cmdEgen is absent because it stays hidden without an own database, as formShow shows.
    const QList<std::pair<const char *, QString>> tips{
        {"cmdTLF", QStringLiteral("Telefon & adresse databasen")},
        {"cmdVideo", QStringLiteral("Videofilm databasen")},
        {"cmdMusik", QStringLiteral("Musik databasen")},
        {"cmdSpilProgram", QStringLiteral("Program & spil og databasen")},
        {"cmdFoto", QStringLiteral("Billede databasen")},
        {"cmdWIZARD", QStringLiteral("Opret din egen database")},
    };
    for (const auto &[name, tip] : tips) {
        auto *button = child<QPushButton>(&menu, name);
        QVERIFY(button);
        QCOMPARE(button->toolTip(), tip);
        QVERIFY2(button->text().isEmpty(), name);
        QVERIFY2(!button->icon().isNull(), name);
        // The buttons are square at 1215 twips, converted per axis by twipsX and twipsY.
        QCOMPARE(button->size(), QSize(twipsX(1215), twipsY(1215)));
    }
    // The list is used through its list only: typed keys are refused.
    auto *cbo = child<QComboBox>(&menu, "cboStartUp");
    // Each typed letter is offered to the list. None may change the choice or store ShowDB.
    QTest::keyClicks(cbo, QStringLiteral("Musik"));
    QCOMPARE(cbo->currentText(), QStringLiteral("{Ingen}"));
    QVERIFY(!Settings::contains("StartUp", QStringLiteral("ShowDB")));
}

// The box means "don't show the menu", so its stored value is inverted: checked writes "False" and
// unchecked writes "True". Each toggle writes at once, without any OK.
void TestStartMenu::checkBoxWritesAtOnce()
{
    SMenu menu(*m_ctx);
    menu.show();
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    auto *chk = child<QCheckBox>(&menu, "chkLoadTipsAtStartup");
    // Clicking the centre of the box's rect hits the control, so the click toggles it.
    QTest::mouseClick(chk, Qt::LeftButton, {}, chk->rect().center());
    QCOMPARE(Settings::read(Settings::ShowMenu), QStringLiteral("False"));
    QTest::mouseClick(chk, Qt::LeftButton, {}, chk->rect().center());
    QCOMPARE(Settings::read(Settings::ShowMenu), QStringLiteral("True"));
    chk->setFocus();
    // The space bar toggles like a click and writes the same way.
    QTest::keyClick(chk, Qt::Key_Space);
    QCOMPARE(Settings::read(Settings::ShowMenu), QStringLiteral("False"));

    // The next menu shows the stored choice.
    SMenu next(*m_ctx);
    // A new menu reads "False" back as a checked box.
    QVERIFY(child<QCheckBox>(&next, "chkLoadTipsAtStartup")->isChecked());
}

// A screen reader's "toggle" on the check box is a click like any other.
void TestStartMenu::checkBoxToggledByAssistiveTechnology()
{
    SMenu menu(*m_ctx);
    auto *chk = child<QCheckBox>(&menu, "chkLoadTipsAtStartup");
    // The interface is queried without showing the menu. The toggle action must be among its
    // actions.
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(chk);
    QVERIFY(accessible && accessible->actionInterface());
    QAccessibleActionInterface *actions = accessible->actionInterface();
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    actions->doAction(QAccessibleActionInterface::toggleAction());
    // The action may act through queued events, so the state is polled.
    QTRY_VERIFY(chk->isChecked());
    QCOMPARE(Settings::read(Settings::ShowMenu), QStringLiteral("False"));
    QVERIFY(accessible->state().checked);
    // A press toggles back, writes "True", and is polled the same way.
    actions->doAction(QAccessibleActionInterface::pressAction());
    QTRY_VERIFY(!chk->isChecked());
    QCOMPARE(Settings::read(Settings::ShowMenu), QStringLiteral("True"));
}

void TestStartMenu::startUpTextIsReadOnly_data()
{
    // Stored as int because QFETCH needs a registered type. Each row is a key that would edit
    // text: deletion, cut, two forms of paste, and typing.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << int(Qt::NoModifier);
    QTest::newRow("Delete") << int(Qt::Key_Delete) << int(Qt::NoModifier);
    QTest::newRow("Ctrl+X") << int(Qt::Key_X) << int(Qt::ControlModifier);
    QTest::newRow("Ctrl+V") << int(Qt::Key_V) << int(Qt::ControlModifier);
    QTest::newRow("Shift+Insert") << int(Qt::Key_Insert) << int(Qt::ShiftModifier);
    QTest::newRow("typed letter") << int(Qt::Key_A) << int(Qt::NoModifier);
}

void TestStartMenu::startUpTextIsReadOnly()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    // The menu shows "TLF" as "TLF databasen", the text every attempt below must leave in place.
    Settings::write(Settings::ShowDB, QStringLiteral("TLF"));
    // The clipboard holds text, so a paste that got through would change the box.
    QApplication::clipboard()->setText(QStringLiteral("Videofilm"));
    SMenu menu(*m_ctx);
    menu.show();
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    auto *cbo = child<QComboBox>(&menu, "cboStartUp");
    QLineEdit *text = cbo->lineEdit();
    text->setFocus();
    QTRY_VERIFY(text->hasFocus());
    // Each key is tried twice: once with a bare cursor and once with the whole text selected.
    for (const bool selected : {false, true}) {
        if (selected)
            text->selectAll();
        else
            text->setCursorPosition(key == Qt::Key_Delete ? 0 : 3);
        QTest::keyClick(text, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(cbo->currentText(), QStringLiteral("TLF databasen"));
    }
    // A committed input-method string bypasses key events, so it is refused separately.
    QInputMethodEvent composed;
    composed.setCommitString(QStringLiteral("é"));
    QApplication::sendEvent(text, &composed);
    QCOMPARE(cbo->currentText(), QStringLiteral("TLF databasen"));
    QCOMPARE(Settings::read(Settings::ShowDB), QStringLiteral("TLF"));
    // The list still chooses.
    chooseEntry(cbo, 2);
    QCOMPARE(cbo->currentText(), QStringLiteral("Videofilm databasen"));
    QCOMPARE(Settings::read(Settings::ShowDB), QStringLiteral("Video"));
}

void TestStartMenu::shownChoice_data()
{
    // Columns: stored ShowDB, own database name, text the menu shows, and entry the settings
    // window shows. The menu writes "TLF databasen" where the settings list has "TLF. databasen".
    QTest::addColumn<QString>("showDb");
    QTest::addColumn<QString>("own");
    QTest::addColumn<QString>("menuText");
    QTest::addColumn<QString>("optionsEntry");

    const QString own = QStringLiteral("Samlerkort");
    QTest::newRow("TLF") << "TLF" << QString() << "TLF databasen" << "TLF. databasen";
    QTest::newRow("Video") << "Video" << QString() << "Videofilm databasen" << "Videofilm databasen";
    QTest::newRow("Musik") << "Musik" << QString() << "Musik databasen" << "Musik databasen";
    QTest::newRow("P/S") << "P/S" << QString() << "Spil/Program databasen" << "Spil/Program databasen";
    QTest::newRow("Billede") << "Billede" << QString() << "Billede databasen" << "Billede databasen";
    // With a name, "Egen" shows that name in both windows.
    QTest::newRow("Egen") << "Egen" << own << own << own;
    // Without one, "Egen" matches no entry and both show an empty text.
    QTest::newRow("Egen, no own database") << "Egen" << QString() << "" << "";
    // "{Ingen}" wins even when an own database is named.
    QTest::newRow("{Ingen}") << "{Ingen}" << own << "{Ingen}" << "{Ingen}";
    QTest::newRow("absent") << QString() << QString() << "{Ingen}" << "{Ingen}";
    // Matching is case-sensitive; "tlf" falls back to "{Ingen}" like an unknown value.
    QTest::newRow("case differs") << "tlf" << QString() << "{Ingen}" << "{Ingen}";
    QTest::newRow("unknown") << "Frimærker" << own << "{Ingen}" << "{Ingen}";
}

void TestStartMenu::shownChoice()
{
    QFETCH(QString, showDb);
    QFETCH(QString, own);
    QFETCH(QString, menuText);
    QFETCH(QString, optionsEntry);
    // A null text marks a row where ShowDB is never written.
    if (!showDb.isNull())
        Settings::write(Settings::ShowDB, showDb);
    m_ctx->ownDatabaseName = own;

    SMenu menu(*m_ctx);
    QCOMPARE(child<QComboBox>(&menu, "cboStartUp")->currentText(), menuText);

    SOptions options(*m_ctx);
    auto *cbo = child<QComboBox>(&options, "cboStartUp");
    QCOMPARE(cbo->currentText(), optionsEntry);
    // Unlike the menu's list, the settings list is not editable.
    QVERIFY(!cbo->isEditable());
    QStringList entries = fixedEntries;
    // The own name is appended as a seventh entry only when it is not empty.
    if (!own.isEmpty())
        entries << own;
    QCOMPARE(itemsOf(cbo), entries);

    // Showing a stored choice never rewrites it.
    QCOMPARE(Settings::read(Settings::ShowDB), showDb.isNull() ? QString() : showDb);
}

void TestStartMenu::menuChoiceWrites_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("value");
    // Each row index maps to its stored value; row 6 is the own database.
    QTest::newRow("{Ingen}") << 0 << "{Ingen}";
    QTest::newRow("TLF") << 1 << "TLF";
    QTest::newRow("Video") << 2 << "Video";
    QTest::newRow("Musik") << 3 << "Musik";
    QTest::newRow("P/S") << 4 << "P/S";
    QTest::newRow("Billede") << 5 << "Billede";
    QTest::newRow("own database") << 6 << "Egen";
}

void TestStartMenu::menuChoiceWrites()
{
    QFETCH(int, row);
    QFETCH(QString, value);
    // An own database named like a fixed entry still stands for "Egen".
    m_ctx->ownDatabaseName = QStringLiteral("Musik databasen");
    // "Video" is stored first, so for every row other than "Video" the read value proves a write
    // happened.
    Settings::write(Settings::ShowDB, QStringLiteral("Video"));
    SMenu menu(*m_ctx);
    menu.show();
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    // The menu must be shown before its popup can open.
    chooseEntry(child<QComboBox>(&menu, "cboStartUp"), row);
    QCOMPARE(Settings::read(Settings::ShowDB), value);
}

void TestStartMenu::formShow_data()
{
    QTest::addColumn<QString>("own");
    QTest::addColumn<QString>("showMenu");
    QTest::addColumn<bool>("checked");
    // Only the exact text "False" checks the box. An absent value and "false" leave it unchecked.
    QTest::newRow("no own database") << QString() << "True" << false;
    QTest::newRow("own database") << "Samlerkort" << "False" << true;
    QTest::newRow("absent setting") << "Samlerkort" << QString() << false;
    QTest::newRow("lower case false") << QString() << "false" << false;
}

// On construction SMenu shows cmdEgen when an own database is named, with the name as its tooltip,
// and cmdWIZARD when none is. It also renames and enables the main window's mnuViewEgen through
// ctx->mainWindow. FormShow repeats the swap once the name changes.
void TestStartMenu::formShow()
{
    QFETCH(QString, own);
    QFETCH(QString, showMenu);
    QFETCH(bool, checked);
    if (!showMenu.isNull())
        Settings::write(Settings::ShowMenu, showMenu);
    m_ctx->ownDatabaseName = own;

    // The main window's own-database menu is named and enabled once there is one.
    QMainWindow main;
    // Parented to the main window, so a search by object name under mainWindow finds it.
    auto *ownMenu = new QAction(QStringLiteral("&Egen database"), &main);
    ownMenu->setObjectName(QStringLiteral("mnuViewEgen"));
    ownMenu->setEnabled(false);
    // Set before the menu is built, because the constructor already updates the action.
    m_ctx->mainWindow = &main;

    SMenu menu(*m_ctx);
    auto *wizard = child<QPushButton>(&menu, "cmdWIZARD");
    auto *egen = child<QPushButton>(&menu, "cmdEgen");
    QCOMPARE(egen->isHidden(), own.isEmpty());
    QCOMPARE(wizard->isHidden(), !own.isEmpty());
    QCOMPARE(child<QCheckBox>(&menu, "chkLoadTipsAtStartup")->isChecked(), checked);
    if (own.isEmpty()) {
        QCOMPARE(ownMenu->text(), QStringLiteral("&Egen database"));
        QVERIFY(!ownMenu->isEnabled());
    } else {
        QCOMPARE(egen->toolTip(), own);
        QCOMPARE(ownMenu->text(), QStringLiteral("&") + own);
        QVERIFY(ownMenu->isEnabled());
    }

    // The wizard builds (or the user removes) the own database, then calls FormShow.
    m_ctx->ownDatabaseName = own.isEmpty() ? QStringLiteral("Frimærker") : QString();
    // invokeMethod finds FormShow by name. It returns false when no invokable method of that name
    // exists.
    QVERIFY(QMetaObject::invokeMethod(&menu, "FormShow"));
    // After FormShow, the button visibility is reversed relative to construction.
    QCOMPARE(egen->isHidden(), !own.isEmpty());
    QCOMPARE(wizard->isHidden(), own.isEmpty());
    if (own.isEmpty())
        QCOMPARE(egen->toolTip(), QStringLiteral("Frimærker"));
}

void TestStartMenu::buttonsOpenWindows_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("own");
    QTest::addColumn<QString>("window");
    // Button name and the window name it asks for. cmdEgen needs an own database name, otherwise
    // it stays hidden.
    QTest::newRow("cmdTLF") << "cmdTLF" << QString() << "TDATA";
    QTest::newRow("cmdVideo") << "cmdVideo" << QString() << "VDATA";
    QTest::newRow("cmdMusik") << "cmdMusik" << QString() << "MDATA";
    QTest::newRow("cmdSpilProgram") << "cmdSpilProgram" << QString() << "PSDATA";
    QTest::newRow("cmdFoto") << "cmdFoto" << QString() << "BDATA";
    QTest::newRow("cmdWIZARD") << "cmdWIZARD" << QString() << "EWIZARD";
    QTest::newRow("cmdEgen") << "cmdEgen" << "Samlerkort" << "EDATA";
}

void TestStartMenu::buttonsOpenWindows()
{
    QFETCH(QString, button);
    QFETCH(QString, own);
    QFETCH(QString, window);
    m_ctx->ownDatabaseName = own;
    QStringList opened;
    // openWindow is replaced by a recorder that returns null. No window is built, and the menu
    // must cope with the null result.
    m_ctx->openWindow = [&opened](const QString &name) -> QWidget * {
        opened << name;
        return nullptr;
    };
    SMenu menu(*m_ctx);
    menu.show();
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    // findChild is used directly here because the name arrives as a QString.
    auto *b = menu.findChild<QPushButton *>(button);
    QTest::mouseClick(b, Qt::LeftButton);
    QCOMPARE(opened, QStringList{window});
    // The menu stays open behind the collection.
    QVERIFY(menu.isVisible());
}

void TestStartMenu::menuInMdiArea()
{
    // The real application windows are registered, so this test checks the menu as it is built for
    // the program.
    WindowRegistry registry;
    registerAppWindows(registry);
    QMdiArea area;
    area.resize(1200, 900);
    // With the host in place, m_ctx->openWindow opens windows into this area and findWindow-style
    // lookups go through host.find.
    MdiHost host(*m_ctx, registry, &area);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));

    QWidget *menu = m_ctx->openWindow(QStringLiteral("SMenu"));
    QVERIFY(menu);
    QCOMPARE(host.find(QStringLiteral("SMenu")), menu);
    // The host wraps the menu in a subwindow, and that subwindow is the menu's parent widget.
    auto *sub = qobject_cast<QMdiSubWindow *>(menu->parentWidget());
    QVERIFY(sub);
    QTRY_VERIFY(sub->isVisible());
    // The subwindow is 6030 by 5145 twips, converted per axis.
    QCOMPARE(sub->size(), QSize(twipsX(6030), twipsY(5145)));
    // Fixed: neither resizable nor with minimise and maximise buttons.
    QCOMPARE(sub->minimumSize(), sub->maximumSize());
    QVERIFY(!(sub->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(!(sub->windowFlags() & Qt::WindowMinimizeButtonHint));
    // Opening it again activates the open one.
    QCOMPARE(m_ctx->openWindow(QStringLiteral("SMenu")), menu);
    // Opening the menu again returns the same widget and adds no second subwindow.
    QCOMPARE(area.subWindowList().size(), 1);
}

void TestStartMenu::mainWindowShowsMenuUntilTurnedOff()
{
    WindowRegistry registry;
    registerAppWindows(registry);
    // The stored name becomes the own database when SMain is built. It shows in the View menu and
    // brings back cmdEgen in the start menu.
    Settings::write(Settings::DbNavn, QStringLiteral("Samlerkort"));
    {
        // First start: the main window opens the menu.
        SMain main(*m_ctx, registry);
        // ShowMenu is absent, so building SMain already opened the menu, before the window is
        // shown.
        QWidget *menu = m_ctx->findWindow(QStringLiteral("SMenu"));
        QVERIFY(menu);
        // The own database's menu carries its name.
        auto *ownMenu = main.findChild<QAction *>(QStringLiteral("mnuViewEgen"));
        QCOMPARE(ownMenu->text(), QStringLiteral("&Samlerkort"));
        QVERIFY(ownMenu->isEnabled());
        QVERIFY(!menu->findChild<QPushButton *>(QStringLiteral("cmdEgen"))->isHidden());

        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        auto *chk = child<QCheckBox>(menu, "chkLoadTipsAtStartup");
        QTest::mouseClick(chk, Qt::LeftButton, {}, chk->rect().center());
        QCOMPARE(Settings::read(Settings::ShowMenu), QStringLiteral("False"));
        // Hidden before the scope ends. Destroying the first SMain removes its start menu before
        // the next one starts.
        main.hide();
    }
    // The next start opens no menu.
    SMain next(*m_ctx, registry);
    QVERIFY(!m_ctx->findWindow(QStringLiteral("SMenu")));
    QVERIFY(next.mdiArea()->subWindowList().isEmpty());
}

void TestStartMenu::optionsLoad()
{
    Settings::write(Settings::ShowMenu, QStringLiteral("False"));
    Settings::write(Settings::ShowDB, QStringLiteral("Musik"));
    // The text boxes take their values from the context's copies, not from the store. Only
    // ShowMenu and ShowDB are read from Settings.
    m_ctx->gBilledRef = QStringLiteral("/billeder");
    m_ctx->gVideoRef = QStringLiteral("/video");
    m_ctx->gLydRef = QStringLiteral("/lyd");
    m_ctx->brugerNavn = QStringLiteral("Åse Ørsted");
    m_ctx->brugerBy = QStringLiteral("Fjordby");
    m_ctx->bBilledRef = QStringLiteral("/fotos");

    SOptions options(*m_ctx);
    QCOMPARE(options.objectName(), QStringLiteral("SOptions"));
    QCOMPARE(options.windowTitle(), QStringLiteral("Fjordkisten: System indstillinger"));
    auto *tabs = child<QTabWidget>(&options, "SSTab1");
    // Four tabs: general, contacts, pictures and e-mail, in that order.
    QCOMPARE(tabs->count(), 4);
    QCOMPARE(tabs->tabText(0), QStringLiteral("&Generelt"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("&TLF && Adresse DB"));
    QCOMPARE(tabs->tabText(2), QStringLiteral("&Billede DB"));
    QCOMPARE(tabs->tabText(3), QStringLiteral("&E-mail"));
    QCOMPARE(child<QCheckBox>(&options, "chkLoadTipsAtStartup")->text(), QStringLiteral("Vis ikke Menu ved opstart"));
    // The stored "False" shows as a checked box, the same inversion as in the menu.
    QVERIFY(child<QCheckBox>(&options, "chkLoadTipsAtStartup")->isChecked());
    QCOMPARE(child<QComboBox>(&options, "cboStartUp")->currentText(), QStringLiteral("Musik databasen"));
    QCOMPARE(child<QPushButton>(&options, "cmdOK")->text(), QStringLiteral("&OK"));
    QCOMPARE(child<QPushButton>(&options, "cmdCancel")->text(), QStringLiteral("&Annuller"));

    const QList<std::pair<const char *, QString>> boxes{
        {"GBILLEDREF", QStringLiteral("/billeder")}, {"GVIDEOREF", QStringLiteral("/video")},
        {"GLYDREF", QStringLiteral("/lyd")},         {"TNAVN", QStringLiteral("Åse Ørsted")},
        {"TBY", QStringLiteral("Fjordby")},          {"BBILLEDREF", QStringLiteral("/fotos")},
    };
    for (const auto &[name, text] : boxes)
        QCOMPARE(child<QLineEdit>(&options, name)->text(), text);
    // Labels are the boxes' buddies: their captions name the boxes.
    QCOMPARE(child<QLineEdit>(&options, "GVIDEOREF")->accessibleName(), QStringLiteral("Videoklip"));
    QCOMPARE(child<QLineEdit>(&options, "BBILLEDREF")->accessibleName(), QStringLiteral("Reference"));
    const QStringList faults = test::unnamedControls(&options) + test::unreachableControls(&options);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1String(", "))));
}

void TestStartMenu::optionsOkWritesEverything()
{
    // Only the general picture folder starts with text. The other boxes are empty, so the typed
    // text becomes their whole value.
    m_ctx->gBilledRef = QStringLiteral("/gamle/billeder");
    m_ctx->ownDatabaseName = QStringLiteral("Samlerkort");
    SOptions options(*m_ctx);
    options.show();
    QVERIFY(QTest::qWaitForWindowExposed(&options));

    QTest::mouseClick(child<QCheckBox>(&options, "chkLoadTipsAtStartup"), Qt::LeftButton, {},
                      child<QCheckBox>(&options, "chkLoadTipsAtStartup")->rect().center());
    // Row 1 is "TLF. databasen", written as "TLF".
    chooseEntry(child<QComboBox>(&options, "cboStartUp"), 1);
    // The user empties the picture folder: it is written as the empty text.
    auto *gbilled = child<QLineEdit>(&options, "GBILLEDREF");
    gbilled->setFocus();
    gbilled->selectAll();
    // Backspace over the whole selection empties the box.
    QTest::keyClick(gbilled, Qt::Key_Backspace);
    QTest::keyClicks(child<QLineEdit>(&options, "GVIDEOREF"), QStringLiteral("/film"));
    QTest::keyClicks(child<QLineEdit>(&options, "GLYDREF"), QStringLiteral("/lyd"));
    QTest::keyClicks(child<QLineEdit>(&options, "TNAVN"), QStringLiteral("Åse Ørsted "));
    QTest::keyClicks(child<QLineEdit>(&options, "TBY"), QStringLiteral("Fjordby"));
    QTest::keyClicks(child<QLineEdit>(&options, "BBILLEDREF"), QStringLiteral("/fotos"));
    // Nothing is written before "&OK".
    QVERIFY(!Settings::contains("Word", QStringLiteral("BrugerBy")));
    QCOMPARE(m_ctx->brugerBy, QString());

    QTest::mouseClick(child<QPushButton>(&options, "cmdOK"), Qt::LeftButton);
    // OK accepts the dialog and hides it.
    QCOMPARE(options.result(), int(QDialog::Accepted));
    QVERIFY(!options.isVisible());

    QCOMPARE(Settings::read(Settings::ShowMenu), QStringLiteral("False"));
    QCOMPARE(Settings::read(Settings::ShowDB), QStringLiteral("TLF"));
    // contains tells a written empty text from an absent key, since both read back as empty.
    QVERIFY(Settings::contains("Multimedie", QStringLiteral("GBilledRef")));
    QCOMPARE(Settings::read(Settings::GBilledRef), QString());
    QCOMPARE(Settings::read(Settings::GVideoRef), QStringLiteral("/film"));
    QCOMPARE(Settings::read(Settings::GLydRef), QStringLiteral("/lyd"));
    // Texts are written as they stand, trailing blank included.
    QCOMPARE(Settings::read(Settings::BrugerNavn), QStringLiteral("Åse Ørsted "));
    QCOMPARE(Settings::read(Settings::BrugerBy), QStringLiteral("Fjordby"));
    QCOMPARE(Settings::read(Settings::BBilledRef), QStringLiteral("/fotos"));

    // The context's copies are updated along with the store.
    QCOMPARE(m_ctx->gBilledRef, QString());
    QCOMPARE(m_ctx->gVideoRef, QStringLiteral("/film"));
    QCOMPARE(m_ctx->gLydRef, QStringLiteral("/lyd"));
    QCOMPARE(m_ctx->brugerNavn, QStringLiteral("Åse Ørsted "));
    QCOMPARE(m_ctx->brugerBy, QStringLiteral("Fjordby"));
    QCOMPARE(m_ctx->bBilledRef, QStringLiteral("/fotos"));
}

// Choosing row 6, the own database, stores "Egen" rather than the name shown.
void TestStartMenu::optionsOwnEntryWritesEgen()
{
    m_ctx->ownDatabaseName = QStringLiteral("Samlerkort");
    SOptions options(*m_ctx);
    options.show();
    QVERIFY(QTest::qWaitForWindowExposed(&options));
    auto *cbo = child<QComboBox>(&options, "cboStartUp");
    chooseEntry(cbo, 6);
    QCOMPARE(cbo->currentText(), QStringLiteral("Samlerkort"));
    QTest::mouseClick(child<QPushButton>(&options, "cmdOK"), Qt::LeftButton);
    QCOMPARE(Settings::read(Settings::ShowDB), QStringLiteral("Egen"));
    // The check box was never touched, so OK still writes its unchecked state as "True".
    QCOMPARE(Settings::read(Settings::ShowMenu), QStringLiteral("True"));

    // Without an own database "Egen" has no entry; saving keeps it.
    m_ctx->ownDatabaseName.clear();
    SOptions again(*m_ctx);
    // With no own database, "Egen" has no entry, so nothing is selected.
    QCOMPARE(child<QComboBox>(&again, "cboStartUp")->currentIndex(), -1);
    // Saving with no selection leaves the stored "Egen" as it was.
    QTest::mouseClick(child<QPushButton>(&again, "cmdOK"), Qt::LeftButton);
    QCOMPARE(Settings::read(Settings::ShowDB), QStringLiteral("Egen"));
}

void TestStartMenu::optionsCancelWritesNothing_data()
{
    QTest::addColumn<bool>("escape");
    // The dialog is cancelled either with the Annuller button or with Esc.
    QTest::newRow("Annuller") << false;
    QTest::newRow("Esc") << true;
}

// Every control is edited, then the dialog is cancelled. The result is Rejected, none of the eight
// keys exists, and the context's copies keep their values.
void TestStartMenu::optionsCancelWritesNothing()
{
    QFETCH(bool, escape);
    m_ctx->brugerNavn = QStringLiteral("Hans");
    m_ctx->bBilledRef = QStringLiteral("/fotos");
    SOptions options(*m_ctx);
    options.show();
    QVERIFY(QTest::qWaitForWindowExposed(&options));

    QTest::mouseClick(child<QCheckBox>(&options, "chkLoadTipsAtStartup"), Qt::LeftButton, {},
                      child<QCheckBox>(&options, "chkLoadTipsAtStartup")->rect().center());
    chooseEntry(child<QComboBox>(&options, "cboStartUp"), 3);
    auto *navn = child<QLineEdit>(&options, "TNAVN");
    navn->setFocus();
    QTest::keyClicks(navn, QStringLiteral("Grethe"));
    QTest::keyClicks(child<QLineEdit>(&options, "BBILLEDREF"), QStringLiteral("/andet"));
    QTest::keyClicks(child<QLineEdit>(&options, "GLYDREF"), QStringLiteral("/lyd"));

    if (escape)
        QTest::keyClick(navn, Qt::Key_Escape);
    else
        QTest::mouseClick(child<QPushButton>(&options, "cmdCancel"), Qt::LeftButton);
    QCOMPARE(options.result(), int(QDialog::Rejected));
    QVERIFY(!options.isVisible());

    for (const auto &key : {Settings::ShowMenu, Settings::ShowDB, Settings::GBilledRef, Settings::GVideoRef,
                            Settings::GLydRef, Settings::BBilledRef, Settings::BrugerNavn, Settings::BrugerBy})
        QVERIFY2(!Settings::contains(key.section, QString::fromLatin1(key.name)), key.name);
    QCOMPARE(m_ctx->brugerNavn, QStringLiteral("Hans"));
    QCOMPARE(m_ctx->bBilledRef, QStringLiteral("/fotos"));
    // "/lyd" was typed but never saved, so the copy stays empty.
    QCOMPARE(m_ctx->gLydRef, QString());
}

namespace {
// Points the settings at a file that cannot be made: its folder is a file
// (refused even to root). Returns the path the error names.
QString unwritableSettings(const QTemporaryDir &dir)
{
    const QString blocker = dir.filePath(QStringLiteral("ikke-en-mappe"));
    QFile file(blocker);
    // Without the blocking file the caller cannot set up the case. The empty path makes its
    // QVERIFY fail.
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.close();
    // A path below a regular file can never be created as a file.
    const QString path = blocker + QStringLiteral("/FJKISTE.conf");
    // Settings use this path until test::resetSettings, which the tests call before expecting
    // writes to succeed again.
    Settings::setFilePathOverride(path);
    return path;
}
} // namespace

void TestStartMenu::optionsUnwritableSettingsFile_data()
{
    QTest::addColumn<int>("answer");
    // The error's answer: close at once, or retry once and then close.
    QTest::newRow("Luk funktion") << int(ErrorAnswer::Close);
    QTest::newRow("Forsøg igen, then Luk funktion") << int(ErrorAnswer::Retry);
}

// "&OK" with a settings file that cannot be written: the error names the
// file, the window stays open, the program's copies keep their values.
void TestStartMenu::optionsUnwritableSettingsFile()
{
    // A retry attempts the write again and fails again, so a second error is queued and two are
    // expected.
    QFETCH(int, answer);
    m_ctx->brugerNavn = QStringLiteral("Hans");
    m_ctx->gVideoRef = QStringLiteral("/film");
    QTemporaryDir dir;
    const QString path = unwritableSettings(dir);
    QVERIFY(!path.isEmpty());
    SOptions options(*m_ctx);
    options.show();
    QVERIFY(QTest::qWaitForWindowExposed(&options));
    auto *navn = child<QLineEdit>(&options, "TNAVN");
    navn->setText(QStringLiteral("Grethe"));
    // Clearing the box leaves gVideoRef's copy to show that no value was taken over.
    child<QLineEdit>(&options, "GVIDEOREF")->clear();

    // The answers are queued before the click because the error is reported during the click.
    m_dialogs->answerError(ErrorAnswer(answer));
    if (answer == int(ErrorAnswer::Retry))
        m_dialogs->answerError(ErrorAnswer::Close);
    QTest::mouseClick(child<QPushButton>(&options, "cmdOK"), Qt::LeftButton);
    QCOMPARE(m_dialogs->shown().size(), answer == int(ErrorAnswer::Retry) ? 2 : 1);
    // The error names the native path and uses the dialog's title as the place.
    const ErrorReport report = m_dialogs->shown().first().error;
    QCOMPARE(report.number, ErrorNo::PathFileAccess);
    QCOMPARE(report.description,
             QStringLiteral("Indstillingerne kan ikke gemmes i filen '%1'.").arg(QDir::toNativeSeparators(path)));
    QCOMPARE(report.place, QStringLiteral("Fjordkisten: System indstillinger"));
    // After a failed write the window stays open with its edits, and the context's copies are
    // untouched.
    QVERIFY(options.isVisible());
    QCOMPARE(navn->text(), QStringLiteral("Grethe"));
    QCOMPARE(m_ctx->brugerNavn, QStringLiteral("Hans"));
    QCOMPARE(m_ctx->gVideoRef, QStringLiteral("/film"));

    // Once the file can be written, "&OK" saves and closes.
    test::resetSettings();
    // The same dialog, with its edits kept, now saves, closes and updates the copy.
    QTest::mouseClick(child<QPushButton>(&options, "cmdOK"), Qt::LeftButton);
    QCOMPARE(options.result(), int(QDialog::Accepted));
    QVERIFY(!options.isVisible());
    QCOMPARE(m_ctx->brugerNavn, QStringLiteral("Grethe"));
    QCOMPARE(Settings::read(Settings::BrugerNavn), QStringLiteral("Grethe"));
}

// The check box writes at once, so a failed write reports the error right there. The error text
// contains the native path.
void TestStartMenu::menuUnwritableSettingsFile()
{
    QTemporaryDir dir;
    const QString path = unwritableSettings(dir);
    QVERIFY(!path.isEmpty());
    SMenu menu(*m_ctx);
    menu.show();
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    auto *chk = child<QCheckBox>(&menu, "chkLoadTipsAtStartup");
    m_dialogs->answerError(ErrorAnswer::Close);
    QTest::mouseClick(chk, Qt::LeftButton, {}, chk->rect().center());
    QCOMPARE(m_dialogs->shown().size(), 1);
    QCOMPARE(m_dialogs->shown().first().error.number, ErrorNo::PathFileAccess);
    QVERIFY(m_dialogs->shown().first().error.description.contains(QDir::toNativeSeparators(path)));
    QVERIFY(menu.isVisible()); // the menu's choices only leave
}

void TestStartMenu::optionsTextBoxesTakeFifty()
{
    SOptions options(*m_ctx);
    const QString sixty(60, QLatin1Char('x'));
    for (const char *name : {"GBILLEDREF", "GVIDEOREF", "GLYDREF", "TNAVN", "TBY", "BBILLEDREF"}) {
        auto *box = child<QLineEdit>(&options, name);
        // Sixty characters are typed and each box keeps fifty, so every box's length limit is 50.
        QTest::keyClicks(box, sixty);
        QCOMPARE(box->text().size(), 50);
    }
}

void TestStartMenu::pictureFolderReadBack()
{
    {
        // The first dialog is destroyed at the end of the scope. Only the store carries the value
        // to the next start.
        SOptions options(*m_ctx);
        QTest::keyClicks(child<QLineEdit>(&options, "BBILLEDREF"), QStringLiteral("/home/åse/Billeder"));
        QTest::mouseClick(child<QPushButton>(&options, "cmdOK"), Qt::LeftButton);
    }
    // The next start: a fresh context whose copies are read from the store.
    test::ScriptedDialogs dialogs;
    AppContext next(*m_db, dialogs);
    // The copy is filled from the store by hand, so the check covers both the write and the read,
    // non-ASCII letters included.
    next.bBilledRef = Settings::read(Settings::BBilledRef);
    QCOMPARE(next.bBilledRef, QStringLiteral("/home/åse/Billeder"));
    SOptions options(next);
    QCOMPARE(child<QLineEdit>(&options, "BBILLEDREF")->text(), QStringLiteral("/home/åse/Billeder"));
}

void TestStartMenu::optionsFocus_data()
{
    // Columns: the page in front, the start widget ("tabs" means the tab bar), direction, the
    // expected focus, and the page in front afterwards.
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("from");
    QTest::addColumn<bool>("backwards");
    QTest::addColumn<QString>("to");
    QTest::addColumn<int>("pageAfter");

    // From the last box of a page to the first of the next: its page comes to the front.
    QTest::newRow("GLYDREF -> UDLAANDAGE") << 0 << "GLYDREF" << false << "UDLAANDAGE" << 0;
    QTest::newRow("UDLAANDAGE -> TNAVN") << 0 << "UDLAANDAGE" << false << "TNAVN" << 1;
    QTest::newRow("TBY -> BREVMAPPE") << 1 << "TBY" << false << "BREVMAPPE" << 1;
    QTest::newRow("BREVMAPPE -> BBILLEDREF") << 1 << "BREVMAPPE" << false << "BBILLEDREF" << 2;
    // Backwards from the first contacts box goes to the last general control and brings page 0
    // back.
    QTest::newRow("TNAVN <- UDLAANDAGE") << 1 << "TNAVN" << true << "UDLAANDAGE" << 0;
    QTest::newRow("BBILLEDREF -> SMTPSERVER") << 2 << "BBILLEDREF" << false << "SMTPSERVER" << 3;
    // From the last e-mail box, focus leaves the tabs for cmdOK and the page stays.
    QTest::newRow("AFSENDER -> cmdOK") << 3 << "AFSENDER" << false << "cmdOK" << 3;
    // The check box, when its page is not in front, sends the focus on.
    QTest::newRow("tabs -> chk, page 0") << 0 << "tabs" << false << "chkLoadTipsAtStartup" << 0;
    QTest::newRow("tabs -> chk, page 1") << 1 << "tabs" << false << "TNAVN" << 1;
    QTest::newRow("tabs -> chk, page 2") << 2 << "tabs" << false << "BBILLEDREF" << 2;
    QTest::newRow("tabs -> chk, page 3") << 3 << "tabs" << false << "SMTPSERVER" << 3;
}

void TestStartMenu::optionsFocus()
{
    QFETCH(int, page);
    QFETCH(QString, from);
    QFETCH(bool, backwards);
    QFETCH(QString, to);
    QFETCH(int, pageAfter);

    // These copies give some target boxes text, so the whole-text selection check is not trivially
    // met.
    m_ctx->brugerNavn = QStringLiteral("Hans");
    m_ctx->bBilledRef = QStringLiteral("/fotos");
    m_ctx->gLydRef = QStringLiteral("/lyd");
    SOptions options(*m_ctx);
    options.show();
    // Focus only moves inside an active window, so activation is awaited, not just exposure.
    QVERIFY(QTest::qWaitForWindowActive(&options));
    auto *tabs = child<QTabWidget>(&options, "SSTab1");
    tabs->setCurrentIndex(page);
    // The tab bar is the start widget for "tabs". Every other start widget is found by its object
    // name.
    QWidget *start = from == QLatin1String("tabs") ? tabs->tabBar() : options.findChild<QWidget *>(from);
    start->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(start->hasFocus());

    QTest::keyClick(start, Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
    QWidget *target = options.findChild<QWidget *>(to);
    // On failure the message names the widget that did get the focus.
    QTRY_VERIFY2(target->hasFocus(), qPrintable(QApplication::focusWidget()->objectName()));
    QCOMPARE(tabs->currentIndex(), pageAfter);
    // A text box selects its whole text when it gets the focus.
    if (auto *box = qobject_cast<QLineEdit *>(target))
        QTRY_COMPARE(box->selectedText(), box->text());
}

// Opened through the host, SOptions runs as a modal dialog through the dialog seam and never
// enters the area. The script types into the city box and presses OK. The record's text is the
// object name and its title is the window title.
void TestStartMenu::optionsThroughHost()
{
    WindowRegistry registry;
    registerAppWindows(registry);
    QMdiArea area;
    MdiHost host(*m_ctx, registry, &area);

    m_ctx->brugerBy = QStringLiteral("Fjordby");
    // onModal runs in place of showing the dialog. Its return value is the dialog's result.
    m_dialogs->onModal = [](QDialog &dialog) {
        // " Øst" is appended to "Fjordby", so the saved value is "Fjordby Øst".
        QTest::keyClicks(dialog.findChild<QLineEdit *>(QStringLiteral("TBY")), QStringLiteral(" Øst"));
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("cmdOK")), Qt::LeftButton);
        return dialog.result();
    };
    m_ctx->openWindow(QStringLiteral("SOptions"));
    QCOMPARE(m_dialogs->shown().size(), 1);
    QCOMPARE(m_dialogs->shown().at(0).kind, QStringLiteral("modal"));
    QCOMPARE(m_dialogs->shown().at(0).text, QStringLiteral("SOptions"));
    QCOMPARE(m_dialogs->shown().at(0).title, QStringLiteral("Fjordkisten: System indstillinger"));
    QCOMPARE(Settings::read(Settings::BrugerBy), QStringLiteral("Fjordby Øst"));
    QCOMPARE(m_ctx->brugerBy, QStringLiteral("Fjordby Øst"));
    QVERIFY(area.subWindowList().isEmpty());
}

// The start menu left open behind the settings window shows the choices just saved.
void TestStartMenu::optionsOkUpdatesOpenMenu()
{
    WindowRegistry registry;
    registerAppWindows(registry);
    QMdiArea area;
    MdiHost host(*m_ctx, registry, &area);
    // The menu is opened first, so it is already showing when the settings window saves.
    QWidget *menu = m_ctx->openWindow(QStringLiteral("SMenu"));
    QVERIFY(menu);
    auto *chk = child<QCheckBox>(menu, "chkLoadTipsAtStartup");
    auto *cbo = child<QComboBox>(menu, "cboStartUp");
    QCOMPARE(cbo->currentText(), QStringLiteral("{Ingen}"));

    m_dialogs->onModal = [](QDialog &dialog) {
        // Row 3 is "Musik databasen", written as "Musik". The click then checks the box, stored as
        // "False".
        chooseEntry(dialog.findChild<QComboBox *>(QStringLiteral("cboStartUp")), 3);
        auto *check = dialog.findChild<QCheckBox *>(QStringLiteral("chkLoadTipsAtStartup"));
        QTest::mouseClick(check, Qt::LeftButton, {}, check->rect().center());
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("cmdOK")), Qt::LeftButton);
        return dialog.result();
    };
    m_ctx->openWindow(QStringLiteral("SOptions"));
    QCOMPARE(Settings::read(Settings::ShowDB), QStringLiteral("Musik"));
    QCOMPARE(Settings::read(Settings::ShowMenu), QStringLiteral("False"));
    // The open menu now shows the saved choices without being rebuilt.
    QCOMPARE(cbo->currentText(), QStringLiteral("Musik databasen"));
    QVERIFY(chk->isChecked());

    // Unchecking it in the menu now writes "True", as it shows.
    QTest::mouseClick(chk, Qt::LeftButton, {}, chk->rect().center());
    QCOMPARE(Settings::read(Settings::ShowMenu), QStringLiteral("True"));
}

// Runs every private slot under a QApplication, as the widget tests need.
QTEST_MAIN(TestStartMenu)
#include "tst_startmenu.moc"
