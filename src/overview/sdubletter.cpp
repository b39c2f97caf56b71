// SPDX-License-Identifier: GPL-3.0-or-later
// The duplicates window SDubletter: groups of records that look the same,
// shown side by side, opened in their editor or merged into one.

#include "sdubletter.h"

#include "accessibility.h"
#include "appcontext.h"
#include "backup.h"
#include "database.h"
#include "dberror.h"
#include "errorpolicy.h"
#include "recordmerge.h"
#include "style.h"
#include "widgethelpers.h"
#include "windowregistry.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QDir>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace fjk {

// The records of one group side by side: a column per record, a row per
// field; rows whose values differ are bold, the record kept is marked.
class RecordSheetModel final : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    // A reset model always marks the first column as kept, or none (-1) when the group has no
    // records. showGroup sets the Behold box to index 0 with its signals blocked, so this reset is
    // what keeps the model and the box in step.
    void setSheet(RecordSheet sheet)
    {
        beginResetModel();
        m_sheet = std::move(sheet);
        m_keep = m_sheet.keys.isEmpty() ? -1 : 0;
        endResetModel();
    }
    // The keep mark lives only in the horizontal header, so only header data is reported as
    // changed and the cells are left alone. An unchanged column emits nothing. The guard skips the
    // signal on an empty sheet, where the last section would be -1.
    void setKeep(int column)
    {
        if (column == m_keep)
            return;
        m_keep = column;
        if (columnCount() > 0)
            Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    }
    [[nodiscard]] const RecordSheet &sheet() const { return m_sheet; }

    // The table is flat, so a valid parent has no rows. There is one row per field caption.
    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_sheet.fieldCaptions.size());
    }
    // There is one column per record key, in the order the sheet lists them.
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_sheet.keys.size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
            return {};
        // values holds one list per field row. value() yields an empty string when a record's list
        // is shorter than the number of keys, so a missing cell reads as empty.
        const QString value = m_sheet.values.at(index.row()).value(index.column());
        switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
            return value;
        // An empty cell is read as "tom" so the screen reader does not skip it.
        case Qt::AccessibleTextRole:
            // Read with its field, since a screen reader does not always say the row's heading.
            return QStringLiteral("%1: %2").arg(m_sheet.fieldCaptions.at(index.row()),
                                                value.isEmpty() ? QStringLiteral("tom") : value);
        case Qt::FontRole:
            // A row is bold when any record's value differs from the first record's value for that
            // field.
            if (differs(index.row())) {
                QFont bold;
                bold.setBold(true);
                return bold;
            }
            return {};
        default:
            return {};
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // Only the display and accessible roles get a caption, so the screen reader hears the same
        // text as the header shows.
        if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
            return {};
        if (orientation == Qt::Vertical)
            return m_sheet.fieldCaptions.value(section);
        if (section < 0 || section >= m_sheet.keys.size())
            return {};
        // With keys [12, 40] and m_keep 0, the headers read "Nr. 12 (beholdes)" and "Nr. 40".
        const QString caption = QStringLiteral("Nr. %1").arg(m_sheet.keys.at(section));
        return section == m_keep ? caption + QStringLiteral(" (beholdes)") : caption;
    }

private:
    // Each value is compared to the first. For "a", "a", "b" the result is true. A row with no
    // values never enters the loop, so first() is not reached and the result is false.
    [[nodiscard]] bool differs(int row) const
    {
        const QStringList &values = m_sheet.values.at(row);
        for (const QString &v : values) {
            if (v != values.first())
                return true;
        }
        return false;
    }

    RecordSheet m_sheet;
    int m_keep = -1;
};

namespace {

// "1 række", "3 rækker".
QString rowsText(int n)
{
    // Danish singular for exactly one row, plural for any other count, zero included.
    return n == 1 ? QStringLiteral("1 række") : QStringLiteral("%1 rækker").arg(n);
}

// With autoDefault off, a focused button does not become the default button, so Enter stays with
// the event filter and the grid.
QPushButton *button(const QString &name, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

} // namespace

SDubletter::SDubletter(AppContext &ctx, QWidget *parent) : QWidget(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("SDubletter"));
    setWindowTitle(QStringLiteral("Find dubletter"));
    setWindowIcon(Style::icon(QStringLiteral("search")));
    Style::applyWindow(this);

    // Made in the order Tab goes through them.
    m_collection = new QComboBox(this);
    m_collection->setObjectName(QStringLiteral("cboSamling"));
    // Each item carries the collection as an int. collection() and ShowCollectionOf read it back.
    for (const Collection c : duplicateCollections())
        m_collection->addItem(Style::icon(describe(c).icon), describe(c).name, static_cast<int>(c));
    m_findAgain = button(QStringLiteral("cmdFindIgen"), QStringLiteral("Find &igen"), this);
    m_groupList = new QListWidget(this);
    m_groupList->setObjectName(QStringLiteral("lstGrupper"));
    m_sheet = new QTableView(this);
    m_sheet->setObjectName(QStringLiteral("grdPoster"));
    // The model is parented to the view, so it is deleted together with the view.
    m_model = new RecordSheetModel(m_sheet);
    m_sheet->setModel(m_model);
    m_sheet->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_sheet->setSelectionMode(QAbstractItemView::SingleSelection);
    // A column is one record. With single selection, clicking selects exactly one record, which
    // the column-change handler turns into the keep choice.
    m_sheet->setSelectionBehavior(QAbstractItemView::SelectColumns);
    // Tab leaves the sheet instead of walking its cells.
    m_sheet->setTabKeyNavigation(false);
    m_sheet->setWordWrap(false);
    m_sheet->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_keep = new QComboBox(this);
    m_keep->setObjectName(QStringLiteral("cboBehold"));
    m_open = button(QStringLiteral("cmdAabn"), QStringLiteral("&Åbn post"), this);
    m_merge = button(QStringLiteral("cmdFlet"), QStringLiteral("F&let gruppen"), this);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lblStatus"));
    m_status->setWordWrap(true);
    QPalette white = m_status->palette();
    white.setColor(QPalette::WindowText, Style::labelWhite());
    m_status->setPalette(white);
    setDataLabelCaption(m_status, QStringLiteral("Resultat"));

    auto *top = new QHBoxLayout;
    top->addWidget(Style::fieldLabel(QStringLiteral("&Samling:"), m_collection, this));
    top->addWidget(m_collection, 1);
    top->addWidget(m_findAgain);

    auto *lists = new QGridLayout;
    lists->addWidget(Style::fieldLabel(QStringLiteral("&Grupper:"), m_groupList, this), 0, 0);
    lists->addWidget(Style::fieldLabel(QStringLiteral("&Poster side om side:"), m_sheet, this), 0, 1);
    lists->addWidget(m_groupList, 1, 0);
    lists->addWidget(m_sheet, 1, 1);
    lists->setColumnStretch(0, 2);
    lists->setColumnStretch(1, 5);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(Style::fieldLabel(QStringLiteral("&Behold:"), m_keep, this));
    bottom->addWidget(m_keep, 1);
    bottom->addWidget(m_open);
    bottom->addWidget(m_merge);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(lists, 1);
    layout->addLayout(bottom);
    layout->addWidget(m_status);

    // Any change of collection searches again. The lambda drops the index argument.
    connect(m_collection, &QComboBox::currentIndexChanged, this, [this] { FindDuplicates(); });
    connect(m_findAgain, &QPushButton::clicked, this, &SDubletter::FindDuplicates);
    connect(m_groupList, &QListWidget::currentRowChanged, this, &SDubletter::showGroup);
    // Moving the cursor to another column chooses that record to keep. chooseKeep then finds the
    // cursor already in that column and does not move it, so the two handlers do not loop.
    connect(m_sheet->selectionModel(), &QItemSelectionModel::currentColumnChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid())
                    m_keep->setCurrentIndex(current.column());
            });
    connect(m_keep, &QComboBox::currentIndexChanged, this, &SDubletter::chooseKeep);
    // keys.value() returns 0 for a column outside the sheet, and openRecord ignores 0.
    connect(m_sheet, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            openRecord(m_model->sheet().keys.value(index.column()));
    });
    connect(m_open, &QPushButton::clicked, this, &SDubletter::OpenRecord);
    connect(m_merge, &QPushButton::clicked, this, &SDubletter::MergeGroup);
    // Enter opens the record under the cursor, as in a search window's grid.
    m_sheet->installEventFilter(this);
    m_groupList->installEventFilter(this);

    setFocusProxy(m_collection);
    // The window starts with an empty sheet and its buttons disabled until the first search fills
    // the group list.
    showGroup(-1);
}

SDubletter::~SDubletter() = default;

Collection SDubletter::collection() const
{
    return static_cast<Collection>(m_collection->currentData().toInt());
}

void SDubletter::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Placing and the deferred first search happen on the first show only. Later shows keep the
    // window where the user left it.
    if (!m_placed) {
        m_placed = true;
        placeOnFirstShow(this, m_ctx, 12000, 8400);
        // Opened from the menu the collection is set at once; opened by name
        // only, the first collection is searched once the window is up.
        QTimer::singleShot(0, this, [this] {
            // ShowCollectionOf may already have searched before this runs, and m_searched keeps
            // the search from running twice.
            if (!m_searched)
                FindDuplicates();
        });
    }
}

bool SDubletter::eventFilter(QObject *watched, QEvent *event)
{
    // Enter is consumed (return true) in both watched widgets. In the sheet it opens the current
    // column's record, or the record chosen to keep when there is no current cell. In the group
    // list it moves focus to the sheet.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == m_sheet) {
                const QModelIndex current = m_sheet->currentIndex();
                openRecord(m_model->sheet().keys.value(current.isValid() ? current.column() : m_keep->currentIndex()));
                return true;
            }
            if (watched == m_groupList) {
                m_sheet->setFocus();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SDubletter::ShowCollectionOf(const QString &windowName)
{
    // The combo entry whose editor or search window name matches is looked for. Switching to it
    // fires currentIndexChanged, which searches, so the method returns at once. When the entry is
    // already current, or no entry matches, a search runs only if none has run yet.
    for (int i = 0; i < m_collection->count(); ++i) {
        const Collection c = static_cast<Collection>(m_collection->itemData(i).toInt());
        if (windowName == editorName(c) || windowName == searchName(c)) {
            if (i != m_collection->currentIndex()) {
                m_collection->setCurrentIndex(i); // searches
                return;
            }
            break;
        }
    }
    if (!m_searched)
        FindDuplicates();
}

void SDubletter::FindDuplicates()
{
    // Set first, so the deferred search in showEvent and ShowCollectionOf do not repeat this one.
    m_searched = true;
    const int previousRow = m_groupList->currentRow();
    const Collection c = collection();
    QList<DuplicateGroup> found;
    const bool done = guarded(m_ctx, this, windowTitle(), [&](Procedure &p) {
        p.step([&] {
            BusyCursor busy;
            found = findDuplicates(m_ctx.database(), c);
        });
    });
    // A failed search keeps the previous groups and list untouched.
    if (!done)
        return;
    m_groups = std::move(found);
    // The blocker lives to the end of the method. clear(), addItem() and setCurrentRow() therefore
    // do not call showGroup with passing rows, and showGroup runs once, explicitly, at the end.
    const QSignalBlocker block(m_groupList);
    m_groupList->clear();
    for (const DuplicateGroup &g : std::as_const(m_groups))
        m_groupList->addItem(QStringLiteral("%1  (%2 poster)").arg(g.caption).arg(g.keys.size()));
    const QString name = describe(c).name;
    if (m_groups.isEmpty())
        m_status->setText(QStringLiteral("Ingen dubletter fundet i %1.").arg(name));
    else if (m_groups.size() == 1)
        m_status->setText(QStringLiteral("1 gruppe af poster, der ligner hinanden, i %1.").arg(name));
    else
        m_status->setText(QStringLiteral("%1 grupper af poster, der ligner hinanden, i %2.").arg(m_groups.size()).arg(name));
    // The cursor stays near where it was. For example, previous row 5 with 3 groups gives row 2,
    // and previous row -1 gives row 0.
    const int row = m_groups.isEmpty() ? -1 : std::clamp(previousRow, 0, static_cast<int>(m_groups.size()) - 1);
    m_groupList->setCurrentRow(row);
    showGroup(row);
}

void SDubletter::showGroup(int row)
{
    RecordSheet sheet;
    // A row outside the groups, or a failed read, leaves the sheet empty, and the buttons below
    // are then disabled.
    if (row >= 0 && row < m_groups.size()) {
        guarded(m_ctx, this, windowTitle(), [&](Procedure &p) {
            p.step([&] { sheet = readRecords(m_ctx.database(), collection(), m_groups.at(row).keys); });
        });
    }
    m_model->setSheet(sheet);
    // The resize modes are set again after the model reset.
    m_sheet->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_sheet->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    {
        // The box is refilled without calling chooseKeep. setSheet has already marked column 0,
        // matching index 0 here.
        const QSignalBlocker block(m_keep);
        m_keep->clear();
        for (const int key : std::as_const(sheet.keys))
            m_keep->addItem(QStringLiteral("Nr. %1").arg(key), key);
        m_keep->setCurrentIndex(sheet.keys.isEmpty() ? -1 : 0);
    }
    const bool any = !sheet.keys.isEmpty();
    m_keep->setEnabled(any);
    m_open->setEnabled(any);
    m_merge->setEnabled(any);
    m_sheet->setAccessibleDescription(any ? QStringLiteral("%1 poster; en kolonne for hver post.").arg(sheet.keys.size())
                                          : QStringLiteral("Ingen gruppe valgt."));
    // The cursor goes to the first field of the first record. The resulting column change sets the
    // Behold box to 0, which it already holds, so nothing else fires.
    if (any)
        m_sheet->setCurrentIndex(m_model->index(0, 0));
}

void SDubletter::chooseKeep(int column)
{
    m_model->setKeep(column);
    const QModelIndex current = m_sheet->currentIndex();
    // Column -1 (the box was cleared) only removes the mark. Otherwise the cursor keeps its row,
    // or starts at row 0, in the chosen column.
    if (column >= 0 && (!current.isValid() || current.column() != column))
        m_sheet->setCurrentIndex(m_model->index(current.isValid() ? current.row() : 0, column));
}

int SDubletter::keptKey() const
{
    // When the box is empty there is no data, and toInt() gives 0. OpenRecord and MergeGroup treat
    // 0 as no record.
    return m_keep->currentData().toInt();
}

void SDubletter::OpenRecord()
{
    openRecord(keptKey());
}

void SDubletter::openRecord(int key)
{
    if (key == 0)
        return;
    // The collection's current key is set before the editor is opened, and only when the
    // openWindow callback is present.
    m_ctx.setCurrentKey(collection(), key);
    if (m_ctx.openWindow)
        m_ctx.openWindow(editorName(collection()));
}

bool SDubletter::closeCollectionWindows()
{
    // Without a findWindow callback there is nothing to look up, and the merge may go on.
    if (!m_ctx.findWindow)
        return true;
    for (const QString &name : {editorName(collection()), searchName(collection())}) {
        if (QWidget *window = m_ctx.findWindow(name)) {
            closeWithFrame(window);
            // A window still found after closeWithFrame counts as refused, and the merge stops
            // with a message.
            if (m_ctx.findWindow(name)) {
                m_ctx.dialogs().message(
                    QStringLiteral("Vinduet \"%1\" kunne ikke lukkes, så gruppen er ikke flettet.").arg(window->windowTitle()),
                    Dialogs::Icon::Exclamation);
                return false;
            }
        }
    }
    return true;
}

void SDubletter::MergeGroup()
{
    const int row = m_groupList->currentRow();
    if (row < 0 || row >= m_groups.size() || keptKey() == 0)
        return;
    const Collection c = collection();
    const CollectionDescriptor &d = describe(c);
    const int keep = keptKey();
    // The others are the group without the kept key. A group that held only the kept key leaves
    // nothing to merge.
    QList<int> others = m_groups.at(row).keys;
    others.removeAll(keep);
    if (others.isEmpty())
        return;

    QStringList children;
    for (const CollectionChild &child : d.children)
        children << childCaption(child.table).toLower();
    // With caption "X", keep 12 and one other, the text starts "Gruppen "X" flettes til posten nr.
    // 12. Den anden post slettes, og dens …" followed by the child captions in lower case joined
    // by " og ".
    QString text = QStringLiteral("Gruppen \"%1\" flettes til posten nr. %2. ").arg(m_groups.at(row).caption).arg(keep);
    const bool one = others.size() == 1;
    text += one ? QStringLiteral("Den anden post slettes") : QStringLiteral("De %1 andre poster slettes").arg(others.size());
    if (!children.isEmpty())
        text += QStringLiteral(", og %1 %2 flyttes til nr. %3")
                    .arg(one ? QStringLiteral("dens") : QStringLiteral("deres"), children.join(QStringLiteral(" og ")),
                         QString::number(keep));
    text += QStringLiteral(". Tomme felter i nr. %1 udfyldes fra %2.\n\n")
                .arg(QString::number(keep), one ? QStringLiteral("den anden post") : QStringLiteral("de andre"));
    const bool windowsOpen =
        m_ctx.findWindow && (m_ctx.findWindow(d.editorWindow) || m_ctx.findWindow(d.searchWindow));
    if (windowsOpen)
        text += QStringLiteral("Vinduerne for %1 lukkes først.\n").arg(d.name);
    text += QStringLiteral("Der tages en sikkerhedskopi, før der flettes; kun den kan gøre fletningen om.\n\n"
                           "Vil du flette gruppen?");
    // The order is confirm, close the collection's windows, take the backup, then merge. Each
    // failure stops before the next step.
    if (!m_ctx.dialogs().question(text, Dialogs::Icon::Question))
        return;
    if (!closeCollectionWindows())
        return;

    Database &db = m_ctx.database();
    QString backupFile;
    try {
        BusyCursor busy;
        backupFile = backupBeforeMerge(db, Backup::folder(db.path()));
    } catch (const DbError &e) {
        restorePointer();
        m_ctx.dialogs().message(QStringLiteral("Sikkerhedskopien før fletningen kunne ikke tages, så intet er flettet. ")
                                    + e.description(),
                                Dialogs::Icon::Critical, {}, e.details());
        return;
    }

    MergeOutcome outcome;
    const bool merged = guarded(m_ctx, this, windowTitle(), [&](Procedure &p) {
        p.step([&] {
            BusyCursor busy;
            outcome = mergeRecords(db, c, keep, others);
        });
    });
    // A failed merge changes nothing (one transaction). The error is reported by guarded, and the
    // groups stay as they were.
    if (!merged)
        return;
    // When the program's current record for the collection was one of the deleted ones, it is
    // pointed at the kept record instead.
    if (others.contains(m_ctx.currentKey(c)))
        m_ctx.setCurrentKey(c, keep);
    QString done = QStringLiteral("Gruppen er flettet til posten nr. %1").arg(keep);
    if (outcome.childRowsMoved + outcome.childRowsDropped > 0)
        done += QStringLiteral(": %1 flyttet, %2 fjernet, fordi posten havde dem i forvejen")
                    .arg(rowsText(outcome.childRowsMoved), rowsText(outcome.childRowsDropped));
    done += QStringLiteral(".\nSikkerhedskopien fra før fletningen er gemt som '%1'.").arg(QDir::toNativeSeparators(backupFile));
    m_ctx.dialogs().message(done, Dialogs::Icon::Information);
    // Searching again drops the merged group. The clamp in FindDuplicates keeps the cursor at the
    // same position.
    FindDuplicates();
}

void registerDuplicatesWindow(WindowRegistry &registry)
{
    // The window is registered under the same name as its objectName.
    registry.add(QStringLiteral("SDubletter"),
                 [](AppContext &ctx, QWidget *parent) -> QWidget * { return new SDubletter(ctx, parent); });
}

} // namespace fjk
