// SPDX-License-Identifier: GPL-3.0-or-later
// The data grid's column widths: as the columns say, fitted to the grid's
// width, or as wide as their contents.
#include "datagrid.h"

#include "datagrid_p.h"
#include "style.h"

#include <QHeaderView>
#include <QScopedValueRollback>
#include <QScrollBar>

namespace fjk {

// Header sections are rebuilt on every reset, so widths and hidden columns go back on.
void DataGrid::applyColumns()
{
    if (!d->model)
        return;
    d->refusalShown = false;
    d->contentWidths.clear();
    const QList<GridColumn> &columns = d->model->gridColumns();
    {
        QScopedValueRollback fitting(d->fitting, true);
        for (int i = 0; i < columns.size() && i < d->model->columnCount(); ++i) {
            setColumnHidden(i, !columns.at(i).visible);
            if (columns.at(i).widthTwips > 0)
                setColumnWidth(i, twipsX(columns.at(i).widthTwips));
        }
    }
    d->sizedByHand = false;
    fitColumns();
    // Other rows start at their first column and row, not where the last were scrolled to.
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
}

void DataGrid::setFitColumns(bool fit)
{
    d->fit = fit;
    fitColumns();
}

void DataGrid::fitColumns()
{
    if (!d->fit || d->sizedByHand || d->fitting || !d->model)
        return;
    const QList<GridColumn> &columns = d->model->gridColumns();
    QList<int> shown;
    QList<int> widths;
    int total = 0;
    for (int i = 0; i < d->model->columnCount(); ++i) {
        if (isColumnHidden(i))
            continue;
        const int given = i < columns.size() && columns.at(i).widthTwips > 0 ? twipsX(columns.at(i).widthTwips)
                                                                              : horizontalHeader()->defaultSectionSize();
        const int base = d->contentWidths.value(i, given);
        shown << i;
        widths << base;
        total += base;
    }
    const int room = viewport()->width();
    if (shown.isEmpty() || room <= 0 || total <= 0)
        return;
    // No column narrower than its heading needs (nor than it was given).
    QList<int> least;
    for (int k = 0; k < shown.size(); ++k)
        least << qMin(widths.at(k), qMax(horizontalHeader()->minimumSectionSize(),
                                         horizontalHeader()->sectionSizeHint(shown.at(k))));
    if (total > room) {
        for (int k = 0; k < widths.size(); ++k)
            widths[k] = qMax(least.at(k), int(qint64(widths.at(k)) * room / total));
    }
    int used = 0;
    for (int k = 0; k + 1 < shown.size(); ++k)
        used += widths.at(k);
    widths.last() = room - used;
    // What the narrow columns could not give up comes from the one with most to spare.
    while (widths.last() < least.last()) {
        int richest = -1;
        for (int k = 0; k + 1 < widths.size(); ++k) {
            if (widths.at(k) > least.at(k) && (richest < 0 || widths.at(k) - least.at(k) > widths.at(richest) - least.at(richest)))
                richest = k;
        }
        if (richest < 0)
            break;
        const int take = qMin(widths.at(richest) - least.at(richest), least.last() - widths.last());
        widths[richest] -= take;
        widths.last() += take;
    }
    QScopedValueRollback fitting(d->fitting, true);
    for (int k = 0; k < shown.size(); ++k)
        setColumnWidth(shown.at(k), qMax(least.at(k), widths.at(k)));
}

int DataGrid::columnContentWidth(int column) const
{
    if (!d->model || column < 0 || column >= d->model->columnCount())
        return 0;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // The text stands between two margins, left of the grid line.
    const int margins = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
    const QFontMetrics metrics(option.font);
    QAbstractItemDelegate *delegate = itemDelegateForColumn(column) ? itemDelegateForColumn(column) : itemDelegate();
    int width = horizontalHeader()->sectionSizeHint(column);
    for (int row = 0; row < d->model->rowCount(); ++row) {
        const QModelIndex index = d->model->index(row, column);
        const QString text = index.data(Qt::DisplayRole).toString();
        if (text.isEmpty())
            continue;
        width = qMax(width, qMax(metrics.horizontalAdvance(text) + margins, delegate->sizeHint(option, index).width()));
    }
    return width + (showGrid() ? 1 : 0);
}

int DataGrid::widthForContents() const
{
    int width = 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
    if (!verticalHeader()->isHidden())
        width += verticalHeader()->sizeHint().width();
    for (int column = 0; d->model && column < d->model->columnCount(); ++column) {
        if (!isColumnHidden(column))
            width += d->contentWidths.value(column, columnContentWidth(column));
    }
    return width;
}

void DataGrid::sizeColumnsToContents()
{
    if (!d->model)
        return;
    d->contentWidths.clear();
    for (int column = 0; column < d->model->columnCount(); ++column) {
        if (!isColumnHidden(column))
            d->contentWidths.insert(column, columnContentWidth(column));
    }
    d->sizedByHand = false;
    fitColumns();
}

void DataGrid::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    fitColumns();
}

bool DataGrid::viewportEvent(QEvent *event)
{
    const bool handled = QTableView::viewportEvent(event);
    // The viewport narrows when the vertical scroll bar comes.
    if (event->type() == QEvent::Resize)
        fitColumns();
    return handled;
}

} // namespace fjk
