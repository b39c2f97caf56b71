// SPDX-License-Identifier: GPL-3.0-or-later
// The import window: contacts from CSV or vCard, previewed before they are stored.
#include "simport.h"

#include "appcontext.h"
#include "convert.h"
#include "database.h"
#include "dialogparts.h"
#include "dialogs.h"
#include "errorpolicy.h"
#include "importreader.h"
#include "progresswindow.h"
#include "regularfile.h"

#include <QCheckBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace fjk {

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
    QPushButton *browse = dialogButton("cmdBrowse", QStringLiteral("&Gennemse..."), this);
    QPushButton *read = dialogButton("cmdRead", QStringLiteral("&Læs filen"), this);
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
    m_import = dialogButton("cmdImport", QStringLiteral("&Importer"), this);
    m_import->setEnabled(false);
    QPushButton *close = dialogButton("cmdClose", QStringLiteral("&Luk"), this);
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
    resize(760, 560);
}

void SImport::read()
{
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
        if (const QString problem = RegularFile::read(path, RegularFile::ImportLimit, bytes); !problem.isEmpty()) {
            restorePointer();
            m_info->setText(problem);
            m_ctx.dialogs().message(problem, Dialogs::Icon::Exclamation);
            return;
        }
        ProgressWindow progress(this, QStringLiteral("Læser filen..."));
        m_read = Exchange::importReaderFor(path, bytes).read(bytes, path, progress.callback());
        if (m_ctx.database().isOpen())
            Exchange::findDuplicates(m_ctx.database(), m_read);
    } catch (const DbError &e) {
        restorePointer();
        m_read = {};
        m_info->setText(e.description());
        m_ctx.dialogs().message(e.description(), Dialogs::Icon::Critical);
        return;
    }
    showRead(path);
}

// The first rows, the possible duplicates and the cleaned fields of what was read.
void SImport::showRead(const QString &path)
{
    const QStringList &columns = Exchange::contactColumns();
    m_preview->setColumnCount(static_cast<int>(columns.size()));
    QStringList headers;
    for (const QString &c : columns)
        headers << Exchange::contactCaption(c);
    m_preview->setHorizontalHeaderLabels(headers);
    const int shown = static_cast<int>(std::min<qsizetype>(m_read.rows.size(), 10));
    m_preview->setRowCount(shown);
    const qsizetype birthday = columns.indexOf(QStringLiteral("FODSELSDATO"));
    for (int r = 0; r < shown; ++r) {
        for (int c = 0; c < columns.size(); ++c) {
            const QString &text = m_read.rows.at(r).fields.at(c);
            // Dates as the program shows them everywhere else.
            m_preview->setItem(r, c, new QTableWidgetItem(c == birthday ? FieldToText(text, ToText::Date).toString() : text));
        }
    }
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
    QString info = QStringLiteral("%1 kontakter læst fra '%2'.").arg(QString::number(m_read.rows.size()), shownPath(path));
    if (!m_read.unused.isEmpty())
        info += QStringLiteral(" Kolonner der ikke importeres: %1.").arg(m_read.unused.join(QStringLiteral(", ")));
    if (!m_read.duplicates.isEmpty())
        info += QStringLiteral(" %1 mulige dubletter springes over, medmindre du vælger andet.").arg(m_read.duplicates.size());
    if (cleanedRows > 0)
        info += QStringLiteral(" Kontroltegn og linjeskift er fjernet fra felter i %1 kontakter; se listen nedenfor.")
                    .arg(cleanedRows);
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
            ProgressWindow progress(this, QStringLiteral("Importerer..."));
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
        tellExchangeFailure(m_ctx, e);
    }
}

} // namespace fjk
