#include "exchange.h"

#include "convert.h"
#include "database.h"
#include "owndbdefinition.h"
#include "recordset.h"
#include "regularfile.h"
#include "sqlstatement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QStringDecoder>

#include <sqlite3.h>

#include <algorithm>
#include <utility>

namespace fjk::Exchange {

namespace {

struct Child
{
    const char *table;
    const char *key;
    const char *suffix;
};

struct CollectionDef
{
    const char *table;
    const char *key;
    const char *name;
    QList<Child> children;
};

const QList<CollectionDef> &collections()
{
    static const QList<CollectionDef> list = {
        {"TPERSON", "PERSONID", "Telefon & adresse", {}},
        {"VFILM", "VIDEOID", "Videofilm", {{"VMEDVIRK", "VIDEOID", "medvirkende"}}},
        {"MMUSIK", "MUSIKID", "Musik", {{"MSANGE", "MUSIKID", "sange"}, {"MSOLISTER", "MUSIKID", "solister"}}},
        {"PPROGSPIL", "PSID", "Spil og programmer", {}},
        {"BBILLEDGRUPPE", "BILLEDGRUPPEID", "Billeder", {{"BBILLED", "BILLEDGRUPPEID", "billeder"}}},
        {"EDATA", "EID", "Egen database", {}},
    };
    return list;
}

const CollectionDef *collection(const QString &table)
{
    for (const CollectionDef &c : collections())
        if (table.compare(QLatin1String(c.table), Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// Captions of the columns as the windows label them.
QString caption(const QString &column)
{
    static const QHash<QString, QString> captions = {
        {QStringLiteral("PERSONID"), QStringLiteral("Nr.")},
        {QStringLiteral("VIDEOID"), QStringLiteral("Nr.")},
        {QStringLiteral("MUSIKID"), QStringLiteral("Nr.")},
        {QStringLiteral("PSID"), QStringLiteral("Nr.")},
        {QStringLiteral("BILLEDGRUPPEID"), QStringLiteral("Nr.")},
        {QStringLiteral("EID"), QStringLiteral("Nr.")},
        {QStringLiteral("SOLISTID"), QStringLiteral("Solist nr.")},
        {QStringLiteral("FORNAVN"), QStringLiteral("Fornavn")},
        {QStringLiteral("EFTERNAVN"), QStringLiteral("Efternavn")},
        {QStringLiteral("ADRESSE"), QStringLiteral("Adresse")},
        {QStringLiteral("POSTNR"), QStringLiteral("Postnr.")},
        {QStringLiteral("BY"), QStringLiteral("By")},
        {QStringLiteral("LAND"), QStringLiteral("Land")},
        {QStringLiteral("TLFNRPRIVAT"), QStringLiteral("Telefon privat")},
        {QStringLiteral("FAXNRPRIVAT"), QStringLiteral("Fax privat")},
        {QStringLiteral("MOBILNRPRIVAT"), QStringLiteral("Mobil privat")},
        {QStringLiteral("TLFNRFIRMA"), QStringLiteral("Telefon firma")},
        {QStringLiteral("FAXNRFIRMA"), QStringLiteral("Fax firma")},
        {QStringLiteral("MOBILNRFIRMA"), QStringLiteral("Mobil firma")},
        {QStringLiteral("FODSELSDATO"), QStringLiteral("Fødselsdato")},
        {QStringLiteral("NOTER"), QStringLiteral("Note")},
        {QStringLiteral("BILLEDREF"), QStringLiteral("Billede")},
        {QStringLiteral("VIDEOREF"), QStringLiteral("Video")},
        {QStringLiteral("LYDREF"), QStringLiteral("Lyd")},
        {QStringLiteral("EMAIL"), QStringLiteral("E-mail")},
        {QStringLiteral("HJEMMESIDE"), QStringLiteral("Hjemmeside")},
        {QStringLiteral("TITEL"), QStringLiteral("Titel")},
        {QStringLiteral("GENRE"), QStringLiteral("Genre")},
        {QStringLiteral("ARSTAL"), QStringLiteral("Årstal")},
        {QStringLiteral("SPILLETID"), QStringLiteral("Spilletid")},
        {QStringLiteral("INSTRUKTOR"), QStringLiteral("Instruktør")},
        {QStringLiteral("PRODUCENT"), QStringLiteral("Producent")},
        {QStringLiteral("STJERNER"), QStringLiteral("Stjerner")},
        {QStringLiteral("MEDIE"), QStringLiteral("Medie")},
        {QStringLiteral("NUMMER"), QStringLiteral("Nummer")},
        {QStringLiteral("STARTPOS"), QStringLiteral("Startposition")},
        {QStringLiteral("SLUTPOS"), QStringLiteral("Slutposition")},
        {QStringLiteral("LONGPLAY"), QStringLiteral("Longplay")},
        {QStringLiteral("UDLNAVN"), QStringLiteral("Udlånt til")},
        {QStringLiteral("UDLDATO"), QStringLiteral("Udlånsdato")},
        {QStringLiteral("NAVN"), QStringLiteral("Navn")},
        {QStringLiteral("KOMMENTAR"), QStringLiteral("Kommentar")},
        {QStringLiteral("GRUPPE"), QStringLiteral("Gruppe")},
        {QStringLiteral("OPTGRUPPE"), QStringLiteral("Gruppe eller solist")},
        {QStringLiteral("ANTALNUMRE"), QStringLiteral("Antal numre")},
        {QStringLiteral("LAENGDE"), QStringLiteral("Længde")},
        {QStringLiteral("TEKST"), QStringLiteral("Tekst")},
        {QStringLiteral("INSTRUMENT"), QStringLiteral("Instrument")},
        {QStringLiteral("OPTTYPE"), QStringLiteral("Type")},
        {QStringLiteral("VERSION"), QStringLiteral("Version")},
        {QStringLiteral("PLATFORM"), QStringLiteral("Platform")},
        {QStringLiteral("ANDETKRAV"), QStringLiteral("Andre krav")},
        {QStringLiteral("MASKINKRAV"), QStringLiteral("Maskinkrav")},
        {QStringLiteral("SKAERM"), QStringLiteral("Skærm")},
        {QStringLiteral("RAM"), QStringLiteral("RAM")},
        {QStringLiteral("HARDDISK"), QStringLiteral("Harddisk")},
        {QStringLiteral("ANTAL"), QStringLiteral("Antal")},
        {QStringLiteral("BILLEDDATO"), QStringLiteral("Dato")},
        {QStringLiteral("OPLOSNING"), QStringLiteral("Opløsning")},
        {QStringLiteral("REFERENCE"), QStringLiteral("Fil")},
    };
    return captions.value(column.toUpper(), column);
}

[[noreturn]] void fail(const QString &text)
{
    throw DbError(ErrorNo::EngineError, text);
}

[[noreturn]] void cancelled()
{
    throw DbError(ErrorNo::FileDialogCancelled, QStringLiteral("Afbrudt. Der er intet skrevet."));
}

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// A file written whole or not at all.
class OutFile
{
public:
    explicit OutFile(const QString &path) : m_file(path)
    {
        if (const QString problem = exportTargetProblem(path); !problem.isEmpty())
            fail(problem);
        if (!m_file.open(QIODevice::WriteOnly))
            fail(QStringLiteral("Filen '%1' kan ikke skrives.").arg(native(path)));
        // An export holds the same private data as the database: the owner's
        // only, also when it replaces a file others could read. Set before a
        // byte is written; the rename at commit keeps it.
        if (!m_file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            fail(QStringLiteral("Filen '%1' kan ikke gøres privat, så den skrives ikke.").arg(native(path)));
    }
    void write(const QString &text)
    {
        m_buffer += text.toUtf8();
        if (m_buffer.size() > (1 << 20))
            flush();
    }
    void flush()
    {
        if (m_file.write(m_buffer) != m_buffer.size())
            fail(QStringLiteral("Filen '%1' kunne ikke skrives færdig; måske er disken fuld.")
                     .arg(native(m_file.fileName())));
        m_buffer.clear();
    }
    void commit()
    {
        flush();
        if (!m_file.commit())
            fail(QStringLiteral("Filen '%1' kunne ikke skrives færdig; måske er disken fuld.")
                     .arg(native(m_file.fileName())));
    }

private:
    QSaveFile m_file;
    QByteArray m_buffer;
};

// Postal code -> town, from the lookup list the contact window uses.
QHash<QString, QString> towns(Database &db)
{
    QHash<QString, QString> map;
    auto stmt = sql::prepare(db.handle(), QStringLiteral("SELECT VALGALFA, VALGTEKST FROM SVALGBOX WHERE VALGNAVN = 'TLFPOSTNR'"));
    while (sql::step(db.handle(), stmt.get()))
        map.insert(sql::column(stmt.get(), 0, false).toString().trimmed(), sql::column(stmt.get(), 1, false).toString());
    return map;
}

qint64 rowCount(Database &db, const QString &table)
{
    auto stmt = sql::prepare(db.handle(), QStringLiteral("SELECT COUNT(*) FROM ") + table);
    sql::step(db.handle(), stmt.get());
    return sqlite3_column_int64(stmt.get(), 0);
}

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

// A spreadsheet takes a cell that starts with one of these as a formula
// (and a tab or carriage return can hide one); so does a cell that only has
// apostrophes before such a sign, once the first apostrophe is taken away.
bool startsFormula(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == QLatin1Char('\''))
        ++i;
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
    return startsFormula(text) ? QLatin1Char('\'') + text : text;
}

QString unguardFormula(const QString &text)
{
    return text.startsWith(QLatin1Char('\'')) && startsFormula(QStringView(text).mid(1)) ? text.mid(1) : text;
}

// Writes one table; with the town column after POSTNR for contacts.
void writeTable(Database &db, const QString &table, const QString &orderBy, OutFile &out,
                const QHash<QString, QString> *townByCode, qint64 &done, qint64 total, const Progress &progress)
{
    QStringList columns = db.columns(table);
    columns.removeAll(QStringLiteral("VALGNAVN")); // the contact window's own lookup category
    // The own database's fields are known by the names the user gave them.
    const OwnDbDefinition own = table == QLatin1String("EDATA") ? OwnDbDefinition::read() : OwnDbDefinition();
    const auto captionOf = [&own](const QString &column) {
        if (!own.fields.isEmpty() && column.startsWith(QLatin1String("FELT"))) {
            const int n = QStringView(column).mid(4).toInt();
            if (n >= 1 && n <= OwnDbDefinition::FieldCount && own.field(n).named())
                return own.field(n).name;
        }
        return caption(column);
    };
    QStringList header;
    for (const QString &column : std::as_const(columns)) {
        header << csvField(guardFormula(captionOf(column)));
        if (townByCode && column == QLatin1String("POSTNR"))
            header << csvField(caption(QStringLiteral("BY")));
    }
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
        ++done;
        if (progress && done % 1000 == 0 && !progress(done, total))
            cancelled();
    }
}

QString childPath(const QString &path, const char *suffix)
{
    const QFileInfo info(path);
    return info.dir().filePath(info.completeBaseName() + QLatin1Char('-') + QLatin1String(suffix) + QStringLiteral(".csv"));
}

QString decodeUtf8(const QByteArray &bytes, const QString &path)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        fail(QStringLiteral("Filen '%1' er ikke skrevet i UTF-8 og kan ikke læses.").arg(native(path)));
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

// Only a regular file of a sane size: a device, a FIFO or a folder gives a
// message instead of a hang or a program out of memory.
QByteArray readAll(const QString &path)
{
    QByteArray bytes;
    const QString problem = RegularFile::read(path, RegularFile::ImportLimit, bytes);
    if (!problem.isEmpty())
        fail(problem);
    return bytes;
}

[[noreturn]] void badLine(const QString &path, int line, const QString &what)
{
    throw DbError(ErrorNo::TypeMismatch,
                  QStringLiteral("Linje %1 i '%2': %3 Der er intet importeret.").arg(line).arg(native(path), what));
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
    static const QStringList list = {QStringLiteral("TLFNRPRIVAT"), QStringLiteral("FAXNRPRIVAT"),
                                     QStringLiteral("MOBILNRPRIVAT"), QStringLiteral("TLFNRFIRMA"),
                                     QStringLiteral("FAXNRFIRMA"), QStringLiteral("MOBILNRFIRMA")};
    return list;
}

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

// What the contact window's boxes hold; it shows no more, and a save there
// would store what it shows. A longer value is refused rather than cut later.
void checkLengths(const ContactRow &row, const QString &path)
{
    static const int limits[ContactColumnCount] = {50, 50, 50, 10, 50, 20, 20, 20, 20, 20, 20, 0, 255, 100, 100, 100, 100, 100};
    for (int c = 0; c < ContactColumnCount; ++c) {
        const qsizetype length = row.fields.at(c).size();
        if (limits[c] > 0 && length > limits[c])
            badLine(path, row.line, QStringLiteral("%1 er på %2 tegn, men feltet rummer højst %3.")
                                        .arg(caption(contactColumns().at(c))).arg(length).arg(limits[c]));
    }
}

bool isLineBreak(QChar c)
{
    switch (c.unicode()) {
    case '\n': case '\r': case 0x0B: case 0x0C: case 0x85: case 0x2028: case 0x2029:
        return true;
    default:
        return false;
    }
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

// ---- vCard ----

QString vcardEscape(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        case '\\': out += QStringLiteral("\\\\"); break;
        case ';': out += QStringLiteral("\\;"); break;
        case ',': out += QStringLiteral("\\,"); break;
        case '\n': out += QStringLiteral("\\n"); break;
        case '\r': break;
        default: out += c;
        }
    }
    return out;
}

// Lines longer than 75 octets are folded, never inside a UTF-8 sequence.
void writeFolded(OutFile &out, const QString &line)
{
    const QByteArray bytes = line.toUtf8();
    if (bytes.size() <= 75) {
        out.write(line + QStringLiteral("\r\n"));
        return;
    }
    QString folded;
    qsizetype start = 0;
    int limit = 75;
    while (start < bytes.size()) {
        qsizetype end = std::min<qsizetype>(start + limit, bytes.size());
        while (end < bytes.size() && (static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80)
            --end;
        if (start)
            folded += QLatin1Char(' ');
        folded += QString::fromUtf8(bytes.mid(start, end - start)) + QStringLiteral("\r\n");
        start = end;
        limit = 74;
    }
    out.write(folded);
}

struct VProperty
{
    int line = 0;
    QString name;                 // upper case, without group
    QHash<QString, QStringList> params; // upper-case name -> values (lower case for TYPE)
    QString value;                // decoded, still escaped
};

QString vcardUnescape(const QString &text)
{
    if (!text.contains(QLatin1Char('\\')))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\\') && i + 1 < text.size()) {
            const QChar n = text.at(++i);
            out += (n == QLatin1Char('n') || n == QLatin1Char('N')) ? QChar(u'\n') : n;
        } else {
            out += c;
        }
    }
    return out;
}

// Splits at ';' not escaped by a backslash, then unescapes each part.
QStringList components(const QString &value)
{
    if (!value.contains(QLatin1Char('\\')))
        return value.split(QLatin1Char(';'));
    QStringList parts;
    QString current;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == QLatin1Char('\\') && i + 1 < value.size()) {
            current += c;
            current += value.at(++i);
        } else if (c == QLatin1Char(';')) {
            parts << vcardUnescape(current);
            current.clear();
        } else {
            current += c;
        }
    }
    parts << vcardUnescape(current);
    return parts;
}

// Windows-1252: Latin-1 with letters and signs where Latin-1 has control
// codes (0x80-0x9F). Files labelled Latin-1 are mostly this, too.
QString fromWindows1252(const QByteArray &bytes)
{
    static const char16_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QString text = QString::fromLatin1(bytes);
    for (QChar &c : text) {
        if (c.unicode() >= 0x80 && c.unicode() <= 0x9F)
            c = QChar(high[c.unicode() - 0x80]);
    }
    return text;
}

QByteArray quotedPrintable(const QByteArray &in, bool *ok)
{
    QByteArray out;
    *ok = true;
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in[i] != '=') {
            out += in[i];
            continue;
        }
        if (i + 1 == in.size())
            break; // a soft break at the very end
        bool hexOk = false;
        const int value = in.mid(i + 1, 2).toInt(&hexOk, 16);
        if (!hexOk || i + 2 >= in.size()) {
            *ok = false;
            return {};
        }
        out += static_cast<char>(value);
        i += 2;
    }
    return out;
}

} // namespace

QStringList collectionTables()
{
    QStringList out;
    for (const CollectionDef &c : collections())
        out << QLatin1String(c.table);
    return out;
}

QString collectionName(const QString &table)
{
    const CollectionDef *c = collection(table);
    return c ? QString::fromUtf8(c->name) : table;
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
    if (!quote && !text.startsWith(QLatin1Char(' ')) && !text.endsWith(QLatin1Char(' ')))
        return text;
    QString out = text;
    out.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

QList<CsvRecord> parseCsv(const QString &text, const QString &file)
{
    QList<CsvRecord> records;
    CsvRecord record;
    QString field;
    int line = 1;
    record.line = 1;
    bool inQuotes = false;
    bool any = false; // something on the current record
    int quoteLine = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (inQuotes) {
            if (c == QLatin1Char('"')) {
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
        if (c == QLatin1Char('"') && field.isEmpty()) {
            inQuotes = true;
            quoteLine = line;
            any = true;
        } else if (c == QLatin1Char(';')) {
            record.fields << field;
            field.clear();
            any = true;
        } else if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n')) {
            continue;
        } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            if (any || !field.isEmpty()) {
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
    if (inQuotes)
        badLine(file, quoteLine, QStringLiteral("et felt i anførselstegn slutter aldrig."));
    if (any || !field.isEmpty()) {
        record.fields << field;
        records << record;
    }
    return records;
}

QString exportTargetProblem(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() || info.isFile())
        return {};
    if (info.isDir())
        return QStringLiteral("'%1' er en mappe. Skriv navnet på den fil, der skal eksporteres til.").arg(native(path));
    return QStringLiteral("'%1' er ikke en almindelig fil og kan ikke bruges til eksporten. Vælg et andet filnavn.")
        .arg(native(path));
}

QStringList csvFiles(const QString &table, const QString &path)
{
    QStringList files{path};
    if (const CollectionDef *c = collection(table)) {
        for (const Child &child : c->children)
            files << childPath(path, child.suffix);
    }
    return files;
}

QStringList exportCsv(Database &db, const QString &table, const QString &path, const Progress &progress)
{
    const CollectionDef *c = collection(table);
    if (!c)
        fail(QStringLiteral("Samlingen '%1' kendes ikke.").arg(table));
    qint64 total = rowCount(db, QLatin1String(c->table));
    for (const Child &child : c->children)
        total += rowCount(db, QLatin1String(child.table));
    qint64 done = 0;
    const bool contacts = QLatin1String(c->table) == QLatin1String("TPERSON");
    const QHash<QString, QString> townByCode = contacts ? towns(db) : QHash<QString, QString>();

    // Every file is complete before any is put in place.
    std::vector<std::unique_ptr<OutFile>> files;
    QStringList written{path};
    files.push_back(std::make_unique<OutFile>(path));
    writeTable(db, QLatin1String(c->table), QLatin1String(c->key), *files.back(), contacts ? &townByCode : nullptr,
               done, total, progress);
    for (const Child &child : c->children) {
        const QString childFile = childPath(path, child.suffix);
        written << childFile;
        files.push_back(std::make_unique<OutFile>(childFile));
        writeTable(db, QLatin1String(child.table), QLatin1String(child.key) + QStringLiteral(", rowid"),
                   *files.back(), nullptr, done, total, progress);
    }
    for (auto &file : files)
        file->commit();
    if (progress)
        progress(total, total);
    return written;
}

void exportVcard(Database &db, const QString &path, const Progress &progress)
{
    const QHash<QString, QString> townByCode = towns(db);
    const qint64 total = rowCount(db, QStringLiteral("TPERSON"));
    OutFile out(path);
    auto stmt = sql::prepare(db.handle(),
                             QStringLiteral("SELECT FORNAVN, EFTERNAVN, ADRESSE, POSTNR, LAND, TLFNRPRIVAT, FAXNRPRIVAT, "
                                            "MOBILNRPRIVAT, TLFNRFIRMA, FAXNRFIRMA, MOBILNRFIRMA, FODSELSDATO, EMAIL, "
                                            "HJEMMESIDE, NOTER FROM TPERSON ORDER BY PERSONID"));
    static const char *const phoneTypes[] = {"home,voice", "home,fax", "home,cell", "work,voice", "work,fax", "work,cell"};
    qint64 done = 0;
    while (sql::step(db.handle(), stmt.get())) {
        auto value = [&](int i) { return sql::column(stmt.get(), i, false).toString().trimmed(); };
        const QString first = value(0);
        const QString last = value(1);
        out.write(QStringLiteral("BEGIN:VCARD\r\nVERSION:4.0\r\n"));
        writeFolded(out, QStringLiteral("FN:") + vcardEscape((first + QLatin1Char(' ') + last).trimmed()));
        writeFolded(out, QStringLiteral("N:") + vcardEscape(last) + QLatin1Char(';') + vcardEscape(first)
                             + QStringLiteral(";;;"));
        const QString address = value(2);
        const QString code = value(3);
        const QString country = value(4);
        if (!address.isEmpty() || !code.isEmpty() || !country.isEmpty())
            writeFolded(out, QStringLiteral("ADR;TYPE=home:;;") + vcardEscape(address) + QLatin1Char(';')
                                 + vcardEscape(townByCode.value(code)) + QStringLiteral(";;") + vcardEscape(code)
                                 + QLatin1Char(';') + vcardEscape(country));
        for (int p = 0; p < 6; ++p) {
            const QString phone = value(5 + p);
            if (!phone.isEmpty())
                writeFolded(out, QStringLiteral("TEL;VALUE=text;TYPE=\"") + QLatin1String(phoneTypes[p])
                                     + QStringLiteral("\":") + vcardEscape(phone));
        }
        const QDate birthday = QDate::fromString(value(11), Qt::ISODate);
        if (birthday.isValid())
            out.write(QStringLiteral("BDAY:") + birthday.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("\r\n"));
        if (!value(12).isEmpty())
            writeFolded(out, QStringLiteral("EMAIL:") + vcardEscape(value(12)));
        if (!value(13).isEmpty())
            writeFolded(out, QStringLiteral("URL:") + vcardEscape(value(13)));
        const QString note = sql::column(stmt.get(), 14, false).toString();
        if (!note.isEmpty())
            writeFolded(out, QStringLiteral("NOTE:") + vcardEscape(note));
        out.write(QStringLiteral("END:VCARD\r\n"));
        if (progress && ++done % 1000 == 0 && !progress(done, total))
            cancelled();
    }
    out.commit();
}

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
    return caption(column);
}

ContactImport readContactsCsv(const QString &path, const Progress &progress)
{
    return parseContactsCsv(readAll(path), path, progress);
}

ContactImport parseContactsCsv(const QByteArray &bytes, const QString &path, const Progress &progress)
{
    ContactImport result;
    result.file = path;
    const QList<CsvRecord> records = parseCsv(decodeUtf8(bytes, path), path);
    if (records.isEmpty())
        fail(QStringLiteral("Filen '%1' er tom.").arg(native(path)));
    const CsvRecord &header = records.first();
    QHash<QString, int> byCaption;
    for (int c = 0; c < ContactColumnCount; ++c)
        byCaption.insert(caption(contactColumns().at(c)).toLower(), c);
    QList<int> target; // column per field, -1 = not used
    int matched = 0;
    for (const QString &field : header.fields) {
        const QString name = unguardFormula(field).trimmed();
        const int column = byCaption.value(name.toLower(), -1);
        target << column;
        result.captions << name;
        if (column < 0)
            result.unused << name;
        else
            ++matched;
    }
    if (matched == 0) {
        const QString first = header.fields.value(0);
        if (first.contains(QLatin1Char(',')) || first.contains(QLatin1Char('\t')))
            badLine(path, 1, QStringLiteral("felterne er ikke adskilt med semikolon (;)."));
        badLine(path, 1, QStringLiteral("ingen kolonne har en overskrift, programmet kender (f.eks. \"Fornavn\")."));
    }
    if (!target.contains(C_FORNAVN))
        badLine(path, 1, QStringLiteral("kolonnen \"Fornavn\" mangler."));
    const qint64 total = records.size() - 1;
    for (qsizetype r = 1; r < records.size(); ++r) {
        const CsvRecord &record = records.at(r);
        // A row a spreadsheet kept only for its formatting holds nothing.
        if (std::all_of(record.fields.cbegin(), record.fields.cend(),
                        [](const QString &field) { return trimSpaces(field).isEmpty(); }))
            continue;
        if (record.fields.size() < header.fields.size())
            badLine(path, record.line, QStringLiteral("linjen har %1 kolonner, men overskriften har %2.")
                                           .arg(record.fields.size()).arg(header.fields.size()));
        if (record.fields.size() > header.fields.size())
            badLine(path, record.line, QStringLiteral("linjen har %1 kolonner, men overskriften har kun %2.")
                                           .arg(record.fields.size()).arg(header.fields.size()));
        ContactRow row;
        row.line = record.line;
        for (qsizetype f = 0; f < record.fields.size(); ++f) {
            const int column = target.at(f);
            if (column < 0)
                continue;
            const QString value = unguardFormula(record.fields.at(f));
            row.fields[column] = column == C_FODSELSDATO ? checkedDate(value, path, record.line) : value;
        }
        cleanControls(row);
        if (trimSpaces(row.fields.at(C_FORNAVN)).isEmpty())
            badLine(path, record.line, QStringLiteral("fornavn skal altid udfyldes."));
        checkLengths(row, path);
        result.rows << row;
        if (progress && r % 1000 == 0 && !progress(r, total))
            cancelled();
    }
    return result;
}

ContactImport readContactsVcard(const QString &path, const Progress &progress)
{
    return parseContactsVcard(readAll(path), path, progress);
}

ContactImport parseContactsVcard(const QByteArray &bytes, const QString &path, const Progress &progress)
{
    ContactImport result;
    result.file = path;
    // Physical lines, with their numbers; folded lines are joined below.
    QList<QByteArray> raw = bytes.split('\n');
    struct Logical
    {
        int line;
        QByteArray text;
        qsizetype colon = -1;          // of the first ':', once a piece brought one
        bool quotedPrintable = false;  // said so in the part before that colon
    };
    QList<Logical> lines;
    bool qpSoft = false; // the previous quoted-printable line ended with "="
    for (qsizetype i = 0; i < raw.size(); ++i) {
        QByteArray l = raw.at(i);
        if (l.endsWith('\r'))
            l.chop(1);
        if (i == 0 && l.startsWith("\xEF\xBB\xBF"))
            l.remove(0, 3);
        qsizetype added = 0; // where the new piece starts in the logical line
        if (qpSoft && !lines.isEmpty()) {
            lines.last().text.chop(1);
            added = lines.last().text.size();
            lines.last().text += l;
        } else if ((l.startsWith(' ') || l.startsWith('\t')) && !lines.isEmpty()) {
            added = lines.last().text.size();
            lines.last().text.append(QByteArrayView(l).sliced(1));
        } else if (l.trimmed().isEmpty()) {
            continue;
        } else {
            lines << Logical{static_cast<int>(i + 1), l};
        }
        // Only the new piece is looked at, so that a value soft-broken over
        // many thousand lines is read in time proportional to its length.
        Logical &logical = lines.last();
        if (logical.colon < 0) {
            const qsizetype colon = logical.text.indexOf(':', added);
            if (colon >= 0) {
                logical.colon = colon;
                logical.quotedPrintable = QByteArrayView(logical.text).first(colon).toByteArray().toUpper().contains(
                    "QUOTED-PRINTABLE");
            }
        }
        qpSoft = logical.quotedPrintable && logical.text.endsWith('=');
    }

    // A file that is UTF-8 throughout (the rule) needs no check line by line.
    const bool allUtf8 = [&] {
        QStringDecoder decoder(QStringDecoder::Utf8);
        (void)decoder.decode(bytes);
        return !decoder.hasError();
    }();
    bool filled[ContactColumnCount] = {};
    ContactRow card;
    bool inCard = false;
    int cardLine = 0;
    QString formatted;
    QString workAddress[3];
    bool homeAddress = false;
    for (qsizetype li = 0; li < lines.size(); ++li) {
        const Logical &logical = lines.at(li);
        const qsizetype colon = logical.text.indexOf(':');
        if (colon <= 0)
            badLine(path, logical.line, QStringLiteral("linjen er ikke en vCard-linje (navn:værdi)."));
        const QByteArray head = logical.text.left(colon);
        QByteArray valueBytes = logical.text.mid(colon + 1);
        QList<QByteArray> parts = head.contains(';') ? head.split(';') : QList<QByteArray>{head};
        QString name = QString::fromLatin1(parts.takeFirst()).trimmed().toUpper();
        if (const qsizetype dot = name.indexOf(QLatin1Char('.')); dot >= 0)
            name = name.mid(dot + 1); // "item1.TEL"
        QHash<QString, QStringList> params;
        for (const QByteArray &p : std::as_const(parts)) {
            const qsizetype eq = p.indexOf('=');
            const QString key = eq < 0 ? QStringLiteral("TYPE") : QString::fromLatin1(p.left(eq)).trimmed().toUpper();
            QString value = QString::fromUtf8(eq < 0 ? p : p.mid(eq + 1)).trimmed();
            value.remove(QLatin1Char('"'));
            for (const QString &v : value.split(QLatin1Char(','), Qt::SkipEmptyParts))
                params[key] << v.trimmed().toLower();
        }
        // Encoding and character set, as older address books write them.
        const QString encoding = params.value(QStringLiteral("ENCODING")).value(0);
        if (params.value(QStringLiteral("TYPE")).contains(QStringLiteral("quoted-printable")) || encoding == QLatin1String("quoted-printable")) {
            bool ok = false;
            valueBytes = quotedPrintable(valueBytes, &ok);
            if (!ok)
                badLine(path, logical.line, QStringLiteral("værdien er ikke gyldig quoted-printable."));
        } else if (!encoding.isEmpty() && encoding != QLatin1String("8bit") && encoding != QLatin1String("7bit")
                   && name != QLatin1String("PHOTO") && name != QLatin1String("LOGO") && name != QLatin1String("SOUND")
                   && name != QLatin1String("KEY")) {
            badLine(path, logical.line, QStringLiteral("kodningen '%1' kendes ikke.").arg(encoding));
        }
        QString value;
        const QString charset = params.value(QStringLiteral("CHARSET")).value(0);
        if ((charset.isEmpty() || charset == QLatin1String("utf-8")) && allUtf8 && encoding.isEmpty()) {
            value = QString::fromUtf8(valueBytes);
        } else if (charset.isEmpty() || charset == QLatin1String("utf-8") || charset == QLatin1String("us-ascii")) {
            QStringDecoder decoder(QStringDecoder::Utf8);
            value = decoder.decode(valueBytes);
            if (decoder.hasError())
                badLine(path, logical.line, QStringLiteral("teksten er ikke UTF-8."));
        } else if (charset == QLatin1String("iso-8859-1") || charset == QLatin1String("latin1")
                   || charset == QLatin1String("windows-1252")) {
            value = fromWindows1252(valueBytes);
        } else {
            badLine(path, logical.line, QStringLiteral("tegnsættet '%1' kendes ikke.").arg(charset));
        }

        if (name == QLatin1String("BEGIN")) {
            if (inCard || value.trimmed().compare(QLatin1String("VCARD"), Qt::CaseInsensitive) != 0)
                badLine(path, logical.line, QStringLiteral("et vCard begynder, før det forrige er slut."));
            inCard = true;
            cardLine = logical.line;
            card = ContactRow();
            formatted.clear();
            homeAddress = false;
            for (QString &w : workAddress)
                w.clear();
            continue;
        }
        if (!inCard)
            badLine(path, logical.line, QStringLiteral("linjen står uden for et vCard (BEGIN:VCARD mangler)."));
        const QStringList types = params.value(QStringLiteral("TYPE"));
        if (name == QLatin1String("END")) {
            inCard = false;
            // Cleaned before the names are looked at: a name of control characters is no name.
            cleanControls(card);
            if (card.fields.at(C_FORNAVN).trimmed().isEmpty() && card.fields.at(C_EFTERNAVN).trimmed().isEmpty()) {
                // Only a formatted name: its last word is taken as the last name.
                if (const QString clean = withoutControls(formatted, false); clean != formatted) {
                    formatted = clean;
                    card.cleaned << QStringLiteral("FORNAVN");
                }
                const QStringList words = formatted.split(QLatin1Char(' '), Qt::SkipEmptyParts);
                if (words.size() > 1) {
                    card.fields[C_EFTERNAVN] = words.last();
                    card.fields[C_FORNAVN] = words.mid(0, words.size() - 1).join(QLatin1Char(' '));
                } else {
                    card.fields[C_FORNAVN] = formatted;
                }
            }
            if (card.fields.at(C_FORNAVN).trimmed().isEmpty()) {
                // A card with only a last name or a company keeps it as the first name.
                if (!card.fields.at(C_EFTERNAVN).trimmed().isEmpty())
                    card.fields[C_FORNAVN] = std::exchange(card.fields[C_EFTERNAVN], QString());
                else
                    badLine(path, cardLine, QStringLiteral("vCard'et har intet navn."));
            }
            if (!homeAddress && (!workAddress[0].isEmpty() || !workAddress[1].isEmpty() || !workAddress[2].isEmpty())) {
                card.fields[C_ADRESSE] = workAddress[0];
                card.fields[C_POSTNR] = workAddress[1];
                card.fields[C_LAND] = workAddress[2];
            }
            for (int c = 0; c < ContactColumnCount; ++c)
                if (!card.fields.at(c).isEmpty())
                    filled[c] = true;
            card.line = cardLine;
            checkLengths(card, path);
            result.rows << card;
            if (progress && result.rows.size() % 1000 == 0 && !progress(li, lines.size()))
                cancelled();
            continue;
        }
        if (name == QLatin1String("N")) {
            const QStringList n = components(value);
            card.fields[C_EFTERNAVN] = n.value(0).trimmed();
            QString first = n.value(1).trimmed();
            if (!n.value(2).trimmed().isEmpty())
                first += QLatin1Char(' ') + n.value(2).trimmed();
            card.fields[C_FORNAVN] = first;
        } else if (name == QLatin1String("FN")) {
            formatted = vcardUnescape(value).trimmed();
        } else if (name == QLatin1String("ADR")) {
            const QStringList a = components(value);
            QStringList street;
            for (int i : {0, 1, 2})
                if (!a.value(i).trimmed().isEmpty())
                    street << a.value(i).trimmed();
            const bool work = types.contains(QStringLiteral("work"));
            if (work) {
                workAddress[0] = street.join(QStringLiteral(", "));
                workAddress[1] = a.value(5).trimmed();
                workAddress[2] = a.value(6).trimmed();
            } else if (!homeAddress) {
                homeAddress = true;
                card.fields[C_ADRESSE] = street.join(QStringLiteral(", "));
                card.fields[C_POSTNR] = a.value(5).trimmed();
                card.fields[C_LAND] = a.value(6).trimmed();
            }
        } else if (name == QLatin1String("TEL")) {
            QString number = vcardUnescape(value).trimmed();
            if (number.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive))
                number = number.mid(4);
            const bool work = types.contains(QStringLiteral("work"));
            // Home phone, fax, mobile, then the same three at work.
            const int kind = types.contains(QStringLiteral("fax")) ? 1
                             : (types.contains(QStringLiteral("cell")) || types.contains(QStringLiteral("mobile"))) ? 2
                                                                                                                  : 0;
            int column = C_TLFNRPRIVAT + kind + (work ? 3 : 0);
            // A second number of the same kind goes to the other place when that is free.
            if (!card.fields.at(column).isEmpty()) {
                const int other = C_TLFNRPRIVAT + kind + (work ? 0 : 3);
                if (card.fields.at(other).isEmpty())
                    column = other;
                else
                    continue;
            }
            card.fields[column] = number;
        } else if (name == QLatin1String("EMAIL")) {
            if (card.fields.at(C_EMAIL).isEmpty())
                card.fields[C_EMAIL] = vcardUnescape(value).trimmed();
        } else if (name == QLatin1String("URL")) {
            if (card.fields.at(C_HJEMMESIDE).isEmpty())
                card.fields[C_HJEMMESIDE] = vcardUnescape(value).trimmed();
        } else if (name == QLatin1String("NOTE")) {
            card.fields[C_NOTER] = vcardUnescape(value);
        } else if (name == QLatin1String("BDAY")) {
            QString text = vcardUnescape(value).trimmed();
            if (const qsizetype t = text.indexOf(QLatin1Char('T')); t > 0)
                text = text.left(t);
            if (text.startsWith(QLatin1String("--")))
                continue; // a birthday without a year cannot be stored as a date
            QDate date;
            if (text.size() == 8 && !text.contains(QLatin1Char('-')))
                date = QDate::fromString(text, QStringLiteral("yyyyMMdd"));
            else
                date = QDate::fromString(text, Qt::ISODate);
            if (!date.isValid())
                badLine(path, logical.line, QStringLiteral("'%1' er ikke en gyldig fødselsdato.").arg(text));
            card.fields[C_FODSELSDATO] = date.toString(Qt::ISODate);
        }
    }
    if (inCard)
        badLine(path, cardLine, QStringLiteral("vCard'et slutter aldrig (END:VCARD mangler)."));
    if (result.rows.isEmpty())
        fail(QStringLiteral("Filen '%1' indeholder ingen vCards.").arg(native(path)));
    for (int c = 0; c < ContactColumnCount; ++c)
        if (filled[c])
            result.captions << caption(contactColumns().at(c));
    return result;
}

void findDuplicates(Database &db, ContactImport &import)
{
    import.duplicates.clear();
    // first|last (folded) -> the phone numbers known under that name, and
    // whether a contact of that name has none
    struct Known
    {
        QSet<QString> phones;
        bool withoutPhone = false;
    };
    QHash<QString, Known> known;
    auto key = [](const QString &first, const QString &last) {
        return trimSpaces(first).toCaseFolded() + QChar(u'\x1f') + trimSpaces(last).toCaseFolded();
    };
    auto stmt = sql::prepare(db.handle(), QStringLiteral("SELECT FORNAVN, EFTERNAVN, ") + phoneColumns().join(QLatin1Char(','))
                                              + QStringLiteral(" FROM TPERSON"));
    while (sql::step(db.handle(), stmt.get())) {
        Known &entry = known[key(sql::column(stmt.get(), 0, false).toString(),
                                 sql::column(stmt.get(), 1, false).toString())];
        bool any = false;
        for (int i = 0; i < phoneColumns().size(); ++i) {
            if (const QString d = digits(sql::column(stmt.get(), 2 + i, false).toString()); !d.isEmpty()) {
                entry.phones.insert(d);
                any = true;
            }
        }
        entry.withoutPhone = entry.withoutPhone || !any;
    }
    for (int r = 0; r < import.rows.size(); ++r) {
        const ContactRow &row = import.rows.at(r);
        QSet<QString> phones;
        for (int c = C_TLFNRPRIVAT; c <= C_MOBILNRFIRMA; ++c)
            if (const QString d = digits(row.fields.at(c)); !d.isEmpty())
                phones.insert(d);
        Known &existing = known[key(row.fields.at(C_FORNAVN), row.fields.at(C_EFTERNAVN))];
        // Without a number on either side the name alone is all there is to go by.
        if (phones.isEmpty() ? existing.withoutPhone : existing.phones.intersects(phones))
            import.duplicates << r;
        existing.phones.unite(phones);
        existing.withoutPhone = existing.withoutPhone || phones.isEmpty();
    }
}

int importContacts(Database &db, const ContactImport &import, bool includeDuplicates, const Progress &progress)
{
    const QSet<int> skip = includeDuplicates ? QSet<int>() : QSet<int>(import.duplicates.cbegin(), import.duplicates.cend());
    QStringList columns = contactColumns();
    QString placeholders;
    for (int i = 0; i <= columns.size(); ++i)
        placeholders += i ? QStringLiteral(",?") : QStringLiteral("?");
    Transaction transaction(db);
    auto insert = sql::prepare(db.handle(), QStringLiteral("INSERT INTO TPERSON (") + columns.join(QLatin1Char(','))
                                                + QStringLiteral(",VALGNAVN) VALUES (") + placeholders + QLatin1Char(')'));
    int written = 0;
    const qint64 total = import.rows.size();
    for (int r = 0; r < import.rows.size(); ++r) {
        if (skip.contains(r))
            continue;
        const ContactRow &row = import.rows.at(r);
        sqlite3_reset(insert.get());
        for (int c = 0; c < columns.size(); ++c) {
            const QString &text = row.fields.at(c);
            QVariant value;
            if (c == C_FODSELSDATO) {
                if (!text.isEmpty())
                    value = text; // checked and made ISO when read
            } else {
                value = text.isNull() ? QString(QLatin1String("")) : text;
            }
            sql::bind(db.handle(), insert.get(), c + 1, value);
        }
        sql::bind(db.handle(), insert.get(), static_cast<int>(columns.size()) + 1, QStringLiteral("TLFPOSTNR"));
        try {
            sql::step(db.handle(), insert.get());
        } catch (const DbError &e) {
            badLine(import.file, row.line, e.description());
        }
        ++written;
        if (progress && written % 1000 == 0 && !progress(r, total))
            cancelled();
    }
    insert.reset();
    transaction.commit();
    return written;
}

} // namespace fjk::Exchange
