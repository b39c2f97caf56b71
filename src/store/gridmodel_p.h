// SPDX-License-Identifier: GPL-3.0-or-later
// The grid model's state, shared by its reading (gridmodel.cpp) and its
// writing (gridmodelediting.cpp). Not for use outside the model.
#pragma once

#include "gridmodel.h"
#include "sqlstatement.h"

#include <QDate>
#include <QStringList>

#include <sqlite3.h>

namespace fjk {

struct GridModel::Impl
{
    // Display texts: null -> "", dates "dd-mm-yyyy", numbers in decimal.
    static QString displayText(const QVariant &value)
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

    struct Row
    {
        qint64 rowid = 0;
        QList<QVariant> values;
    };

    Database *db = nullptr;
    QString query;
    QList<QVariant> parameters;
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

    // Forgets the rows read, the result still to be read and the edits.
    void dropRows()
    {
        pending.reset();
        resumeAt = -1;
        rows.clear();
        edits.clear();
        dirty = -1;
    }

    sqlite3 *handle() const
    {
        if (!db || !db->isOpen())
            throw DbError(ErrorNo::EngineError, QStringLiteral("Databasen er ikke åben."));
        return db->handle();
    }

    // Binds the query's values to a statement whose first marks are the query's.
    void bindParameters(sqlite3_stmt *stmt) const
    {
        for (int i = 0; i < parameters.size(); ++i)
            sql::bind(db->handle(), stmt, i + 1, parameters.at(i));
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

} // namespace fjk
