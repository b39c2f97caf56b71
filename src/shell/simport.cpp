// SPDX-License-Identifier: GPL-3.0-or-later
// The import window: a file or a folder of any collection, previewed before
// anything is stored.
#include "simport.h"

#include "appcontext.h"
#include "columncaptions.h"
#include "convert.h"
#include "csvmapping.h"
#include "csvmappingpanel.h"
#include "csvrecords.h"
#include "database.h"
#include "dialogparts.h"
#include "dialogs.h"
#include "errorpolicy.h"
#include "exchangebase.h"
#include "importcommand.h"
#include "importreader.h"
#include "importtexts.h"
#include "progresswindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace fjk {

namespace {

// The preview shows this many records; the counts say how many there are.
constexpr int PreviewRows = 20;

// A list of the window under its label, the label its buddy.
QListWidget *labelledList(QWidget *parent, QVBoxLayout *column, const char *name, const QString &caption,
                          QLabel **labelOut = nullptr)
{
    auto *label = new QLabel(caption, parent);
    auto *list = new QListWidget(parent);
    list->setObjectName(QLatin1String(name));
    // The accessible name drops the mnemonic marks and the colon from the caption, so "&Rensede
    // felter:" is read out as "Rensede felter".
    list->setAccessibleName(QString(caption).remove(QLatin1Char('&')).remove(QLatin1Char(':')));
    // As the buddy, the list takes the focus when the label's Alt shortcut is pressed.
    label->setBuddy(list);
    column->addWidget(label);
    // Stretch 1 gives the list the spare height of its column, below the label.
    column->addWidget(list, 1);
    // Only the duplicates list asks for its label, so that checkAndShow can change the caption to
    // fit the collection that was read.
    if (labelOut)
        *labelOut = label;
    return list;
}

// What the duplicates list compares, as the store's findDuplicates does.
QString duplicatesCaption(Collection c)
{
    // Each enumerator shown has its own caption; the return after the switch covers a value
    // outside them.
    switch (c) {
    case Collection::Contacts:
        return QStringLiteral("Mulige du&bletter (navn og telefon):");
    case Collection::Video:
        return QStringLiteral("Mulige du&bletter (samme titel og år):");
    case Collection::Music:
        return QStringLiteral("Mulige du&bletter (samme titel og kunstner):");
    case Collection::ProgramsGames:
        return QStringLiteral("Mulige du&bletter (samme titel og version):");
    case Collection::Pictures:
        return QStringLiteral("Mulige du&bletter (samme navn):");
    case Collection::Own:
        return QStringLiteral("Mulige du&bletter (alle felter ens):");
    }
    return QStringLiteral("Mulige du&bletter:");
}

// The same "CSV" prefix test is used in offerMapping on a reader's format. The two must agree, or
// a CSV file would get a mapping panel in one path and not in the other.
bool isCsv(const Exchange::CollectionImport &import)
{
    return import.format.startsWith(QLatin1String("CSV"));
}

} // namespace

SImport::SImport(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("SImport"));
    // Export and import share one help page.
    setProperty("helpTopic", QStringLiteral("seksport"));
    setWindowTitle(QStringLiteral("Fjordkisten: Importer"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    auto *fileRow = new QHBoxLayout;
    m_file = new QLineEdit(this);
    m_file->setObjectName(QStringLiteral("txtFile"));
    QPushButton *browse = dialogButton("cmdBrowse", QStringLiteral("&Gennemse..."), this);
    browse->setAccessibleName(QStringLiteral("Gennemse filer"));
    QPushButton *browseFolder = dialogButton("cmdBrowseFolder", QStringLiteral("Gennemse &mappe..."), this);
    QPushButton *read = dialogButton("cmdRead", QStringLiteral("&Læs filen"), this);
    fileRow->addWidget(m_file, 1);
    fileRow->addWidget(browse);
    fileRow->addWidget(browseFolder);
    fileRow->addWidget(read);
    auto *fileLabel = new QLabel(QStringLiteral("&Fil eller mappe:"), this);
    fileLabel->setBuddy(m_file);
    m_file->setAccessibleName(QStringLiteral("Fil eller mappe"));
    form->addRow(fileLabel, fileRow);
    m_collection = new QComboBox(this);
    m_collection->setObjectName(QStringLiteral("cboCollection"));
    // Data -1 marks "let the file decide"; chosenCollection turns any negative value into no
    // collection.
    m_collection->addItem(QStringLiteral("Som filen siger (CSV og mapper: gæt ud fra indholdet)"), -1);
    for (const CollectionDescriptor &c : collections()) {
        // The own database's entry carries its given name once one is set, and the collection's
        // standard name otherwise.
        const QString name = c.id == Collection::Own && !m_ctx.ownDatabaseName.isEmpty() ? m_ctx.ownDatabaseName : c.name;
        // The data is the enum's integer. chosenCollection casts it back, and checkAndShow finds
        // the entry again with findData.
        m_collection->addItem(name, static_cast<int>(c.id));
        // The own database takes rows only once the wizard has made it.
        if (c.id == Collection::Own && m_ctx.ownDatabaseName.isEmpty())
            if (auto *model = qobject_cast<QStandardItemModel *>(m_collection->model()))
                model->item(m_collection->count() - 1)->setEnabled(false);
    }
    addLabelledRow(form, QStringLiteral("&Samling:"), m_collection);
    layout->addLayout(form);

    m_info = new QLabel(QStringLiteral("Vælg en fil eller en mappe og tryk \"Læs filen\". Der skrives intet, før du "
                                       "trykker \"Importer\"."),
                        this);
    m_info->setObjectName(QStringLiteral("lblInfo"));
    m_info->setWordWrap(true);
    m_info->setAccessibleName(QStringLiteral("Oplysninger om filen"));
    // Selectable so that an error message shown here can be copied.
    m_info->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_info);
    m_counts = new QLabel(this);
    m_counts->setObjectName(QStringLiteral("lblCounts"));
    m_counts->setAccessibleName(QStringLiteral("Antal poster, underrækker, dubletter og forkortede værdier"));
    layout->addWidget(m_counts);

    // Hidden until a CSV file is read; read and offerMapping show it, and clearRead hides it
    // again.
    m_mapping = new CsvMappingPanel(this);
    m_mapping->setVisible(false);
    layout->addWidget(m_mapping, 3);

    auto *previewLabel = new QLabel(QStringLiteral("&De første poster:"), this);
    m_preview = new QTableWidget(this);
    m_preview->setObjectName(QStringLiteral("grdPreview"));
    m_preview->setAccessibleName(QStringLiteral("De første poster"));
    m_preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_preview->setTabKeyNavigation(false); // Tab leaves the preview for the next control
    previewLabel->setBuddy(m_preview);
    layout->addWidget(previewLabel);
    layout->addWidget(m_preview, 3);

    // The possible duplicates, the shortened values and the cleaned fields
    // side by side: short lists, and the preview keeps its height.
    auto *lists = new QHBoxLayout;
    auto *dupColumn = new QVBoxLayout;
    auto *shortColumn = new QVBoxLayout;
    auto *cleanedColumn = new QVBoxLayout;
    // Contacts only gives the list a first caption; checkAndShow sets the caption for whatever
    // collection was read.
    m_duplicates = labelledList(this, dupColumn, "lstDuplicates", duplicatesCaption(Collection::Contacts),
                                &m_duplicatesLabel);
    // Overrides the name labelledList derived, which would carry the compared fields in
    // parentheses.
    m_duplicates->setAccessibleName(QStringLiteral("Mulige dubletter"));
    m_duplicates->setToolTip(QStringLiteral("Kontakter med samme navn og et fælles telefonnummer, eller samme navn og "
                                            "ingen numre; film med samme titel og år; album med samme titel og kunstner; "
                                            "programmer med samme titel og version; billedgrupper med samme navn."));
    m_duplicates->setAccessibleDescription(m_duplicates->toolTip());
    m_shortened = labelledList(this, shortColumn, "lstShortened",
                               QStringLiteral("&Værdier forkortet ved et ord:"));
    m_shortened->setAccessibleName(QStringLiteral("Forkortede værdier"));
    m_shortened->setToolTip(QStringLiteral("Værdier på én linje, der er længere end deres felt. En note beholder hele "
                                           "sin tekst."));
    m_shortened->setAccessibleDescription(m_shortened->toolTip());
    m_cleaned = labelledList(this, cleanedColumn, "lstCleaned",
                             QStringLiteral("&Rensede felter:"));
    m_cleaned->setToolTip(QStringLiteral("Felter, hvor kontroltegn og linjeskift er fjernet."));
    m_cleaned->setAccessibleDescription(m_cleaned->toolTip());
    lists->addLayout(dupColumn, 1);
    lists->addLayout(shortColumn, 1);
    lists->addLayout(cleanedColumn, 1);
    layout->addLayout(lists, 2);

    m_includeDuplicates = new QCheckBox(QStringLiteral("Importer &også de mulige dubletter"), this);
    m_includeDuplicates->setObjectName(QStringLiteral("chkDuplicates"));
    layout->addWidget(m_includeDuplicates);
    auto *buttons = new QHBoxLayout;
    m_import = dialogButton("cmdImport", QStringLiteral("&Importer"), this);
    // Stays disabled until checkAndShow finds records, an open database and, for the own
    // collection, a made database.
    m_import->setEnabled(false);
    QPushButton *close = dialogButton("cmdClose", QStringLiteral("L&uk"), this);
    buttons->addStretch();
    buttons->addWidget(m_import);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    connect(browse, &QPushButton::clicked, this, &SImport::browseFile);
    connect(browseFolder, &QPushButton::clicked, this, &SImport::browseFolder);
    connect(read, &QPushButton::clicked, this, &SImport::read);
    // As the default button, Read is what Enter in the path box triggers.
    read->setDefault(true);
    // A typed path no longer matches what was read, so Import is disabled; m_hasRead stays true,
    // so a collection change reads the new path.
    connect(m_file, &QLineEdit::textEdited, this, [this] { m_import->setEnabled(false); });
    // Another collection is another reading of the same file (a CSV file,
    // a folder); a file that names its own collection keeps it.
    connect(m_collection, &QComboBox::activated, this, [this] {
        if (m_hasRead)
            this->read();
    });
    // Rebuilds the records from the kept table m_csv with the new mapping. The result goes into a
    // temporary and is moved into m_read only if no error is thrown.
    connect(m_mapping, &CsvMappingPanel::mappingChanged, this, [this] {
        try {
            BusyCursor busy;
            Exchange::CollectionImport rebuilt =
                Exchange::csvRecords(m_read.collection, m_csv, m_mapping->mapping());
            m_read = std::move(rebuilt);
        } catch (const DbError &e) {
            restorePointer();
            // On a failure the mapping panel keeps the user's choices; only the records and the
            // preview are emptied.
            showMappingProblem(e.description());
            return;
        }
        // New records need the shortening and duplicate checks again before they are shown.
        checkAndShow();
    });
    connect(m_import, &QPushButton::clicked, this, &SImport::run);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    resize(900, 680);
}

std::optional<Collection> SImport::chosenCollection() const
{
    // The first entry yields -1 and gives no collection; every other entry yields its enum value.
    const int chosen = m_collection->currentData().toInt();
    if (chosen < 0)
        return std::nullopt;
    return Collection(chosen);
}

void SImport::browseFile()
{
    const QString path = m_ctx.dialogs().openFile(
        QStringLiteral("Importer"), QDir::homePath(),
        {QStringLiteral("Samlinger (*.vcf *.vcard *.csv *.txt *.tc *.gcs *.xml)"),
         QStringLiteral("Kontakter (*.vcf *.vcard *.csv)"), QStringLiteral("Regneark (*.csv *.txt)"),
         QStringLiteral("Tellico (*.tc)"), QStringLiteral("GCstar (*.gcs)"),
         QStringLiteral("Data Crow og Griffith (*.xml)"), QStringLiteral("Alle filer (*)")});
    // An empty path leaves the window as it was.
    if (path.isEmpty())
        return;
    m_file->setText(path);
    // Picking a file reads it at once, so no separate press of "Læs filen" is needed.
    read();
}

void SImport::browseFolder()
{
    const QString path = m_ctx.dialogs().openFolder(QStringLiteral("Importer en mappe med lydfiler eller billeder"),
                                                    QDir::homePath());
    if (path.isEmpty())
        return;
    m_file->setText(path);
    read();
}

// Brings the window back to "nothing read": Import is disabled, the records and CSV table are
// dropped, and the preview, lists, counts and mapping panel are emptied. The given text is left in
// the info label.
void SImport::clearRead(const QString &info)
{
    m_import->setEnabled(false);
    m_hasRead = false;
    m_read = {};
    m_csv = {};
    m_preview->clear();
    m_preview->setRowCount(0);
    m_preview->setColumnCount(0);
    m_duplicates->clear();
    m_shortened->clear();
    m_cleaned->clear();
    m_counts->clear();
    m_mapping->setVisible(false);
    m_info->setText(info);
}

void SImport::read()
{
    // The current info text is passed so the old message stays until a result or an error replaces
    // it.
    clearRead(m_info->text());
    const QString path = m_file->text().trimmed();
    // An empty or blank path is told both in the info label and in a message box, and nothing is
    // read.
    if (path.isEmpty()) {
        const QString text = QStringLiteral("Skriv navnet på den fil eller mappe, der skal importeres.");
        m_info->setText(text);
        m_ctx.dialogs().message(text, Dialogs::Icon::Exclamation);
        return;
    }
    try {
        BusyCursor busy;
        ProgressWindow progress(this, QStringLiteral("Læser %1...").arg(QFileInfo(path).fileName()));
        // With no collection chosen, readImport decides from the file; the progress callback lets
        // the read be followed and stopped.
        m_read = Exchange::readImport(path, chosenCollection(), progress.callback());
        // A CSV file's columns can be given other fields: the table is kept
        // to make the records again from the mapping the user changes.
        if (isCsv(m_read)) {
            // The file is read again as raw bytes for the table that later mappings are rebuilt
            // from. The guessed mapping is what the panel starts with.
            m_csv = Exchange::readCsvTable(Exchange::readImportFile(path), path);
            m_mapping->setMapping(m_read.collection, m_csv.header,
                                  Exchange::guessCsvMapping(m_read.collection, m_csv.header));
        }
    } catch (const DbError &e) {
        // The error text replaces the info, and all earlier results are dropped.
        restorePointer();
        clearRead(e.description());
        // A reading stopped with "Annuller" is no failure to tell. A CSV
        // file whose columns say nothing we know, or fill a field with what
        // it cannot hold, is read as a table: the user chooses the fields.
        if (e.number() != ErrorNo::FileDialogCancelled && !offerMapping(path, e.description()))
            m_ctx.dialogs().message(e.description(), Dialogs::Icon::Critical);
        return;
    }
    // Set only after a successful read, so changing the collection reads the file again.
    m_hasRead = true;
    // The panel is shown only for CSV input; other formats name their own fields.
    m_mapping->setVisible(isCsv(m_read));
    checkAndShow();
}

bool SImport::offerMapping(const QString &path, const QString &problem)
{
    // Contacts is the last fallback, used when neither the combo nor the header names a
    // collection.
    Collection collection = Collection::Contacts;
    try {
        const QByteArray bytes = Exchange::readImportFile(path);
        const auto &readers = Exchange::recordReaders();
        // The first reader that recognises the bytes decides. Only a CSV reader lets the columns
        // be mapped by hand.
        const auto reader = std::find_if(readers.cbegin(), readers.cend(), [&](const Exchange::RecordReader *r) {
            return r->recognizes(path, bytes);
        });
        if (reader == readers.cend() || !(*reader)->format().startsWith(QLatin1String("CSV")))
            return false;
        m_csv = Exchange::readCsvTable(bytes, path);
        // Precedence: the collection chosen in the combo, then one guessed from the header, then
        // Contacts.
        collection = chosenCollection().value_or(
            Exchange::guessCsvCollection(m_csv.header).value_or(Collection::Contacts));
    } catch (const DbError &) {
        // The table is dropped so that no half-read table is left for mappingChanged to rebuild
        // from.
        m_csv = {};
        return false;
    }
    // read's catch has already emptied m_read. Only the collection is set, and m_hasRead lets a
    // collection change read again.
    m_hasRead = true;
    m_read.collection = collection;
    m_mapping->setMapping(collection, m_csv.header, Exchange::guessCsvMapping(collection, m_csv.header));
    m_mapping->setVisible(true);
    // The problem is shown here, so read gets true and shows no critical message of its own.
    showMappingProblem(problem);
    return true;
}

// The records of a CSV file could not be made with the fields chosen: the
// mapping stays, to be changed.
void SImport::showMappingProblem(const QString &problem)
{
    // Only the collection is kept, because the mappingChanged handler rebuilds with
    // m_read.collection.
    const Collection collection = m_read.collection;
    m_read = {};
    m_read.collection = collection;
    m_import->setEnabled(false);
    m_preview->clear();
    m_preview->setRowCount(0);
    m_preview->setColumnCount(0);
    m_duplicates->clear();
    m_shortened->clear();
    m_cleaned->clear();
    m_counts->clear();
    const QString text = problem + QStringLiteral(" Vælg andre felter til filens kolonner.");
    m_info->setText(text);
    m_ctx.dialogs().message(text, Dialogs::Icon::Exclamation);
}

void SImport::checkAndShow()
{
    try {
        BusyCursor busy;
        // Shortening fills m_read.shortened and changes the values in place, so the preview shows
        // what would be written.
        Exchange::shortenLongValues(m_read);
        // Without an open database no duplicates are searched, and the duplicates list stays
        // empty.
        if (m_ctx.database().isOpen())
            Exchange::findDuplicates(m_ctx.database(), m_read);
    } catch (const DbError &e) {
        restorePointer();
        clearRead(e.description());
        m_ctx.dialogs().message(e.description(), Dialogs::Icon::Critical);
        return;
    }
    // showLists must run before the cleaned count below, which counts the list's entries rather
    // than the records.
    showPreview();
    showLists();
    // The combo entry is found by the enum's integer. The own collection therefore shows its given
    // name, as in the combo.
    const QString collectionName = m_collection->itemText(m_collection->findData(static_cast<int>(m_read.collection)));
    QString info = QStringLiteral("Læst som %1 fra '%2' til \"%3\".")
                       .arg(m_read.format, shownPath(m_read.file.isEmpty() ? m_file->text().trimmed() : m_read.file),
                            collectionName);
    // A chosen collection that differs from the one read means the file named its own collection.
    if (const std::optional<Collection> chosen = chosenCollection(); chosen && *chosen != m_read.collection)
        info += QStringLiteral(" Filen kan kun importeres til \"%1\".").arg(collectionName);
    if (!m_read.unused.isEmpty())
        info += QStringLiteral(" Kolonner der ikke importeres: %1.").arg(m_read.unused.join(QStringLiteral(", ")));
    if (!m_read.duplicates.isEmpty())
        info += QStringLiteral(" De mulige dubletter springes over, medmindre du vælger andet.");
    if (!m_read.shortened.isEmpty())
        info += QStringLiteral(" Værdier, der er for lange til deres felt, forkortes; se listen nedenfor.");
    if (m_cleaned->count() > 0)
        info += QStringLiteral(" Kontroltegn og linjeskift er fjernet fra felter i %1 poster; se listen nedenfor.")
                    .arg(m_cleaned->count());
    if (m_read.records.isEmpty())
        info += QStringLiteral(" Der er ingen poster at importere.");
    // Records read into the own collection cannot be written until the wizard has made its
    // database.
    const bool noOwn = m_read.collection == Collection::Own && m_ctx.ownDatabaseName.isEmpty();
    if (noOwn)
        info += QLatin1Char(' ') + noOwnDatabase();
    m_info->setText(info);
    m_counts->setText(countsText(m_read) + QLatin1Char('.'));
    m_duplicatesLabel->setText(duplicatesCaption(m_read.collection));
    // All three conditions are needed; run checks the records and the open database again.
    m_import->setEnabled(!m_read.records.isEmpty() && m_ctx.database().isOpen() && !noOwn);
}

// The first records: the columns of the main table that any of them fills,
// in the table's order, and the number of child rows of each.
void SImport::showPreview()
{
    const CollectionDescriptor &collection = describe(m_read.collection);
    Database &db = m_ctx.database();
    // An open database gives the table's columns in its own order. Otherwise the fields found in
    // the records are used, in alphabetical order.
    QStringList columns = db.isOpen() ? db.columns(collection.table) : QStringList();
    if (columns.isEmpty()) {
        for (const Exchange::ImportRecord &record : std::as_const(m_read.records))
            for (auto it = record.fields.cbegin(); it != record.fields.cend(); ++it)
                if (!columns.contains(it.key()))
                    columns << it.key();
        std::sort(columns.begin(), columns.end());
    }
    // The key column is dropped, and so is any column that is empty in every record read, not only
    // in the shown ones.
    columns.removeIf([&](const QString &column) {
        if (column.compare(collection.key, Qt::CaseInsensitive) == 0)
            return true;
        return std::none_of(m_read.records.cbegin(), m_read.records.cend(), [&](const Exchange::ImportRecord &r) {
            return !r.fields.value(column).isEmpty();
        });
    });
    QStringList headers;
    for (const QString &column : std::as_const(columns))
        headers << Exchange::columnCaption(column);
    const QString children = childRowsName(m_read.collection);
    if (!children.isEmpty()) {
        // Only the first letter of the child rows' name is upper-cased for the header.
        headers << children.left(1).toUpper() + children.mid(1);
    }
    m_preview->clear();
    m_preview->setColumnCount(static_cast<int>(headers.size()));
    m_preview->setHorizontalHeaderLabels(headers);
    // At most PreviewRows rows: 57 records show 20, and 3 records show 3.
    const int shown = static_cast<int>(std::min<qsizetype>(m_read.records.size(), PreviewRows));
    m_preview->setRowCount(shown);
    for (int r = 0; r < shown; ++r) {
        const Exchange::ImportRecord &record = m_read.records.at(r);
        for (int c = 0; c < columns.size(); ++c) {
            // A field the record lacks gives an empty cell.
            QString text = record.fields.value(columns.at(c));
            // Dates as the program shows them everywhere else.
            if (db.isOpen() && db.columnKind(collection.table, columns.at(c)) == ColumnKind::Date)
                text = FieldToText(text, ToText::Date).toString();
            m_preview->setItem(r, c, new QTableWidgetItem(text));
        }
        if (!children.isEmpty()) {
            int count = 0;
            // The count sums the rows of every child list, so 3 rows in one and 2 in another give
            // 5.
            for (const QList<Exchange::ImportFields> &rows : record.children)
                count += static_cast<int>(rows.size());
            m_preview->setItem(r, static_cast<int>(columns.size()), new QTableWidgetItem(QString::number(count)));
        }
        // The row header is the source line when the reader gave one, and otherwise the 1-based
        // position.
        m_preview->setVerticalHeaderItem(
            r, new QTableWidgetItem(record.line > 0 ? QStringLiteral("Linje %1").arg(record.line) : QString::number(r + 1)));
    }
    m_preview->resizeColumnsToContents();
}

// The possible duplicates, the shortened values and the cleaned fields, each with its line.
void SImport::showLists()
{
    m_duplicates->clear();
    m_shortened->clear();
    m_cleaned->clear();
    // The duplicates are indexes into m_read.records, which duplicateEntry resolves.
    for (int index : std::as_const(m_read.duplicates))
        m_duplicates->addItem(duplicateEntry(m_read, index));
    for (const Exchange::ShortenedValue &value : std::as_const(m_read.shortened)) {
        auto *entry = new QListWidgetItem(shortenedEntry(value), m_shortened);
        // The tooltip holds the value as it was before shortening.
        entry->setToolTip(QStringLiteral("Hele teksten: %1").arg(value.before));
    }
    // The cleaned fields in the order the window shows them.
    const QStringList order = m_ctx.database().isOpen() ? m_ctx.database().columns(describe(m_read.collection).table)
                                                        : QStringList();
    // A column not in the table's order gets order.size(), so it sorts after the known ones. With
    // a closed database the order is empty, and the stable sort keeps the record's own order.
    const auto place = [&order](const QString &column) {
        const auto at = std::find_if(order.cbegin(), order.cend(), [&column](const QString &c) {
            return c.compare(column, Qt::CaseInsensitive) == 0;
        });
        return at - order.cbegin();
    };
    for (const Exchange::ImportRecord &record : std::as_const(m_read.records)) {
        if (record.cleaned.isEmpty())
            continue;
        QStringList columns = record.cleaned;
        std::stable_sort(columns.begin(), columns.end(),
                         [&](const QString &a, const QString &b) { return place(a) < place(b); });
        QStringList fields;
        for (const QString &column : std::as_const(columns))
            fields << Exchange::columnCaption(column);
        const QString name = recordName(m_read.collection, record);
        auto *entry = new QListWidgetItem(record.line > 0 ? QStringLiteral("Linje %1: %2 (%3)")
                                                                .arg(QString::number(record.line), name,
                                                                     fields.join(QStringLiteral(", ")))
                                                          : QStringLiteral("%1 (%2)").arg(name, fields.join(QStringLiteral(", "))),
                                          m_cleaned);
        entry->setToolTip(entry->text()); // the list is a third of the window wide
    }
}

void SImport::run()
{
    // The same guard as the Import button's, for a call that does not come from the button.
    if (!m_hasRead || m_read.records.isEmpty() || !m_ctx.database().isOpen())
        return;
    // The check box is read once, so the write and the skipped count below agree.
    const bool withDuplicates = m_includeDuplicates->isChecked();
    int written = 0;
    try {
        BusyCursor busy;
        ProgressWindow progress(this, QStringLiteral("Importerer..."));
        written = Exchange::writeImport(m_ctx.database(), m_read, withDuplicates, progress.callback());
    } catch (const DbError &e) {
        // On failure, Import stays enabled and the counts are unchanged.
        tellExchangeFailure(m_ctx, e);
        return;
    }
    // Adds up over repeated imports while the window is open, for imported().
    m_imported += written;
    // Disabled so the same records cannot be written twice; a new read enables it again.
    m_import->setEnabled(false);
    // Open windows of that collection list the new rows; what they show stays.
    if (written > 0)
        Q_EMIT m_ctx.rowsImported(m_read.collection);
    // When duplicates are included nothing is skipped; otherwise every possible duplicate is
    // counted as skipped.
    const int skipped = withDuplicates ? 0 : static_cast<int>(m_read.duplicates.size());
    const bool contacts = m_read.collection == Collection::Contacts;
    // Contacts are counted as "kontakt", other collections as "post", singular only when exactly
    // one was written.
    const QString noun = written == 1 ? (contacts ? QStringLiteral("kontakt") : QStringLiteral("post"))
                                      : (contacts ? QStringLiteral("kontakter") : QStringLiteral("poster"));
    QString said = QStringLiteral("%1 %2 er importeret").arg(written).arg(noun);
    if (skipped > 0)
        said += skipped == 1 ? QStringLiteral("; 1 mulig dublet er sprunget over")
                             : QStringLiteral("; %1 mulige dubletter er sprunget over").arg(skipped);
    m_ctx.dialogs().message(said + QLatin1Char('.'), Dialogs::Icon::Information);
}

} // namespace fjk
