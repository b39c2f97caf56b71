// SPDX-License-Identifier: GPL-3.0-or-later
// vCard text: escaping and folding, unfolding and splitting into properties.
#include "vcardcodec.h"

#include "exchangebase.h"

#include <QByteArrayView>
#include <QStringDecoder>

#include <algorithm>

namespace fjk::Exchange {

namespace {

// Name and parameters: "item1.TEL;TYPE=work,voice;CHARSET=UTF-8".
void parseHead(const QByteArray &head, VcardProperty &property)
{
    QList<QByteArray> parts = head.contains(';') ? head.split(';') : QList<QByteArray>{head};
    property.name = QString::fromLatin1(parts.takeFirst()).trimmed().toUpper();
    if (const qsizetype dot = property.name.indexOf(QLatin1Char('.')); dot >= 0)
        property.name = property.name.mid(dot + 1); // "item1.TEL"
    for (const QByteArray &p : std::as_const(parts)) {
        // vCard 2.1 writes a bare type ("TEL;WORK;FAX").
        const qsizetype eq = p.indexOf('=');
        const QString key = eq < 0 ? QStringLiteral("TYPE") : QString::fromLatin1(p.left(eq)).trimmed().toUpper();
        QString value = QString::fromUtf8(eq < 0 ? p : p.mid(eq + 1)).trimmed();
        value.remove(QLatin1Char('"'));
        for (const QString &v : value.split(QLatin1Char(','), Qt::SkipEmptyParts))
            property.params[key] << v.trimmed().toLower();
    }
}

// Undoes quoted-printable; other encodings are refused, except on the
// binary properties no field is read from.
QByteArray undoTransferEncoding(const QByteArray &bytes, const VcardProperty &property, const QString &file)
{
    // Parameter values are lower case after parseHead, so the comparisons here use lower-case
    // literals; a missing ENCODING gives an empty string.
    const QString encoding = property.params.value(QStringLiteral("ENCODING")).value(0);
    // vCard 2.1 may write the encoding as a bare parameter, which parseHead files under TYPE, so
    // both places are checked.
    if (property.types().contains(QStringLiteral("quoted-printable")) || encoding == QLatin1String("quoted-printable")) {
        bool ok = false;
        QByteArray decoded = quotedPrintable(bytes, &ok);
        if (!ok)
            badLine(file, property.line, QStringLiteral("værdien er ikke gyldig quoted-printable."));
        return decoded;
    }
    static const QStringList binary = {QStringLiteral("PHOTO"), QStringLiteral("LOGO"), QStringLiteral("SOUND"),
                                       QStringLiteral("KEY")};
    // 7bit and 8bit need no decoding. Any other encoding on a binary property passes, and its
    // bytes come back untouched.
    if (!encoding.isEmpty() && encoding != QLatin1String("8bit") && encoding != QLatin1String("7bit")
        && !binary.contains(property.name))
        badLine(file, property.line, QStringLiteral("kodningen '%1' kendes ikke.").arg(encoding));
    return bytes;
}

// The value as text in the character set it names (UTF-8 when it names none).
QString decodeCharset(const QByteArray &bytes, const VcardProperty &property, bool allUtf8, const QString &file)
{
    const QString charset = property.params.value(QStringLiteral("CHARSET")).value(0);
    const bool encoded = !property.params.value(QStringLiteral("ENCODING")).value(0).isEmpty();
    // When the whole file already checked out as UTF-8 and the value is neither labelled otherwise
    // nor transfer-encoded, no second check is needed. A quoted-printable value can carry any
    // bytes, so it always goes through the checked decoder.
    if ((charset.isEmpty() || charset == QLatin1String("utf-8")) && allUtf8 && !encoded)
        return QString::fromUtf8(bytes);
    if (charset.isEmpty() || charset == QLatin1String("utf-8") || charset == QLatin1String("us-ascii")) {
        QStringDecoder decoder(QStringDecoder::Utf8);
        QString value = decoder.decode(bytes);
        // Older Windows address books write their code page and name none.
        if (decoder.hasError() && charset.isEmpty())
            return fromWindows1252(bytes);
        if (decoder.hasError())
            badLine(file, property.line, QStringLiteral("teksten er ikke UTF-8."));
        return value;
    }
    // Latin-1 labels are read as Windows-1252, which agrees with Latin-1 outside 0x80-0x9F.
    if (charset == QLatin1String("iso-8859-1") || charset == QLatin1String("latin1")
        || charset == QLatin1String("windows-1252"))
        return fromWindows1252(bytes);
    badLine(file, property.line, QStringLiteral("tegnsættet '%1' kendes ikke.").arg(charset));
}

} // namespace

// Escapes in one pass: "a;b,c" becomes "a\;b\,c" and a line break becomes the two characters "\n".
// A carriage return is dropped, so a CRLF pair yields a single "\n".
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

QString foldVcardLine(const QString &line)
{
    // Lengths are counted in UTF-8 octets, not QChars, because the 75-octet limit is on the
    // encoded line.
    const QByteArray bytes = line.toUtf8();
    if (bytes.size() <= 75)
        return line + QStringLiteral("\r\n");
    QString folded;
    qsizetype start = 0;
    // The first line may hold 75 octets; each continuation gets a leading space, so it carries 74.
    // A 200-octet line becomes pieces of 75, 74 and 51.
    int limit = 75;
    while (start < bytes.size()) {
        qsizetype end = std::min<qsizetype>(start + limit, bytes.size());
        // Bytes of the form 10xxxxxx continue a UTF-8 sequence; stepping back past them puts the
        // cut before the sequence's lead byte.
        while (end < bytes.size() && (static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80)
            --end;
        if (start)
            folded += QLatin1Char(' ');
        folded += QString::fromUtf8(bytes.mid(start, end - start)) + QStringLiteral("\r\n");
        start = end;
        limit = 74;
    }
    return folded;
}

void forEachVcardLine(const QByteArray &bytes, const std::function<void(const VcardLine &)> &take)
{
    // Holds the logical line being built; it is handed to take only when a physical line starts a
    // new logical line, or at the end.
    VcardLine logical;
    bool have = false;
    bool qpSoft = false; // the line so far is quoted-printable and ended with "="
    qsizetype start = 0;
    int number = 0;
    const qsizetype size = bytes.size();
    while (start < size) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = size;
        ++number;
        QByteArrayView physical = QByteArrayView(bytes).sliced(start, end - start);
        start = end + 1;
        if (physical.endsWith('\r'))
            physical.chop(1);
        if (number == 1 && physical.startsWith("\xEF\xBB\xBF"))
            physical = physical.sliced(3);
        // Offset where the newly appended piece begins, 0 for a fresh line, so the colon search
        // below looks only at new text.
        qsizetype added = 0;
        // Soft break: the trailing '=' is removed and the next physical line is appended whole,
        // leading blanks included. "NOTE;ENCODING=QUOTED-PRINTABLE:ab=" followed by "cd" gives
        // "...:abcd".
        if (have && qpSoft) {
            logical.text.chop(1);
            added = logical.text.size();
            logical.text.append(physical);
        } else if (have && (physical.startsWith(' ') || physical.startsWith('\t'))) {
            added = logical.text.size();
            logical.text.append(physical.sliced(1));
        } else if (physical.trimmed().isEmpty()) {
            qpSoft = false;
            continue;
        } else {
            if (have)
                take(logical);
            logical = VcardLine{number, physical.toByteArray()};
            have = true;
        }
        // Only the new piece is looked at, so that a value soft-broken over
        // many thousand lines is read in time proportional to its length.
        if (logical.colon < 0) {
            const qsizetype colon = logical.text.indexOf(':', added);
            if (colon >= 0) {
                logical.colon = colon;
                // The marker is looked for case-insensitively in the head only, so the word inside
                // a value does not switch on soft-break joining.
                logical.quotedPrintable =
                    QByteArrayView(logical.text).first(colon).toByteArray().toUpper().contains("QUOTED-PRINTABLE");
            }
        }
        // Recomputed after every piece, so a quoted-printable line whose text now ends in '='
        // swallows the next physical line.
        qpSoft = logical.quotedPrintable && logical.text.endsWith('=');
    }
    if (have)
        take(logical);
}

QList<VcardLine> unfoldVcard(const QByteArray &bytes)
{
    QList<VcardLine> lines;
    forEachVcardLine(bytes, [&lines](const VcardLine &line) { lines << line; });
    return lines;
}

VcardProperty parseVcardProperty(const VcardLine &line, bool allUtf8, const QString &file)
{
    // A colon at 0 means no property name, and none at all means no value; both are reported as
    // bad lines.
    const qsizetype colon = line.text.indexOf(':');
    if (colon <= 0)
        badLine(file, line.line, QStringLiteral("linjen er ikke en vCard-linje (navn:værdi)."));
    VcardProperty property;
    property.line = line.line;
    // The head comes first because the encoding and charset it names decide how the value is read:
    // quoted-printable is undone on the bytes, then the bytes become text.
    parseHead(line.text.left(colon), property);
    const QByteArray bytes = undoTransferEncoding(line.text.mid(colon + 1), property, file);
    property.value = decodeCharset(bytes, property, allUtf8, file);
    return property;
}

QString vcardUnescape(const QString &text)
{
    if (!text.contains(QLatin1Char('\\')))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A backslash takes the next character literally, except n or N, which becomes a line
        // break: "\;" gives ";". A backslash at the very end is kept.
        if (c == QLatin1Char('\\') && i + 1 < text.size()) {
            const QChar n = text.at(++i);
            out += (n == QLatin1Char('n') || n == QLatin1Char('N')) ? QChar(u'\n') : n;
        } else {
            out += c;
        }
    }
    return out;
}

QStringList vcardComponents(const QString &value)
{
    // Without any backslash no ';' can be escaped, so a plain split is enough.
    if (!value.contains(QLatin1Char('\\')))
        return value.split(QLatin1Char(';'));
    QStringList parts;
    QString current;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // An escape pair is copied whole so its ';' does not split the part; vcardUnescape
        // resolves it afterwards. "Doe;John\;Jr" gives "Doe" and "John;Jr".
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
    // The text after the last ';' is always added, so "a;" gives two parts, the second empty.
    parts << vcardUnescape(current);
    return parts;
}

QString fromWindows1252(const QByteArray &bytes)
{
    static const char16_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    // fromLatin1 maps each byte to the code point of the same value. Only 0x80-0x9F then differ,
    // and those are looked up at index value - 0x80 in the 32-entry table.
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
        // A '=' as the last byte adds nothing: "abc=" decodes to "abc".
        if (i + 1 == in.size())
            break; // a soft break at the very end
        bool hexOk = false;
        // The two characters after '=' are read as a hex byte ("=C3" gives 0xC3). A failed parse
        // or fewer than two characters left makes ok false and the result empty.
        const int value = in.mid(i + 1, 2).toInt(&hexOk, 16);
        if (!hexOk || i + 2 >= in.size()) {
            *ok = false;
            return {};
        }
        out += static_cast<char>(value);
        // Together with the loop's ++i, this steps past '=' and both digits.
        i += 2;
    }
    return out;
}

} // namespace fjk::Exchange
