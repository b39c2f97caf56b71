// SPDX-License-Identifier: GPL-3.0-or-later
// Export and import of collections: which tables go to which files, writing
// them whole or not at all, and storing the contacts a reader read. The file
// formats themselves are in csvcodec and vcardcodec, the readers beside them.
#include "exchange.h"

#include "collection.h"
#include "collectionimport.h"
#include "columncaptions.h"
#include "contactcsvreader.h"
#include "contactvcardreader.h"
#include "convert.h"
#include "database.h"
#include "outfile.h"
#include "owndbdefinition.h"
#include "recordset.h"
#include "sqlstatement.h"
#include "vcardcodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <sqlite3.h>

#include <memory>
#include <vector>

namespace fjk::Exchange {

namespace {

// The collection whose main table that is; the table of collections is the
// only list of them.
const CollectionDescriptor *collection(const QString &table)
{
    // Returns null for a table that is not a collection's main table, and the callers treat that
    // as an unknown collection.
    return collectionByTable(table);
}

// Postal code -> town, from the lookup list the contact window uses.
QHash<QString, QString> towns(Database &db)
{
    // Codes are trimmed as keys, so a lookup with a trimmed value matches. If a code appears
    // twice, insert keeps the town read last.
    QHash<QString, QString> map;
    auto stmt = sql::prepare(db.handle(), QStringLiteral("SELECT VALGALFA, VALGTEKST FROM SVALGBOX WHERE VALGNAVN = 'TLFPOSTNR'"));
    while (sql::step(db.handle(), stmt.get()))
        map.insert(sql::column(stmt.get(), 0, false).toString().trimmed(), sql::column(stmt.get(), 1, false).toString());
    return map;
}

qint64 rowCount(Database &db, const QString &table)
{
    // The count is only used for the progress total. It is read from column 0 of the single row
    // the query returns.
    auto stmt = sql::prepare(db.handle(), QStringLiteral("SELECT COUNT(*) FROM ") + table);
    sql::step(db.handle(), stmt.get());
    return sqlite3_column_int64(stmt.get(), 0);
}

// Turns a stored value into the text a spreadsheet user sees. Null gives an empty cell. An ISO
// date (yyyy-MM-dd) is written as dd-MM-yyyy, and a text that does not parse as a date is passed
// on unchanged. A Boolean gives "Ja" when nonzero and "Nej" when zero.
QString shownValue(const QVariant &value, ColumnKind kind)
{
    if (value.isNull())
        return {};
    if (kind == ColumnKind::Date) {
        const QDate date = QDate::fromString(value.toString(), Qt::ISODate);
        return date.isValid() ? date.toString(QStringLiteral("dd-MM-yyyy")) : value.toString();
    }
    if (kind == ColumnKind::Boolean)
        return value.toLongLong() ? QStringLiteral("Ja") : QStringLiteral("Nej");
    return value.toString();
}

// Writes one table; with the town column after POSTNR for contacts.
void writeTable(Database &db, const QString &table, const QString &orderBy, OutFile &out,
                const QHash<QString, QString> *townByCode, qint64 &done, qint64 total, const Progress &progress)
{
    // The same column list drives the header, the kinds and the SELECT, so index i means the same
    // column in each of them.
    QStringList columns = db.columns(table);
    columns.removeAll(QStringLiteral("VALGNAVN")); // the contact window's own lookup category
    // The own database's fields are known by the names the user gave them.
    const OwnDbDefinition own = table == describe(Collection::Own).table ? OwnDbDefinition::read() : OwnDbDefinition();
    // For example, "FELT12" gives n = 12. The user's name is used only when n lies between 1 and
    // FieldCount and that field has been named; otherwise the standard caption is used.
    const auto captionOf = [&own](const QString &column) {
        if (!own.fields.isEmpty() && column.startsWith(QLatin1String("FELT"))) {
            const int n = QStringView(column).mid(4).toInt();
            if (n >= 1 && n <= OwnDbDefinition::FieldCount && own.field(n).named())
                return own.field(n).name;
        }
        return columnCaption(column);
    };
    QStringList header;
    for (const QString &column : std::as_const(columns)) {
        // Captions are guarded as well, because the own database's captions are names the user
        // typed.
        header << csvField(guardFormula(captionOf(column)));
        // The town column follows POSTNR only when a lookup map is given, which happens only for
        // contacts. The row loop adds its cell at the same place, so the header and the cells stay
        // aligned.
        if (townByCode && column == QLatin1String("POSTNR"))
            header << csvField(columnCaption(QStringLiteral("BY")));
    }
    // U+FEFF is written first as the byte order mark, so spreadsheets read the file as UTF-8.
    out.write(QChar(0xFEFF) + header.join(QLatin1Char(';')) + QStringLiteral("\r\n"));
    QList<ColumnKind> kinds;
    for (const QString &column : std::as_const(columns))
        kinds << db.columnKind(table, column);
    // Numbers, dates and yes/no are written by us; every other text is the user's.
    const auto cell = [](const QString &value, ColumnKind kind) {
        return kind == ColumnKind::Integer || kind == ColumnKind::Date || kind == ColumnKind::Boolean
                   ? csvField(value)
                   : csvField(guardFormula(value));
    };
    // The SELECT is built from the same column list, so result column i matches kinds.at(i).
    auto stmt = sql::prepare(db.handle(), QStringLiteral("SELECT ") + columns.join(QLatin1Char(',')) + QStringLiteral(" FROM ")
                                              + table + QStringLiteral(" ORDER BY ") + orderBy);
    QString line;
    while (sql::step(db.handle(), stmt.get())) {
        line.clear();
        for (int i = 0; i < columns.size(); ++i) {
            if (i)
                line += QLatin1Char(';');
            const QString value = shownValue(sql::column(stmt.get(), i, false), kinds.at(i));
            line += cell(value, kinds.at(i));
            if (townByCode && columns.at(i) == QLatin1String("POSTNR"))
                line += QLatin1Char(';') + cell(townByCode->value(value.trimmed()), ColumnKind::Text);
        }
        line += QStringLiteral("\r\n");
        out.write(line);
        // done is shared by every table of one export, so progress is reported every 1000 rows
        // counted across all files. A false answer throws through cancelled() before any file is
        // committed.
        ++done;
        if (progress && done % 1000 == 0 && !progress(done, total))
            cancelled();
    }
}

// For example, "/x/film.csv" with the suffix "sange" gives "/x/film-sange.csv". completeBaseName
// drops only the last suffix, so "a.b.csv" gives "a.b-sange.csv".
QString childPath(const QString &path, const QString &suffix)
{
    const QFileInfo info(path);
    return info.dir().filePath(info.completeBaseName() + QLatin1Char('-') + suffix + QStringLiteral(".csv"));
}

} // namespace

// The tables come in the order collections() lists them.
QStringList collectionTables()
{
    QStringList out;
    for (const CollectionDescriptor &c : collections())
        out << c.table;
    return out;
}

// A table that is not a collection's main table is returned unchanged as its own name.
QString collectionName(const QString &table)
{
    const CollectionDescriptor *c = collection(table);
    return c ? c->name : table;
}

// The names are built with the same childPath as exportCsv, so a caller can check every target
// before the export writes anything. An unknown table gives only `path`.
QStringList csvFiles(const QString &table, const QString &path)
{
    QStringList files{path};
    if (const CollectionDescriptor *c = collection(table)) {
        for (const CollectionChild &child : c->children)
            files << childPath(path, child.fileSuffix);
    }
    return files;
}

QStringList exportCsv(Database &db, const QString &table, const QString &path, const Progress &progress)
{
    const CollectionDescriptor *c = collection(table);
    if (!c)
        fail(QStringLiteral("Samlingen '%1' kendes ikke.").arg(table));
    // The total adds the main table's rows to those of every child table, so one progress scale
    // covers all the files.
    qint64 total = rowCount(db, c->table);
    for (const CollectionChild &child : c->children)
        total += rowCount(db, child.table);
    qint64 done = 0;
    const bool contacts = c->id == Collection::Contacts;
    const QHash<QString, QString> townByCode = contacts ? towns(db) : QHash<QString, QString>();

    // Every file is complete before any is put in place.
    std::vector<std::unique_ptr<OutFile>> files;
    QStringList written{path};
    files.push_back(std::make_unique<OutFile>(path));
    // The main table is ordered by the collection's key. The town lookup is passed only for
    // contacts.
    writeTable(db, c->table, c->key, *files.back(), contacts ? &townByCode : nullptr,
               done, total, progress);
    for (const CollectionChild &child : c->children) {
        const QString childFile = childPath(path, child.fileSuffix);
        written << childFile;
        files.push_back(std::make_unique<OutFile>(childFile));
        // Child rows are ordered by their key and then by rowid, so rows with the same key come
        // out in a fixed order.
        writeTable(db, child.table, child.key + QStringLiteral(", rowid"),
                   *files.back(), nullptr, done, total, progress);
    }
    for (auto &file : files)
        file->commit();
    // This last call lets the progress display reach its end. Its answer is ignored, because every
    // file has already been committed.
    if (progress)
        progress(total, total);
    return written;
}

void exportVcard(Database &db, const QString &path, const Progress &progress)
{
    const QHash<QString, QString> townByCode = towns(db);
    const qint64 total = rowCount(db, describe(Collection::Contacts).table);
    OutFile out(path);
    auto stmt = sql::prepare(db.handle(),
                             QStringLiteral("SELECT FORNAVN, EFTERNAVN, ADRESSE, POSTNR, LAND, TLFNRPRIVAT, FAXNRPRIVAT, "
                                            "MOBILNRPRIVAT, TLFNRFIRMA, FAXNRFIRMA, MOBILNRFIRMA, FODSELSDATO, EMAIL, "
                                            "HJEMMESIDE, NOTER FROM TPERSON ORDER BY PERSONID"));
    // Index p matches SELECT columns 5 to 10: the private phone, fax and mobile, then the work
    // ones, in the same order.
    static const char *const phoneTypes[] = {"home,voice", "home,fax", "home,cell", "work,voice", "work,fax", "work,cell"};
    // Lines carrying user text go through foldVcardLine. The fixed lines (BEGIN, VERSION, BDAY,
    // END) are written directly.
    const auto folded = [&out](const QString &line) { out.write(foldVcardLine(line)); };
    qint64 done = 0;
    while (sql::step(db.handle(), stmt.get())) {
        // Values are trimmed. The note, column 14, is read untrimmed further down so its text is
        // kept as it is.
        auto value = [&](int i) { return sql::column(stmt.get(), i, false).toString().trimmed(); };
        const QString first = value(0);
        const QString last = value(1);
        out.write(QStringLiteral("BEGIN:VCARD\r\nVERSION:4.0\r\n"));
        folded(QStringLiteral("FN:") + vcardEscape((first + QLatin1Char(' ') + last).trimmed()));
        // N holds family name; given name, followed by three empty parts.
        folded(QStringLiteral("N:") + vcardEscape(last) + QLatin1Char(';') + vcardEscape(first) + QStringLiteral(";;;"));
        const QString address = value(2);
        const QString code = value(3);
        const QString country = value(4);
        // ADR is written when any one of address, postal code or country is present. Its parts are
        // PO box, extended, street, town (from the code), region (empty), postal code and country.
        if (!address.isEmpty() || !code.isEmpty() || !country.isEmpty())
            folded(QStringLiteral("ADR;TYPE=home:;;") + vcardEscape(address) + QLatin1Char(';')
                   + vcardEscape(townByCode.value(code)) + QStringLiteral(";;") + vcardEscape(code) + QLatin1Char(';')
                   + vcardEscape(country));
        for (int p = 0; p < 6; ++p) {
            const QString phone = value(5 + p);
            if (!phone.isEmpty())
                folded(QStringLiteral("TEL;VALUE=text;TYPE=\"") + QLatin1String(phoneTypes[p]) + QStringLiteral("\":")
                       + vcardEscape(phone));
        }
        // A birthday that is empty or not a valid ISO date is left out. A valid one is written in
        // the basic yyyyMMdd form.
        const QDate birthday = QDate::fromString(value(11), Qt::ISODate);
        if (birthday.isValid())
            out.write(QStringLiteral("BDAY:") + birthday.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("\r\n"));
        if (!value(12).isEmpty())
            folded(QStringLiteral("EMAIL:") + vcardEscape(value(12)));
        if (!value(13).isEmpty())
            folded(QStringLiteral("URL:") + vcardEscape(value(13)));
        const QString note = sql::column(stmt.get(), 14, false).toString();
        if (!note.isEmpty())
            folded(QStringLiteral("NOTE:") + vcardEscape(note));
        out.write(QStringLiteral("END:VCARD\r\n"));
        // The pre-increment counts this row before the check, so progress is reported on every
        // 1000th contact.
        if (progress && ++done % 1000 == 0 && !progress(done, total))
            cancelled();
    }
    // The file is committed only after every contact has been written, so a cancel or a throw
    // leaves no file behind.
    out.commit();
}

ContactImport readContactsCsv(const QString &path, const Progress &progress)
{
    // readImportFile accepts only a regular file within the import size limit, and it throws
    // before any parsing starts.
    return parseContactsCsv(readImportFile(path), path, progress);
}

ContactImport parseContactsCsv(const QByteArray &bytes, const QString &path, const Progress &progress)
{
    return ContactCsvReader().read(bytes, path, progress);
}

ContactImport readContactsVcard(const QString &path, const Progress &progress)
{
    return parseContactsVcard(readImportFile(path), path, progress);
}

ContactImport parseContactsVcard(const QByteArray &bytes, const QString &path, const Progress &progress)
{
    return ContactVcardReader().read(bytes, path, progress);
}

void findDuplicates(Database &db, ContactImport &import)
{
    // The contacts are turned into the general record form so the shared duplicate check can run
    // on them. Only the duplicate marks are copied back.
    CollectionImport records = collectionImportOf(import);
    findDuplicates(db, records);
    import.duplicates = records.duplicates;
}

int importContacts(Database &db, const ContactImport &import, bool includeDuplicates, const Progress &progress)
{
    // Values longer than the contact window's boxes are shortened at a word
    // boundary as every import does; the note keeps its whole text.
    CollectionImport records = collectionImportOf(import);
    // Long values are shortened before anything is written, so writeImport only ever sees lengths
    // that fit.
    shortenLongValues(records);
    return writeImport(db, records, includeDuplicates, progress);
}

} // namespace fjk::Exchange
