// SPDX-License-Identifier: GPL-3.0-or-later
// The program's text order: Unicode case folding and Danish letters after z.

#include "textcompare.h"

#include <QChar>
#include <QList>

#include <sqlite3.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace fjk::text {

bool likeMatchFolded(std::u32string_view p, std::u32string_view t, char32_t escape) noexcept;

namespace {

constexpr char32_t Replacement = 0xFFFD;

// Reads one code point from UTF-8 and advances i; a broken sequence gives U+FFFD.
char32_t decode(std::string_view s, size_t &i) noexcept
{
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int extra = 0;
    char32_t cp = 0;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        cp = b0 & 0x07;
    } else {
        ++i;
        return Replacement;
    }
    if (i + static_cast<size_t>(extra) >= s.size()) {
        i = s.size();
        return Replacement;
    }
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
        if ((b & 0xC0) != 0x80) {
            i += static_cast<size_t>(k);
            return Replacement;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    i += static_cast<size_t>(extra) + 1;
    return cp;
}

inline char32_t asciiLower(char32_t c) noexcept
{
    return (c >= 'A' && c <= 'Z') ? c + 32 : c;
}

inline char32_t fold(char32_t c) noexcept
{
    if (c < 0x80)
        return asciiLower(c);
    return QChar::toCaseFolded(c);
}

struct Weight
{
    uint32_t primary;
    uint32_t secondary;
};

// Primary weights: an ASCII character c weighs lower(c) << 8; the Danish
// letters sit just after z; any other letter without an ASCII base weighs
// more than everything ASCII, by its folded code point.
constexpr uint32_t AfterZ = static_cast<uint32_t>('z') << 8;
constexpr uint32_t Ae = AfterZ + 1, Oe = AfterZ + 2, Aa = AfterZ + 3;
constexpr uint32_t Beyond = 0x01000000;
constexpr char32_t TableEnd = 0x250; // Latin-1 and Latin Extended-A/B

std::array<Weight, TableEnd> makeLatinTable()
{
    std::array<Weight, TableEnd> table{};
    for (char32_t c = 0; c < TableEnd; ++c) {
        const char32_t folded = fold(c);
        Weight w{Beyond + folded, folded};
        if (folded < 0x80) {
            w.primary = folded << 8;
        } else if (folded == 0xE6 || folded == 0xE4) { // æ ä
            w.primary = Ae;
        } else if (folded == 0xF8 || folded == 0xF6) { // ø ö
            w.primary = Oe;
        } else if (folded == 0xE5) { // å
            w.primary = Aa;
        } else if (folded == 0xFC) { // ü sorts as y in Danish
            w.primary = static_cast<uint32_t>('y') << 8;
        } else if (folded < 0x10000) {
            const QString decomposed = QChar(static_cast<char16_t>(folded)).decomposition();
            if (!decomposed.isEmpty() && decomposed.at(0).unicode() < 0x80 && decomposed.at(0).isLetter())
                w.primary = asciiLower(decomposed.at(0).unicode()) << 8;
        }
        table[c] = w;
    }
    return table;
}

inline Weight weight(char32_t c) noexcept
{
    static const std::array<Weight, TableEnd> latin = makeLatinTable();
    if (c < 0x80) {
        const uint32_t l = asciiLower(c);
        return {l << 8, l};
    }
    if (c < TableEnd)
        return latin[c];
    const char32_t folded = fold(c);
    return {Beyond + folded, folded};
}

// "aa", "Aa" and "AA" (not "aA") at byte i: the old spelling of å, which
// Danish dictionaries and telephone books sort as å.
inline bool doubleA(std::string_view s, size_t i) noexcept
{
    if (i + 1 >= s.size())
        return false;
    const char first = s[i], second = s[i + 1];
    return (first == 'a' && second == 'a') || (first == 'A' && (second == 'a' || second == 'A'));
}

// Sorts with å; the secondary weight keeps it apart from å itself (and
// after it), so "Aabenraa" and "Åbenrå" are not equal.
constexpr Weight DoubleAWeight{Aa, 0xE5 + 1};

// The weight of the character at byte i, advancing i past it ("aa" counts as one).
inline Weight nextWeight(std::string_view s, size_t &i) noexcept
{
    if (doubleA(s, i)) {
        i += 2;
        return DoubleAWeight;
    }
    return weight(decode(s, i));
}

// Full comparison from byte offsets where both texts are equal so far (and
// no "aa" started before them).
int compareFrom(std::string_view a, std::string_view b, size_t i, size_t j) noexcept
{
    int secondary = 0;
    while (i < a.size() && j < b.size()) {
        const Weight wa = nextWeight(a, i);
        const Weight wb = nextWeight(b, j);
        if (wa.primary != wb.primary)
            return wa.primary < wb.primary ? -1 : 1;
        if (secondary == 0 && wa.secondary != wb.secondary)
            secondary = wa.secondary < wb.secondary ? -1 : 1;
    }
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return secondary;
}

void foldInto(std::string_view s, std::u32string &out)
{
    // Every code point takes at least one byte.
    out.resize(s.size());
    size_t n = 0;
    size_t i = 0;
    while (i < s.size())
        out[n++] = fold(decode(s, i));
    out.resize(n);
}

std::u32string foldedCodePoints(std::string_view s)
{
    std::u32string out;
    foldInto(s, out);
    return out;
}

std::u32string foldedCodePoints(const QString &s)
{
    std::u32string out;
    out.reserve(static_cast<size_t>(s.size()));
    for (const char32_t c : s.toUcs4())
        out.push_back(fold(c));
    return out;
}

// One [...] set starting after '['; on success `end` is just past ']'.
bool parseSet(std::u32string_view p, size_t start, size_t &end, char32_t c, bool &matches) noexcept
{
    size_t k = start;
    bool negate = false;
    if (k < p.size() && p[k] == U'!') {
        negate = true;
        ++k;
    }
    bool hit = false;
    bool any = false;
    while (k < p.size() && p[k] != U']') {
        const char32_t lo = p[k];
        if (k + 2 < p.size() && p[k + 1] == U'-' && p[k + 2] != U']') {
            const char32_t hi = p[k + 2];
            if (c >= lo && c <= hi)
                hit = true;
            k += 3;
        } else {
            if (c == lo)
                hit = true;
            ++k;
        }
        any = true;
    }
    if (k >= p.size() || p[k] != U']')
        return false; // no closing bracket: '[' is a plain character
    end = k + 1;
    matches = any && (hit != negate);
    return true;
}

void likeResult(sqlite3_context *ctx, std::u32string_view pattern, sqlite3_value *text, char32_t escape)
{
    thread_local std::u32string value;
    const auto *t = reinterpret_cast<const char *>(sqlite3_value_text(text));
    const int tn = sqlite3_value_bytes(text);
    foldInto(std::string_view(t ? t : "", static_cast<size_t>(tn)), value);
    sqlite3_result_int(ctx, likeMatchFolded(pattern, value, escape) ? 1 : 0);
}

void likeFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    char32_t escape = 0;
    if (argc == 3) {
        if (sqlite3_value_type(argv[2]) == SQLITE_NULL) {
            sqlite3_result_null(ctx);
            return;
        }
        const auto *e = reinterpret_cast<const char *>(sqlite3_value_text(argv[2]));
        const std::string_view esc(e ? e : "", static_cast<size_t>(sqlite3_value_bytes(argv[2])));
        size_t i = 0;
        if (!esc.empty())
            escape = fold(decode(esc, i));
        if (esc.empty() || i != esc.size()) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
    }
    // like(pattern, text): "text LIKE pattern" arrives with the pattern first.
    // A search runs one pattern over every row: it is folded once and kept
    // with the statement, and each row's text is folded into one buffer.
    if (const auto *kept = static_cast<const std::u32string *>(sqlite3_get_auxdata(ctx, 0))) {
        likeResult(ctx, *kept, argv[1], escape);
        return;
    }
    const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const int pn = sqlite3_value_bytes(argv[0]);
    auto pattern = std::make_unique<std::u32string>(foldedCodePoints(std::string_view(p ? p : "", static_cast<size_t>(pn))));
    likeResult(ctx, *pattern, argv[1], escape);
    // Last: SQLite may delete what it is given at once.
    sqlite3_set_auxdata(ctx, 0, pattern.release(), [](void *kept) { delete static_cast<std::u32string *>(kept); });
}

int collate(void *, int na, const void *a, int nb, const void *b)
{
    return compareNoCase(std::string_view(static_cast<const char *>(a), static_cast<size_t>(na)),
                         std::string_view(static_cast<const char *>(b), static_cast<size_t>(nb)));
}

} // namespace

int compareNoCase(std::string_view a, std::string_view b) noexcept
{
    // Sorting a name list compares texts that mostly share their start
    // ("Hansen 1041", "Hansen 1042"): the equal bytes are passed over a
    // word at a time. The comparison then starts where reading from the
    // beginning would be: not inside a character, nor inside a run of
    // a's (whose pairs as å are counted from the run's start).
    const size_t n = std::min(a.size(), b.size());
    size_t i = 0;
    while (i + sizeof(uint64_t) <= n) {
        uint64_t wa, wb;
        std::memcpy(&wa, a.data() + i, sizeof wa);
        std::memcpy(&wb, b.data() + i, sizeof wb);
        if (wa != wb)
            break;
        i += sizeof wa;
    }
    while (i < n && a[i] == b[i])
        ++i;
    if (i == a.size() && i == b.size())
        return 0;
    while (i > 0 && (static_cast<unsigned char>(a[i - 1]) & 0x80))
        --i;
    while (i > 0 && (a[i - 1] | 0x20) == 'a')
        --i;
    for (; i < n; ++i) {
        const auto ca = static_cast<unsigned char>(a[i]);
        const auto cb = static_cast<unsigned char>(b[i]);
        if ((ca | cb) & 0x80)
            return compareFrom(a, b, i, i);
        // An "a" may begin an "aa", which sorts as å: the full comparison decides.
        if (((ca | 0x20) == 'a' || (cb | 0x20) == 'a') && (doubleA(a, i) || doubleA(b, i)))
            return compareFrom(a, b, i, i);
        if (ca != cb) {
            const char32_t la = asciiLower(ca), lb = asciiLower(cb);
            if (la != lb)
                return la < lb ? -1 : 1;
        }
    }
    if (a.size() == b.size())
        return 0;
    // The longer one may go on with non-ASCII text; an ended text sorts first anyway.
    return a.size() < b.size() ? -1 : 1;
}

int compareNoCase(const QString &a, const QString &b)
{
    const QByteArray ua = a.toUtf8(), ub = b.toUtf8();
    return compareNoCase(std::string_view(ua.constData(), static_cast<size_t>(ua.size())),
                         std::string_view(ub.constData(), static_cast<size_t>(ub.size())));
}

QByteArray matchKey(std::string_view s)
{
    // The primary weights, four bytes each: equal keys, equal texts up to
    // case and accents (the secondary weights left out).
    QByteArray key;
    key.reserve(static_cast<qsizetype>(s.size()) * 4);
    size_t i = 0;
    while (i < s.size()) {
        const uint32_t w = nextWeight(s, i).primary;
        const char bytes[4] = {static_cast<char>(w >> 24), static_cast<char>(w >> 16), static_cast<char>(w >> 8),
                               static_cast<char>(w)};
        key.append(bytes, 4);
    }
    return key;
}

QByteArray matchKey(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    return matchKey(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
}

QString filingLetter(const QString &text)
{
    const QString t = text.trimmed();
    const QByteArray utf8 = t.left(2).toUtf8();
    const std::string_view s(utf8.constData(), static_cast<size_t>(utf8.size()));
    if (s.empty())
        return QStringLiteral("#");
    size_t i = 0;
    const Weight w = nextWeight(s, i);
    if (w.primary == Ae)
        return QStringLiteral("Æ");
    if (w.primary == Oe)
        return QStringLiteral("Ø");
    if (w.primary == Aa)
        return QStringLiteral("Å");
    if (w.primary < Beyond) {
        const auto base = static_cast<char>(w.primary >> 8);
        if (base >= 'a' && base <= 'z')
            return QString(QChar::fromLatin1(static_cast<char>(base - 'a' + 'A')));
        return QStringLiteral("#");
    }
    const char32_t first = t.toUcs4().value(0);
    if (!QChar::isLetter(first))
        return QStringLiteral("#");
    return QString::fromUcs4(&first, 1).toUpper();
}

bool likeMatch(std::u32string_view pattern, std::u32string_view text, char32_t escape)
{
    std::u32string p, t;
    p.reserve(pattern.size());
    t.reserve(text.size());
    for (const char32_t c : pattern)
        p.push_back(fold(c));
    for (const char32_t c : text)
        t.push_back(fold(c));
    return likeMatchFolded(p, t, escape ? fold(escape) : 0);
}

bool likeMatch(const QString &pattern, const QString &text)
{
    return likeMatchFolded(foldedCodePoints(pattern), foldedCodePoints(text), 0);
}

// Both texts already case-folded. Greedy matching with one backtrack point:
// enough for '*' since every other token matches exactly one character.
bool likeMatchFolded(std::u32string_view p, std::u32string_view t, char32_t escape) noexcept
{
    size_t pi = 0, ti = 0;
    size_t starP = std::u32string_view::npos, starT = 0;
    while (ti < t.size()) {
        bool ok = false;
        size_t next = pi;
        if (pi < p.size()) {
            const char32_t pc = p[pi];
            if (escape != 0 && pc == escape && pi + 1 < p.size()) {
                ok = p[pi + 1] == t[ti];
                next = pi + 2;
            } else if (pc == U'*') {
                starP = pi++;
                starT = ti;
                continue;
            } else if (pc == U'?') {
                ok = true;
                next = pi + 1;
            } else if (pc == U'#') {
                ok = t[ti] >= U'0' && t[ti] <= U'9';
                next = pi + 1;
            } else if (pc == U'[') {
                size_t end = 0;
                bool matches = false;
                if (parseSet(p, pi + 1, end, t[ti], matches)) {
                    ok = matches;
                    next = end;
                } else {
                    ok = pc == t[ti];
                    next = pi + 1;
                }
            } else {
                ok = pc == t[ti];
                next = pi + 1;
            }
        }
        if (ok) {
            pi = next;
            ++ti;
        } else if (starP != std::u32string_view::npos) {
            pi = starP + 1;
            ti = ++starT;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == U'*')
        ++pi;
    return pi == p.size();
}

int registerFunctions(sqlite3 *db) noexcept
{
    int rc = sqlite3_create_collation_v2(db, "NOCASE", SQLITE_UTF8, nullptr, &collate, nullptr);
    if (rc != SQLITE_OK)
        return rc;
    constexpr int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    rc = sqlite3_create_function_v2(db, "like", 2, flags, nullptr, &likeFunction, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        return rc;
    return sqlite3_create_function_v2(db, "like", 3, flags, nullptr, &likeFunction, nullptr, nullptr, nullptr);
}

} // namespace fjk::text
