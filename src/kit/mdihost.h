// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to the host of the child windows in the MDI area.

#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QMdiArea;
class QMdiSubWindow;
class QWidget;

namespace fjk {

class AppContext;
class WindowRegistry;

// Hosts the program's child windows in an MDI area, made by name through the
// registry: one window of each name at a time. It sets AppContext::openWindow,
// findWindow and openLookupWindow (the registry's lookup window), and tells
// the children about activation by calling their operations by name (a child
// without them ignores it):
//  - "Form_Activate" whenever a child becomes the active child,
//  - "Form_LostFocus" when the active child stops being active.
// A child that is a QDialog is not put into the area: it runs modally through
// the dialog seam (settings window, about box). The main window owns one of
// these; window tests make one over a bare QMdiArea.
class MdiHost final : public QObject
{
    Q_OBJECT

public:
    MdiHost(AppContext &ctx, const WindowRegistry &registry, QMdiArea *area, QObject *parent = nullptr);
    ~MdiHost() override;

    // Loads the window when it is not open (its constructor is its load), then activates it.
    // The window is inside its sub-window from its first showEvent on: centre
    // it there. A size set while loading becomes the sub-window's outer size. A modal window gives null: it is gone when this returns.
    // A window that closes itself takes its sub-window with it; one that
    // closed itself while loading is not shown at all (null).
    QWidget *open(const QString &name);
    // Hosts a window made elsewhere, beside the one-per-name windows (each
    // editor's browser window): adds it to the area when it is not there,
    // then activates it. Its name does not make it one of a kind.
    void show(QWidget *window);
    // The same, but a QDialog is shown without blocking (and returned).
    QWidget *openModeless(const QString &name);
    // "Arranger vertikalt" (Qt::Vertical: side by side) and "Arranger
    // horisontalt" (Qt::Horizontal: one above the other): the shown windows
    // share the area, but none gets smaller than its controls need and a
    // window of fixed size keeps it; what does not fit is reached by
    // scrolling the area.
    void tile(Qt::Orientation orientation);
    [[nodiscard]] QWidget *find(const QString &name) const;
    [[nodiscard]] QWidget *activeChild() const;
    [[nodiscard]] QMdiArea *area() const { return m_area; }

private:
    void onSubWindowActivated(QMdiSubWindow *window);
    void activate(QMdiSubWindow *sub);
    void addToArea(QWidget *window);
    QWidget *open(const QString &name, bool modal);

    AppContext &m_ctx;
    const WindowRegistry &m_registry;
    QMdiArea *m_area;
    QPointer<QWidget> m_lastActive;
};

} // namespace fjk
