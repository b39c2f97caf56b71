// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to the data grid used by editors, searches and the lookup window.

#pragma once

#include <QTableView>

#include <memory>

namespace fjk {

class AppContext;
class GridModel;
enum class KeyFilter; // widgethelpers.h

// The data-bound grid: a table view over a GridModel. Column captions,
// widths (twips) and visibility come from the model's GridColumns. When the
// model is updatable, the grid writes a row when the user leaves it (another
// row, or the grid loses the focus); a failure to write (a value its column
// cannot hold) shows a clear message through the dialog seam, keeps the row's
// edits and the current row, and leaves the grid usable.
//
// Record selectors on the left mark the current row, a row with unsaved edits
// and the empty row for adding; a click on one (or Shift+Space) selects its
// row whole. Columns cannot be moved. Delete empties the current cell, as in
// any editable grid; only a row selected whole is deleted by it, after the
// question "Skal rækken slettes ?" (the row for adding just drops what was
// typed into it). Esc drops the current row's edits. A
// row that cannot be written is reported once for the edits it holds until
// the user comes back to the grid or changes them.
// Editing starts on typing, F2 or a click on the current cell, so a double
// click stays free for the window (transfer, open, pick a file).
//
// Keys move the cursor as in any data grid, from a closed cell or from the
// cell being typed into: Tab goes to the next cell and from a row's last
// cell to the first cell of the next row (from the row for adding, once it
// holds something, to the new row for adding); Shift+Tab goes back; at the
// grid's ends the focus moves on to the next control. Return and Down go to
// the row below, Up to the row above. Leaving a row with edits writes it
// first: a row that cannot be written keeps the cursor, so nothing typed
// after it ever lands in another row.
class DataGrid : public QTableView
{
    Q_OBJECT

public:
    explicit DataGrid(AppContext &ctx, QWidget *parent = nullptr);
    ~DataGrid() override;
    Q_DISABLE_COPY_MOVE(DataGrid)

    void setGridModel(GridModel *model);
    [[nodiscard]] GridModel *gridModel() const;

    // Writes the current row when it has pending edits (an open cell editor
    // is committed first); false when it failed (the message has been shown).
    bool commitCurrentRow();

    // Key filter (see widgethelpers.h) applied to typing in one column.
    void setColumnKeyFilter(int column, KeyFilter filter);
    [[nodiscard]] KeyFilter columnKeyFilter(int column) const;

    // Grid caption shown above the rows (the lookup grid's "Dobbeltklik = overfør værdi").
    void setCaption(const QString &caption);
    [[nodiscard]] QString caption() const;

    // Current row (-1 when none); setting it keeps the current column when
    // that column is shown, else the first shown column.
    [[nodiscard]] int currentRow() const;
    void setCurrentRow(int row);
    // Makes (row, column) current; the column by its field name.
    void setCurrentCell(int row, const QString &field);

    // The text a cell shows, by field name ("" when there is no such cell).
    [[nodiscard]] QString cellText(int row, const QString &field) const;

    [[nodiscard]] bool isEditing() const { return state() == QAbstractItemView::EditingState; }

    // The grid's own row deletion; false when nothing was deleted.
    bool deleteCurrentRow();

    // Selects a row whole, as its record selector does.
    void selectWholeRow(int row);

    // After a row has been written the cursor goes to this column (the first
    // a user types in a row) and the grid takes the focus back when the row
    // was written because the focus left it. None (empty): the cursor stays
    // where the move put it.
    void setColumnAfterWrite(const QString &field);

    // The width a shown column needs for its heading and the longest text of
    // its rows read so far; and the grid's width that shows every shown
    // column so, with the record selectors, a vertical scroll bar and the frame.
    [[nodiscard]] int columnContentWidth(int column) const;
    [[nodiscard]] int widthForContents() const;
    // Shown columns as wide as their contents need (the last one takes
    // what room is left; all shrink alike only when the grid is too narrow).
    void sizeColumnsToContents();

    // Columns fill the grid's width: the last shown column takes what the
    // others leave, and when the grid is narrower than their widths all
    // shrink in proportion, so no column is off screen. Widths set by hand
    // hold until the grid is filled again.
    void setFitColumns(bool fit);

Q_SIGNALS:
    void rowWritten(int row);

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void keyPressEvent(QKeyEvent *event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void focusInEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void verticalScrollbarValueChanged(int value) override;

private:
    void applyColumns();
    void fitColumns();
    // The rows of a large result still to come, at once (Ctrl+End, the
    // scroll bar dragged to the bottom); a failure is reported.
    void readToEnd();
    // A failed read of more rows goes through the error pattern of the
    // window the grid sits in; "Forsøg igen" reads on where it stopped.
    void reportReadFailure(int number, const QString &description, bool all);
    bool submit(int row);
    // A moving key pressed on the grid or in its open cell (Tab, Shift+Tab,
    // Return, Enter, Up, Down); false for any other key.
    bool moveByKey(int key, Qt::KeyboardModifiers modifiers);
    // After a click or the focus leaving wrote a row: the cursor to the
    // column after writing, once that event is over, unless the user has moved on.
    void placeAfterWrite();
    // The first shown column after `from` in the direction of `step` (+1 or -1); -1 when none.
    [[nodiscard]] int shownColumn(int from, int step) const;
    [[nodiscard]] static bool isMoveKey(int key, Qt::KeyboardModifiers modifiers);
    friend class GridCellDelegate;
    void reportRefusal(const QString &text);
    void onFocusChanged(QWidget *old, QWidget *now);

    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace fjk
