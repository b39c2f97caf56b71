// SPDX-License-Identifier: GPL-3.0-or-later
// The grid model: its query, columns and permissions, reading rows as the view
// asks, and what the view shows. Writing rows is in gridmodelediting.cpp.
#include "gridmodel.h"

#include "gridmodel_p.h"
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

} // namespace

// A new model has a database but no query, and shows nothing until refresh().
GridModel::GridModel(Database *db, QObject *parent) : QAbstractTableModel(parent), d(std::make_unique<Impl>())
{
    d->db = db;
}

GridModel::~GridModel() = default;

void GridModel::setDatabase(Database *db)
{
    // The rows came from the old database, so they are dropped inside a reset. The query is kept
    // but not run again.
    beginResetModel();
    d->dropRows();
    d->db = db;
    endResetModel();
}

void GridModel::setQuery(const QString &dialectSql, const QList<QVariant> &parameters)
{
    // Only stored; it takes effect at the next refresh(), and the rows shown stay until then.
    d->query = dialectSql;
    d->parameters = parameters;
}

QString GridModel::query() const
{
    return d->query;
}

const QList<QVariant> &GridModel::parameters() const
{
    return d->parameters;
}

void GridModel::refresh()
{
    // All result state is cleared inside the reset, so a failed run leaves an empty model behind
    // rather than the old rows.
    beginResetModel();
    d->dropRows();
    d->fields.clear();
    d->fieldIndex.clear();
    d->dateField.clear();
    d->updatable = false;
    d->table.clear();
    d->selectList.clear();
    try {
        // A blank query leaves the model with no fields and no rows.
        if (!d->query.trimmed().isEmpty()) {
            sqlite3 *h = d->handle();
            const QString translated = d->db->translate(d->query);
            const SqlDialect::SelectShape shape = SqlDialect::analyzeSelect(translated);
            // Updatable needs all of these: a plain SELECT, one named table, "*" or plain column
            // names, and a table for which db->columns() is not empty.
            d->updatable = shape.isSelect && !shape.table.isEmpty() && (shape.star || shape.plainColumns)
                           && !d->db->columns(shape.table).isEmpty();
            QString run = translated;
            if (d->updatable) {
                d->table = shape.table;
                d->selectList = shape.selectList;
                // The table's rowid is put first, as column 0, so that rows can be written back.
                // The offset below skips it when reading the field names.
                run = QStringLiteral("SELECT \"%1\".rowid, %2 %3").arg(d->table, shape.selectList, shape.fromOn);
            }
            d->pending = sql::prepare(h, run, d->query);
            d->bindParameters(d->pending.get());
            const int offset = d->updatable ? 1 : 0;
            const int n = sqlite3_column_count(d->pending.get()) - offset;
            for (int i = 0; i < n; ++i) {
                const QString name = QString::fromUtf8(sqlite3_column_name(d->pending.get(), i + offset));
                d->fields.append(name);
                // Only the first column of a name goes into fieldIndex, compared in upper case.
                // With "NAVN" at 0 and at 3, a lookup of "navn" gives 0.
                if (!d->fieldIndex.contains(name.toUpper()))
                    d->fieldIndex.insert(name.toUpper(), i);
                d->dateField.append(sql::declaredDate(d->pending.get(), i + offset));
            }
            // An editable grid reads every row at once; any other grid reads 200 rows now and the
            // rest through fetchMore.
            d->rows = d->fetch(d->editable() ? -1 : FetchBatch);
        }
    } catch (...) {
        d->pending.reset();
        // The state is cleared and the reset ended before rethrowing, so beginResetModel is always
        // paired with endResetModel.
        d->resumeAt = -1;
        d->failedRows.clear();
        d->rows.clear();
        d->mapColumns();
        endResetModel();
        throw;
    }
    // The model columns are mapped only once the result fields are known.
    d->mapColumns();
    endResetModel();
}

void GridModel::setColumns(const QList<GridColumn> &columns)
{
    beginResetModel();
    // A reset is needed because the column count and the column-to-field mapping change.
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
    // A column out of range, or a visibility that does not change, emits nothing.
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
    // No reset, only a header signal. An empty caption makes headerData fall back to the field
    // name.
    d->columns[column].caption = caption;
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

int GridModel::columnForField(const QString &field) const
{
    // Without grid columns, the number is a result field index; with them, it is the first grid
    // column whose field matches in any case.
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
    // When nothing changes there is no reset.
    if (permission == allow)
        return;
    beginResetModel();
    permission = allow;
    // The error is held until endResetModel() has run, so readFailed is emitted while the model is
    // consistent.
    std::optional<DbError> failure;
    // Rows are read only when the grid counts as editable after this change and rows are still
    // pending.
    if (d->editable() && d->pending) {
        try {
            d->rows += d->fetch(-1);
        } catch (const DbError &e) {
            // The rows read before the failure are kept.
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
    // No reset, because flags() does not depend on deleting.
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
    // The new row has index rows.size(), one past the last result row.
    return d->hasNewRow() && row == d->rows.size();
}

QVariant GridModel::fieldValue(int row, const QString &field) const
{
    // The field is looked up by result column, not grid column; an unknown field gives an invalid
    // QVariant.
    const int f = d->fieldIndex.value(field.toUpper(), -1);
    if (f < 0)
        return {};
    return d->value(row, f);
}

int GridModel::findFirst(const QString &criterion, int from) const
{
    // Finding a row may read more rows, which changes the model, hence the const_cast.
    auto *self = const_cast<GridModel *>(this);
    sqlite3 *h = d->handle();
    from = qMax(0, from);
    if (d->updatable) {
        // Rows of the table that meet it, then the first of them in grid order.
        const QString classic = QStringLiteral("SELECT rowid FROM %1 WHERE (%2)").arg(d->table, criterion);
        // The criterion runs against the whole table; the query's parameters are not bound to this
        // statement.
        auto stmt = sql::prepare(h, d->db->translate(classic), criterion);
        QSet<qint64> hits;
        while (sql::step(h, stmt.get(), criterion))
            hits.insert(sqlite3_column_int64(stmt.get(), 0));
        // Grid order can differ from the table's, so the grid rows are walked from `from`, reading
        // more when they run out.
        for (int row = from;; ++row) {
            if (row >= d->rows.size()) {
                if (!self->canFetchMore({}))
                    return -1;
                self->fetchMore({});
                // fetchMore can add nothing, for example while a read is under way or after a
                // failure it reports through readFailed; the check stops the loop then.
                if (row >= d->rows.size())
                    return -1;
            }
            if (hits.contains(d->rows[row].rowid))
                return row;
        }
    }
    // A read-only result: number its rows and ask for the first one that meets it.
    const QString translated = d->db->translate(d->query);
    // ROW_NUMBER() - 1 gives each row its 0-based place, which the grid's row index follows. With
    // from = 5 and the first match in place 7, this returns 7.
    const QString numbered =
        QStringLiteral("SELECT fjk_row FROM (SELECT ROW_NUMBER() OVER () - 1 AS fjk_row, * FROM (%1)) "
                       "WHERE fjk_row >= %2 AND (%3) ORDER BY fjk_row LIMIT 1")
            .arg(translated, QString::number(from), d->db->translate(criterion));
    auto stmt = sql::prepare(h, numbered, criterion);
    // The query's marks come first in the numbered text, so bindParameters binds them first; the
    // criterion's text comes after them.
    d->bindParameters(stmt.get()); // the query's marks come first in the numbered text
    if (!sql::step(h, stmt.get(), criterion))
        return -1;
    const int found = static_cast<int>(sqlite3_column_int64(stmt.get(), 0));
    // More rows are read until the found row is loaded; when the reading stops first, the result
    // is -1.
    while (found >= d->rows.size() && self->canFetchMore({}))
        self->fetchMore({});
    return found < d->rows.size() ? found : -1;
}

int GridModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    // The empty adding row counts as one more row when hasNewRow() holds.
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
    // A model column bound to no result field shows empty text.
    const int field = d->modelToField.value(index.column(), -1);
    if (field < 0)
        return QString(QLatin1String(""));
    return Impl::displayText(d->value(index.row(), field));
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
    // Read-only models and unbound columns are never editable. The new row follows allowAddNew;
    // every other row follows allowUpdate.
    if (!d->updatable || d->modelToField.value(index.column(), -1) < 0)
        return f;
    const bool allowed = isNewRow(index.row()) ? d->allowAddNew : d->allowUpdate;
    if (allowed)
        f |= Qt::ItemIsEditable;
    return f;
}

bool GridModel::canFetchMore(const QModelIndex &parent) const
{
    // More can be read while a statement is pending.
    return !parent.isValid() && d->pending != nullptr;
}

void GridModel::fetchMore(const QModelIndex &parent)
{
    if (parent.isValid() || !d->pending || d->fetching)
        return;
    try {
        readMore();
    } catch (const DbError &e) {
        // A view cannot handle an exception here, so the error goes out as a signal.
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
    // The flag is reset on every exit, including a throw.
    QScopedValueRollback fetching(d->fetching, true);
    QList<Impl::Row> more;
    std::optional<DbError> failure;
    try {
        more = d->fetch(limit);
    } catch (const DbError &e) {
        // After a failure, the rows read before it are still inserted.
        more = std::exchange(d->failedRows, {});
        failure = e;
    }
    // hasNewRow() is asked after the read; when it holds, the insert covers the new empty row as
    // well as the rows read.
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
