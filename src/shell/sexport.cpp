// SPDX-License-Identifier: GPL-3.0-or-later
// The export window: a collection to CSV, contacts also to vCard.
#include "sexport.h"

#include "appcontext.h"
#include "collection.h"
#include "database.h"
#include "dialogparts.h"
#include "dialogs.h"
#include "errorpolicy.h"
#include "exchange.h"
#include "progresswindow.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace fjk {

namespace {

// A collection's name as a file name: letters and digits, every run of
// anything else one hyphen ("Telefon & adresse" -> "telefon-adresse"). An own
// database's name is the user's text and never reaches the path otherwise.
QString fileStem(const QString &name)
{
    QString stem;
    for (QChar c : name.toLower()) {
        if (c.isLetterOrNumber())
            stem += c;
        else if (!stem.isEmpty() && !stem.endsWith(QLatin1Char('-')))
            stem += QLatin1Char('-');
    }
    // Runs are already collapsed, so at most the one hyphen left by trailing punctuation is
    // removed here ("Min & Musik!" -> "min-musik").
    while (stem.endsWith(QLatin1Char('-')))
        stem.chop(1);
    // A name with no letter or digit, such as "&&&", leaves nothing, so a fixed stem keeps the
    // file name usable.
    return stem.isEmpty() ? QStringLiteral("samling") : stem;
}

// The typed path with the extension of the format chosen; a name with an
// extension of its own ("liste.txt") is left as typed.
QString withExtension(const QString &path, const QString &extension)
{
    // A path ending in a separator has no file name, so a folder is returned unchanged rather than
    // turned into "folder/.csv".
    const QFileInfo info(path);
    if (info.fileName().isEmpty())
        return path;
    // The suffix is the text after the last dot, so "liste" gets ".csv" appended, while "liste."
    // has an empty suffix but ends in a dot and falls through to be left as typed.
    const QString suffix = info.suffix();
    if (suffix.isEmpty() && !info.fileName().endsWith(QLatin1Char('.')))
        return path + QLatin1Char('.') + extension;
    // Only the program's own extensions are swapped, compared case-insensitively: "liste.CSV" with
    // vcf becomes "liste.vcf", but "liste.txt" is kept.
    static const QStringList ours = {QStringLiteral("csv"), QStringLiteral("vcf"), QStringLiteral("vcard")};
    if (!ours.contains(suffix.toLower()))
        return path;
    // Only the suffix after the dot is replaced and the dot stays, so "a/b.vcard" with csv gives
    // "a/b.csv".
    return path.left(path.size() - suffix.size()) + extension;
}

} // namespace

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
    // Each item shows a readable name but carries the table as its data, which is what
    // collectionChanged() and run() compare and export by.
    for (const QString &table : Exchange::collectionTables()) {
        // The own collection shows the name the user gave their database when there is one; every
        // other table uses the exchange layer's name.
        const QString name = table == describe(Collection::Own).table && !ctx.ownDatabaseName.isEmpty()
                                 ? ctx.ownDatabaseName
                                 : Exchange::collectionName(table);
        m_collection->addItem(name, table);
    }
    addLabelledRow(form, QStringLiteral("&Samling:"), m_collection);
    m_format = new QComboBox(this);
    m_format->setObjectName(QStringLiteral("cboFormat"));
    addLabelledRow(form, QStringLiteral("&Format:"), m_format);
    auto *fileRow = new QHBoxLayout;
    m_file = new QLineEdit(this);
    m_file->setObjectName(QStringLiteral("txtFile"));
    QPushButton *browse = dialogButton("cmdBrowse", QStringLiteral("&Gennemse..."), this);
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
    QPushButton *run = dialogButton("cmdExport", QStringLiteral("&Eksporter"), this);
    run->setDefault(true);
    QPushButton *close = dialogButton("cmdClose", QStringLiteral("&Luk"), this);
    buttons->addStretch();
    buttons->addWidget(run);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(m_collection, &QComboBox::currentIndexChanged, this, &SExport::collectionChanged);
    connect(m_format, &QComboBox::currentIndexChanged, this, &SExport::formatChanged);
    connect(browse, &QPushButton::clicked, this, &SExport::browse);
    // textEdited fires only for the user's own typing, not for setText(), so only a typed change
    // forgets that the save dialog already confirmed replacing the file.
    connect(m_file, &QLineEdit::textEdited, this, [this] { m_replaceConfirmed.clear(); });
    connect(run, &QPushButton::clicked, this, &SExport::run);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // Items were added before the signal was connected and the format box is still empty, so this
    // first call fills the formats and offers the first file name.
    collectionChanged();
    resize(560, 200);
}

QString SExport::extension() const
{
    const QString ext = m_format->currentData().toString();
    // With the format box empty or just cleared, for example on the first collectionChanged()
    // call, there is no data and CSV is assumed.
    return ext.isEmpty() ? QStringLiteral("csv") : ext;
}

QString SExport::suggestedFile(const QString &folder) const
{
    // For example, the home folder, "Telefon & adresse" and csv give
    // "<home>/fjordkisten-telefon-adresse.csv".
    return QDir(folder).filePath(QStringLiteral("fjordkisten-") + fileStem(m_collection->currentText()) + QLatin1Char('.')
                                 + extension());
}

// Only contacts have vCard. The name offered follows the collection until
// the user types or picks one of their own; that one is kept, folder and all.
void SExport::collectionChanged()
{
    const bool contacts = m_collection->currentData().toString() == describe(Collection::Contacts).table;
    const QString before = extension();
    {
        // Blocked so that clearing and refilling the box does not run formatChanged() against a
        // half-built list; it is called explicitly below when needed.
        const QSignalBlocker quiet(m_format);
        m_format->clear();
        m_format->addItem(QStringLiteral("CSV (semikolon, til regneark)"), QStringLiteral("csv"));
        if (contacts)
            m_format->addItem(QStringLiteral("vCard 4.0 (til adressebøger)"), QStringLiteral("vcf"));
        // findData() gives -1 when the earlier format is no longer offered (vcf after leaving
        // contacts), and max() then picks CSV at index 0.
        m_format->setCurrentIndex(std::max(0, m_format->findData(before)));
    }
    const QString typed = m_file->text().trimmed();
    // The field follows the collection only while it is empty or still holds the offered name; the
    // offered name's folder is kept, so a path the window suggested moves to the new collection's
    // name in the same folder.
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
    // Keeping m_suggested in step lets a later collection change still recognise the field as the
    // window's own offer.
    if (typed == m_suggested)
        m_suggested = changed;
    m_file->setText(changed);
}

void SExport::browse()
{
    const QString typed = m_file->text().trimmed();
    const QString filter = extension() == QLatin1String("vcf") ? QStringLiteral("vCard (*.vcf)") : QStringLiteral("CSV (*.csv)");
    QString chosen = m_ctx.dialogs().saveFile(QStringLiteral("Eksporter til filen"),
                                              typed.isEmpty() ? suggestedFile(QDir::homePath()) : typed,
                                              {filter, QStringLiteral("Alle filer (*)")});
    if (chosen.isEmpty())
        return;
    // The save dialog asked before replacing this exact name, so run() need not ask again.
    m_replaceConfirmed = chosen;
    if (QFileInfo(chosen).suffix().isEmpty()) {
        chosen += QLatin1Char('.') + extension();
        // A suffix added here makes a different name from the one the dialog checked, so the
        // confirmation no longer applies.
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
    // A CSV export may write several files, which Exchange::csvFiles() lists from the collection
    // and the path; a vCard export is always the one file.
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
        if (!QFileInfo::exists(target))
            continue;
        // Replacing the open database file with the export would lose every collection.
        if (QFileInfo(target).canonicalFilePath() == QFileInfo(m_ctx.database().path()).canonicalFilePath()) {
            m_ctx.dialogs().message(QStringLiteral("'%1' er selve databasefilen og kan ikke bruges til eksporten. "
                                                   "Vælg et andet filnavn.")
                                        .arg(shownPath(target)),
                                    Dialogs::Icon::Exclamation);
            m_file->setFocus();
            return;
        }
        // The save-file dialog asked about the file it was given.
        if (target != path || path != m_replaceConfirmed)
            existing << shownPath(target);
    }
    // One file and several files get differently worded questions; answering no returns before
    // anything is written.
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
        // vCard writes only the typed path, so the list starts with it, while CSV replaces it with
        // the files the export reports.
        QStringList files{path};
        {
            BusyCursor busy;
            ProgressWindow progress(this, QStringLiteral("Eksporterer..."));
            if (vcard)
                Exchange::exportVcard(m_ctx.database(), path, progress.callback());
            else
                files = Exchange::exportCsv(m_ctx.database(), m_collection->currentData().toString(), path,
                                            progress.callback());
        }
        // Once the export has written the file, the confirmation is used up, and a second export
        // to the same name asks again.
        m_replaceConfirmed.clear();
        for (QString &f : files)
            f = shownPath(f);
        m_ctx.dialogs().message(QStringLiteral("Eksporten er gemt i %1.").arg(files.join(QStringLiteral(" og "))),
                                Dialogs::Icon::Information);
    } catch (const DbError &e) {
        // The export throws DbError on failure; the confirmation is then kept, since nothing was
        // replaced.
        tellExchangeFailure(m_ctx, e);
    }
}

} // namespace fjk
