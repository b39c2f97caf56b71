// SPDX-License-Identifier: GPL-3.0-or-later
// CSV files from anywhere: reading the table, and the header sets that are
// known (our export, Google Contacts, Outlook in Danish and English,
// Thunderbird) with the stored column each of their columns fills.
#include "csvmapping.h"

#include "columncaptions.h"
#include "convert.h"
#include "exchangebase.h"
#include "fieldlimits.h"
#include "owndbdefinition.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace fjk::Exchange {

namespace {

// A caption without case, spaces and signs: "Home Country/Region" -> "homecountryregion".
QString normalized(const QString &caption)
{
    // Keeps only letters and digits, lower-cased. Letters such as "ø" and "å" count as letters and
    // stay, which is why synonyms like "fødselsdag" keep them.
    QString out;
    out.reserve(caption.size());
    for (QChar c : caption)
        if (c.isLetterOrNumber())
            out += c.toLower();
    return out;
}

// A row is blank when every field is empty after trimming spaces; a row with no fields at all is
// blank as well, since all_of over an empty range is true.
bool blank(const CsvRecord &record)
{
    return std::all_of(record.fields.cbegin(), record.fields.cend(),
                       [](const QString &field) { return trimSpaces(field).isEmpty(); });
}

// Both members are static literals. The caption is already in normalized form, so it can be
// compared with normalized header keys directly. The target is a stored column name or a contact
// part starting with "+".
struct Synonym
{
    const char *caption; // normalized, UTF-8
    const char *target;
};

// Contacts as other programs name their columns. A number in a Google
// caption ("Phone 2 - Value") is taken out before it is looked up here.
const Synonym contactSynonyms[] = {
    // Google Contacts (old and new header), Outlook and Thunderbird in English
    {"givenname", "FORNAVN"}, {"firstname", "FORNAVN"}, {"additionalname", "+MELLEMNAVN"},
    {"middlename", "+MELLEMNAVN"}, {"familyname", "EFTERNAVN"}, {"lastname", "EFTERNAVN"}, {"name", "+NAVN"},
    {"displayname", "+NAVN"}, {"birthday", "FODSELSDATO"}, {"notes", "NOTER"}, {"phonevalue", "+TELEFON"},
    {"emailvalue", "EMAIL"}, {"addressstreet", "ADRESSE"}, {"addressextendedaddress", "+ADRESSE2"},
    {"addresspostalcode", "POSTNR"}, {"addresscountry", "LAND"}, {"websitevalue", "HJEMMESIDE"},
    {"organizationname", "+FIRMA"}, {"company", "+FIRMA"}, {"organization", "+FIRMA"},
    {"homestreet", "ADRESSE"}, {"homestreet2", "+ADRESSE2"}, {"homestreet3", "+ADRESSE2"},
    {"homepostalcode", "POSTNR"}, {"homecountry", "LAND"}, {"homecountryregion", "LAND"},
    {"businessstreet", "+FIRMAADRESSE"}, {"businessstreet2", "+FIRMAADRESSE2"},
    {"businesspostalcode", "+FIRMAPOSTNR"}, {"businesscountry", "+FIRMALAND"},
    {"businesscountryregion", "+FIRMALAND"}, {"homephone", "TLFNRPRIVAT"}, {"homefax", "FAXNRPRIVAT"},
    {"mobilephone", "MOBILNRPRIVAT"}, {"businessphone", "TLFNRFIRMA"}, {"businessfax", "FAXNRFIRMA"},
    {"emailaddress", "EMAIL"}, {"webpage", "HJEMMESIDE"}, {"primaryemail", "EMAIL"}, {"workphone", "TLFNRFIRMA"},
    {"faxnumber", "FAXNRPRIVAT"}, {"mobilenumber", "MOBILNRPRIVAT"}, {"homeaddress", "ADRESSE"},
    {"homeaddress2", "+ADRESSE2"}, {"homezipcode", "POSTNR"}, {"workaddress", "+FIRMAADRESSE"},
    {"workaddress2", "+FIRMAADRESSE2"}, {"workzipcode", "+FIRMAPOSTNR"}, {"workcountry", "+FIRMALAND"},
    {"webpage1", "HJEMMESIDE"}, {"birthyear", "+FODSELSAR"}, {"birthmonth", "+FODSELSMANED"},
    // Outlook and Thunderbird in Danish
    {"mellemnavn", "+MELLEMNAVN"}, {"gadeprivat", "ADRESSE"}, {"gade2privat", "+ADRESSE2"},
    {"gade3privat", "+ADRESSE2"}, {"postnummerprivat", "POSTNR"}, {"landområdeprivat", "LAND"},
    {"landprivat", "LAND"}, {"gadefirma", "+FIRMAADRESSE"}, {"gadearbejde", "+FIRMAADRESSE"},
    {"firmaadresse", "+FIRMAADRESSE"}, {"gade2firma", "+FIRMAADRESSE2"}, {"gade2arbejde", "+FIRMAADRESSE2"},
    {"firmaadresse2", "+FIRMAADRESSE2"}, {"postnummerfirma", "+FIRMAPOSTNR"}, {"postnummerarbejde", "+FIRMAPOSTNR"},
    {"landområdefirma", "+FIRMALAND"}, {"landområdearbejde", "+FIRMALAND"}, {"landfirma", "+FIRMALAND"},
    {"telefonprivat", "TLFNRPRIVAT"}, {"faxprivat", "FAXNRPRIVAT"}, {"mobiltelefon", "MOBILNRPRIVAT"},
    {"telefonfirma", "TLFNRFIRMA"}, {"telefonarbejde", "TLFNRFIRMA"}, {"faxfirma", "FAXNRFIRMA"},
    {"faxarbejde", "FAXNRFIRMA"}, {"fødselsdag", "FODSELSDATO"}, {"mailadresse", "EMAIL"},
    {"emailadresse", "EMAIL"}, {"webside", "HJEMMESIDE"}, {"websted", "HJEMMESIDE"}, {"noter", "NOTER"},
    {"bemærkninger", "NOTER"}, {"firma", "+FIRMA"}, {"vistnavn", "+NAVN"}, {"primærmail", "EMAIL"},
    {"primæremail", "EMAIL"}, {"primærmailadresse", "EMAIL"}, {"arbejdstelefon", "TLFNRFIRMA"},
    {"hjemmetelefon", "TLFNRPRIVAT"}, {"faxnummer", "FAXNRPRIVAT"}, {"mobilnummer", "MOBILNRPRIVAT"},
    {"hjemmeadresse", "ADRESSE"}, {"hjemmeadresse2", "+ADRESSE2"}, {"arbejdsadresse", "+FIRMAADRESSE"},
    {"arbejdsadresse2", "+FIRMAADRESSE2"}, {"fødselsår", "+FODSELSAR"}, {"fødselsmåned", "+FODSELSMANED"},
    {"organisation", "+FIRMA"},
};

// The other collections as lists and other programs caption their columns.
const Synonym videoSynonyms[] = {
    {"title", "TITEL"}, {"year", "ARSTAL"}, {"genre", "GENRE"}, {"director", "INSTRUKTOR"},
    {"producer", "PRODUCENT"}, {"rating", "STJERNER"}, {"medium", "MEDIE"}, {"format", "MEDIE"},
    {"runningtime", "SPILLETID"}, {"runtime", "SPILLETID"}, {"length", "SPILLETID"}, {"comments", "NOTER"},
    {"notes", "NOTER"}, {"udgivelsesår", "ARSTAL"}, {"år", "ARSTAL"}, {"instruktør", "INSTRUKTOR"},
};
// Several captions may share one target, e.g. "album" and "title" both fill TITEL. One caption
// maps to different columns in different collections, which is why each collection has its own
// table.
const Synonym musicSynonyms[] = {
    {"title", "TITEL"}, {"album", "TITEL"}, {"artist", "GRUPPE"}, {"kunstner", "GRUPPE"}, {"year", "ARSTAL"},
    {"genre", "GENRE"}, {"producer", "PRODUCENT"}, {"label", "PRODUCENT"}, {"rating", "STJERNER"},
    {"medium", "MEDIE"}, {"format", "MEDIE"}, {"tracks", "ANTALNUMRE"}, {"comments", "NOTER"}, {"notes", "NOTER"},
    {"udgivelsesår", "ARSTAL"}, {"år", "ARSTAL"},
};
const Synonym programSynonyms[] = {
    {"title", "TITEL"}, {"version", "VERSION"}, {"year", "ARSTAL"}, {"genre", "GENRE"}, {"platform", "PLATFORM"},
    {"publisher", "PRODUCENT"}, {"developer", "PRODUCENT"}, {"rating", "STJERNER"}, {"medium", "MEDIE"},
    {"format", "MEDIE"}, {"comments", "NOTER"}, {"notes", "NOTER"}, {"udgivelsesår", "ARSTAL"}, {"år", "ARSTAL"},
};
const Synonym pictureSynonyms[] = {
    {"name", "NAVN"}, {"title", "NAVN"}, {"date", "BILLEDDATO"}, {"resolution", "OPLOSNING"},
    {"medium", "MEDIE"}, {"comments", "NOTER"}, {"notes", "NOTER"},
};

// The parts a contact is put together from, with their captions.
const Synonym contactParts[] = {
    {"+NAVN", "Fulde navn (når fornavn og efternavn mangler)"},
    {"+MELLEMNAVN", "Mellemnavn (efter fornavnet)"},
    {"+FIRMA", "Firma (som navn, når navnet mangler)"},
    {"+ADRESSE2", "Adresse, 2. linje"},
    {"+FIRMAADRESSE", "Firmaadresse (når privatadressen mangler)"},
    {"+FIRMAADRESSE2", "Firmaadresse, 2. linje"},
    {"+FIRMAPOSTNR", "Firmaets postnr."},
    {"+FIRMALAND", "Firmaets land"},
    {"+TELEFON", "Telefon (arten står i kolonnen før)"},
    {"+FODSELSAR", "Fødselsår"},
    {"+FODSELSMANED", "Fødselsmåned"},
    {"+FODSELSDAG", "Fødselsdag (dag i måneden)"},
};

// The tables hold UTF-8 literals with Danish letters, which a Latin-1 conversion would garble;
// every key and target taken from them goes through here.
QString utf8(const char *text)
{
    return QString::fromUtf8(text);
}

// The captions of a collection's columns as our export writes them: the own
// database's fields by the names its user gave them (read once per use).
class Captions
{
public:
    // Only the own database reads its definition; for any other collection m_own keeps no fields,
    // and of() falls through to columnCaption.
    explicit Captions(Collection collection)
    {
        if (collection == Collection::Own)
            m_own = OwnDbDefinition::read();
    }
    [[nodiscard]] QString of(const QString &column) const
    {
        static const QString prefix = QStringLiteral("FELT");
        // "FELT7" gives n = 7. A number outside 1..FieldCount, text after "FELT" that is no number
        // (toInt gives 0), or a field left unnamed falls back to the generic caption.
        if (!m_own.fields.isEmpty() && column.startsWith(prefix)) {
            const int n = QStringView(column).mid(prefix.size()).toInt();
            if (n >= 1 && n <= OwnDbDefinition::FieldCount && m_own.field(n).named())
                return m_own.field(n).name;
        }
        return columnCaption(column);
    }

private:
    // Read once at construction, so a Captions shows the definition as it was then; a new instance
    // reads it again.
    OwnDbDefinition m_own;
};

// Normalized caption -> target: our own captions first, then the synonyms.
QHash<QString, QString> targetsByCaption(Collection collection, const QString &table)
{
    QHash<QString, QString> map;
    const auto add = [&map](const Synonym *begin, const Synonym *end) {
        for (const Synonym *s = begin; s != end; ++s)
            map.insert(utf8(s->caption), utf8(s->target));
    };
    // The synonyms are inserted first. QHash::insert replaces existing entries, so anything
    // inserted later under the same key wins.
    switch (collection) {
    case Collection::Contacts: add(std::begin(contactSynonyms), std::end(contactSynonyms)); break;
    case Collection::Video: add(std::begin(videoSynonyms), std::end(videoSynonyms)); break;
    case Collection::Music: add(std::begin(musicSynonyms), std::end(musicSynonyms)); break;
    case Collection::ProgramsGames: add(std::begin(programSynonyms), std::end(programSynonyms)); break;
    case Collection::Pictures: add(std::begin(pictureSynonyms), std::end(pictureSynonyms)); break;
    case Collection::Own: break;
    }
    // Our own captions win over a synonym of the same words.
    const Captions captions(collection);
    // Both a column's exported caption and its raw name map to it, so the headers "Titel" and
    // "TITEL" both find TITEL. They are inserted after the synonyms, so they override any synonym
    // with the same normalized key.
    for (const StoredColumn &c : storedColumns(table)) {
        map.insert(normalized(captions.of(c.name)), c.name);
        map.insert(normalized(c.name), c.name);
    }
    return map;
}

// "Phone 2 - Value" -> "phonevalue": the numbers of Google's repeated columns taken out.
QString withoutNumbers(const QString &key)
{
    // Drops every digit: "phone2value" becomes "phonevalue" and "email1value" becomes
    // "emailvalue". It is only a second try after the exact key fails, so "homestreet2" still
    // matches its own entry first.
    QString out;
    for (QChar c : key)
        if (!c.isDigit())
            out += c;
    return out;
}

// The header must already be normalized, and caption must be a normalized UTF-8 literal.
bool has(const QStringList &normalizedHeader, const char *caption)
{
    return normalizedHeader.contains(utf8(caption));
}

} // namespace

CsvTable readCsvTable(const QByteArray &bytes, const QString &file)
{
    CsvTable table;
    table.file = file;
    // Order matters: decode to text, detect the separator from its first line, and only then split
    // with that separator.
    const QString text = decodeAnyText(bytes, file, &table.encoding);
    table.separator = detectSeparator(text);
    QList<CsvRecord> records = parseCsv(text, file, table.separator);
    // parseCsv returns no records for an empty file or one of empty lines only; fail throws then.
    if (records.isEmpty())
        fail(QStringLiteral("Filen '%1' er tom.").arg(native(file)));
    // Captions are unguarded the way our export guarded them, then trimmed with QString::trimmed,
    // which removes all whitespace and not only spaces.
    for (const QString &caption : records.first().fields)
        table.header << unguardFormula(caption).trimmed();
    // At least one record exists here, so the reserve count is never negative.
    table.rows.reserve(records.size() - 1);
    // Record 0 is the header. Blank rows are dropped, but each kept row keeps its own line number
    // for messages.
    for (qsizetype r = 1; r < records.size(); ++r)
        if (!blank(records.at(r)))
            table.rows << std::move(records[r]);
    return table;
}

CsvTable readCsvFile(const QString &path)
{
    return readCsvTable(readImportFile(path), path);
}

QList<CsvTarget> csvTargets(Collection collection)
{
    // The ignore target comes first, with an empty column name and its caption from
    // csvTargetCaption.
    QList<CsvTarget> out{{QString(), csvTargetCaption(collection, QString())}};
    const QString table = describe(collection).table;
    const Captions captions(collection);
    // Then every stored column of the main table, in storedColumns' order, captioned as the export
    // writes it.
    for (const StoredColumn &c : storedColumns(table))
        out << CsvTarget{c.name, captions.of(c.name)};
    // Only contacts get the "+" parts; here the second member of Synonym is a display caption, not
    // a target.
    if (collection == Collection::Contacts)
        for (const Synonym &part : contactParts)
            out << CsvTarget{utf8(part.caption), utf8(part.target)};
    // The record-number target is offered only to collections with child tables, since only they
    // have child files to tie to records.
    if (!describe(collection).children.isEmpty())
        out << CsvTarget{CsvRecordNumber, QStringLiteral("Nr. (binder rækkerne i filerne ved siden af til posten)")};
    return out;
}

// Special targets are checked before stored ones, so "+NR" and the contact parts never reach
// Captions. Each call builds a new Captions, which reads the own database definition again for
// Collection::Own.
QString csvTargetCaption(Collection collection, const QString &column)
{
    if (column.isEmpty())
        return QStringLiteral("(ignorér)");
    if (column == CsvRecordNumber)
        return QStringLiteral("Nr.");
    for (const Synonym &part : contactParts)
        if (column == QLatin1String(part.caption))
            return utf8(part.target);
    return Captions(collection).of(column);
}

QStringList guessCsvMapping(Collection collection, const QStringList &header)
{
    const CollectionDescriptor &c = describe(collection);
    const QHash<QString, QString> byCaption = targetsByCaption(collection, c.table);
    QStringList keys;
    for (const QString &caption : header)
        keys << normalized(caption);
    // Thunderbird splits the birthday: there "Birth Day" is the day of the month.
    const bool birthdayInParts = has(keys, "birthyear") || has(keys, "fødselsår");
    QStringList mapping;
    for (const QString &key : std::as_const(keys)) {
        // Lookup order is the exact normalized caption, then the same without digits
        // ("phone2value" to "phonevalue"), then for collections with children, "nr" or the key
        // column's normalized name as the record number.
        QString target = byCaption.value(key);
        if (target.isEmpty())
            target = byCaption.value(withoutNumbers(key));
        // This runs only when nothing else matched, so a stored column or synonym matching the
        // same key takes precedence.
        if (target.isEmpty() && (key == QLatin1String("nr") || key == normalized(c.key)) && !c.children.isEmpty())
            target = CsvRecordNumber;
        // When a birth-year column is present, a column mapped to FODSELSDATO holds only the day
        // of the month. It becomes the "+FODSELSDAG" part, from which assembleContact builds the
        // full date.
        if (birthdayInParts && target == QLatin1String("FODSELSDATO"))
            target = QStringLiteral("+FODSELSDAG");
        // Where several columns name one field ("E-mail 1", "E-mail 2"), the
        // first that holds a value fills it.
        mapping << target;
    }
    // One entry per header caption, in order, with "" where nothing matched; several columns may
    // share a target.
    return mapping;
}

QString csvHeaderSource(Collection collection, const QStringList &header)
{
    QStringList keys;
    for (const QString &caption : header)
        keys << normalized(caption);
    // The first program that matches wins, in this order: Google, then Thunderbird, then Outlook.
    // A header with both "Given Name" and "Home Street" is reported as Google.
    if (collection == Collection::Contacts) {
        if (has(keys, "givenname") || has(keys, "phone1value") || has(keys, "email1value"))
            return QStringLiteral("Google Kontakter");
        if (has(keys, "primaryemail") || has(keys, "birthyear") || has(keys, "primærmail")
            || has(keys, "fødselsår"))
            return QStringLiteral("Thunderbird");
        if (has(keys, "homestreet") || has(keys, "businessphone") || has(keys, "gadeprivat")
            || (has(keys, "telefonprivat") && has(keys, "mellemnavn")))
            return QStringLiteral("Outlook");
    }
    // Our export: every caption is one of the collection's own.
    const CollectionDescriptor &c = describe(collection);
    // The accepted keys are the key column's caption, "by", and every stored column's caption as
    // exported, all normalized.
    QSet<QString> own{normalized(columnCaption(c.key)), QStringLiteral("by")};
    const Captions captions(collection);
    for (const StoredColumn &column : storedColumns(c.table))
        own << normalized(captions.of(column.name));
    // Every caption must be one of the collection's own; an empty header is never taken for our
    // export.
    if (!keys.isEmpty() && std::all_of(keys.cbegin(), keys.cend(), [&own](const QString &k) { return own.contains(k); }))
        return QStringLiteral("Fjordkisten");
    return {};
}

std::optional<Collection> guessCsvCollection(const QStringList &header)
{
    // Each collection scores the number of columns guessCsvMapping gives a real target, not
    // counting ignored columns or the record number. The strict ">" keeps the earlier collection
    // on a tie, and the result stays nullopt when no collection scores above 0.
    std::optional<Collection> best;
    int bestCount = 0;
    for (const CollectionDescriptor &c : collections()) {
        // The own database's field names say most when they are the user's own.
        const QStringList mapping = guessCsvMapping(c.id, header);
        const int count = static_cast<int>(std::count_if(mapping.cbegin(), mapping.cend(), [](const QString &t) {
            return !t.isEmpty() && t != CsvRecordNumber;
        }));
        if (count > bestCount) {
            best = c.id;
            bestCount = count;
        }
    }
    return best;
}

} // namespace fjk::Exchange
