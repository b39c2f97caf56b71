// SPDX-License-Identifier: GPL-3.0-or-later
// The text a lookup list holds for a value.

#include "lookuptext.h"

#include "convert.h"
#include "recordset.h"

namespace fjk {

std::optional<QString> lookupListText(Database &db, const QString &category, const QString &value)
{
    // Both the category and the value are put into the SQL text through TextToField(..., SqlValue)
    // instead of bound marks.
    const QString sql = QStringLiteral("SELECT VALGTEKST") + QStringLiteral(" FROM SVALGBOX")
                        + QStringLiteral(" WHERE VALGNAVN = ") + TextToField(category, ToField::SqlValue).toString()
                        + QStringLiteral(" AND VALGALFA = ") + TextToField(value, ToField::SqlValue).toString();
    Snapshot rows(db, sql);
    // No matching row gives nullopt; otherwise the text comes from the first row returned.
    if (rows.eof())
        return std::nullopt;
    return FieldToText(rows.value(0), ToText::Text).toString();
}

} // namespace fjk
