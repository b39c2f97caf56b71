// SPDX-License-Identifier: GPL-3.0-or-later
// The guarded XML reader, the record filler and the value conversions the
// readers of other collection programs' files share.
#include "xmlrecords.h"

#include "contactfields.h"
#include "dberror.h"

#include <QDate>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace fjk::Exchange {

// Linear search; the first attribute of that name wins, and a missing one gives an empty string.
QString XmlElement::attribute(QStringView attributeName) const
{
    for (const auto &[key, value] : attributes)
        if (key == attributeName)
            return value;
    return {};
}

// The returned pointer points into children and stays valid only while that vector is unchanged;
// null when no child has the name.
const XmlElement *XmlElement::child(QStringView childName) const
{
    for (const XmlElement &c : children)
        if (c.name == childName)
            return &c;
    return nullptr;
}

QString XmlElement::childText(QStringView childName) const
{
    const XmlElement *c = child(childName);
    // A missing child and an empty one both give an empty string.
    return c ? c->text.trimmed() : QString();
}

XmlReader::XmlReader(const QByteArray &bytes, QString file, Progress progress)
    : m_xml(bytes), m_file(std::move(file)), m_progress(std::move(progress)), m_total(bytes.size())
{
    // Entities are refused at the DTD already; this is the second line.
    m_xml.setEntityExpansionLimit(1024);
}

void XmlReader::fail(const QString &what) const
{
    badLine(m_file, line(), what);
}

void XmlReader::failXml() const
{
    QString what;
    // The message is chosen by kind: a cut-off file, an encoding problem recognised from the
    // parser's message text, or otherwise a general XML error with its column.
    if (m_xml.error() == QXmlStreamReader::PrematureEndOfDocumentError)
        what = QStringLiteral("Filen slutter midt i et element; den er nok afkortet.");
    else if (m_xml.errorString().contains(QLatin1String("encod"), Qt::CaseInsensitive))
        what = QStringLiteral("Filen indeholder tegn, der ikke passer til dens tegnsæt.");
    else
        what = QStringLiteral("Filen er ikke gyldig XML (kolonne %1).").arg(m_xml.columnNumber());
    // badLine throws a DbError carrying file and line; it is caught only to add the parser's
    // errorString as detail, then thrown again.
    try {
        badLine(m_file, line(), what);
    } catch (const DbError &e) {
        // The parser's own words go with the message, for whoever wants them.
        throw DbError(e.number(), e.description(), m_xml.errorString());
    }
}

QXmlStreamReader::TokenType XmlReader::next()
{
    // Every token passes through here, so the depth, DTD and progress checks hold for nextElement
    // and element as well.
    const QXmlStreamReader::TokenType token = m_xml.readNext();
    switch (token) {
    case QXmlStreamReader::StartElement:
        // Depth counts open start elements. Stopping past MaxDepth also bounds the recursion in
        // element().
        if (++m_depth > MaxDepth)
            fail(QStringLiteral("Elementerne ligger mere end %1 lag inden i hinanden.").arg(MaxDepth));
        break;
    case QXmlStreamReader::EndElement:
        --m_depth;
        break;
    case QXmlStreamReader::DTD:
        // None of the programs read here declares entities: a file that does
        // is refused before any of them could be expanded.
        if (!m_xml.entityDeclarations().isEmpty())
            fail(QStringLiteral("Filen erklærer sine egne XML-entiteter; sådan en fil læses ikke."));
        break;
    case QXmlStreamReader::Invalid:
        failXml();
    default:
        break;
    }
    // The mask is zero every 16384 tokens; the offset is clamped to the byte total, and a callback
    // returning false cancels the read.
    if ((++m_tokens & 0x3FFF) == 0 && m_progress
        && !m_progress(std::min(m_xml.characterOffset(), m_total), m_total))
        cancelled();
    return token;
}

bool XmlReader::nextElement()
{
    // Skips text, comments and end tags until the next start tag; false comes only at the end of
    // the document, and errors throw from next.
    for (;;) {
        switch (next()) {
        case QXmlStreamReader::StartElement:
            return true;
        case QXmlStreamReader::EndDocument:
            return false;
        default:
            break;
        }
    }
}

QString XmlReader::attribute(QStringView attributeName) const
{
    // Only an attribute without a namespace is matched; a missing one gives an empty string.
    return m_xml.attributes().value(QString(), attributeName.toString()).toString();
}

XmlElement XmlReader::element()
{
    XmlElement e;
    e.name = m_xml.name().toString();
    e.line = line();
    const QXmlStreamAttributes attributes = m_xml.attributes();
    e.attributes.reserve(static_cast<size_t>(attributes.size()));
    for (const QXmlStreamAttribute &a : attributes)
        e.attributes.emplace_back(a.name().toString(), a.value().toString());
    // m_depth already counts this element, and its own end tag takes it below this value. For
    // <a><b/></a>: depth is 1 at <a>; the nested call for <b> returns when its end tag brings
    // depth from 2 to 1; then </a> makes it 0 and <a> returns.
    const int depth = m_depth;
    for (;;) {
        switch (next()) {
        case QXmlStreamReader::StartElement:
            e.children.push_back(element());
            break;
        case QXmlStreamReader::Characters:
            // Text from all Characters tokens is concatenated, including whitespace between
            // children; childText trims it.
            e.text += m_xml.text();
            break;
        case QXmlStreamReader::EndElement:
            if (m_depth < depth)
                return e;
            break;
        case QXmlStreamReader::EndDocument:
            // fail throws, so a document ending inside the element never yields a partial tree.
            fail(QStringLiteral("Filen slutter midt i et element; den er nok afkortet."));
        default:
            break;
        }
    }
}

bool headHolds(const QByteArray &bytes, const char *marker)
{
    // Only the first 4096 bytes are searched; a marker further in is not found.
    return bytes.left(4096).contains(marker);
}

ImportRecord &RecordFiller::begin(int line)
{
    // set, addChild and clean all write to the last record, so begin must come before them for
    // each record.
    m_import.records.append(ImportRecord{});
    ImportRecord &record = m_import.records.last();
    record.line = line;
    return record;
}

QString RecordFiller::clean(const QString &column, const QString &text)
{
    const QString trimmed = text.trimmed();
    // withoutControls gets true as its second argument only for the NOTER column. When cleaning
    // changed anything, the column's name is noted once on the record.
    const QString cleaned = withoutControls(trimmed, column == QLatin1String("NOTER"));
    if (cleaned != trimmed) {
        QStringList &noted = m_import.records.last().cleaned;
        if (!noted.contains(column))
            noted << column;
    }
    return cleaned;
}

void RecordFiller::set(const QString &column, const QString &text)
{
    const QString value = clean(column, text);
    // Empty values are not stored, so a column is either absent or non-empty.
    if (!value.isEmpty())
        m_import.records.last().fields.insert(column, value);
}

void RecordFiller::addChild(const QString &table, const std::vector<std::pair<QString, QString>> &values)
{
    ImportFields row;
    for (const auto &[column, text] : values) {
        // A child column is noted as "table.column", so it is told apart from a record column of
        // the same name.
        const QString value = clean(table + QLatin1Char('.') + column, text);
        if (!value.isEmpty())
            row.insert(column, value);
    }
    // A row whose values are all empty is dropped.
    if (!row.isEmpty())
        m_import.records.last().children[table].append(row);
}

void RecordFiller::used(const QString &outsideName)
{
    // The set makes each name count once; the list keeps the order names were first seen.
    if (!m_usedSet.contains(outsideName)) {
        m_usedSet.insert(outsideName);
        m_used << outsideName;
    }
}

void RecordFiller::unused(const QString &outsideName)
{
    // A name already used is never listed as unused.
    if (!m_unusedSet.contains(outsideName) && !m_usedSet.contains(outsideName)) {
        m_unusedSet.insert(outsideName);
        m_unused << outsideName;
    }
}

void RecordFiller::finish()
{
    m_import.captions = m_used;
    // A name may be marked unused first and used later, so the unused list is filtered against
    // used names once more here.
    for (const QString &name : std::as_const(m_unused))
        if (!m_usedSet.contains(name))
            m_import.unused << name;
}

QString yearOf(const QString &text)
{
    // The first four-digit year from 1800 to 2199 with no digit on either side: "1987-05" gives
    // "1987", "19876" gives nothing.
    static const QRegularExpression year(QStringLiteral("(?<![0-9])(1[89][0-9]{2}|2[01][0-9]{2})(?![0-9])"));
    const QRegularExpressionMatch m = year.match(text);
    return m.hasMatch() ? m.captured(1) : QString();
}

namespace {

// A playing time beyond this (about 19 years) is no playing time.
constexpr qint64 MaxMinutes = 10'000'000;

// "h:mm:ss" or "m:ss" as seconds; -1 for anything else.
int clockSeconds(const QString &text)
{
    static const QRegularExpression clock(QStringLiteral("^(?:(\\d{1,3}):)?(\\d{1,4}):(\\d{1,2})$"));
    const QRegularExpressionMatch m = clock.match(text);
    if (!m.hasMatch())
        return -1;
    const int hours = m.captured(1).isEmpty() ? 0 : m.captured(1).toInt();
    // "1:42:00" gives 6120 seconds and "52:18" gives 3138; a missing hours group counts as zero.
    return hours * 3600 + m.captured(2).toInt() * 60 + m.captured(3).toInt();
}

} // namespace

QString minutesOf(const QString &text, bool bareSeconds)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    bool number = false;
    const qint64 bare = t.toLongLong(&number);
    // With bareSeconds the number is seconds, rounded to the nearest minute ("150" gives 3, "149"
    // gives 2); otherwise it is already minutes.
    if (number && bare > 0 && bare < MaxMinutes * 60)
        return QString::number(bareSeconds ? (bare + 30) / 60 : bare);
    // Zero, negative or too large numbers give an empty string rather than being tried as other
    // forms.
    if (number)
        return {};
    if (const int seconds = clockSeconds(t); seconds >= 0) {
        // "1:42:00" is hours; "52:18" is an album's minutes and seconds.
        return seconds > 0 ? QString::number((seconds + 30) / 60) : QString();
    }
    // Hours and minutes with optional Danish or English units: "1 h 30 min" gives 90 and "2 timer"
    // gives 120.
    static const QRegularExpression spelled(
        QStringLiteral("^(?:(\\d+)\\s*(?:h|t|timer?|hours?)\\.?)?\\s*(?:(\\d+)\\s*(?:m|min|minutes?|minutter)?\\.?)?$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = spelled.match(t);
    if (!m.hasMatch() || (m.captured(1).isEmpty() && m.captured(2).isEmpty()))
        return {};
    const qint64 minutes = m.captured(1).toLongLong() * 60 + m.captured(2).toLongLong();
    // A total of zero, or one at or past the bound, gives an empty string.
    return minutes > 0 && minutes < MaxMinutes ? QString::number(minutes) : QString();
}

int songSeconds(const QString &text)
{
    const QString t = text.trimmed();
    bool number = false;
    const int bare = t.toInt(&number);
    if (number)
        return bare >= 0 && bare < MaxMinutes * 60 ? bare : -1;
    return clockSeconds(t);
}

QString songLength(const QString &text)
{
    const int seconds = songSeconds(text);
    if (seconds < 0)
        return text.trimmed();
    // Minutes are not wrapped into hours: 245 gives "4:05" and 3725 gives "62:05". Text that
    // cannot be read comes back trimmed.
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString starsOf(const QString &text, double maximum)
{
    QString t = text.trimmed();
    // Data Crow writes "8 / 10": the scale comes with the value.
    if (const qsizetype slash = t.indexOf(QLatin1Char('/')); slash > 0) {
        bool ok = false;
        const double scale = t.mid(slash + 1).trimmed().toDouble(&ok);
        if (ok && scale > 0)
            maximum = scale;
        t = t.left(slash).trimmed();
    }
    bool ok = false;
    const double value = t.toDouble(&ok);
    if (!ok || value <= 0 || maximum <= 0 || !std::isfinite(value))
        return {};
    // Scaled to five and clamped to 1..5 before rounding: 8 of 10 gives 4, 0.1 of 10 gives 1, 15
    // of 10 gives 5.
    const int stars = static_cast<int>(std::lround(std::clamp(value / maximum * 5.0, 1.0, 5.0)));
    return QString::number(stars);
}

QString isoDate(const QString &text)
{
    const QString t = text.trimmed();
    // Formats are tried in order and the first valid date wins; after the ISO form, every numeric
    // form reads the day before the month. Nothing valid gives an empty string.
    for (const char *format : {"yyyy-MM-dd", "dd/MM/yyyy", "dd-MM-yyyy", "dd.MM.yyyy", "d/M/yyyy", "d-M-yyyy", "d.M.yyyy"}) {
        const QDate date = QDate::fromString(t, QLatin1String(format));
        if (date.isValid())
            return date.toString(Qt::ISODate);
    }
    return {};
}

QString wholeNumber(const QString &text)
{
    bool ok = false;
    const qlonglong n = text.trimmed().toLongLong(&ok);
    // " 007" gives "7"; negative or non-numeric text gives an empty string.
    return ok && n >= 0 ? QString::number(n) : QString();
}

QString webAddress(const QString &text)
{
    // Everything from the first "##" on is cut off and the rest trimmed.
    const qsizetype tail = text.indexOf(QLatin1String("##"));
    return (tail >= 0 ? text.left(tail) : text).trimmed();
}

QString joined(const QStringList &texts)
{
    QStringList kept;
    // Blank entries are dropped and the rest trimmed: " a ", "", "b" gives "a, b".
    for (const QString &t : texts)
        if (!t.trimmed().isEmpty())
            kept << t.trimmed();
    return kept.join(QStringLiteral(", "));
}

QString noteOf(const QString &first, const QString &second)
{
    const QString a = first.trimmed();
    const QString b = second.trimmed();
    // Either note alone is returned trimmed; two notes are separated by a blank line.
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return a + QStringLiteral("\n\n") + b;
}

QString albumKind(const QString &artist, const QStringList &songArtists)
{
    static const QRegularExpression compilation(
        QStringLiteral("^(various( artists)?|va|diverse( kunstnere)?|blandet|div\\.? kunstnere)$"),
        QRegularExpression::CaseInsensitiveOption);
    // A compilation name as the artist, matched whole and without regard to case, gives "2" at
    // once.
    if (compilation.match(artist.trimmed()).hasMatch())
        return QStringLiteral("2");
    QSet<QString> distinct;
    for (const QString &a : songArtists)
        if (!a.trimmed().isEmpty())
            distinct.insert(a.trimmed().toCaseFolded());
    return distinct.size() > 1 ? QStringLiteral("2") : QStringLiteral("1");
}

} // namespace fjk::Exchange
