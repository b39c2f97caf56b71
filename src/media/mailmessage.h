// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to one e-mail as the e-mail window hands it over.

#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

namespace fjk {

// One e-mail as the e-mail window hands it over. Addresses are the plain
// form checked by normalizedMailAddress(); an empty Cc, subject or
// attachment name leaves its header or part out.
struct MailMessage
{
    QString from;
    QString to;
    QString cc;
    QString subject;
    QString body;
    QString attachmentName; // file name only, no folder
    QByteArray attachmentData;
    QString attachmentType; // MIME type; empty = application/octet-stream
};

// One address as it may travel in an SMTP command and a header: a local part
// of the usual characters and a domain of at least two labels (a domain in
// Danish letters becomes its ASCII form). Nothing for anything else: CR, LF,
// spaces, names with angle brackets, several addresses.
[[nodiscard]] std::optional<QString> normalizedMailAddress(const QString &text);

// The message in RFC 5322 form with MIME: lines end in CRLF, the subject and
// the attachment's name are encoded (RFC 2047 and 2231), the body is UTF-8.
// `now` becomes the Date header; the Message-ID is new on every call.
[[nodiscard]] QByteArray buildMail(const MailMessage &message, const QDateTime &now);

// An RFC 2047 "B" encoding of text for a header, folded into encoded words
// short enough for one line each. CR, LF and other control characters
// become spaces first: a header value never ends its line.
[[nodiscard]] QByteArray encodeHeaderWords(const QString &text);

// Base64 in lines of 76 characters, each ended by CRLF.
[[nodiscard]] QByteArray base64Lines(const QByteArray &data);

} // namespace fjk
