// SPDX-License-Identifier: GPL-3.0-or-later
// The loans overview's data: the lent records of every collection that lends, and their return.

#include "loansquery.h"

#include "database.h"
#include "recordset.h"
#include "sqlstatement.h"

namespace fjk {

namespace {

// A record counts as lent when it names a borrower; a date alone lends nothing.
const QString LentCondition = QStringLiteral("UDLNAVN IS NOT NULL AND TRIM(UDLNAVN) <> ''");

// The collections to read: the one filtered on, or every one that lends.
QList<Collection> chosen(const LoansFilter &filter)
{
    if (filter.collection)
        return lendingCollections().contains(*filter.collection) ? QList<Collection>{*filter.collection}
                                                                 : QList<Collection>{};
    return lendingCollections();
}

} // namespace

QDate systemToday()
{
    return QDate::currentDate();
}

const QList<Collection> &lendingCollections()
{
    static const QList<Collection> lending{Collection::Video, Collection::Music, Collection::ProgramsGames};
    return lending;
}

LoansQuery loansQuery(const LoansFilter &filter, const QDate &today)
{
    LoansQuery out;
    const QString borrower = filter.borrower.trimmed();
    // Table and key names come from the collection table only; the
    // borrower and the date are bound.
    QStringList parts;
    for (const Collection c : chosen(filter)) {
        const CollectionDescriptor &d = describe(c);
        QString part = QStringLiteral("SELECT %1 AS NOGLE, %2 AS SAMLINGNR, '%3' AS SAMLING, TITEL, UDLNAVN, UDLDATO "
                                      "FROM %4 WHERE %5")
                           .arg(d.key)
                           .arg(static_cast<int>(c))
                           .arg(QString(d.name).replace(QLatin1Char('\''), QStringLiteral("''")), d.table,
                                LentCondition);
        if (!borrower.isEmpty())
            part += QStringLiteral(" AND TRIM(UDLNAVN) = ? COLLATE NOCASE");
        parts << part;
    }
    if (parts.isEmpty()) {
        // A collection that lends nothing: an empty list of the same shape.
        out.sql = QStringLiteral("SELECT 0 AS NOGLE, 0 AS SAMLINGNR, '' AS SAMLING, '' AS TITEL, '' AS UDLNAVN, "
                                 "NULL AS UDLDATO, 0 AS DAGE WHERE 0 = 1");
        return out;
    }
    out.parameters << today;
    for (qsizetype i = 0; i < parts.size() && !borrower.isEmpty(); ++i)
        out.parameters << borrower;
    out.sql = QStringLiteral("SELECT NOGLE, SAMLINGNR, SAMLING, TITEL, UDLNAVN, UDLDATO, "
                             "CAST(julianday(?) - julianday(UDLDATO) AS INTEGER) AS DAGE FROM (")
              + parts.join(QStringLiteral(" UNION ALL "))
              + QStringLiteral(") ORDER BY UDLDATO IS NOT NULL, UDLDATO, SAMLINGNR, TITEL, NOGLE");
    return out;
}

QStringList borrowers(Database &db)
{
    QStringList parts;
    for (const Collection c : lendingCollections())
        parts << QStringLiteral("SELECT TRIM(UDLNAVN) COLLATE NOCASE AS NAVN FROM %1 WHERE %2")
                     .arg(describe(c).table, LentCondition);
    QStringList names;
    // Names that differ only in letter case are one borrower, shown as the
    // first of them in code order ("Lis" before "lis"), so the choice does
    // not change from one reading to the next.
    Snapshot rows(db, parts.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" ORDER BY 1, 1 COLLATE BINARY"));
    for (; !rows.eof(); rows.moveNext()) {
        const QString name = rows.value(0).toString();
        if (names.isEmpty() || names.last().compare(name, Qt::CaseInsensitive) != 0)
            names << name;
    }
    return names;
}

void returnLoans(Database &db, const QList<LentRecord> &records)
{
    if (records.isEmpty())
        return;
    Transaction transaction(db);
    for (const LentRecord &r : records) {
        const CollectionDescriptor &d = describe(r.collection);
        if (!lendingCollections().contains(r.collection))
            continue;
        const sql::StatementPtr stmt = sql::prepare(
            db.handle(), QStringLiteral("UPDATE %1 SET UDLNAVN = NULL, UDLDATO = NULL WHERE %2 = ?1").arg(d.table, d.key));
        sql::bind(db.handle(), stmt.get(), 1, r.key);
        sql::step(db.handle(), stmt.get());
    }
    transaction.commit();
}

} // namespace fjk
