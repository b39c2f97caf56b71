#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>

namespace fjk {

// Box text -> stored value or SQL fragment.
//  0: text column: trimmed of spaces; "" stays "" (never null)
//  1: number column: "" -> null, else the text unchanged
//  2: date column: "" -> null, else the text unchanged
// 10: value for "=" in SQL: "" -> Null, else 'text' (apostrophes doubled)
// 20: pattern for LIKE: "" -> Null, else '*text*' (apostrophes doubled)
// Any other mode gives an invalid QVariant.
[[nodiscard]] QVariant TextToField(const QString &value, int mode);

// Stored value -> box text (modes 0, 1, 3) or number (modes 2, 4).
//  0: text trimmed of spaces, null -> ""
//  1: number in decimal, null -> ""
//  2: yes/no -> 1/0, null -> 0
//  3: date "dd-mm-yyyy", null -> ""
//  4: like 0, but null -> the number 0
[[nodiscard]] QVariant FieldToText(const QVariant &value, int mode);

// A date as the user types it: day, month, year separated by "-", "/" or ".";
// two-digit years are 1930-2029. Also accepts ISO "yyyy-mm-dd". Invalid -> nullopt.
[[nodiscard]] std::optional<QDate> parseDate(const QString &text);

// Trims space characters only (not tabs or newlines), as the conversions do.
[[nodiscard]] QString trimSpaces(const QString &text);

} // namespace fjk
