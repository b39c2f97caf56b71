// SPDX-License-Identifier: GPL-3.0-or-later
// The own database's search ESØG, under the names given in the wizard.

#include "esog.h"

#include "owndbload.h"
#include "settings.h"
#include "style.h"
#include "widgethelpers.h"

namespace fjk {

namespace {
constexpr int SearchedFields = 5;
constexpr int GridFields = 4;
const int gridWidths[GridFields] = {3175, 3149, 2963, 2990};
} // namespace

int ESOG::boxWidthTwips(int storedMax)
{
    const int max = storedMax == 0 ? OwnDbDefinition::ColumnLength : storedMax;
    return max >= 38 ? 4095 : 110 * max;
}

SearchConfig ESOG::makeConfig(const OwnDbDefinition &own)
{
    SearchConfig c;
    c.name = searchName(Collection::Own);
    c.caption = QStringLiteral("Fjordkisten: Søg i ") + own.databaseName;
    c.widthTwips = 7770;
    c.heightTwips = 5625;
    c.helpTopic = QStringLiteral("esog");
    c.collection = Collection::Own;
    c.reportCaption = QStringLiteral("Fjordkisten: Udskrivningslister til ") + own.databaseName;

    // Only named fields get a criterion and a sort option; they keep their
    // field's number in their names (FELT(3), optSort(3)).
    for (int n = 1; n <= SearchedFields; ++n) {
        const OwnDbField &f = own.field(n);
        if (!f.named())
            continue;
        const QString label = QStringLiteral("&") + literalAmpersands(f.name);
        SearchCriterion criterion{.name = QStringLiteral("FELT(%1)").arg(n),
                                  .label = label,
                                  .maxLength = f.maxLength(),
                                  .piece = QStringLiteral(" FELT%1 LIKE ").arg(n),
                                  .mode = ToField::SqlPattern,
                                  .widthTwips = boxWidthTwips(f.storedMax())};
        if (f.lookup) {
            criterion.lookup = LookupDef{.button = QStringLiteral("cmdFELT(%1)").arg(n),
                                         .tooltip = QStringLiteral("Hent værdi"),
                                         .field = criterion.name,
                                         .category = QStringLiteral("EDATA%1").arg(n),
                                         .captionWord = f.name,
                                         .passValue = false};
        }
        c.criteria.append(criterion);
        c.sorts.append({label, QStringLiteral(" ORDER BY FELT%1").arg(n), QStringLiteral("optSort(%1)").arg(n)});
    }
    c.select = QStringLiteral("SELECT *");
    c.from = QStringLiteral(" FROM EDATA");

    c.columns = {{QStringLiteral("EID"), QStringLiteral("EID"), 0, false}};
    for (int n = 1; n <= GridFields; ++n) {
        const OwnDbField &f = own.field(n);
        c.columns.append({QStringLiteral("FELT%1").arg(n), f.named() ? f.name : QStringLiteral("FELT%1").arg(n),
                          gridWidths[n - 1], f.named()});
    }
    c.emptyQuery = QStringLiteral("SELECT FELT1 FROM EDATA  WHERE EID = 0");
    return c;
}

// Read under the error pattern with the caption the window is to have.
ESOG::ESOG(AppContext &ctx, QWidget *parent)
    : ESOG(ctx,
           readOwnDbDefinition(ctx, QStringLiteral("Fjordkisten: Søg i ") + Settings::read(Settings::DbNavn)), parent)
{
}

ESOG::ESOG(AppContext &ctx, const std::optional<OwnDbDefinition> &own, QWidget *parent)
    : SearchBase(ctx, makeConfig(own.value_or(OwnDbDefinition::read())), parent)
{
    // "Luk funktion" on a definition that could not be read.
    if (!own) {
        close();
        return;
    }
    // The definition is read when the window loads: a rebuilt one shows at the next opening.
    connect(&ctx, &AppContext::ownDatabaseRebuilt, this, [this] { closeWithFrame(this); });
}

} // namespace fjk
