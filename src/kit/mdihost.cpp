// SPDX-License-Identifier: GPL-3.0-or-later
// The host of the child windows inside the main window's MDI area.

#include "mdihost.h"

#include "appcontext.h"
#include "dialogs.h"
#include "windowregistry.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMetaObject>
#include <QScrollBar>
#include <QTimer>

namespace fjk {

namespace {

// When a child window closes itself (a window procedure's "Luk funktion"),
// its empty sub-window goes with it.
class ChildCloseWatcher final : public QObject
{
public:
    ChildCloseWatcher(QWidget *child, QMdiSubWindow *sub) : QObject(child), m_child(child), m_sub(sub) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Close && m_sub) {
            // The close event may still be refused; look once it is over.
            QPointer<QWidget> child = m_child;
            QPointer<QMdiSubWindow> sub = m_sub;
            QTimer::singleShot(0, sub, [child, sub] {
                if (!sub || sub->isHidden())
                    return;
                if (!child || child->isHidden()) {
                    sub->hide();
                    sub->deleteLater();
                }
            });
        }
        return false;
    }

private:
    QPointer<QWidget> m_child;
    QPointer<QMdiSubWindow> m_sub;
};

// Notes which objects were asked to close while a window loads: a window
// that is never shown gets no hide to tell it by.
class CloseDuringLoad final : public QObject
{
public:
    [[nodiscard]] bool closed(const QObject *window) const
    {
        for (const QPointer<QObject> &o : m_closed)
            if (o == window)
                return true;
        return false;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Close)
            m_closed << watched;
        return false;
    }

private:
    QList<QPointer<QObject>> m_closed;
};

// Marks the windows made elsewhere: find() by name passes them over.
constexpr const char *AdoptedProperty = "fjkAdoptedWindow";

void invokeIfPresent(QWidget *window, const char *operation)
{
    if (!window)
        return;
    // A window without the operation ignores it.
    const QByteArray signature = QByteArray(operation) + "()";
    if (window->metaObject()->indexOfMethod(signature.constData()) >= 0)
        QMetaObject::invokeMethod(window, operation, Qt::DirectConnection);
}

} // namespace

MdiHost::MdiHost(AppContext &ctx, const WindowRegistry &registry, QMdiArea *area, QObject *parent)
    : QObject(parent), m_ctx(ctx), m_registry(registry), m_area(area)
{
    connect(m_area, &QMdiArea::subWindowActivated, this, &MdiHost::onSubWindowActivated);
    m_ctx.openWindow = [this](const QString &name) { return open(name); };
    m_ctx.findWindow = [this](const QString &name) { return find(name); };
    m_ctx.showWindow = [this](QWidget *window) { show(window); };
    m_ctx.openModeless = [this](const QString &name) { return openModeless(name); };
    m_ctx.openLookupWindow = [this](const QString &category) { return m_registry.openLookupWindow(m_ctx, category); };
}

MdiHost::~MdiHost()
{
    m_ctx.openWindow = nullptr;
    m_ctx.findWindow = nullptr;
    m_ctx.showWindow = nullptr;
    m_ctx.openModeless = nullptr;
    m_ctx.openLookupWindow = nullptr;
}

QWidget *MdiHost::find(const QString &name) const
{
    if (!m_area)
        return nullptr;
    for (QMdiSubWindow *sub : m_area->subWindowList()) {
        QWidget *child = sub->widget();
        if (child && !sub->isHidden() && child->objectName() == name && !child->property(AdoptedProperty).toBool())
            return child;
    }
    return nullptr;
}

QWidget *MdiHost::activeChild() const
{
    if (!m_area)
        return nullptr;
    QMdiSubWindow *sub = m_area->activeSubWindow();
    if (!sub)
        sub = m_area->currentSubWindow();
    return sub && !sub->isHidden() ? sub->widget() : nullptr;
}

QWidget *MdiHost::open(const QString &name)
{
    return open(name, true);
}

QWidget *MdiHost::openModeless(const QString &name)
{
    return open(name, false);
}

QWidget *MdiHost::open(const QString &name, bool modal)
{
    // A window of its own (the wizard) is open already: one at a time.
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (qobject_cast<QDialog *>(top) && top->isVisible() && top->objectName() == name) {
            top->raise();
            top->activateWindow();
            return top;
        }
    }
    if (QWidget *existing = find(name)) {
        activate(qobject_cast<QMdiSubWindow *>(existing->parentWidget()));
        return existing;
    }
    if (!m_registry.contains(name) || !m_area)
        return nullptr;

    CloseDuringLoad closes;
    qApp->installEventFilter(&closes);
    QWidget *window = m_registry.create(name, m_ctx, nullptr);
    qApp->removeEventFilter(&closes);
    if (!window)
        return nullptr;
    window->setObjectName(name);
    // A load that failed and closed its window ("Luk funktion") leaves nothing to show.
    if (closes.closed(window)) {
        delete window;
        return nullptr;
    }

    if (auto *dialog = qobject_cast<QDialog *>(window)) {
        // Modal windows (settings, about box, wizard) run through the dialog
        // seam, owned by the main window, and are gone when they close.
        if (m_ctx.mainWindow && !dialog->parentWidget())
            dialog->setParent(m_ctx.mainWindow, dialog->windowFlags() | Qt::Dialog);
        if (!modal) {
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            dialog->setModal(false);
            dialog->show();
            dialog->activateWindow();
            return dialog;
        }
        QPointer<QDialog> guard = dialog;
        m_ctx.dialogs().execModal(*dialog);
        delete guard.data();
        return nullptr;
    }

    addToArea(window);
    return window;
}

void MdiHost::show(QWidget *window)
{
    if (!window || !m_area)
        return;
    auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget());
    if (sub && sub->mdiArea() == m_area && !sub->isHidden()) {
        activate(sub);
        return;
    }
    window->setProperty(AdoptedProperty, true);
    addToArea(window);
}

namespace {

// Lengths along one side for windows that need `least` each (a fixed one
// exactly that): an equal share of `room`, more for those that need more.
QList<int> shareOut(int room, const QList<int> &least, const QList<bool> &fixed)
{
    const int n = static_cast<int>(least.size());
    QList<int> lengths(n, -1);
    QList<int> open;
    for (int i = 0; i < n; ++i) {
        if (fixed.at(i)) {
            lengths[i] = least.at(i);
            room -= least.at(i);
        } else {
            open << i;
        }
    }
    // Those that need more than an equal share get what they need; the rest share what is left.
    for (bool settled = false; !settled && !open.isEmpty();) {
        settled = true;
        const int share = qMax(0, room) / static_cast<int>(open.size());
        for (int k = 0; k < open.size(); ++k) {
            const int i = open.at(k);
            if (least.at(i) > share) {
                lengths[i] = least.at(i);
                room -= least.at(i);
                open.removeAt(k);
                settled = false;
                break;
            }
        }
    }
    for (int k = 0; k < open.size(); ++k) {
        const int share = qMax(0, room) / static_cast<int>(open.size());
        // The last one takes what the division leaves.
        lengths[open.at(k)] = k + 1 < open.size() ? share : qMax(0, room) - share * (static_cast<int>(open.size()) - 1);
    }
    return lengths;
}

} // namespace

void MdiHost::tile(Qt::Orientation orientation)
{
    if (!m_area)
        return;
    QList<QMdiSubWindow *> windows;
    for (QMdiSubWindow *sub : m_area->subWindowList()) {
        if (!sub->isHidden() && !sub->isMinimized())
            windows << sub;
    }
    if (windows.isEmpty())
        return;
    for (QMdiSubWindow *sub : std::as_const(windows)) {
        if (sub->isMaximized())
            sub->showNormal();
    }
    // Places count from the area's top left corner, not from where it is scrolled to.
    m_area->horizontalScrollBar()->setValue(m_area->horizontalScrollBar()->minimum());
    m_area->verticalScrollBar()->setValue(m_area->verticalScrollBar()->minimum());

    const bool sideBySide = orientation == Qt::Vertical;
    const QSize room = m_area->viewport()->size();
    QList<int> along;
    QList<bool> fixed;
    for (QMdiSubWindow *sub : std::as_const(windows)) {
        const bool isFixed = sub->minimumSize() == sub->maximumSize();
        const QSize least = isFixed ? sub->size() : sub->minimumSizeHint().expandedTo(sub->minimumSize());
        along << (sideBySide ? least.width() : least.height());
        fixed << isFixed;
    }
    const QList<int> lengths = shareOut(sideBySide ? room.width() : room.height(), along, fixed);
    int position = 0;
    for (int i = 0; i < windows.size(); ++i) {
        QMdiSubWindow *sub = windows.at(i);
        QSize size;
        if (fixed.at(i)) {
            size = sub->size();
        } else {
            const QSize least = sub->minimumSizeHint().expandedTo(sub->minimumSize());
            size = sideBySide ? QSize(lengths.at(i), qMax(room.height(), least.height()))
                              : QSize(qMax(room.width(), least.width()), lengths.at(i));
            size = size.boundedTo(sub->maximumSize());
        }
        sub->setGeometry(QRect(sideBySide ? QPoint(position, 0) : QPoint(0, position), size));
        position += sideBySide ? size.width() : size.height();
    }
}

void MdiHost::activate(QMdiSubWindow *sub)
{
    if (!sub)
        return;
    if (sub->isMinimized())
        sub->showNormal();
    m_area->setActiveSubWindow(sub);
}

void MdiHost::addToArea(QWidget *window)
{
    // A size the window gave itself while loading (setWindowSizeTwips) is
    // its outer size: the sub-window takes it.
    const bool sized = window->testAttribute(Qt::WA_Resized);
    const QSize outerSize = window->size();
    QMdiSubWindow *sub = m_area->addSubWindow(window);
    if (sized)
        sub->resize(outerSize);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowIcon(window->windowIcon());
    window->installEventFilter(new ChildCloseWatcher(window, sub));
    sub->show();
    m_area->setActiveSubWindow(sub);
    // In a hidden main window (start-up) the area may not report the
    // activation; the window still gets its activation call once.
    if (m_lastActive != window && activeChild() == window)
        onSubWindowActivated(sub);
}

void MdiHost::onSubWindowActivated(QMdiSubWindow *sub)
{
    QWidget *now = sub ? sub->widget() : nullptr;
    // A null activation while children are still there is the main window
    // losing the focus to another program or a modal dialog: no change.
    if (!now && m_area && m_area->currentSubWindow() && !m_area->currentSubWindow()->isHidden())
        return;
    if (now == m_lastActive)
        return;
    QPointer<QWidget> previous = m_lastActive;
    m_lastActive = now;
    if (previous) {
        auto *previousSub = qobject_cast<QMdiSubWindow *>(previous->parentWidget());
        // A window that is closing gets no further events.
        if (previousSub && !previousSub->isHidden())
            invokeIfPresent(previous, "Form_LostFocus");
    }
    if (now)
        invokeIfPresent(now, "Form_Activate");
}

} // namespace fjk
