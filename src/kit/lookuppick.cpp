#include "lookuppick.h"

#include "appcontext.h"
#include "lookuptext.h"

#include <QEventLoop>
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
constexpr const char *AnsweredAsk = "fjkLookupAnswered";

int transfers(const AppContext &ctx)
{
    return ctx.property(TransferCount).toInt();
}
} // namespace

LookupResult askLookup(AppContext &ctx, QObject *asker, const LookupPick &pick)
{
    LookupResult result;
    QPointer<QObject> askerAlive(asker);

    ctx.lookup.Caller = pick.caller;
    ctx.lookup.ListType = 1;
    ctx.lookup.Category = pick.category;
    ctx.lookup.Value = pick.value;
    ctx.lookup.Caption = pick.caption;
    const int before = transfers(ctx);
    const int ask = ctx.property(AskCount).toInt() + 1;
    ctx.setProperty(AskCount, ask);

    QWidget *window = ctx.openWindow ? ctx.openWindow(QStringLiteral("SVALGBOX")) : nullptr;
    if (!window) {
        ctx.lookup.Category.clear();
        return result;
    }
    result.opened = true;
    // Already the active window it is not activated again, and would still
    // show the list of an earlier pick.
    const QVariant shown = window->property("shownCategory");
    if (shown.isValid() && shown.toString() != pick.category)
        QMetaObject::invokeMethod(window, "Form_Activate");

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
    result.transferred = transfers(ctx) != before && ctx.property(AnsweredAsk).toInt() == ask;
    if (result.transferred) {
        result.value = ctx.lookup.Value;
        result.text = ctx.lookup.Text;
    }
    return result;
}

void completeLookup(AppContext &ctx, const QString &value, const QString &text)
{
    ctx.lookup.Value = value;
    ctx.lookup.Text = text;
    ctx.setProperty(TransferCount, transfers(ctx) + 1);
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

} // namespace fjk
