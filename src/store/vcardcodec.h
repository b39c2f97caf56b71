// SPDX-License-Identifier: GPL-3.0-or-later
// vCard text (2.1, 3.0 and 4.0): escaping and folding lines when written;
// unfolding lines, and splitting each into a property with its parameters
// and decoded value, when read. Which property fills which field is the
// readers' business.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace fjk::Exchange {

// ---- writing ----

// A value with "\", ";", "," and line breaks escaped.
[[nodiscard]] QString vcardEscape(const QString &text);
// The line with its CRLF; longer than 75 octets it is folded, never inside
// a UTF-8 sequence.
[[nodiscard]] QString foldVcardLine(const QString &line);

// ---- reading ----

// One logical line: folded lines joined, and a quoted-printable value's
// soft line breaks ("=" at the end) joined too.
struct VcardLine
{
    int line = 0;                 // where it starts in the file
    QByteArray text;
    qsizetype colon = -1;         // of the first ':', once a piece brought one
    bool quotedPrintable = false; // said so in the part before that colon
};
// The logical lines of a file, without a byte order mark or blank lines.
// Linear in the size of the file, however many pieces a line has.
[[nodiscard]] QList<VcardLine> unfoldVcard(const QByteArray &bytes);
// The same, handed over one at a time as each is complete, so that only one
// logical line is held at once.
void forEachVcardLine(const QByteArray &bytes, const std::function<void(const VcardLine &)> &take);

struct VcardProperty
{
    int line = 0;
    QString name;                       // upper case, without its group ("item1.TEL" -> "TEL")
    QHash<QString, QStringList> params; // upper-case name -> values, lower case
    QString value;                      // decoded to text, still escaped
    [[nodiscard]] QStringList types() const { return params.value(QStringLiteral("TYPE")); }
};
// Splits a logical line into its property, undoing quoted-printable and the
// character set it names. `allUtf8`: the whole file is valid UTF-8, so an
// unlabelled value needs no check of its own. Throws DbError naming `file`
// and the line for what it cannot read.
[[nodiscard]] VcardProperty parseVcardProperty(const VcardLine &line, bool allUtf8, const QString &file);

// A value with its backslash escapes undone ("\n" a line break).
[[nodiscard]] QString vcardUnescape(const QString &text);
// A structured value (N, ADR) split at ";" not escaped, each part unescaped.
[[nodiscard]] QStringList vcardComponents(const QString &value);
// Windows-1252: Latin-1 with letters and signs where Latin-1 has control
// codes (0x80-0x9F). Files labelled Latin-1 are mostly this, too.
[[nodiscard]] QString fromWindows1252(const QByteArray &bytes);
// Quoted-printable decoded; `ok` false for a broken escape.
[[nodiscard]] QByteArray quotedPrintable(const QByteArray &in, bool *ok);

} // namespace fjk::Exchange
