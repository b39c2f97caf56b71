#pragma once

#include "editordefinition.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <memory>

class QAction;
class QButtonGroup;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QListView;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolBar;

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
    [[nodiscard]] const QString &addMode() const { return m_addMode; }
    [[nodiscard]] bool skipActivate() const { return m_skipActivate; }
    // 1 or 2 by the optTYPE choice; 0 in editors without one.
    [[nodiscard]] int sortOption() const;
    [[nodiscard]] int selectedIndex() const;
    [[nodiscard]] NameListModel *names() const { return m_names; }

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

    // The child grids of the definition show the rows of record `key`.
    void ShowChildRows(int key);
    void ClearChildRows();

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
    [[nodiscard]] QWidget *control(const QString &name) const { return m_controls.value(name); }
    [[nodiscard]] QTabWidget *tabs() const { return m_tabs; }
    [[nodiscard]] QListView *nameList() const { return m_list; }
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
    struct Container;
    // The list's entries read again, nothing selected.
    void readNameList();
    void buildWindow();
    void buildToolbar();
    QWidget *buildLeftColumn();
    QWidget *buildRightSide();
    Container &containerFor(const FieldDef &field);
    void addField(const FieldDef &field);
    void addLooseButton(const ButtonDef &button);
    void buildOptionGroup(const OptionGroupDef &group);
    void buildChildGrid(const ChildGridDef &grid);
    void attachMediaPage();
    QPushButton *makeButton(const ButtonDef &button, QWidget *parent);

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
    void move(int how);
    [[nodiscard]] QString currentListQuery() const;
    [[nodiscard]] QString currentDynasetQuery() const;
    [[nodiscard]] const FieldDef *fieldByControl(const QString &control) const;
    [[nodiscard]] const FieldDef *fieldByColumn(const QString &column) const;

    AppContext &m_ctx;
    EditorDefinition m_def;
    std::unique_ptr<Dynaset> m_dynaset;
    QString m_addMode;
    bool m_skipActivate = false;
    bool m_unloaded = false; // Form_Unload has run: the window is closing and takes no more events
    bool m_listInCode = false;
    bool m_inListSignal = false; // the list is telling of a selection the user made
    int m_shownKey = 0;
    bool m_lookupOpen = false;             // one of this window's own lookups is waiting
    QPointer<QWidget> m_lastFocus;         // the control of this window that last had the focus
    bool m_placed = false;

    QToolBar *m_toolbar = nullptr;
    QHash<QString, QAction *> m_actions;
    QListView *m_list = nullptr;
    NameListModel *m_names = nullptr;
    QList<QRadioButton *> m_sortButtons;
    QTabWidget *m_tabs = nullptr;
    QHash<QString, QWidget *> m_controls;
    QHash<QString, QButtonGroup *> m_optionGroups;
    QHash<QString, QPair<DataGrid *, GridModel *>> m_grids;
    QHash<QString, std::shared_ptr<Container>> m_containers;
    QList<QGridLayout *> m_pageFrameGrids; // frames of each tab page
    QList<QHBoxLayout *> m_pageGridRows;    // child grids of each tab page
    QHash<QHBoxLayout *, bool> m_rowStretches; // field rows: true when something in them stretches
    QHash<QString, QLabel *> m_lookupLabels;
    std::unique_ptr<MediaPage> m_media; // the "&Multimedie" buttons and the player mciFiles
    int m_sortChoice = 1;
};

} // namespace fjk
