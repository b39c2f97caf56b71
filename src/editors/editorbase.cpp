#include "editorbase.h"

#include "appcontext.h"
#include "convert.h"
#include "database.h"
#include "datagrid.h"
#include "dberror.h"
#include "dialogs.h"
#include "errorpolicy.h"
#include "gridmodel.h"
#include "lookuppick.h"
#include "mediaservices.h"
#include "namelistmodel.h"
#include "notebox.h"
#include "recordset.h"
#include "style.h"
#include "widgethelpers.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QTabWidget>

#include <algorithm>

namespace fjk {

namespace {
const QString Add = QStringLiteral("Add");
enum Move { First, Previous, Next, Last };

[[noreturn]] void refuseIndex()
{
    throw DbError(ErrorNo::InvalidPropertyValue, QStringLiteral("Ugyldig egenskabsværdi"));
}
} // namespace

EditorBase::EditorBase(AppContext &ctx, EditorDefinition definition, QWidget *parent)
    : QWidget(parent), m_ctx(ctx), m_def(std::move(definition))
{
    buildWindow();
    attachMediaPage();
}

EditorBase::~EditorBase() = default;

bool EditorBase::run(const std::function<void(Procedure &)> &body, bool movesAndResize)
{
    // An unloaded window has no record set: what still reaches it while it
    // closes (the MDI area telling of the activation moving on, a focus
    // leaving a box) finds nothing to work on.
    if (m_unloaded)
        return false;
    ErrorExceptions exceptions;
    if (movesAndResize)
        exceptions.leaveSilently = {ErrorNo::InvalidPropertyValue};
    return guarded(m_ctx, this, windowTitle(), body, exceptions);
}

// ---- load, list and record ------------------------------------------------

void EditorBase::Form_Load()
{
    const bool loaded = guarded(
        m_ctx, this, windowTitle(),
        [this](Procedure &) {
            BusyCursor busy;
            setWindowSizeTwips(this, m_def.widthTwips, m_def.heightTwips);
            // A record chosen in the search window before this window existed
            // is the one its first activation shows, not the first entry that
            // loading the list shows meanwhile.
            const int chosen = m_ctx.currentKey(m_def.collection);
            FillNameList();
            if (chosen != 0)
                m_ctx.setCurrentKey(m_def.collection, chosen);
            ToggleButtonsSave();
            m_skipActivate = false;
        },
        {}, OnClose::LeaveOnly);
    // "Luk funktion" while loading: the window closes before it is shown,
    // so the host never shows or activates it.
    if (!loaded)
        close();
}

QString EditorBase::currentListQuery() const
{
    const int option = sortOption();
    return option > 0 ? m_def.sortOptions.at(option - 1).listQuery : m_def.listQuery;
}

QString EditorBase::currentDynasetQuery() const
{
    const int option = sortOption();
    return option > 0 ? m_def.sortOptions.at(option - 1).dynasetQuery : m_def.dynasetQuery;
}

void EditorBase::readNameList()
{
    QList<QString> texts;
    QList<int> keys;
    {
        Snapshot rows(m_ctx.database(), currentListQuery());
        const int keyColumn = rows.columnIndex(m_def.keyColumn);
        const int option = sortOption();
        const RowValues row = [&rows](const QString &column) { return rows.value(column); };
        for (; !rows.eof(); rows.moveNext()) {
            keys.append(rows.value(keyColumn).toInt());
            texts.append(m_def.listText(row, option));
        }
    }
    QScopedValueRollback inCode(m_listInCode, true);
    m_names->setEntries(std::move(texts), std::move(keys));
    m_list->selectionModel()->clear();
}

void EditorBase::FillNameList()
{
    BusyCursor busy;
    readNameList();
    OpenRecords();
    if (m_names->count() > 0)
        selectEntry(0, true);
}

void EditorBase::ReloadNames()
{
    run([this](Procedure &) {
        BusyCursor busy;
        // The entry selected stays selected: while a new record is typed,
        // coming back to the window tells it from the record shown before.
        const int selected = selectedIndex();
        const int key = selected < 0 ? 0 : m_names->key(selected);
        readNameList();
        const int index = key == 0 ? -1 : m_names->indexOfKey(key);
        if (index >= 0) {
            QScopedValueRollback inCode(m_listInCode, true);
            m_list->setCurrentIndex(m_names->index(index));
            m_list->scrollTo(m_names->index(index));
        }
        // The record shown stays the one a save writes to; while a new one
        // is typed, the one shown before it, which a cancel shows again.
        OpenRecords();
        const int stand = m_addMode == Add ? key : m_shownKey;
        if (stand != 0)
            (void)m_dynaset->findFirst(m_def.keyColumn + QStringLiteral(" = ") + QString::number(stand));
    });
}

void EditorBase::OpenRecords()
{
    m_dynaset.reset();
    m_dynaset = std::make_unique<Dynaset>(m_ctx.database(), currentDynasetQuery());
}

int EditorBase::sortOption() const
{
    if (m_sortButtons.isEmpty())
        return 0;
    return m_sortButtons.first()->isChecked() ? 1 : 2;
}

int EditorBase::selectedIndex() const
{
    const QModelIndexList selected = m_list->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

bool EditorBase::commitChildRows()
{
    for (const auto &grid : std::as_const(m_grids)) {
        if (!grid.first->commitCurrentRow())
            return false;
    }
    return true;
}

void EditorBase::selectEntry(int index, bool force)
{
    if (index < 0 || index >= m_names->count())
        refuseIndex();
    const bool same = index == selectedIndex();
    {
        QScopedValueRollback inCode(m_listInCode, true);
        m_list->setCurrentIndex(m_names->index(index));
        m_list->scrollTo(m_names->index(index));
    }
    if (!same || force)
        lstNavne_Click();
}

void EditorBase::removeEntry(int index)
{
    QScopedValueRollback inCode(m_listInCode, true);
    m_names->removeAt(index);
    m_list->selectionModel()->clear();
}

// The user changed the list's selection (mouse, keys). The record follows
// the entry selected, once the grids' pending rows are written; a click
// that selects nothing, or a move that a pending row refuses, leaves the
// entry of the record shown selected.
void EditorBase::listSelectionChanged()
{
    if (m_listInCode)
        return;
    if (selectedIndex() < 0 || !commitChildRows()) {
        selectShownEntry();
        return;
    }
    QScopedValueRollback inSignal(m_inListSignal, true);
    lstNavne_Click();
}

void EditorBase::selectShownEntry()
{
    QScopedValueRollback inCode(m_listInCode, true);
    const int index = m_names->indexOfKey(m_shownKey);
    if (index < 0) {
        m_list->selectionModel()->clear();
        return;
    }
    m_list->setCurrentIndex(m_names->index(index));
}

void EditorBase::lstNavne_Click()
{
    run([this](Procedure &p) {
        BusyCursor busy;
        const int index = selectedIndex();
        if (index < 0)
            return;
        bool found = false;
        p.step([&] { found = FindSelected(); });
        if (found) {
            p.step([this] { ShowRecord(); });
            return;
        }
        restorePointer();
        m_ctx.dialogs().message(m_def.deletedMessage);
        dropDeletedEntry(m_names->key(index));
    });
}

void EditorBase::dropDeletedEntry(int key)
{
    // The view may be in the middle of telling of the selection that led
    // here and goes on with the index it selected: its row must still be
    // there then. The entry goes once the view is done.
    if (m_inListSignal) {
        QMetaObject::invokeMethod(this, [this, key] { dropDeletedEntry(key); }, Qt::QueuedConnection);
        return;
    }
    const int index = m_names->indexOfKey(key);
    if (index < 0)
        return;
    removeEntry(index);
    if (m_names->count() > 0)
        selectEntry(0, true);
}

bool EditorBase::FindSelected()
{
    const int index = selectedIndex();
    if (index < 0 || !m_dynaset)
        return false;
    return m_dynaset->findFirst(m_def.keyColumn + QStringLiteral(" = ") + QString::number(m_names->key(index)));
}

void EditorBase::ShowRecord()
{
    const RowValues row = [this](const QString &column) { return m_dynaset->value(column); };
    const int key = FieldToText(row(m_def.keyColumn), ToText::Number).toString().toInt();
    m_ctx.setCurrentKey(m_def.collection, key);
    m_shownKey = key;
    for (const FieldDef &field : std::as_const(m_def.fields)) {
        if (!field.showMode)
            continue;
        const QVariant value = row(field.columnName());
        if (field.kind == FieldDef::Kind::Check)
            static_cast<QCheckBox *>(control(field.control))->setChecked(FieldToText(value, ToText::YesNo).toInt() == 1);
        else
            setFieldText(field.control, FieldToText(value, *field.showMode).toString());
        for (const LookupDef &lookup : std::as_const(m_def.lookups)) {
            if (lookup.field == field.control && !lookup.textLabel.isEmpty())
                refreshLookupLabel(lookup);
        }
    }
    for (const OptionGroupDef &group : std::as_const(m_def.optionGroups)) {
        const QVariant value = row(group.column);
        setSelectedOption(group.control, value.isNull() ? 0 : value.toInt());
    }
    showRecordExtras(row);
    ShowChildRows(key);
}

void EditorBase::SelectCurrentKey()
{
    const int index = m_names->indexOfKey(m_ctx.currentKey(m_def.collection));
    if (index >= 0) {
        selectEntry(index, false);
        return;
    }
    QScopedValueRollback inCode(m_listInCode, true);
    m_list->selectionModel()->clear();
}

void EditorBase::ShowChildRows(int key)
{
    for (const ChildGridDef &grid : std::as_const(m_def.childGrids)) {
        GridModel *model = m_grids.value(grid.control).second;
        model->setQuery(grid.queryHead + QString::number(key) + grid.queryTail);
        model->refresh();
        Q_EMIT childRowsRead(grid.control);
        DataGrid *view = m_grids.value(grid.control).first;
        if (grid.selectFirstRow && model->resultRowCount() > 0 && view->currentRow() < 0)
            view->setCurrentRow(0);
    }
}

void EditorBase::ClearChildRows()
{
    // No record has key 0, so the grids show no rows.
    ShowChildRows(0);
}

DataGrid *EditorBase::childGrid(const QString &control) const
{
    return m_grids.value(control).first;
}

// ---- the editor interface --------------------------------------------------

void EditorBase::NewRecord()
{
    run([this](Procedure &) {
        if (!commitChildRows())
            return;
        m_shownKey = 0;
        ClearRecord();
        ClearChildRows();
        ToggleButtonsNew();
        m_addMode = Add;
        afterNewRecord();
        if (QWidget *first = control(m_def.firstRequiredField))
            first->setFocus();
    });
}

void EditorBase::CancelRecord()
{
    run([this](Procedure &p) {
        if (!commitChildRows())
            return;
        ToggleButtonsSave();
        m_addMode.clear();
        if (m_names->count() == 0) {
            NewRecord();
            return;
        }
        p.step([this] {
            if (m_dynaset->eof() && !FindSelected())
                return;
            ShowRecord();
        });
    });
}

void EditorBase::writeRecord(Write kind, const QString &copyValue)
{
    Dynaset &set = *m_dynaset;
    try {
        if (kind == Write::Edit)
            set.edit();
        else
            set.addNew();
        QList<QPair<QString, QVariant>> values;
        // The kind shown; nothing when no kind is chosen.
        if (!m_def.kindColumn.isEmpty() && sortOption() > 0)
            values.append({m_def.kindColumn, sortOption()});
        for (const FieldDef &field : std::as_const(m_def.fields)) {
            if (field.saveMode)
                values.append({field.columnName(), storedValue(field)});
        }
        for (const OptionGroupDef &group : std::as_const(m_def.optionGroups)) {
            if (const int option = selectedOption(group.control))
                values.append({group.column, option});
        }
        values.append(m_def.fixedColumns);
        if (!m_def.storeOrder.isEmpty()) {
            const auto place = [this](const QString &column) {
                const qsizetype at = m_def.storeOrder.indexOf(column, 0);
                return at < 0 ? m_def.storeOrder.size() : at;
            };
            std::stable_sort(values.begin(), values.end(),
                             [&place](const auto &a, const auto &b) { return place(a.first) < place(b.first); });
        }
        for (const auto &[column, value] : std::as_const(values))
            set.setValue(column, value);
        storeExtras(set, kind == Write::Copy);
        if (kind == Write::Copy)
            set.setValue(m_def.copyColumn, TextToField(copyValue, ToField::Text));
        set.update();
    } catch (...) {
        // Nothing of a row that could not be written stays behind.
        set.cancelUpdate();
        throw;
    }
}

void EditorBase::appendAndSelect(const EditorDefinition::EntryText &text, const RowValues &stored)
{
    const int key = FieldToText(stored(m_def.keyColumn), ToText::Number).toString().toInt();
    const QString entry = text ? text(stored, boxValues(), sortOption()) : m_def.listText(stored, sortOption());
    {
        QScopedValueRollback inCode(m_listInCode, true);
        m_names->append(entry, key);
    }
    selectEntry(m_names->count() - 1, true);
}

void EditorBase::SaveRecord()
{
    run([this](Procedure &p) {
        BusyCursor busy;
        if (!commitChildRows() || !ValidateRecord())
            return;
        const bool adding = m_addMode == Add;
        p.step([&] { writeRecord(adding ? Write::New : Write::Edit); });
        if (adding) {
            p.step([this] { m_dynaset->moveLast(); });
            // Its own step: "Forsøg igen" after a failure here must not insert again.
            p.step([this] {
                const RowValues stored = [this](const QString &column) { return m_dynaset->value(column); };
                appendAndSelect(m_def.newEntryText, stored);
            });
        } else if (const int index = m_names->indexOfKey(m_shownKey); index >= 0) {
            // The entry of the record written, whatever the list shows selected.
            const RowValues boxes = boxValues();
            m_names->setText(index, m_def.editedEntryText ? m_def.editedEntryText(boxes, boxes, sortOption())
                                                          : m_def.listText(boxes, sortOption()));
        }
        if (!adding) {
            // A code saved with the focus still in its box never left it: the
            // label must still come to show the text of the code stored.
            p.step([this] {
                for (const LookupDef &lookup : std::as_const(m_def.lookups)) {
                    if (!lookup.textLabel.isEmpty())
                        refreshLookupLabel(lookup);
                }
            });
        }
        ToggleButtonsSave();
        m_addMode.clear();
    });
}

int EditorBase::SelectAfterDelete(int count, int removedIndex)
{
    if (count <= 0)
        return -1;
    if (removedIndex + 1 >= count - 1)
        return count - 1;
    return qMax(0, removedIndex);
}

void EditorBase::DeleteRecord()
{
    // While a new record is typed no stored record is on screen: F4 cancels.
    if (m_addMode == Add) {
        CancelRecord();
        return;
    }
    run([this](Procedure &p) {
        if (!commitChildRows())
            return;
        restorePointer();
        if (!m_ctx.dialogs().question(m_def.deleteQuestion, Dialogs::Icon::Question))
            return;
        if (m_names->count() == 0)
            return;
        BusyCursor busy;
        int key = 0;
        p.step([&] {
            key = FieldToText(m_dynaset->value(m_def.keyColumn), ToText::Number).toString().toInt();
            m_dynaset->deleteRow();
        });
        // The entry of the row deleted, whether or not the list shows it selected.
        int removed = m_names->indexOfKey(key);
        if (removed < 0)
            removed = selectedIndex();
        if (removed >= 0)
            removeEntry(removed);
        const int next = SelectAfterDelete(m_names->count(), removed);
        if (next < 0)
            NewRecord();
        else
            selectEntry(next, true);
    });
}

void EditorBase::CopyRecord()
{
    run([this](Procedure &p) {
        if (!commitChildRows())
            return;
        restorePointer();
        const QString answer = m_ctx.dialogs().inputBox(m_def.copyPrompt);
        // Blanks alone would be trimmed to an empty name or title.
        if (trimSpaces(answer).isEmpty())
            return;
        BusyCursor busy;
        QString stored;
        int sourceKey = 0;
        p.step([&] {
            if (m_dynaset->eof())
                return;
            stored = m_dynaset->value(m_def.copyColumn).toString();
            sourceKey = FieldToText(m_dynaset->value(m_def.keyColumn), ToText::Number).toString().toInt();
        });
        if (answer == stored)
            return;
        // The copy and what the editor copies with it are written together or
        // not at all, so a retry starts from a clean slate.
        p.step([&] {
            bool written = false;
            try {
                Transaction transaction(m_ctx.database());
                writeRecord(Write::Copy, answer.left(m_def.copyLength));
                written = true;
                m_dynaset->moveLast();
                afterCopy(sourceKey, FieldToText(m_dynaset->value(m_def.keyColumn), ToText::Number).toString().toInt());
                transaction.commit();
            } catch (...) {
                // The set still lists the row that was rolled back: read it
                // again and stand on the record the boxes show.
                if (written) {
                    OpenRecords();
                    static_cast<void>(FindSelected());
                }
                throw;
            }
        });
        p.step([this] {
            const RowValues storedRow = [this](const QString &column) { return m_dynaset->value(column); };
            appendAndSelect(m_def.copyEntryText ? m_def.copyEntryText : m_def.newEntryText, storedRow);
        });
        ToggleButtonsSave();
        m_addMode.clear();
    });
}

void EditorBase::move(int how)
{
    run(
        [this, how](Procedure &) {
            if (m_addMode == Add || m_names->count() == 0 || !commitChildRows())
                return;
            const int current = selectedIndex();
            switch (how) {
            case First:
                selectEntry(0, false);
                break;
            case Previous:
                if (current != 0)
                    selectEntry(current - 1, false);
                break;
            case Next:
                selectEntry(current + 1, false);
                break;
            case Last:
                selectEntry(m_names->count() - 1, false);
                break;
            }
        },
        true);
}

void EditorBase::MoveFirst()
{
    move(First);
}

void EditorBase::MovePrevius()
{
    move(Previous);
}

void EditorBase::MoveNext()
{
    move(Next);
}

void EditorBase::MoveLast()
{
    move(Last);
}

void EditorBase::PrintReport()
{
    if (m_unloaded)
        return;
    m_ctx.reportSystem = m_def.windowName;
    m_ctx.reportCaption = reportCaption();
    if (m_ctx.openWindow)
        m_ctx.openWindow(QStringLiteral("SRAPPORT"));
}

void EditorBase::ToggleButtonsNew()
{
    m_list->setEnabled(false);
    for (const char *key : {"New", "First", "Previus", "Next", "Last", "CopyRecord", "Search", "Print"})
        m_actions.value(QString::fromLatin1(key))->setEnabled(false);
    QAction *del = m_actions.value(QStringLiteral("Delete"));
    del->setProperty("tag", QStringLiteral("Cancel"));
    del->setIcon(Style::icon(QStringLiteral("cancel")));
    del->setToolTip(QStringLiteral("Annuler (F4)"));
    del->setText(del->toolTip());
    for (const auto &grid : std::as_const(m_grids))
        grid.first->setEnabled(false);
    afterToggle(true);
}

void EditorBase::ToggleButtonsSave()
{
    m_list->setEnabled(true);
    for (const char *key : {"New", "First", "Previus", "Next", "Last", "CopyRecord", "Search", "Print"})
        m_actions.value(QString::fromLatin1(key))->setEnabled(true);
    QAction *del = m_actions.value(QStringLiteral("Delete"));
    del->setProperty("tag", QStringLiteral("Delete"));
    del->setIcon(Style::icon(QStringLiteral("delete")));
    del->setToolTip(QStringLiteral("Slet (F4)"));
    del->setText(del->toolTip());
    for (const auto &grid : std::as_const(m_grids))
        grid.first->setEnabled(true);
    afterToggle(false);
}

void EditorBase::Form_Activate()
{
    if (m_unloaded)
        return;
    run([this](Procedure &) {
        if (!m_skipActivate && commitChildRows()) {
            if (m_names->count() == 0 && fieldText(m_def.firstRequiredField).isEmpty()) {
                NewRecord();
            } else if (const int key = m_ctx.currentKey(m_def.collection); key != 0) {
                leaveNewRecordFor(key);
                SelectCurrentKey();
            }
        }
    });
    afterActivate();
    m_skipActivate = false;
}

void EditorBase::leaveNewRecordFor(int key)
{
    if (m_addMode != Add)
        return;
    // Coming back to the window asks for the record it showed before the
    // new one was begun: selecting that entry again shows nothing else.
    const int index = m_names->indexOfKey(key);
    if (index < 0 || index == selectedIndex())
        return;
    // Another record is shown over the one being typed, which is dropped as
    // unsaved edits are; the window must not stay adding, or the next save
    // would store a copy of the record shown.
    ToggleButtonsSave();
    m_addMode.clear();
}

void EditorBase::Form_LostFocus()
{
    // Only the window itself losing the focus counts; while one of its
    // controls had the focus it is the control that loses it. (The MDI area
    // takes the focus from a window it deactivates, so the control is the
    // one remembered.) The window's own lookup never counts: the lookup
    // ends with the window as it was. A window that has unloaded takes no
    // more events.
    if (m_unloaded || m_lookupOpen || m_lastFocus)
        return;
    if (m_def.onLostFocus == EditorDefinition::LostFocus::CancelRecord)
        CancelRecord();
    else if (m_addMode != Add) // browse buttons for a record being typed would offer to delete another
        ToggleButtonsSave();
}

void EditorBase::optTypeClicked(int option)
{
    Q_UNUSED(option);
    run([this](Procedure &) {
        FillNameList();
        if (m_def.kindColumn.isEmpty())
            return;
        // Another kind: an entry begun is abandoned, and a kind without
        // records is ready for its first one.
        ToggleButtonsSave();
        m_addMode.clear();
        if (m_names->count() == 0) {
            ClearRecord();
            NewRecord();
        }
    });
}

bool EditorBase::sortOptionChanging(int option)
{
    if (commitChildRows())
        return true;
    // The list keeps its order while a grid row cannot be written.
    if (m_sortChoice > 0 && m_sortChoice <= m_sortButtons.size())
        m_sortButtons.at(m_sortChoice - 1)->setChecked(true);
    Q_UNUSED(option);
    return false;
}

void EditorBase::lookupClicked(const LookupDef &lookup)
{
    run([this, &lookup](Procedure &) {
        QPointer<EditorBase> self(this);
        m_skipActivate = true;
        m_lookupOpen = true;
        // A lookup that ends any way at all ends the waiting.
        const auto lookupOver = qScopeGuard([self] {
            if (self)
                self->m_lookupOpen = false;
        });
        const LookupResult result =
            pickIntoBox(m_ctx, this, m_def.windowName, lookup, sortOption(),
                        qobject_cast<QLineEdit *>(control(lookup.field)), m_lookupLabels.value(lookup.textLabel));
        if (!result.askerGone && self && !result.opened)
            m_skipActivate = false;
    });
}

void EditorBase::toolbarClicked(const QString &key)
{
    if (key == QLatin1String("Help")) {
        if (m_ctx.showHelp)
            m_ctx.showHelp(m_def.windowName.toLower());
    } else if (key == QLatin1String("New")) {
        NewRecord();
    } else if (key == QLatin1String("Save")) {
        SaveRecord();
    } else if (key == QLatin1String("Delete")) {
        if (m_actions.value(key)->property("tag").toString() == QLatin1String("Delete"))
            DeleteRecord();
        else
            CancelRecord();
    } else if (runMoveButton(this, key)) {
        // moved through the operation of the same name
    } else if (key == QLatin1String("CopyRecord")) {
        CopyRecord();
    } else if (key == QLatin1String("Search")) {
        if (m_ctx.openWindow)
            m_ctx.openWindow(searchName(m_def.collection));
    } else if (key == QLatin1String("Print")) {
        PrintReport();
    } else {
        toolButtonClicked(key);
    }
}

// ---- window events ---------------------------------------------------------

void EditorBase::Form_Unload()
{
    if (m_def.cancelOnUnload)
        CancelRecord();
    m_unloaded = true;
    m_dynaset.reset();
    if (m_media)
        m_media->closePlayer();
}

// Every editor with the "&Multimedie" page gets its buttons from the media component.
void EditorBase::attachMediaPage()
{
    if (m_def.mediaPage < 0 || !m_ctx.media)
        return;
    const auto box = [this](const char *name) { return qobject_cast<QLineEdit *>(control(QString::fromLatin1(name))); };
    const auto button = [this](const QString &name) { return qobject_cast<QAbstractButton *>(control(name)); };
    MediaPageControls page;
    page.picture = box("BILLEDREF");
    page.video = box("VIDEOREF");
    page.sound = box("LYDREF");
    page.pickPicture = button(m_def.mediaPictureButton);
    page.pickVideo = button(QStringLiteral("cmdVideoklipHent"));
    page.pickSound = button(QStringLiteral("cmdLydHent"));
    page.showPicture = button(QStringLiteral("cmdBilledeShow"));
    page.playVideo = button(QStringLiteral("cmdVideoklipKør"));
    page.playSound = button(QStringLiteral("cmdLydSpil"));
    m_media = m_ctx.media->attachPage(*this, page);
}

void EditorBase::closeEvent(QCloseEvent *event)
{
    // Rows typed into a grid are written before the window goes; one that
    // cannot be written keeps the window open with its message shown.
    for (const auto &grid : std::as_const(m_grids)) {
        if (!grid.first->commitCurrentRow()) {
            event->ignore();
            return;
        }
    }
    Form_Unload();
    QWidget::closeEvent(event);
}

void EditorBase::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_placed)
        return;
    m_placed = true;
    // Once the MDI area has placed the new window: its size, centred.
    QMetaObject::invokeMethod(
        this,
        [this] {
            setWindowSizeTwips(this, m_def.widthTwips, m_def.heightTwips);
            // With the fonts at hand the controls may need more room than
            // that size; squeezed below it they would overlap.
            QWidget *outer = qobject_cast<QMdiSubWindow *>(parentWidget()) ? parentWidget() : this;
            outer->resize(outer->size().expandedTo(outer->minimumSizeHint()));
            CenterOnScreen(this);
        },
        Qt::QueuedConnection);
}

bool EditorBase::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut))
        return QWidget::eventFilter(watched, event);
    const QString name = widget->objectName();
    if (event->type() == QEvent::FocusIn && m_tabs) {
        for (const TabRedirect &redirect : std::as_const(m_def.redirects)) {
            const int page = m_tabs->currentIndex();
            if (redirect.control != name || page >= redirect.targets.size() || redirect.targets.at(page).isEmpty())
                continue;
            if (QWidget *target = control(redirect.targets.at(page)); target && target != widget) {
                QMetaObject::invokeMethod(target, qOverload<>(&QWidget::setFocus), Qt::QueuedConnection);
                return false;
            }
        }
        const FieldDef *field = fieldByControl(name);
        if (field && field->page >= 0 && field->switchPage)
            m_tabs->setCurrentIndex(field->page);
    } else if (event->type() == QEvent::FocusOut) {
        for (const LookupDef &lookup : std::as_const(m_def.lookups)) {
            if (lookup.field == name && !lookup.textLabel.isEmpty())
                run([&](Procedure &) { refreshLookupLabel(lookup); });
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace fjk
