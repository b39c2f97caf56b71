// SPDX-License-Identifier: GPL-3.0-or-later
// Key filters, length limits and select-on-focus for the windows' boxes.

#include "widgethelpers.h"

#include "appcontext.h"
#include "style.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QMetaObject>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>

#include <optional>

namespace fjk {

namespace {

constexpr char16_t Backspace = 8;

// Filters typed characters of a box; keys without text (arrows, Tab, Enter)
// and keys with Ctrl/Alt (Ctrl+V, access keys) always pass.
class TypedKeyFilter final : public QObject
{
public:
    // No filter: refuse every typed character (a box used only through its list).
    TypedKeyFilter(QLineEdit *edit, std::optional<KeyFilter> filter, QObject *parent)
        : QObject(parent), m_edit(edit), m_filter(filter)
    {
    }

    void setFilter(std::optional<KeyFilter> filter) { m_filter = filter; }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::InputMethod) {
            filterComposed(static_cast<QInputMethodEvent *>(event));
            return false;
        }
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        const QString typed = key->text();
        if (typed.isEmpty())
            return false;
        const QString current = m_edit ? m_edit->text() : QString();
        for (const QChar ch : typed) {
            if (!ch.isPrint())
                continue; // Backspace, Enter, Esc and friends
            if (!passes(ch, current))
                return true; // refused: nothing is inserted
        }
        return false;
    }

private:
    // Text an input method commits (a dead key and a letter make "é") is
    // typed text as well: what does not pass is left out of the commit.
    void filterComposed(QInputMethodEvent *event) const
    {
        const QString commit = event->commitString();
        if (commit.isEmpty())
            return;
        QString current = m_edit ? m_edit->text() : QString();
        QString kept;
        for (const QChar ch : commit) {
            if (ch.isPrint() ? !passes(ch, current) : !m_filter)
                continue;
            kept.append(ch);
            current.append(ch);
        }
        if (kept != commit)
            event->setCommitString(kept, event->replacementStart(), event->replacementLength());
    }

    bool passes(QChar ch, const QString &current) const { return m_filter && keyPasses(ch, *m_filter, current); }

    QPointer<QLineEdit> m_edit;
    std::optional<KeyFilter> m_filter;
};

QLineEdit *lineEditOf(QWidget *box)
{
    if (auto *edit = qobject_cast<QLineEdit *>(box))
        return edit;
    if (auto *combo = qobject_cast<QComboBox *>(box))
        return combo->lineEdit();
    return nullptr;
}

void attachFilter(QWidget *target, QLineEdit *edit, std::optional<KeyFilter> filter)
{
    if (!target)
        return;
    for (QObject *child : target->children()) {
        if (auto *existing = dynamic_cast<TypedKeyFilter *>(child)) {
            existing->setFilter(filter);
            return;
        }
    }
    auto *typed = new TypedKeyFilter(edit, filter, target);
    target->installEventFilter(typed);
}

class SelectAllOnFocus final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn) {
            // Queued: a mouse click that brought the focus would otherwise
            // place the cursor and undo the selection.
            QPointer<QLineEdit> box = qobject_cast<QLineEdit *>(watched);
            QTimer::singleShot(0, this, [box] {
                if (box && box->hasFocus())
                    SelectAllText(box);
            });
        }
        return false;
    }
};

// A control inside a grid, a combo box or a spin box belongs to that control.
bool ownedByCompositeControl(const QWidget *w, const QWidget *root)
{
    for (const QWidget *p = w->parentWidget(); p && p != root; p = p->parentWidget()) {
        if (qobject_cast<const QComboBox *>(p) || qobject_cast<const QAbstractSpinBox *>(p)
            || qobject_cast<const QAbstractItemView *>(p))
            return true;
    }
    return false;
}

// The widget that is moved and sized: the MDI sub-window when there is one.
QWidget *outerWidget(QWidget *window)
{
    if (!window)
        return nullptr;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget()))
        return sub;
    return window;
}

QMdiArea *mdiAreaOf(QWidget *outer)
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(outer))
        return sub->mdiArea();
    return nullptr;
}

QSize outerSize(const QWidget *w)
{
    return w->isWindow() && w->isVisible() ? w->frameGeometry().size() : w->size();
}

QPoint centred(const QSize &area, const QSize &size)
{
    // A window larger than the area stays with its title bar reachable.
    return {qMax(0, (area.width() - size.width()) / 2), qMax(0, (area.height() - size.height()) / 2)};
}

QSize screenSize(const QWidget *w)
{
    const QScreen *screen = w ? w->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->size() : QSize(1024, 768);
}

} // namespace

bool keyPasses(QChar key, KeyFilter filter, const QString &text)
{
    if (key.unicode() == Backspace)
        return true;
    const bool digit = key >= u'0' && key <= u'9';
    switch (filter) {
    case KeyFilter::Digits:
        return digit;
    case KeyFilter::Date:
        return digit || key == u'-' || key == u'/';
    case KeyFilter::Decimal:
        // A second comma is refused even when the existing one is selected.
        return digit || (key == u',' && !text.contains(u','));
    default:
        return true;
    }
}

void installKeyFilter(QWidget *box, KeyFilter filter)
{
    QLineEdit *edit = lineEditOf(box);
    attachFilter(edit ? static_cast<QWidget *>(edit) : box, edit, filter);
}

namespace {
const char *const TypingLimitProperty = "fjkTypingLimit";
} // namespace

void limitTyping(QLineEdit *box, int limit)
{
    if (!box || limit <= 0)
        return;
    box->setProperty(TypingLimitProperty, limit);
    box->setMaxLength(limit);
    // The room shrinks with what the user deletes, down to the limit.
    QObject::connect(box, &QLineEdit::textEdited, box, [box, limit](const QString &text) {
        box->setMaxLength(qMax(limit, static_cast<int>(text.size())));
    });
}

void setTextWhole(QLineEdit *box, const QString &text)
{
    if (!box)
        return;
    if (const int limit = box->property(TypingLimitProperty).toInt(); limit > 0)
        box->setMaxLength(qMax(limit, static_cast<int>(text.size())));
    box->setText(text);
}

void refuseTyping(QWidget *box)
{
    if (!box)
        return;
    attachFilter(box, lineEditOf(box), std::nullopt);
    // An editable combo box takes its keys in its line edit.
    if (QLineEdit *edit = lineEditOf(box); edit && edit != box)
        attachFilter(edit, edit, std::nullopt);
}

void SelectAllText(QLineEdit *box)
{
    if (box)
        box->setSelection(0, static_cast<int>(box->text().size()));
}

void installSelectAllOnFocus(QLineEdit *box)
{
    if (!box)
        return;
    for (QObject *child : box->children()) {
        if (dynamic_cast<SelectAllOnFocus *>(child))
            return;
    }
    box->installEventFilter(new SelectAllOnFocus(box));
}

void ClearForm(QWidget *window)
{
    if (!window)
        return;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (ownedByCompositeControl(w, window))
            continue;
        if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            edit->clear();
        } else if (auto *plain = qobject_cast<QPlainTextEdit *>(w)) {
            plain->clear();
        } else if (auto *rich = qobject_cast<QTextEdit *>(w)) {
            rich->clear();
        } else if (auto *label = qobject_cast<QLabel *>(w)) {
            // Field captions have no border and keep their text.
            if (label->frameShape() != QFrame::NoFrame)
                label->clear();
        } else if (auto *check = qobject_cast<QCheckBox *>(w)) {
            check->setChecked(false);
        }
    }
}

void CenterInMainWindow(QWidget *window, const AppContext &ctx)
{
    QWidget *outer = outerWidget(window);
    if (!outer)
        return;
    if (QMdiArea *area = mdiAreaOf(outer)) {
        outer->move(centred(area->viewport()->size(), outer->size()));
        return;
    }
    QWidget *main = ctx.mainWindow.data();
    if (!main || main == outer) {
        CenterOnScreen(window);
        return;
    }
    // A separate window: over the main window's inner area.
    QWidget *inner = main;
    if (auto *mw = qobject_cast<QMainWindow *>(main); mw && mw->centralWidget())
        inner = mw->centralWidget();
    const QPoint origin = inner->mapToGlobal(QPoint(0, 0));
    outer->move(origin + centred(inner->size(), outerSize(outer)));
}

void CenterOnScreen(QWidget *window)
{
    QWidget *outer = outerWidget(window);
    if (!outer)
        return;
    if (mdiAreaOf(outer)) {
        // A child window is placed in the area's coordinates with the screen's size.
        outer->move(centred(screenSize(outer), outer->size()));
        return;
    }
    const QScreen *screen = outer->screen() ? outer->screen() : QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    outer->move(available.topLeft() + centred(available.size(), outerSize(outer)));
}

void closeWithFrame(QWidget *window)
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget()))
        sub->close();
    else
        window->close();
}

void setWindowSizeTwips(QWidget *window, int widthTwips, int heightTwips)
{
    if (QWidget *outer = outerWidget(window))
        outer->resize(twipsX(widthTwips), twipsY(heightTwips));
}

bool runMoveButton(QObject *window, const QString &key)
{
    static const char *const keys[][2] = {
        {"First", "MoveFirst"}, {"Previus", "MovePrevius"}, {"Next", "MoveNext"}, {"Last", "MoveLast"}};
    for (const auto &k : keys) {
        if (key == QLatin1String(k[0]))
            return QMetaObject::invokeMethod(window, k[1]);
    }
    return false;
}

void placeOnFirstShow(QWidget *window, const AppContext &ctx, int widthTwips, int heightTwips,
                      std::function<void()> adjust)
{
    static constexpr const char *Placed = "fjkPlacedOnFirstShow";
    if (window->property(Placed).toBool())
        return;
    window->setProperty(Placed, true);
    QMetaObject::invokeMethod(
        window,
        [window, &ctx, widthTwips, heightTwips, adjust = std::move(adjust)] {
            setWindowSizeTwips(window, widthTwips, heightTwips);
            if (adjust)
                adjust();
            CenterInMainWindow(window, ctx);
        },
        Qt::QueuedConnection);
}

} // namespace fjk
