// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to reading an editor's name list: its entries in the list's order.

#pragma once

#include "editordefinition.h"
#include "namelistmodel.h"

namespace fjk {

class Database;

// What a name list is read from: its query in the classic dialect, the
// record key, and how an entry's text is made from a row.
struct NameListSource
{
    QString query{};
    QString keyColumn{};
    // The parts of an entry's text, read straight from the row; when empty,
    // `text` makes it.
    QList<ListTextPart> parts{};
    QString separator{};
    std::function<QString(const RowValues &row, int sortOption)> text{};
    int sortOption = 0;
};

// Reads the whole list. The rows come in table order and are put in the
// query's order here, as the database would order them (its collation, nulls
// first, numbers before texts; rows that order alike in the order they were
// added); the order is handed to the database
// for the editor's keyset, so the records are not sorted a second time.
// A query the reader cannot order itself is run as it is.
[[nodiscard]] NameListModel::Entries readNameEntries(Database &db, const NameListSource &source);
// Whether the reader orders the rows of this query itself.
[[nodiscard]] bool sortsNamesItself(Database &db, const QString &query);

} // namespace fjk
