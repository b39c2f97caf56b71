#include "gridmodel.h"

#include "sqldialect.h"
#include "sqlstatement.h"

#include <QDate>
#include <QScopedValueRollback>

#include <optional>
#include <utility>

#include <sqlite3.h>

namespace fjk {

namespace {

// Rows read at a time from a result that is only looked at: the first rows of
// a large search show at once, the rest as the grid scrolls.
constexpr int FetchBatch = 200;

QString displayText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString(QLatin1String(""));
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd-MM-yyyy"));
    case QMetaType::LongLong:
    case QMetaType::Int:
        return QString::number(value.toLongLong());
    case QMetaType::Double:
        return QString::number(value.toDouble());
    default:
        return value.toString();
    }
}

} // namespace

struct GridModel::Impl
{
    struct Row
    {
        qint64 rowid = 0;
        QList<QVariant> values;
    };

    Database *db = nullptr;
    QString query;
    QList<GridColumn> columns;

    // The result of the last refresh.
    QStringList fields;                // result column names
    QHash<QString, int> fieldIndex;    // upper-case name -> result column
    QList<bool> dateField;
    QList<int> modelToField;           // model column -> result column, or -1
    QList<Row> rows;
    bool updatable = false;
    QString table;
    QString selectList;                // for reading a written row back
    sql::StatementPtr pending;         // open result still to be read
    int resumeAt = -1;                 // after a failed read: rows to pass over when reading again
    QList<Row> failedRows;             // read by a fetch that then failed

    bool allowAddNew = false;
    bool allowUpdate = true;
    bool allowDelete = false;

    int dirty = -1;                    // row with pending edits
    QHash<int, QVariant> edits;        // result column -> value as typed

    sqlite3 *handle() const
    {
        if (!db || !db->isOpen())
            throw DbError(ErrorNo::EngineError, QStringLiteral("Databasen er ikke åben."));
        return db->handle();
    }

    bool editable() const { return updatable && (allowAddNew || allowUpdate || allowDelete); }
    bool hasNewRow() const { return updatable && allowAddNew && !pending && !newRowWithheld; }
    // While a written new row takes the place of the empty row, before the
    // next empty row is announced.
    bool newRowWithheld = false;
    // fetchMore() is running: a call from a slot of its own insert signals
    // (a view, a checker) would read rows in between and scramble the order.
    bool fetching = false;

    // The heading of the shown grid column bound to field; empty when none.
    QString shownCaption(const QString &field) const
    {
        for (const GridColumn &c : columns) {
            if (c.visible && c.field.compare(field, Qt::CaseInsensitive) == 0)
                return c.caption;
        }
        return {};
    }

    void mapColumns()
    {
        modelToField.clear();
        if (columns.isEmpty()) {
            for (int i = 0; i < fields.size(); ++i)
                modelToField.append(i);
            return;
        }
        for (const GridColumn &c : columns)
            modelToField.append(fieldIndex.value(c.field.toUpper(), -1));
    }

    Row readRow(sqlite3_stmt *stmt) const
    {
        Row row;
        const int offset = updatable ? 1 : 0;
        if (updatable)
            row.rowid = sqlite3_column_int64(stmt, 0);
        row.values.reserve(fields.size());
        for (int i = 0; i < fields.size(); ++i)
            row.values.append(sql::column(stmt, i + offset, dateField[i]));
        return row;
    }

    // Reads up to `limit` rows of the open result (all when limit < 0).
    // A read that fails keeps the rows read so far (in `out`) and leaves the
    // statement ready to start again past the rows already held.
    QList<Row> fetch(int limit)
    {
        QList<Row> out;
        if (!pending)
            return out;
        sqlite3 *h = handle();
        try {
            if (resumeAt >= 0) {
                sqlite3_reset(pending.get());
                for (int skipped = 0; skipped < resumeAt; ++skipped) {
                    if (!sql::step(h, pending.get(), query)) {
                        pending.reset();
                        resumeAt = -1;
                        return out;
                    }
                }
                resumeAt = -1;
            }
            while (limit < 0 || out.size() < limit) {
                if (!sql::step(h, pending.get(), query)) {
                    pending.reset();
                    break;
                }
                out.append(readRow(pending.get()));
            }
        } catch (const DbError &) {
            resumeAt = static_cast<int>(rows.size() + out.size());
            failedRows = std::move(out);
            throw;
        }
        return out;
    }

    QVariant value(int row, int field) const
    {
        if (row == dirty) {
            const auto it = edits.constFind(field);
            if (it != edits.constEnd())
                return it.value();
        }
        if (row < 0 || row >= rows.size() || field < 0)
            return {};
        return rows[row].values.value(field);
    }
};

GridModel::GridModel(Database *db, QObject *parent) : QAbstractTableModel(parent), d(std::make_unique<Impl>())
{
    d->db = db;
}

GridModel::~GridModel() = default;

void GridModel::setDatabase(Database *db)
{
    beginResetModel();
    d->pending.reset();
    d->resumeAt = -1;
    d->rows.clear();
    d->edits.clear();
    d->dirty = -1;
    d->db = db;
    endResetModel();
}

void GridModel::setQuery(const QString &dialectSql)
{
    d->query = dialectSql;
}

QString GridModel::query() const
{
    return d->query;
}

void GridModel::refresh()
{
    beginResetModel();
    d->pending.reset();
    d->resumeAt = -1;
    d->rows.clear();
    d->edits.clear();
    d->dirty = -1;
    d->fields.clear();
    d->fieldIndex.clear();
    d->dateField.clear();
    d->updatable = false;
    d->table.clear();
    d->selectList.clear();
    try {
        if (!d->query.trimmed().isEmpty()) {
            sqlite3 *h = d->handle();
            const QString translated = d->db->translate(d->query);
            const SqlDialect::SelectShape shape = SqlDialect::analyzeSelect(translated);
            d->updatable = shape.isSelect && !shape.table.isEmpty() && (shape.star || shape.plainColumns)
                           && !d->db->columns(shape.table).isEmpty();
            QString run = translated;
            if (d->updatable) {
                d->table = shape.table;
                d->selectList = shape.selectList;
                run = QStringLiteral("SELECT \"%1\".rowid, %2 %3").arg(d->table, shape.selectList, shape.fromOn);
            }
            d->pending = sql::prepare(h, run, d->query);
            const int offset = d->updatable ? 1 : 0;
            const int n = sqlite3_column_count(d->pending.get()) - offset;
            for (int i = 0; i < n; ++i) {
                const QString name = QString::fromUtf8(sqlite3_column_name(d->pending.get(), i + offset));
                d->fields.append(name);
                if (!d->fieldIndex.contains(name.toUpper()))
                    d->fieldIndex.insert(name.toUpper(), i);
                d->dateField.append(sql::declaredDate(d->pending.get(), i + offset));
            }
            d->rows = d->fetch(d->editable() ? -1 : FetchBatch);
        }
    } catch (...) {
        d->pending.reset();
        d->resumeAt = -1;
        d->failedRows.clear();
        d->rows.clear();
        d->mapColumns();
        endResetModel();
        throw;
    }
    d->mapColumns();
    endResetModel();
}

void GridModel::setColumns(const QList<GridColumn> &columns)
{
    beginResetModel();
    d->columns = columns;
    d->mapColumns();
    endResetModel();
}

const QList<GridColumn> &GridModel::gridColumns() const
{
    return d->columns;
}

void GridModel::setColumnVisible(int column, bool visible)
{
    if (column < 0 || column >= d->columns.size())
        return;
    if (d->columns[column].visible == visible)
        return;
    d->columns[column].visible = visible;
    Q_EMIT columnVisibilityChanged(column, visible);
}

void GridModel::setColumnCaption(int column, const QString &caption)
{
    if (column < 0 || column >= d->columns.size())
        return;
    d->columns[column].caption = caption;
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

int GridModel::columnForField(const QString &field) const
{
    if (d->columns.isEmpty())
        return d->fieldIndex.value(field.toUpper(), -1);
    for (int i = 0; i < d->columns.size(); ++i) {
        if (d->columns[i].field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool GridModel::isUpdatable() const noexcept
{
    return d->updatable;
}

void GridModel::setAllowAddNew(bool allow)
{
    setEditPermission(d->allowAddNew, allow);
}

void GridModel::setAllowUpdate(bool allow)
{
    setEditPermission(d->allowUpdate, allow);
}

// An editable grid holds all its rows, so one that becomes editable reads the rest.
void GridModel::setEditPermission(bool &permission, bool allow)
{
    if (permission == allow)
        return;
    beginResetModel();
    permission = allow;
    std::optional<DbError> failure;
    if (d->editable() && d->pending) {
        try {
            d->rows += d->fetch(-1);
        } catch (const DbError &e) {
            d->rows += std::exchange(d->failedRows, {});
            failure = e;
        }
    }
    endResetModel();
    if (failure)
        Q_EMIT readFailed(failure->number(), failure->description());
}

void GridModel::setAllowDelete(bool allow)
{
    d->allowDelete = allow;
}

bool GridModel::allowAddNew() const noexcept
{
    return d->allowAddNew;
}

bool GridModel::allowUpdate() const noexcept
{
    return d->allowUpdate;
}

bool GridModel::allowDelete() const noexcept
{
    return d->allowDelete;
}

int GridModel::resultRowCount() const noexcept
{
    return static_cast<int>(d->rows.size());
}

bool GridModel::isNewRow(int row) const noexcept
{
    return d->hasNewRow() && row == d->rows.size();
}

QVariant GridModel::fieldValue(int row, const QString &field) const
{
    const int f = d->fieldIndex.value(field.toUpper(), -1);
    if (f < 0)
        return {};
    return d->value(row, f);
}

bool GridModel::isDirty(int row) const noexcept
{
    return row >= 0 && row == d->dirty;
}

int GridModel::dirtyRow() const noexcept
{
    return d->dirty;
}

void GridModel::submitRow(int row)
{
    if (row < 0 || row != d->dirty)
        return;
    if (!d->updatable)
        throw DbError(ErrorNo::NotUpdatable, QStringLiteral("Rækkerne i dette gitter kan ikke ændres."));
    sqlite3 *h = d->handle();
    const bool isNew = isNewRow(row);

    RowBuffer buffer(isNew);
    if (!isNew) {
        for (int f = 0; f < d->fields.size(); ++f)
            buffer.setValue(d->fields[f], d->rows[row].values[f]);
    }
    for (auto it = d->edits.constBegin(); it != d->edits.constEnd(); ++it)
        buffer.setValue(d->fields[it.key()], it.value());
    if (beforeUpdate)
        beforeUpdate(buffer);

    // What to write: a new row gets everything in the buffer; an existing row
    // the edited fields and whatever the hook changed.
    const QStringList tableColumns = d->db->columns(d->table);
    QStringList names;
    QList<QVariant> values;
    for (auto it = buffer.values().constBegin(); it != buffer.values().constEnd(); ++it) {
        const int f = d->fieldIndex.value(it.key(), -1);
        if (!isNew) {
            const bool edited = f >= 0 && d->edits.contains(f);
            const QVariant stored = f >= 0 ? d->rows[row].values[f] : QVariant();
            if (!edited && it.value() == stored && it.value().isNull() == stored.isNull())
                continue;
        } else if (!it.value().isValid()) {
            continue;
        }
        QString column;
        for (const QString &c : tableColumns) {
            if (c.compare(it.key(), Qt::CaseInsensitive) == 0)
                column = c;
        }
        if (column.isEmpty())
            throw DbError(ErrorNo::ItemNotFound,
                          QStringLiteral("Feltet '%1' findes ikke i tabellen %2.").arg(it.key(), d->table));
        names.append(column);
        // TypeMismatch keeps the edits; its message names the column as the grid heads it.
        values.append(d->db->toStorage(d->table, column, it.value(), d->shownCaption(column)));
    }

    QString sql;
    if (isNew) {
        if (names.isEmpty()) {
            sql = QStringLiteral("INSERT INTO \"%1\" DEFAULT VALUES").arg(d->table);
        } else {
            QStringList quoted, marks;
            for (const QString &n : names) {
                quoted.append(QLatin1Char('"') + n + QLatin1Char('"'));
                marks.append(QStringLiteral("?"));
            }
            sql = QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                      .arg(d->table, quoted.join(QLatin1String(", ")), marks.join(QLatin1String(", ")));
        }
    } else if (!names.isEmpty()) {
        QStringList sets;
        for (const QString &n : names)
            sets.append(QLatin1Char('"') + n + QStringLiteral("\" = ?"));
        sql = QStringLiteral("UPDATE \"%1\" SET %2 WHERE rowid = ?").arg(d->table, sets.join(QLatin1String(", ")));
    }

    qint64 rowid = isNew ? 0 : d->rows[row].rowid;
    if (!sql.isEmpty()) {
        Transaction transaction(*d->db);
        auto stmt = sql::prepare(h, sql);
        int index = 1;
        for (const QVariant &v : values)
            sql::bind(h, stmt.get(), index++, v);
        if (!isNew)
            sql::bind(h, stmt.get(), index, rowid);
        sql::step(h, stmt.get(), sql);
        if (isNew)
            rowid = sqlite3_last_insert_rowid(h);
        stmt.reset();
        transaction.commit();
    }

    // Read the row back as the query shows it.
    Impl::Row written;
    written.rowid = rowid;
    {
        auto read = sql::prepare(h, QStringLiteral("SELECT \"%1\".rowid, %2 FROM \"%1\" WHERE rowid = ?")
                                        .arg(d->table, d->selectList));
        sql::bind(h, read.get(), 1, rowid);
        if (sql::step(h, read.get()))
            written = d->readRow(read.get());
    }
    d->edits.clear();
    d->dirty = -1;
    const int last = columnCount() - 1;
    if (isNew) {
        // The written row takes the empty row's place (a change of that row),
        // then a new empty row is added after it (an insert that changes no
        // other row).
        const int newIndex = static_cast<int>(d->rows.size());
        d->newRowWithheld = true;
        d->rows.append(written);
        Q_EMIT dataChanged(index(newIndex, 0), index(newIndex, qMax(0, last)));
        beginInsertRows({}, newIndex + 1, newIndex + 1);
        d->newRowWithheld = false;
        endInsertRows();
    } else {
        d->rows[row] = written;
        Q_EMIT dataChanged(index(row, 0), index(row, qMax(0, last)));
    }
    Q_EMIT headerDataChanged(Qt::Vertical, row, row);
    if (afterUpdate)
        afterUpdate(row);
}

void GridModel::revertRow(int row) noexcept
{
    if (row < 0 || row != d->dirty)
        return;
    d->edits.clear();
    d->dirty = -1;
    const int last = columnCount() - 1;
    Q_EMIT dataChanged(index(row, 0), index(row, qMax(0, last)));
    Q_EMIT headerDataChanged(Qt::Vertical, row, row);
}

void GridModel::deleteRow(int row)
{
    if (row < 0 || row >= d->rows.size())
        return;
    if (!d->updatable)
        throw DbError(ErrorNo::NotUpdatable, QStringLiteral("Rækkerne i dette gitter kan ikke slettes."));
    sqlite3 *h = d->handle();
    {
        Transaction transaction(*d->db);
        auto stmt = sql::prepare(h, QStringLiteral("DELETE FROM \"%1\" WHERE rowid = ?").arg(d->table));
        sql::bind(h, stmt.get(), 1, d->rows[row].rowid);
        sql::step(h, stmt.get());
        stmt.reset();
        transaction.commit();
    }
    beginRemoveRows({}, row, row);
    d->rows.removeAt(row);
    if (d->dirty == row) {
        d->edits.clear();
        d->dirty = -1;
    } else if (d->dirty > row) {
        --d->dirty;
    }
    endRemoveRows();
}

int GridModel::findFirst(const QString &criterion, int from) const
{
    auto *self = const_cast<GridModel *>(this);
    sqlite3 *h = d->handle();
    from = qMax(0, from);
    if (d->updatable) {
        // Rows of the table that meet it, then the first of them in grid order.
        const QString classic = QStringLiteral("SELECT rowid FROM %1 WHERE (%2)").arg(d->table, criterion);
        auto stmt = sql::prepare(h, d->db->translate(classic), criterion);
        QSet<qint64> hits;
        while (sql::step(h, stmt.get(), criterion))
            hits.insert(sqlite3_column_int64(stmt.get(), 0));
        for (int row = from;; ++row) {
            if (row >= d->rows.size()) {
                if (!self->canFetchMore({}))
                    return -1;
                self->fetchMore({});
                if (row >= d->rows.size())
                    return -1;
            }
            if (hits.contains(d->rows[row].rowid))
                return row;
        }
    }
    // A read-only result: number its rows and ask for the first one that meets it.
    const QString translated = d->db->translate(d->query);
    const QString numbered =
        QStringLiteral("SELECT fjk_row FROM (SELECT ROW_NUMBER() OVER () - 1 AS fjk_row, * FROM (%1)) "
                       "WHERE fjk_row >= %2 AND (%3) ORDER BY fjk_row LIMIT 1")
            .arg(translated)
            .arg(from)
            .arg(d->db->translate(criterion));
    auto stmt = sql::prepare(h, numbered, criterion);
    if (!sql::step(h, stmt.get(), criterion))
        return -1;
    const int found = static_cast<int>(sqlite3_column_int64(stmt.get(), 0));
    while (found >= d->rows.size() && self->canFetchMore({}))
        self->fetchMore({});
    return found < d->rows.size() ? found : -1;
}

int GridModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return static_cast<int>(d->rows.size()) + (d->hasNewRow() ? 1 : 0);
}

int GridModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return static_cast<int>(d->columns.isEmpty() ? d->fields.size() : d->columns.size());
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const int field = d->modelToField.value(index.column(), -1);
    if (field < 0)
        return QString(QLatin1String(""));
    return displayText(d->value(index.row(), field));
}

bool GridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const int row = index.row();
    const int field = d->modelToField.value(index.column(), -1);
    if (field < 0)
        return false;
    if (d->dirty >= 0 && d->dirty != row)
        return false; // the other row must be written or dropped first
    const bool wasDirty = d->dirty == row;
    if (!d->edits.contains(field) && displayText(value) == displayText(d->value(row, field))
        && value.typeId() == QMetaType::QString)
        return true; // opened and left unchanged
    d->edits.insert(field, value);
    d->dirty = row;
    Q_EMIT dataChanged(index, index);
    if (!wasDirty)
        Q_EMIT headerDataChanged(Qt::Vertical, row, row);
    return true;
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return QString();
    if (!d->columns.isEmpty()) {
        if (section < 0 || section >= d->columns.size())
            return {};
        const GridColumn &c = d->columns[section];
        return c.caption.isEmpty() ? c.field : c.caption;
    }
    return d->fields.value(section);
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!d->updatable || d->modelToField.value(index.column(), -1) < 0)
        return f;
    const bool allowed = isNewRow(index.row()) ? d->allowAddNew : d->allowUpdate;
    if (allowed)
        f |= Qt::ItemIsEditable;
    return f;
}

bool GridModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && d->pending != nullptr;
}

void GridModel::fetchMore(const QModelIndex &parent)
{
    if (parent.isValid() || !d->pending || d->fetching)
        return;
    try {
        readMore();
    } catch (const DbError &e) {
        Q_EMIT readFailed(e.number(), e.description());
    }
}

void GridModel::readMore()
{
    appendRows(d->editable() ? -1 : FetchBatch);
}

void GridModel::readAll()
{
    appendRows(-1);
}

void GridModel::appendRows(int limit)
{
    // A view asked for rows from a slot of this very insert must wait: rows
    // read in between would land out of order.
    if (!d->pending || d->fetching)
        return;
    QScopedValueRollback fetching(d->fetching, true);
    QList<Impl::Row> more;
    std::optional<DbError> failure;
    try {
        more = d->fetch(limit);
    } catch (const DbError &e) {
        more = std::exchange(d->failedRows, {});
        failure = e;
    }
    const bool newRowAppears = d->hasNewRow();
    const int extra = static_cast<int>(more.size()) + (newRowAppears ? 1 : 0);
    if (extra > 0) {
        const int first = static_cast<int>(d->rows.size());
        beginInsertRows({}, first, first + extra - 1);
        d->rows += more;
        endInsertRows();
    }
    if (failure)
        throw *failure; // the rows read before it stay shown
}

} // namespace fjk
