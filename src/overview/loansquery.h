// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to the loans overview's data: what is lent out, to whom, and giving it back.

#pragma once

// No widgets here: the query the overview's grid runs, the borrowers in use,
// and the return of lent records, all over the program's one connection.

#include "collection.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

namespace fjk {

class Database;

// Today's date as the overview counts days out; tests hand in their own.
using TodayFunction = std::function<QDate()>;
[[nodiscard]] QDate systemToday();

// The collections whose records carry a borrower (UDLNAVN) and a date (UDLDATO).
[[nodiscard]] const QList<Collection> &lendingCollections();

// Which loans the overview lists.
struct LoansFilter
{
    QString borrower;                     // empty: every borrower; compared as the program compares texts
    std::optional<Collection> collection; // none: every collection that lends
};

// Result columns of the loans query, as the grid binds them.
namespace LoanField {
inline const QString Key = QStringLiteral("NOGLE");              // the record's key in its table
inline const QString CollectionId = QStringLiteral("SAMLINGNR"); // the Collection, as a number
inline const QString CollectionName = QStringLiteral("SAMLING");
inline const QString Title = QStringLiteral("TITEL");
inline const QString Borrower = QStringLiteral("UDLNAVN");
inline const QString Since = QStringLiteral("UDLDATO");
inline const QString Days = QStringLiteral("DAGE");
} // namespace LoanField

struct LoansQuery
{
    QString sql;                // in the program's dialect; each "?" takes the next parameter
    QList<QVariant> parameters; // today, and the borrower when filtered
};

// Every record lent out that the filter lets through, oldest loan first (a
// loan without a date before all others: nobody knows how long it has been
// out), then by collection and title. DAGE counts the days from UDLDATO to `today`.
[[nodiscard]] LoansQuery loansQuery(const LoansFilter &filter, const QDate &today);

// The borrowers of the records lent out, each once (letter case aside), in the program's order.
[[nodiscard]] QStringList borrowers(Database &db);

// One lent record.
struct LentRecord
{
    Collection collection = Collection::Video;
    qint64 key = 0;
};

// Empties the borrower and the date of every record given, in one
// transaction: all of them or none. Throws DbError.
void returnLoans(Database &db, const QList<LentRecord> &records);

} // namespace fjk
