// SPDX-License-Identifier: GPL-3.0-or-later
// Writing the records an import read: one transaction, the main row and its
// child rows with the new key, new genres and media added to their lookup
// lists. Column names come from our own list of columns, values are bound.
#include "collectionimport.h"

#include "convert.h"
#include "database.h"
#include "fieldlimits.h"
#include "sqlstatement.h"

#include <QSet>

#include <sqlite3.h>

#include <algorithm>
#include <vector>

namespace fjk::Exchange {

namespace {

// The value as it is bound: an ISO date, a number, 1/0, or the text.
QVariant boundValue(const StoredColumn &column, const QString &text, const QString &file, int line)
{
    // Each kind is judged on the trimmed text, and an empty value binds as null, not zero or
    // false. For example, Integer "12 " binds 12, and Boolean "Ja" lowers to "ja" and binds 1.
    const QString trimmed = trimSpaces(text);
    switch (column.kind) {
    case ColumnKind::Integer: {
        if (trimmed.isEmpty())
            return {};
        bool ok = false;
        const qlonglong n = trimmed.toLongLong(&ok);
        if (!ok)
            badLine(file, line, QStringLiteral("'%1' er ikke et tal.").arg(trimmed));
        return n;
    }
    // Only "1", "ja" and "true" count as true, in any case; any other non-empty text, such as
    // "nej" or "2", binds 0.
    case ColumnKind::Boolean: {
        if (trimmed.isEmpty())
            return {};
        const QString lower = trimmed.toLower();
        return lower == QLatin1String("1") || lower == QLatin1String("ja") || lower == QLatin1String("true") ? 1 : 0;
    }
    case ColumnKind::Date: {
        if (trimmed.isEmpty())
            return {};
        const auto date = parseDate(trimmed);
        if (!date)
            badLine(file, line, QStringLiteral("'%1' er ikke en gyldig dato.").arg(trimmed));
        return date->toString(Qt::ISODate);
    }
    // Text and any other kind keep the original text untrimmed, so surrounding spaces reach the
    // database.
    default:
        return text;
    }
}

// One prepared INSERT of every importable column of a table, and the
// parent's key (children) or the fixed columns (contacts) after them.
struct Insert
{
    const QList<StoredColumn> *columns = nullptr;
    sql::StatementPtr stmt;
};

// The column pointer refers to what storedColumns returns, and run walks it in the same order as
// the placeholders. For example, columns A,B with extra column VIDEOID give "INSERT INTO T
// (A,B,VIDEOID) VALUES (?,?,?)".
Insert prepareInsert(Database &db, const QString &table, const QString &extraColumn)
{
    Insert insert;
    insert.columns = &storedColumns(table);
    QStringList names;
    QStringList marks;
    for (const StoredColumn &c : *insert.columns) {
        names << c.name;
        marks << QStringLiteral("?");
    }
    if (!extraColumn.isEmpty()) {
        names << extraColumn;
        marks << QStringLiteral("?");
    }
    insert.stmt = sql::prepare(db.handle(), QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                                .arg(table, names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
    return insert;
}

// Every field name is checked against the table's stored columns before anything is bound, so a
// misspelled column stops the import instead of being silently dropped.
void run(Database &db, Insert &insert, const ImportFields &fields, const QVariant &extra, const QString &table,
         const QString &file, int line)
{
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        if (!storedColumn(table, it.key()))
            fail(QStringLiteral("Kolonnen %1 findes ikke i %2.").arg(it.key(), table));
    // The statement is reused for each record, so it must be reset before new values are bound.
    sqlite3_reset(insert.stmt.get());
    int index = 1;
    // Parameters are 1-based and follow insert.columns. Columns the record lacks are still bound,
    // so stale values from the previous row never remain.
    for (const StoredColumn &c : *insert.columns) {
        const auto it = fields.constFind(c.name);
        // A text left out is stored as the windows store an empty box: "".
        const QVariant empty = c.kind == ColumnKind::Text ? QVariant(QString(QLatin1String(""))) : QVariant();
        sql::bind(db.handle(), insert.stmt.get(), index++,
                  it == fields.cend() ? empty : boundValue(c, it.value(), file, line));
    }
    // The extra value takes the slot after the last column. It is bound only when valid, which
    // matches an Insert prepared with an extra column.
    if (extra.isValid())
        sql::bind(db.handle(), insert.stmt.get(), index, extra);
    // An engine error, such as a violated constraint, is reported against the file and line of the
    // record.
    try {
        sql::step(db.handle(), insert.stmt.get());
    } catch (const DbError &e) {
        badLine(file, line, e.description());
    }
}

// A lookup list a column's new texts join: the editor's list for it.
QString lookupCategory(Collection collection, const QString &column, const ImportFields &fields)
{
    // An empty result means the column has no list, and LookupAdder::add then skips it. Program
    // genres split on optTYPE: "2" goes to the program list, and anything else, including the
    // default "1", goes to the game list.
    const bool genre = column == QLatin1String("GENRE");
    switch (collection) {
    case Collection::Video: return genre ? QStringLiteral("VIDEOGENRE") : QStringLiteral("VIDEOMEDIE");
    case Collection::Music: return genre ? QStringLiteral("MUSIKGENRE") : QStringLiteral("MUSIKMEDIE");
    case Collection::ProgramsGames:
        if (!genre)
            return QStringLiteral("PROGRAMSPILMEDIE");
        return fields.value(QStringLiteral("optTYPE")).trimmed() == QLatin1String("2") ? QStringLiteral("PSPROGGENRE")
                                                                                       : QStringLiteral("PSSPILGENRE");
    case Collection::Pictures: return genre ? QString() : QStringLiteral("BILLEDMEDIE");
    default: return {};
    }
}

// Adds texts to the lookup lists, each once, as the lookup window stores
// them (list type 1, the value trimmed, no explanation).
class LookupAdder
{
public:
    // All existing list entries are loaded first, so a text already in SVALGBOX is not inserted
    // again, whatever its case or spacing.
    explicit LookupAdder(Database &db) : m_db(db)
    {
        auto stmt = sql::prepare(db.handle(), QStringLiteral("SELECT VALGNAVN, VALGALFA FROM SVALGBOX"));
        while (sql::step(db.handle(), stmt.get()))
            m_known.insert(key(sql::column(stmt.get(), 0, false).toString(), sql::column(stmt.get(), 1, false).toString()));
        m_insert = sql::prepare(db.handle(), QStringLiteral("INSERT INTO SVALGBOX (VALGTYPE, VALGNAVN, VALGALFA, VALGNUM, "
                                                            "VALGTEKST) VALUES (1, ?, ?, NULL, '')"));
    }

    void add(const QString &category, const QString &value)
    {
        const QString text = trimSpaces(value);
        // ensureNew records the key before the insert, so the same text repeated across records is
        // inserted once.
        if (category.isEmpty() || text.isEmpty() || !ensureNew(category, text))
            return;
        sqlite3_reset(m_insert.get());
        sql::bind(m_db.handle(), m_insert.get(), 1, category);
        sql::bind(m_db.handle(), m_insert.get(), 2, text);
        sql::step(m_db.handle(), m_insert.get());
    }

private:
    // The category is upper-cased and the value trimmed and case-folded, joined by a separator
    // character. For example, "videogenre" with " Drama " gives "VIDEOGENRE", the separator, then
    // "drama".
    static QString key(const QString &category, const QString &value)
    {
        return category.toUpper() + QChar(u'\x1f') + trimSpaces(value).toCaseFolded();
    }
    bool ensureNew(const QString &category, const QString &value)
    {
        const QString k = key(category, value);
        if (m_known.contains(k))
            return false;
        m_known.insert(k);
        return true;
    }

    Database &m_db;
    QSet<QString> m_known;
    sql::StatementPtr m_insert;
};

} // namespace

// Records listed in import.duplicates are skipped unless includeDuplicates is set. The return
// value counts only the records written. Everything runs in one transaction, and commit is reached
// only after every record and the final progress call.
int writeImport(Database &db, const CollectionImport &import, bool includeDuplicates, const Progress &progress)
{
    const CollectionDescriptor &descriptor = describe(import.collection);
    const QSet<int> skip = includeDuplicates ? QSet<int>() : QSet<int>(import.duplicates.cbegin(), import.duplicates.cend());
    Transaction transaction(db);
    const bool contacts = import.collection == Collection::Contacts;
    // Every contact carries the lookup category of its postal code, as the contact window stores it.
    Insert main = prepareInsert(db, descriptor.table, contacts ? QStringLiteral("VALGNAVN") : QString());
    std::vector<std::pair<QString, Insert>> children;
    for (const CollectionChild &child : descriptor.children)
        children.emplace_back(child.table, prepareInsert(db, child.table, child.key));
    LookupAdder lookups(db);
    const qint64 total = import.records.size();
    int written = 0;
    // r indexes all records, including skipped ones, so record.line and the progress position
    // refer to the file's own order.
    for (int r = 0; r < import.records.size(); ++r) {
        if (skip.contains(r))
            continue;
        const ImportRecord &record = import.records.at(r);
        ImportFields fields = record.fields;
        // The kind of album and of program where the file gives none: a
        // group's album, a game.
        if (import.collection == Collection::Music && trimSpaces(fields.value(QStringLiteral("optGRUPPE"))).isEmpty())
            fields.insert(QStringLiteral("optGRUPPE"), QStringLiteral("1"));
        if (import.collection == Collection::ProgramsGames && trimSpaces(fields.value(QStringLiteral("optTYPE"))).isEmpty())
            fields.insert(QStringLiteral("optTYPE"), QStringLiteral("1"));
        // For contacts, the extra VALGNAVN column receives the category name TLFPOSTNR.
        run(db, main, fields, contacts ? QVariant(QStringLiteral("TLFPOSTNR")) : QVariant(), descriptor.table,
            import.file, record.line);
        // The new row's key must be read right after the main insert, before the child inserts
        // change the last rowid. Each child row gets it as its parent key.
        const qint64 key = sqlite3_last_insert_rowid(db.handle());
        for (auto child = record.children.cbegin(); child != record.children.cend(); ++child) {
            // A child table that the collection does not declare stops the import rather than
            // being written to an unprepared table.
            auto insert = std::find_if(children.begin(), children.end(),
                                       [&child](const auto &entry) { return entry.first == child.key(); });
            if (insert == children.end())
                fail(QStringLiteral("Tabellen %1 hører ikke til %2.").arg(child.key(), descriptor.table));
            for (const ImportFields &row : child.value())
                run(db, insert->second, row, key, child.key(), import.file, record.line);
        }
        // This uses fields after the defaults above, so a program without a type adds its genre to
        // the game list.
        for (const QString &column : {QStringLiteral("GENRE"), QStringLiteral("MEDIE")})
            if (fields.contains(column))
                lookups.add(lookupCategory(import.collection, column, fields), fields.value(column));
        ++written;
        // Progress is reported every 500 written records, with total including skipped ones. For
        // example, 1200 records with none skipped call progress at r=499 and r=999, then
        // (1200,1200). A false return cancels.
        if (progress && written % 500 == 0 && !progress(r, total))
            cancelled();
    }
    // The final progress call comes before the commit, so a cancel here still leaves nothing
    // committed.
    if (progress && !progress(total, total))
        cancelled();
    transaction.commit();
    return written;
}

} // namespace fjk::Exchange
