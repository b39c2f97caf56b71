// SPDX-License-Identifier: GPL-3.0-or-later
// Reads an editor's name list in table order and sorts it here, texts kept as UTF-8.

#include "namelistreader.h"

#include "database.h"
#include "recordset.h"
#include "sqldialect.h"
#include "sqlstatement.h"
#include "textcompare.h"

#include <QRegularExpression>
#include <QVarLengthArray>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace fjk {

namespace {

enum class Collation { Binary, NoCase };

struct OrderTerm
{
    QString column;
    Collation collation = Collation::Binary;
};

// The query split into its rows ("FROM T WHERE ...") and its order: only
// plain columns of one table, ascending, each by its declared collation.
struct SortPlan
{
    SqlDialect::SelectShape shape;
    QString rows;
    QList<OrderTerm> order;
};

// Asks SQLite's column metadata for the collation the table declares for the column, compared
// without regard to case. It returns nullopt when the lookup fails, for example for an unknown
// table or column, and when the collation is neither NOCASE nor BINARY. A column without a
// declared collation reports BINARY, SQLite's default.
std::optional<Collation> declaredCollation(sqlite3 *db, const QString &table, const QString &column)
{
    const char *collation = nullptr;
    const QByteArray t = table.toUtf8();
    const QByteArray c = column.toUtf8();
    if (sqlite3_table_column_metadata(db, nullptr, t.constData(), c.constData(), nullptr, &collation, nullptr,
                                      nullptr, nullptr)
        != SQLITE_OK || !collation)
        return std::nullopt;
    if (sqlite3_stricmp(collation, "NOCASE") == 0)
        return Collation::NoCase;
    if (sqlite3_stricmp(collation, "BINARY") == 0)
        return Collation::Binary;
    return std::nullopt;
}

// Any query shape the reader cannot order exactly as SQLite would gives nullopt, and the caller
// then runs the query as it is. For a query like "SELECT ID, TITEL FROM T WHERE K = 1 ORDER BY
// TITEL", rows keeps the text before the ORDER BY and order holds TITEL with its declared
// collation.
std::optional<SortPlan> planSort(Database &db, const QString &translated)
{
    SortPlan plan;
    plan.shape = SqlDialect::analyzeSelect(translated);
    const SqlDialect::SelectShape &shape = plan.shape;
    if (!shape.isSelect || shape.table.isEmpty() || !shape.plainColumns || shape.grouped
        || db.columns(shape.table).isEmpty())
        return std::nullopt;
    // The pattern needs whitespace on both sides, and lastIndexOf takes the last ORDER BY, so `at`
    // points at the whitespace before it.
    static const QRegularExpression orderBy(QStringLiteral("\\sORDER\\s+BY\\s"),
                                            QRegularExpression::CaseInsensitiveOption);
    const qsizetype at = shape.fromOn.lastIndexOf(orderBy);
    if (at < 0)
        return std::nullopt;
    plan.rows = shape.fromOn.left(at);
    // Accepts a bare or double-quoted identifier with an optional ASC. DESC, expressions, COLLATE
    // clauses and qualified names do not match, which ends the plan.
    static const QRegularExpression term(QStringLiteral("^\\s*\"?([A-Za-z_][A-Za-z0-9_]*)\"?(\\s+ASC)?\\s*$"),
                                         QRegularExpression::CaseInsensitiveOption);
    // section with start 1 and the default end keeps everything after the first " BY " of the
    // tail, that is, the comma list of terms.
    const QString terms = shape.fromOn.mid(at).section(QRegularExpression(QStringLiteral("\\sBY\\s"),
                                                                          QRegularExpression::CaseInsensitiveOption),
                                                       1);
    // An empty term list still splits into one empty piece, which fails the pattern. So a plan
    // that survives always has at least one term, which readNameEntries relies on with
    // order.first() and orderColumns.at(0).
    for (const QString &text : terms.split(QLatin1Char(','))) {
        const QRegularExpressionMatch m = term.match(text);
        if (!m.hasMatch())
            return std::nullopt;
        const QString column = m.captured(1);
        // The order column must also be in the select list, because its values are later read from
        // the result by name.
        const bool listed = std::any_of(shape.columns.cbegin(), shape.columns.cend(), [&](const QString &c) {
            return c.compare(column, Qt::CaseInsensitive) == 0;
        });
        const std::optional<Collation> collation = declaredCollation(db.handle(), shape.table, column);
        if (!listed || !collation)
            return std::nullopt;
        plan.order.append({column, *collation});
    }
    // Each term holds a column that appears in the select list and has a collation the reader can
    // reproduce.
    return plan;
}

// A value to order by, as SQLite orders them: null, then numbers, then
// texts, then bytes. A text points into a TextStore.
struct SortValue
{
    // The ranks are declared in SQLite's type order, so comparing ranks first sorts every null
    // before any number, and any number before any text.
    enum Rank : quint8 { Null, Number, Text, Bytes };
    // Numbers use integer or real, chosen by isReal. Texts and blobs use bytes with length, and a
    // null uses none of them.
    union {
        qint64 integer;
        double real;
        const char *bytes;
    };
    quint32 length = 0;
    Rank rank = Null;
    bool isReal = false;
};

// Texts end to end in blocks that never move, so a value can point at its text.
class TextStore
{
public:
    // Returns the address of a copy of the bytes. When they do not fit in the current block, a new
    // block of max(64 KiB, length) starts; a 100 KiB text gets a block of its own. Earlier blocks
    // stay in m_blocks, so pointers handed out before stay valid while the store lives.
    const char *add(const char *text, qsizetype length)
    {
        // Example: with 65,530 bytes used in a 65,536-byte block, a 10-byte text does not fit, so
        // it opens a new block. The unused end of the old block is left empty.
        if (m_blocks.empty() || m_used + length > m_size) {
            m_size = std::max<qsizetype>(BlockSize, length);
            m_blocks.push_back(std::make_unique<char[]>(static_cast<size_t>(m_size)));
            m_used = 0;
        }
        char *at = m_blocks.back().get() + m_used;
        // A zero-length value still gets a pointer, which is never read because its length is 0.
        if (length > 0)
            std::memcpy(at, text, static_cast<size_t>(length));
        m_used += length;
        return at;
    }

private:
    static constexpr qsizetype BlockSize = 64 * 1024;
    std::vector<std::unique_ptr<char[]>> m_blocks;
    qsizetype m_size = 0;
    qsizetype m_used = 0;
};

// Reads one column of the current row. Text and blob bytes are copied into the store, because
// SQLite's pointers to them last only until the statement steps again.
SortValue sortValue(sqlite3_stmt *stmt, int column, TextStore &texts)
{
    SortValue v;
    // Zeroes the union so that a null value has defined contents.
    v.integer = 0;
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_NULL:
        break;
    case SQLITE_INTEGER:
        v.rank = SortValue::Number;
        v.integer = sqlite3_column_int64(stmt, column);
        break;
    case SQLITE_FLOAT:
        v.rank = SortValue::Number;
        v.isReal = true;
        v.real = sqlite3_column_double(stmt, column);
        break;
    case SQLITE_TEXT: {
        v.rank = SortValue::Text;
        // sqlite3_column_text is called before sqlite3_column_bytes, so the byte count is that of
        // the UTF-8 text just fetched.
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, column));
        v.length = static_cast<quint32>(sqlite3_column_bytes(stmt, column));
        v.bytes = texts.add(text, v.length);
        break;
    }
    default: {
        v.rank = SortValue::Bytes;
        const auto *blob = static_cast<const char *>(sqlite3_column_blob(stmt, column));
        v.length = static_cast<quint32>(sqlite3_column_bytes(stmt, column));
        v.bytes = texts.add(blob, v.length);
        break;
    }
    }
    return v;
}

// Returns -1, 0 or 1. Ranks decide first. Two integers compare exactly; if either side is real,
// both compare as doubles, so 2 against 2.5 gives -1. Blobs and BINARY texts compare bytewise with
// the shorter prefix first, so "ab" comes before "abc".
inline int compareValues(const SortValue &a, const SortValue &b, Collation collation)
{
    if (a.rank != b.rank)
        return a.rank < b.rank ? -1 : 1;
    if (a.rank == SortValue::Null)
        return 0;
    if (a.rank == SortValue::Number) {
        if (!a.isReal && !b.isReal)
            return a.integer < b.integer ? -1 : (a.integer > b.integer ? 1 : 0);
        const double x = a.isReal ? a.real : static_cast<double>(a.integer);
        const double y = b.isReal ? b.real : static_cast<double>(b.integer);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    const std::string_view x(a.bytes, a.length);
    const std::string_view y(b.bytes, b.length);
    if (a.rank == SortValue::Text && collation == Collation::NoCase)
        return text::compareNoCase(x, y);
    const int c = x.compare(y);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Where the columns a list needs lie in the result.
struct Columns
{
    QStringList names;
    QList<bool> dates;

    // A case-insensitive linear search in which the first matching name wins; returns -1 when no
    // name matches.
    [[nodiscard]] int indexOf(const QString &name) const
    {
        for (qsizetype i = 0; i < names.size(); ++i)
            if (names[i].compare(name, Qt::CaseInsensitive) == 0)
                return static_cast<int>(i);
        return -1;
    }
};

// One part of an entry's text appended as UTF-8: texts and whole numbers
// straight from the row, anything else through the same conversion as a box's value.
void appendPart(QByteArray &out, sqlite3_stmt *stmt, int column, bool date, const ListTextPart &part,
                QByteArrayView pattern)
{
    // Without a number pattern, a null adds nothing. Non-date texts and integers are appended as
    // SQLite's UTF-8 text, with integers in decimal, and spaces are trimmed at both ends unless
    // asStored is set. With a pattern, a null counts as 0 for appendDigits. Reals, blobs and date
    // columns, and texts under a pattern, go through listPartText.
    const int type = sqlite3_column_type(stmt, column);
    if (part.numberPattern.isEmpty()) {
        if (type == SQLITE_NULL)
            return;
        if ((type == SQLITE_TEXT && !date) || type == SQLITE_INTEGER) {
            const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(stmt, column));
            qsizetype begin = 0;
            qsizetype end = sqlite3_column_bytes(stmt, column);
            if (!part.asStored) {
                while (begin < end && bytes[begin] == ' ')
                    ++begin;
                while (end > begin && bytes[end - 1] == ' ')
                    --end;
            }
            out.append(bytes + begin, end - begin);
            return;
        }
    } else if (type == SQLITE_NULL || type == SQLITE_INTEGER) {
        appendDigits(out, type == SQLITE_NULL ? 0 : sqlite3_column_int64(stmt, column), pattern);
        return;
    }
    out.append(listPartText(part, sql::column(stmt, column, date)).toUtf8());
}

} // namespace

// Gives true exactly when readNameEntries would take its own sorting path for this query.
bool sortsNamesItself(Database &db, const QString &query)
{
    return planSort(db, db.translate(query)).has_value();
}

NameListModel::Entries readNameEntries(Database &db, const NameListSource &source)
{
    const QString translated = db.translate(source.query);
    const std::optional<SortPlan> plan = planSort(db, translated);
    // The fallback path reads the original query through a Snapshot, so entries come in the order
    // the database returns them.
    if (!plan) {
        NameListModel::Entries entries;
        Snapshot rows(db, source.query);
        const int keyColumn = rows.columnIndex(source.keyColumn);
        const RowValues row = [&rows](const QString &column) { return rows.value(column); };
        const auto text = source.parts.isEmpty() ? source.text : listTextOf(source.parts, source.separator);
        for (; !rows.eof(); rows.moveNext())
            entries.add(text(row, source.sortOption), rows.value(keyColumn).toInt());
        return entries;
    }

    sqlite3 *handle = db.handle();
    // The change count is taken before reading, so the keyset handed over at the end is tied to
    // the database's state at the start.
    const qint64 changesAtStart = db.changeCount();
    // Builds the query without its ORDER BY and appends the table's rowid as the last column, e.g.
    // "SELECT ID, TITEL, "T".rowid FROM T WHERE K = 1".
    const sql::StatementPtr stmt = sql::prepare(
        handle, QStringLiteral("SELECT %1, \"%2\".rowid %3").arg(plan->shape.selectList, plan->shape.table, plan->rows),
        source.query);
    Columns columns;
    // count leaves out the trailing rowid, which is read at index count.
    const int count = sqlite3_column_count(stmt.get()) - 1;
    for (int i = 0; i < count; ++i) {
        columns.names.append(QString::fromUtf8(sqlite3_column_name(stmt.get(), i)));
        columns.dates.append(sql::declaredDate(stmt.get(), i));
    }
    // Throws DbError ItemNotFound for a name missing from the result. The key, order and part
    // columns are checked before any row is read, whereas names asked for through `values` are
    // checked row by row.
    const auto required = [&](const QString &name) {
        const int index = columns.indexOf(name);
        if (index < 0)
            throw DbError(ErrorNo::ItemNotFound, QStringLiteral("Feltet '%1' findes ikke i resultatet.").arg(name));
        return index;
    };
    const int keyColumn = required(source.keyColumn);
    QList<int> orderColumns;
    for (const OrderTerm &term : plan->order)
        orderColumns.append(required(term.column));
    QList<int> partColumns;
    for (const ListTextPart &part : source.parts)
        partColumns.append(required(part.column));
    // The separator and the patterns are converted once here rather than for every row.
    const QByteArray separator = source.separator.toUtf8();
    QList<QByteArray> patterns;
    for (const ListTextPart &part : source.parts)
        patterns.append(part.numberPattern.toLatin1());
    const RowValues values = [&](const QString &name) -> QVariant {
        const int index = required(name);
        return sql::column(stmt.get(), index, columns.dates.at(index));
    };

    // The entries in the order read, with the values they are ordered by:
    // the first inline (it decides most comparisons), the others beside.
    struct Item
    {
        SortValue first;
        quint32 row;
    };
    NameListModel::Entries entries;
    std::vector<Item> items;
    // Holds terms-1 values per row in row-major order: value t, with t ≥ 1, of row r sits at
    // r*(terms-1) + t-1.
    std::vector<SortValue> others;
    std::vector<qint64> rowids;
    TextStore sortTexts;
    const qsizetype terms = plan->order.size();
    QByteArray text;
    // Each row pushes its item, its other values, its rowid and its entry in the same pass, so a
    // row's read index is the same in items, others, rowids and entries.
    while (sql::step(handle, stmt.get(), source.query)) {
        const auto row = static_cast<quint32>(rowids.size());
        items.push_back({sortValue(stmt.get(), orderColumns.at(0), sortTexts), row});
        for (qsizetype t = 1; t < terms; ++t)
            others.push_back(sortValue(stmt.get(), orderColumns.at(t), sortTexts));
        rowids.push_back(sqlite3_column_int64(stmt.get(), count));
        const int key = sqlite3_column_int(stmt.get(), keyColumn);
        if (source.parts.isEmpty()) {
            entries.add(source.text(values, source.sortOption), key);
            continue;
        }
        text.clear();
        for (qsizetype p = 0; p < source.parts.size(); ++p) {
            if (p > 0)
                text.append(separator);
            const int column = partColumns.at(p);
            appendPart(text, stmt.get(), column, columns.dates.at(column), source.parts.at(p), patterns.at(p));
        }
        entries.addUtf8(text, key);
    }

    // collations is indexed by term, so collations[t + 1] belongs to the value at offset t in
    // others.
    const Collation firstCollation = plan->order.first().collation;
    QVarLengthArray<Collation, 4> collations;
    for (const OrderTerm &term : plan->order)
        collations.append(term.collation);
    const qsizetype rest = terms - 1;
    // Compares the first term, then the rest, then the rowid. Rowids are unique within the table,
    // so no two items compare equal and the unstable std::sort still gives one fixed order. Two
    // rows titled "Tetris" with rowids 7 and 3 come out with 3 first.
    std::sort(items.begin(), items.end(), [&](const Item &a, const Item &b) {
        if (const int c = compareValues(a.first, b.first, firstCollation))
            return c < 0;
        for (qsizetype t = 0; t < rest; ++t) {
            if (const int c = compareValues(others[a.row * rest + t], others[b.row * rest + t], collations[t + 1]))
                return c < 0;
        }
        return rowids[a.row] < rowids[b.row];
    });

    // order[i] is the read index of the entry to show at position i. sortedRowids follows the same
    // order.
    std::vector<quint32> order;
    order.reserve(items.size());
    QList<qint64> sortedRowids;
    sortedRowids.reserve(static_cast<qsizetype>(items.size()));
    for (const Item &item : items) {
        order.push_back(item.row);
        sortedRowids.append(rowids[item.row]);
    }
    entries.reorder(order);
    // Hands the ordered rowids, keyed by the FROM text including its ORDER BY, to the database
    // together with the change count taken at the start.
    db.rememberKeyset(plan->shape.fromOn, std::move(sortedRowids), changesAtStart);
    return entries;
}

} // namespace fjk
