// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to the program's text order and LIKE matching.

#pragma once

#include <QByteArray>
#include <QString>

#include <string_view>

struct sqlite3;

namespace fjk::text {

// Compares two UTF-8 texts as the program orders them: letters folded to one
// case for all of Unicode (Æ = æ), Danish order (æ, ø, å after z; ä and ö
// sort with æ and ø, accented letters with their base letter; "aa", "Aa"
// and "AA" sort as å, as in Danish dictionaries: Aabenraa after Øster).
// Texts that differ only in accents (or in å against aa) compare unequal,
// accent-free first. LIKE is not affected: "aa" finds "aa".
// Returns <0, 0 or >0.
[[nodiscard]] int compareNoCase(std::string_view a, std::string_view b) noexcept;
[[nodiscard]] int compareNoCase(const QString &a, const QString &b);

// The text as that order sees it when neither case nor accents count: two
// texts have the same key exactly when they differ at most in case and
// accents: "René" = "RENE", "Aabenraa" = "Åbenrå", "Ærö" = "ærø", but
// "Soren" is not "Søren" (ø is a letter of its own). For finding records
// that look the same; the key is no order.
[[nodiscard]] QByteArray matchKey(std::string_view utf8);
[[nodiscard]] QByteArray matchKey(const QString &text);

// The letter a text is filed under in that order, as a heading over a sorted
// list: "Ærø" under Æ, "Aabenraa" and "åben" under Å, "Émile" under E, "Über"
// under Y. Leading blanks are skipped; a text that does not start with a
// letter (or is empty) is filed under "#".
[[nodiscard]] QString filingLetter(const QString &text);

// The classic LIKE: * any run of characters, ? one character, # one digit,
// [abc], [a-z] and [!...] one character of (not of) a set; everything else
// literal, % and _ included. Letters match without regard to case. When
// `escape` is not 0, the character after it is taken literally.
[[nodiscard]] bool likeMatch(std::u32string_view pattern, std::u32string_view text, char32_t escape = 0);
[[nodiscard]] bool likeMatch(const QString &pattern, const QString &text);

// Replaces NOCASE and like() (2 and 3 arguments) on this connection.
// Returns an SQLite result code.
[[nodiscard]] int registerFunctions(sqlite3 *db) noexcept;

} // namespace fjk::text
