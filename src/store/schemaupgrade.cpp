// SPDX-License-Identifier: GPL-3.0-or-later
// Brings a file made by an earlier version of the program up to this one.

#include "schemaupgrade.h"

#include "collection.h"
#include "dberror.h"
#include "sqlstatement.h"

#include <QString>
#include <QStringList>

#include <span>

#include <sqlite3.h>

namespace fjk {

namespace {

// Each child table as data/schema.sql declares it; a file whose table lacks
// the foreign key gets this declaration.
struct ChildTable
{
    const char *name;
    const char *parentKey;
    const char *parent;
    const char *columns;     // in the order of the declaration
    const char *declaration; // CREATE TABLE and CREATE INDEX
    const char *counter;     // its own counter column, or nullptr
};

const ChildTable children[] = {
    {"VMEDVIRK", "VIDEOID", "VFILM", "VIDEOID, NAVN, KOMMENTAR",
     "CREATE TABLE VMEDVIRK (\n"
     "    VIDEOID   INTEGER NOT NULL REFERENCES VFILM (VIDEOID) ON DELETE CASCADE,\n"
     "    NAVN      TEXT COLLATE NOCASE,\n"
     "    KOMMENTAR TEXT COLLATE NOCASE\n"
     ");\n"
     "CREATE INDEX VMEDVIRK_VIDEOID ON VMEDVIRK (VIDEOID);",
     nullptr},
    {"MSANGE", "MUSIKID", "MMUSIK", "MUSIKID, NUMMER, TITEL, GRUPPE, LAENGDE, TEKST",
     "CREATE TABLE MSANGE (\n"
     "    MUSIKID INTEGER NOT NULL REFERENCES MMUSIK (MUSIKID) ON DELETE CASCADE,\n"
     "    NUMMER  INTEGER,\n"
     "    TITEL   TEXT COLLATE NOCASE,\n"
     "    GRUPPE  TEXT COLLATE NOCASE,\n"
     "    LAENGDE TEXT COLLATE NOCASE,\n"
     "    TEKST   TEXT COLLATE NOCASE\n"
     ");\n"
     "CREATE INDEX MSANGE_MUSIKID ON MSANGE (MUSIKID);",
     nullptr},
    {"MSOLISTER", "MUSIKID", "MMUSIK", "MUSIKID, SOLISTID, NAVN, INSTRUMENT, TEKST",
     "CREATE TABLE MSOLISTER (\n"
     "    MUSIKID    INTEGER NOT NULL REFERENCES MMUSIK (MUSIKID) ON DELETE CASCADE,\n"
     "    SOLISTID   INTEGER PRIMARY KEY AUTOINCREMENT,\n"
     "    NAVN       TEXT COLLATE NOCASE,\n"
     "    INSTRUMENT TEXT COLLATE NOCASE,\n"
     "    TEKST      TEXT COLLATE NOCASE\n"
     ");\n"
     "CREATE INDEX MSOLISTER_MUSIKID ON MSOLISTER (MUSIKID);",
     "SOLISTID"},
    {"BBILLED", "BILLEDGRUPPEID", "BBILLEDGRUPPE", "BILLEDGRUPPEID, REFERENCE, NAVN",
     "CREATE TABLE BBILLED (\n"
     "    BILLEDGRUPPEID INTEGER NOT NULL REFERENCES BBILLEDGRUPPE (BILLEDGRUPPEID) ON DELETE CASCADE,\n"
     "    REFERENCE      TEXT COLLATE NOCASE,\n"
     "    NAVN           TEXT COLLATE NOCASE\n"
     ");\n"
     "CREATE INDEX BBILLED_BILLEDGRUPPEID ON BBILLED (BILLEDGRUPPEID);",
     nullptr},
};

qint64 integer(sqlite3 *db, const QString &sql)
{
    auto stmt = sql::prepare(db, sql);
    return sql::step(db, stmt.get()) ? sqlite3_column_int64(stmt.get(), 0) : 0;
}

// Whether PRAGMA quick_check finds the file sound; a check that cannot run
// counts as damage.
bool sound(sqlite3 *db)
{
    sqlite3_stmt *raw = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &raw, nullptr) != SQLITE_OK)
        return false;
    const sql::StatementPtr stmt(raw);
    if (sqlite3_step(raw) != SQLITE_ROW)
        return false;
    const auto *result = reinterpret_cast<const char *>(sqlite3_column_text(raw, 0));
    return result && qstrcmp(result, "ok") == 0;
}

// The table is read into a copy, dropped, declared anew and filled again in
// its old row order (rowids kept); no table is renamed, so the delete
// triggers of the parents keep naming it.
void rebuild(sqlite3 *db, const ChildTable &table)
{
    const QString name = QString::fromLatin1(table.name);
    const QString columns = QString::fromLatin1(table.columns);
    const qint64 counter =
        table.counter ? integer(db, QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = '%1'").arg(name)) : 0;
    sql::exec(db, QStringLiteral("CREATE TEMP TABLE fjk_copy AS SELECT rowid AS fjk_rowid, %1 FROM %2").arg(columns, name));
    sql::exec(db, QStringLiteral("DROP TABLE %1").arg(name));
    sql::exec(db, QString::fromLatin1(table.declaration));
    sql::exec(db, QStringLiteral("INSERT INTO %1 (rowid, %2) SELECT fjk_rowid, %2 FROM fjk_copy ORDER BY fjk_rowid")
                      .arg(name, columns));
    sql::exec(db, QStringLiteral("DROP TABLE temp.fjk_copy"));
    // A counter value once given is not given again.
    if (table.counter && counter > 0)
        sql::exec(db, QStringLiteral("UPDATE sqlite_sequence SET seq = MAX(seq, %1) WHERE name = '%2'").arg(counter).arg(name));
}

} // namespace

QString missingTable(sqlite3 *db)
{
    // Every collection's tables, then the program's own.
    static const QStringList tables = [] {
        QStringList out;
        for (const CollectionDescriptor &c : collections()) {
            out << c.table;
            for (const CollectionChild &child : c.children)
                out << child.table;
        }
        return out + QStringList{QStringLiteral("ELABELS"), QStringLiteral("SVALGBOX"), QStringLiteral("SRAPLIST"),
                                 QStringLiteral("SRAPSORT"), QStringLiteral("SKODE")};
    }();
    auto list = sql::prepare(db, QStringLiteral("SELECT upper(name) FROM sqlite_master WHERE type = 'table'"));
    QStringList present;
    while (sql::step(db, list.get()))
        present << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(list.get(), 0)));
    for (const QString &table : tables) {
        if (!present.contains(table))
            return table;
    }
    return {};
}

int fileSchemaVersion(sqlite3 *db)
{
    return static_cast<int>(integer(db, QStringLiteral("PRAGMA user_version")));
}

namespace {

// The loans list's catalogue row and sort orders, as data/seed.sql gives a
// new file; a file that has the report already keeps its own.
void addLoansReport(sqlite3 *db)
{
    if (integer(db, QStringLiteral("SELECT COUNT(*) FROM SRAPLIST WHERE RAPPORTID = 32")) != 0)
        return;
    sql::exec(db, QStringLiteral("INSERT INTO SRAPLIST (RAPPORTID, SYSTEMNAVN, RAPPORTNAVN, PAPIRRETNING, FILNAVN, UDVALG) "
                                 "VALUES (32, 'SUDLÅN', 'Udlånsliste', 'S', 'udlaan.json', 0)"));
    sql::exec(db, QStringLiteral("DELETE FROM SRAPSORT WHERE RAPPORTID = 32"));
    sql::exec(db, QStringLiteral("INSERT INTO SRAPSORT (RAPPORTID, SORTID, SORTERING, DEFAULTSORT, SORTNAVN1, SORTNAVN2, "
                                 "SORTNAVN3) VALUES "
                                 "(32, 101, 'Udlånsdato', 1, '+{@UDLDATO}', '+{@TITEL}', ''), "
                                 "(32, 102, 'Udlånt til', 0, '+{@UDLNAVN}', '+{@UDLDATO}', '+{@TITEL}'), "
                                 "(32, 103, 'Samling', 0, '+{@SAMLING}', '+{@UDLDATO}', '+{@TITEL}'), "
                                 "(32, 104, 'Titel', 0, '+{@TITEL}', '', '')"));
}

} // namespace

void upgradeSchema(sqlite3 *db)
{
    const qint64 version = integer(db, QStringLiteral("PRAGMA user_version"));
    if (version >= SchemaVersion)
        return;
    // A damaged file is left as it is: the check at start offers a backup
    // and keeps the damaged file first, which must be the file as it was.
    if (!sound(db))
        return;
    sql::exec(db, QStringLiteral("BEGIN IMMEDIATE"));
    try {
        for (const ChildTable &table : version < 1 ? std::span(children) : std::span<const ChildTable>()) {
            const QString name = QString::fromLatin1(table.name);
            if (integer(db, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = '%1'").arg(name)) == 0)
                continue;
            // Rows that belong to no parent, or to one that is gone.
            sql::exec(db, QStringLiteral("DELETE FROM %1 WHERE %2 IS NULL OR %2 NOT IN (SELECT %2 FROM %3)")
                              .arg(name, QString::fromLatin1(table.parentKey), QString::fromLatin1(table.parent)));
            if (integer(db, QStringLiteral("SELECT COUNT(*) FROM pragma_foreign_key_list('%1')").arg(name)) == 0)
                rebuild(db, table);
        }
        if (integer(db, QStringLiteral("SELECT COUNT(*) FROM pragma_foreign_key_check")) != 0)
            throw DbError(ErrorNo::EngineError, QStringLiteral("Databasen har rækker uden den post, de hører til."));
        if (version < 2)
            addLoansReport(db);
        sql::exec(db, QStringLiteral("PRAGMA user_version = %1").arg(SchemaVersion));
        sql::exec(db, QStringLiteral("COMMIT"));
    } catch (...) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

} // namespace fjk
