// SPDX-License-Identifier: GPL-3.0-or-later
// The record editor's boxes: showing a record's values, reading them back and checking them.

// EditorBase: the record's boxes, their texts and checks.

#include "editorbase.h"

#include "appcontext.h"
#include "convert.h"
#include "dialogs.h"
#include "errorpolicy.h"
#include "lookuppick.h"
#include "notebox.h"
#include "style.h"
#include "widgethelpers.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

namespace fjk {

namespace {
// Only ASCII 0 to 9 pass; signs, spaces and decimal marks fail, and an empty text passes, so the
// caller tests emptiness itself.
bool digitsOnly(const QString &text)
{
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}
} // namespace

// The first field with exactly this control name; the pointer points into m_def.fields and lasts
// while that list is unchanged.
const FieldDef *EditorBase::fieldByControl(const QString &control) const
{
    for (const FieldDef &field : m_def.fields) {
        if (field.control == control)
            return &field;
    }
    return nullptr;
}

// Case-insensitive, and a field without a column matches by its control name.
const FieldDef *EditorBase::fieldByColumn(const QString &column) const
{
    for (const FieldDef &field : m_def.fields) {
        if (field.columnName().compare(column, Qt::CaseInsensitive) == 0)
            return &field;
    }
    return nullptr;
}

// A check box reads as "1" or "0", the form setFieldText expects back; any other or missing widget
// gives "".
QString EditorBase::fieldText(const QString &name) const
{
    QWidget *box = control(name);
    if (auto *line = qobject_cast<QLineEdit *>(box))
        return line->text();
    if (auto *note = qobject_cast<NoteBox *>(box))
        return note->toPlainText();
    if (auto *check = qobject_cast<QCheckBox *>(box))
        return check->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    return {};
}

void EditorBase::setFieldText(const QString &name, const QString &text)
{
    QWidget *box = control(name);
    if (auto *line = qobject_cast<QLineEdit *>(box))
        setTextWhole(line, text);
    else if (auto *note = qobject_cast<NoteBox *>(box))
        note->setTextWhole(text);
    else if (auto *check = qobject_cast<QCheckBox *>(box))
        check->setChecked(text == QLatin1String("1"));
}

// Fields are searched before option groups; an option group yields its selected number, and an
// unknown column an invalid QVariant. The function holds this, so it must not outlive the editor.
RowValues EditorBase::boxValues() const
{
    return [this](const QString &column) -> QVariant {
        if (const FieldDef *field = fieldByColumn(column))
            return fieldText(field->control);
        for (const OptionGroupDef &group : m_def.optionGroups) {
            if (group.column.compare(column, Qt::CaseInsensitive) == 0)
                return selectedOption(group.control);
        }
        return {};
    };
}

int EditorBase::selectedOption(const QString &group) const
{
    QButtonGroup *buttons = m_form.optionGroups.value(group);
    // checkedId is -1 when nothing is checked; both that and a missing group give 0.
    return buttons && buttons->checkedId() > 0 ? buttons->checkedId() : 0;
}

void EditorBase::setSelectedOption(const QString &group, int option)
{
    QButtonGroup *buttons = m_form.optionGroups.value(group);
    if (!buttons)
        return;
    // An exclusive group will not leave every button unchecked, so exclusivity is lifted while
    // option 0 clears them all.
    buttons->setExclusive(false);
    for (QAbstractButton *button : buttons->buttons())
        button->setChecked(buttons->id(button) == option);
    buttons->setExclusive(true);
}

// Does not stop at the first failure: each failing rule and field shows its message, the focus
// ends on the last one refused, and the result is false if any failed.
bool EditorBase::ValidateRecord()
{
    bool valid = true;
    const auto refuse = [&](const QString &control, const QString &message, int page) {
        if (page >= 0 && m_form.tabs)
            m_form.tabs->setCurrentIndex(page);
        restorePointer();
        m_ctx.dialogs().message(message);
        if (QWidget *box = this->control(control))
            box->setFocus();
        valid = false;
    };
    for (const ValidationRule &rule : std::as_const(m_def.rules)) {
        if (rule.fails(fieldText(rule.control)))
            refuse(rule.control, rule.message, rule.page);
    }
    // Digits can be pasted past the key filter; the column would refuse them.
    for (const FieldDef &field : std::as_const(m_def.fields)) {
        const QString text = fieldText(field.control);
        if (field.saveMode == ToField::Number && !text.isEmpty() && !digitsOnly(text)) {
            // The message names the field by its label without access marks, else by its control
            // name.
            const QString name = withoutAccessMarks(field.label.isEmpty() ? field.control : field.label);
            refuse(field.control, QStringLiteral("Feltet \"%1\" må kun indeholde tal.").arg(name), field.page);
        }
    }
    return valid;
}

QVariant EditorBase::storedValue(const FieldDef &field) const
{
    // Precondition: the field is stored. A check box is stored as 1 or 0 directly, not through
    // TextToField.
    Q_ASSERT(field.saveMode);
    if (field.kind == FieldDef::Kind::Check)
        return static_cast<QCheckBox *>(control(field.control))->isChecked() ? 1 : 0;
    return TextToField(fieldText(field.control), *field.saveMode);
}

void EditorBase::ClearRecord()
{
    ClearForm(this);
    for (const FieldDef &field : std::as_const(m_def.fields)) {
        QWidget *box = control(field.control);
        if (auto *line = qobject_cast<QLineEdit *>(box))
            setTextWhole(line, {}); // and the room of a long value shown before goes
        else if (auto *note = qobject_cast<NoteBox *>(box))
            note->setTextWhole({});
        else if (auto *check = qobject_cast<QCheckBox *>(box))
            check->setChecked(false);
    }
    for (QLabel *label : std::as_const(m_form.lookupLabels))
        label->clear();
    for (const OptionGroupDef &group : std::as_const(m_def.optionGroups))
        setSelectedOption(group.control, 0);
    // Runs after the boxes, labels and options are cleared.
    clearRecordExtras();
}

void EditorBase::refreshLookupLabel(const LookupDef &lookup)
{
    showLookupText(m_ctx, lookup, sortOption(), qobject_cast<QLineEdit *>(control(lookup.field)),
                   m_form.lookupLabels.value(lookup.textLabel));
}

} // namespace fjk
