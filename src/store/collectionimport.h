// SPDX-License-Identifier: GPL-3.0-or-later
// Records of any collection as the readers of outside files hand them over,
// and the steps every import takes with them: read, shorten, find the
// duplicates, write. The readers themselves are listed in importreader.h.
#pragma once

#include "collection.h"
#include "exchangebase.h"

#include <QMap>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace fjk {

class Database;

namespace Exchange {

// One row as it will be stored: column name ("TITEL") -> text. A lookup field
// (genre, medium) holds its text; a new one joins its lookup list when written.
// A map, not a hash: a row has few columns, and 100,000 films with their
// actors make hundreds of thousands of them.
using ImportFields = QMap<QString, QString>;

// One record of a collection's main table with its child rows.
struct ImportRecord
{
    int line = 0;        // where it starts in the file; 0 for a record made from a folder
    ImportFields fields; // columns of the collection's main table
    // Child table ("VMEDVIRK", "MSANGE", "MSOLISTER", "BBILLED") -> its rows in
    // order, without the parent's key (the writer sets it).
    QMap<QString, QList<ImportFields>> children;
    QStringList cleaned; // columns whose control characters or line breaks were taken out
};

// A one-line value longer than its field, as it will be stored.
struct ShortenedValue
{
    int record = 0;  // index into CollectionImport::records
    int line = 0;
    QString table;   // main or child table
    QString column;
    QString before;  // the whole text read
    QString after;   // cut at a word boundary to the field's length
};

// Everything read from one file or folder, before anything is written.
struct CollectionImport
{
    Collection collection = Collection::Contacts;
    QString file;             // the file or folder, for messages
    QString format;           // what it was read as, for the preview: "vCard", "Tellico", "CSV (Google Kontakter)"
    QStringList captions;     // CSV: the header; other files: the fields read
    QStringList unused;       // what was in the file and has no field here (shown in the preview)
    QList<ImportRecord> records;
    QList<int> duplicates;    // indexes into records: may already be in the database or earlier in the file
    QList<ShortenedValue> shortened;
};

// The longest text a column holds as the windows show it; 0 for a note (a
// memo), a number, a date or a column with no limit.
[[nodiscard]] int fieldLimit(const QString &table, const QString &column);

// Reads a file or a folder without writing anything: the reader that
// recognizes it (or, for a folder, the album or picture reader) gives the
// records. `collection` is the user's choice where the file does not say it
// (a CSV file, a folder); without it the reader decides. A file that cannot
// be read throws DbError naming the file and the line.
[[nodiscard]] CollectionImport readImport(const QString &path, std::optional<Collection> collection = {},
                                          const Progress &progress = {});

// Shortens every one-line value longer than its field (fieldLimit) at a word
// boundary and lists it in `shortened`. A note keeps its whole text.
void shortenLongValues(CollectionImport &import);

// Marks the records that may already be in the database or earlier in the
// file: contacts by name and a shared phone number (the name alone when
// neither has one), films by title and year, albums by title and artist,
// programs by title and version, picture groups by name.
void findDuplicates(Database &db, CollectionImport &import);

// Writes the records with their child rows in one transaction, adding new
// lookup texts (genre, medium) to their lists; duplicates are skipped unless
// `includeDuplicates`. Returns the number of records written. A failure or a
// cancel writes nothing.
int writeImport(Database &db, const CollectionImport &import, bool includeDuplicates, const Progress &progress = {});

} // namespace Exchange
} // namespace fjk
