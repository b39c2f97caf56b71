// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to the record editor every collection uses.

#pragma once

#include "editordefinition.h"
#include "editorformbuilder.h"
#include "toolbar.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <memory>

class QListView;
class QTabWidget;

namespace fjk {

class AppContext;
class DataGrid;
class Dynaset;
class GridModel;
class MediaPage;
class NameListModel;
class Procedure;

// The record editor every collection uses: a name list beside the fields of
// one record, kept in an updatable dynaset positioned on the shown record;
// browse and new-record states; save, copy, delete, moves, lookups, print.
// A concrete editor hands its definition to this constructor and calls
// Form_Load() as the last statement of its own constructor (so that its
// hooks are in place when the first record is shown).
class EditorBase : public QWidget
{
    Q_OBJECT

public:
    // Browsing the stored records, or typing a new one that is not saved yet.
    enum class EditMode { Browse, Add };
    Q_ENUM(EditMode)

    EditorBase(AppContext &ctx, EditorDefinition definition, QWidget *parent = nullptr);
    ~EditorBase() override;
    Q_DISABLE_COPY_MOVE(EditorBase)

    // The editor interface, also called by name by the main window.
    Q_INVOKABLE void NewRecord();
    Q_INVOKABLE void SaveRecord();
    Q_INVOKABLE void DeleteRecord();
    Q_INVOKABLE void CancelRecord();
    Q_INVOKABLE void CopyRecord();
    Q_INVOKABLE void MoveFirst();
    Q_INVOKABLE void MovePrevius();
    Q_INVOKABLE void MoveNext();
    Q_INVOKABLE void MoveLast();
    Q_INVOKABLE void PrintReport();
    Q_INVOKABLE void ToggleButtonsNew();
    Q_INVOKABLE void ToggleButtonsSave();
    Q_INVOKABLE void Form_Activate();
    Q_INVOKABLE void Form_LostFocus();
    // Rows were added to the collection from outside the window (an import):
    // the list is read again; the fields, a record being typed and its
    // edits stay as they are.
    Q_INVOKABLE void ReloadNames();

    // Index selected after removing entry `removedIndex` from a list that
    // now holds `count` entries; -1 when it is empty.
    [[nodiscard]] static int SelectAfterDelete(int count, int removedIndex);

    [[nodiscard]] const EditorDefinition &definition() const { return m_def; }
    [[nodiscard]] EditMode editMode() const { return m_editMode; }
    [[nodiscard]] bool skipActivate() const { return m_skipActivate; }
    // 1 or 2 by the optTYPE choice; 0 in editors without one.
    [[nodiscard]] int sortOption() const;
    [[nodiscard]] int selectedIndex() const;
    [[nodiscard]] NameListModel *names() const { return m_form.names; }

    // Texts of the boxes by control name (a check box gives "1" or "0").
    [[nodiscard]] QString fieldText(const QString &control) const;
    void setFieldText(const QString &control, const QString &text);

Q_SIGNALS:
    // A child grid has read the rows of another record (or of none), before a
    // row of it becomes current: what was shown beside the old rows goes.
    void childRowsRead(const QString &grid);

protected:
    // Load: size and place, the name list, browse state.
    void Form_Load();

    void FillNameList();
    void OpenRecords();
    void ShowRecord();
    [[nodiscard]] bool FindSelected();
    void SelectCurrentKey();
    [[nodiscard]] bool ValidateRecord();
    void ClearRecord();
    // Selects a list entry as the program does; the record is shown unless
    // the entry was selected already (force shows it again). A bad index
    // raises error 380.
    void selectEntry(int index, bool force);

    // Hooks for the editors that need more than the definition.
    virtual void showRecordExtras(const RowValues &row) { Q_UNUSED(row); }
    virtual void storeExtras(Dynaset &set, bool copy)
    {
        Q_UNUSED(set);
        Q_UNUSED(copy);
    }
    virtual void clearRecordExtras() {}
    // After a copy has been written and before its entry is added (the music
    // editor copies the soloists here). It runs in the copy's transaction: an
    // error thrown here undoes the copy as well.
    virtual void afterCopy(int sourceKey, int copyKey)
    {
        Q_UNUSED(sourceKey);
        Q_UNUSED(copyKey);
    }
    virtual void afterNewRecord() {}
    virtual void afterToggle(bool newRecordState) { Q_UNUSED(newRecordState); }
    // At the end of Form_Activate, before SkipActivate is cleared.
    virtual void afterActivate() {}
    virtual void optTypeClicked(int option);
    virtual void optionClicked(const QString &group, int option)
    {
        Q_UNUSED(group);
        Q_UNUSED(option);
    }
    // Buttons of the definition that are not lookups (mail, browser, media, letter).
    virtual void buttonClicked(const QString &control) { Q_UNUSED(control); }
    virtual void toolButtonClicked(const QString &key) { Q_UNUSED(key); }
    virtual QString reportCaption() const { return m_def.reportCaption; }
    virtual void Form_Unload();

    [[nodiscard]] AppContext &context() const { return m_ctx; }
    [[nodiscard]] Dynaset *dynaset() const { return m_dynaset.get(); }
    [[nodiscard]] QWidget *control(const QString &name) const { return m_form.controls.value(name); }
    [[nodiscard]] QTabWidget *tabs() const { return m_form.tabs; }
    [[nodiscard]] QListView *nameList() const { return m_form.list; }
    [[nodiscard]] DataGrid *childGrid(const QString &control) const;
    [[nodiscard]] RowValues boxValues() const;
    // Key of the record the fields show; 0 while a new one is typed or none is shown.
    [[nodiscard]] int shownKey() const { return m_shownKey; }
    // Writes the rows pending in the child grids; false when one could not
    // be written (the grid has said why and keeps it): the caller then
    // leaves the grids as they are.
    [[nodiscard]] bool commitChildRows();
    // Index of the selected option of a group (1..n), 0 when none.
    [[nodiscard]] int selectedOption(const QString &group) const;
    void setSelectedOption(const QString &group, int option);
    // Runs a procedure of this window under the error pattern, with its caption as the place.
    bool run(const std::function<void(Procedure &)> &body, bool movesAndResize = false);

    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The list's entries read again, nothing selected.
    void readNameList();
    // The controls the builder made answer the user: toolbar, list, sort
    // options, buttons, lookups, option groups, focus.
    void wireControls();
    // Rows a child grid writes belong to the record on screen.
    void bindChildGrids();
    void attachMediaPage();
    // The child grids of the definition show the rows of record `key`; key 0
    // (no record has it) empties them.
    void readChildRows(int key);
    void emptyChildRows();

    void toolbarClicked(const QString &key);
    // "&Send E-mail" and "&Vis side"; false for any other button.
    bool internetButtonClicked(const QString &control);
    void lstNavne_Click();
    void listSelectionChanged();
    // A sort option clicked: false (and the option chosen before checked
    // again) while a grid row cannot be written.
    [[nodiscard]] bool sortOptionChanging(int option);
    void selectShownEntry();
    // Activation is to show record `key`: a new record being typed gives way
    // to it unless it is the record shown before.
    void leaveNewRecordFor(int key);
    void lookupClicked(const LookupDef &lookup);
    void refreshLookupLabel(const LookupDef &lookup);
    enum class Write { New, Edit, Copy };
    void writeRecord(Write kind, const QString &copyValue = {});
    [[nodiscard]] QVariant storedValue(const FieldDef &field) const;
    void appendAndSelect(const EditorDefinition::EntryText &text, const RowValues &stored);
    void removeEntry(int index);
    // Takes away the entry of a record deleted elsewhere and shows the first.
    void dropDeletedEntry(int key);
    void move(RecordMove to);
    [[nodiscard]] QString currentListQuery() const;
    [[nodiscard]] QString currentDynasetQuery() const;
    [[nodiscard]] const FieldDef *fieldByControl(const QString &control) const;
    [[nodiscard]] const FieldDef *fieldByColumn(const QString &column) const;

    AppContext &m_ctx;
    EditorDefinition m_def;
    std::unique_ptr<Dynaset> m_dynaset;
    EditMode m_editMode = EditMode::Browse;
    bool m_skipActivate = false;
    bool m_unloaded = false; // Form_Unload has run: the window is closing and takes no more events
    bool m_listInCode = false;
    bool m_inListSignal = false; // the list is telling of a selection the user made
    int m_shownKey = 0;
    bool m_lookupOpen = false;             // one of this window's own lookups is waiting
    QPointer<QWidget> m_lastFocus;         // the control of this window that last had the focus
    bool m_placed = false;

    EditorControls m_form;
    QListView *m_list = nullptr;       // the name list of m_form, which the list code works on
    NameListModel *m_names = nullptr;  // its entries
    std::unique_ptr<MediaPage> m_media; // the "&Multimedie" buttons and the player mciFiles
    int m_sortChoice = 1;
};

} // namespace fjk
