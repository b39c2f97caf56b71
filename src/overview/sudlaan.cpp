// SPDX-License-Identifier: GPL-3.0-or-later
// The loans overview SUDLÅN: what is lent out, to whom and for how long.

#include "sudlaan.h"

#include "accessibility.h"
#include "appcontext.h"
#include "datagrid.h"
#include "dialogs.h"
#include "errorpolicy.h"
#include "gridmodel.h"
#include "settings.h"
#include "style.h"
#include "widgethelpers.h"
#include "windowregistry.h"

#include <QComboBox>
#include <QBrush>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

#include <algorithm>

namespace fjk {

namespace {

// The window size is given in twips. It is used both for the initial size and for
// placeOnFirstShow.
constexpr int WidthTwips = 10500;
constexpr int HeightTwips = 6600;
const QString Caption = QStringLiteral("Fjordkisten: Udlån");
// Index 0 of both filter boxes is this entry, and filter() treats it as no filter.
const QString Everyone = QStringLiteral("(alle)");

// A loan out longer than this many days is marked; a setting that is no
// number counts as its default.
int loanDaysLimit()
{
    // The setting is trimmed, so " 45 " gives 45. A value that is no number, or is negative, falls
    // back to the setting's default.
    bool ok = false;
    const int days = Settings::read(Settings::LoanDays).trimmed().toInt(&ok);
    return ok && days >= 0 ? days : QString::fromLatin1(Settings::LoanDays.defaultValue).toInt();
}

QPushButton *button(const char *name, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace

// The grid's rows, with the loans out too long marked: a colour and bold
// type for the eye, and the same said in words to a screen reader and in the tooltip.
class LoansModel final : public GridModel
{
public:
    using GridModel::GridModel;

    // A new limit can change the marks of every row, so the whole table is reported as changed. No
    // signal is sent when the limit is the same or the table is empty.
    void setLimit(int days)
    {
        if (days == m_limit)
            return;
        m_limit = days;
        if (rowCount() > 0 && columnCount() > 0)
            Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }
    [[nodiscard]] int limit() const noexcept { return m_limit; }

    [[nodiscard]] bool overdue(int row) const
    {
        const QVariant days = fieldValue(row, LoanField::Days);
        // The comparison is strictly greater than the limit. With limit 30, a loan of 30 days is
        // not marked and one of 31 days is. A null day count is never marked.
        return !days.isNull() && days.toLongLong() > m_limit;
    }

    [[nodiscard]] QString overdueText() const
    {
        return QStringLiteral("udlånt i mere end %1 dage").arg(m_limit);
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        switch (role) {
        case Qt::DisplayRole:
            // The Since column is formatted here. All other columns show the base model's text.
            if (index.column() == columnForField(LoanField::Since))
                return sinceText(index.row());
            return GridModel::data(index, role);
        case Qt::TextAlignmentRole:
            if (index.column() == columnForField(LoanField::Days))
                return static_cast<int>(Qt::AlignRight | Qt::AlignVCenter);
            return {};
        case Qt::BackgroundRole:
            // The background is a fixed pale red with black text on it, so the text stays readable
            // on that background whatever the window palette is.
            return overdue(index.row()) ? QVariant(QBrush(QColor(255, 210, 200))) : QVariant();
        case Qt::ForegroundRole:
            return overdue(index.row()) ? QVariant(QBrush(Qt::black)) : QVariant();
        case Qt::FontRole:
            if (overdue(index.row())) {
                QFont bold;
                bold.setBold(true);
                return bold;
            }
            return {};
        case Qt::AccessibleTextRole:
            if (overdue(index.row()))
                return data(index, Qt::DisplayRole).toString() + QStringLiteral(", ") + overdueText();
            return {};
        case Qt::ToolTipRole:
            if (overdue(index.row())) {
                QString text = overdueText();
                // The tooltip is the same phrase with a capital first letter: "Udlånt i mere end
                // 30 dage".
                text[0] = text[0].toUpper();
                return text;
            }
            return {};
        default:
            return GridModel::data(index, role);
        }
    }

private:
    // The date as every grid of the program shows one, whether or not the
    // engine says the column of the union is a date.
    [[nodiscard]] QString sinceText(int row) const
    {
        // A value that is no date but is text, such as a date followed by a time, is read by its
        // first ten characters as an ISO date. A null value shows as empty, and text that still
        // does not parse is shown as it is.
        const QVariant value = fieldValue(row, LoanField::Since);
        QDate date = value.toDate();
        if (!date.isValid() && !value.isNull())
            date = QDate::fromString(value.toString().left(10), Qt::ISODate);
        if (date.isValid())
            return date.toString(QStringLiteral("dd-MM-yyyy"));
        return value.isNull() ? QString(QLatin1String("")) : value.toString();
    }

    // This is only the starting value. fill() and the settingsChanged handler replace it from the
    // settings.
    int m_limit = 30;
};

// A caller may pass its own today function, which fill() hands to loansQuery. Without one,
// systemToday is used.
SUDLAAN::SUDLAAN(AppContext &ctx, QWidget *parent, TodayFunction today)
    : QWidget(parent), m_ctx(ctx), m_today(today ? std::move(today) : TodayFunction(systemToday))
{
    setObjectName(LoansWindowName);
    setWindowTitle(Caption);
    setWindowIcon(Style::icon(QStringLiteral("program")));
    Style::applyWindow(this);

    QGroupBox *filterFrame = Style::frame(QStringLiteral("Vis"), this);
    m_borrower = new QComboBox(filterFrame); // a list only: not editable
    m_borrower->setObjectName(QStringLiteral("cboUdlnavn"));
    m_collection = new QComboBox(filterFrame);
    m_collection->setObjectName(QStringLiteral("cboSamling"));
    // The collection items after "(alle)" carry the collection as an int, which filter() reads
    // back.
    m_collection->addItem(Everyone);
    for (const Collection c : lendingCollections())
        m_collection->addItem(describe(c).name, static_cast<int>(c));
    auto *filterGrid = new QGridLayout(filterFrame);
    filterGrid->addWidget(Style::fieldLabel(QStringLiteral("&Udlånt til"), m_borrower, filterFrame), 0, 0);
    filterGrid->addWidget(m_borrower, 0, 1);
    filterGrid->addWidget(Style::fieldLabel(QStringLiteral("&Samling"), m_collection, filterFrame), 0, 2);
    filterGrid->addWidget(m_collection, 0, 3);
    filterGrid->setColumnStretch(1, 1);
    filterGrid->setColumnStretch(3, 1);

    m_model = new LoansModel(&m_ctx.database(), this);
    // The key and collection id columns have width 0 and no caption. recordAt reads them to know
    // which record a row is.
    m_model->setColumns({
        {LoanField::Key, QString(), 0, false},
        {LoanField::CollectionId, QString(), 0, false},
        {LoanField::CollectionName, QStringLiteral("Samling"), 2000},
        {LoanField::Title, QStringLiteral("Titel"), 3400},
        {LoanField::Borrower, QStringLiteral("Udlånt til"), 2200},
        {LoanField::Since, QStringLiteral("Udlånt den"), 1500},
        {LoanField::Days, QStringLiteral("Dage"), 700},
    });
    // The grid is read-only. Giving loans back goes through ReturnSelected, not through editing.
    m_model->setAllowAddNew(false);
    m_model->setAllowUpdate(false);
    m_model->setAllowDelete(false);

    m_grid = new DataGrid(m_ctx, this);
    m_grid->setObjectName(QStringLiteral("TDBGrid1"));
    m_grid->setGridModel(m_model);
    m_grid->setAccessibleName(QStringLiteral("Udlån"));
    m_grid->setToolTip(QStringLiteral("Dobbeltklik eller Enter = vis detaljer"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Several rows can be marked so that ReturnSelected can give them back together.
    m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Tab leaves the grid: its cells are only read here.
    m_grid->setTabKeyNavigation(false);
    m_grid->horizontalHeader()->setVisible(true);
    m_grid->setFitColumns(true);
    m_grid->installEventFilter(this);
    // A double click opens the current row, the same as Enter and "Vis data".
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this] { ShowSelected(); });

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lblStatus"));
    m_status->setFont(Style::labelFont());
    QPalette white = m_status->palette();
    white.setColor(QPalette::WindowText, Style::labelWhite());
    m_status->setPalette(white);
    setDataLabelCaption(m_status, QStringLiteral("Udlånt"));

    m_show = button("cmdVis", QStringLiteral("&Vis data"), this);
    m_return = button("cmdTilbagelever", QStringLiteral("&Tilbagelever"), this);
    m_print = button("cmdUdskriv", QStringLiteral("Udsk&riv"), this);
    m_close = button("cmdLuk", QStringLiteral("&Luk"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_show);
    buttons->addWidget(m_return);
    buttons->addWidget(m_print);
    buttons->addStretch(1);
    buttons->addWidget(m_close);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(twipsX(120), twipsY(60), twipsX(120), twipsY(120));
    layout->addWidget(filterFrame);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_status);
    layout->addLayout(buttons);

    // The tab order is filters, then grid, then the buttons from left to right with Luk last.
    setTabOrder(m_borrower, m_collection);
    setTabOrder(m_collection, m_grid);
    setTabOrder(m_grid, m_show);
    setTabOrder(m_show, m_return);
    setTabOrder(m_return, m_print);
    setTabOrder(m_print, m_close);
    // The window opens with the cursor in the list.
    setFocusProxy(m_grid);

    connect(m_show, &QPushButton::clicked, this, &SUDLAAN::ShowSelected);
    connect(m_return, &QPushButton::clicked, this, &SUDLAAN::ReturnSelected);
    connect(m_print, &QPushButton::clicked, this, &SUDLAAN::PrintReport);
    connect(m_close, &QPushButton::clicked, this, [this] { closeWithFrame(this); });
    // While fillBorrowers rebuilds the borrower box, its changes fire currentIndexChanged.
    // m_filling keeps those from starting another fill inside the current one.
    const auto refilter = [this] {
        if (!m_filling)
            fill();
    };
    connect(m_borrower, &QComboBox::currentIndexChanged, this, refilter);
    connect(m_collection, &QComboBox::currentIndexChanged, this, refilter);
    // A new number of days in the settings window marks other rows.
    connect(&m_ctx, &AppContext::settingsChanged, this, [this] {
        m_model->setLimit(loanDaysLimit());
        updateStatus();
    });

    setWindowSizeTwips(this, WidthTwips, HeightTwips);
    // The list is filled while the window is built, before the first show.
    fill();
}

SUDLAAN::~SUDLAAN() = default;

GridModel *SUDLAAN::gridModel() const noexcept
{
    return m_model;
}

void SUDLAAN::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // On the first placing the callback puts focus in the grid.
    placeOnFirstShow(this, m_ctx, WidthTwips, HeightTwips, [this] { m_grid->setFocus(Qt::OtherFocusReason); });
}

bool SUDLAAN::eventFilter(QObject *watched, QEvent *event)
{
    // Alt and a letter in the list is a button's or a box's access key: the
    // grid would take it as typing.
    if (watched == m_grid && event->type() == QEvent::ShortcutOverride
        && (static_cast<QKeyEvent *>(event)->modifiers() & Qt::AltModifier)) {
        // An ignored ShortcutOverride lets the shortcut system handle Alt+letter as an access key.
        // Returning true keeps the grid from seeing it.
        event->ignore();
        return true;
    }
    // Enter opens the record, as a double click does; the grid would move down.
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            ShowSelected();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Coming back from an editor: what was lent or given back there shows.
void SUDLAAN::Form_Activate()
{
    // fill() keeps the cursor on the same loan when that loan is still listed.
    fill();
}

LoansFilter SUDLAAN::filter() const
{
    LoansFilter f;
    // Index 0 is "(alle)", so that box adds no condition.
    if (m_borrower->currentIndex() > 0)
        f.borrower = m_borrower->currentText();
    if (m_collection->currentIndex() > 0)
        f.collection = static_cast<Collection>(m_collection->currentData().toInt());
    return f;
}

void SUDLAAN::fillBorrowers()
{
    // The chosen borrower is kept by name and found again case-insensitively. When the name is
    // gone, findText gives -1 and max() falls back to index 0.
    const QString chosen = m_borrower->currentIndex() > 0 ? m_borrower->currentText() : QString();
    m_borrower->clear();
    m_borrower->addItem(Everyone);
    m_borrower->addItems(borrowers(m_ctx.database()));
    // A borrower who has nothing left is no choice any more: everyone shows.
    const int at = chosen.isEmpty() ? 0 : m_borrower->findText(chosen, Qt::MatchFixedString);
    m_borrower->setCurrentIndex(std::max(at, 0));
}

void SUDLAAN::fill()
{
    guarded(
        m_ctx, this, windowTitle(),
        [this](Procedure &p) {
            BusyCursor busy;
            // The current row's key and collection are taken before the reload, so the cursor can
            // be put back on the same loan afterwards.
            const int row = m_grid->currentRow();
            const LentRecord current = row >= 0 ? recordAt(row) : LentRecord{};
            {
                // The rollback restores m_filling to false when this block ends, even if
                // fillBorrowers throws.
                const QScopedValueRollback<bool> filling(m_filling, true);
                p.step([this] { fillBorrowers(); });
            }
            m_model->setLimit(loanDaysLimit());
            // The query is built from the filters and today's date, so the day counts are computed
            // for today.
            const LoansQuery query = loansQuery(filter(), m_today());
            m_model->setQuery(query.sql, query.parameters);
            // Every row at once: the count and the marks below are of the
            // whole list, and a few thousand loans read in a moment.
            p.step([this] {
                m_model->refresh();
                m_model->readAll();
            });
            // If the remembered loan is gone, or no row was current (key 0), the cursor goes to
            // row 0.
            int again = 0;
            for (int r = 0; r < m_model->resultRowCount() && current.key != 0; ++r) {
                const LentRecord here = recordAt(r);
                if (here.key == current.key && here.collection == current.collection) {
                    again = r;
                    break;
                }
            }
            if (m_model->resultRowCount() > 0)
                m_grid->setCurrentRow(again);
            updateStatus();
        },
        {}, OnClose::LeaveOnly);
}

void SUDLAAN::updateStatus()
{
    // Overdue rows are counted over all rows read. With 12 rows, 3 of them over a limit of 30, the
    // text is "12 udlån, heraf 3 udlånt i mere end 30 dage".
    const int shown = m_model->resultRowCount();
    int overdue = 0;
    for (int r = 0; r < shown; ++r)
        overdue += m_model->overdue(r) ? 1 : 0;
    QString text = shown == 1 ? QStringLiteral("1 udlån") : QStringLiteral("%1 udlån").arg(shown);
    if (overdue > 0)
        text += QStringLiteral(", heraf %1 %2").arg(overdue).arg(m_model->overdueText());
    m_status->setText(text);
    // With no rows there is nothing to show or give back.
    m_return->setEnabled(shown > 0);
    m_show->setEnabled(shown > 0);
}

LentRecord SUDLAAN::recordAt(int row) const
{
    LentRecord r;
    // Both values come from the hidden columns. A row outside the result gives key 0, which
    // callers treat as no record.
    r.collection = static_cast<Collection>(m_model->fieldValue(row, LoanField::CollectionId).toInt());
    r.key = m_model->fieldValue(row, LoanField::Key).toLongLong();
    return r;
}

QList<int> SUDLAAN::selectedRows() const
{
    QList<int> rows;
    // selectedIndexes() returns one index per selected cell, so a row selected across seven
    // columns appears seven times. Each row is taken once, and rows past the result are skipped.
    for (const QModelIndex &index : m_grid->selectionModel()->selectedIndexes())
        if (!rows.contains(index.row()) && index.row() < m_model->resultRowCount())
            rows << index.row();
    // Nothing marked: the row the cursor is on.
    if (rows.isEmpty() && m_grid->currentRow() >= 0 && m_grid->currentRow() < m_model->resultRowCount())
        rows << m_grid->currentRow();
    // The rows are sorted so that the records are given back in list order.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void SUDLAAN::ShowSelected()
{
    guarded(m_ctx, this, windowTitle(), [this](Procedure &) {
        // Only the current row is opened, even when several rows are marked.
        const int row = m_grid->currentRow();
        if (row < 0 || row >= m_model->resultRowCount())
            return;
        const LentRecord r = recordAt(row);
        if (r.key == 0)
            return;
        m_ctx.setCurrentKey(r.collection, static_cast<int>(r.key));
        if (m_ctx.openWindow)
            m_ctx.openWindow(editorName(r.collection));
    });
}

void SUDLAAN::ReturnSelected()
{
    const QList<int> rows = selectedRows();
    if (rows.isEmpty())
        return;
    // One row is asked about by its title, several rows by their count.
    const QString question =
        rows.size() == 1
            ? QStringLiteral("Er \"%1\" leveret tilbage?\n\nUdlånt til og udlånsdato bliver slettet.")
                  .arg(m_model->fieldValue(rows.first(), LoanField::Title).toString())
            : QStringLiteral("Er de %1 valgte leveret tilbage?\n\nUdlånt til og udlånsdato bliver slettet for dem alle.")
                  .arg(rows.size());
    if (!m_ctx.dialogs().question(question, Dialogs::Icon::Question, QStringLiteral("Tilbagelever")))
        return;
    // The records are collected before the change, because fill() afterwards renumbers the rows.
    QList<LentRecord> records;
    for (const int row : rows)
        records << recordAt(row);
    // A failure leaves every loan as it was (one transaction), and the window open.
    guarded(
        m_ctx, this, windowTitle(),
        [&](Procedure &p) {
            BusyCursor busy;
            p.step([&] { returnLoans(m_ctx.database(), records); });
        },
        {}, OnClose::LeaveOnly);
    // The list is refilled whether or not the change succeeded, then focus goes back to the grid.
    fill();
    m_grid->setFocus();
}

// The report dialog with the overview's own lists.
void SUDLAAN::PrintReport()
{
    guarded(m_ctx, this, windowTitle(), [this](Procedure &) {
        // The overview's report descriptor and caption are set on the context before the window
        // named "SRAPPORT" is opened.
        m_ctx.reportSystem = &loansReportSystem();
        m_ctx.reportCaption = QStringLiteral("Fjordkisten: Udskrivningslister til udlån");
        if (m_ctx.openWindow)
            m_ctx.openWindow(QStringLiteral("SRAPPORT"));
    });
}

const CollectionDescriptor &loansReportSystem()
{
    // The descriptor is built once and lives as long as the program, so the pointer stored in the
    // context stays valid.
    static const CollectionDescriptor system{
        Collection::Video, QString(), QString(), {}, QStringLiteral("Udlån"), LoansWindowName, QString(),
        QStringLiteral("program"), QString(), QStringLiteral("udlån"), {}};
    return system;
}

void registerLoansWindow(WindowRegistry &registry)
{
    // The window is registered under the name that setObjectName gives the window.
    registry.add(LoansWindowName, [](AppContext &ctx, QWidget *parent) -> QWidget * { return new SUDLAAN(ctx, parent); });
}

} // namespace fjk
