#include "sexchange.h"

#include "appcontext.h"
#include "backup.h"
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
#include <QTableWidget>
#include <QVBoxLayout>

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
        return [this](qint64 done, qint64 total) {
            m_dialog.setValue(total > 0 ? static_cast<int>(done * 1000 / total) : 0);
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
    if (restored.movedAside.isEmpty())
        return {};
    return QStringLiteral("\nEn rest fra en tidligere gendannelse, der blev afbrudt, er flyttet til '%1'; den kan "
                          "slettes.")
        .arg(native(restored.movedAside));
}

QPushButton *button(const char *name, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Return presses only the button a window names as its default.
    b->setAutoDefault(false);
    return b;
}

void labelled(QFormLayout *form, const QString &caption, QWidget *field)
{
    auto *label = new QLabel(caption);
    label->setBuddy(field);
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
    connect(m_list, &QListWidget::itemActivated, this, &SBackup::restoreSelected);
    connect(other, &QPushButton::clicked, this, [this] {
        const QString path = m_ctx.dialogs().openFile(QStringLiteral("Vælg sikkerhedskopi"), m_folder->text(),
                                                      {QStringLiteral("Fjordkisten database (*.MDB *.mdb)"),
                                                       QStringLiteral("Alle filer (*)")});
        if (!path.isEmpty())
            restoreFromFile(path);
    });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_folder, &QLineEdit::editingFinished, this, &SBackup::refresh);
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) { m_restore->setEnabled(row >= 0); });
    resize(560, 380);
    refresh();
}

void SBackup::refresh()
{
    m_list->clear();
    for (const QString &path : Backup::list(m_folder->text().trimmed())) {
        auto *entry = new QListWidgetItem(backupCaption(path), m_list);
        entry->setData(Qt::UserRole, path);
        entry->setToolTip(native(path));
    }
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    m_restore->setEnabled(m_list->currentRow() >= 0);
}

void SBackup::takeBackup()
{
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
            made = Backup::make(m_ctx.database(), folder, false, progress.callback());
        }
        Backup::setFolder(folder == Backup::defaultFolder(m_ctx.databaseFile) ? QString() : folder);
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
    const QString password = Settings::read(Settings::DatabasePassword);
    QString fault;
    QString details;
    {
        BusyCursor busy;
        fault = Backup::check(path, password, &details);
    }
    if (!fault.isEmpty()) {
        m_ctx.dialogs().message(fault + QStringLiteral(" Sikkerhedskopien kan ikke bruges, og intet er ændret."),
                                Dialogs::Icon::Critical, {}, details);
        return;
    }
    if (!m_ctx.dialogs().question(
            QStringLiteral("Skal databasen erstattes af sikkerhedskopien '%1'?\n\nAlle vinduer lukkes, og den "
                           "nuværende database gemmes først som sikkerhedskopi.")
                .arg(native(path)),
            Dialogs::Icon::Question))
        return;
    if (m_closeAll && !m_closeAll()) {
        m_ctx.dialogs().message(QStringLiteral("Et vindue kunne ikke lukkes. Databasen er ikke gendannet."),
                                Dialogs::Icon::Exclamation);
        return;
    }
    const QString folder = m_folder->text().trimmed().isEmpty() ? Backup::folder(m_ctx.databaseFile)
                                                                : m_folder->text().trimmed();
    try {
        Backup::Restored restored;
        {
            BusyCursor busy;
            Progress progress(this, QStringLiteral("Gendanner..."));
            restored = Backup::restore(m_ctx.database(), m_ctx.databaseFile, path, folder, password,
                                       progress.callback());
        }
        refresh();
        m_ctx.dialogs().message(QStringLiteral("Databasen er gendannet fra '%1'.\nDen tidligere database er gemt "
                                               "som '%2'.")
                                        .arg(native(path), native(restored.kept))
                                    + movedAsideNote(restored),
                                Dialogs::Icon::Information);
    } catch (const DbError &e) {
        restorePointer();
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
    m_file = new QLineEdit(this);
    m_file->setObjectName(QStringLiteral("txtFile"));
    labelled(form, QStringLiteral("&Gem i filen:"), m_file);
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
    auto formats = [this] {
        const bool contacts = m_collection->currentData().toString() == QLatin1String("TPERSON");
        m_format->clear();
        m_format->addItem(QStringLiteral("CSV (semikolon, til regneark)"), QStringLiteral("csv"));
        if (contacts)
            m_format->addItem(QStringLiteral("vCard 4.0 (til adressebøger)"), QStringLiteral("vcf"));
        suggestFile();
    };
    connect(m_collection, &QComboBox::currentIndexChanged, this, formats);
    connect(m_format, &QComboBox::currentIndexChanged, this, &SExport::suggestFile);
    connect(run, &QPushButton::clicked, this, &SExport::run);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    formats();
    resize(520, 200);
}

void SExport::suggestFile()
{
    const QString base = m_collection->currentText().toLower().remove(QLatin1Char('&')).replace(QLatin1Char(' '), QLatin1Char('-'));
    const QString ext = m_format->currentData().toString().isEmpty() ? QStringLiteral("csv") : m_format->currentData().toString();
    m_file->setText(QDir(QDir::homePath()).filePath(QStringLiteral("fjordkisten-") + base + QLatin1Char('.') + ext));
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
    const QStringList targets =
        vcard ? QStringList{path} : Exchange::csvFiles(m_collection->currentData().toString(), path);
    QStringList existing;
    for (const QString &target : targets) {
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
        existing << native(target);
    }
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
    auto *dupLabel = new QLabel(QStringLiteral("&Mulige dubletter (samme navn og et fælles telefonnummer):"), this);
    m_duplicates = new QListWidget(this);
    m_duplicates->setObjectName(QStringLiteral("lstDuplicates"));
    m_duplicates->setAccessibleName(QStringLiteral("Mulige dubletter"));
    dupLabel->setBuddy(m_duplicates);
    layout->addWidget(dupLabel);
    layout->addWidget(m_duplicates, 1);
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
            this->read();
        }
    });
    connect(read, &QPushButton::clicked, this, &SImport::read);
    read->setDefault(true);
    connect(m_file, &QLineEdit::textEdited, this, [this] { m_import->setEnabled(false); });
    connect(m_import, &QPushButton::clicked, this, &SImport::run);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    resize(760, 520);
}

void SImport::read()
{
    m_import->setEnabled(false);
    m_preview->clear();
    m_preview->setRowCount(0);
    m_duplicates->clear();
    m_read = {};
    const QString path = m_file->text().trimmed();
    if (path.isEmpty()) {
        m_ctx.dialogs().message(QStringLiteral("Skriv navnet på den fil, der skal importeres."), Dialogs::Icon::Exclamation);
        return;
    }
    try {
        BusyCursor busy;
        Progress progress(this, QStringLiteral("Læser filen..."));
        QFile probe(path);
        const bool vcard = path.endsWith(QLatin1String(".vcf"), Qt::CaseInsensitive)
                           || path.endsWith(QLatin1String(".vcard"), Qt::CaseInsensitive)
                           || (probe.open(QIODevice::ReadOnly) && probe.read(64).toUpper().contains("BEGIN:VCARD"));
        m_read = vcard ? Exchange::readContactsVcard(path, progress.callback())
                       : Exchange::readContactsCsv(path, progress.callback());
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
    const int shown = static_cast<int>(std::min<qsizetype>(m_read.rows.size(), 10));
    m_preview->setRowCount(shown);
    for (int r = 0; r < shown; ++r)
        for (int c = 0; c < columns.size(); ++c)
            m_preview->setItem(r, c, new QTableWidgetItem(m_read.rows.at(r).fields.at(c)));
    for (int index : std::as_const(m_read.duplicates)) {
        const auto &row = m_read.rows.at(index);
        m_duplicates->addItem(QStringLiteral("Linje %1: %2 %3")
                                  .arg(row.line)
                                  .arg(row.value(QStringLiteral("FORNAVN")), row.value(QStringLiteral("EFTERNAVN"))));
    }
    QString info = QStringLiteral("%1 kontakter læst fra '%2'.").arg(m_read.rows.size()).arg(native(path));
    if (!m_read.unused.isEmpty())
        info += QStringLiteral(" Kolonner der ikke importeres: %1.").arg(m_read.unused.join(QStringLiteral(", ")));
    if (!m_read.duplicates.isEmpty())
        info += QStringLiteral(" %1 mulige dubletter springes over, medmindre du vælger andet.").arg(m_read.duplicates.size());
    m_info->setText(info);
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
            written = Exchange::importContacts(m_ctx.database(), m_read, m_includeDuplicates->isChecked(),
                                               progress.callback());
        }
        m_imported += written;
        const int skipped = m_includeDuplicates->isChecked() ? 0 : static_cast<int>(m_read.duplicates.size());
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
    const QString folder = Backup::folder(path);
    QString good;
    {
        BusyCursor busy;
        good = Backup::newestGood(folder, password);
    }
    restorePointer();
    bool openAsIs = false;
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
    if (!db.isOpen() || db.changeCount() <= 0)
        return;
    const QString folder = Backup::folder(db.path());
    QString fault;
    QString details;
    {
        BusyCursor busy;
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
        Backup::make(db, folder, true);
        Backup::pruneAutomatic(folder, Settings::read(Settings::DatabasePassword), 10);
    } catch (const DbError &e) {
        restorePointer();
        ctx.dialogs().message(QStringLiteral("Den automatiske sikkerhedskopi kunne ikke tages. ") + e.description(),
                              Dialogs::Icon::Exclamation);
    }
}

} // namespace fjk
