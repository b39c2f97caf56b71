#pragma once

#include <QTableView>

namespace fjk {

class AppContext;
class GridModel;

// The data-bound grid: a table view over a GridModel. Column captions,
// widths (twips) and visibility come from the model's GridColumns. When the
// model is updatable, the grid writes a row when the user leaves it (another
// row, or the grid loses the focus); a failure to write (a value its column
// cannot hold) shows a clear message through the dialog seam, keeps the row's
// edits and the current row, and leaves the grid usable.
class DataGrid : public QTableView
{
    Q_OBJECT

public:
    explicit DataGrid(AppContext &ctx, QWidget *parent = nullptr);

    void setGridModel(GridModel *model);
    [[nodiscard]] GridModel *gridModel() const;

    // Writes the current row when it has pending edits; false when it failed.
    bool commitCurrentRow();

    // Key filter (see widgethelpers.h) applied to typing in one column.
    void setColumnKeyFilter(int column, int mode);

    // Grid caption shown above the rows (the lookup grid's "Dobbeltklik = overfør værdi").
    void setCaption(const QString &caption);

Q_SIGNALS:
    void rowWritten(int row);

protected:
    struct Impl;
    Impl *d;
};

} // namespace fjk
