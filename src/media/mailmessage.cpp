// SPDX-License-Identifier: GPL-3.0-or-later
// One e-mail: addresses checked and the message encoded for sending.

#include "mailmessage.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrl>
#include <QUuid>

namespace fjk {

namespace {

// Appended with length 2, so the terminating NUL is left out.
constexpr char CrLf[] = "\r\n";

// Letters, digits and the special characters an unquoted address part may hold.
bool isAtomChar(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    // strchr() also finds the string's own terminating NUL, so '\0' must be ruled out separately.
    return std::strchr("!#$%&'*+/=?^_`{|}~-", c) != nullptr && c != '\0';
}

// Accepts 1 to 64 ASCII atom characters with dots only between them: "ole.hansen" passes, while
// ".ole", "ole." and "ole..hansen" fail, as do quoted forms.
bool validLocalPart(const QString &local)
{
    if (local.isEmpty() || local.size() > 64 || local.startsWith(u'.') || local.endsWith(u'.')
        || local.contains(QLatin1String("..")))
        return false;
    for (const QChar ch : local) {
        if (ch.unicode() > 127)
            return false;
        const char c = static_cast<char>(ch.unicode());
        if (c != '.' && !isAtomChar(c))
            return false;
    }
    return true;
}

// At most 253 characters and at least two labels, each 1 to 63 letters, digits or hyphens that
// neither start nor end with a hyphen; "localhost" and "eksempel.dk." (empty last label) fail.
bool validDomain(const QString &domain)
{
    if (domain.size() > 253)
        return false;
    const QStringList labels = domain.split(u'.');
    if (labels.size() < 2)
        return false;
    static const QRegularExpression label(QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?$"));
    for (const QString &l : labels) {
        if (!label.match(l).hasMatch())
            return false;
    }
    return true;
}

// Control characters (CR and LF above all) would end a header line.
QString withoutControls(const QString &text)
{
    QString out = text;
    for (QChar &ch : out) {
        if (ch.unicode() < 0x20 || ch.unicode() == 0x7f || ch == QChar::LineSeparator
            || ch == QChar::ParagraphSeparator)
            ch = u' ';
    }
    return out;
}

// A Wednesday, 5 March 2025, 14:07:09 at UTC+1 gives "Wed, 5 Mar 2025 14:07:09 +0100"; dayOfWeek()
// counts Monday as 1.
QByteArray rfc5322Date(const QDateTime &when)
{
    static const char *const days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QDate d = when.date();
    const QTime t = when.time();
    const int offset = when.offsetFromUtc() / 60;
    // The sign is written on its own so that an offset of -90 minutes becomes "-0130" instead of a
    // negative number in each field.
    const int absOffset = offset < 0 ? -offset : offset;
    return QByteArray(days[d.dayOfWeek() - 1]) + ", " + QByteArray::number(d.day()) + ' ' + months[d.month() - 1]
           + ' ' + QByteArray::number(d.year()) + ' '
           + QString::asprintf("%02d:%02d:%02d %c%02d%02d", t.hour(), t.minute(), t.second(),
                               offset < 0 ? '-' : '+', absOffset / 60, absOffset % 60)
                 .toLatin1();
}

// RFC 2231 value: UTF-8, percent-encoded except the attribute characters.
QByteArray rfc2231Value(const QString &text)
{
    // Charset, an empty language and then the octets: "brev æ.odt" gives
    // "UTF-8''brev%20%C3%A6.odt".
    QByteArray out("UTF-8''");
    const QByteArray utf8 = text.toUtf8();
    static const char hex[] = "0123456789ABCDEF";
    for (const char c : utf8) {
        const auto u = static_cast<unsigned char>(c);
        const bool plain = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9')
                           || std::strchr("!#$&+-.^_`|~", c) != nullptr;
        // As in isAtomChar, strchr() matches a NUL byte, which must be percent-encoded instead.
        if (plain && u != 0) {
            out += c;
        } else {
            out += '%';
            out += hex[u >> 4];
            out += hex[u & 0xf];
        }
    }
    return out;
}

QByteArray newBoundary()
{
    // "=_" never occurs in base64 text, so no part can contain the boundary.
    QByteArray random(12, Qt::Uninitialized);
    // Three 32-bit values fill the 12 bytes, which become 24 hex digits after "=_fjk_".
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(random.data()), 3);
    return "=_fjk_" + random.toHex();
}

} // namespace

std::optional<QString> normalizedMailAddress(const QString &text)
{
    const qsizetype at = text.lastIndexOf(u'@');
    // The last "@" splits the address; an empty local part (at 0) or an empty domain (at the end)
    // is refused, and a missing "@" gives -1.
    if (at <= 0 || at == text.size() - 1)
        return std::nullopt;
    const QString local = text.left(at);
    QString domain = text.mid(at + 1);
    if (!validLocalPart(local))
        return std::nullopt;
    // A domain in Danish letters travels in its ASCII (punycode) form, by
    // UTS #46 without the transitional mapping, as browsers do: "straße.de"
    // is its own domain, not "strasse.de".
    for (const QChar ch : domain) {
        // Spaces and control characters are refused before the conversion, since validDomain()
        // sees only the converted form.
        if (ch.unicode() <= 0x20 || ch.unicode() == 0x7f)
            return std::nullopt;
    }
    // toAce() returns an empty result for a domain it cannot convert.
    const QByteArray ace = QUrl::toAce(domain, {});
    if (ace.isEmpty())
        return std::nullopt;
    domain = QString::fromLatin1(ace);
    if (!validDomain(domain))
        return std::nullopt;
    return local + u'@' + domain;
}

// Each word is 10 + 48 + 2 = 60 characters; later words follow a CRLF and a space, which continue
// the header on the next line.
QByteArray encodeHeaderWords(const QString &text)
{
    const QByteArray utf8 = withoutControls(text).toUtf8();
    // 36 bytes make 48 base64 characters: with "=?UTF-8?B?", "?=" and the
    // longest header name each word stays within a 76-character line.
    constexpr qsizetype chunk = 36;
    QByteArray out;
    qsizetype pos = 0;
    while (pos < utf8.size()) {
        qsizetype len = std::min(chunk, utf8.size() - pos);
        // Never split a character between two words.
        while (pos + len < utf8.size() && (static_cast<unsigned char>(utf8.at(pos + len)) & 0xC0) == 0x80)
            --len;
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + utf8.mid(pos, len).toBase64() + "?=";
        pos += len;
    }
    return out;
}

// 100 bytes give 136 base64 characters in two lines, of 76 and 60, each ending in CRLF; empty data
// gives an empty result.
QByteArray base64Lines(const QByteArray &data)
{
    const QByteArray encoded = data.toBase64();
    constexpr qsizetype line = 76;
    QByteArray out;
    out.reserve(encoded.size() + (encoded.size() / line + 1) * 2);
    for (qsizetype pos = 0; pos < encoded.size(); pos += line) {
        out.append(encoded.constData() + pos, std::min(line, encoded.size() - pos));
        out.append(CrLf, 2);
    }
    return out;
}

QByteArray buildMail(const MailMessage &message, const QDateTime &now)
{
    const QByteArray from = withoutControls(message.from).toUtf8();
    const QByteArray to = withoutControls(message.to).toUtf8();
    const QByteArray cc = withoutControls(message.cc).toUtf8();
    // The Message-ID uses the sender's domain, or "localhost" when the sender has no "@".
    const QByteArray domain = from.contains('@') ? from.mid(from.lastIndexOf('@') + 1) : QByteArray("localhost");

    QByteArray head;
    head += "Date: " + rfc5322Date(now) + CrLf;
    head += "From: " + from + CrLf;
    head += "To: " + to + CrLf;
    if (!cc.isEmpty())
        head += "Cc: " + cc + CrLf;
    if (!message.subject.isEmpty())
        head += "Subject: " + encodeHeaderWords(message.subject) + CrLf;
    head += "Message-ID: <" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + '@' + domain + '>' + CrLf;
    head += "MIME-Version: 1.0\r\n";

    // The body in the lines of the mail format, UTF-8, in base64 so that no
    // line of it is too long or can be mistaken for the end of the message.
    QString body = message.body;
    // The order matters: CRLF and lone CR first become LF, then every LF becomes CRLF, so
    // "a\r\nb\rc" ends as "a\r\nb\r\nc" with no doubled CR.
    body.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    body.replace(u'\r', u'\n');
    body.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    const QByteArray textPart = "Content-Type: text/plain; charset=UTF-8\r\n"
                                "Content-Transfer-Encoding: base64\r\n\r\n"
                                + base64Lines(body.toUtf8());

    // Without an attachment the text part's headers follow the main headers directly, giving a
    // single-part message.
    if (message.attachmentName.isEmpty())
        return head + textPart;

    const QByteArray boundary = newBoundary();
    const QByteArray type =
        message.attachmentType.isEmpty() ? QByteArray("application/octet-stream") : message.attachmentType.toLatin1();
    QByteArray out;
    const QByteArray data = base64Lines(message.attachmentData);
    // The 1024 spare bytes cover the boundary lines and the part headers.
    out.reserve(head.size() + textPart.size() + data.size() + 1024);
    out += head;
    out += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    // With an empty body the message holds only the attachment part.
    if (!message.body.isEmpty()) {
        out += "--" + boundary + CrLf;
        out += textPart;
    }
    out += "--" + boundary + CrLf;
    // The parameter continues on a line that starts with a space, keeping the header lines short.
    out += "Content-Type: " + type + ";\r\n name*=" + rfc2231Value(message.attachmentName) + CrLf;
    out += "Content-Transfer-Encoding: base64\r\n";
    out += "Content-Disposition: attachment;\r\n filename*=" + rfc2231Value(message.attachmentName) + CrLf;
    out += CrLf;
    out += data;
    // The boundary followed by "--" closes the multipart body.
    out += "--" + boundary + "--\r\n";
    return out;
}

} // namespace fjk
