// SPDX-License-Identifier: GPL-3.0-or-later
// Contacts as read: the columns, the row, and the checks on what was read.
#include "contactfields.h"

#include "columncaptions.h"
#include "convert.h"
#include "exchangebase.h"

#include <algorithm>
#include <utility>

namespace fjk::Exchange {

namespace {

bool isLineBreak(QChar c)
{
    switch (c.unicode()) {
    case '\n': case '\r': case 0x0B: case 0x0C: case 0x85: case 0x2028: case 0x2029:
        return true;
    default:
        return false;
    }
}

} // namespace

const QStringList &contactColumns()
{
    static const QStringList list = {
        QStringLiteral("FORNAVN"), QStringLiteral("EFTERNAVN"), QStringLiteral("ADRESSE"), QStringLiteral("POSTNR"),
        QStringLiteral("LAND"), QStringLiteral("TLFNRPRIVAT"), QStringLiteral("FAXNRPRIVAT"), QStringLiteral("MOBILNRPRIVAT"),
        QStringLiteral("TLFNRFIRMA"), QStringLiteral("FAXNRFIRMA"), QStringLiteral("MOBILNRFIRMA"),
        QStringLiteral("FODSELSDATO"), QStringLiteral("NOTER"), QStringLiteral("BILLEDREF"), QStringLiteral("VIDEOREF"),
        QStringLiteral("LYDREF"), QStringLiteral("EMAIL"), QStringLiteral("HJEMMESIDE")};
    return list;
}

ContactRow::ContactRow() : fields(ContactColumnCount) {}

QString ContactRow::value(const QString &column) const
{
    const qsizetype at = contactColumns().indexOf(column);
    return at < 0 ? QString() : fields.at(at);
}

QString contactCaption(const QString &column)
{
    return columnCaption(column);
}

ImportRecord importRecordOf(const ContactRow &row)
{
    ImportRecord record;
    record.line = row.line;
    record.cleaned = row.cleaned;
    for (int c = 0; c < ContactColumnCount; ++c)
        if (!row.fields.at(c).isEmpty())
            record.fields.insert(contactColumns().at(c), row.fields.at(c));
    return record;
}

CollectionImport collectionImportOf(const ContactImport &contacts)
{
    CollectionImport import;
    import.collection = Collection::Contacts;
    import.file = contacts.file;
    import.captions = contacts.captions;
    import.unused = contacts.unused;
    import.duplicates = contacts.duplicates;
    import.records.reserve(contacts.rows.size());
    for (const ContactRow &row : contacts.rows)
        import.records << importRecordOf(row);
    return import;
}

// The text without control characters (NUL among them). A one-line field
// gets one space for each run of line breaks and tabs, since a name or an
// address with a break in it breaks the layout of a letter or a list; a
// note keeps its lines and tabs.
QString withoutControls(const QString &text, bool multiline)
{
    const auto plain = [](QChar c) { return c.unicode() >= 0x20 && (c.unicode() < 0x7F || c.unicode() > 0x9F)
                                            && c.unicode() != 0x2028 && c.unicode() != 0x2029; };
    if (std::all_of(text.cbegin(), text.cend(), plain))
        return text;
    QString out;
    out.reserve(text.size());
    bool gap = false;
    for (QChar c : text) {
        if (multiline && (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t'))) {
            out += c;
        } else if (!multiline && (isLineBreak(c) || c == QLatin1Char('\t'))) {
            gap = true;
        } else if (c.category() != QChar::Other_Control) {
            if (gap && !out.isEmpty() && !out.endsWith(QLatin1Char(' ')) && c != QLatin1Char(' '))
                out += QLatin1Char(' ');
            gap = false;
            out += c;
        }
    }
    return multiline ? out : trimSpaces(out);
}

// Cleans every field of a row read and notes which ones it changed.
void cleanControls(ContactRow &row)
{
    for (int c = 0; c < ContactColumnCount; ++c) {
        QString &field = row.fields[c];
        QString clean = withoutControls(field, c == C_NOTER);
        if (clean != field) {
            field = std::move(clean);
            row.cleaned << contactColumns().at(c);
        }
    }
}

// Checks and stores a date the way the contact window does; "" stays "".
QString checkedDate(const QString &text, const QString &path, int line)
{
    const QString trimmed = trimSpaces(text);
    if (trimmed.isEmpty())
        return {};
    const auto date = parseDate(trimmed);
    if (!date)
        badLine(path, line, QStringLiteral("'%1' er ikke en gyldig dato (skriv dag-måned-år, f.eks. '01-01-1997').")
                                .arg(trimmed));
    return date->toString(Qt::ISODate);
}

} // namespace fjk::Exchange
