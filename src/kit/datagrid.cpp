#include "datagrid.h"

#include "appcontext.h"
#include "dberror.h"
#include "errorpolicy.h"
#include "gridmodel.h"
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

namespace {

// Column headings with the grid's caption as a band above them.
class CaptionHeader final : public QHeaderView
{
public:
    explicit CaptionHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent) {}

    void setCaption(const QString &caption)
    {
        m_caption = caption;
        updateGeometry();
        if (auto *view = qobject_cast<QTableView *>(parentWidget()))
            view->updateGeometry();
        viewport()->update();
    }
    [[nodiscard]] const QString &caption() const { return m_caption; }

    [[nodiscard]] int captionHeight() const { return m_caption.isEmpty() ? 0 : fontMetrics().height() + 6; }

    QSize sizeHint() const override
    {
        QSize size = QHeaderView::sizeHint();
        size.rheight() += captionHeight();
        return size;
    }

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override
    {
        QHeaderView::paintSection(painter, rect.adjusted(0, captionHeight(), 0, 0), logicalIndex);
    }

    void paintEvent(QPaintEvent *event) override
    {
        QHeaderView::paintEvent(event);
        if (m_caption.isEmpty())
            return;
        QPainter painter(viewport());
        QStyleOptionHeader option;
        initStyleOption(&option);
        option.rect = QRect(0, 0, viewport()->width(), captionHeight());
        option.text = m_caption;
        option.textAlignment = Qt::AlignCenter;
        option.position = QStyleOptionHeader::OnlyOneSection;
        option.section = 0;
        style()->drawControl(QStyle::CE_Header, &option, &painter, this);
    }

    // The caption band is not a column heading: no sorting or resizing there.
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->position().y() < captionHeight())
            return event->accept();
        QHeaderView::mousePressEvent(event);
    }
    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        if (event->position().y() < captionHeight())
            return event->accept();
        QHeaderView::mouseDoubleClickEvent(event);
    }

private:
    QString m_caption;
};

// Record selectors: a marker for the current row (red while it has unsaved
// edits) and "*" on the empty row for adding.
class RecordSelectors final : public QHeaderView
{
public:
    explicit RecordSelectors(QTableView *view) : QHeaderView(Qt::Vertical, view), m_view(view) {}

    QSize sizeHint() const override
    {
        QSize size = QHeaderView::sizeHint();
        size.setWidth(twipsX(270));
        return size;
    }

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override
    {
        QStyleOptionHeader option;
        initStyleOption(&option);
        option.rect = rect;
        option.section = logicalIndex;
        option.position = QStyleOptionHeader::Middle;
        painter->save();
        style()->drawControl(QStyle::CE_HeaderSection, &option, painter, this);
        painter->restore();

        const auto *model = qobject_cast<const GridModel *>(m_view->model());
        if (!model)
            return;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        if (model->isNewRow(logicalIndex)) {
            painter->setPen(palette().color(QPalette::ButtonText));
            painter->drawText(rect, Qt::AlignCenter, QStringLiteral("*"));
        } else if (m_view->currentIndex().row() == logicalIndex) {
            const bool dirty = model->isDirty(logicalIndex);
            const int h = qMin(rect.height(), rect.width()) / 2;
            const QPointF c = QRectF(rect).center();
            const QPolygonF triangle{{c.x() - h / 2.0, c.y() - h / 2.0}, {c.x() + h / 2.0, c.y()},
                                     {c.x() - h / 2.0, c.y() + h / 2.0}};
            painter->setPen(Qt::NoPen);
            painter->setBrush(dirty ? QColor(0xb0, 0, 0) : palette().color(QPalette::ButtonText));
            painter->drawPolygon(triangle);
        }
        painter->restore();
    }

private:
    QTableView *m_view;
};

} // namespace

// Cells are edited as plain text; the model converts. Filtered columns refuse keys.
class GridCellDelegate final : public QStyledItemDelegate
{
public:
    explicit GridCellDelegate(DataGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        auto *editor = new QLineEdit(parent);
        editor->setFrame(false);
        if (const KeyFilter filter = m_grid->columnKeyFilter(index.column()); filter != KeyFilter::None)
            installKeyFilter(editor, filter);
        return editor;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        if (auto *box = qobject_cast<QLineEdit *>(editor))
            box->setText(index.data(Qt::DisplayRole).toString());
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        if (auto *box = qobject_cast<QLineEdit *>(editor))
            model->setData(index, box->text(), Qt::EditRole);
    }

protected:
    // A key that moves the cursor writes the cell and closes it at once, then
    // moves as it does on a closed cell. Qt's delegate would close it later
    // from the event loop, when a click elsewhere may have closed the cell
    // already (and Qt then warns of an editor not its own), and would let
    // Tab wrap round to the first row. The key goes no further, so the
    // window does not take Enter in a cell for Enter on a row.
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            auto *editor = qobject_cast<QLineEdit *>(object);
            if (editor && DataGrid::isMoveKey(key->key(), key->modifiers())) {
                Q_EMIT commitData(editor);
                Q_EMIT closeEditor(editor, QAbstractItemDelegate::NoHint);
                m_grid->moveByKey(key->key(), key->modifiers());
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    DataGrid *m_grid;
};

struct DataGrid::Impl
{
    explicit Impl(AppContext &c) : ctx(c) {}

    AppContext &ctx;
    QPointer<GridModel> model;
    CaptionHeader *header = nullptr;
    QHash<int, KeyFilter> keyFilters;
    bool restoring = false;
    bool reporting = false;
    bool refusalShown = false; // the pending row's refusal has been said
    bool fit = false;
    bool fitting = false;
    bool sizedByHand = false;
    QString columnAfterWrite;
    QHash<int, int> contentWidths; // column -> pixels its contents need, when sized to them
    QMetaObject::Connection resetConnection;
    QMetaObject::Connection visibilityConnection;
    QMetaObject::Connection dataConnection;
    QMetaObject::Connection readFailedConnection;
};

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

void DataGrid::setColumnAfterWrite(const QString &field)
{
    d->columnAfterWrite = field;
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
