// SPDX-License-Identifier: GPL-3.0-or-later
// Contacts from a CSV file: the header's captions to contact fields.
#include "contactcsvreader.h"

#include "collection.h"
#include "columncaptions.h"
#include "convert.h"
#include "csvcodec.h"

#include <QHash>

#include <algorithm>

namespace fjk::Exchange {

namespace {

// The contact field of each column of the header (-1: not used); notes the
// captions read and those that match no field.
QList<int> fieldsOfHeader(const CsvRecord &header, ContactImport &result, const QString &path)
{
    // Keyed by the lower-cased caption, so a header is matched regardless of case: "FORNAVN",
    // "fornavn" and "Fornavn" all give C_FORNAVN.
    QHash<QString, int> byCaption;
    for (int c = 0; c < ContactColumnCount; ++c)
        byCaption.insert(columnCaption(contactColumns().at(c)).toLower(), c);
    QList<int> target;
    int matched = 0;
    for (const QString &field : header.fields) {
        // The apostrophe an export put before a cell against formulas is taken off before
        // surrounding whitespace is trimmed, so " Efternavn " still matches.
        const QString name = unguardFormula(field).trimmed();
        const int column = byCaption.value(name.toLower(), -1);
        // One entry for every header field, in order, so position f here is position f of each
        // record. An unmatched caption keeps its place with -1.
        target << column;
        result.captions << name;
        if (column < 0)
            result.unused << name;
        else
            ++matched;
    }
    // When nothing matches, a first field holding a comma or a tab points to a file split by
    // another separator, and that message is raised before the general one. For example,
    // "Fornavn,Efternavn" is read as one field, matches nothing and contains a comma.
    if (matched == 0) {
        const QString first = header.fields.value(0);
        if (first.contains(QLatin1Char(',')) || first.contains(QLatin1Char('\t')))
            badLine(path, 1, QStringLiteral("felterne er ikke adskilt med semikolon (;)."));
        badLine(path, 1, QStringLiteral("ingen kolonne har en overskrift, programmet kender (f.eks. \"Fornavn\")."));
    }
    if (!target.contains(C_FORNAVN))
        badLine(path, 1, QStringLiteral("kolonnen \"Fornavn\" mangler."));
    return target;
}

// A row a spreadsheet kept only for its formatting holds nothing.
bool isBlank(const CsvRecord &record)
{
    return std::all_of(record.fields.cbegin(), record.fields.cend(),
                       [](const QString &field) { return trimSpaces(field).isEmpty(); });
}

ContactRow contactOfRecord(const CsvRecord &record, const QList<int> &target, const QString &path)
{
    if (record.fields.size() < target.size())
        badLine(path, record.line, QStringLiteral("linjen har %1 kolonner, men overskriften har %2.")
                                       .arg(record.fields.size()).arg(target.size()));
    if (record.fields.size() > target.size())
        badLine(path, record.line, QStringLiteral("linjen har %1 kolonner, men overskriften har kun %2.")
                                       .arg(record.fields.size()).arg(target.size()));
    ContactRow row;
    row.line = record.line;
    // If a caption appears twice in the header, both positions map to the same column, and the
    // later cell overwrites the earlier one.
    for (qsizetype f = 0; f < record.fields.size(); ++f) {
        const int column = target.at(f);
        if (column < 0)
            continue;
        const QString value = unguardFormula(record.fields.at(f));
        row.fields[column] = column == C_FODSELSDATO ? checkedDate(value, path, record.line) : value;
    }
    // Cleaned before the first name is checked, so a first name made only of control characters
    // counts as empty.
    cleanControls(row);
    if (trimSpaces(row.fields.at(C_FORNAVN)).isEmpty())
        badLine(path, record.line, QStringLiteral("fornavn skal altid udfyldes."));
    return row;
}

} // namespace

QString ContactCsvReader::table() const
{
    return describe(Collection::Contacts).table;
}

bool ContactCsvReader::recognizes(const QString &, const QByteArray &) const
{
    return true;
}

ContactImport ContactCsvReader::read(const QByteArray &bytes, const QString &path, const Progress &progress) const
{
    ContactImport result;
    result.file = path;
    const QList<CsvRecord> records = parseCsv(decodeUtf8Text(bytes, path), path);
    if (records.isEmpty())
        fail(QStringLiteral("Filen '%1' er tom.").arg(native(path)));
    const QList<int> target = fieldsOfHeader(records.first(), result, path);
    // The total counts data rows, not the header. Progress is reported only on a non-blank record
    // whose index is a multiple of 1000, because a blank row is skipped before the check. A false
    // answer from the callback cancels the read.
    const qint64 total = records.size() - 1;
    for (qsizetype r = 1; r < records.size(); ++r) {
        if (isBlank(records.at(r)))
            continue;
        result.rows << contactOfRecord(records.at(r), target, path);
        if (progress && r % 1000 == 0 && !progress(r, total))
            cancelled();
    }
    return result;
}

} // namespace fjk::Exchange
