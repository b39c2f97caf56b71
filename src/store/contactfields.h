// SPDX-License-Identifier: GPL-3.0-or-later
// Contacts as the readers hand them over: the stored columns in the order the
// files carry them, a row read, and the checks every contact reader applies
// (control characters, dates) before anything is stored.
#pragma once

#include "collectionimport.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace fjk::Exchange {

// Indexes into contactColumns() and ContactRow::fields.
enum ContactColumn {
    C_FORNAVN,
    C_EFTERNAVN,
    C_ADRESSE,
    C_POSTNR,
    C_LAND,
    C_TLFNRPRIVAT,
    C_FAXNRPRIVAT,
    C_MOBILNRPRIVAT,
    C_TLFNRFIRMA,
    C_FAXNRFIRMA,
    C_MOBILNRFIRMA,
    C_FODSELSDATO,
    C_NOTER,
    C_BILLEDREF,
    C_VIDEOREF,
    C_LYDREF,
    C_EMAIL,
    C_HJEMMESIDE,
    ContactColumnCount
};

// One contact read from a file: stored column -> text as it will be stored.
struct ContactRow
{
    ContactRow();
    int line = 0;       // where it starts in the file
    QStringList fields; // one per contactColumns(), in that order
    // The columns whose control characters (NUL among them) or line breaks
    // were taken out when read; a note keeps its line breaks.
    QStringList cleaned;
    // The text for a column by its name ("" for an unknown one).
    [[nodiscard]] QString value(const QString &column) const;
};

struct ContactImport
{
    QString file;
    QStringList captions;   // CSV: the header; vCard: the fields read
    QStringList unused;     // CSV captions that match no field (shown in the preview)
    QList<ContactRow> rows;
    QList<int> duplicates;  // indexes into rows: same names and a shared phone number
};

// The contact fields in the order the files carry them, and their captions.
[[nodiscard]] const QStringList &contactColumns();
[[nodiscard]] QString contactCaption(const QString &column);

// The text without control characters (NUL among them). A one-line field
// gets one space for each run of line breaks and tabs; a `multiline` one
// (a note) keeps its lines and tabs.
[[nodiscard]] QString withoutControls(const QString &text, bool multiline);
// Cleans every field of a row read and notes which ones it changed.
void cleanControls(ContactRow &row);
// A contact as a record of any collection, and a file's contacts as the
// import of any collection (long values are left for shortenLongValues).
[[nodiscard]] ImportRecord importRecordOf(const ContactRow &row);
[[nodiscard]] CollectionImport collectionImportOf(const ContactImport &contacts);
// A date as typed ("dd-mm-yyyy" or ISO) made ISO; "" stays "". Throws
// DbError naming `path` and `line` for anything else.
[[nodiscard]] QString checkedDate(const QString &text, const QString &path, int line);

} // namespace fjk::Exchange
