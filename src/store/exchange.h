// SPDX-License-Identifier: GPL-3.0-or-later
// Export and import of collections, as the windows call them: a collection
// to CSV files, contacts to vCard, and contacts read from a file stored.
#pragma once

#include "contactfields.h"
#include "csvcodec.h"
#include "exchangebase.h"
#include "outfile.h" // exportTargetProblem

#include <QList>
#include <QString>
#include <QStringList>

namespace fjk {

class Database;

// Getting the collections out of the program and contacts into it.
//
// CSV files are written as Danish spreadsheets read them: UTF-8 with a byte
// order mark, ";" between fields, a header row of captions, CRLF line ends and
// fields with ";", quotes or line breaks in double quotes. A collection with
// child rows (actors, songs, soloists, pictures) gets a second file per child
// table beside the first, "<name>-<child>.csv", whose first column is the key
// of the parent row ("Nr."). Every file is written beside its target first and
// renamed when whole, so a failure or a cancel leaves nothing behind; like
// the database and its backups, they are for the owner only (0600). A cell a
// spreadsheet would run as a formula (one starting with "=", "+", "-", "@",
// a tab or a carriage return) starts with an apostrophe.
namespace Exchange {

// The collections by their main table: TPERSON, VFILM, MMUSIK, PPROGSPIL, BBILLEDGRUPPE, EDATA.
[[nodiscard]] QStringList collectionTables();
// A collection's name as the menus show it ("Telefon & adresse").
[[nodiscard]] QString collectionName(const QString &table);

// Writes a collection to `path` (and its child files). Returns every file written.
// Throws DbError with a Danish message naming the file; a cancel throws
// DbError(FileDialogCancelled) and leaves nothing.
QStringList exportCsv(Database &db, const QString &table, const QString &path, const Progress &progress = {});
// The files exportCsv writes for that collection: `path` and, for a collection
// with child rows, one file beside it for each kind ("…-sange.csv").
[[nodiscard]] QStringList csvFiles(const QString &table, const QString &path);

// Contacts as vCard 4.0: names, the address with the town of its postal
// code, the phones by kind, e-mail, birthday, home page and note.
void exportVcard(Database &db, const QString &path, const Progress &progress = {});

// Reads a file without writing anything. A bad line throws DbError naming
// the file and the line. Dates are checked here ("dd-mm-yyyy" or ISO). Only
// a regular file up to RegularFile::ImportLimit is read. A CSV cell that an
// export guarded against formulas with an apostrophe loses that apostrophe.
ContactImport readContactsCsv(const QString &path, const Progress &progress = {});
ContactImport readContactsVcard(const QString &path, const Progress &progress = {});
// The same over the bytes of a file already read; `file` names it in messages.
ContactImport parseContactsCsv(const QByteArray &bytes, const QString &file, const Progress &progress = {});
ContactImport parseContactsVcard(const QByteArray &bytes, const QString &file, const Progress &progress = {});
// The readers behind these, and any other, are listed in importreader.h.

// Marks rows that may already be in the database (or earlier in the file):
// same first and last name, regardless of case, and a phone number in common;
// when neither has a phone number, the same name alone.
void findDuplicates(Database &db, ContactImport &import);

// Writes the rows in one transaction; duplicates are skipped unless
// `includeDuplicates`. Returns the number written. A failure or a cancel
// writes nothing.
int importContacts(Database &db, const ContactImport &import, bool includeDuplicates, const Progress &progress = {});

} // namespace Exchange
} // namespace fjk
