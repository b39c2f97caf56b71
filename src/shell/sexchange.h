#pragma once

#include "exchange.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace fjk {

class AppContext;

// Closes every window of the program; false when one refused (a record
// that could not be saved), and nothing is replaced then.
using CloseAllWindows = std::function<bool()>;

// "Sikkerhedskopi": the folder for backups (remembered), the backups in it,
// taking a backup now and restoring a chosen one.
class SBackup final : public QDialog
{
    Q_OBJECT
public:
    SBackup(AppContext &ctx, CloseAllWindows closeAll, QWidget *parent = nullptr);
    void takeBackup();
    void restoreSelected();
    void restoreFromFile(const QString &path);
    void refresh();

private:
    AppContext &m_ctx;
    CloseAllWindows m_closeAll;
    QLineEdit *m_folder;
    QListWidget *m_list;
    QPushButton *m_restore;
};

// "Eksporter": a collection to CSV, contacts also to vCard.
class SExport final : public QDialog
{
    Q_OBJECT
public:
    explicit SExport(AppContext &ctx, QWidget *parent = nullptr);
    void run();

private:
    void collectionChanged();
    void formatChanged();
    void browse();
    [[nodiscard]] QString extension() const;
    [[nodiscard]] QString suggestedFile(const QString &folder) const;
    AppContext &m_ctx;
    QComboBox *m_collection;
    QComboBox *m_format;
    QLineEdit *m_file;
    QString m_suggested;        // the name the window offered, while the user has not typed another
    QString m_replaceConfirmed; // chosen in the save-file dialog, which asked before replacing it
};

// "Importer": contacts from CSV or vCard, with a preview and the possible
// duplicates before anything is written.
class SImport final : public QDialog
{
    Q_OBJECT
public:
    explicit SImport(AppContext &ctx, QWidget *parent = nullptr);
    void read();
    void run();
    // Contacts written while the window was open.
    [[nodiscard]] int imported() const { return m_imported; }

private:
    AppContext &m_ctx;
    int m_imported = 0;
    QLineEdit *m_file;
    QTableWidget *m_preview;
    QLabel *m_info;
    QListWidget *m_duplicates;
    QListWidget *m_cleaned;
    QCheckBox *m_includeDuplicates;
    QPushButton *m_import;
    Exchange::ContactImport m_read;
};

// At start, when the file was refused as damaged: one question offers the
// newest good backup, or (without one) opening the file as it is; the
// engine's own lines of the check (`details`) are behind "Vis detaljer".
// Nothing is written to the damaged file unless the user opens it as it is.
void offerRestoreOfDamagedFile(AppContext &ctx, const QString &path, const QString &details);

// After the file failed to open at start: when the file itself is damaged
// (not in use, not a wrong password) and a good backup exists, offers it.
void offerRestoreAfterFailedOpen(AppContext &ctx, const QString &path);

// At the end of the program, when something was changed: an automatic
// backup of a file that passes the quick check, and only the last ten of
// them are kept (and the newest good one, however old). A damaged file gets
// no backup, so that it never pushes a good one out; the user is told.
// A failure is reported.
void automaticBackupAtExit(AppContext &ctx);

} // namespace fjk
