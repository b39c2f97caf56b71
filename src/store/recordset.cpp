// SPDX-License-Identifier: GPL-3.0-or-later
// Record sets: the forward-only snapshot and the updatable dynaset.

#include "recordset.h"

#include "sqldialect.h"
#include "sqlstatement.h"

#include <sqlite3.h>

#include <algorithm>

namespace fjk {

namespace {

[[noreturn]] void noCurrentRecord()
{
    throw DbError(ErrorNo::NoCurrentRecord, QStringLiteral("Der er ingen aktuel post."));
}

// where is the Danish phrase for the place searched, such as "resultatet" or "tabellen" with the
// table name.
[[noreturn]] void noSuchField(const QString &name, const QString &where)
{
    throw DbError(ErrorNo::ItemNotFound, QStringLiteral("Feltet '%1' findes ikke i %2.").arg(name, where));
}

sqlite3 *openHandle(const Database &db)
{
    // Every record set needs an open database; its raw handle is taken once, at construction.
    if (!db.isOpen())
        throw DbError(ErrorNo::EngineError, QStringLiteral("Databasen er ikke åben."));
    return db.handle();
}

} // namespace

// ---------------------------------------------------------------- Snapshot

struct Snapshot::Impl
{
    Database *database = nullptr;
    sqlite3 *db = nullptr;
    sql::StatementPtr stmt;
    QString sql;
    bool eof = true;
    QStringList names;
    QList<bool> dates;

    // For a query on one table the rowids are read along (as a last, hidden
    // column) and handed to the database when the last row has been read.
    int rowidColumn = -1;
    // The query from its FROM part onwards. It is the key under which the rowids are remembered,
    // and the key a Dynaset looks them up by.
    QString fromOn;
    QList<qint64> rowids;
    // The database's change count when the query was prepared; it is handed over together with the
    // rowids.
    qint64 changesAtStart = 0;

    // Each step appends the row's rowid. At the end the whole list moves to the database once, and
    // rowidColumn drops to -1 so later steps hand nothing over.
    void step()
    {
        eof = !sql::step(db, stmt.get(), sql);
        if (rowidColumn < 0)
            return;
        if (!eof) {
            rowids.append(sqlite3_column_int64(stmt.get(), rowidColumn));
        } else {
            database->rememberKeyset(fromOn, std::move(rowids), changesAtStart);
            rowidColumn = -1;
        }
    }
};

Snapshot::Snapshot(Database &db, const QString &sql) : d(std::make_unique<Impl>())
{
    d->database = &db;
    d->db = openHandle(db);
    d->sql = sql;
    const QString translated = db.translate(sql);
    const SqlDialect::SelectShape shape = SqlDialect::analyzeSelect(translated);
    // Only a plain SELECT from one existing table, without grouping, gets the hidden rowid; any
    // other query runs exactly as translated.
    const bool oneTable = !shape.table.isEmpty() && (shape.star || shape.plainColumns) && !shape.grouped
                          && !db.columns(shape.table).isEmpty();
    if (oneTable) {
        d->stmt = sql::prepare(
            d->db, QStringLiteral("SELECT %1, \"%2\".rowid %3").arg(shape.selectList, shape.table, shape.fromOn), sql);
        d->fromOn = shape.fromOn;
        d->changesAtStart = db.changeCount();
    } else {
        d->stmt = sql::prepare(d->db, translated, sql);
    }
    // The hidden column is left out of names and dates: with three visible columns n is 4,
    // rowidColumn becomes 3 and names holds three.
    int n = sqlite3_column_count(d->stmt.get());
    if (oneTable)
        d->rowidColumn = --n;
    for (int i = 0; i < n; ++i) {
        const QString name = QString::fromUtf8(sqlite3_column_name(d->stmt.get(), i));
        d->names.append(name);
        d->dates.append(sql::declaredDate(d->stmt.get(), i));
    }
    // The first row is read at once, so for an empty result eof() is already true when the
    // constructor returns.
    d->step();
}

Snapshot::~Snapshot() = default;

bool Snapshot::eof() const noexcept
{
    return d->eof;
}

void Snapshot::moveNext()
{
    if (d->eof)
        noCurrentRecord();
    d->step();
}

int Snapshot::columnCount() const
{
    return static_cast<int>(d->names.size());
}

QStringList Snapshot::columnNames() const
{
    return d->names;
}

int Snapshot::columnIndex(const QString &name) const
{
    // Read for every value of every row: a scan of the few names beats hashing.
    for (qsizetype i = 0; i < d->names.size(); ++i) {
        if (d->names[i] == name)
            return static_cast<int>(i);
    }
    // A case-insensitive match is tried only when no exact one exists, so an exact name wins over
    // one differing in case.
    for (qsizetype i = 0; i < d->names.size(); ++i) {
        if (d->names[i].compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

QVariant Snapshot::value(int column) const
{
    // After close() the statement is gone, which also counts as no current record.
    if (d->eof || !d->stmt)
        noCurrentRecord();
    if (column < 0 || column >= d->names.size())
        throw DbError(ErrorNo::ItemNotFound, QStringLiteral("Resultatet har ikke et felt nr. %1.").arg(column));
    return sql::column(d->stmt.get(), column, d->dates[column]);
}

QVariant Snapshot::value(const QString &name) const
{
    const int column = columnIndex(name);
    if (column < 0)
        noSuchField(name, QStringLiteral("resultatet"));
    return value(column);
}

void Snapshot::close() noexcept
{
    // Resetting rowidColumn keeps a partly read snapshot from ever handing its rowids to the
    // database.
    d->stmt.reset();
    d->eof = true;
    d->rowidColumn = -1;
}

// ----------------------------------------------------------------- Dynaset

struct Dynaset::Impl
{
    Database *database = nullptr;
    sqlite3 *db = nullptr;
    QString table;
    QStringList columns;            // of the table, schema order
    QHash<QString, int> columnIndex; // upper-case name -> column
    QList<bool> dateColumn;

    QList<qint64> keys;              // rowids in query order
    mutable QHash<qint64, int> positionOf; // built when a search needs it
    mutable bool positionsValid = false;
    int pos = -1;
    int gap = -1;                    // without a current row: the row moveNext() goes to
    // Result of the last findFirst(); a failed search leaves the position where it was.
    bool noMatch = false;

    sql::StatementPtr readRow;       // SELECT * FROM T WHERE rowid = ?
    // The values of the row last read, keyed by its rowid. These are mutable so that const reads
    // can fill them.
    mutable qint64 cachedKey = 0;
    mutable bool cacheValid = false;
    mutable QList<QVariant> cached;

    bool editing = false;
    bool adding = false;
    qint64 editKey = 0;
    QHash<int, QVariant> buffer;     // column -> value to store
    // Rowid of the last row this set inserted; 0 until it inserts one.
    qint64 lastInserted = 0;

    int column(const QString &name) const
    {
        // The exact name is tried first, which already hits for an upper-case name. Otherwise the
        // name is upper-cased, so columns match regardless of case.
        if (const auto it = columnIndex.constFind(name); it != columnIndex.constEnd())
            return it.value();
        const int c = columnIndex.value(name.toUpper(), -1);
        if (c < 0)
            noSuchField(name, QStringLiteral("tabellen ") + table);
        return c;
    }

    // Reads the current row into the cache; false when it is gone from the table.
    bool load() const
    {
        // The cache serves only this exact rowid. Edits and deletes set cacheValid to false to
        // force a reread.
        const qint64 key = keys[pos];
        if (cacheValid && cachedKey == key)
            return true;
        sqlite3_stmt *stmt = readRow.get();
        sqlite3_reset(stmt);
        sql::bind(db, stmt, 1, key);
        // Cleared before the step, so a vanished row leaves no stale values behind.
        cacheValid = false;
        if (!sql::step(db, stmt))
            return false;
        cached.resize(columns.size());
        for (int i = 0; i < columns.size(); ++i)
            cached[i] = sql::column(stmt, i, dateColumn[i]);
        // Reset after reading so the statement holds no open read between calls.
        sqlite3_reset(stmt);
        cachedKey = key;
        cacheValid = true;
        return true;
    }

    void buildPositions() const
    {
        if (positionsValid)
            return;
        positionOf.clear();
        positionOf.reserve(keys.size());
        // Walking backwards lets an earlier position overwrite a later one: keys [5, 8, 5] map 5
        // to 0.
        for (int i = static_cast<int>(keys.size()) - 1; i >= 0; --i)
            positionOf.insert(keys[i], i); // first position wins for a repeated key
        positionsValid = true;
    }

    void requireEditing() const
    {
        if (!editing)
            throw DbError(ErrorNo::NoEditInProgress,
                          QStringLiteral("Der er ikke startet en ny post eller en redigering."));
    }

    void moveTo(int p)
    {
        pos = p;
        gap = -1;
    }

    // No current row, between gap - 1 and gap (after a delete, past either end).
    void between(int next)
    {
        pos = -1;
        gap = next;
    }
};

Dynaset::Dynaset(Database &db, const QString &sql) : d(std::make_unique<Impl>())
{
    d->database = &db;
    d->db = openHandle(db);
    const QString translated = db.translate(sql);
    const SqlDialect::SelectShape shape = SqlDialect::analyzeSelect(translated);
    // The query must be a SELECT naming a table, because update() and deleteRow() write to that
    // table.
    if (!shape.isSelect || shape.table.isEmpty())
        throw DbError(ErrorNo::NotUpdatable,
                      QStringLiteral("Forespørgslen '%1' læser ikke én tabel og kan ikke opdateres.").arg(sql));
    d->columns = db.columns(shape.table);
    // An empty column list is taken to mean the table does not exist.
    if (d->columns.isEmpty())
        throw DbError(ErrorNo::SyntaxError,
                      QStringLiteral("Fejl i forespørgslen '%1': tabellen '%2' findes ikke.").arg(sql, shape.table));
    d->table = shape.table;
    for (int i = 0; i < d->columns.size(); ++i) {
        // Keys are stored upper-case, which is what column() falls back to.
        d->columnIndex.insert(d->columns[i].toUpper(), i);
        d->dateColumn.append(db.columnKind(d->table, d->columns[i]) == ColumnKind::Date);
    }

    if (const QList<qint64> *known = db.rememberedKeyset(shape.fromOn)) {
        d->keys = *known; // the same rows in the same order, just read by a snapshot
    } else {
        // Without remembered rowids for this FROM part, only the rowids are read, in query order;
        // readRow later fetches the rows one at a time.
        auto keyset = sql::prepare(d->db, QStringLiteral("SELECT \"%1\".rowid %2").arg(d->table, shape.fromOn), sql);
        while (sql::step(d->db, keyset.get(), sql))
            d->keys.append(sqlite3_column_int64(keyset.get(), 0));
    }
    d->readRow = sql::prepare(d->db, QStringLiteral("SELECT * FROM \"%1\" WHERE rowid = ?").arg(d->table));
    // Starts on the first row. An empty set starts with no current row and gap -1.
    d->pos = d->keys.isEmpty() ? -1 : 0;
}

Dynaset::~Dynaset() = default;

QString Dynaset::table() const
{
    return d->table;
}

bool Dynaset::eof() const noexcept
{
    return d->pos < 0 || d->pos >= d->keys.size();
}

int Dynaset::rowCount() const noexcept
{
    return static_cast<int>(d->keys.size());
}

int Dynaset::position() const noexcept
{
    return eof() ? -1 : d->pos;
}

void Dynaset::moveFirst()
{
    // Every move ends a pending addNew() or edit() without saving it.
    cancelUpdate();
    d->moveTo(d->keys.isEmpty() ? -1 : 0);
}

void Dynaset::moveNext()
{
    cancelUpdate();
    // Without a current row the gap decides: after deleting row 2 of 5, moveNext() goes to the new
    // row 2, the one that followed. With neither a row nor a gap it throws.
    int target = 0;
    if (!eof())
        target = d->pos + 1;
    else if (d->gap >= 0)
        target = d->gap;
    else
        noCurrentRecord();
    // Moving past the last row leaves the set in the gap after it, from where movePrevious()
    // returns to the last row.
    if (target >= d->keys.size())
        d->between(static_cast<int>(d->keys.size())); // past the last row
    else
        d->moveTo(target);
}

void Dynaset::movePrevious()
{
    cancelUpdate();
    int target = 0;
    if (!eof())
        target = d->pos - 1;
    else if (d->gap >= 0)
        target = d->gap - 1;
    else
        noCurrentRecord();
    // Before the first row gap is 0, so a following moveNext() lands on row 0.
    if (target < 0)
        d->between(0); // before the first row
    else
        d->moveTo(target);
}

void Dynaset::moveLast()
{
    cancelUpdate();
    // On an empty set this is -1: no current row and no gap, so a following moveNext() throws.
    d->moveTo(static_cast<int>(d->keys.size()) - 1);
}

bool Dynaset::findFirst(const QString &criterion)
{
    // The table itself is asked for matching rowids, which are then looked up in keys; a matching
    // row that is not in this set is not found.
    const QString classic = QStringLiteral("SELECT rowid FROM %1 WHERE (%2)").arg(d->table, criterion);
    auto stmt = sql::prepare(d->db, d->database->translate(classic), criterion);
    QList<qint64> hits;
    while (sql::step(d->db, stmt.get(), criterion))
        hits.append(sqlite3_column_int64(stmt.get(), 0));
    // best ends as the smallest position of any hit: hits {7, 3} with keys [3, 5, 7] give position
    // 0.
    int best = -1;
    if (hits.size() == 1 && !d->positionsValid) {
        // The usual search for one key: a scan is cheaper than building the index.
        const auto it = std::find(d->keys.cbegin(), d->keys.cend(), hits.first());
        if (it != d->keys.cend())
            best = static_cast<int>(it - d->keys.cbegin());
    } else {
        d->buildPositions();
        for (const qint64 hit : hits) {
            const auto it = d->positionOf.constFind(hit);
            if (it != d->positionOf.constEnd() && (best < 0 || it.value() < best))
                best = it.value();
        }
    }
    // A miss changes neither the position nor a pending edit; only a hit cancels the edit and
    // moves.
    d->noMatch = best < 0;
    if (!d->noMatch) {
        cancelUpdate();
        d->moveTo(best);
    }
    return !d->noMatch;
}

bool Dynaset::noMatch() const noexcept
{
    return d->noMatch;
}

QVariant Dynaset::value(const QString &column) const
{
    const int c = d->column(column);
    // While editing, buffered values shadow the row. For a new row an unset column reads as a null
    // QVariant; in an edit it falls back to the stored row.
    if (d->editing) {
        const auto it = d->buffer.constFind(c);
        if (it != d->buffer.constEnd())
            return it.value();
        if (d->adding)
            return {};
    }
    if (eof())
        noCurrentRecord();
    // A row deleted since the keyset was read is reported when it is first read.
    if (!d->load())
        throw DbError(ErrorNo::NoCurrentRecord, QStringLiteral("Posten er blevet slettet."));
    return d->cached[c];
}

void Dynaset::addNew()
{
    cancelUpdate();
    // addNew() needs no current row and leaves the position as it is.
    d->editing = true;
    d->adding = true;
}

void Dynaset::edit()
{
    cancelUpdate();
    if (eof())
        noCurrentRecord();
    // The row is read first, so editing a vanished row fails now rather than at update().
    if (!d->load())
        throw DbError(ErrorNo::NoCurrentRecord, QStringLiteral("Posten er blevet slettet."));
    d->editing = true;
    d->adding = false;
    // The rowid is kept for the UPDATE statement.
    d->editKey = d->keys[d->pos];
}

void Dynaset::setValue(const QString &column, const QVariant &value)
{
    d->requireEditing();
    const int c = d->column(column);
    // Each value is converted to its column's stored form now, so update() binds it as it is.
    d->buffer.insert(c, d->database->toStorage(d->table, d->columns[c], value));
}

void Dynaset::update()
{
    d->requireEditing();
    QList<int> changed = d->buffer.keys();
    // Sorting fixes one column order for both the SQL text and the binds. Buffer {2, 0} gives SET
    // "A" = ?, "C" = ?, binding columns 0 and 2 at 1 and 2 and the rowid at 3.
    std::sort(changed.begin(), changed.end());
    QString sql;
    if (d->adding) {
        if (changed.isEmpty()) {
            // A new row with nothing set is still inserted, with the table's defaults.
            sql = QStringLiteral("INSERT INTO \"%1\" DEFAULT VALUES").arg(d->table);
        } else {
            QStringList names, marks;
            for (const int c : changed) {
                names.append(QLatin1Char('"') + d->columns[c] + QLatin1Char('"'));
                marks.append(QStringLiteral("?"));
            }
            sql = QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                      .arg(d->table, names.join(QLatin1String(", ")), marks.join(QLatin1String(", ")));
        }
    } else {
        if (changed.isEmpty()) {
            // An edit without changes just ends; no statement runs.
            cancelUpdate();
            return;
        }
        QStringList sets;
        for (const int c : changed)
            sets.append(QLatin1Char('"') + d->columns[c] + QStringLiteral("\" = ?"));
        sql = QStringLiteral("UPDATE \"%1\" SET %2 WHERE rowid = ?").arg(d->table, sets.join(QLatin1String(", ")));
    }

    Transaction transaction(*d->database);
    auto stmt = sql::prepare(d->db, sql);
    int index = 1;
    for (const int c : changed)
        sql::bind(d->db, stmt.get(), index++, d->buffer.value(c));
    if (!d->adding)
        sql::bind(d->db, stmt.get(), index, d->editKey);
    sql::step(d->db, stmt.get(), sql);
    // In an edit, zero changed rows means the row is gone. This throws before the commit, and the
    // edit and its buffer stay set, since they are cleared only below.
    if (!d->adding && sqlite3_changes(d->db) == 0)
        throw DbError(ErrorNo::NoCurrentRecord, QStringLiteral("Posten er blevet slettet."));
    // Read before the statement is released and the transaction committed.
    const qint64 inserted = d->adding ? sqlite3_last_insert_rowid(d->db) : 0;
    stmt.reset();
    transaction.commit();

    if (d->adding) {
        // The new row stays at the end until the set is opened again.
        d->lastInserted = inserted;
        // A new row goes to the end of keys whatever the query's order; the index, if built, gets
        // its position.
        d->keys.append(inserted);
        if (d->positionsValid && !d->positionOf.contains(inserted))
            d->positionOf.insert(inserted, static_cast<int>(d->keys.size()) - 1);
    }
    // The cache is dropped so the edited row is read again.
    d->cacheValid = false;
    d->buffer.clear();
    d->editing = false;
    d->adding = false;
}

void Dynaset::cancelUpdate() noexcept
{
    d->buffer.clear();
    d->editing = false;
    d->adding = false;
}

bool Dynaset::editing() const noexcept
{
    return d->editing;
}

void Dynaset::deleteRow()
{
    // Deleting ends any pending edit first and needs a current row.
    cancelUpdate();
    if (eof())
        noCurrentRecord();
    const qint64 key = d->keys[d->pos];
    {
        Transaction transaction(*d->database);
        auto stmt = sql::prepare(d->db, QStringLiteral("DELETE FROM \"%1\" WHERE rowid = ?").arg(d->table));
        sql::bind(d->db, stmt.get(), 1, key);
        sql::step(d->db, stmt.get());
        stmt.reset();
        transaction.commit();
    }
    const int at = d->pos;
    // Later rows shift down one, so the position index is marked stale. The set then sits in the
    // gap at the deleted position: deleting the last of 5 rows leaves gap 4, and moveNext() goes
    // past the end.
    d->keys.removeAt(at);
    d->positionsValid = false;
    d->cacheValid = false;
    d->between(at);
}

qint64 Dynaset::lastInsertedKey() const noexcept
{
    return d->lastInserted;
}

void Dynaset::close() noexcept
{
    // The column information stays, but the rows and the read statement go; eof() is true
    // afterwards, because pos is -1.
    cancelUpdate();
    d->readRow.reset();
    d->keys.clear();
    d->positionOf.clear();
    d->positionsValid = false;
    d->cacheValid = false;
    d->pos = -1;
}

} // namespace fjk
