// SPDX-License-Identifier: GPL-3.0-or-later
// The search window every collection uses: criteria, query, result grid and sort.

#include "searchbase.h"

#include "convert.h"
#include "datagrid.h"
#include "dberror.h"
#include "dialogs.h"
#include "errorpolicy.h"
#include "lookuppick.h"
#include "style.h"
#include "toolbar.h"
#include "widgethelpers.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace fjk {

namespace {

// Sizes of the pattern in twips.
constexpr int GridGap = 60;
constexpr int ToolbarHeight = 420;

// The key as the grid shows it: its leading digits, nothing gives 0.
int leadingNumber(const QString &text)
{
    qsizetype n = 0;
    while (n < text.size() && text.at(n).isDigit() && text.at(n).unicode() < 128)
        ++n;
    bool ok = false;
    const int key = text.left(n).toInt(&ok);
    return ok ? key : 0;
}

// One option of a frame, in the window's palette with white text, with its
// place (1-based) as its "index"; the first is chosen at start.
QRadioButton *addOption(QBoxLayout *layout, QGroupBox *frame, const QString &label, const QString &name, int index,
                        QPalette white)
{
    auto *option = new QRadioButton(label, frame);
    white.setColor(QPalette::WindowText, Style::labelWhite());
    white.setColor(QPalette::ButtonText, Style::labelWhite());
    option->setObjectName(name);
    option->setProperty("index", index);
    option->setFont(Style::labelFont());
    option->setPalette(white);
    option->setChecked(index == 1);
    layout->addWidget(option);
    return option;
}

} // namespace

SearchBase::SearchBase(AppContext &ctx, SearchConfig config, QWidget *parent)
    : QWidget(parent), m_ctx(ctx), m_config(std::move(config))
{
    setObjectName(m_config.name);
    setWindowTitle(m_config.caption);
    Style::applyWindow(this);

    m_top = new QWidget(this);
    auto *topLayout = new QVBoxLayout(m_top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->setSpacing(twipsY(60));
    buildToolbar();
    topLayout->addWidget(m_toolbar);

    auto *frames = new QHBoxLayout;
    frames->setContentsMargins(twipsX(60), 0, twipsX(60), 0);
    frames->setSpacing(twipsX(105));
    QGroupBox *criteriaFrame = Style::frame(QStringLiteral("Søgefelter"), m_top);
    buildCriteria(criteriaFrame);
    if (m_config.kind) {
        // Above the criteria, but made after them: the window opens with the
        // focus in the first criterion, and Tab reaches the kind after them.
        auto *left = new QVBoxLayout;
        left->setContentsMargins(0, 0, 0, 0);
        left->setSpacing(twipsY(30));
        left->addWidget(buildKind());
        left->addWidget(criteriaFrame, 1);
        frames->addLayout(left, 1);
    } else {
        frames->addWidget(criteriaFrame, 1);
    }
    QGroupBox *sortFrame = Style::frame(QStringLiteral("Sorter efter"), m_top);
    buildSorts(sortFrame);
    frames->addWidget(sortFrame, 0);
    topLayout->addLayout(frames);

    m_model = new GridModel(&m_ctx.database(), this);
    m_model->setColumns(m_config.columns);
    m_model->setAllowAddNew(false);
    m_model->setAllowUpdate(false);
    m_model->setAllowDelete(false);

    m_grid = new DataGrid(m_ctx, this);
    m_grid->setObjectName(QStringLiteral("TDBGrid1"));
    m_grid->setGridModel(m_model);
    m_grid->setToolTip(QStringLiteral("Dobbeltklik = vis detaljer"));
    m_grid->setAccessibleName(QStringLiteral("Søgeresultat"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->horizontalHeader()->setSectionsMovable(false);
    m_grid->horizontalHeader()->setVisible(true);
    m_grid->verticalHeader()->setVisible(true);
    m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this] { ShowSelected(); });
    // Enter on a hit opens it as a double click does: the toolbar buttons
    // take no focus, so this is the way in without a mouse.
    m_grid->installEventFilter(this);

    // The first criterion comes first in the tab order, the grid last.
    if (!m_boxes.isEmpty())
        setFocusProxy(m_boxes.first());
}

SearchBase::~SearchBase() = default;

void SearchBase::buildToolbar()
{
    const Toolbar toolbar = makeToolbar1(
        m_top,
        {{.key = QStringLiteral("Help"), .text = QStringLiteral("Hjælp (F1)"), .picture = QStringLiteral("help")},
         {.key = QStringLiteral("Søg"), .text = QStringLiteral("Start søgning"), .picture = QStringLiteral("search")},
         {.key = QStringLiteral("Open"), .text = QStringLiteral("Vis data"), .picture = QStringLiteral("open")},
         {.key = QStringLiteral("Clear"),
          .text = QStringLiteral("Rens skærm"),
          .picture = QStringLiteral("clear"),
          .separatorAfter = true},
         {.key = QStringLiteral("Print"), .text = QStringLiteral("Udskriv (Ctrl+P)"), .picture = QStringLiteral("print")}},
        [this](const QString &key) { Toolbar1_ButtonClick(key); });
    m_toolbar = toolbar.bar;
    m_toolbar->setFixedHeight(twipsY(ToolbarHeight));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_toolbar->setAutoFillBackground(true);
    m_toolbar->setBackgroundRole(QPalette::Button);
    // The buttons take no focus: the criteria and the grid keep the tab order.
    for (QAction *action : std::as_const(toolbar.actions)) {
        if (QWidget *button = m_toolbar->widgetForAction(action))
            button->setFocusPolicy(Qt::NoFocus);
    }
}

void SearchBase::buildCriteria(QGroupBox *frame)
{
    auto *grid = new QGridLayout(frame);
    grid->setHorizontalSpacing(twipsX(90));
    grid->setVerticalSpacing(twipsY(45));
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    // The boxes keep the query order; they are made row by row, so that the
    // tab order follows the rows.
    // A criterion the rows do not name gets a row of its own below them.
    QList<QStringList> rows = m_config.rows;
    for (const SearchCriterion &c : std::as_const(m_config.criteria)) {
        const bool placed = std::any_of(rows.cbegin(), rows.cend(),
                                        [&](const QStringList &row) { return row.contains(c.name); });
        if (!placed)
            rows.append(QStringList{c.name});
    }
    m_boxes.resize(m_config.criteria.size());
    m_labels.resize(m_config.criteria.size());
    m_cells.resize(m_config.criteria.size());

    for (int row = 0; row < rows.size(); ++row) {
        const QStringList &names = rows.at(row);
        for (int slot = 0; slot < names.size(); ++slot) {
            int i = 0;
            while (i < m_config.criteria.size() && m_config.criteria.at(i).name != names.at(slot))
                ++i;
            Q_ASSERT_X(i < m_config.criteria.size(), "SearchBase", "a row names an unknown criterion");
            if (i >= m_config.criteria.size())
                continue;
            const SearchCriterion &c = m_config.criteria.at(i);

            auto *box = new QLineEdit(frame);
            box->setObjectName(c.name);
            box->setMaxLength(c.maxLength);
            if (c.widthTwips > 0)
                box->setFixedWidth(twipsX(c.widthTwips));
            if (c.keyFilter != KeyFilter::None)
                installKeyFilter(box, c.keyFilter);
            installSelectAllOnFocus(box);
            // Installed last, so it sees Enter before the key filter does.
            box->installEventFilter(this);

            QLabel *label = Style::fieldLabel(c.label, box, frame);
            label->setObjectName(QStringLiteral("lbl") + c.name);

            auto *cell = new QWidget(frame);
            cell->setObjectName(QStringLiteral("cell") + c.name);
            auto *cellLayout = new QHBoxLayout(cell);
            cellLayout->setContentsMargins(0, 0, 0, 0);
            cellLayout->setSpacing(twipsX(45));
            cellLayout->addWidget(box, c.widthTwips > 0 ? 0 : 1);
            if (c.lookup) {
                auto *button = new QToolButton(cell);
                setUpLookupButton(*button, *c.lookup);
                button->setFixedSize(twipsX(300), box->sizeHint().height());
                connect(button, &QToolButton::clicked, this, [this, i] { lookupButton_Click(i); });
                cellLayout->addWidget(button);
            }
            QLabel *caption = nullptr;
            if (QLabel *text = c.lookup ? makeLookupTextLabel(*c.lookup, cell, &caption) : nullptr) {
                cellLayout->addWidget(caption);
                cellLayout->addWidget(text, 1);
                m_textLabels.insert(i, text);
            } else if (c.widthTwips > 0) {
                cellLayout->addStretch(1);
            }

            const int column = slot == 0 ? 0 : 2;
            grid->addWidget(label, row, column);
            // A criterion alone on its row has the whole width.
            const bool alone = names.size() == 1;
            grid->addWidget(cell, row, column + 1, 1, alone ? 3 : 1);

            m_boxes[i] = box;
            m_labels[i] = label;
            m_cells[i] = cell;
        }
    }
    grid->setRowStretch(static_cast<int>(rows.size()), 1);
}

void SearchBase::buildSorts(QGroupBox *frame)
{
    auto *layout = new QVBoxLayout(frame);
    layout->setSpacing(twipsY(30));
    for (int i = 0; i < m_config.sorts.size(); ++i) {
        const QString control = m_config.sorts.at(i).control;
        m_sorts.append(addOption(layout, frame, m_config.sorts.at(i).label,
                                 control.isEmpty() ? QStringLiteral("optSort%1").arg(i + 1) : control, i + 1, palette()));
    }
    layout->addStretch(1);
}

QGroupBox *SearchBase::buildKind()
{
    const KindChoice &kind = *m_config.kind;
    QGroupBox *frame = Style::frame(kind.frameTitle, m_top);
    frame->setObjectName(QStringLiteral("fra") + kind.name);
    // One row of options: the grid below keeps its room.
    auto *layout = new QHBoxLayout(frame);
    layout->setContentsMargins(twipsX(120), twipsY(15), twipsX(120), twipsY(15));
    layout->setSpacing(twipsX(240));
    for (int i = 0; i < kind.labels.size(); ++i)
        m_kinds.append(addOption(layout, frame, kind.labels.at(i), kind.name + QString::number(i + 1), i + 1,
                                 palette()));
    layout->addStretch(1);
    return frame;
}

void SearchBase::setCaption(const QString &caption)
{
    m_config.caption = caption;
    setWindowTitle(caption);
}

QLineEdit *SearchBase::criterion(const QString &name) const
{
    for (QLineEdit *box : m_boxes)
        if (box->objectName() == name)
            return box;
    return nullptr;
}

QLineEdit *SearchBase::criterionAt(int index) const
{
    return m_boxes.value(index);
}

QLabel *SearchBase::criterionLabel(int index) const
{
    return m_labels.value(index);
}

bool SearchBase::filled(const QString &name) const
{
    const QLineEdit *box = criterion(name);
    return box && !box->text().isEmpty();
}

int SearchBase::selectedSort() const
{
    for (int i = 0; i < m_sorts.size(); ++i)
        if (m_sorts.at(i)->isChecked())
            return i + 1;
    return 1;
}

int SearchBase::selectedKind() const
{
    for (int i = 0; i < m_kinds.size(); ++i)
        if (m_kinds.at(i)->isChecked())
            return i + 1;
    return m_kinds.isEmpty() ? 0 : 1;
}

// Form_Load runs when the window first shows: only then does it sit in its
// MDI sub-window, which is what is sized and centred.
void SearchBase::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_loaded) {
        m_loaded = true;
        Form_Load();
    }
}

void SearchBase::Form_Load()
{
    guarded(m_ctx, this, m_config.caption, [&](Procedure &) {
        BusyCursor busy;
        setWindowSizeTwips(this, m_config.widthTwips, m_config.heightTwips);
        CenterInMainWindow(this, m_ctx);
    });
}

void SearchBase::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

// The grid takes the rest of the window, as the window's GridPlacement says
// (as a rule: its width is the window's outer width less its left and 180
// twips, its height the outer height less its top and 450 twips). A size
// that does not fit is not set; a minimized window is left alone.
void SearchBase::Form_Resize()
{
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    if ((sub && sub->isMinimized()) || isMinimized())
        return;
    m_top->setGeometry(0, 0, width(), m_top->sizeHint().height());

    const GridPlacement &place = m_config.gridPlacement;
    QSize area = size();
    if (!place.innerArea) {
        if (sub)
            area = sub->size();
        else if (isWindow())
            area = frameGeometry().size();
    }

    const int left = twipsX(place.left);
    const int top = m_top->geometry().bottom() + 1 + twipsY(GridGap);
    const int w = area.width() - (place.widthLessLeft ? left : 0) - twipsX(place.widthAllowance);
    const int h = area.height() - top - twipsY(place.heightAllowance);
    QRect geometry = m_grid->geometry();
    geometry.moveTo(left, top);
    if (w > 0)
        geometry.setWidth(w);
    if (h > 0 && (w > 0 || place.eachSizeOnItsOwn))
        geometry.setHeight(h);
    m_grid->setGeometry(geometry);
}

bool SearchBase::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        const int index = static_cast<int>(m_boxes.indexOf(qobject_cast<QLineEdit *>(watched)));
        if (index >= 0 && m_textLabels.contains(index))
            refreshTextLabel(index);
    }
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (m_boxes.contains(qobject_cast<QLineEdit *>(watched))) {
                StartSearch();
                return true;
            }
            if (watched == m_grid) {
                ShowSelected();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SearchBase::Toolbar1_ButtonClick(const QString &key)
{
    if (key == QLatin1String("Help")) {
        if (m_ctx.showHelp)
            m_ctx.showHelp(m_config.helpTopic);
    } else if (key == QStringLiteral("Søg")) {
        StartSearch();
    } else if (key == QLatin1String("Open")) {
        ShowSelected();
    } else if (key == QLatin1String("Clear")) {
        ClearSearch();
    } else if (key == QLatin1String("Print")) {
        PrintReport();
    }
}

SearchEntry SearchBase::entry() const
{
    SearchEntry entry;
    for (const QLineEdit *box : m_boxes)
        entry.texts.append(box->text());
    entry.sort = selectedSort();
    entry.kind = selectedKind();
    return entry;
}

void SearchBase::runQuery(const QString &sql, const QList<QVariant> &parameters)
{
    m_model->setQuery(sql, parameters);
    m_model->refresh();
}

void SearchBase::StartSearch()
{
    guarded(m_ctx, this, m_config.caption, [&](Procedure &p) {
        BusyCursor busy;
        const SearchEntry typed = entry();
        if (std::all_of(typed.texts.cbegin(), typed.texts.cend(), [](const QString &t) { return t.isEmpty(); }))
            return;
        // Typed keys are filtered, pasted text is not: a number criterion
        // that is not a number would make a query that means something else.
        if (const int bad = badNumberCriterion(m_config, typed.texts); bad >= 0) {
            restorePointer();
            m_ctx.dialogs().message(QStringLiteral("Feltet '%1' må kun indeholde tal.")
                                        .arg(withoutAccessMarks(m_config.criteria.at(bad).label)),
                                    Dialogs::Icon::Exclamation);
            m_boxes.at(bad)->setFocus();
            return;
        }
        const std::optional<SearchQuery> query = assembleSearch(m_config, typed);
        if (!query)
            return;
        m_lastSearch = *query;
        p.step([&] { runQuery(query->sql, query->parameters); });
        // As after any refresh of the grid, its first row is the current one.
        if (m_model->resultRowCount() > 0)
            m_grid->setCurrentRow(0);
    });
}

void SearchBase::ShowSelected()
{
    guarded(m_ctx, this, m_config.caption, [&](Procedure &) {
        if (m_model->query().isEmpty())
            return;
        const int row = m_grid->currentRow();
        if (row < 0 || row >= m_model->resultRowCount())
            return;
        const QString keyField = m_config.columns.isEmpty() ? QString() : m_config.columns.first().field;
        const QVariant value = m_model->fieldValue(row, keyField);
        const int key = leadingNumber(value.isNull() ? QString() : value.toString());
        m_ctx.setCurrentKey(m_config.collection, key);
        if (key != 0 && m_ctx.openWindow)
            m_ctx.openWindow(editorName(m_config.collection));
    });
}

void SearchBase::ClearSearch()
{
    ClearForm(this);
    ClearResult();
    for (QLineEdit *box : m_boxes) {
        const bool hiddenOnPurpose =
            box->testAttribute(Qt::WA_WState_ExplicitShowHide) && box->testAttribute(Qt::WA_WState_Hidden);
        if (!hiddenOnPurpose) {
            box->setFocus();
            break;
        }
    }
}

void SearchBase::ClearResult()
{
    guarded(m_ctx, this, m_config.caption, [&](Procedure &) { runQuery(m_config.emptyQuery); });
}

// The report dialog lists the collection's reports, as the editor's Print does.
void SearchBase::PrintReport()
{
    guarded(m_ctx, this, m_config.caption, [&](Procedure &) {
        m_ctx.reportSystem = &describe(m_config.collection);
        m_ctx.reportCaption = m_config.reportCaption;
        if (m_ctx.openWindow)
            m_ctx.openWindow(QStringLiteral("SRAPPORT"));
    });
}

// A search window sets no SkipActivate: it has no activation handling.
void SearchBase::lookupButton_Click(int index)
{
    const LookupDef &lookup = *m_config.criteria.at(index).lookup;
    guarded(m_ctx, this, m_config.caption, [&](Procedure &) {
        pickIntoBox(m_ctx, this, m_config.name, lookup, selectedKind(), m_boxes.at(index), m_textLabels.value(index));
    });
}

// The text of the typed value in the criterion's lookup list; none (or no
// value) empties the label.
void SearchBase::refreshTextLabel(int index)
{
    const LookupDef &lookup = *m_config.criteria.at(index).lookup;
    guarded(m_ctx, this, m_config.caption, [&](Procedure &) {
        showLookupText(m_ctx, lookup, selectedKind(), m_boxes.at(index), m_textLabels.value(index));
    });
}

} // namespace fjk
