// SPDX-License-Identifier: GPL-3.0-or-later
// CSV files from anywhere: the file read into a table, and which stored
// column each of its columns fills, guessed from the header for the files
// address books and we ourselves write. The records are made in csvrecords.
#pragma once

#include "collection.h"
#include "csvcodec.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace fjk::Exchange {

// A CSV file as read: its header and its rows of text.
struct CsvTable
{
    QString file;          // for messages, and to find the child files beside it
    QString encoding;      // "UTF-8", "UTF-16", "Windows-1252"
    QChar separator;       // ";", "," or tab
    QStringList header;    // the first row
    QList<CsvRecord> rows; // the rows after it, blank rows left out
};

// Reads the bytes of a CSV file whatever its separator and encoding (see
// decodeAnyText, detectSeparator). Throws DbError naming the file and the
// line for what cannot be read, and for a file without a header.
[[nodiscard]] CsvTable readCsvTable(const QByteArray &bytes, const QString &file);
// The same for a file by its name: only a regular file of a sane size.
[[nodiscard]] CsvTable readCsvFile(const QString &path);

// What a column of the file can fill: a stored column of the collection's
// main table ("TITEL"), or one of the parts a contact is put together from
// (names starting with "+": a phone whose kind the column before it names,
// the parts of a birthday, the work address used when there is no home
// address, ...). "" = ignored.
struct CsvTarget
{
    QString column;
    QString caption; // as the mapping's list shows it
};
// Every target a column of a file of that collection can have, "" (ignore) first.
[[nodiscard]] QList<CsvTarget> csvTargets(Collection collection);
// The caption of a target ("" -> "(ignorér)").
[[nodiscard]] QString csvTargetCaption(Collection collection, const QString &column);

// One target per column of `header`, guessed from its captions: our own
// export, Google Contacts, Outlook (Danish and English), Thunderbird, and
// plain captions that say what a column holds ("Title", "Year").
[[nodiscard]] QStringList guessCsvMapping(Collection collection, const QStringList &header);
// The program whose header this is, for the preview: "Google Kontakter",
// "Outlook", "Thunderbird", "Fjordkisten"; "" for any other.
[[nodiscard]] QString csvHeaderSource(Collection collection, const QStringList &header);
// The collection whose columns the header names most of; nullopt when it
// names none.
[[nodiscard]] std::optional<Collection> guessCsvCollection(const QStringList &header);

// The target of the file's own record number in our export ("Nr."): it ties
// the rows of a child file ("<name>-sange.csv") to their record.
inline const QString CsvRecordNumber = QStringLiteral("+NR");

} // namespace fjk::Exchange
