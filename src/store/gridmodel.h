// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to the grid model behind every data grid.

#pragma once

#include "database.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QVariant>

#include <functional>
#include <memory>

namespace fjk {

struct GridColumn
{
    QString field;      // result column the grid column is bound to
    QString caption;    // heading
    int widthTwips = 0; // 0 = let the view decide
    bool visible = true;
};

// The values of one grid row about to be written; hooks may change them.
class RowBuffer
{
public:
    [[nodiscard]] bool isNew() const noexcept { return m_isNew; }
    [[nodiscard]] QVariant value(const QString &field) const { return m_values.value(field.toUpper()); }
    void setValue(const QString &field, const QVariant &value) { m_values.insert(field.toUpper(), value); }
    [[nodiscard]] const QHash<QString, QVariant> &values() const noexcept { return m_values; }

    explicit RowBuffer(bool isNew = false) : m_isNew(isNew) {}

private:
    bool m_isNew;
    QHash<QString, QVariant> m_values; // upper-case field name -> value as typed (text) or stored
};

// Data source for the data-bound grids. Over a query on one table ("SELECT *
// FROM T ...") it is updatable: edits are kept per row until submitRow()
// writes them in one transaction, with the before-update hook run first. Over
// anything else (joins, expressions) it is read-only. data() never runs SQL.
//
// Display texts: null -> "", dates "dd-mm-yyyy", numbers in decimal.
class GridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit GridModel(Database *db, QObject *parent = nullptr);
    ~GridModel() override;

    void setDatabase(Database *db);
    // Does not run it. Each "?" in the SQL takes the next of `parameters`,
    // bound when the query runs: values typed by the user go in that way.
    void setQuery(const QString &dialectSql, const QList<QVariant> &parameters = {});
    [[nodiscard]] QString query() const;
    [[nodiscard]] const QList<QVariant> &parameters() const;
    void refresh();                           // runs the query; throws DbError

    // Model columns are these, in order; without them every result column shows.
    void setColumns(const QList<GridColumn> &columns);
    [[nodiscard]] const QList<GridColumn> &gridColumns() const;
    void setColumnVisible(int column, bool visible); // emits columnVisibilityChanged
    void setColumnCaption(int column, const QString &caption);
    [[nodiscard]] int columnForField(const QString &field) const; // -1 when absent

    [[nodiscard]] bool isUpdatable() const noexcept;
    void setAllowAddNew(bool allow);
    void setAllowUpdate(bool allow);
    void setAllowDelete(bool allow);
    [[nodiscard]] bool allowAddNew() const noexcept;
    [[nodiscard]] bool allowUpdate() const noexcept;
    [[nodiscard]] bool allowDelete() const noexcept;

    // Rows of the result, not counting the empty row for adding at the end.
    [[nodiscard]] int resultRowCount() const noexcept;
    [[nodiscard]] bool isNewRow(int row) const noexcept; // the empty last row
    [[nodiscard]] QVariant fieldValue(int row, const QString &field) const; // stored (or pending) value

    [[nodiscard]] bool isDirty(int row) const noexcept;
    [[nodiscard]] int dirtyRow() const noexcept; // -1 when no row has pending edits
    void submitRow(int row);  // writes pending edits (insert or update); throws DbError, edits kept
    void revertRow(int row) noexcept;
    void deleteRow(int row);  // throws DbError

    // First row in order (from `from` on) meeting a dialect criterion, or -1.
    [[nodiscard]] int findFirst(const QString &criterion, int from = 0) const;

    std::function<void(RowBuffer &)> beforeUpdate; // set parent keys, defaults
    std::function<void(int row)> afterUpdate;

    // QAbstractTableModel
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Reads the next rows as the view asks; a failure is reported through
    // readFailed, and the rows already read stay.
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

    // The same read, throwing DbError: the next batch, or everything that is
    // left when the grid is editable. A read that failed goes on where it stopped.
    void readMore();
    // Reads every row still to come (the end of a large result); throws DbError.
    void readAll();

Q_SIGNALS:
    void columnVisibilityChanged(int column, bool visible);
    // A read of rows still to come failed (the view's fetchMore, or a grid made editable).
    void readFailed(int number, const QString &description);

private:
    void setEditPermission(bool &permission, bool allow); // allowAddNew or allowUpdate
    void appendRows(int limit);

    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace fjk
