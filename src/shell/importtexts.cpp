// SPDX-License-Identifier: GPL-3.0-or-later
// What the import window and the command line say about what was read.
#include "importtexts.h"

#include "columncaptions.h"

#include <QStringList>

namespace fjk {

namespace {

// Looks up one column by its name and trims it, so a value of only spaces counts as empty in the
// tests below.
QString field(const Exchange::ImportRecord &record, const char *column)
{
    return record.fields.value(QLatin1String(column)).trimmed();
}

// "1 post" / "2 poster": the counts read as sentences.
QString counted(qsizetype n, const QString &one, const QString &many)
{
    // Only n == 1 takes the singular: 1 gives "1 post", while 0 and 2 give "0 poster" and "2
    // poster".
    return QStringLiteral("%1 %2").arg(n).arg(n == 1 ? one : many);
}

} // namespace

ImportCounts importCounts(const Exchange::CollectionImport &import)
{
    ImportCounts counts;
    counts.records = static_cast<int>(import.records.size());
    // Adds up every child list of every record: one record with a list of 3 rows and a list of 2
    // rows adds 5.
    for (const Exchange::ImportRecord &record : import.records)
        for (const QList<Exchange::ImportFields> &rows : record.children)
            counts.childRows += static_cast<int>(rows.size());
    counts.duplicates = static_cast<int>(import.duplicates.size());
    counts.shortened = static_cast<int>(import.shortened.size());
    return counts;
}

QString recordName(Collection collection, const Exchange::ImportRecord &record)
{
    QString name;
    switch (collection) {
    case Collection::Contacts:
        // The trim removes the joining space when one part is missing: "" and "Bo" join as " Bo"
        // and become "Bo".
        name = QStringList{field(record, "FORNAVN"), field(record, "EFTERNAVN")}.join(QLatin1Char(' ')).trimmed();
        break;
    case Collection::Video:
        name = field(record, "TITEL");
        // The year is added only when it is present: "Matador" and "1978" give "Matador (1978)",
        // and "Matador" alone stays as it is.
        if (const QString year = field(record, "ARSTAL"); !year.isEmpty())
            name += QStringLiteral(" (%1)").arg(year);
        break;
    case Collection::Music:
        name = field(record, "TITEL");
        if (const QString artist = field(record, "GRUPPE"); !artist.isEmpty())
            name += QStringLiteral(" – ") + artist;
        break;
    case Collection::ProgramsGames:
        name = QStringList{field(record, "TITEL"), field(record, "VERSION")}.join(QLatin1Char(' ')).trimmed();
        break;
    case Collection::Pictures:
        name = field(record, "NAVN");
        break;
    case Collection::Own:
        name = field(record, "FELT1");
        break;
    }
    // A name that is empty after trimming becomes "(uden navn)", so a duplicate or a preview line
    // is never blank.
    return name.trimmed().isEmpty() ? QStringLiteral("(uden navn)") : name.trimmed();
}

QString duplicateEntry(const Exchange::CollectionImport &import, int index)
{
    const Exchange::ImportRecord &record = import.records.at(index);
    const QString name = recordName(import.collection, record);
    // A line number of 0 or less means the record has no line, so only the name is shown.
    return record.line > 0 ? QStringLiteral("Linje %1: %2").arg(record.line).arg(name) : name;
}

QString shortenedEntry(const Exchange::ShortenedValue &value)
{
    const QString where = value.line > 0 ? QStringLiteral("Linje %1, %2").arg(value.line).arg(Exchange::columnCaption(value.column))
                                         : Exchange::columnCaption(value.column);
    // The two-argument arg fills %1 and %2 in one pass, and %3 is the length of the value before
    // it was cut: 300 characters gives "(var 300 tegn)".
    return QStringLiteral("%1: \"%2\" (var %3 tegn)").arg(where, value.after).arg(value.before.size());
}

QString childRowsName(Collection collection)
{
    switch (collection) {
    case Collection::Video:
        return QStringLiteral("medvirkende");
    case Collection::Music:
        return QStringLiteral("sange og solister");
    case Collection::Pictures:
        return QStringLiteral("billeder");
    default:
        // An empty name tells countsText to leave the child-row part out for this collection.
        return {};
    }
}

QString countsText(const Exchange::CollectionImport &import)
{
    const ImportCounts counts = importCounts(import);
    // Records always come first, and duplicates and shortened values are always listed, even at
    // zero ("0 mulige dubletter"); the child-row count is not made singular or plural.
    QStringList parts{counted(counts.records, QStringLiteral("post"), QStringLiteral("poster"))};
    if (const QString children = childRowsName(import.collection); !children.isEmpty())
        parts << QStringLiteral("%1 %2").arg(counts.childRows).arg(children);
    parts << counted(counts.duplicates, QStringLiteral("mulig dublet"), QStringLiteral("mulige dubletter"));
    parts << counted(counts.shortened, QStringLiteral("forkortet værdi"), QStringLiteral("forkortede værdier"));
    return parts.join(QStringLiteral(", "));
}

} // namespace fjk
