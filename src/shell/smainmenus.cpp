// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's menus, with the names, captions and shortcuts others refer to.

// The main window's menus: built once, with the names, captions and shortcuts
// the rest of the program and its help refer to.
#include "smain.h"

#include "dialogs.h"
#include "mdihost.h"
#include "sbackup.h"
#include "sexport.h"
#include "simport.h"
#include "style.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

namespace fjk {

namespace {

// Adds a captioned action and gives it the object name that other code and the help look it up by.
// An empty key sequence leaves the action without a shortcut, as with Exit.
QAction *item(QMenu *menu, const char *name, const QString &caption, const QKeySequence &shortcut = {})
{
    auto *action = menu->addAction(caption);
    action->setObjectName(QString::fromUtf8(name));
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    return action;
}

// This overload takes names built at run time, such as the collection descriptors' item names, and
// it never sets a shortcut.
QAction *item(QMenu *menu, const QString &name, const QString &caption)
{
    auto *action = menu->addAction(caption);
    action->setObjectName(name);
    return action;
}

// Separators are named as well, so they can be found by name like the items.
QAction *separator(QMenu *menu, const char *name)
{
    QAction *action = menu->addSeparator();
    action->setObjectName(QString::fromUtf8(name));
    return action;
}

// The menu and its menu action get the same name, so a lookup by name finds it either as a QMenu
// or as a QAction; ownDatabaseMenu in the start menu tries both. With no parent menu the caller
// adds it itself, for example to the menu bar.
QMenu *submenu(QWidget *owner, QMenu *parentMenu, const QString &name, const QString &caption)
{
    auto *menu = new QMenu(caption, owner);
    menu->setObjectName(name);
    menu->menuAction()->setObjectName(name);
    if (parentMenu)
        parentMenu->addMenu(menu);
    return menu;
}

} // namespace

// Builds the bar once, in the order Filer, Redigér, Vis, Vindue, Hjælp. The slots only call into
// SMain, the host or another window, so all the work happens when a command is chosen.
void SMain::buildMenus()
{
    QMenuBar *bar = menuBar();

    QMenu *file = submenu(this, nullptr, "mnuFile", QStringLiteral("&Filer"));
    bar->addMenu(file);
    struct FileItem
    {
        const char *name;
        const char *caption;
        Qt::Key key;
        const char *operation;
    };
    // The four move commands share one shape: F5 to F8 call fileCommand with the operation named
    // in the last column.
    static const FileItem moves[] = {
        {"mnuFileFirst", "&Første", Qt::Key_F5, "MoveFirst"},
        {"mnuFilePrevius", "Fo&rrige", Qt::Key_F6, "MovePrevius"},
        {"mnuFileNext", "N&æste", Qt::Key_F7, "MoveNext"},
        {"mnuFileLast", "Si&dste", Qt::Key_F8, "MoveLast"},
    };
    connect(item(file, "mnuFileNew", QStringLiteral("&Ny"), Qt::Key_F2), &QAction::triggered, this,
            [this] { fileCommand("NewRecord"); });
    connect(item(file, "mnuFileSave", QStringLiteral("&Gem"), Qt::Key_F3), &QAction::triggered, this,
            [this] { fileCommand("SaveRecord"); });
    connect(item(file, "mnuFileDelete", QStringLiteral("&Slet"), Qt::Key_F4), &QAction::triggered, this,
            &SMain::deleteCommand);
    separator(file, "mnuFileBar1");
    for (const FileItem &m : moves) {
        // Copied out of the table so the lambda captures the pointer into the static table rather
        // than the loop reference.
        const char *operation = m.operation;
        connect(item(file, m.name, QString::fromUtf8(m.caption), m.key), &QAction::triggered, this,
                [this, operation] { fileCommand(operation); });
    }
    separator(file, "mnuFileBar2");
    connect(item(file, "mnuFilePrint", QStringLiteral("&Udskriv"), QKeySequence(Qt::CTRL | Qt::Key_P)),
            &QAction::triggered, this, [this] { fileCommand("PrintReport"); });
    separator(file, "mnuFileBarExchange");
    addExchangeItems(file);
    separator(file, "mnuFileBar3");
    connect(item(file, "mnuFileExit", QStringLiteral("&Afslut")), &QAction::triggered, this, &QWidget::close);

    QMenu *edit = submenu(this, nullptr, "mnuEdit", QStringLiteral("&Redigér"));
    bar->addMenu(edit);
    connect(item(edit, "mnuEditCut", QStringLiteral("&Klip"), QKeySequence(Qt::CTRL | Qt::Key_X)),
            &QAction::triggered, this, &SMain::cutCommand);
    connect(item(edit, "mnuEditCopy", QStringLiteral("K&opier"), QKeySequence(Qt::CTRL | Qt::Key_C)),
            &QAction::triggered, this, &SMain::copyCommand);
    connect(item(edit, "mnuEditPaste", QStringLiteral("&Sæt ind"), QKeySequence(Qt::CTRL | Qt::Key_V)),
            &QAction::triggered, this, &SMain::pasteCommand);
    separator(edit, "mnuEditBar1");
    // The collection is that of the window the user was in (an editor or a search).
    connect(item(edit, "mnuEditDuplicates", QStringLiteral("Find &dubletter")), &QAction::triggered, this, [this] {
        // Read before the open call, since that call may make the new window the active child.
        const QWidget *active = m_host->activeChild();
        const QString from = active ? active->objectName() : QString();
        // ShowCollectionOf is invoked by name, and only when the host returned a window. An empty
        // name, meaning there was no active child, is passed on unchanged.
        if (QWidget *window = m_host->open(QStringLiteral("SDubletter")))
            QMetaObject::invokeMethod(window, "ShowCollectionOf", Q_ARG(QString, from));
    });

    QMenu *view = submenu(this, nullptr, "mnuView", QStringLiteral("&Vis"));
    bar->addMenu(view);
    // Each collection descriptor gets a submenu with the same three items: its editor, its search
    // window and its reports. The collection id is captured by value for the reports item.
    for (const CollectionDescriptor &c : collections()) {
        QMenu *menu = submenu(this, view, c.menu.menu, c.menu.caption);
        menu->menuAction()->setIcon(Style::icon(c.icon));
        const Collection collection = c.id;
        connect(item(menu, c.menu.data, QStringLiteral("&Vis data")), &QAction::triggered, this,
                [this, &c] { m_host->open(c.editorWindow); });
        connect(item(menu, c.menu.search, QStringLiteral("&Søgning")), &QAction::triggered, this,
                [this, &c] { m_host->open(c.searchWindow); });
        connect(item(menu, c.menu.reports, QStringLiteral("&Udskrivning")), &QAction::triggered, this,
                [this, collection] { openReports(collection); });
        // Only the own collection's submenu is kept, so that updateOwnDatabaseMenu can retitle or
        // disable it. Only that submenu gets the wizard item.
        if (collection == Collection::Own) {
            m_ownMenu = menu;
            separator(menu, "mnuViewEgen1");
            connect(item(menu, "mnuViewEgenRediger", QStringLiteral("&Redigér database")), &QAction::triggered,
                    this, [this] { m_host->open(QStringLiteral("EWIZARD")); });
        }
    }
    separator(view, "mnuViewBarLoans");
    connect(item(view, "mnuViewUdlaan", QStringLiteral("Ud&lån")), &QAction::triggered, this,
            [this] { m_host->open(QStringLiteral("SUDLÅN")); });
    separator(view, "mnuViewBar1");
    connect(item(view, "mnuViewMenu", QStringLiteral("Men&u")), &QAction::triggered, this,
            [this] { m_host->open(QStringLiteral("SMenu")); });
    separator(view, "mnuViewBar2");
    QAction *statusItem = item(view, "mnuViewStatusBar", QStringLiteral("Status B&ar"));
    statusItem->setCheckable(true);
    // Starts checked to match the status bar, which is visible at start. Toggling the item shows
    // or hides the bar itself.
    statusItem->setChecked(true);
    connect(statusItem, &QAction::toggled, this, [this](bool on) { statusBar()->setVisible(on); });
    separator(view, "mnuViewBar3");
    connect(item(view, "mnuViewOptions", QStringLiteral("System &indstillinger")), &QAction::triggered, this,
            [this] { m_host->open(QStringLiteral("SOptions")); });
    // The wizard and the settings window may have changed the own database's name.
    connect(view, &QMenu::aboutToShow, this, &SMain::updateOwnDatabaseMenu);

    m_windowMenu = submenu(this, nullptr, "mnuWindow", QStringLiteral("&Vindue"));
    bar->addMenu(m_windowMenu);
    // Cascading goes straight to the area, while tiling goes through tile and the host.
    connect(item(m_windowMenu, "mnuWindowCascade", QStringLiteral("&Overlappet")), &QAction::triggered, m_area,
            &QMdiArea::cascadeSubWindows);
    connect(item(m_windowMenu, "mnuWindowTileHorizontal", QStringLiteral("Arranger &horisontalt")),
            &QAction::triggered, this, [this] { tile(Qt::Horizontal); });
    connect(item(m_windowMenu, "mnuWindowTileVertical", QStringLiteral("Arranger &vertikalt")),
            &QAction::triggered, this, [this] { tile(Qt::Vertical); });
    connect(item(m_windowMenu, "mnuWindowArrangeIcons", QStringLiteral("&Arranger Ikoner")), &QAction::triggered,
            this, &SMain::arrangeIcons);
    // The numbered list of windows is rebuilt each time the menu opens, so it reflects the windows
    // open at that moment.
    connect(m_windowMenu, &QMenu::aboutToShow, this, &SMain::rebuildWindowList);
    // The entries live in the menu: no marking once it has gone (the program closing).
    connect(m_area, &QMdiArea::subWindowActivated, m_windowMenu, [this] { markActiveWindow(); });

    QMenu *help = submenu(this, nullptr, "mnuHelp", QStringLiteral("&Hjælp"));
    bar->addMenu(help);
    QAction *contents = item(help, "mnuHelpContents", QStringLiteral("&Indhold"));
    contents->setIcon(Style::icon(QStringLiteral("help")));
    connect(contents, &QAction::triggered, this, [this] { showHelp(QStringLiteral("index")); });
    connect(item(help, "mnuHelpSearch", QStringLiteral("&Søg for hjælp om...")), &QAction::triggered, this,
            [this] { showHelp(QStringLiteral("?search")); });
    separator(help, "mnuHelpBar1");
    connect(item(help, "mnuHelpAbout", QStringLiteral("&Om Fjordkisten")), &QAction::triggered, this,
            [this] { m_host->open(QStringLiteral("SABOUT")); });
}

// Backup, restore, export and import: windows of their own (sbackup, sexport, simport).
void SMain::addExchangeItems(QMenu *file)
{
    // Every window closes before a restore; one that refuses stops it.
    const auto closeAll = [this] {
        // closeAllSubWindows asks each window to close. A window that ignores its close event
        // stays shown, and the loop detects exactly that.
        m_area->closeAllSubWindows();
        for (QMdiSubWindow *sub : m_area->subWindowList())
            if (!sub->isHidden())
                return false;
        return true;
    };
    // The backup window is modal and lives on the stack. A restore differs only in that the backup
    // list gets the focus first; closeAll is handed to the window for its restore.
    const auto backupWindow = [this, closeAll](bool restore) {
        SBackup window(m_ctx, closeAll, this);
        if (restore)
            window.findChild<QWidget *>(QStringLiteral("lstBackups"))->setFocus();
        m_ctx.dialogs().execModal(window);
    };
    connect(item(file, "mnuFileBackup", QStringLiteral("Si&kkerhedskopi...")), &QAction::triggered, this,
            [backupWindow] { backupWindow(false); });
    connect(item(file, "mnuFileRestore", QStringLiteral("G&endan fra sikkerhedskopi...")), &QAction::triggered, this,
            [backupWindow] { backupWindow(true); });
    connect(item(file, "mnuFileExport", QStringLiteral("Eks&porter...")), &QAction::triggered, this, [this] {
        SExport window(m_ctx, this);
        m_ctx.dialogs().execModal(window);
    });
    connect(item(file, "mnuFileImport", QStringLiteral("&Importer...")), &QAction::triggered, this, [this] {
        // Open windows of a collection imported into list the new rows (the
        // window tells them through the context).
        SImport window(m_ctx, this);
        m_ctx.dialogs().execModal(window);
    });
}

// Does nothing until the View menu has been built. With a name, the title becomes "&" plus
// literalAmpersands of the name, so the name's first character is the accelerator. With an empty
// name the submenu keeps its last title but is disabled.
void SMain::updateOwnDatabaseMenu()
{
    if (!m_ownMenu)
        return;
    const bool exists = !m_ctx.ownDatabaseName.isEmpty();
    if (exists)
        m_ownMenu->setTitle(QStringLiteral("&") + literalAmpersands(m_ctx.ownDatabaseName));
    m_ownMenu->menuAction()->setEnabled(exists);
}

void SMain::rebuildWindowList()
{
    // Entries from the previous opening are taken out of the menu at once and deleted once control
    // returns to the event loop. The fixed items above them stay.
    for (QAction *action : std::as_const(m_windowListActions)) {
        m_windowMenu->removeAction(action);
        action->deleteLater();
    }
    m_windowListActions.clear();

    QList<QMdiSubWindow *> open;
    // Hidden sub-windows and sub-windows without a widget are left out, so the numbers count only
    // the listed windows. When none are left, not even the separator is added.
    for (QMdiSubWindow *sub : m_area->subWindowList())
        if (!sub->isHidden() && sub->widget())
            open << sub;
    if (open.isEmpty())
        return;
    QAction *bar = m_windowMenu->addSeparator();
    bar->setObjectName(QStringLiteral("mnuWindowBarList"));
    m_windowListActions << bar;
    // activeSubWindow is null while the main window is not active, so the area's current window
    // stands in for it.
    QMdiSubWindow *active = m_area->activeSubWindow() ? m_area->activeSubWindow() : m_area->currentSubWindow();
    int number = 0;
    for (QMdiSubWindow *sub : std::as_const(open)) {
        ++number;
        QString title = sub->widget()->windowTitle();
        // Doubling '&' keeps an ampersand in a title from being read as an accelerator. Example: a
        // third window titled "Musik & film" gives "&3 Musik && film", shown as "3 Musik & film"
        // with 3 as its key. The tenth and later windows get no number in the caption, only in the
        // object name (mnuWindowList10).
        title.replace(u'&', QStringLiteral("&&"));
        const QString caption = number < 10 ? QStringLiteral("&%1 %2").arg(number).arg(title) : title;
        QAction *action = m_windowMenu->addAction(caption);
        action->setObjectName(QStringLiteral("mnuWindowList") + QString::number(number));
        action->setCheckable(true);
        action->setChecked(sub == active);
        // The sub-window is stored on the entry so markActiveWindow can compare each entry with
        // the active window.
        action->setData(QVariant::fromValue(static_cast<QObject *>(sub)));
        // A guarded pointer: if the window has closed since the menu opened, choosing its entry
        // activates nothing and only resets the marks.
        QPointer<QMdiSubWindow> target = sub;
        connect(action, &QAction::triggered, this, [this, target] {
            if (target) {
                if (target->isMinimized())
                    target->showNormal();
                m_area->setActiveSubWindow(target);
            }
            markActiveWindow();
        });
        m_windowListActions << action;
    }
}

// Exactly the active window carries the check mark, however it became active
// (a click on its entry toggles that entry by itself).
void SMain::markActiveWindow()
{
    // Only the entries this menu lists are touched, and the checkable test skips the separator
    // kept in the same list.
    QMdiSubWindow *active = m_area->activeSubWindow() ? m_area->activeSubWindow() : m_area->currentSubWindow();
    const QList<QAction *> entries = m_windowMenu->actions();
    for (QAction *action : entries) {
        if (m_windowListActions.contains(action) && action->isCheckable())
            action->setChecked(action->data().value<QObject *>() == active);
    }
}

void SMain::tile(Qt::Orientation orientation)
{
    m_host->tile(orientation);
}

void SMain::arrangeIcons()
{
    // Minimised windows are laid in rows from the bottom-left corner of the viewport, each new row
    // stacked above the last. Example: with a 600×400 viewport and 160×30 icons, the first three
    // go at x 0, 160 and 320 with top 370. The fourth would end at 640, past 600, so it starts a
    // new row at (0, 340).
    const QSize area = m_area->viewport()->size();
    int x = 0;
    int y = area.height();
    for (QMdiSubWindow *sub : m_area->subWindowList()) {
        if (sub->isHidden() || !sub->isMinimized())
            continue;
        const QSize size = sub->size();
        // The x > 0 test stops an icon that is wider than the area from starting a new row when it
        // is already first in its row.
        if (x > 0 && x + size.width() > area.width()) {
            x = 0;
            y -= size.height();
        }
        sub->move(x, y - size.height());
        x += size.width();
    }
}

} // namespace fjk
