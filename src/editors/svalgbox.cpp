// SPDX-License-Identifier: GPL-3.0-or-later
// The lookup window SVALGBOX: the user's own lookup lists, edited and picked from.

#include "svalgbox.h"

#include "appcontext.h"
#include "convert.h"
#include "datagrid.h"
#include "dberror.h"
#include "errorpolicy.h"
#include "gridmodel.h"
#include "lookuppick.h"
#include "style.h"
#include "toolbar.h"
#include "widgethelpers.h"

#include <QAction>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QToolBar>

namespace fjk {

namespace {

constexpr int ToolbarHeight = 420;
constexpr int FrameTop = 450;
constexpr int FrameHeight = 720;
constexpr int GridTop = FrameTop + FrameHeight + 60;

// A text in quotes for an SQL condition; the empty category still gives a
// condition that matches nothing rather than a bare Null glued to ORDER BY.
QString quotedText(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("''") : TextToField(text, ToField::SqlValue).toString();
}

} // namespace

QWidget *SVALGBOX::openFor(AppContext &ctx, const QString &category)
{
    QWidget *window = ctx.openWindow ? ctx.openWindow(QStringLiteral("SVALGBOX")) : nullptr;
    // Already the active window it is not activated again, and would still
    // show the list of an earlier pick.
    if (auto *lookup = qobject_cast<SVALGBOX *>(window); lookup && lookup->shownCategory() != category)
        lookup->Form_Activate();
    return window;
}

SVALGBOX::SVALGBOX(AppContext &ctx, QWidget *parent) : QWidget(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("SVALGBOX"));
    setWindowTitle(QStringLiteral("Vælg"));
    Style::applyWindow(this);

    m_toolbar = makeToolbar1(this,
                             {{.key = QStringLiteral("Help"), .text = QStringLiteral("Hjælp (F1)"),
                               .picture = QStringLiteral("help"), .separatorAfter = true},
                              {.key = QStringLiteral("First"), .text = QStringLiteral("Første (F5)"),
                               .picture = QStringLiteral("first")},
                              {.key = QStringLiteral("Previus"), .text = QStringLiteral("Forrige (F6)"),
                               .picture = QStringLiteral("previous")},
                              {.key = QStringLiteral("Next"), .text = QStringLiteral("Næste (F7)"),
                               .picture = QStringLiteral("next")},
                              {.key = QStringLiteral("Last"), .text = QStringLiteral("Sidste (F8)"),
                               .picture = QStringLiteral("last")}},
                             [this](const QString &key) { toolbarClicked(key); })
                    .bar;

    auto *frame = Style::frame(QStringLiteral("Søg efter"), this);
    m_frame = frame;
    m_searchValue = new QLineEdit(frame);
    m_searchValue->setObjectName(QStringLiteral("SØGVÆRDI"));
    m_searchText = new QLineEdit(frame);
    m_searchText->setObjectName(QStringLiteral("SØGTEKST"));
    for (QLineEdit *box : {m_searchValue, m_searchText}) {
        box->setMaxLength(30);
        installSelectAllOnFocus(box);
        connect(box, &QLineEdit::textChanged, this, &SVALGBOX::search);
    }
    m_searchText->setPlaceholderText(QStringLiteral("Tekst"));
    m_searchText->setAccessibleName(QStringLiteral("Søg efter tekst"));
    auto *row = new QHBoxLayout(frame);
    // The boxes stand over the columns they search.
    row->setContentsMargins(twipsX(330), twipsY(60), twipsX(60), twipsY(60));
    row->addWidget(m_searchValue);
    row->addWidget(m_searchText, 1);
    m_searchValue->setFixedWidth(twipsX(2434 - 60));

    m_model = new GridModel(&ctx.database(), this);
    m_model->setColumns({
        {QStringLiteral("VALGID"), QStringLiteral("VALGID"), 0, false},
        {QStringLiteral("VALGTYPE"), QStringLiteral("VALGTYPE"), 0, false},
        {QStringLiteral("VALGNAVN"), QStringLiteral("VALGNAVN"), 0, false},
        {QStringLiteral("VALGALFA"), QStringLiteral("Værdi"), 2434, true},
        {QStringLiteral("VALGNUM"), QStringLiteral("VALGNUM"), 0, false},
        {QStringLiteral("VALGTEKST"), QStringLiteral("Tekst"), 4022, true},
    });
    m_model->setAllowAddNew(true);
    m_model->setAllowUpdate(true);
    m_model->setAllowDelete(true);
    // Every row written belongs to the list on the screen, whatever the request holds by then.
    m_model->beforeUpdate = [this](RowBuffer &row) {
        row.setValue(QStringLiteral("VALGTYPE"), m_listType);
        row.setValue(QStringLiteral("VALGNAVN"), m_category);
        // Stored as every text box is, without blanks around it: a value
        // kept with them would never match the code typed into a record.
        for (const QString &field : {QStringLiteral("VALGALFA"), QStringLiteral("VALGTEKST")}) {
            const QVariant typed = row.value(field);
            if (typed.typeId() == QMetaType::QString)
                row.setValue(field, typed.toString().trimmed());
        }
    };

    m_grid = new DataGrid(ctx, this);
    m_grid->setObjectName(QStringLiteral("TDBGrid1"));
    m_grid->setGridModel(m_model);
    m_grid->setCaption(QStringLiteral("Dobbeltklik = overfør værdi"));
    // Named as the window is: "Vælg Genre" once a list is asked for.
    m_grid->setAccessibleName(windowTitle());
    m_grid->setColumnKeyFilter(m_model->columnForField(QStringLiteral("VALGNUM")), KeyFilter::Digits);
    // The window is narrower than the two columns' widths; both stay in sight.
    m_grid->setFitColumns(true);
    m_grid->installEventFilter(this);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this] { Transfer(); });
    // The value search box stands over the value column, as wide as it.
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int width) {
        if (column == m_model->columnForField(QStringLiteral("VALGALFA")))
            m_searchValue->setFixedWidth(qMax(twipsX(600), width - twipsX(60)));
    });

    setMinimumSize(twipsX(2000), twipsY(GridTop + 1000));
    resize(twipsX(4440), twipsY(5055));
}

SVALGBOX::~SVALGBOX()
{
    // A pick still pending ends with the window.
    if (!m_ctx.lookup.Category.isEmpty())
        m_ctx.setLookupCategory(QString());
}

void SVALGBOX::toolbarClicked(const QString &key)
{
    if (key == QLatin1String("Help")) {
        if (m_ctx.showHelp)
            m_ctx.showHelp(QStringLiteral("svalgbox"));
    } else {
        runMoveButton(this, key);
    }
}

void SVALGBOX::Form_Activate()
{
    guarded(
        m_ctx, this, windowTitle(),
        [this](Procedure &p) {
            BusyCursor busy;
            p.step([this] {
                m_category = m_ctx.lookup.Category;
                m_listType = m_ctx.lookup.ListType;
                m_model->setQuery(QStringLiteral("SELECT * ") + QStringLiteral("FROM SVALGBOX ")
                                  + QStringLiteral("WHERE VALGNAVN = ") + quotedText(m_category)
                                  + QStringLiteral("ORDER BY VALGALFA "));
                // Rows typed while no list is asked for would belong to no list.
                m_model->setAllowAddNew(!m_category.isEmpty());
                m_model->refresh();
            });
            const QString word = m_ctx.lookup.Caption;
            setWindowTitle(QStringLiteral("Vælg ") + word);
            m_grid->setAccessibleName(windowTitle());
            const int valueColumn = m_model->columnForField(QStringLiteral("VALGALFA"));
            m_model->setColumnCaption(valueColumn, word);
            m_model->setColumnVisible(m_model->columnForField(QStringLiteral("VALGNUM")), false);
            m_searchValue->setPlaceholderText(word);
            m_searchValue->setAccessibleName(QStringLiteral("Søg efter ") + word);
            m_searchValue->clear();
            m_searchText->clear();
            p.step([this] { fitToList(); });
            if (m_model->resultRowCount() > 0 && m_grid->currentRow() < 0)
                m_grid->setCurrentRow(0);
            m_searchValue->setFocus();
        },
        ErrorExceptions{{}, {ErrorNo::CannotMoveMinimized}});
}

// The window is as wide as the list's longest entries need, and never
// narrower than its design width, but it stays within the screen and the
// main window's area (its columns then share what room there is).
void SVALGBOX::fitToList()
{
    m_grid->sizeColumnsToContents();
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    QWidget *outer = sub ? static_cast<QWidget *>(sub) : this;
    const int frameWidth = outer->width() - width();
    const QSize wanted(qMax(twipsX(4440), m_grid->widthForContents() + twipsX(100) + frameWidth), twipsY(5055));
    QSize room = screen() ? screen()->availableGeometry().size() : wanted;
    QMdiArea *area = sub ? sub->mdiArea() : nullptr;
    if (area)
        room = room.boundedTo(area->viewport()->size());
    outer->resize(wanted.boundedTo(room));
    if (!area)
        return;
    // Grown towards the area's right or bottom edge, it moves back inside.
    QRect placed = sub->geometry();
    const QRect view = area->viewport()->rect();
    if (placed.right() > view.right())
        placed.moveRight(view.right());
    if (placed.bottom() > view.bottom())
        placed.moveBottom(view.bottom());
    placed.moveTopLeft(QPoint(qMax(0, placed.left()), qMax(0, placed.top())));
    sub->move(placed.topLeft());
}

void SVALGBOX::Form_LostFocus()
{
    m_ctx.setLookupCategory(QString());
}

void SVALGBOX::search()
{
    if (m_model->resultRowCount() == 0)
        return;
    QString criterion;
    if (!m_searchValue->text().isEmpty())
        criterion = QStringLiteral("VALGALFA LIKE ") + TextToField(m_searchValue->text() + QLatin1Char('*'), ToField::SqlValue).toString();
    if (!m_searchText->text().isEmpty()) {
        if (!criterion.isEmpty())
            criterion += QStringLiteral(" AND ");
        criterion += QStringLiteral("VALGTEKST LIKE ") + TextToField(m_searchText->text() + QLatin1Char('*'), ToField::SqlValue).toString();
    }
    if (criterion.isEmpty()) {
        m_grid->setCurrentRow(0);
        return;
    }
    guarded(m_ctx, this, windowTitle(), [&](Procedure &) {
        const int row = m_model->findFirst(criterion);
        if (row >= 0) {
            m_grid->setCurrentRow(row);
            m_grid->scrollTo(m_grid->currentIndex(), QAbstractItemView::PositionAtTop);
        }
    });
}

void SVALGBOX::Transfer()
{
    guarded(m_ctx, this, windowTitle(), [this](Procedure &) {
        if (!m_grid->commitCurrentRow())
            return;
        const int row = m_grid->currentRow();
        const QString value = m_grid->cellText(row, QStringLiteral("VALGALFA"));
        const QString text = m_grid->cellText(row, QStringLiteral("VALGTEKST"));
        const QString caller = m_ctx.lookup.Caller;
        completeLookup(m_ctx, value, text);
        for (int c = 0; c < CollectionCount; ++c) {
            if (caller == editorName(static_cast<Collection>(c))) {
                if (m_ctx.openWindow)
                    m_ctx.openWindow(caller);
                break;
            }
        }
    });
}

void SVALGBOX::move(RecordMove to)
{
    guarded(
        m_ctx, this, windowTitle(),
        [this, to](Procedure &) {
            const int rows = m_model->resultRowCount();
            if (rows == 0)
                return;
            const int current = m_grid->currentRow();
            int target = current;
            switch (to) {
            case RecordMove::First:
                target = 0;
                break;
            case RecordMove::Previous:
                if (current <= 0)
                    return;
                target = current - 1;
                break;
            case RecordMove::Next:
                if (current + 1 >= rows)
                    throw DbError(ErrorNo::InvalidPropertyValue, QStringLiteral("Ugyldig egenskabsværdi"));
                target = current + 1;
                break;
            case RecordMove::Last:
                target = rows - 1;
                break;
            }
            m_grid->setCurrentRow(target);
        },
        ErrorExceptions{{ErrorNo::InvalidPropertyValue}, {}});
}

void SVALGBOX::MoveFirst()
{
    move(RecordMove::First);
}

void SVALGBOX::MovePrevius()
{
    move(RecordMove::Previous);
}

void SVALGBOX::MoveNext()
{
    move(RecordMove::Next);
}

void SVALGBOX::MoveLast()
{
    move(RecordMove::Last);
}

void SVALGBOX::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_toolbar->setGeometry(0, 0, width(), twipsY(ToolbarHeight));
    m_frame->setGeometry(twipsX(60), twipsY(FrameTop), qMax(0, width() - twipsX(100)), twipsY(FrameHeight));
    if (isMinimized())
        return;
    const int top = twipsY(GridTop);
    m_grid->setGeometry(twipsX(60), top, qMax(0, width() - twipsX(100)), qMax(0, height() - top - twipsY(50)));
}

void SVALGBOX::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_placed)
        return;
    m_placed = true;
    // Once the MDI area has placed the new window, centre it in the main window.
    QMetaObject::invokeMethod(
        this, [this] { CenterInMainWindow(this, m_ctx); }, Qt::QueuedConnection);
}

void SVALGBOX::closeEvent(QCloseEvent *event)
{
    if (!m_grid->commitCurrentRow()) {
        event->ignore();
        return;
    }
    m_ctx.setLookupCategory(QString());
    QWidget::closeEvent(event);
}

bool SVALGBOX::eventFilter(QObject *watched, QEvent *event)
{
    // Enter on a row hands it back, for those who do not use the mouse.
    if (watched == m_grid && event->type() == QEvent::KeyPress
        && !m_grid->isEditing()) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Transfer();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace fjk
