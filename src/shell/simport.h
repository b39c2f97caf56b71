// SPDX-License-Identifier: GPL-3.0-or-later
// The import window: a file or a folder of any collection, previewed before
// anything is stored. The command line's import is importcommand.h.
#pragma once

#include "collectionimport.h"
#include "csvmapping.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;
class QWidget;

namespace fjk {

class AppContext;
class CsvMappingPanel;

// "Importer": reads a file (vCard, CSV, another collection program's file)
// or a folder (an album, a picture group), shows what it holds, what may be
// there already and what will be shortened, and writes it all or nothing.
class SImport final : public QDialog
{
    Q_OBJECT
public:
    explicit SImport(AppContext &ctx, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(SImport)
    void read();
    void run();
    // Records written while the window was open.
    [[nodiscard]] int imported() const { return m_imported; }

private:
    void browseFile();
    void browseFolder();
    void clearRead(const QString &info);
    // A CSV file whose records cannot be made yet: its columns offered for
    // the user to map. False when the file is no CSV table at all.
    bool offerMapping(const QString &path, const QString &problem);
    void showMappingProblem(const QString &problem);
    // After a read or a changed CSV mapping: the store's checks, then the preview.
    void checkAndShow();
    void showPreview();
    void showLists();
    [[nodiscard]] std::optional<Collection> chosenCollection() const;

    AppContext &m_ctx;
    int m_imported = 0;
    QLineEdit *m_file;
    QComboBox *m_collection;
    QLabel *m_info;
    QLabel *m_counts;
    CsvMappingPanel *m_mapping;
    QTableWidget *m_preview;
    QLabel *m_duplicatesLabel;
    QListWidget *m_duplicates;
    QListWidget *m_shortened;
    QListWidget *m_cleaned;
    QCheckBox *m_includeDuplicates;
    QPushButton *m_import;
    Exchange::CollectionImport m_read;
    Exchange::CsvTable m_csv; // a CSV file as read, to make its records again
    bool m_hasRead = false;
};

} // namespace fjk
