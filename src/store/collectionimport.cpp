// SPDX-License-Identifier: GPL-3.0-or-later
// The steps every import takes before anything is written: the reader
// chosen, long one-line values shortened, duplicates found. Writing is in
// recordwriter.cpp.
#include "collectionimport.h"

#include "convert.h"
#include "database.h"
#include "fieldlimits.h"
#include "importreader.h"
#include "sqlstatement.h"

#include <QFileInfo>
#include <QSet>

#include <sqlite3.h>

namespace fjk::Exchange {

namespace {

// `text` cut to at most `limit` characters: at the last space before the
// limit when there is one in its second half, never inside a character
// written with two code units.
QString shortened(const QString &text, int limit)
{
    // Callers pass only text longer than `limit`, so text.at(limit) exists.
    qsizetype end = limit;
    // A low surrogate at `limit` means the cut would split a pair, so the end moves back one and
    // the result holds at most limit - 1 units.
    if (text.at(end).isLowSurrogate())
        --end;
    // A space exactly at the limit already ends a word, so the text is cut there without
    // searching.
    if (!text.at(end).isSpace()) {
        const qsizetype space = text.lastIndexOf(QLatin1Char(' '), end - 1);
        // A space is used only in the second half, so a long word costs at most half the text.
        // Example: "Den lange titel" with limit 10 has 't' at 10 and a space at 9; 9 > 5, so the
        // result is "Den lange". A text with no space is cut hard at 10.
        if (space > limit / 2)
            end = space;
    }
    QString out = text.left(end);
    // Drops the spaces left before the cut when several of them stand together.
    while (out.endsWith(QLatin1Char(' ')))
        out.chop(1);
    return out;
}

QString fold(const QString &text)
{
    // Case folding makes "Alien" and "ALIEN" give the same key.
    return trimSpaces(text).toCaseFolded();
}

// The columns two records of a collection are the same by (contacts aside).
QStringList sameBy(Collection collection)
{
    // Contacts returns an empty list, because findDuplicates() sends them to
    // findContactDuplicates() before this is used.
    switch (collection) {
    case Collection::Video: return {QStringLiteral("TITEL"), QStringLiteral("ARSTAL")};
    case Collection::Music: return {QStringLiteral("TITEL"), QStringLiteral("GRUPPE")};
    case Collection::ProgramsGames: return {QStringLiteral("TITEL"), QStringLiteral("VERSION")};
    case Collection::Pictures: return {QStringLiteral("NAVN")};
    case Collection::Own: {
        QStringList all;
        // An own-database record matches only when all twelve fields FELT1 to FELT12 agree.
        for (int n = 1; n <= 12; ++n)
            all << QStringLiteral("FELT%1").arg(n);
        return all;
    }
    case Collection::Contacts: break;
    }
    return {};
}

// Only digits are kept, and a country prefix is removed. "+45 12 34 56 78" gives the 10 digits
// "4512345678" with a leading '+', so the result is "12345678". "0045 12345678" gives 12 digits
// starting "0045", so it also becomes "12345678". Ten digits starting "45" without a '+' keep
// their "45".
QString digits(const QString &phone)
{
    QString out;
    for (QChar c : phone)
        if (c.isDigit())
            out += c;
    // A country prefix does not make two numbers different.
    if (out.startsWith(QLatin1String("0045")) && out.size() == 12)
        out.remove(0, 4);
    else if (out.startsWith(QLatin1String("45")) && out.size() == 10 && phone.trimmed().startsWith(QLatin1Char('+')))
        out.remove(0, 2);
    return out;
}

const QStringList &phoneColumns()
{
    // The SELECT in findContactDuplicates() reads these columns from index 2 on, in this order.
    static const QStringList list = {QStringLiteral("TLFNRPRIVAT"), QStringLiteral("FAXNRPRIVAT"),
                                     QStringLiteral("MOBILNRPRIVAT"), QStringLiteral("TLFNRFIRMA"),
                                     QStringLiteral("FAXNRFIRMA"), QStringLiteral("MOBILNRFIRMA")};
    return list;
}

// Contacts: the same name and a phone number in common; the name alone when
// neither has a number.
void findContactDuplicates(Database &db, CollectionImport &import)
{
    // One entry per folded name: the numbers seen under that name, and whether any record with
    // that name had no number.
    struct Known
    {
        QSet<QString> phones;
        bool withoutPhone = false;
    };
    QHash<QString, Known> known;
    // The unit separator between the names keeps "Anna"+"Lund" apart from "Ann"+"aLund".
    const auto key = [](const QString &first, const QString &last) { return fold(first) + QChar(u'\x1f') + fold(last); };
    auto stmt = sql::prepare(db.handle(), QStringLiteral("SELECT FORNAVN, EFTERNAVN, ") + phoneColumns().join(QLatin1Char(','))
                                              + QStringLiteral(" FROM TPERSON"));
    while (sql::step(db.handle(), stmt.get())) {
        // Several database rows with the same name merge into one entry.
        Known &entry = known[key(sql::column(stmt.get(), 0, false).toString(), sql::column(stmt.get(), 1, false).toString())];
        bool any = false;
        for (int i = 0; i < phoneColumns().size(); ++i) {
            if (const QString d = digits(sql::column(stmt.get(), 2 + i, false).toString()); !d.isEmpty()) {
                entry.phones.insert(d);
                any = true;
            }
        }
        // Once set, the flag stays set: a single row with that name and no number is enough.
        entry.withoutPhone = entry.withoutPhone || !any;
    }
    for (int r = 0; r < import.records.size(); ++r) {
        const ImportFields &fields = import.records.at(r).fields;
        QSet<QString> phones;
        for (const QString &column : phoneColumns())
            if (const QString d = digits(fields.value(column)); !d.isEmpty())
                phones.insert(d);
        Known &existing = known[key(fields.value(QStringLiteral("FORNAVN")), fields.value(QStringLiteral("EFTERNAVN")))];
        // A record with no number is a duplicate only if an earlier record with that name also had
        // none. A record with numbers is a duplicate only if it shares a number with that name's
        // entry.
        if (phones.isEmpty() ? existing.withoutPhone : existing.phones.intersects(phones))
            import.duplicates << r;
        // Each record's numbers join its entry, even when it is marked, so later records in the
        // file are compared against it as well.
        existing.phones.unite(phones);
        existing.withoutPhone = existing.withoutPhone || phones.isEmpty();
    }
}

} // namespace

CollectionImport readImport(const QString &path, std::optional<Collection> collection, const Progress &progress)
{
    const QFileInfo info(path);
    if (info.isDir()) {
        // Folder readers are tried in order. When a collection is given, only readers of that
        // collection are asked, and the first that recognizes the folder reads it.
        for (const FolderReader *reader : folderReaders()) {
            if (collection && reader->collection() != *collection)
                continue;
            if (reader->recognizes(path)) {
                CollectionImport import = reader->read(path, progress);
                import.file = path;
                return import;
            }
        }
        fail(QStringLiteral("Mappen '%1' indeholder ingen filer, programmet kan importere.").arg(native(path)));
    }
    // The file is read once, and the same bytes go to every reader's recognizes(), so a reader can
    // judge by the content as well as the path. Unlike folders, record readers are not filtered by
    // `collection`; it is passed on to the reader instead.
    const QByteArray bytes = readImportFile(path);
    for (const RecordReader *reader : recordReaders()) {
        if (reader->recognizes(path, bytes)) {
            CollectionImport import = reader->read(bytes, path, collection, progress);
            import.file = path;
            return import;
        }
    }
    fail(QStringLiteral("Filen '%1' kan ikke læses: programmet kender ikke den slags fil.").arg(native(path)));
}

void shortenLongValues(CollectionImport &import)
{
    const CollectionDescriptor &descriptor = describe(import.collection);
    // A child row is listed under its parent's index `r`, so a shortened actor name points at its
    // film.
    const auto shortenAll = [&import](int index, const QString &table, ImportFields &fields) {
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            const int limit = fieldLimit(table, it.key());
            // A limit of 0 marks a note, number or date, which keep their whole text.
            if (limit <= 0 || it.value().size() <= limit)
                continue;
            const QString cut = shortened(it.value(), limit);
            import.shortened << ShortenedValue{index, import.records.at(index).line, table, it.key(), it.value(), cut};
            it.value() = cut;
        }
    };
    for (int r = 0; r < import.records.size(); ++r) {
        ImportRecord &record = import.records[r];
        shortenAll(r, descriptor.table, record.fields);
        for (auto child = record.children.begin(); child != record.children.end(); ++child)
            for (ImportFields &row : child.value())
                shortenAll(r, child.key(), row);
    }
}

void findDuplicates(Database &db, CollectionImport &import)
{
    import.duplicates.clear();
    if (import.collection == Collection::Contacts) {
        findContactDuplicates(db, import);
        return;
    }
    const CollectionDescriptor &descriptor = describe(import.collection);
    const QStringList columns = sameBy(import.collection);
    // Database rows and import records build their keys the same way, through a function that
    // gives the i-th value. A film "Alien" from 1979 gives "alien\x1f1979\x1f".
    const auto keyOf = [&columns](const auto &valueOf) {
        QString key;
        for (int i = 0; i < columns.size(); ++i)
            key += fold(valueOf(i)) + QChar(u'\x1f');
        return key;
    };
    QSet<QString> known;
    // The SQL text is built only from sameBy()'s fixed column names and the descriptor's table
    // name.
    auto stmt = sql::prepare(db.handle(), QStringLiteral("SELECT ") + columns.join(QLatin1Char(','))
                                              + QStringLiteral(" FROM ") + descriptor.table);
    while (sql::step(db.handle(), stmt.get()))
        known.insert(keyOf([&stmt](int i) { return sql::column(stmt.get(), i, false).toString(); }));
    for (int r = 0; r < import.records.size(); ++r) {
        const ImportFields &fields = import.records.at(r).fields;
        const QString key = keyOf([&](int i) { return fields.value(columns.at(i)); });
        // A record whose key is already known is marked and not added again. Otherwise its key is
        // added, so a later copy in the same file is caught.
        if (known.contains(key))
            import.duplicates << r;
        else
            known.insert(key);
    }
}

} // namespace fjk::Exchange
