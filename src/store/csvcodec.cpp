// SPDX-License-Identifier: GPL-3.0-or-later
// CSV text: fields, quotes, separators and the formula guard.
#include "csvcodec.h"

#include "exchangebase.h"
#include "vcardcodec.h" // fromWindows1252

#include <QStringDecoder>

namespace fjk::Exchange {

// A spreadsheet takes a cell that starts with one of these as a formula
// (and a tab or carriage return can hide one); so does a cell that only has
// apostrophes before such a sign, once the first apostrophe is taken away.
bool startsFormula(QStringView text)
{
    // Skips all leading apostrophes, so the character that decides is the first one after them:
    // "''=x" is judged by its "=".
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == QLatin1Char('\''))
        ++i;
    // Empty text, or text of apostrophes only, has no sign to judge and counts as plain text.
    if (i == text.size())
        return false;
    switch (text.at(i).unicode()) {
    case '=': case '+': case '-': case '@': case '\t': case '\r':
        return true;
    default:
        return false;
    }
}

// A leading apostrophe tells a spreadsheet "text, not a formula". Reading
// takes exactly one away again, so "+45 12 34 56 78" and "'=x" come back as
// they went.
QString guardFormula(const QString &text)
{
    // Example: "-5" becomes "'-5", and "'=x" becomes "''=x", because startsFormula looks past
    // apostrophes; "abc" is returned unchanged.
    return startsFormula(text) ? QLatin1Char('\'') + text : text;
}

QString unguardFormula(const QString &text)
{
    // Removes the apostrophe only when what follows it would itself start a formula, so this is
    // the inverse of guardFormula: "'=x" gives "=x" and "''=x" gives "'=x", while "'hello" keeps
    // its apostrophe.
    return text.startsWith(QLatin1Char('\'')) && startsFormula(QStringView(text).mid(1)) ? text.mid(1) : text;
}

QString decodeUtf8Text(const QByteArray &bytes, const QString &path)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(bytes);
    // Invalid UTF-8 makes fail throw with the file's native path, so no partly decoded text is
    // ever returned.
    if (decoder.hasError())
        fail(QStringLiteral("Filen '%1' er ikke skrevet i UTF-8 og kan ikke læses.").arg(native(path)));
    // A byte order mark decodes to U+FEFF at the start; dropping it lets the first caption compare
    // as written.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

QString decodeAnyText(const QByteArray &bytes, const QString &path, QString *encoding)
{
    // The name is written only when the caller passed a non-null pointer.
    const auto named = [encoding](const char *name) {
        if (encoding)
            *encoding = QString::fromLatin1(name);
    };
    // FF FE marks little-endian and FE FF big-endian UTF-16; both marks are two bytes, which
    // sliced(2) skips.
    const bool le = bytes.startsWith("\xFF\xFE");
    if (le || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(le ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        QString text = decoder.decode(QByteArrayView(bytes).sliced(2));
        // An odd byte count cannot be whole UTF-16 units, so it is rejected even when the decoder
        // reports no error.
        if (decoder.hasError() || bytes.size() % 2 != 0)
            fail(QStringLiteral("Filen '%1' siger, den er skrevet i UTF-16, men er det ikke. Der er intet importeret.")
                     .arg(native(path)));
        named("UTF-16");
        return text;
    }
    // Without a UTF-16 mark the bytes are tried as UTF-8 first; any invalid sequence sends the
    // whole file to Windows-1252.
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(bytes);
    if (!decoder.hasError()) {
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        named("UTF-8");
        return text;
    }
    named("Windows-1252");
    return fromWindows1252(bytes);
}

// Only the first line is counted, up to the first CR or LF outside quotes.
QChar detectSeparator(QStringView text)
{
    int semicolons = 0;
    int commas = 0;
    int tabs = 0;
    bool inQuotes = false;
    for (QChar c : text) {
        // A quote flips the in-quotes state, so separators inside a quoted caption are not
        // counted; a doubled quote flips twice and leaves the state as it was.
        if (c == QLatin1Char('"'))
            inQuotes = !inQuotes;
        else if (inQuotes)
            continue;
        else if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            break;
        else if (c == QLatin1Char(';'))
            ++semicolons;
        else if (c == QLatin1Char(','))
            ++commas;
        else if (c == QLatin1Char('\t'))
            ++tabs;
    }
    // Ties go to ";": a tab must beat both others, and a comma must beat semicolons. Three commas
    // and three semicolons give ";", and so does a line with none of them.
    if (tabs > semicolons && tabs > commas)
        return QLatin1Char('\t');
    if (commas > semicolons)
        return QLatin1Char(',');
    return QLatin1Char(';');
}

QString csvField(const QString &text)
{
    bool quote = false;
    for (QChar c : text) {
        if (c == QLatin1Char(';') || c == QLatin1Char('"') || c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            quote = true;
            break;
        }
    }
    // Leading or trailing spaces also force quotes. Examples: "a;b" becomes "\"a;b\"", " x"
    // becomes "\" x\"", and say "hi" becomes "\"say \"\"hi\"\"\"".
    if (!quote && !text.startsWith(QLatin1Char(' ')) && !text.endsWith(QLatin1Char(' ')))
        return text;
    QString out = text;
    out.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

QList<CsvRecord> parseCsv(const QString &text, const QString &file, QChar separator)
{
    QList<CsvRecord> records;
    CsvRecord record;
    QString field;
    // The count includes line breaks inside quoted fields, so each record's line is where it
    // really starts in the file.
    int line = 1;
    record.line = 1;
    bool inQuotes = false;
    bool any = false; // something on the current record
    // Remembers where an open quote began, so an unterminated quote is reported at its start and
    // not at the end of the file.
    int quoteLine = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (inQuotes) {
            if (c == QLatin1Char('"')) {
                // Inside quotes, "" is one literal quote and a single quote ends the quoted part;
                // any text after it, up to the separator, is added to the same field.
                if (i + 1 < n && text.at(i + 1) == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else {
                if (c == QLatin1Char('\n'))
                    ++line;
                field += c;
            }
            continue;
        }
        // A quote opens quoting only at the start of a field; a quote in the middle of unquoted
        // text stays a literal character. Setting any here lets a lone "" on a line still make a
        // record.
        if (c == QLatin1Char('"') && field.isEmpty()) {
            inQuotes = true;
            quoteLine = line;
            any = true;
        } else if (c == separator) {
            // Checked at each separator; badLine throws, so parsing stops at the first offending
            // record.
            if (record.fields.size() >= CsvColumnLimit)
                badLine(file, record.line, QStringLiteral("linjen har mere end %1 kolonner.").arg(CsvColumnLimit));
            record.fields << field;
            field.clear();
            any = true;
        } else if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n')) {
            continue;
        } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            // A line with no character at all gives no record, but its line is still counted; a
            // line holding only ";" gives a record of two empty fields.
            if (any || !field.isEmpty()) {
                if (records.size() >= CsvRecordLimit)
                    badLine(file, record.line, QStringLiteral("filen har mere end %1 rækker.").arg(CsvRecordLimit));
                record.fields << field;
                records << record;
            }
            record = {};
            field.clear();
            any = false;
            ++line;
            record.line = line;
        } else {
            field += c;
            any = true;
        }
    }
    // After the whole text, an open quote means a quoted field never closed.
    if (inQuotes)
        badLine(file, quoteLine, QStringLiteral("et felt i anførselstegn slutter aldrig."));
    // The last record need not end with a line break; it is kept like any other.
    if (any || !field.isEmpty()) {
        record.fields << field;
        records << record;
    }
    return records;
}

} // namespace fjk::Exchange
