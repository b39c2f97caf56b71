// SPDX-License-Identifier: GPL-3.0-or-later
// Drivers the window tests share: buttons, boxes, grid cells and list entries as a user uses them.

#include "guidrivers.h"

#include "datagrid.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace fjk::test {

QAction *findAction(const QWidget *window, const QString &name)
{
    if (!window)
        return nullptr;
    // A toolbar's buttons first: a window may hold a menu item of the same name.
    for (const QToolBar *bar : window->findChildren<QToolBar *>()) {
        for (QAction *a : bar->actions()) {
            if (a->objectName() == name)
                return a;
        }
    }
    return window->findChild<QAction *>(name);
}

void trigger(const QWidget *window, const QString &name)
{
    QAction *action = findAction(window, name);
    QVERIFY2(action, qPrintable(QStringLiteral("no button or menu item ") + name));
    QVERIFY2(action->isEnabled(), qPrintable(name + QStringLiteral(" is disabled")));
    action->trigger();
}

QLineEdit *fillBox(const QWidget *window, const QString &name, const QString &text)
{
    auto *box = window ? window->findChild<QLineEdit *>(name) : nullptr;
    [&] { QVERIFY2(box, qPrintable(QStringLiteral("no box ") + name)); }();
    if (!box)
        return nullptr;
    box->setFocus();
    box->selectAll();
    if (text.isEmpty())
        QTest::keyClick(box, Qt::Key_Delete);
    else
        QTest::keyClicks(box, text);
    return box;
}

void typeIntoCell(DataGrid *grid, const QString &text)
{
    QVERIFY(grid);
    // Key by key: a key the column refuses opens no cell, the next one may.
    for (const QChar c : text) {
        QWidget *editor = grid->isEditing() ? grid->indexWidget(grid->currentIndex()) : nullptr;
        QTest::keyClicks(editor ? editor : static_cast<QWidget *>(grid), QString(c));
    }
}

void typeIntoCell(DataGrid *grid, int row, const QString &field, const QString &text)
{
    QVERIFY(grid);
    grid->setFocus();
    grid->setCurrentCell(row, field);
    QVERIFY2(grid->currentRow() == row, qPrintable(QStringLiteral("no cell %1 of row %2").arg(field).arg(row)));
    typeIntoCell(grid, text);
}

void clickEntry(QAbstractItemView *view, const QModelIndex &index)
{
    QVERIFY(view && index.isValid());
    view->scrollTo(index);
    const QRect rect = view->visualRect(index);
    QVERIFY2(!rect.isEmpty(), "the entry is not shown");
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
}

void clickEntry(QAbstractItemView *view, int row, int column)
{
    QVERIFY(view && view->model());
    clickEntry(view, view->model()->index(row, column));
}

void doubleClickEntry(QAbstractItemView *view, const QModelIndex &index)
{
    // As the window system delivers it: press, release, double click.
    clickEntry(view, index);
    if (QTest::currentTestFailed())
        return;
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
}

int errorNumber(const ScriptedDialogs::Shown &shown)
{
    if (shown.kind == QLatin1String("error"))
        return shown.error.number;
    static const QRegularExpression trailingNumber(QStringLiteral("\\s(\\d+)$"));
    const QRegularExpressionMatch match = trailingNumber.match(shown.text);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

int lastErrorNumber(const ScriptedDialogs &dialogs)
{
    for (auto it = dialogs.shown().crbegin(); it != dialogs.shown().crend(); ++it) {
        if (const int number = errorNumber(*it))
            return number;
    }
    return 0;
}

void verifyNoWindowsLeft()
{
    QStringList left;
    const auto describe = [](const QWidget *w) {
        return QString::fromLatin1(w->metaObject()->className()) + u' ' + w->objectName() + u' '
               + w->windowTitle();
    };
    if (QWidget *modal = QApplication::activeModalWidget()) {
        left << QStringLiteral("modal: ") + describe(modal);
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        modal->hide();
    }
    for (QWidget *w : QApplication::topLevelWidgets()) {
        // A tooltip or a closing list popup is no window a test opened.
        if (!w->isVisible() || w->windowType() == Qt::ToolTip || w->inherits("QComboBoxPrivateContainer"))
            continue;
        left << describe(w);
        w->hide();
    }
    QVERIFY2(left.isEmpty(), qPrintable(QStringLiteral("left open: ") + left.join(QLatin1String(" | "))));
}

bool whileModal(const std::function<void()> &open, const std::function<void(QWidget *modal)> &act, int timeoutMs)
{
    bool seen = false;
    QString fault;
    QPointer<QWidget> handled;
    QElapsedTimer clock;
    QElapsedTimer sinceAct;
    clock.start();
    const auto end = [](QWidget *modal) {
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
    };
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal) {
            if (!seen && fault.isEmpty() && clock.elapsed() > timeoutMs)
                fault = QStringLiteral("no modal dialog showed");
            return;
        }
        if (!seen && fault.isEmpty()) {
            seen = true;
            handled = modal;
            act(modal);
            sinceAct.start();
            return;
        }
        // A dialog after the time-out, a second one, or one the test left open.
        if (modal == handled && sinceAct.elapsed() < timeoutMs)
            return;
        if (fault.isEmpty())
            fault = QStringLiteral("modal dialog left open: ") + modal->objectName() + u' ' + modal->windowTitle();
        end(modal);
    });
    poll.start();
    open();
    poll.stop();
    if (!seen && fault.isEmpty())
        fault = QStringLiteral("no modal dialog showed");
    if (!fault.isEmpty())
        qWarning("%s", qPrintable(fault));
    return fault.isEmpty();
}

namespace {

// Runs `collect` on the window as shown and again with each other page of
// its tab controls turned up, then turns the pages back.
void onEveryPage(QWidget *window, const std::function<void()> &collect)
{
    collect();
    for (QTabWidget *tabs : window->findChildren<QTabWidget *>()) {
        const int shown = tabs->currentIndex();
        for (int page = 0; page < tabs->count(); ++page) {
            if (page == shown)
                continue;
            tabs->setCurrentIndex(page);
            collect();
        }
        tabs->setCurrentIndex(shown);
    }
}

QString describe(const QWidget *w)
{
    return QStringLiteral("%1 (%2)").arg(w->objectName(), QString::fromLatin1(w->metaObject()->className()));
}

// A control Tab stops at, as Qt decides it: one that takes focus by Tab
// itself (not through a proxy), shown and enabled.
bool tabStop(const QWidget *window, const QWidget *w)
{
    return w->isVisibleTo(window) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy();
}

// Whether `w` belongs to `window` itself, not to a window of its own inside
// it (a popup, a dialog, a workspace child window): Tab keeps within each.
bool ownControl(const QWidget *window, const QWidget *w)
{
    if (w->isWindow())
        return false;
    for (const QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
        if (p->isWindow() || p->windowType() == Qt::SubWindow)
            return false;
    }
    return true;
}

// A list box's name on Linux is its current entry, which says nothing of
// what is chosen; the screen reader names it by its label or its own name.
bool namedByValueOnly(const QWidget *w, QAccessibleInterface *accessible)
{
    return qobject_cast<const QComboBox *>(w) && w->accessibleName().isEmpty()
           && accessible->relations(QAccessible::Label).isEmpty();
}

} // namespace

QStringList unnamedControls(QWidget *window)
{
    QStringList unnamed;
    onEveryPage(window, [&] {
        for (QWidget *w : window->findChildren<QWidget *>()) {
            // Toolbar buttons take no focus, but a screen reader reads them too.
            const bool toolButton = qobject_cast<QToolButton *>(w) && qobject_cast<QToolBar *>(w->parentWidget());
            if (!w->isVisibleTo(window) || (!(w->focusPolicy() & Qt::TabFocus) && !toolButton) || w->focusProxy())
                continue;
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(w);
            if (!accessible || accessible->text(QAccessible::Name).trimmed().isEmpty() || namedByValueOnly(w, accessible))
                unnamed << describe(w);
        }
    });
    unnamed.removeDuplicates();
    return unnamed;
}

QStringList unreachableControls(QWidget *window)
{
    QStringList unreachable;
    onEveryPage(window, [&] {
        QSet<const QWidget *> reached;
        // The focus chain is a ring through the window; a guard keeps a
        // broken ring from looping for ever.
        int guard = 100000;
        for (QWidget *w = window->nextInFocusChain(); w && w != window && --guard > 0; w = w->nextInFocusChain())
            reached.insert(w);
        for (QWidget *w : window->findChildren<QWidget *>()) {
            if (!ownControl(window, w) || !tabStop(window, w))
                continue;
            if (!reached.contains(w))
                unreachable << describe(w);
        }
    });
    unreachable.removeDuplicates();
    return unreachable;
}

} // namespace fjk::test
