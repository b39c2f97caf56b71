// SPDX-License-Identifier: GPL-3.0-or-later
// CSV rows to records: the mapping applied, the values checked, the parts of
// a contact put together, and the child files tied to their records.
#include "csvrecords.h"

#include "columncaptions.h"
#include "contactfields.h"
#include "convert.h"
#include "fieldlimits.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace fjk::Exchange {

namespace {

// A date as other programs write it: ours ("dd-mm-yyyy"), ISO, Outlook's
// "m/d/yyyy" in English (`monthFirst`) and its "0/0/00" for none, Google's
// "--mm-dd" for a birthday without a year (no date here). "" for none,
// nullopt for a text that is no date.
std::optional<QString> foreignDate(const QString &value, bool monthFirst)
{
    QString text = trimSpaces(value);
    // Both "" and Google's year-less "--mm-dd" give "", an empty value that storedValues then
    // erases, not an error.
    if (text.isEmpty() || text.startsWith(QLatin1String("--")))
        return QString();
    // All-zero dates such as "0/0/00" also mean no date.
    static const QRegularExpression none(QStringLiteral("^0+[-/.]0+[-/.]0+$"));
    if (none.match(text).hasMatch())
        return QString();
    // A date-time is cut at "T" only when the "T" stands at index 10, right after "yyyy-mm-dd":
    // "1968-03-29T00:00:00" becomes "1968-03-29".
    if (const qsizetype t = text.indexOf(QLatin1Char('T')); t == 10)
        text.truncate(t); // "1968-03-29T00:00:00"
    if (const qsizetype space = text.indexOf(QLatin1Char(' ')); space > 0)
        text.truncate(space); // "29-03-1968 00:00:00"
    if (monthFirst) {
        // In month-first mode, "3/29/1968" is rewritten to "29-3-1968", day first, for parseDate.
        // Text that does not match is left for the tests below.
        static const QRegularExpression us(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{2,4})$"));
        if (const auto m = us.match(text); m.hasMatch())
            text = m.captured(2) + QLatin1Char('-') + m.captured(1) + QLatin1Char('-') + m.captured(3);
    }
    // Eight digits are read as "yyyyMMdd": "19680329" becomes "1968-03-29". An impossible date
    // such as "19681399" gives nullopt without a second try through parseDate.
    if (text.size() == 8 && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit(); })) {
        const QDate date = QDate::fromString(text, QStringLiteral("yyyyMMdd"));
        return date.isValid() ? std::optional<QString>(date.toString(Qt::ISODate)) : std::nullopt;
    }
    // Everything else goes to parseDate; every date returned is ISO "yyyy-mm-dd".
    if (const auto date = parseDate(text))
        return date->toString(Qt::ISODate);
    return std::nullopt;
}

std::optional<QString> yesNo(const QString &value)
{
    // The match ignores case and outer spaces. "x" counts as yes and has no counterpart for no;
    // anything else, including "", gives nullopt.
    const QString text = trimSpaces(value).toLower();
    static const QStringList yes = {QStringLiteral("ja"), QStringLiteral("1"), QStringLiteral("sand"),
                                    QStringLiteral("true"), QStringLiteral("yes"), QStringLiteral("x")};
    static const QStringList no = {QStringLiteral("nej"), QStringLiteral("0"), QStringLiteral("falsk"),
                                   QStringLiteral("false"), QStringLiteral("no")};
    if (yes.contains(text))
        return QStringLiteral("1");
    if (no.contains(text))
        return QStringLiteral("0");
    return std::nullopt;
}

// Checks every value of a row of `table` and makes it what is stored: an
// ISO date, a number's digits, 1 or 0, a text without control characters.
void storedValues(const QString &table, ImportFields &fields, QStringList &cleaned, const QString &file, int line,
                  bool monthFirst)
{
    // The iterator advances by hand because erase returns the next one. A value that ends up empty
    // is removed, so only real stored values remain.
    for (auto it = fields.begin(); it != fields.end();) {
        const StoredColumn *column = storedColumn(table, it.key());
        // A mapping to a column the table lacks makes fail throw and stops the whole import.
        if (!column)
            fail(QStringLiteral("Kolonnen %1 findes ikke i %2.").arg(it.key(), table));
        QString &value = it.value();
        const QString caption = columnCaption(column->name);
        switch (column->kind) {
        case ColumnKind::Date: {
            // badLine throws on an invalid date, so *date is reached only with a value.
            const auto date = foreignDate(value, monthFirst);
            if (!date)
                badLine(file, line, QStringLiteral("'%1' i kolonnen \"%2\" er ikke en gyldig dato (skriv dag-måned-år, "
                                                   "f.eks. '01-01-1997').").arg(trimSpaces(value), caption));
            value = *date;
            break;
        }
        case ColumnKind::Integer: {
            // An empty integer stays empty. "007" is stored as "7" through QString::number.
            // Negative numbers, non-digits such as "1,5" and values too large for qlonglong (ok is
            // false) are rejected.
            const QString digits = trimSpaces(value);
            bool ok = false;
            const qlonglong number = digits.toLongLong(&ok);
            if (!digits.isEmpty() && (!ok || number < 0))
                badLine(file, line, QStringLiteral("'%1' i kolonnen \"%2\" er ikke et tal.").arg(digits, caption));
            value = digits.isEmpty() ? QString() : QString::number(number);
            break;
        }
        case ColumnKind::Boolean: {
            // An empty boolean is cleared, not set to 0, so it is erased below and stays unset.
            if (trimSpaces(value).isEmpty()) {
                value.clear();
                break;
            }
            const auto flag = yesNo(value);
            if (!flag)
                badLine(file, line, QStringLiteral("'%1' i kolonnen \"%2\" er hverken ja eller nej.")
                                        .arg(trimSpaces(value), caption));
            value = *flag;
            break;
        }
        default: {
            // Every other kind is text cleaned by withoutControls with the column's note; the
            // column name goes into cleaned only when that changed the value.
            QString clean = withoutControls(value, column->note);
            if (clean != value) {
                value = std::move(clean);
                cleaned << column->name;
            }
        }
        }
        if (value.isEmpty())
            it = fields.erase(it);
        else
            ++it;
    }
}

QString firstOfMany(const QString &value)
{
    // Google Contacts keeps several values of one kind in one cell.
    const qsizetype at = value.indexOf(QLatin1String(" ::: "));
    return at < 0 ? value : value.left(at);
}

// A phone number of a kind as Google names it ("Mobile", "Work Fax", "* Home")
// to the field the vCard reader would put it in.
void placePhone(const QString &type, const QString &number, ImportFields &fields)
{
    const QString t = type.toLower();
    const bool work = t.contains(QLatin1String("work")) || t.contains(QLatin1String("arbejde"))
                      || t.contains(QLatin1String("firma"));
    // Kind 0 is a plain phone, 1 a fax and 2 a mobile. Fax is tested first, so "Mobile Fax" counts
    // as a fax.
    const int kind = t.contains(QLatin1String("fax")) ? 1 : (t.contains(QLatin1String("mobil")) || t.contains(QLatin1String("cell"))) ? 2 : 0;
    const QStringList &columns = contactColumns();
    // The index relies on contactColumns() holding the three private kinds at offsets 0 to 2 from
    // C_TLFNRPRIVAT, and the three work kinds at 3 to 5.
    int column = C_TLFNRPRIVAT + kind + (work ? 3 : 0);
    // When that field is taken, the same kind on the other side (private or work) is tried; when
    // both are filled, the number is dropped. Two "Mobile" numbers fill the private and then the
    // work mobile, and a third is lost.
    if (!fields.value(columns.at(column)).isEmpty()) {
        column = C_TLFNRPRIVAT + kind + (work ? 0 : 3);
        if (!fields.value(columns.at(column)).isEmpty())
            return;
    }
    fields.insert(columns.at(column), number);
}

QString joined(const QString &a, const QString &b, const QString &separator)
{
    // Empty sides are left out, so no stray separator appears: joined("Anne", "", " ") gives
    // "Anne".
    return a.isEmpty() ? b : b.isEmpty() ? a : a + separator + b;
}

// A contact from its parts: middle names after the first; a full name, a
// company, else an e-mail address or a number where the names are missing;
// the work address where the home address is; a birthday in three columns;
// phones by the kind beside them.
void assembleContact(ImportFields &fields, const QHash<QString, QString> &parts,
                     const QList<QPair<QString, QString>> &phones)
{
    // Setting an empty value removes the column, so no "" entry is left behind for the
    // required-field check.
    const auto set = [&fields](const char *column, const QString &value) {
        if (value.isEmpty())
            fields.remove(QLatin1String(column));
        else
            fields.insert(QLatin1String(column), value);
    };
    const auto get = [&fields](const char *column) { return trimSpaces(fields.value(QLatin1String(column))); };
    const auto part = [&parts](const char *name) { return trimSpaces(parts.value(QLatin1String(name))); };
    set("FORNAVN", joined(get("FORNAVN"), part("+MELLEMNAVN"), QStringLiteral(" ")));
    // Used only when first and last name are both empty. "+NAVN" is split on spaces: "Anne Marie
    // Hansen" gives first name "Anne Marie" and last name "Hansen". A single word becomes the
    // first name, and with no full name at all the company is used.
    if (get("FORNAVN").isEmpty() && get("EFTERNAVN").isEmpty()) {
        const QStringList words = part("+NAVN").split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.size() > 1) {
            set("EFTERNAVN", words.last());
            set("FORNAVN", words.mid(0, words.size() - 1).join(QLatin1Char(' ')));
        } else {
            set("FORNAVN", words.isEmpty() ? part("+FIRMA") : words.first());
        }
    }
    // A contact with only a last name gets it moved to the first name, because FORNAVN is the
    // required field.
    if (get("FORNAVN").isEmpty() && !get("EFTERNAVN").isEmpty()) {
        set("FORNAVN", get("EFTERNAVN"));
        set("EFTERNAVN", QString());
    }
    // Phones are placed before the plain columns are cut to their first value; each number is cut
    // to its first value and trimmed first.
    for (const auto &[type, number] : phones)
        placePhone(type, trimSpaces(firstOfMany(number)), fields);
    for (const char *column : {"EMAIL", "HJEMMESIDE", "TLFNRPRIVAT", "MOBILNRPRIVAT", "TLFNRFIRMA"})
        if (fields.contains(QLatin1String(column)))
            set(column, trimSpaces(firstOfMany(fields.value(QLatin1String(column)))));
    // An address book keeps people it knows only by their e-mail address or
    // number; they are kept by that, to be named in the contact window.
    for (const char *column : {"EMAIL", "MOBILNRPRIVAT", "TLFNRPRIVAT", "TLFNRFIRMA", "MOBILNRFIRMA"})
        if (get("FORNAVN").isEmpty())
            set("FORNAVN", get(column));
    set("ADRESSE", joined(get("ADRESSE"), part("+ADRESSE2"), QStringLiteral(", ")));
    // The home address first gets its second line joined with ", ". The work address, postal code
    // and country are used only when the home address, postal code and country are all empty, so a
    // partial home address keeps the work parts out.
    if (get("ADRESSE").isEmpty() && get("POSTNR").isEmpty() && get("LAND").isEmpty()) {
        set("ADRESSE", joined(part("+FIRMAADRESSE"), part("+FIRMAADRESSE2"), QStringLiteral(", ")));
        set("POSTNR", part("+FIRMAPOSTNR"));
        set("LAND", part("+FIRMALAND"));
    }
    // Built only when no date is set and all three parts exist: year 1968, month "3" and day "9"
    // give "1968-03-09", which storedValues then checks as a date.
    if (get("FODSELSDATO").isEmpty() && !part("+FODSELSAR").isEmpty() && !part("+FODSELSMANED").isEmpty()
        && !part("+FODSELSDAG").isEmpty())
        set("FODSELSDATO", part("+FODSELSAR") + QLatin1Char('-') + part("+FODSELSMANED").rightJustified(2, QLatin1Char('0'))
                               + QLatin1Char('-') + part("+FODSELSDAG").rightJustified(2, QLatin1Char('0')));
}

// The column a collection cannot be without, and what is said when it is empty.
QPair<QString, QString> requiredField(Collection collection)
{
    switch (collection) {
    case Collection::Contacts: return {QStringLiteral("FORNAVN"), QStringLiteral("fornavn skal altid udfyldes.")};
    case Collection::Pictures: return {QStringLiteral("NAVN"), QStringLiteral("navn skal altid udfyldes.")};
    case Collection::Own: return {QStringLiteral("FELT1"), QStringLiteral("det første felt skal altid udfyldes.")};
    default: return {QStringLiteral("TITEL"), QStringLiteral("titel skal altid udfyldes.")};
    }
}

void checkWidth(const CsvRecord &row, qsizetype columns, const QString &file)
{
    // Extra fields beyond the header are allowed when they are empty after trimming, such as a
    // trailing ";"; only a filled one makes badLine throw.
    for (qsizetype f = columns; f < row.fields.size(); ++f)
        if (!trimSpaces(row.fields.at(f)).isEmpty())
            badLine(file, row.line, QStringLiteral("linjen har %1 kolonner, men overskriften har kun %2.")
                                        .arg(row.fields.size()).arg(columns));
}

QString childPath(const QString &path, const QString &suffix)
{
    const QFileInfo info(path);
    // "/x/film.csv" with suffix "sange" gives "/x/film-sange.csv". completeBaseName keeps
    // everything but the last suffix, so "a.b.csv" gives "a.b-sange.csv".
    return info.dir().filePath(info.completeBaseName() + QLatin1Char('-') + suffix + QStringLiteral(".csv"));
}

// The rows of a child file beside the main one, each given to the record
// whose number its first column holds.
void readChildFile(const CollectionChild &child, const QString &path, const QHash<QString, int> &recordOfNumber,
                   CollectionImport &result)
{
    const CsvTable table = readCsvTable(readImportFile(path), path);
    QStringList mapping;
    // Column 0 is always the record number. Other columns match the child table's columns by
    // exported caption, ignoring case. An unmatched caption maps to "" and is ignored.
    for (qsizetype c = 0; c < table.header.size(); ++c) {
        QString target;
        if (c == 0)
            target = CsvRecordNumber;
        else
            for (const StoredColumn &column : storedColumns(child.table))
                if (columnCaption(column.name).compare(table.header.at(c), Qt::CaseInsensitive) == 0)
                    target = column.name;
        mapping << target;
    }
    for (const CsvRecord &row : table.rows) {
        checkWidth(row, table.header.size(), path);
        const QString number = trimSpaces(row.fields.value(0));
        // recordOfNumber holds only non-empty numbers, so both an unknown number and an empty
        // first cell give -1 and throw.
        const int record = recordOfNumber.value(number, -1);
        if (record < 0)
            badLine(path, row.line, QStringLiteral("rækken hører til nr. %1, som ikke findes i '%2'.")
                                        .arg(number, native(result.file)));
        ImportFields fields;
        // Column 0 is skipped because it holds the number. Columns missing from a short row are
        // skipped as well.
        for (qsizetype c = 1; c < mapping.size() && c < row.fields.size(); ++c)
            if (!mapping.at(c).isEmpty())
                fields.insert(mapping.at(c), unguardFormula(row.fields.at(c)));
        QStringList cleaned;
        // Child values are checked like main ones, but always with the day first; the cleaned list
        // is discarded.
        storedValues(child.table, fields, cleaned, path, row.line, false);
        // Appended to the record's list for this child table, keeping the file's order.
        result.records[record].children[child.table] << fields;
    }
}

} // namespace

CollectionImport csvRecords(Collection collection, const CsvTable &table, const QStringList &mapping,
                            const Progress &progress)
{
    const CollectionDescriptor &descriptor = describe(collection);
    CollectionImport result;
    result.collection = collection;
    result.file = table.file;
    const QString source = csvHeaderSource(collection, table.header);
    result.format = source.isEmpty() ? QStringLiteral("CSV") : QStringLiteral("CSV (%1)").arg(source);
    result.captions = table.header;
    // The mapping must have exactly one entry per header column; otherwise fail throws before any
    // row is read.
    if (mapping.size() != table.header.size())
        fail(QStringLiteral("Filen '%1' har %2 kolonner, men der er valgt felter til %3.")
                 .arg(native(table.file)).arg(table.header.size()).arg(mapping.size()));
    bool any = false;
    // Ignored columns that have a caption are listed in unused. any becomes true when at least one
    // column fills something other than the record number.
    for (qsizetype c = 0; c < mapping.size(); ++c) {
        if (mapping.at(c).isEmpty()) {
            if (!table.header.at(c).isEmpty())
                result.unused << table.header.at(c);
        } else if (mapping.at(c) != CsvRecordNumber) {
            any = true;
        }
    }
    // Before the general message, a single header caption containing a space points to a separator
    // that was not found; badLine throws, so only one message is given.
    if (!any) {
        if (table.header.size() == 1 && table.header.first().contains(QLatin1Char(' ')))
            badLine(table.file, 1, QStringLiteral("felterne er ikke adskilt med semikolon, komma eller tabulator."));
        badLine(table.file, 1, QStringLiteral("ingen kolonne har en overskrift, programmet kender (f.eks. \"%1\").")
                                   .arg(csvTargetCaption(collection, requiredField(collection).first)));
    }
    // English Outlook writes dates month first.
    const bool monthFirst = source == QLatin1String("Outlook") && table.header.contains(QStringLiteral("First Name"));
    // The kind of each Google phone number stands in its "Type" (or "Label") column.
    QList<int> typeColumn(mapping.size(), -1);
    // A "+TELEFON" column finds its kind column by caption: "Phone 1 - Value" looks for "Phone 1 -
    // Type", then "Phone 1 - Label". Failing both, the column just before it is used; for column 0
    // that index is -1, and QList::value reads it as "".
    for (qsizetype c = 0; c < mapping.size(); ++c) {
        if (mapping.at(c) != QLatin1String("+TELEFON"))
            continue;
        QString type = table.header.at(c);
        type.replace(QLatin1String("Value"), QLatin1String("Type"));
        int at = static_cast<int>(table.header.indexOf(type));
        if (at < 0) {
            type.replace(QLatin1String("Type"), QLatin1String("Label"));
            at = static_cast<int>(table.header.indexOf(type));
        }
        typeColumn[c] = at >= 0 ? at : static_cast<int>(c) - 1;
    }
    const auto [required, requiredMessage] = requiredField(collection);
    // Maps each record number in the file to its index in result.records. A repeated number
    // overwrites the earlier one, so child rows go to the last record with that number.
    QHash<QString, int> recordOfNumber;
    result.records.reserve(table.rows.size());
    const qint64 total = table.rows.size();
    for (qsizetype r = 0; r < table.rows.size(); ++r) {
        const CsvRecord &row = table.rows.at(r);
        checkWidth(row, mapping.size(), table.file);
        ImportRecord record;
        record.line = row.line;
        QHash<QString, QString> parts;
        QList<QPair<QString, QString>> phones;
        QString number;
        // Cells are unguarded and blank ones skipped, so a blank cell never claims a target. For a
        // plain column the first non-blank cell wins ("E-mail 1" before "E-mail 2"), while a later
        // "+" part replaces an earlier one.
        for (qsizetype c = 0; c < mapping.size() && c < row.fields.size(); ++c) {
            const QString &target = mapping.at(c);
            if (target.isEmpty())
                continue;
            const QString value = unguardFormula(row.fields.at(c));
            if (trimSpaces(value).isEmpty())
                continue;
            if (target == CsvRecordNumber)
                number = trimSpaces(value);
            else if (target == QLatin1String("+TELEFON"))
                phones << qMakePair(row.fields.value(typeColumn.at(c)), value);
            else if (target.startsWith(QLatin1Char('+')))
                parts.insert(target, value);
            else if (!record.fields.contains(target))
                record.fields.insert(target, value);
        }
        // Contact parts are put together before the check, so the required first name may come
        // from a full name, a company, an e-mail address or a number.
        if (collection == Collection::Contacts)
            assembleContact(record.fields, parts, phones);
        storedValues(descriptor.table, record.fields, record.cleaned, table.file, row.line, monthFirst);
        // Checked after storedValues erased empty values, so a value that cleaning reduced to ""
        // also fails.
        if (trimSpaces(record.fields.value(required)).isEmpty())
            badLine(table.file, row.line, requiredMessage);
        if (!number.isEmpty())
            recordOfNumber.insert(number, static_cast<int>(result.records.size()));
        result.records << std::move(record);
        // Progress is reported every 1000 rows (r = 999, 1999, ...); a callback that returns false
        // cancels the import.
        if (progress && r % 1000 == 999 && !progress(r, total))
            cancelled();
    }
    // Child files are looked for only when some row had a record number and the table names a file
    // to build their paths beside. A child file that is not there is skipped without a message.
    if (!recordOfNumber.isEmpty() && !table.file.isEmpty()) {
        for (const CollectionChild &child : descriptor.children) {
            const QString path = childPath(table.file, child.fileSuffix);
            if (QFileInfo(path).isFile())
                readChildFile(child, path, recordOfNumber, result);
        }
    }
    return result;
}

QString CsvRecordReader::format() const
{
    return QStringLiteral("CSV");
}

bool CsvRecordReader::recognizes(const QString &, const QByteArray &) const
{
    // Accepts every file name and content.
    return true;
}

CollectionImport CsvRecordReader::read(const QByteArray &bytes, const QString &file,
                                       std::optional<Collection> collection, const Progress &progress) const
{
    const CsvTable table = readCsvTable(bytes, file);
    // Without a given collection the header decides; a header that names no known column falls
    // back to Contacts. The mapping is always guessed from the header.
    const Collection chosen = collection ? *collection : guessCsvCollection(table.header).value_or(Collection::Contacts);
    return csvRecords(chosen, table, guessCsvMapping(chosen, table.header), progress);
}

} // namespace fjk::Exchange
