// SPDX-License-Identifier: GPL-3.0-or-later
// Asking the lookup window for a value and waiting for the pick.

#include "lookuppick.h"

#include "appcontext.h"
#include "lookuptext.h"
#include "style.h"
#include "widgethelpers.h"

#include <QAbstractButton>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>

namespace fjk {

namespace {
// Counts transfers on the context, so a waiting asker can tell a pick from a
// lookup window that was merely closed or left.
constexpr const char *TransferCount = "fjkLookupTransfers";
// Numbers the picks asked and notes which one a transfer answered: a pick
// asked while another still waits takes the lookup window over, and its
// value must not reach the window that asked first.
constexpr const char *AskCount = "fjkLookupAsks";
// Holds the ask number that was current when the last transfer happened; askLookup compares it
// with its own number to know the value is meant for it.
constexpr const char *AnsweredAsk = "fjkLookupAnswered";

// An unset property reads as 0, so counting starts from zero without set-up.
int transfers(const AppContext &ctx)
{
    return ctx.property(TransferCount).toInt();
}
} // namespace

// Option 1 maps to the first entry of categoryByOption. Option 0, a negative option or one past
// the list falls back to category: with two entries, option 2 gives the second and option 3 gives
// category.
QString LookupDef::categoryFor(int option) const
{
    if (option > 0 && option <= categoryByOption.size())
        return categoryByOption.at(option - 1);
    return category;
}

LookupDef lookupButton(const char *button, const char *tooltip, const char *field, const char *category,
                       const char *word, bool passValue)
{
    return LookupDef{.button = QString::fromLatin1(button), .tooltip = QString::fromUtf8(tooltip),
                     .field = QString::fromLatin1(field), .category = QString::fromLatin1(category),
                     .captionWord = QString::fromUtf8(word), .passValue = passValue};
}

LookupResult askLookup(AppContext &ctx, QObject *asker, const LookupPick &pick)
{
    LookupResult result;
    QPointer<QObject> askerAlive(asker);

    // The request is filled before the window is opened, so the lookup window can read it as it
    // opens.
    ctx.lookup.Caller = pick.caller;
    ctx.lookup.ListType = 1;
    ctx.lookup.Category = pick.category;
    ctx.lookup.Value = pick.value;
    ctx.lookup.Caption = pick.caption;
    // The transfer count is taken before opening, so a transfer made during the opening itself
    // still counts as one.
    const int before = transfers(ctx);
    const int ask = ctx.property(AskCount).toInt() + 1;
    ctx.setProperty(AskCount, ask);

    QWidget *window = ctx.openLookupWindow ? ctx.openLookupWindow(pick.category) : nullptr;
    // With no window the category is emptied again, so no pick is left pending; opened stays
    // false.
    if (!window) {
        ctx.lookup.Category.clear();
        return result;
    }
    result.opened = true;

    // Waits only if the pick is still open: opening may already have ended it. The loop quits when
    // the category changes to anything else, or when the lookup window or the asker is destroyed.
    if (ctx.lookup.Category == pick.category && transfers(ctx) == before) {
        QEventLoop loop;
        QObject::connect(&ctx, &AppContext::lookupCategoryChanged, &loop, [&] {
            if (ctx.lookup.Category != pick.category)
                loop.quit();
        });
        QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
        if (asker)
            QObject::connect(asker, &QObject::destroyed, &loop, &QEventLoop::quit);
        loop.exec();
    }

    result.askerGone = asker && !askerAlive;
    // A moved counter alone is not enough: if a later ask took the window over, AnsweredAsk holds
    // that ask's number and this asker gets no value.
    result.transferred = transfers(ctx) != before && ctx.property(AnsweredAsk).toInt() == ask;
    if (result.transferred) {
        result.value = ctx.lookup.Value;
        result.text = ctx.lookup.Text;
    }
    return result;
}

// Value and text are set before the category is emptied, since emptying it is what ends a waiting
// askLookup.
void completeLookup(AppContext &ctx, const QString &value, const QString &text)
{
    ctx.lookup.Value = value;
    ctx.lookup.Text = text;
    ctx.setProperty(TransferCount, transfers(ctx) + 1);
    // The answer goes to the latest ask, the one that owns the lookup window now.
    ctx.setProperty(AnsweredAsk, ctx.property(AskCount));
    ctx.setLookupCategory(QString());
}

bool LookupText(AppContext &ctx, int listType, const QString &category, const QString &value)
{
    Q_UNUSED(listType); // every list is of type 1
    const std::optional<QString> text = lookupListText(ctx.database(), category, value);
    ctx.lookup.Text = text.value_or(QString());
    return text.has_value();
}

void setUpLookupButton(QAbstractButton &button, const LookupDef &lookup)
{
    button.setObjectName(lookup.button);
    button.setText(QStringLiteral("..."));
    button.setToolTip(lookup.tooltip);
    button.setAccessibleName(lookup.tooltip);
}

// With no text label, *caption is left untouched, so the caller must not read it then.
QLabel *makeLookupTextLabel(const LookupDef &lookup, QWidget *parent, QLabel **caption)
{
    if (lookup.textLabel.isEmpty())
        return nullptr;
    QLabel *text = Style::borderedLabel(parent, lookup.textLabel);
    *caption = Style::fieldLabel(lookup.textLabelCaption, text, parent);
    (*caption)->setObjectName(QStringLiteral("lbl") + lookup.textLabel);
    return text;
}

LookupResult pickIntoBox(AppContext &ctx, QWidget *asker, const QString &caller, const LookupDef &lookup,
                         int option, QLineEdit *box, QLabel *textLabel)
{
    // The box and the label may be destroyed during askLookup's event loop; the guards turn them
    // null when that happens.
    QPointer<QLineEdit> boxAlive(box);
    QPointer<QLabel> labelAlive(textLabel);
    const LookupPick pick{caller, lookup.categoryFor(option), lookup.passValue && box ? box->text() : QString(),
                          lookup.captionWord};
    const LookupResult result = askLookup(ctx, asker, pick);
    if (result.askerGone || !boxAlive)
        return result;
    // An empty picked value leaves the box and label as they were, though the box still gets the
    // focus back.
    if (result.transferred && !result.value.isEmpty()) {
        setTextWhole(boxAlive, result.value);
        if (labelAlive)
            labelAlive->setText(result.text);
    }
    boxAlive->setFocus();
    return result;
}

void showLookupText(AppContext &ctx, const LookupDef &lookup, int option, const QLineEdit *box, QLabel *textLabel)
{
    if (!textLabel)
        return;
    const QString value = box ? box->text() : QString();
    // No value has no text: the list is not asked.
    if (value.isEmpty()) {
        textLabel->clear();
        return;
    }
    // The found flag is not needed: a value not in the list leaves the text empty, which clears
    // the label.
    LookupText(ctx, 1, lookup.categoryFor(option), value);
    textLabel->setText(ctx.lookup.Text);
}

} // namespace fjk
