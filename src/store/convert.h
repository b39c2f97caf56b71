// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to the conversions between box texts, stored values and SQL.

#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>

namespace fjk {

// How a box's text becomes a stored value or a piece of SQL.
enum class ToField {
    Text = 0,       // text column: trimmed of spaces; "" stays "" (never null)
    Number = 1,     // number column: "" -> null, else the text unchanged
    Date = 2,       // date column: "" -> null, else the text unchanged
    SqlValue = 10,  // value for "=" in SQL: "" -> Null, else 'text' (apostrophes doubled)
    SqlPattern = 20 // pattern for LIKE: "" -> Null, else '*text*' (apostrophes doubled)
};

// How a stored value becomes box text (Text, Number, Date) or a number
// (YesNo, TextOrZero).
enum class ToText {
    Text = 0,      // text trimmed of spaces, null -> ""
    Number = 1,    // number in decimal, null -> ""
    YesNo = 2,     // yes/no -> 1/0, null -> 0
    Date = 3,      // date "dd-mm-yyyy", null -> ""
    TextOrZero = 4 // like Text, but null -> the number 0
};

// A value outside the enumeration gives an invalid QVariant.
[[nodiscard]] QVariant TextToField(const QString &value, ToField mode);
[[nodiscard]] QVariant FieldToText(const QVariant &value, ToText mode);

// A date as the user types it: day, month, year separated by "-", "/" or ".";
// two-digit years are 1930-2029. Also accepts ISO "yyyy-mm-dd". Invalid -> nullopt.
[[nodiscard]] std::optional<QDate> parseDate(const QString &text);

// Trims space characters only (not tabs or newlines), as the conversions do.
[[nodiscard]] QString trimSpaces(const QString &text);

} // namespace fjk
