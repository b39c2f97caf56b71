// SPDX-License-Identifier: GPL-3.0-or-later
// Tests: the program's text order and LIKE matching.

#include "textcompare.h"

#include <QTest>

#include <sqlite3.h>

#include <memory>

using namespace fjk;

// Checks the program's case-blind Danish order, the letter a text is filed under, and its LIKE
// matching, both called directly and through SQLite once registerFunctions has installed it.
class TstTextCompare : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void order_data();
    void order();
    void danishSort();
    void filingLetter_data();
    void filingLetter();
    void like_data();
    void like();
    void likeInSql();
};

// Only the sign of expected matters: -1 means a sorts first, 0 equal, 1 after.
void TstTextCompare::order_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("expected");
    QTest::newRow("ascii case") << "anne" << "ANNE" << 0;
    QTest::newRow("danish case") << "ÆBLE" << "æble" << 0;
    QTest::newRow("ø case") << "Ørn" << "øRN" << 0;
    // In Danish order æ, ø and å follow z, in that order.
    QTest::newRow("å after z") << "Åse" << "Zacharias" << 1;
    QTest::newRow("æ before ø") << "æ" << "ø" << -1;
    QTest::newRow("ø before å") << "ø" << "å" << -1;
    QTest::newRow("z before æ") << "z" << "æ" << -1;
    QTest::newRow("prefix first") << "Ann" << "Anne" << -1;
    QTest::newRow("ascii order") << "bo" << "Anne" << 1;
    // An accented letter sorts with its base letter, so the m of Émile against the r of Erik
    // decides first.
    QTest::newRow("accent with base") << "Émile" << "Erik" << -1;
    // When nothing else differs the accented letter comes after the plain one.
    QTest::newRow("accent differs") << "é" << "e" << 1;
    QTest::newRow("ä with æ") << "ä" << "z" << 1;
    // Case is ignored, so "Hansen" ties and ø after o decides.
    QTest::newRow("mixed after ascii prefix") << "Hansen Ø" << "hansen o" << 1;
    QTest::newRow("empty") << "" << "a" << -1;
    // "aa" is the old spelling of å and sorts with it, in any case but "aA".
    QTest::newRow("aa after ø") << "Aabenraa" << "Øster" << 1;
    QTest::newRow("aa after z") << "Aage" << "Zacharias" << 1;
    QTest::newRow("aa inside, after z") << "Kaas" << "Kzar" << 1;
    QTest::newRow("aa inside, after s") << "Kaas" << "Kasper" << 1;
    QTest::newRow("aa at the end") << "Aabenraa" << "Aabenrz" << 1;
    // Aase and Åse tie letter for letter; the old spelling then sorts after å.
    QTest::newRow("aa with å, not equal") << "Aase" << "Åse" << 1;
    // Here the s against t decides before the spelling tie-break is reached.
    QTest::newRow("aa before the next å letter") << "Aase" << "Åte" << -1;
    QTest::newRow("AA and aa equal") << "KAAS" << "kaas" << 0;
    QTest::newRow("Aa and aa equal") << "Aage" << "aage" << 0;
    // Only aa, Aa and AA pair up: aAb reads a, A, b, and A before b gives -1.
    QTest::newRow("aA is two letters") << "aAb" << "ab" << -1;
    // Baaa reads B, å, a and Båb reads B, å, b, so the third letter a before b decides.
    QTest::newRow("aaa is å and a") << "Baaa" << "Båb" << -1;
    QTest::newRow("single a") << "Kas" << "Kbs" << -1;
    QTest::newRow("aa after non-ascii prefix") << "Ølaag" << "Ølz" << 1;
    // A long equal start is skipped in one go: what follows must be read
    // as it would be from the text's beginning.
    QTest::newRow("numbers after a name") << "Anne 10" << "Anne 9" << -1;
    QTest::newRow("numbers after ø") << "Søren 12" << "Søren 13" << -1;
    QTest::newRow("same lead byte, æ and ä") << "Bæk" << "Bäk" << 1;
    // ø and å share their first UTF-8 byte, so the equal start must stop before it; plain byte
    // order would put å first, but ø comes first here.
    QTest::newRow("same lead byte, ø and å") << "Bøg" << "Båg" << -1;
    // Haaa is H, å, a and Haab is H, å, b, so a before b decides.
    QTest::newRow("aa run shared") << "Haaa" << "Haab" << -1;
    // Maab is M, å, b while Maz is M, a, z, and å after a decides before z is reached.
    QTest::newRow("aa run ends differently") << "Maab" << "Maz" << 1;
    // Pairs are taken from the left: Kaaaa is K, å, å and Kaaab is K, å, a, b.
    QTest::newRow("third a pairs") << "Kaaaa" << "Kaaab" << 1;
    QTest::newRow("aa against aA") << "Baa" << "BaA" << 1;
    QTest::newRow("case after a long start") << "Hansen Jensen B" << "hansen jensen a" << 1;
    QTest::newRow("equal apart from case") << "Østergaard Hansen" << "ØSTERGAARD HANSEN" << 0;
    QTest::newRow("accent late") << "Film nummer é" << "Film nummer e" << 1;
    QTest::newRow("both empty") << "" << "" << 0;
    // Annaa ends in the pair å, so Anna, ending in a single a, comes first.
    QTest::newRow("prefix ending in a") << "Anna" << "Annaa" << -1;
    // Past an equal start the longer text sorts after.
    QTest::newRow("longer past an equal start") << "Kirsten 100" << "Kirsten 10" << 1;
}

void TstTextCompare::order()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, expected);
    const int got = text::compareNoCase(a, b);
    // Only the sign is compared; swapping the arguments must flip it, so a row cannot pass through
    // a one-sided order.
    QCOMPARE((got > 0) - (got < 0), expected);
    const int back = text::compareNoCase(b, a);
    QCOMPARE((back > 0) - (back < 0), -expected);
}

// std::sort requires a consistent order; the expected list shows Kaas after Kasper because aa is
// å, and Aabenraa right after Åbenrå because it loses the tie with å.
void TstTextCompare::danishSort()
{
    QStringList names{QStringLiteral("Åse"),   QStringLiteral("ørn"),      QStringLiteral("Zacharias"),
                      QStringLiteral("Æbelø"), QStringLiteral("anne"),     QStringLiteral("Bo"),
                      QStringLiteral("Aage"),  QStringLiteral("Aabenraa"), QStringLiteral("Kaas"),
                      QStringLiteral("Kasper"), QStringLiteral("Åbenrå")};
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return text::compareNoCase(a, b) < 0;
    });
    QCOMPARE(names, (QStringList{QStringLiteral("anne"), QStringLiteral("Bo"), QStringLiteral("Kasper"),
                                 QStringLiteral("Kaas"), QStringLiteral("Zacharias"), QStringLiteral("Æbelø"),
                                 QStringLiteral("ørn"), QStringLiteral("Åbenrå"), QStringLiteral("Aabenraa"),
                                 QStringLiteral("Aage"), QStringLiteral("Åse")}));
}

void TstTextCompare::filingLetter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("letter");
    QTest::newRow("plain") << "Berg" << "B";
    QTest::newRow("small letter") << "carl" << "C";
    QTest::newRow("æ") << "ærø" << "Æ";
    QTest::newRow("ø") << "Østergaard" << "Ø";
    QTest::newRow("å") << "åse" << "Å";
    QTest::newRow("aa as å") << "Aagaard" << "Å";
    QTest::newRow("single a") << "Andersen" << "A";
    QTest::newRow("accent with its letter") << "Émile" << "E";
    QTest::newRow("ä with æ") << "Ängel" << "Æ";
    QTest::newRow("ö with ø") << "Östlund" << "Ø";
    QTest::newRow("ü as y") << "Über" << "Y";
    QTest::newRow("leading blanks") << "  bo" << "B";
    QTest::newRow("digit") << "3M" << "#";
    QTest::newRow("sign") << "(ukendt)" << "#";
    QTest::newRow("empty") << "" << "#";
    QTest::newRow("greek") << "ωmega" << "Ω";
}

// The letter each text is filed under agrees with the order it sorts in:
// the heading sorts before the text it heads.
void TstTextCompare::filingLetter()
{
    QFETCH(QString, text);
    QFETCH(QString, letter);
    QCOMPARE(text::filingLetter(text), letter);
    // "#" gathers digits, signs and empty text, so there is no letter to check the order against.
    if (letter != QLatin1String("#"))
        QVERIFY(text::compareNoCase(letter, text.trimmed()) < 0);
}

// Patterns use * ? # [set] and [!set]; % and _ are ordinary characters.
void TstTextCompare::like_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("matches");
    QTest::newRow("star anywhere") << "*an*" << "Johan" << true;
    QTest::newRow("star case") << "*AN*" << "anne" << true;
    QTest::newRow("star none") << "*an*" << "Bo" << false;
    QTest::newRow("æ folds") << "*Æ*" << "bæk" << true;
    QTest::newRow("å folds") << "å*" << "Åse" << true;
    QTest::newRow("prefix") << "80*" << "8000" << true;
    QTest::newRow("prefix not inside") << "00*" << "8000" << false;
    QTest::newRow("exact") << "800" << "8000" << false;
    QTest::newRow("question") << "B?" << "Bo" << true;
    QTest::newRow("question length") << "B?" << "Bob" << false;
    // # matches exactly one digit, so "#000" takes 8000 but not x000.
    QTest::newRow("hash digit") << "#000" << "8000" << true;
    QTest::newRow("hash letter") << "#000" << "x000" << false;
    QTest::newRow("set") << "[bc]o" << "Co" << true;
    QTest::newRow("range") << "[a-c]*" << "Bente" << true;
    QTest::newRow("negated") << "[!a-c]*" << "Bente" << false;
    QTest::newRow("negated hit") << "[!a-c]*" << "Dorte" << true;
    // A [ with no closing ] is matched as itself.
    QTest::newRow("unclosed bracket literal") << "[ab" << "[ab" << true;
    QTest::newRow("percent literal") << "%" << "abc" << false;
    QTest::newRow("percent itself") << "100%" << "100%" << true;
    QTest::newRow("underscore literal") << "a_c" << "abc" << false;
    // The matcher must retry after a false start: with "xabyabab" the first * must end up covering
    // "xabyab" for the final "ab" to match the end.
    QTest::newRow("backtracking") << "*ab*ab" << "xabyabab" << true;
    QTest::newRow("empty pattern") << "" << "" << true;
    QTest::newRow("star matches empty") << "*" << "" << true;
    QTest::newRow("date text") << "*1997*" << "03-05-1997" << true;
    // Searching stays as typed: "aa" is two letters there.
    QTest::newRow("aa finds aa") << "*aa*" << "Kaas" << true;
    QTest::newRow("å does not find aa") << "*å*" << "Kaas" << false;
    QTest::newRow("aa does not find å") << "*aa*" << "Kås" << false;
}

void TstTextCompare::like()
{
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QFETCH(bool, matches);
    QCOMPARE(text::likeMatch(pattern, text), matches);
}

namespace {
// Returns the first column of each row as text; if preparing fails, the SQLite error message is
// the only entry, so a failed comparison shows why.
QStringList column(sqlite3 *db, const char *sql)
{
    QStringList out;
    sqlite3_stmt *raw = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) {
        out << QString::fromUtf8(sqlite3_errmsg(db));
        return out;
    }
    // The statement is finalised however the function returns.
    const std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> stmt(raw, sqlite3_finalize);
    while (sqlite3_step(raw) == SQLITE_ROW)
        out << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(raw, 0)));
    return out;
}
} // namespace

// Through SQL a pattern is folded once per statement and kept: a pattern that
// changes from row to row, or between runs of the statement, must not be
// matched with the one kept from before.
void TstTextCompare::likeInSql()
{
    sqlite3 *raw = nullptr;
    QCOMPARE(sqlite3_open(":memory:", &raw), SQLITE_OK);
    const std::unique_ptr<sqlite3, decltype(&sqlite3_close)> db(raw, sqlite3_close);
    // The '*' and '?' patterns below only behave like likeMatch because of what registerFunctions
    // installs on this connection.
    QCOMPARE(text::registerFunctions(raw), SQLITE_OK);
    // The row with a NULL pattern must not match, and the rows keep the same patterns as the
    // direct like() rows so both paths can be compared.
    QCOMPARE(sqlite3_exec(raw,
                          "CREATE TABLE T (P TEXT, X TEXT);"
                          "INSERT INTO T VALUES ('*an*', 'Johan'), ('B?', 'Bob'), ('*Æ*', 'bæk'), "
                          "('#000', '8000'), ('[!a-c]*', 'Bente'), ('*an*', 'Bo'), ('*AN*', 'anne'), (NULL, 'x');",
                          nullptr, nullptr, nullptr),
             SQLITE_OK);
    // Each row its own pattern.
    QCOMPARE(column(raw, "SELECT X FROM T WHERE X LIKE P ORDER BY rowid"),
             (QStringList{QStringLiteral("Johan"), QStringLiteral("bæk"), QStringLiteral("8000"), QStringLiteral("anne")}));
    // One pattern for every row, and the same statement run with two patterns.
    QCOMPARE(column(raw, "SELECT X FROM T WHERE X LIKE '*an*' ORDER BY rowid"),
             (QStringList{QStringLiteral("Johan"), QStringLiteral("anne")}));
    sqlite3_stmt *bound = nullptr;
    QCOMPARE(sqlite3_prepare_v2(raw, "SELECT COUNT(*) FROM T WHERE X LIKE ?", -1, &bound, nullptr), SQLITE_OK);
    const std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> stmt(bound, sqlite3_finalize);
    // 'b*' matches Bob, bæk, Bente and Bo (4), '*0' only 8000 (1); running 'b*' again after '*0'
    // shows the kept pattern is replaced whenever the bound text changes.
    for (const auto &[pattern, count] : {std::pair{"b*", 4}, std::pair{"*0", 1}, std::pair{"b*", 4}}) {
        // The statement must be reset before it is bound and stepped again; SQLITE_STATIC suits
        // these literals because they outlive the statement.
        sqlite3_reset(bound);
        sqlite3_bind_text(bound, 1, pattern, -1, SQLITE_STATIC);
        QCOMPARE(sqlite3_step(bound), SQLITE_ROW);
        QCOMPARE(sqlite3_column_int(bound, 0), count);
    }
    // With ! as escape the pattern asks for the text "1*" literally, which no row holds, so only
    // the row with X 'x' is returned.
    QCOMPARE(column(raw, "SELECT X FROM T WHERE X LIKE '1!*' ESCAPE '!' OR X LIKE 'x' ORDER BY rowid"),
             QStringList{QStringLiteral("x")});
}

QTEST_GUILESS_MAIN(TstTextCompare)
#include "tst_textcompare.moc"
