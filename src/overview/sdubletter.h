// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to the duplicates window SDubletter.

#pragma once

#include "collection.h"
#include "duplicatefinder.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTableView;

namespace fjk {

class AppContext;
class RecordSheetModel;
class WindowRegistry;

// "Find dubletter": the groups of records of one collection that look the
// same, each group's records side by side; the user opens a record in its
// editor, or merges the group into the record chosen to keep (after a
// backup of the file, the only way back).
class SDubletter final : public QWidget
{
    Q_OBJECT

public:
    explicit SDubletter(AppContext &ctx, QWidget *parent = nullptr);
    ~SDubletter() override;
    Q_DISABLE_COPY_MOVE(SDubletter)

    // The main window says which window was active when the user asked:
    // the collection of an editor or search window is searched; any other
    // window leaves the choice as it is.
    Q_INVOKABLE void ShowCollectionOf(const QString &windowName);
    // Searches the chosen collection again.
    Q_INVOKABLE void FindDuplicates();
    // Opens the record of the sheet's current column (or the one to keep) in its editor.
    Q_INVOKABLE void OpenRecord();
    // Merges the shown group into the record chosen to keep.
    Q_INVOKABLE void MergeGroup();

    [[nodiscard]] Collection collection() const;
    [[nodiscard]] const QList<DuplicateGroup> &groups() const { return m_groups; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showGroup(int row);
    void chooseKeep(int column);
    [[nodiscard]] int keptKey() const;
    void openRecord(int key);
    // Closes the collection's editor and search window (they would show
    // deleted records); false when one stays open.
    bool closeCollectionWindows();

    AppContext &m_ctx;
    QComboBox *m_collection = nullptr;
    QPushButton *m_findAgain = nullptr;
    QListWidget *m_groupList = nullptr;
    QTableView *m_sheet = nullptr;
    RecordSheetModel *m_model = nullptr;
    QComboBox *m_keep = nullptr;
    QPushButton *m_open = nullptr;
    QPushButton *m_merge = nullptr;
    QLabel *m_status = nullptr;
    QList<DuplicateGroup> m_groups;
    bool m_searched = false;
    bool m_placed = false;
};

// Registers SDubletter.
void registerDuplicatesWindow(WindowRegistry &registry);

} // namespace fjk
