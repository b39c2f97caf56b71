// SPDX-License-Identifier: GPL-3.0-or-later
// The columns an import may fill, table by table, with their kind and the
// length the editor windows' boxes hold: the one list both come from.
#pragma once

#include "database.h" // ColumnKind

#include <QList>
#include <QString>

namespace fjk::Exchange {

struct StoredColumn
{
    QString name;                        // "TITEL"
    ColumnKind kind = ColumnKind::Text;
    int limit = 0;                       // what the window's box holds; 0 = no limit
    bool note = false;                   // a memo: keeps its lines and its whole text
};

// The columns of a collection's main or child table that a record may carry,
// in the table's order; without the keys the program sets (the counter, the
// parent's key, the contact's lookup category). Empty for another table.
[[nodiscard]] const QList<StoredColumn> &storedColumns(const QString &table);
// One of them by name (any case), or null.
[[nodiscard]] const StoredColumn *storedColumn(const QString &table, const QString &column);

} // namespace fjk::Exchange
