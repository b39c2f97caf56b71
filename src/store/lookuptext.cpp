#include "lookuptext.h"

#include "convert.h"
#include "recordset.h"

namespace fjk {

std::optional<QString> lookupListText(Database &db, const QString &category, const QString &value)
{
    const QString sql = QStringLiteral("SELECT VALGTEKST") + QStringLiteral(" FROM SVALGBOX")
                        + QStringLiteral(" WHERE VALGNAVN = ") + TextToField(category, 10).toString()
                        + QStringLiteral(" AND VALGALFA = ") + TextToField(value, 10).toString();
    Snapshot rows(db, sql);
    if (rows.eof())
        return std::nullopt;
    return FieldToText(rows.value(0), 0).toString();
}

} // namespace fjk
