// SPDX-License-Identifier: GPL-3.0-or-later
// CSV text as Danish spreadsheets write and read it: ";" between fields,
// RFC 4180 quotes, and the apostrophe that keeps a cell from being run as a
// formula. Text only: which columns mean what is the readers' business.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace fjk::Exchange {

// One field as written: in double quotes (doubled inside) when it holds
// ";", a quote or a line break, or starts or ends with a space.
[[nodiscard]] QString csvField(const QString &text);

struct CsvRecord
{
    int line = 0; // where it starts in the file
    QStringList fields;
};
// Splits CSV text (`separator` between fields, RFC 4180 quotes); throws
// DbError naming `file` and the line for an unterminated quote, a line of
// more than CsvColumnLimit fields or a file of more than CsvRecordLimit
// records. Empty lines are no records. Linear in the text.
[[nodiscard]] QList<CsvRecord> parseCsv(const QString &text, const QString &file, QChar separator = QLatin1Char(';'));
inline constexpr int CsvColumnLimit = 1000;
inline constexpr int CsvRecordLimit = 1000000;

// The separator of a CSV text: whichever of ";", "," and tab its first line
// holds most of outside quotes; ";" when it holds none.
[[nodiscard]] QChar detectSeparator(QStringView text);

// A spreadsheet runs a cell starting with "=", "+", "-", "@", a tab or a
// carriage return as a formula, also behind apostrophes once one is taken
// away. guardFormula puts one apostrophe before such a cell; unguardFormula
// takes exactly that one away again.
[[nodiscard]] bool startsFormula(QStringView text);
[[nodiscard]] QString guardFormula(const QString &text);
[[nodiscard]] QString unguardFormula(const QString &text);

// The bytes of a CSV file as text: UTF-8, its byte order mark taken away.
// Throws DbError naming `file` for anything else.
[[nodiscard]] QString decodeUtf8Text(const QByteArray &bytes, const QString &file);
// The bytes of a text file from anywhere: UTF-8 or UTF-16 by its byte order
// mark, UTF-8 without one when it is valid UTF-8, else Windows-1252 (what
// Danish spreadsheets save "CSV" as). `encoding` gets the name of what it
// was read as. Throws DbError naming `file` for broken UTF-16.
[[nodiscard]] QString decodeAnyText(const QByteArray &bytes, const QString &file, QString *encoding = nullptr);

} // namespace fjk::Exchange
