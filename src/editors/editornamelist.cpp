// SPDX-License-Identifier: GPL-3.0-or-later
// EditorBase: the name list, its sort options and the entry selected.
#include "editorbase.h"

#include "appcontext.h"
#include "database.h"
#include "dberror.h"
#include "dialogs.h"
#include "errorpolicy.h"
#include "namelistmodel.h"
#include "namelistreader.h"
#include "recordset.h"
#include "widgethelpers.h"

#include <QListView>
#include <QRadioButton>
#include <QScopedValueRollback>

namespace fjk {

namespace {
[[noreturn]] void refuseIndex()
{
    throw DbError(ErrorNo::InvalidPropertyValue, QStringLiteral("Ugyldig egenskabsværdi"));
}
} // namespace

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
    // The whole collection is read at every start: its texts go end to end
    // into one buffer rather than one string each.
    NameListModel::Entries entries = readNameEntries(
        m_ctx.database(),
        {currentListQuery(), m_def.keyColumn, m_def.listParts, m_def.listSeparator, m_def.listText, sortOption()});
    QScopedValueRollback inCode(m_listInCode, true);
    m_names->setEntries(std::move(entries));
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
        const int stand = m_editMode == EditMode::Add ? key : m_shownKey;
        if (stand != 0)
            (void)m_dynaset->findFirst(m_def.keyColumn + QStringLiteral(" = ") + QString::number(stand));
    });
}

void EditorBase::OpenRecords()
{
    // Made before the old set goes: when the file cannot be read (a disk that
    // failed under a commit), the editor keeps a set to stand on.
    auto fresh = std::make_unique<Dynaset>(m_ctx.database(), currentDynasetQuery());
    m_dynaset = std::move(fresh);
}

int EditorBase::sortOption() const
{
    if (m_form.sortButtons.isEmpty())
        return 0;
    return m_form.sortButtons.first()->isChecked() ? 1 : 2;
}

int EditorBase::selectedIndex() const
{
    const QModelIndexList selected = m_list->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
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
        m_editMode = EditMode::Browse;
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
    if (m_sortChoice > 0 && m_sortChoice <= m_form.sortButtons.size())
        m_form.sortButtons.at(m_sortChoice - 1)->setChecked(true);
    Q_UNUSED(option);
    return false;
}

} // namespace fjk
