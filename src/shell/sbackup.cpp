// SPDX-License-Identifier: GPL-3.0-or-later
// The backup window: taking a backup and restoring one.
#include "sbackup.h"

#include "appcontext.h"
#include "backup.h"
#include "backupcaptions.h"
#include "database.h"
#include "dialogparts.h"
#include "dialogs.h"
#include "errorpolicy.h"
#include "progresswindow.h"
#include "regularfile.h"
#include "settings.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace fjk {

SBackup::SBackup(AppContext &ctx, CloseAllWindows closeAll, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_closeAll(std::move(closeAll))
{
    setObjectName(QStringLiteral("SBackup"));
    setWindowTitle(QStringLiteral("Fjordkisten: Sikkerhedskopi"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    // The folder field starts with the backup folder that Backup::folder gives for the open
    // database file.
    m_folder = new QLineEdit(Backup::folder(ctx.databaseFile), this);
    m_folder->setObjectName(QStringLiteral("txtFolder"));
    addLabelledRow(form, QStringLiteral("&Mappe til sikkerhedskopier:"), m_folder);
    layout->addLayout(form);
    auto *listLabel = new QLabel(QStringLiteral("&Sikkerhedskopier i mappen (nyeste først):"), this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("lstBackups"));
    m_list->setAccessibleName(QStringLiteral("Sikkerhedskopier"));
    listLabel->setBuddy(m_list);
    layout->addWidget(listLabel);
    layout->addWidget(m_list);
    auto *buttons = new QHBoxLayout;
    QPushButton *take = dialogButton("cmdBackup", QStringLiteral("&Tag sikkerhedskopi"), this);
    m_restore = dialogButton("cmdRestore", QStringLiteral("&Gendan valgte"), this);
    QPushButton *other = dialogButton("cmdRestoreFile", QStringLiteral("Gendan fra &fil..."), this);
    QPushButton *close = dialogButton("cmdClose", QStringLiteral("&Luk"), this);
    buttons->addWidget(take);
    buttons->addWidget(m_restore);
    buttons->addWidget(other);
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(take, &QPushButton::clicked, this, &SBackup::takeBackup);
    connect(m_restore, &QPushButton::clicked, this, &SBackup::restoreSelected);
    connect(m_list, &QListWidget::itemActivated, this, &SBackup::restoreSelected);
    connect(other, &QPushButton::clicked, this, [this] {
        // The file dialog starts in the folder the user has typed. An empty path means it was
        // cancelled.
        const QString path = m_ctx.dialogs().openFile(QStringLiteral("Vælg sikkerhedskopi"), m_folder->text(),
                                                      {QStringLiteral("Fjordkisten database (*.MDB *.mdb)"),
                                                       QStringLiteral("Alle filer (*)")});
        if (!path.isEmpty())
            restoreFromFile(path);
    });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // The list is rebuilt once the user finishes editing the folder.
    connect(m_folder, &QLineEdit::editingFinished, this, &SBackup::refresh);
    // Restoring is possible only while a row is selected.
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) { m_restore->setEnabled(row >= 0); });
    resize(560, 380);
    refresh();
}

void SBackup::refresh()
{
    // Each entry shows a caption, keeps the full path under Qt::UserRole for the restore, and
    // shows the path as a tooltip.
    m_list->clear();
    for (const QString &path : Backup::list(m_folder->text().trimmed())) {
        auto *entry = new QListWidgetItem(backupCaption(path), m_list);
        entry->setData(Qt::UserRole, path);
        entry->setToolTip(shownPath(path));
    }
    // The first row is selected when there is one. An empty list leaves the row at -1, so the
    // restore button is disabled.
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    m_restore->setEnabled(m_list->currentRow() >= 0);
}

void SBackup::takeBackup()
{
    // Without an open database nothing is attempted.
    if (!m_ctx.database().isOpen()) {
        m_ctx.dialogs().message(QStringLiteral("Der er ingen åben database at tage en sikkerhedskopi af."),
                                Dialogs::Icon::Exclamation);
        return;
    }
    const QString folder = m_folder->text().trimmed();
    // An empty folder is refused before any work, and the field gets the focus.
    if (folder.isEmpty()) {
        m_ctx.dialogs().message(QStringLiteral("Skriv den mappe, sikkerhedskopierne skal gemmes i."),
                                Dialogs::Icon::Exclamation);
        m_folder->setFocus();
        return;
    }
    try {
        QString made;
        {
            BusyCursor busy;
            ProgressWindow progress(this, QStringLiteral("Tager sikkerhedskopi..."));
            made = Backup::make(m_ctx.database(), folder, false, progress.callback());
        }
        // The folder is stored only when it differs from the default; the default is stored as an
        // empty string.
        Backup::setFolder(folder == Backup::defaultFolder(m_ctx.databaseFile) ? QString() : folder);
        // The list is rebuilt so the new backup appears in it.
        refresh();
        m_ctx.dialogs().message(QStringLiteral("Sikkerhedskopien er gemt som '%1'.").arg(shownPath(made)),
                                Dialogs::Icon::Information);
    } catch (const DbError &e) {
        // The pointer is restored before the error is shown.
        restorePointer();
        m_ctx.dialogs().message(e.description(), Dialogs::Icon::Critical);
    }
}

void SBackup::restoreSelected()
{
    const QListWidgetItem *entry = m_list->currentItem();
    // With no current entry nothing happens.
    if (entry)
        restoreFromFile(entry->data(Qt::UserRole).toString());
}

void SBackup::restoreFromFile(const QString &path)
{
    // Checked before anything else: a device or a FIFO would stall the check,
    // and a file larger than any database of ours is none.
    if (const QString problem = RegularFile::problem(path, RegularFile::DatabaseLimit); !problem.isEmpty()) {
        m_ctx.dialogs().message(problem + QStringLiteral(" Den kan ikke bruges som sikkerhedskopi, og intet er ændret."),
                                Dialogs::Icon::Exclamation);
        return;
    }
    // The stored password is used both to check the backup and to restore it.
    const QString password = Settings::read(Settings::DatabasePassword);
    QString fault;
    QString details;
    {
        BusyCursor busy;
        // check returns a fault text, empty when the backup can be used, and fills details for the
        // box's folded-away details.
        fault = Backup::check(path, password, &details);
    }
    if (!fault.isEmpty()) {
        m_ctx.dialogs().message(fault + QStringLiteral(" Sikkerhedskopien kan ikke bruges, og intet er ændret."),
                                Dialogs::Icon::Critical, {}, details);
        return;
    }
    // Nothing has changed yet, so answering no leaves everything as it was.
    if (!m_ctx.dialogs().question(
            QStringLiteral("Skal databasen erstattes af sikkerhedskopien '%1'?\n\nAlle vinduer lukkes, og den "
                           "nuværende database gemmes først som sikkerhedskopi.")
                .arg(shownPath(path)),
            Dialogs::Icon::Question))
        return;
    // If a window refuses to close, the restore stops before the database is touched.
    if (m_closeAll && !m_closeAll()) {
        m_ctx.dialogs().message(QStringLiteral("Et vindue kunne ikke lukkes. Databasen er ikke gendannet."),
                                Dialogs::Icon::Exclamation);
        return;
    }
    // An empty folder field falls back to Backup::folder for the database file.
    const QString folder = m_folder->text().trimmed().isEmpty() ? Backup::folder(m_ctx.databaseFile)
                                                                : m_folder->text().trimmed();
    try {
        Backup::Restored restored;
        {
            BusyCursor busy;
            ProgressWindow progress(this, QStringLiteral("Gendanner..."));
            restored = Backup::restore(m_ctx.database(), m_ctx.databaseFile, path, folder, password,
                                       progress.callback());
        }
        // The list is rebuilt so it shows the current folder's backups after the restore.
        refresh();
        m_ctx.dialogs().message(QStringLiteral("Databasen er gendannet fra '%1'.\nDen tidligere database er gemt "
                                               "som '%2'.")
                                        .arg(shownPath(path), shownPath(restored.kept))
                                    + movedAsideNote(restored),
                                Dialogs::Icon::Information);
    } catch (const DbError &e) {
        restorePointer();
        // A cancelled file dialog is reported with an information icon, and any other failure as
        // critical, with the error's details folded away.
        m_ctx.dialogs().message(e.description(), e.number() == ErrorNo::FileDialogCancelled ? Dialogs::Icon::Information
                                                                                            : Dialogs::Icon::Critical,
                                {}, e.details());
    }
}

} // namespace fjk
