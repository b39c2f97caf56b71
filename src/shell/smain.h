// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to the main window SMain.

#pragma once

#include "appcontext.h"

#include <QMainWindow>

#include <memory>

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QTimer;

namespace fjk {

class MdiHost;
class WindowRegistry;

// The main window: the MDI frame, its menus and status bar. It routes the
// File menu's commands by name to the active child window and opens the
// windows of the View menu; the collections' logic lives in those windows.
class SMain final : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SMain)

public:
    // Constructing it is its load: caption, settings copies, start menu and
    // start editor (from the settings "ShowMenu" and "ShowDB").
    SMain(AppContext &ctx, const WindowRegistry &registry, QWidget *parent = nullptr);
    ~SMain() override;

    [[nodiscard]] MdiHost &host() const { return *m_host; }
    [[nodiscard]] QMdiArea *mdiArea() const { return m_area; }

    // Calls the named operation (NewRecord, SaveRecord, MoveFirst, ...,
    // PrintReport) on the active child; nothing happens when there is no
    // active child or it has no such operation.
    void fileCommand(const char *operation);
    // F4: DeleteRecord or CancelRecord as the tag of the child's "Delete" button says.
    void deleteCommand();
    void cutCommand();
    void copyCommand();
    void pasteCommand();
    // "&Udskrivning" of a collection: the report request, then the report dialog.
    void openReports(Collection collection);

    // The help topic of a widget: its own or its window's "helpTopic"
    // property, else its window's name in lower-case ASCII (TSØG -> "tsog").
    [[nodiscard]] static QString helpTopicFor(const QWidget *widget);

Q_SIGNALS:
    // The exit question was answered Yes and every child has closed.
    void programEnding();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void Form_Load();
    void buildMenus();
    void addExchangeItems(QMenu *file);
    void buildStatusBar();
    void updateOwnDatabaseMenu();
    void rebuildWindowList();
    void markActiveWindow();
    void tile(Qt::Orientation orientation);
    void arrangeIcons();
    void updateClock();
    void showHelp(const QString &topic) const;
    [[nodiscard]] QWidget *focusedControl() const;

    AppContext &m_ctx;
    QMdiArea *m_area = nullptr;
    MdiHost *m_host = nullptr;
    QMenu *m_windowMenu = nullptr;
    QList<QAction *> m_windowListActions;
    QMenu *m_ownMenu = nullptr;
    QLabel *m_date = nullptr;
    QLabel *m_time = nullptr;
    QTimer *m_clock = nullptr;
    std::unique_ptr<QObject> m_helpKey;
};

} // namespace fjk
