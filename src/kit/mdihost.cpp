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
}

MdiHost::~MdiHost()
{
    m_ctx.openWindow = nullptr;
    m_ctx.findWindow = nullptr;
    m_ctx.showWindow = nullptr;
    m_ctx.openModeless = nullptr;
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
