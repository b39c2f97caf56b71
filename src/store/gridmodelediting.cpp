// SPDX-License-Identifier: GPL-3.0-or-later
// The grid model's writing: edits held per row, written in one transaction
// (insert or update) with the before-update hook run first, and deletion.
#include "gridmodel.h"

#include "gridmodel_p.h"

namespace fjk {

// Keeps the typed value as a pending edit of its row rather than writing it; only one row holds
// edits at a time, and submitRow() or revertRow() ends them.
bool GridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const int row = index.row();
    const int field = d->modelToField.value(index.column(), -1);
    if (field < 0)
        return false;
    // Edits are keyed by result column alone, so a second row's edits would mix with the first's;
    // a cell of another row is refused until the dirty row is written or reverted.
    if (d->dirty >= 0 && d->dirty != row)
        return false; // the other row must be written or dropped first
    const bool wasDirty = d->dirty == row;
    // A string whose display text matches what the cell already shows, in a field not yet edited,
    // records nothing. For example, opening a date cell showing "05-03-2021" and leaving
    // "05-03-2021" keeps the row clean. Values of other types are always kept.
    if (!d->edits.contains(field) && Impl::displayText(value) == Impl::displayText(d->value(row, field))
        && value.typeId() == QMetaType::QString)
        return true; // opened and left unchanged
    d->edits.insert(field, value);
    d->dirty = row;
    Q_EMIT dataChanged(index, index);
    // The vertical header changes only when the row first becomes dirty, not on each further edit
    // of it.
    if (!wasDirty)
        Q_EMIT headerDataChanged(Qt::Vertical, row, row);
    return true;
}

bool GridModel::isDirty(int row) const noexcept
{
    // A row of -1 never counts as dirty, although d->dirty is -1 whenever nothing is pending.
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

    // An existing row starts from all its stored values, so beforeUpdate sees the whole row. A new
    // row starts from an empty buffer and sees only what was typed.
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
        // An existing row skips a field that was neither edited nor changed by the hook. A value
        // that compares equal to the stored one but differs in being null still counts as a
        // change.
        if (!isNew) {
            const bool edited = f >= 0 && d->edits.contains(f);
            const QVariant stored = f >= 0 ? d->rows[row].values[f] : QVariant();
            if (!edited && it.value() == stored && it.value().isNull() == stored.isNull())
                continue;
        } else if (!it.value().isValid()) {
            continue;
        }
        QString column;
        // Matches the table's columns without regard to case and writes the table's own spelling.
        // A field the table lacks throws before anything is written.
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
            // A new row with nothing to write is still inserted, using the table's defaults.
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
        // The rowid is bound after every value, to the last mark, the one in the WHERE clause.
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
        // Reads the row back with the query's select list, so its values line up with the result
        // columns. If the row is not found, only the rowid is kept and every value reads as empty.
        auto read = sql::prepare(h, QStringLiteral("SELECT \"%1\".rowid, %2 FROM \"%1\" WHERE rowid = ?")
                                        .arg(d->table, d->selectList));
        sql::bind(h, read.get(), 1, rowid);
        if (sql::step(h, read.get()))
            written = d->readRow(read.get());
    }
    // Edits are dropped only after the write and the read-back succeed. Any throw above leaves the
    // row dirty with its edits.
    d->edits.clear();
    d->dirty = -1;
    const int last = columnCount() - 1;
    if (isNew) {
        // The written row takes the empty row's place (a change of that row),
        // then a new empty row is added after it (an insert that changes no
        // other row).
        const int newIndex = static_cast<int>(d->rows.size());
        // While the flag is set, hasNewRow() is false, so the appended row stands where the empty
        // row stood. The next empty row appears at newIndex + 1 only once the flag is cleared
        // inside the insert.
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

// Drops the row's edits without writing, then announces the whole row so views show the stored
// values again.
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
    // Indexes past the rows read, such as the empty new row, are ignored.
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
    // The model changes only after the delete is committed; a failed delete throws and leaves the
    // rows as they were.
    beginRemoveRows({}, row, row);
    d->rows.removeAt(row);
    // The deleted row's own edits are dropped, and a dirty row below it moves up one. For example,
    // with row 7 dirty, deleting row 3 makes row 6 dirty.
    if (d->dirty == row) {
        d->edits.clear();
        d->dirty = -1;
    } else if (d->dirty > row) {
        --d->dirty;
    }
    endRemoveRows();
}

} // namespace fjk
