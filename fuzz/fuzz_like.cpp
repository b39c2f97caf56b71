// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target: the LIKE function and the text collation over any pattern and text.

// LIKE patterns come from the search windows' boxes and texts from the file;
// the input is "pattern NUL text". The collation sees the same bytes as
// SQLite hands them over, which need not be valid UTF-8.
#include "textcompare.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view all(reinterpret_cast<const char *>(data), size);
    const size_t split = all.find('\0');
    const std::string_view pattern = all.substr(0, split);
    const std::string_view text = split == std::string_view::npos ? std::string_view() : all.substr(split + 1);
    const QString p = QString::fromUtf8(pattern.data(), static_cast<qsizetype>(pattern.size()));
    const QString t = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    (void)fjk::text::likeMatch(p, t);
    const std::u32string up = p.toStdU32String();
    const std::u32string ut = t.toStdU32String();
    (void)fjk::text::likeMatch(up, ut, U'\\');
    const int ab = fjk::text::compareNoCase(pattern, text);
    const int ba = fjk::text::compareNoCase(text, pattern);
    // An order needs antisymmetry, or sorting and the name lists go wrong.
    if ((ab < 0 && ba <= 0) || (ab > 0 && ba >= 0) || (ab == 0 && ba != 0))
        __builtin_trap();
    return 0;
}
