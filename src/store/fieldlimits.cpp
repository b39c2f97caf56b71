// SPDX-License-Identifier: GPL-3.0-or-later
// The columns an import may fill and the lengths the editor windows hold.
// The lengths follow the boxes of the editors (TDATA, VDATA, MDATA, PSDATA,
// BDATA, EDATA); a child grid's cells have no limit.
#include "fieldlimits.h"

#include "collectionimport.h"
#include "owndbdefinition.h"

#include <QHash>

namespace fjk::Exchange {

namespace {

using K = ColumnKind;

// Makes a text column limited to the length its editor box holds, and not a memo.
StoredColumn text(const char *name, int limit)
{
    return {QString::fromLatin1(name), K::Text, limit, false};
}

// Makes a column of another kind, which has no length limit.
StoredColumn of(const char *name, K kind)
{
    return {QString::fromLatin1(name), kind, 0, false};
}

// NOTER is text with no limit and is marked as a memo, so fieldLimit gives 0 for it.
StoredColumn note()
{
    return {QStringLiteral("NOTER"), K::Text, 0, true};
}

// The media references and the Internet page every editor has.
QList<StoredColumn> mediaAndInternet()
{
    return {text("BILLEDREF", 100), text("VIDEOREF", 100), text("LYDREF", 100), text("EMAIL", 100),
            text("HJEMMESIDE", 100)};
}

// Main tables list their own columns and then the five media and Internet columns. Child tables
// (VMEDVIRK, MSANGE, MSOLISTER, BBILLED) use limit 0, because grid cells have no limit.
QHash<QString, QList<StoredColumn>> makeTables()
{
    QHash<QString, QList<StoredColumn>> t;
    t.insert(QStringLiteral("TPERSON"),
             QList<StoredColumn>{text("FORNAVN", 50), text("EFTERNAVN", 50), text("ADRESSE", 50), text("POSTNR", 10),
                                 text("LAND", 50), text("TLFNRPRIVAT", 20), text("FAXNRPRIVAT", 20),
                                 text("MOBILNRPRIVAT", 20), text("TLFNRFIRMA", 20), text("FAXNRFIRMA", 20),
                                 text("MOBILNRFIRMA", 20), of("FODSELSDATO", K::Date), note()}
                 + mediaAndInternet());
    t.insert(QStringLiteral("VFILM"),
             QList<StoredColumn>{text("TITEL", 50), text("GENRE", 50), of("ARSTAL", K::Integer),
                                 of("SPILLETID", K::Integer), text("INSTRUKTOR", 50), text("PRODUCENT", 50),
                                 of("STJERNER", K::Integer), text("MEDIE", 20), of("NUMMER", K::Integer),
                                 of("STARTPOS", K::Integer), of("SLUTPOS", K::Integer), of("LONGPLAY", K::Boolean),
                                 text("UDLNAVN", 50), of("UDLDATO", K::Date), note()}
                 + mediaAndInternet());
    t.insert(QStringLiteral("VMEDVIRK"), {text("NAVN", 0), text("KOMMENTAR", 0)});
    t.insert(QStringLiteral("MMUSIK"),
             QList<StoredColumn>{text("TITEL", 50), text("GRUPPE", 50), of("optGRUPPE", K::Integer), text("GENRE", 30),
                                 of("ARSTAL", K::Integer), of("ANTALNUMRE", K::Integer), of("SPILLETID", K::Integer),
                                 text("PRODUCENT", 50), of("STJERNER", K::Integer), text("MEDIE", 20),
                                 of("NUMMER", K::Integer), text("UDLNAVN", 50), of("UDLDATO", K::Date), note()}
                 + mediaAndInternet());
    t.insert(QStringLiteral("MSANGE"),
             {of("NUMMER", K::Integer), text("TITEL", 0), text("GRUPPE", 0), text("LAENGDE", 0), text("TEKST", 0)});
    t.insert(QStringLiteral("MSOLISTER"), {text("NAVN", 0), text("INSTRUMENT", 0), text("TEKST", 0)});
    t.insert(QStringLiteral("PPROGSPIL"),
             QList<StoredColumn>{of("optTYPE", K::Integer), text("TITEL", 50), text("VERSION", 10), text("GENRE", 50),
                                 of("ARSTAL", K::Integer), text("PLATFORM", 50), text("ANDETKRAV", 50),
                                 text("MASKINKRAV", 50), text("SKAERM", 10), of("RAM", K::Integer),
                                 of("HARDDISK", K::Integer), text("PRODUCENT", 50), of("STJERNER", K::Integer),
                                 text("MEDIE", 20), of("NUMMER", K::Integer), of("ANTAL", K::Integer),
                                 text("UDLNAVN", 50), of("UDLDATO", K::Date), note()}
                 + mediaAndInternet());
    t.insert(QStringLiteral("BBILLEDGRUPPE"),
             QList<StoredColumn>{text("NAVN", 50), of("BILLEDDATO", K::Date), text("MEDIE", 30),
                                 text("OPLOSNING", 30), note()}
                 + mediaAndInternet());
    t.insert(QStringLiteral("BBILLED"), {text("REFERENCE", 0), text("NAVN", 0)});
    QList<StoredColumn> own;
    // The own database gets FELT1 up to FELT<FieldCount>, each a text of ColumnLength.
    for (int n = 1; n <= OwnDbDefinition::FieldCount; ++n)
        own << StoredColumn{QStringLiteral("FELT%1").arg(n), K::Text, OwnDbDefinition::ColumnLength, false};
    t.insert(QStringLiteral("EDATA"), own + QList<StoredColumn>{note()} + mediaAndInternet());
    return t;
}

// The lists, and each column by its exact name: an import asks for every
// value it reads and writes.
struct Tables
{
    QHash<QString, QList<StoredColumn>> lists;
    // Points at the elements held in lists. Neither hash may change after the static is built, or
    // these pointers would no longer be valid.
    QHash<QString, QHash<QString, const StoredColumn *>> byName;
};

const Tables &tables()
{
    // Built once, on the first call; C++ makes the start-up of a static local happen only once,
    // even with several threads.
    static const Tables t = [] {
        Tables made;
        made.lists = makeTables();
        // The loop iterates with const iterators, so the lists are not detached while pointers
        // into them are taken.
        for (auto it = made.lists.cbegin(); it != made.lists.cend(); ++it)
            for (const StoredColumn &c : it.value())
                made.byName[it.key()].insert(c.name, &c);
        return made;
    }();
    return t;
}

} // namespace

// The exact name is tried first, then the upper-case form, so "tperson" finds TPERSON. Any other
// table gets the static empty list, so the returned reference always stays valid.
const QList<StoredColumn> &storedColumns(const QString &table)
{
    static const QList<StoredColumn> none;
    const Tables &t = tables();
    auto it = t.lists.constFind(table);
    if (it == t.lists.cend())
        it = t.lists.constFind(table.toUpper());
    return it == t.lists.cend() ? none : *it;
}

// First a fast exact lookup by table and column, then a case-insensitive scan. For example,
// ("tperson", "fornavn") misses byName, whose key is "TPERSON", and is then found by the scan.
const StoredColumn *storedColumn(const QString &table, const QString &column)
{
    const Tables &t = tables();
    if (const auto columns = t.byName.constFind(table); columns != t.byName.cend())
        if (const StoredColumn *c = columns->value(column))
            return c;
    for (const StoredColumn &c : storedColumns(table))
        if (c.name.compare(column, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// Only a text column that is not a memo has a limit; for example, TPERSON's POSTNR gives 10. An
// unknown column, a number, a date or a memo gives 0, meaning no limit.
int fieldLimit(const QString &table, const QString &column)
{
    const StoredColumn *c = storedColumn(table, column);
    return c && c->kind == ColumnKind::Text && !c->note ? c->limit : 0;
}

} // namespace fjk::Exchange
