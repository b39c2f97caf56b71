// SPDX-License-Identifier: GPL-3.0-or-later
// EditorBase: the record shown, and its new, save, copy, delete and moves.
#include "editorbase.h"

#include "appcontext.h"
#include "convert.h"
#include "database.h"
#include "dialogs.h"
#include "errorpolicy.h"
#include "namelistmodel.h"
#include "recordset.h"
#include "widgethelpers.h"

#include <QCheckBox>
#include <QScopedValueRollback>

#include <algorithm>

namespace fjk {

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
    readChildRows(key);
}

void EditorBase::NewRecord()
{
    run([this](Procedure &) {
        if (!commitChildRows())
            return;
        m_shownKey = 0;
        ClearRecord();
        emptyChildRows();
        ToggleButtonsNew();
        m_editMode = EditMode::Add;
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
        m_editMode = EditMode::Browse;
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
        const bool adding = m_editMode == EditMode::Add;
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
        m_editMode = EditMode::Browse;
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
    if (m_editMode == EditMode::Add) {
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
        m_editMode = EditMode::Browse;
    });
}

void EditorBase::leaveNewRecordFor(int key)
{
    if (m_editMode != EditMode::Add)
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
    m_editMode = EditMode::Browse;
}

void EditorBase::move(RecordMove to)
{
    run(
        [this, to](Procedure &) {
            if (m_editMode == EditMode::Add || m_names->count() == 0 || !commitChildRows())
                return;
            const int current = selectedIndex();
            switch (to) {
            case RecordMove::First:
                selectEntry(0, false);
                break;
            case RecordMove::Previous:
                if (current != 0)
                    selectEntry(current - 1, false);
                break;
            case RecordMove::Next:
                selectEntry(current + 1, false);
                break;
            case RecordMove::Last:
                selectEntry(m_names->count() - 1, false);
                break;
            }
        },
        true);
}

void EditorBase::MoveFirst()
{
    move(RecordMove::First);
}

void EditorBase::MovePrevius()
{
    move(RecordMove::Previous);
}

void EditorBase::MoveNext()
{
    move(RecordMove::Next);
}

void EditorBase::MoveLast()
{
    move(RecordMove::Last);
}

} // namespace fjk
