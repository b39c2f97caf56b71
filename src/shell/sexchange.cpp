/*
 * Holds the dialogs for backup and restore, export to CSV or vCard, and contact import, plus the
 * restore offers at start-up and the automatic backup at exit. Each dialog gets the open database
 * and the message boxes through AppContext. Long work runs inside an inner scope that holds a
 * BusyCursor and a Progress, so both end before the result message appears. DbError is caught and
 * reported, and FileDialogCancelled is shown only as information. Every restore checks the chosen
 * backup first and keeps the current file as a backup. Import takes two steps: read fills m_read
 * and shows it, and run writes m_read.
 */
#include "sexchange.h"

#include "appcontext.h"
#include "backup.h"
#include "convert.h"
#include "database.h"
#include "dialogs.h"
#include "errorpolicy.h"
#include "regularfile.h"
#include "settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace fjk {

namespace {

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// A progress window with "Annuller" for long work; shown only when the work
// takes more than a moment. The callback answers false once cancelled.
class Progress final
{
public:
    // The range 0 to 1000 lets the callback report progress in tenths of a percent. The window
    // appears only after 700 ms, and autoclose is off so setting the last value does not close it
    // early.
    Progress(QWidget *parent, const QString &label) : m_dialog(label, QStringLiteral("Annuller"), 0, 1000, parent)
    {
        m_dialog.setWindowTitle(QStringLiteral("Fjordkisten"));
        m_dialog.setWindowModality(Qt::WindowModal);
        m_dialog.setMinimumDuration(700);
        m_dialog.setAutoClose(false);
        m_dialog.setAccessibleName(label);
        m_dialog.setValue(0);
    }
    std::function<bool(qint64, qint64)> callback()
    {
        // The lambda captures this, so it may only be called while this Progress exists. Each
        // caller therefore keeps both inside the same scope. Example: done 250 of total 1000 gives
        // value 250. A total of zero or less gives 0, so nothing is divided by zero.
        return [this](qint64 done, qint64 total) {
            m_dialog.setValue(total > 0 ? static_cast<int>(done * 1000 / total) : 0);
            // Events are processed so the Annuller click is seen. The answer false tells the
            // worker to stop.
            QCoreApplication::processEvents();
            return !m_dialog.wasCanceled();
        };
    }

private:
    QProgressDialog m_dialog;
};

QString backupCaption(const QString &path)
{
    // FJKISTE-yyyy-MM-dd-HHmm-ss[-auto|-foer-gendannelse].MDB
    const QString name = QFileInfo(path).completeBaseName();
    // "FJKISTE-" is 8 characters long, so mid(8, 18) takes exactly the 18 characters of
    // "yyyy-MM-dd-HHmm-ss". Example: "FJKISTE-2020-01-02-1530-45-auto" shows as "02-01-2020
    // 15:30:45  (automatisk)". A name that does not parse is shown as it stands.
    const QDateTime when = QDateTime::fromString(name.mid(8, 18), QStringLiteral("yyyy-MM-dd-HHmm-ss"));
    QString caption = when.isValid() ? when.toString(QStringLiteral("dd-MM-yyyy HH:mm:ss")) : name;
    if (name.endsWith(QLatin1String("-auto")))
        caption += QStringLiteral("  (automatisk)");
    else if (name.endsWith(QLatin1String("-foer-gendannelse")))
        caption += QStringLiteral("  (før gendannelse)");
    return caption;
}

// Told after a restore that found the leftover of an interrupted one.
QString movedAsideNote(const Backup::Restored &restored)
{
    // Gives an empty string when nothing was moved aside, so callers can always append it.
    if (restored.movedAside.isEmpty())
        return {};
    return QStringLiteral("\nEn rest fra en tidligere gendannelse, der blev afbrudt, er flyttet til '%1'; den kan "
                          "slettes.")
        .arg(native(restored.movedAside));
}

QPushButton *button(const char *name, const QString &caption, QWidget *parent)
{
    // Every button in these dialogs is made here, so Enter triggers only a button that calls
    // setDefault.
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Return presses only the button a window names as its default.
    b->setAutoDefault(false);
    return b;
}

// A collection's name as a file name: letters and digits, every run of
// anything else one hyphen ("Telefon & adresse" -> "telefon-adresse"). An own
// database's name is the user's text and never reaches the path otherwise.
QString fileStem(const QString &name)
{
    QString stem;
    for (QChar c : name.toLower()) {
        // Anything other than a letter or digit before the first letter or digit adds nothing, so
        // the stem never starts with a hyphen.
        if (c.isLetterOrNumber())
            stem += c;
        else if (!stem.isEmpty() && !stem.endsWith(QLatin1Char('-')))
            stem += QLatin1Char('-');
    }
    while (stem.endsWith(QLatin1Char('-')))
        stem.chop(1);
    // A name with no letters or digits, such as "&&", falls back to "samling".
    return stem.isEmpty() ? QStringLiteral("samling") : stem;
}

// The typed path with the extension of the format chosen; a name with an
// extension of its own ("liste.txt") is left as typed.
QString withExtension(const QString &path, const QString &extension)
{
    const QFileInfo info(path);
    // A path that ends in a separator has no file name and is returned unchanged.
    if (info.fileName().isEmpty())
        return path;
    const QString suffix = info.suffix();
    // Example: "liste" becomes "liste.csv". "liste." is not extended here, because its trailing
    // dot counts as the user's own choice.
    if (suffix.isEmpty() && !info.fileName().endsWith(QLatin1Char('.')))
        return path + QLatin1Char('.') + extension;
    static const QStringList ours = {QStringLiteral("csv"), QStringLiteral("vcf"), QStringLiteral("vcard")};
    // Only the extensions this dialog writes are swapped. "liste.txt" and "liste." are returned as
    // typed.
    if (!ours.contains(suffix.toLower()))
        return path;
    // Keeps everything up to and including the dot, e.g. "liste.csv" with "vcf" becomes
    // "liste.vcf".
    return path.left(path.size() - suffix.size()) + extension;
}

void labelled(QFormLayout *form, const QString &caption, QWidget *field)
{
    auto *label = new QLabel(caption);
    label->setBuddy(field);
    // The accessible name is the caption without the mnemonic "&" and the colon, e.g. "&Samling:"
    // becomes "Samling".
    field->setAccessibleName(QString(caption).remove(QLatin1Char('&')).remove(QLatin1Char(':')));
    form->addRow(label, field);
}

} // namespace

// ---- backup and restore ----

SBackup::SBackup(AppContext &ctx, CloseAllWindows closeAll, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_closeAll(std::move(closeAll))
{
    setObjectName(QStringLiteral("SBackup"));
    setWindowTitle(QStringLiteral("Fjordkisten: Sikkerhedskopi"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    // The field starts with the folder Backup::folder gives for the database file; refresh at the
    // end of the constructor fills the list from it.
    m_folder = new QLineEdit(Backup::folder(ctx.databaseFile), this);
    m_folder->setObjectName(QStringLiteral("txtFolder"));
    labelled(form, QStringLiteral("&Mappe til sikkerhedskopier:"), m_folder);
    layout->addLayout(form);
    auto *listLabel = new QLabel(QStringLiteral("&Sikkerhedskopier i mappen (nyeste først):"), this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("lstBackups"));
    m_list->setAccessibleName(QStringLiteral("Sikkerhedskopier"));
    listLabel->setBuddy(m_list);
    layout->addWidget(listLabel);
    layout->addWidget(m_list);
    auto *buttons = new QHBoxLayout;
    QPushButton *take = button("cmdBackup", QStringLiteral("&Tag sikkerhedskopi"), this);
    m_restore = button("cmdRestore", QStringLiteral("&Gendan valgte"), this);
    QPushButton *other = button("cmdRestoreFile", QStringLiteral("Gendan fra &fil..."), this);
    QPushButton *close = button("cmdClose", QStringLiteral("&Luk"), this);
    buttons->addWidget(take);
    buttons->addWidget(m_restore);
    buttons->addWidget(other);
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(take, &QPushButton::clicked, this, &SBackup::takeBackup);
    connect(m_restore, &QPushButton::clicked, this, &SBackup::restoreSelected);
    // Activating a row, by double click or Enter, restores it just like "Gendan valgte".
    connect(m_list, &QListWidget::itemActivated, this, &SBackup::restoreSelected);
    connect(other, &QPushButton::clicked, this, [this] {
        const QString path = m_ctx.dialogs().openFile(QStringLiteral("Vælg sikkerhedskopi"), m_folder->text(),
                                                      {QStringLiteral("Fjordkisten database (*.MDB *.mdb)"),
                                                       QStringLiteral("Alle filer (*)")});
        // An empty path means the open dialog was cancelled, so nothing happens.
        if (!path.isEmpty())
            restoreFromFile(path);
    });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_folder, &QLineEdit::editingFinished, this, &SBackup::refresh);
    // Gendan is only enabled while a row is selected, so restoreSelected gets a current item in
    // normal use.
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) { m_restore->setEnabled(row >= 0); });
    resize(560, 380);
    refresh();
}

void SBackup::refresh()
{
    // Clearing the list moves the current row to -1, so Gendan stays disabled when the folder
    // holds no backups.
    m_list->clear();
    for (const QString &path : Backup::list(m_folder->text().trimmed())) {
        auto *entry = new QListWidgetItem(backupCaption(path), m_list);
        // The full path is kept in UserRole because the caption is only a date and cannot be
        // turned back into a path.
        entry->setData(Qt::UserRole, path);
        entry->setToolTip(native(path));
    }
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    m_restore->setEnabled(m_list->currentRow() >= 0);
}

void SBackup::takeBackup()
{
    // The two checks come before anything is written, and an empty folder puts the focus back in
    // the field.
    if (!m_ctx.database().isOpen()) {
        m_ctx.dialogs().message(QStringLiteral("Der er ingen åben database at tage en sikkerhedskopi af."),
                                Dialogs::Icon::Exclamation);
        return;
    }
    const QString folder = m_folder->text().trimmed();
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
            Progress progress(this, QStringLiteral("Tager sikkerhedskopi..."));
            // false here and true in automaticBackupAtExit; the returned path is the file that was
            // made and is shown in the message.
            made = Backup::make(m_ctx.database(), folder, false, progress.callback());
        }
        // The folder is saved only when it differs from the default for this database file.
        // Otherwise an empty setting is stored, so the default keeps following the database.
        Backup::setFolder(folder == Backup::defaultFolder(m_ctx.databaseFile) ? QString() : folder);
        // Refreshed after saving, so the new backup appears at the top of the list.
        refresh();
        m_ctx.dialogs().message(QStringLiteral("Sikkerhedskopien er gemt som '%1'.").arg(native(made)),
                                Dialogs::Icon::Information);
    } catch (const DbError &e) {
        restorePointer();
        m_ctx.dialogs().message(e.description(), Dialogs::Icon::Critical);
    }
}

void SBackup::restoreSelected()
{
    const QListWidgetItem *entry = m_list->currentItem();
    // Does nothing when no row is current.
    if (entry)
        restoreFromFile(entry->data(Qt::UserRole).toString());
}

void SBackup::restoreFromFile(const QString &path)
{
    // Checked before anything else: a device or a FIFO would stall the check,
    // and a file larger than any database of ours is none.
    if (const QString problem = RegularFile::problem(path, RegularFile::DatabaseLimit); !problem.isEmpty()) {
        // Nothing has been closed or changed yet, so the message can promise that all is as
        // before.
        m_ctx.dialogs().message(problem + QStringLiteral(" Den kan ikke bruges som sikkerhedskopi, og intet er ændret."),
                                Dialogs::Icon::Exclamation);
        return;
    }
    const QString password = Settings::read(Settings::DatabasePassword);
    QString fault;
    QString details;
    {
        BusyCursor busy;
        // The check uses the saved database password, the same one the restore uses, so a backup
        // made under another password is refused here, before any window is closed.
        fault = Backup::check(path, password, &details);
    }
    if (!fault.isEmpty()) {
        m_ctx.dialogs().message(fault + QStringLiteral(" Sikkerhedskopien kan ikke bruges, og intet er ændret."),
                                Dialogs::Icon::Critical, {}, details);
        return;
    }
    // The user confirms only after the check has passed, so a bad file never costs the open
    // windows.
    if (!m_ctx.dialogs().question(
            QStringLiteral("Skal databasen erstattes af sikkerhedskopien '%1'?\n\nAlle vinduer lukkes, og den "
                           "nuværende database gemmes først som sikkerhedskopi.")
                .arg(native(path)),
            Dialogs::Icon::Question))
        return;
    // An unset m_closeAll counts as success. When a window refuses to close, nothing has been
    // restored yet and the database stays as it is.
    if (m_closeAll && !m_closeAll()) {
        m_ctx.dialogs().message(QStringLiteral("Et vindue kunne ikke lukkes. Databasen er ikke gendannet."),
                                Dialogs::Icon::Exclamation);
        return;
    }
    // An empty folder field falls back to the folder Backup::folder gives for the database file,
    // so the current database always has a place to be kept.
    const QString folder = m_folder->text().trimmed().isEmpty() ? Backup::folder(m_ctx.databaseFile)
                                                                : m_folder->text().trimmed();
    try {
        Backup::Restored restored;
        {
            BusyCursor busy;
            Progress progress(this, QStringLiteral("Gendanner..."));
            // The restore keeps the current database as a backup in folder first; restored.kept
            // names that file in the message.
            restored = Backup::restore(m_ctx.database(), m_ctx.databaseFile, path, folder, password,
                                       progress.callback());
        }
        // Refreshed so the backup just kept shows in the list.
        refresh();
        m_ctx.dialogs().message(QStringLiteral("Databasen er gendannet fra '%1'.\nDen tidligere database er gemt "
                                               "som '%2'.")
                                        .arg(native(path), native(restored.kept))
                                    + movedAsideNote(restored),
                                Dialogs::Icon::Information);
    } catch (const DbError &e) {
        restorePointer();
        // FileDialogCancelled comes from the user cancelling, so it is shown as information
        // instead of a critical error.
        m_ctx.dialogs().message(e.description(), e.number() == ErrorNo::FileDialogCancelled ? Dialogs::Icon::Information
                                                                                            : Dialogs::Icon::Critical,
                                {}, e.details());
    }
}

// ---- export ----

SExport::SExport(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("SExport"));
    // Export and import share one help page.
    setProperty("helpTopic", QStringLiteral("seksport"));
    setWindowTitle(QStringLiteral("Fjordkisten: Eksporter"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_collection = new QComboBox(this);
    m_collection->setObjectName(QStringLiteral("cboCollection"));
    // The own collection EDATA shows the user's own database name when one is set; the table name
    // stays in the item data for export.
    for (const QString &table : Exchange::collectionTables()) {
        const QString name = table == QLatin1String("EDATA") && !ctx.ownDatabaseName.isEmpty()
                                 ? ctx.ownDatabaseName
                                 : Exchange::collectionName(table);
        m_collection->addItem(name, table);
    }
    labelled(form, QStringLiteral("&Samling:"), m_collection);
    m_format = new QComboBox(this);
    m_format->setObjectName(QStringLiteral("cboFormat"));
    labelled(form, QStringLiteral("&Format:"), m_format);
    auto *fileRow = new QHBoxLayout;
    m_file = new QLineEdit(this);
    m_file->setObjectName(QStringLiteral("txtFile"));
    QPushButton *browse = button("cmdBrowse", QStringLiteral("&Gennemse..."), this);
    browse->setAccessibleName(QStringLiteral("Gennemse"));
    browse->setAccessibleDescription(QStringLiteral("Vælg den fil, der skal eksporteres til"));
    fileRow->addWidget(m_file);
    fileRow->addWidget(browse);
    auto *fileLabel = new QLabel(QStringLiteral("Gem &i filen:"), this);
    fileLabel->setBuddy(m_file);
    m_file->setAccessibleName(QStringLiteral("Gem i filen"));
    form->addRow(fileLabel, fileRow);
    layout->addLayout(form);
    auto *note = new QLabel(QStringLiteral("Medvirkende, sange, solister og billeder gemmes i en fil mere ved "
                                           "siden af, f.eks. \"musik-sange.csv\"."),
                            this);
    note->setWordWrap(true);
    layout->addWidget(note);
    auto *buttons = new QHBoxLayout;
    QPushButton *run = button("cmdExport", QStringLiteral("&Eksporter"), this);
    run->setDefault(true);
    QPushButton *close = button("cmdClose", QStringLiteral("&Luk"), this);
    buttons->addStretch();
    buttons->addWidget(run);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    // Connected before collectionChanged is called at the end, which fills the formats and the
    // first file name.
    connect(m_collection, &QComboBox::currentIndexChanged, this, &SExport::collectionChanged);
    connect(m_format, &QComboBox::currentIndexChanged, this, &SExport::formatChanged);
    connect(browse, &QPushButton::clicked, this, &SExport::browse);
    // Any typing drops the overwrite answer the save dialog gave, so run asks again about the
    // file.
    connect(m_file, &QLineEdit::textEdited, this, [this] { m_replaceConfirmed.clear(); });
    connect(run, &QPushButton::clicked, this, &SExport::run);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    collectionChanged();
    resize(560, 200);
}

QString SExport::extension() const
{
    // Falls back to csv when the format box has no current item.
    const QString ext = m_format->currentData().toString();
    return ext.isEmpty() ? QStringLiteral("csv") : ext;
}

QString SExport::suggestedFile(const QString &folder) const
{
    // Example: collection "Telefon & adresse" in folder /home/a gives
    // /home/a/fjordkisten-telefon-adresse.csv.
    return QDir(folder).filePath(QStringLiteral("fjordkisten-") + fileStem(m_collection->currentText()) + QLatin1Char('.')
                                 + extension());
}

// Only contacts have vCard. The name offered follows the collection until
// the user types or picks one of their own; that one is kept, folder and all.
void SExport::collectionChanged()
{
    const bool contacts = m_collection->currentData().toString() == QLatin1String("TPERSON");
    // The extension is read before the box is rebuilt so the same format can be chosen again.
    const QString before = extension();
    {
        // Blocked so rebuilding the box does not call formatChanged halfway through; any needed
        // change is made below.
        const QSignalBlocker quiet(m_format);
        m_format->clear();
        m_format->addItem(QStringLiteral("CSV (semikolon, til regneark)"), QStringLiteral("csv"));
        if (contacts)
            m_format->addItem(QStringLiteral("vCard 4.0 (til adressebøger)"), QStringLiteral("vcf"));
        // When vCard is gone (not contacts), findData gives -1 and max picks CSV at index 0.
        m_format->setCurrentIndex(std::max(0, m_format->findData(before)));
    }
    const QString typed = m_file->text().trimmed();
    // Only a blank name, or the one offered earlier, is replaced. The new offer keeps that name's
    // folder, or uses the home folder when the name is blank.
    if (typed.isEmpty() || typed == m_suggested) {
        m_suggested = suggestedFile(typed.isEmpty() ? QDir::homePath() : QFileInfo(typed).path());
        m_file->setText(m_suggested);
    } else if (extension() != before) {
        formatChanged();
    }
}

// A new format changes the extension of what is typed, nothing else.
void SExport::formatChanged()
{
    const QString typed = m_file->text().trimmed();
    if (typed.isEmpty()) {
        m_suggested = suggestedFile(QDir::homePath());
        m_file->setText(m_suggested);
        return;
    }
    const QString changed = withExtension(typed, extension());
    // An offered name that gets a new extension is still an offer, so a later collection change
    // may replace it.
    if (typed == m_suggested)
        m_suggested = changed;
    m_file->setText(changed);
}

void SExport::browse()
{
    const QString typed = m_file->text().trimmed();
    const QString filter = extension() == QLatin1String("vcf") ? QStringLiteral("vCard (*.vcf)") : QStringLiteral("CSV (*.csv)");
    // Starts in the typed name, or in an offer in the home folder when nothing is typed.
    QString chosen = m_ctx.dialogs().saveFile(QStringLiteral("Eksporter til filen"),
                                              typed.isEmpty() ? suggestedFile(QDir::homePath()) : typed,
                                              {filter, QStringLiteral("Alle filer (*)")});
    if (chosen.isEmpty())
        return;
    // The save dialog has already asked about replacing this file, so run does not ask again.
    m_replaceConfirmed = chosen;
    // A name without an extension gets the format's one added. The dialog never asked about that
    // file, so the answer is dropped.
    if (QFileInfo(chosen).suffix().isEmpty()) {
        chosen += QLatin1Char('.') + extension();
        m_replaceConfirmed.clear(); // the dialog never saw that name
    }
    m_file->setText(chosen);
    m_file->setFocus();
}

void SExport::run()
{
    const QString path = m_file->text().trimmed();
    if (path.isEmpty()) {
        m_ctx.dialogs().message(QStringLiteral("Skriv navnet på den fil, der skal eksporteres til."),
                                Dialogs::Icon::Exclamation);
        m_file->setFocus();
        return;
    }
    if (!m_ctx.database().isOpen()) {
        m_ctx.dialogs().message(QStringLiteral("Der er ingen åben database at eksportere fra."), Dialogs::Icon::Exclamation);
        return;
    }
    const bool vcard = m_format->currentData().toString() == QLatin1String("vcf");
    // CSV export may write more than one file; Exchange::csvFiles gives all the targets for the
    // collection and path, so each one is checked below.
    const QStringList targets =
        vcard ? QStringList{path} : Exchange::csvFiles(m_collection->currentData().toString(), path);
    // A folder, a FIFO or a device is never replaced by an export.
    for (const QString &target : targets) {
        if (const QString problem = Exchange::exportTargetProblem(target); !problem.isEmpty()) {
            m_ctx.dialogs().message(problem, Dialogs::Icon::Exclamation);
            m_file->setFocus();
            return;
        }
    }
    QStringList existing;
    for (const QString &target : targets) {
        // Files that do not exist yet need no question.
        if (!QFileInfo::exists(target))
            continue;
        // Replacing the open database file with the export would lose every collection.
        if (QFileInfo(target).canonicalFilePath() == QFileInfo(m_ctx.database().path()).canonicalFilePath()) {
            m_ctx.dialogs().message(QStringLiteral("'%1' er selve databasefilen og kan ikke bruges til eksporten. "
                                                   "Vælg et andet filnavn.")
                                        .arg(native(target)),
                                    Dialogs::Icon::Exclamation);
            m_file->setFocus();
            return;
        }
        // The save-file dialog asked about the file it was given.
        if (target != path || path != m_replaceConfirmed)
            existing << native(target);
    }
    // One question covers all the existing files, in singular or plural; No stops before anything
    // is written.
    if (existing.size() == 1
        && !m_ctx.dialogs().question(QStringLiteral("Filen '%1' findes allerede. Skal den erstattes?").arg(existing.first()),
                                     Dialogs::Icon::Question))
        return;
    if (existing.size() > 1
        && !m_ctx.dialogs().question(QStringLiteral("Filerne '%1' findes allerede. Skal de erstattes?")
                                         .arg(existing.join(QStringLiteral("' og '"))),
                                     Dialogs::Icon::Question))
        return;
    try {
        // The list starts with path alone, the only file the vCard export writes; exportCsv
        // replaces it with every file it wrote.
        QStringList files{path};
        {
            BusyCursor busy;
            Progress progress(this, QStringLiteral("Eksporterer..."));
            if (vcard)
                Exchange::exportVcard(m_ctx.database(), path, progress.callback());
            else
                files = Exchange::exportCsv(m_ctx.database(), m_collection->currentData().toString(), path,
                                            progress.callback());
        }
        // The answer is used up, so a second export to the same name asks again.
        m_replaceConfirmed.clear();
        for (QString &f : files)
            f = native(f);
        m_ctx.dialogs().message(QStringLiteral("Eksporten er gemt i %1.").arg(files.join(QStringLiteral(" og "))),
                                Dialogs::Icon::Information);
    } catch (const DbError &e) {
        restorePointer();
        m_ctx.dialogs().message(e.description(), e.number() == ErrorNo::FileDialogCancelled ? Dialogs::Icon::Information
                                                                                            : Dialogs::Icon::Critical);
    }
}

// ---- import ----

SImport::SImport(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("SImport"));
    // Export and import share one help page.
    setProperty("helpTopic", QStringLiteral("seksport"));
    setWindowTitle(QStringLiteral("Fjordkisten: Importer kontakter"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    auto *fileRow = new QHBoxLayout;
    m_file = new QLineEdit(this);
    m_file->setObjectName(QStringLiteral("txtFile"));
    QPushButton *browse = button("cmdBrowse", QStringLiteral("&Gennemse..."), this);
    QPushButton *read = button("cmdRead", QStringLiteral("&Læs filen"), this);
    fileRow->addWidget(m_file);
    fileRow->addWidget(browse);
    fileRow->addWidget(read);
    auto *fileLabel = new QLabel(QStringLiteral("&Fil (CSV eller vCard):"), this);
    fileLabel->setBuddy(m_file);
    m_file->setAccessibleName(QStringLiteral("Fil"));
    form->addRow(fileLabel, fileRow);
    layout->addLayout(form);
    m_info = new QLabel(QStringLiteral("Vælg en fil og tryk \"Læs filen\". Der skrives intet, før du trykker \"Importer\"."), this);
    m_info->setObjectName(QStringLiteral("lblInfo"));
    m_info->setWordWrap(true);
    m_info->setAccessibleName(QStringLiteral("Oplysninger om filen"));
    layout->addWidget(m_info);
    auto *previewLabel = new QLabel(QStringLiteral("&De første rækker:"), this);
    m_preview = new QTableWidget(this);
    m_preview->setObjectName(QStringLiteral("grdPreview"));
    m_preview->setAccessibleName(QStringLiteral("De første rækker"));
    m_preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    previewLabel->setBuddy(m_preview);
    layout->addWidget(previewLabel);
    layout->addWidget(m_preview, 2);
    // The possible duplicates and the cleaned fields side by side: both are
    // short lists, and the preview keeps its height.
    auto *lists = new QHBoxLayout;
    auto *dupColumn = new QVBoxLayout;
    auto *cleanedColumn = new QVBoxLayout;
    auto *dupLabel = new QLabel(
        QStringLiteral("&Mulige dubletter (samme navn og et fælles telefonnummer, eller samme navn og ingen numre):"), this);
    dupLabel->setWordWrap(true);
    m_duplicates = new QListWidget(this);
    m_duplicates->setObjectName(QStringLiteral("lstDuplicates"));
    m_duplicates->setAccessibleName(QStringLiteral("Mulige dubletter"));
    dupLabel->setBuddy(m_duplicates);
    dupColumn->addWidget(dupLabel);
    dupColumn->addWidget(m_duplicates, 1);
    auto *cleanedLabel = new QLabel(QStringLiteral("&Rensede felter (kontroltegn og linjeskift fjernet):"), this);
    cleanedLabel->setWordWrap(true);
    m_cleaned = new QListWidget(this);
    m_cleaned->setObjectName(QStringLiteral("lstCleaned"));
    m_cleaned->setAccessibleName(QStringLiteral("Rensede felter"));
    cleanedLabel->setBuddy(m_cleaned);
    cleanedColumn->addWidget(cleanedLabel);
    cleanedColumn->addWidget(m_cleaned, 1);
    lists->addLayout(dupColumn, 1);
    lists->addLayout(cleanedColumn, 1);
    layout->addLayout(lists, 1);
    m_includeDuplicates = new QCheckBox(QStringLiteral("Importer &også de mulige dubletter"), this);
    m_includeDuplicates->setObjectName(QStringLiteral("chkDuplicates"));
    layout->addWidget(m_includeDuplicates);
    auto *buttons = new QHBoxLayout;
    m_import = button("cmdImport", QStringLiteral("&Importer"), this);
    m_import->setEnabled(false);
    QPushButton *close = button("cmdClose", QStringLiteral("&Luk"), this);
    buttons->addStretch();
    buttons->addWidget(m_import);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString path = m_ctx.dialogs().openFile(QStringLiteral("Importer kontakter"), QDir::homePath(),
                                                      {QStringLiteral("Kontakter (*.csv *.vcf *.vcard)"),
                                                       QStringLiteral("Alle filer (*)")});
        if (!path.isEmpty()) {
            m_file->setText(path);
            // A file picked through Gennemse is read at once.
            this->read();
        }
    });
    connect(read, &QPushButton::clicked, this, &SImport::read);
    // Læs filen is the default button, so Enter in the file field reads the file.
    read->setDefault(true);
    // Typing a new name disables Importer, so the contacts read earlier are never imported under
    // another file's name.
    connect(m_file, &QLineEdit::textEdited, this, [this] { m_import->setEnabled(false); });
    connect(m_import, &QPushButton::clicked, this, &SImport::run);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    resize(760, 560);
}

void SImport::read()
{
    // All earlier results are cleared first, so a failed read leaves nothing that could be
    // imported.
    m_import->setEnabled(false);
    m_preview->clear();
    m_preview->setRowCount(0);
    m_duplicates->clear();
    m_cleaned->clear();
    m_read = {};
    const QString path = m_file->text().trimmed();
    if (path.isEmpty()) {
        m_ctx.dialogs().message(QStringLiteral("Skriv navnet på den fil, der skal importeres."), Dialogs::Icon::Exclamation);
        return;
    }
    try {
        BusyCursor busy;
        // Read once, as a regular file of a sane size: a FIFO would hang the
        // window and a device would fill the memory.
        QByteArray bytes;
        // A problem found here is shown both in the info label and in a message, and nothing is
        // parsed.
        if (const QString problem = RegularFile::read(path, RegularFile::ImportLimit, bytes); !problem.isEmpty()) {
            restorePointer();
            m_info->setText(problem);
            m_ctx.dialogs().message(problem, Dialogs::Icon::Exclamation);
            return;
        }
        Progress progress(this, QStringLiteral("Læser filen..."));
        // vCard is chosen by the .vcf or .vcard extension, or by "BEGIN:VCARD" in the first 64
        // bytes in any case. Anything else is parsed as CSV.
        const bool vcard = path.endsWith(QLatin1String(".vcf"), Qt::CaseInsensitive)
                           || path.endsWith(QLatin1String(".vcard"), Qt::CaseInsensitive)
                           || bytes.left(64).toUpper().contains("BEGIN:VCARD");
        m_read = vcard ? Exchange::parseContactsVcard(bytes, path, progress.callback())
                       : Exchange::parseContactsCsv(bytes, path, progress.callback());
        // Duplicates are only looked for when a database is open; otherwise m_read.duplicates
        // stays as the parser left it.
        if (m_ctx.database().isOpen())
            Exchange::findDuplicates(m_ctx.database(), m_read);
    } catch (const DbError &e) {
        restorePointer();
        m_read = {};
        m_info->setText(e.description());
        m_ctx.dialogs().message(e.description(), Dialogs::Icon::Critical);
        return;
    }
    const QStringList &columns = Exchange::contactColumns();
    m_preview->setColumnCount(static_cast<int>(columns.size()));
    QStringList headers;
    for (const QString &c : columns)
        headers << Exchange::contactCaption(c);
    m_preview->setHorizontalHeaderLabels(headers);
    // At most 10 rows are previewed, e.g. 3 rows read shows 3 and 250 shows 10.
    const int shown = static_cast<int>(std::min<qsizetype>(m_read.rows.size(), 10));
    m_preview->setRowCount(shown);
    // indexOf gives -1 when there is no birthday column, and no column index matches it then.
    const qsizetype birthday = columns.indexOf(QStringLiteral("FODSELSDATO"));
    for (int r = 0; r < shown; ++r) {
        for (int c = 0; c < columns.size(); ++c) {
            // Each row is expected to hold one field per column in contactColumns, in the same
            // order.
            const QString &text = m_read.rows.at(r).fields.at(c);
            // Dates as the program shows them everywhere else.
            m_preview->setItem(r, c, new QTableWidgetItem(c == birthday ? FieldToText(text, ToText::Date).toString() : text));
        }
    }
    // m_read.duplicates holds indexes into m_read.rows; each is shown with its line number in the
    // file.
    for (int index : std::as_const(m_read.duplicates)) {
        const auto &row = m_read.rows.at(index);
        m_duplicates->addItem(QStringLiteral("Linje %1: %2 %3")
                                  .arg(row.line)
                                  .arg(row.value(QStringLiteral("FORNAVN")), row.value(QStringLiteral("EFTERNAVN"))));
    }
    int cleanedRows = 0;
    for (const Exchange::ContactRow &row : std::as_const(m_read.rows)) {
        if (row.cleaned.isEmpty())
            continue;
        ++cleanedRows;
        QStringList fields;
        for (const QString &column : row.cleaned)
            fields << Exchange::contactCaption(column);
        auto *entry = new QListWidgetItem(QStringLiteral("Linje %1: %2 %3 (%4)")
                                              .arg(QString::number(row.line), row.value(QStringLiteral("FORNAVN")),
                                                   row.value(QStringLiteral("EFTERNAVN")), fields.join(QStringLiteral(", "))),
                                          m_cleaned);
        entry->setToolTip(entry->text()); // the list is half the window wide

    }
    QString info = QStringLiteral("%1 kontakter læst fra '%2'.").arg(QString::number(m_read.rows.size()), native(path));
    if (!m_read.unused.isEmpty())
        info += QStringLiteral(" Kolonner der ikke importeres: %1.").arg(m_read.unused.join(QStringLiteral(", ")));
    if (!m_read.duplicates.isEmpty())
        info += QStringLiteral(" %1 mulige dubletter springes over, medmindre du vælger andet.").arg(m_read.duplicates.size());
    if (cleanedRows > 0)
        info += QStringLiteral(" Kontroltegn og linjeskift er fjernet fra felter i %1 kontakter; se listen nedenfor.")
                    .arg(cleanedRows);
    m_info->setText(info);
    // Importer is enabled only with at least one row read and an open database; run checks the
    // same two things again.
    m_import->setEnabled(!m_read.rows.isEmpty() && m_ctx.database().isOpen());
}

void SImport::run()
{
    if (m_read.rows.isEmpty() || !m_ctx.database().isOpen())
        return;
    try {
        int written = 0;
        {
            BusyCursor busy;
            Progress progress(this, QStringLiteral("Importerer..."));
            // m_includeDuplicates decides whether the rows listed as possible duplicates are
            // written too.
            written = Exchange::importContacts(m_ctx.database(), m_read, m_includeDuplicates->isChecked(),
                                               progress.callback());
        }
        // m_imported adds up the contacts written over every import this dialog makes.
        m_imported += written;
        // Skipped is the number of possible duplicates when they are left out, e.g. 12 read with 2
        // duplicates and the box unchecked writes the rest and reports 2 skipped.
        const int skipped = m_includeDuplicates->isChecked() ? 0 : static_cast<int>(m_read.duplicates.size());
        // Disabled after writing, so the same read cannot be imported twice; a new read enables it
        // again.
        m_import->setEnabled(false);
        m_ctx.dialogs().message(skipped ? QStringLiteral("%1 kontakter er importeret; %2 mulige dubletter er sprunget over.")
                                              .arg(written).arg(skipped)
                                        : QStringLiteral("%1 kontakter er importeret.").arg(written),
                                Dialogs::Icon::Information);
    } catch (const DbError &e) {
        restorePointer();
        m_ctx.dialogs().message(e.description(), e.number() == ErrorNo::FileDialogCancelled ? Dialogs::Icon::Information
                                                                                            : Dialogs::Icon::Critical);
    }
}

// ---- start and end ----

void offerRestoreOfDamagedFile(AppContext &ctx, const QString &path, const QString &details)
{
    Database &db = ctx.database();
    const QString password = Settings::read(Settings::DatabasePassword);
    // Backups are looked for in the folder that Backup::folder gives for the damaged file's path.
    const QString folder = Backup::folder(path);
    QString good;
    {
        BusyCursor busy;
        good = Backup::newestGood(folder, password);
    }
    restorePointer();
    bool openAsIs = false;
    // With a good backup, Yes restores it and returns, and No opens the damaged file as it is.
    // Without one, Yes opens it as it is and No leaves the file untouched with no database open.
    if (!good.isEmpty()) {
        if (ctx.dialogs().question(
                QStringLiteral("Databasefilen '%1' er beskadiget: Ja gendanner den nyeste gode sikkerhedskopi (%2) "
                               "og gemmer først den beskadigede fil som sikkerhedskopi, Nej åbner den beskadigede "
                               "fil, som den er.")
                    .arg(native(path), backupCaption(good).trimmed()),
                Dialogs::Icon::Critical, {}, details)) {
            try {
                Backup::Restored restored;
                {
                    BusyCursor busy;
                    // No Progress here, so the restore gets no progress callback and cannot be
                    // cancelled.
                    restored = Backup::restore(db, path, good, folder, password);
                }
                ctx.dialogs().message(QStringLiteral("Databasen er gendannet fra '%1'.\nDen beskadigede fil er gemt "
                                                     "som '%2'.")
                                              .arg(native(good), native(restored.kept))
                                          + movedAsideNote(restored),
                                      Dialogs::Icon::Information);
            } catch (const DbError &e) {
                restorePointer();
                ctx.dialogs().message(e.description(), Dialogs::Icon::Critical, {}, e.details());
            }
            // Returns whether the restore worked or not; after a Yes the damaged file is never
            // opened as it is.
            return;
        }
        openAsIs = true;
    } else {
        openAsIs = ctx.dialogs().question(
            QStringLiteral("Databasefilen '%1' er beskadiget, og der findes ingen god sikkerhedskopi i '%2': Ja åbner "
                           "den beskadigede fil, som den er, Nej starter Fjordkisten uden database og lader filen "
                           "være urørt.")
                .arg(native(path), native(folder)),
            Dialogs::Icon::Critical, {}, details);
    }
    if (openAsIs) {
        try {
            BusyCursor busy;
            // Opens the damaged file anyway by passing OpenAsIs.
            db.open(path, password, Database::IfDamaged::OpenAsIs);
        } catch (const DbError &e) {
            restorePointer();
            ctx.dialogs().message(e.description(), Dialogs::Icon::Critical, {}, e.details());
        }
    }
}

void offerRestoreAfterFailedOpen(AppContext &ctx, const QString &path)
{
    Database &db = ctx.database();
    // Does nothing when the database did open, or when the path is not a regular file, since there
    // is then no damaged file to replace.
    if (db.isOpen() || !QFileInfo(path).isFile())
        return;
    const QString password = Settings::read(Settings::DatabasePassword);
    QString fault;
    QString details;
    QString good;
    const QString folder = Backup::folder(path);
    {
        BusyCursor busy;
        fault = Backup::check(path, password, &details);
        // Only a file that is damaged itself; a wrong password is not mended by a backup.
        if (fault.isEmpty() || fault.contains(QStringLiteral("anden adgangskode")))
            return;
        good = Backup::newestGood(folder, password);
    }
    restorePointer();
    // Without a good backup nothing is offered and the program goes on with no database.
    if (good.isEmpty())
        return;
    if (!ctx.dialogs().question(QStringLiteral("Databasefilen '%1' kan ikke åbnes: Ja gendanner den nyeste gode "
                                               "sikkerhedskopi (%2) og gemmer først den nuværende fil som "
                                               "sikkerhedskopi, Nej starter Fjordkisten uden database.")
                                    .arg(native(path), backupCaption(good).trimmed()),
                                Dialogs::Icon::Critical, {}, details.isEmpty() ? fault : details))
        return;
    try {
        Backup::Restored restored;
        {
            BusyCursor busy;
            restored = Backup::restore(db, path, good, folder, password);
        }
        ctx.dialogs().message(QStringLiteral("Databasen er gendannet fra '%1'.\nDen beskadigede fil er gemt som '%2'.")
                                      .arg(native(good), native(restored.kept))
                                  + movedAsideNote(restored),
                              Dialogs::Icon::Information);
    } catch (const DbError &e) {
        restorePointer();
        ctx.dialogs().message(e.description(), Dialogs::Icon::Critical, {}, e.details());
    }
}

void automaticBackupAtExit(AppContext &ctx)
{
    Database &db = ctx.database();
    // Only a database that is open and has changes gets an automatic backup; changeCount of zero
    // or less skips it.
    if (!db.isOpen() || db.changeCount() <= 0)
        return;
    const QString folder = Backup::folder(db.path());
    QString fault;
    QString details;
    {
        BusyCursor busy;
        // The quick check runs before the backup. A damaged database is then not saved as a new
        // automatic backup, which pruning could let push out the good ones.
        fault = Backup::quickCheck(db, &details);
    }
    if (!fault.isEmpty()) {
        restorePointer();
        ctx.dialogs().message(fault
                                  + QStringLiteral(" Der er ikke taget en automatisk sikkerhedskopi, så de gode "
                                                   "sikkerhedskopier i '%1' bevares.")
                                        .arg(native(folder)),
                              Dialogs::Icon::Exclamation, {}, details);
        return;
    }
    try {
        BusyCursor busy;
        // true here and false in takeBackup.
        Backup::make(db, folder, true);
        // Pruning runs only after a backup was made, with the saved password and 10 as the count;
        // a DbError from either step is shown as a warning.
        Backup::pruneAutomatic(folder, Settings::read(Settings::DatabasePassword), 10);
    } catch (const DbError &e) {
        restorePointer();
        ctx.dialogs().message(QStringLiteral("Den automatiske sikkerhedskopi kunne ikke tages. ") + e.description(),
                              Dialogs::Icon::Exclamation);
    }
}

} // namespace fjk
