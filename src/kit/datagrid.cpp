// SPDX-License-Identifier: GPL-3.0-or-later
// The data-bound grid: its model, current row, writing a row when the user
// leaves it, deleting, and moving by keys. Column widths are in
// datagridcolumns.cpp.
#include "datagrid.h"

#include "appcontext.h"
#include "captionheader.h"
#include "datagrid_p.h"
#include "dberror.h"
#include "errorpolicy.h"
#include "gridcelldelegate.h"
#include "gridmodel.h"
#include "recordselectors.h"
#include "style.h"
#include "widgethelpers.h"

#include <QApplication>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <utility>

namespace fjk {

DataGrid::DataGrid(AppContext &ctx, QWidget *parent) : QTableView(parent), d(std::make_unique<Impl>(ctx))
{
    d->header = new CaptionHeader(this);
    setHorizontalHeader(d->header);
    d->header->setSectionsMovable(false);
    d->header->setHighlightSections(false);
    d->header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    auto *selectors = new RecordSelectors(this);
    setVerticalHeader(selectors);
    selectors->setSectionResizeMode(QHeaderView::Fixed);
    selectors->setDefaultSectionSize(fontMetrics().height() + 6);
    selectors->setHighlightSections(false);
    selectors->setSectionsClickable(true);

    setItemDelegate(new GridCellDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::SelectedClicked);
    setTabKeyNavigation(true);
    setWordWrap(false);
    setAlternatingRowColors(false);

    connect(qApp, &QApplication::focusChanged, this, &DataGrid::onFocusChanged);
    // QTableView selects no row from its header in single selection of cells;
    // the row is selected once the header has handled the click.
    connect(selectors, &QHeaderView::sectionClicked, this, [this](int row) {
        setFocus(Qt::MouseFocusReason);
        selectWholeRow(row);
    });
    connect(d->header, &QHeaderView::sectionResized, this, [this] {
        if (!d->fitting)
            d->sizedByHand = true;
    });
}

DataGrid::~DataGrid() = default;

void DataGrid::setGridModel(GridModel *model)
{
    if (d->model) {
        disconnect(d->resetConnection);
        disconnect(d->visibilityConnection);
        disconnect(d->dataConnection);
        disconnect(d->readFailedConnection);
    }
    d->model = model;
    setModel(model);
    if (!model)
        return;
    d->resetConnection = connect(model, &QAbstractItemModel::modelReset, this, &DataGrid::applyColumns);
    d->visibilityConnection = connect(model, &GridModel::columnVisibilityChanged, this, [this](int column, bool visible) {
        setColumnHidden(column, !visible);
        fitColumns();
    });
    // New edits, or the row written or dropped: a refusal is news again.
    d->dataConnection = connect(model, &QAbstractItemModel::dataChanged, this, [this] { d->refusalShown = false; });
    // Queued: the view asks for rows while it lays out or paints.
    d->readFailedConnection = connect(
        model, &GridModel::readFailed, this,
        [this](int number, const QString &description) { reportReadFailure(number, description, false); },
        Qt::QueuedConnection);
    applyColumns();
}

void DataGrid::reportReadFailure(int number, const QString &description, bool all)
{
    QWidget *host = this;
    while (host->parentWidget() && !host->isWindow() && !qobject_cast<QMdiSubWindow *>(host->parentWidget()))
        host = host->parentWidget();
    QPointer<GridModel> model = d->model;
    bool reported = false;
    guarded(d->ctx, host, host->windowTitle(), [&](Procedure &p) {
        p.step([&] {
            if (!std::exchange(reported, true))
                throw DbError(number, description);
            if (model)
                all ? model->readAll() : model->readMore();
        });
    });
}

void DataGrid::readToEnd()
{
    if (!d->model || !d->model->canFetchMore({}))
        return;
    BusyCursor busy;
    try {
        d->model->readAll();
    } catch (const DbError &e) {
        reportReadFailure(e.number(), e.description(), true);
    }
    updateGeometries(); // the scroll range for the rows just read, before moving there
}

void DataGrid::verticalScrollbarValueChanged(int value)
{
    // The scroll bar dragged to the bottom means the end of the result, not
    // the next few rows (which would move the handle up again).
    QScrollBar *bar = verticalScrollBar();
    if (bar->isSliderDown() && value == bar->maximum() && d->model && d->model->canFetchMore({})) {
        readToEnd();
        scrollToBottom();
        return;
    }
    QTableView::verticalScrollbarValueChanged(value);
}

GridModel *DataGrid::gridModel() const
{
    return d->model;
}

void DataGrid::setColumnAfterWrite(const QString &field)
{
    d->columnAfterWrite = field;
}

int DataGrid::shownColumn(int from, int step) const
{
    if (!d->model)
        return -1;
    for (int column = from + step; column >= 0 && column < d->model->columnCount(); column += step) {
        if (!isColumnHidden(column))
            return column;
    }
    return -1;
}

void DataGrid::selectWholeRow(int row)
{
    if (!d->model || row < 0 || row >= d->model->rowCount())
        return;
    setCurrentRow(row);
    // Moving may have been refused by a row that cannot be written.
    if (currentRow() != row)
        return;
    selectionModel()->select(d->model->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    verticalHeader()->viewport()->update();
}

void DataGrid::setColumnKeyFilter(int column, KeyFilter filter)
{
    if (filter == KeyFilter::None)
        d->keyFilters.remove(column);
    else
        d->keyFilters.insert(column, filter);
}

KeyFilter DataGrid::columnKeyFilter(int column) const
{
    return d->keyFilters.value(column, KeyFilter::None);
}

void DataGrid::setCaption(const QString &caption)
{
    d->header->setCaption(caption);
    updateGeometries();
}

QString DataGrid::caption() const
{
    return d->header->caption();
}

int DataGrid::currentRow() const
{
    const QModelIndex index = currentIndex();
    return index.isValid() ? index.row() : -1;
}

void DataGrid::setCurrentRow(int row)
{
    if (!d->model || row < 0 || row >= d->model->rowCount())
        return;
    int column = currentIndex().column();
    if (column < 0 || isColumnHidden(column)) {
        column = 0;
        while (column < d->model->columnCount() && isColumnHidden(column))
            ++column;
    }
    setCurrentIndex(d->model->index(row, column));
}

void DataGrid::setCurrentCell(int row, const QString &field)
{
    if (!d->model)
        return;
    const int column = d->model->columnForField(field);
    if (column >= 0 && row >= 0 && row < d->model->rowCount())
        setCurrentIndex(d->model->index(row, column));
}

QString DataGrid::cellText(int row, const QString &field) const
{
    if (!d->model)
        return {};
    const int column = d->model->columnForField(field);
    if (column < 0 || row < 0 || row >= d->model->rowCount())
        return {};
    return d->model->index(row, column).data(Qt::DisplayRole).toString();
}

static QString plainMessage(const DbError &e)
{
    return e.description() + QLatin1Char(' ') + QString::number(e.number());
}

void DataGrid::reportRefusal(const QString &text)
{
    // One user action may try to write the row more than once (the focus
    // leaving the grid, then the click that moved it): said once.
    if (d->refusalShown)
        return;
    restorePointer();
    d->reporting = true;
    d->ctx.dialogs().message(text, Dialogs::Icon::Exclamation);
    d->reporting = false;
    d->refusalShown = true;
}

bool DataGrid::submit(int row)
{
    try {
        d->model->submitRow(row);
    } catch (const DbError &e) {
        reportRefusal(plainMessage(e));
        return false;
    }
    verticalHeader()->viewport()->update();
    Q_EMIT rowWritten(row);
    return true;
}

bool DataGrid::commitCurrentRow()
{
    if (!d->model || !d->model->isUpdatable())
        return true;
    // Only the cell open now: editors closed earlier may still wait to be deleted.
    if (state() == QAbstractItemView::EditingState) {
        if (QWidget *editor = indexWidget(currentIndex())) {
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }
    const int row = d->model->dirtyRow();
    if (row < 0)
        return true;
    if (!submit(row))
        return false;
    placeAfterWrite();
    return true;
}

void DataGrid::placeAfterWrite()
{
    if (d->columnAfterWrite.isEmpty())
        return;
    const QPersistentModelIndex at = currentIndex();
    QMetaObject::invokeMethod(
        this,
        [this, at] {
            // Not when the user has gone on meanwhile (typed, moved, or other rows were read).
            if (!d->model || !at.isValid() || currentIndex() != QModelIndex(at) || isEditing() || !isEnabled()
                || !isVisible())
                return;
            setFocus(Qt::OtherFocusReason);
            setCurrentCell(currentRow(), d->columnAfterWrite);
        },
        Qt::QueuedConnection);
}

bool DataGrid::deleteCurrentRow()
{
    const int row = currentRow();
    if (!d->model || row < 0 || !d->model->allowDelete())
        return false;
    if (d->model->isDirty(row))
        d->model->revertRow(row);
    if (d->model->isNewRow(row))
        return false;
    try {
        d->model->deleteRow(row);
    } catch (const DbError &e) {
        restorePointer();
        d->ctx.dialogs().message(plainMessage(e), Dialogs::Icon::Exclamation);
        return false;
    }
    return true;
}

void DataGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous); // commits an open cell editor
    verticalHeader()->viewport()->update();
    if (d->restoring || !d->model || !d->model->isUpdatable() || !previous.isValid()
        || previous.row() == current.row())
        return;
    const int row = d->model->dirtyRow();
    if (row < 0 || row != previous.row())
        return;
    try {
        d->model->submitRow(row);
    } catch (const DbError &e) {
        // Back to the row that could not be written, once the click or key
        // that moved away has been handled; then say why.
        const QString text = plainMessage(e);
        const int column = previous.column();
        QMetaObject::invokeMethod(
            this,
            [this, row, column, text] {
                if (d->model && row < d->model->rowCount()) {
                    d->restoring = true;
                    setCurrentIndex(d->model->index(row, column));
                    d->restoring = false;
                }
                reportRefusal(text);
            },
            Qt::QueuedConnection);
        return;
    }
    Q_EMIT rowWritten(row);
    placeAfterWrite();
}

bool DataGrid::isMoveKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (modifiers & ~(Qt::KeypadModifier | Qt::ShiftModifier))
        return false;
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Up:
    case Qt::Key_Down:
        return !(modifiers & Qt::ShiftModifier);
    default:
        return false;
    }
}

bool DataGrid::moveByKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (!isMoveKey(key, modifiers))
        return false;
    const bool tab = key == Qt::Key_Tab || key == Qt::Key_Backtab;
    if (tab && !tabKeyNavigation())
        return false;
    CursorAction action = MoveDown;
    if (tab)
        action = key == Qt::Key_Backtab || (modifiers & Qt::ShiftModifier) ? MovePrevious : MoveNext;
    else if (key == Qt::Key_Up)
        action = MoveUp;
    const QModelIndex target = moveCursor(action, modifiers);
    if (!target.isValid()) {
        // Tab past the grid's last cell (or Shift+Tab before its first): on to the next control.
        if (tab)
            QWidget::focusNextPrevChild(action == MoveNext);
        return true;
    }
    if (target != currentIndex())
        setCurrentIndex(target);
    scrollTo(target);
    return true;
}

QModelIndex DataGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    QModelIndex current = currentIndex();
    if (!d->model || !current.isValid())
        return QTableView::moveCursor(cursorAction, modifiers);
    // What is typed in the open cell belongs to the row it was typed in.
    if (state() == QAbstractItemView::EditingState) {
        if (QWidget *editor = indexWidget(current)) {
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }
    const int row = current.row();
    const int rows = d->model->rowCount();
    // Once something is typed into it, the row for adding has a new one below it.
    const bool growing = d->model->isNewRow(row) && d->model->isDirty(row);
    int targetRow = row;
    int targetColumn = current.column();
    switch (cursorAction) {
    case MoveNext:
    case MovePrevious: {
        const bool next = cursorAction == MoveNext;
        const int column = shownColumn(current.column(), next ? 1 : -1);
        if (column >= 0)
            return d->model->index(row, column);
        if (next ? row + 1 >= rows && !growing : row == 0)
            return {};
        targetRow = next ? row + 1 : row - 1;
        targetColumn = shownColumn(next ? -1 : d->model->columnCount(), next ? 1 : -1);
        break;
    }
    case MoveDown:
        if (row + 1 < rows || growing)
            targetRow = row + 1;
        break;
    default: {
        const QModelIndex target = QTableView::moveCursor(cursorAction, modifiers);
        if (!target.isValid() || target.row() == row)
            return target;
        targetRow = target.row();
        targetColumn = target.column();
    }
    }
    // The row left is written first (Down on the last row writes it too);
    // one that cannot be written keeps the cursor, and says why each time.
    if (d->model->isUpdatable() && d->model->isDirty(row) && (targetRow != row || cursorAction == MoveDown)) {
        d->refusalShown = false;
        if (!submit(row))
            return current;
        if (const int column = d->model->columnForField(d->columnAfterWrite);
            !d->columnAfterWrite.isEmpty() && column >= 0 && !isColumnHidden(column))
            targetColumn = column;
    }
    targetRow = qMin(targetRow, d->model->rowCount() - 1);
    return d->model->index(targetRow, targetColumn);
}

void DataGrid::keyPressEvent(QKeyEvent *event)
{
    if (d->model && moveByKey(event->key(), event->modifiers()))
        return event->accept();
    if (d->model && state() != QAbstractItemView::EditingState) {
        // Ctrl+End goes to the last row of the result, not of the rows read so far.
        if (event->matches(QKeySequence::MoveToEndOfDocument) || event->matches(QKeySequence::SelectEndOfDocument))
            readToEnd();
        const QModelIndex current = currentIndex();
        if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier && current.isValid()) {
            if (selectionModel()->isRowSelected(current.row(), {})) {
                if (d->model->isNewRow(current.row())) {
                    // Nothing of it is stored yet: deleting it drops what was
                    // typed, or it would be written as soon as the user moves on.
                    d->model->revertRow(current.row());
                    verticalHeader()->viewport()->update();
                } else if (d->model->allowDelete()) {
                    restorePointer();
                    if (d->ctx.dialogs().question(QStringLiteral("Skal rækken slettes ?"), Dialogs::Icon::Question))
                        deleteCurrentRow();
                }
            } else if (d->model->flags(current) & Qt::ItemIsEditable) {
                d->model->setData(current, QString(), Qt::EditRole);
            }
            return event->accept();
        }
        if (event->key() == Qt::Key_Space && event->modifiers() == Qt::ShiftModifier && current.isValid()) {
            selectWholeRow(current.row());
            return event->accept();
        }
        if (event->key() == Qt::Key_Escape && current.isValid() && d->model->isDirty(current.row())) {
            d->model->revertRow(current.row());
            verticalHeader()->viewport()->update();
            return event->accept();
        }
        const QString text = event->text();
        if (current.isValid() && !text.isEmpty() && text.at(0).isPrint()) {
            const KeyFilter filter = columnKeyFilter(current.column());
            if (filter != KeyFilter::None && !keyPasses(text.at(0), filter, QString()))
                return event->accept();
        }
    }
    QTableView::keyPressEvent(event);
}

void DataGrid::focusInEvent(QFocusEvent *event)
{
    // Back in the grid, the user sees the row again: a further refusal is said again.
    d->refusalShown = false;
    QTableView::focusInEvent(event);
}

// Leaving the grid for another control of the program writes the row; a
// dialog or another program taking the focus does not. A row that cannot be
// written takes the focus back, so the user is where the row can be put right.
void DataGrid::onFocusChanged(QWidget *old, QWidget *now)
{
    if (!d->model || !d->model->isUpdatable() || d->reporting || d->restoring)
        return;
    const auto inside = [this](QWidget *w) { return w && (w == this || isAncestorOf(w)); };
    if (!inside(old) || inside(now) || !now || now->window() != window())
        return;
    if (d->model->dirtyRow() < 0)
        return;
    if (!commitCurrentRow())
        QMetaObject::invokeMethod(this, qOverload<>(&QWidget::setFocus), Qt::QueuedConnection);
}

} // namespace fjk
