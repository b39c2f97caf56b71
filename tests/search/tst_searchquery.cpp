// SPDX-License-Identifier: GPL-3.0-or-later
// The search SQL assembly as a function: a table of what is typed against the
// query text and bound values, and the values run against a real database.
// No window is made.
#include "gridmodel.h"
#include "searchbase.h"
#include "searchquery.h"
#include "testdb.h"

#include <QTest>

using namespace fjk;

namespace {

// The join condition is kept as one constant so that contactSearch's joined FROM and the joined
// prefix that assembly_data expects are always the same text.
const QString JoinedOn = QStringLiteral("TPERSON.POSTNR = SVALGBOX.VALGALFA AND TPERSON.VALGNAVN = SVALGBOX.VALGNAVN");

// A small search of the contacts: a pattern, a lookup code, a number, a
// date pattern joined by its own word, and a text that stands for a whole
// condition. A kind choice where the case asks for one.
SearchConfig contactSearch(bool withKind)
{
    // The criteria order is the order of the five typed texts in every data table: index 0 is
    // FORNAVN and index 4 is EFTERNAVN. badNumber reports index 2 for PERSONID.
    SearchConfig c;
    c.select = QStringLiteral("SELECT FORNAVN, PERSONID");
    c.from = QStringLiteral(" FROM TPERSON");
    // Criteria without a joiner are joined by AND with no spaces around it, so the expected text
    // reads "?AND". FODSELSDATO's " OR" goes in front of its own piece. The text "UDEN" in
    // EFTERNAVN is replaced by its condition only when the letter case matches exactly.
    c.criteria = {
        {.name = QStringLiteral("FORNAVN"), .piece = QStringLiteral(" FORNAVN LIKE "), .mode = ToField::SqlPattern},
        {.name = QStringLiteral("POSTNR"), .piece = QStringLiteral(" POSTNR = "), .mode = ToField::SqlValue},
        {.name = QStringLiteral("PERSONID"), .piece = QStringLiteral(" PERSONID = "), .mode = ToField::Number},
        {.name = QStringLiteral("FODSELSDATO"), .piece = QStringLiteral(" FODSELSDATO LIKE "),
         .mode = ToField::SqlPattern, .joiner = QStringLiteral(" OR")},
        {.name = QStringLiteral("EFTERNAVN"), .piece = QStringLiteral(" EFTERNAVN LIKE "), .mode = ToField::SqlPattern,
         .conditionForText = {{QStringLiteral("UDEN"), QStringLiteral(" EFTERNAVN IS NULL")}}},
    };
    // When a POSTNR text is typed, this FROM with the LEFT JOIN replaces the plain one. The rows
    // "lookup code picks the joined FROM" and "combined" expect it.
    c.fromVariants = {{{QStringLiteral("POSTNR")}, QStringLiteral(" FROM TPERSON LEFT JOIN SVALGBOX ON ")
                                                       + JoinedOn}};
    // The sort number in SearchEntry counts from 1. Sort 1 gives " ORDER BY FORNAVN", sort 2 gives
    // " ORDER BY POSTNR", and sort 0 adds no ORDER BY.
    c.sorts = {{QStringLiteral("Fornavn"), QStringLiteral(" ORDER BY FORNAVN")},
               {QStringLiteral("Postnr."), QStringLiteral(" ORDER BY POSTNR")}};
    // The kind choice exists only when a case asks for one. Kind 2 picks the second piece, "
    // VALGNAVN = 'FAM'", which is put after all criteria with " AND".
    if (withKind)
        c.kind = KindChoice{.name = QStringLiteral("optTYPE"),
                            .labels = {QStringLiteral("Venner"), QStringLiteral("Familie")},
                            .pieces = {QStringLiteral(" VALGNAVN = 'VEN'"), QStringLiteral(" VALGNAVN = 'FAM'")},
                            .joiner = QStringLiteral(" AND")};
    return c;
}

// A bound value with its type, so that 12 and '12' differ.
QString described(const QVariant &value)
{
    // The type id keeps 12 bound as an integer apart from '12' bound as text. A double is printed
    // with 17 significant digits, so a value too large for 64 bits shows as "real:1e+20".
    switch (value.typeId()) {
    case QMetaType::LongLong:
        return QStringLiteral("int:") + value.toString();
    case QMetaType::Double:
        return QStringLiteral("real:") + QString::number(value.toDouble(), 'g', 17);
    case QMetaType::QString:
        return QStringLiteral("text:") + value.toString();
    default:
        return QStringLiteral("other:") + value.toString();
    }
}

// Values are described in binding order, so comparing the lists also checks the order of the
// parameters.
QStringList described(const QList<QVariant> &values)
{
    QStringList out;
    for (const QVariant &v : values)
        out.append(described(v));
    return out;
}

} // namespace

class tst_SearchQuery : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void assembly_data();
    void assembly();
    void badNumber_data();
    void badNumber();
    void typedValuesMatchAsTyped_data();
    void typedValuesMatchAsTyped();
};

// An empty sql column means assembleSearch must return no query. The parameters column is then
// empty, and shown is not checked.
void tst_SearchQuery::assembly_data()
{
    QTest::addColumn<QStringList>("typed"); // FORNAVN, POSTNR, PERSONID, FODSELSDATO, EFTERNAVN
    QTest::addColumn<int>("sort");
    QTest::addColumn<int>("kind"); // 0: no kind choice
    QTest::addColumn<QString>("sql"); // "" when nothing runs
    QTest::addColumn<QStringList>("parameters");
    QTest::addColumn<QString>("shown");

    // The WHERE ends in a space and every piece starts with one, so the expected text holds two
    // spaces, as in "WHERE  FORNAVN".
    const QString select = QStringLiteral("SELECT FORNAVN, PERSONID FROM TPERSON WHERE ");
    const QString joined = "SELECT FORNAVN, PERSONID FROM TPERSON LEFT JOIN SVALGBOX ON " + JoinedOn + " WHERE ";
    QTest::newRow("nothing typed") << QStringList{"", "", "", "", ""} << 1 << 0 << "" << QStringList{} << "";
    // A kind chosen with nothing typed still gives no query, so a kind alone does not make a
    // search.
    QTest::newRow("only a kind chosen") << QStringList{"", "", "", "", ""} << 1 << 2 << "" << QStringList{} << "";
    // A pattern is wrapped in stars on both sides: "an" is bound as "*an*". The sql text carries a
    // "?", while shown puts the quoted value in its place.
    QTest::newRow("one pattern, empty ones skipped")
        << QStringList{"an", "", "", "", ""} << 1 << 0 << select + " FORNAVN LIKE ? ORDER BY FORNAVN"
        << QStringList{"text:*an*"} << select + " FORNAVN LIKE '*an*' ORDER BY FORNAVN";
    QTest::newRow("lookup code picks the joined FROM")
        << QStringList{"", "8000", "", "", ""} << 2 << 0
        << joined + " POSTNR = ? ORDER BY POSTNR"
        << QStringList{"text:8000"}
        << joined + " POSTNR = '8000' ORDER BY POSTNR";
    QTest::newRow("number") << QStringList{"", "", "12", "", ""} << 1 << 0
                            << select + " PERSONID = ? ORDER BY FORNAVN" << QStringList{"int:12"}
                            << select + " PERSONID = 12 ORDER BY FORNAVN";
    // The bound value is the integer 7, but shown keeps the text as typed, "007".
    QTest::newRow("number with leading zeros") << QStringList{"", "", "007", "", ""} << 1 << 0
                                               << select + " PERSONID = ? ORDER BY FORNAVN" << QStringList{"int:7"}
                                               << select + " PERSONID = 007 ORDER BY FORNAVN";
    // Twenty nines do not fit in 64 bits, so the value is bound as a double, 1e+20, while shown
    // keeps the typed digits.
    QTest::newRow("number beyond 64 bits") << QStringList{"", "", "99999999999999999999", "", ""} << 1 << 0
                                           << select + " PERSONID = ? ORDER BY FORNAVN"
                                           << QStringList{"real:1e+20"}
                                           << select + " PERSONID = 99999999999999999999 ORDER BY FORNAVN";
    QTest::newRow("date pattern") << QStringList{"", "", "", "12-05", ""} << 1 << 0
                                  << select + " FODSELSDATO LIKE ? ORDER BY FORNAVN" << QStringList{"text:*12-05*"}
                                  << select + " FODSELSDATO LIKE '*12-05*' ORDER BY FORNAVN";
    // The first criterion has no joining word, and each later one is preceded by its own.
    // FODSELSDATO brings " OR" and the rest bring "AND".
    QTest::newRow("combined, each after its joining word")
        << QStringList{"an", "8000", "12", "1997", "sen"} << 1 << 0
        << joined + " FORNAVN LIKE ?AND POSTNR = ?AND PERSONID = ? OR FODSELSDATO LIKE ?AND EFTERNAVN LIKE ? "
                    "ORDER BY FORNAVN"
        << QStringList{"text:*an*", "text:8000", "int:12", "text:*1997*", "text:*sen*"}
        << joined + " FORNAVN LIKE '*an*'AND POSTNR = '8000'AND PERSONID = 12 OR FODSELSDATO LIKE '*1997*'AND "
                    "EFTERNAVN LIKE '*sen*' ORDER BY FORNAVN";
    // The condition that "UDEN" stands for binds no value, so there is only one parameter.
    QTest::newRow("a text standing for a condition")
        << QStringList{"an", "", "", "", "UDEN"} << 1 << 0
        << select + " FORNAVN LIKE ?AND EFTERNAVN IS NULL ORDER BY FORNAVN" << QStringList{"text:*an*"}
        << select + " FORNAVN LIKE '*an*'AND EFTERNAVN IS NULL ORDER BY FORNAVN";
    QTest::newRow("that text in other letter case is a pattern")
        << QStringList{"", "", "", "", "uden"} << 1 << 0 << select + " EFTERNAVN LIKE ? ORDER BY FORNAVN"
        << QStringList{"text:*uden*"} << select + " EFTERNAVN LIKE '*uden*' ORDER BY FORNAVN";
    // The kind piece comes after the last criterion, and its " AND" adds a space before the piece.
    QTest::newRow("kind closes the criteria")
        << QStringList{"an", "", "", "", ""} << 1 << 2
        << select + " FORNAVN LIKE ? AND VALGNAVN = 'FAM' ORDER BY FORNAVN" << QStringList{"text:*an*"}
        << select + " FORNAVN LIKE '*an*' AND VALGNAVN = 'FAM' ORDER BY FORNAVN";
    QTest::newRow("no sort chosen") << QStringList{"an", "", "", "", ""} << 0 << 0
                                    << select + " FORNAVN LIKE ?" << QStringList{"text:*an*"}
                                    << select + " FORNAVN LIKE '*an*'";
    QTest::newRow("typed wildcards stay in the value")
        << QStringList{"a*b?", "", "", "", ""} << 1 << 0 << select + " FORNAVN LIKE ? ORDER BY FORNAVN"
        << QStringList{"text:*a*b?*"} << select + " FORNAVN LIKE '*a*b?*' ORDER BY FORNAVN";
    // Only shown doubles the apostrophe. The bound value keeps the single one.
    QTest::newRow("apostrophe") << QStringList{"", "", "", "", "O'Brien"} << 1 << 0
                                << select + " EFTERNAVN LIKE ? ORDER BY FORNAVN" << QStringList{"text:*O'Brien*"}
                                << select + " EFTERNAVN LIKE '*O''Brien*' ORDER BY FORNAVN";
    QTest::newRow("percent and underscore") << QStringList{"50%_x", "", "", "", ""} << 1 << 0
                                            << select + " FORNAVN LIKE ? ORDER BY FORNAVN"
                                            << QStringList{"text:*50%_x*"}
                                            << select + " FORNAVN LIKE '*50%_x*' ORDER BY FORNAVN";
    // The quote-laden text stays a bound value. Shown doubles each of its four quotes, so the text
    // never closes the literal.
    QTest::newRow("SQL in a lookup code") << QStringList{"", "1' OR '1'='1", "", "", ""} << 1 << 0
                                          << joined + " POSTNR = ? ORDER BY FORNAVN"
                                          << QStringList{"text:1' OR '1'='1"}
                                          << joined + " POSTNR = '1'' OR ''1''=''1' "
                                             "ORDER BY FORNAVN";
    // A number text that is not all digits stops the whole search, even though FORNAVN holds a
    // valid pattern.
    QTest::newRow("number not digits") << QStringList{"an", "", "12 a", "", ""} << 1 << 0 << "" << QStringList{}
                                       << "";
}

void tst_SearchQuery::assembly()
{
    QFETCH(QStringList, typed);
    QFETCH(int, sort);
    QFETCH(int, kind);
    QFETCH(QString, sql);
    QFETCH(QStringList, parameters);
    QFETCH(QString, shown);

    // The kind column does two jobs: any kind above 0 also makes the configuration carry a kind
    // choice.
    const std::optional<SearchQuery> query =
        assembleSearch(contactSearch(kind > 0), SearchEntry{.texts = typed, .sort = sort, .kind = kind});
    // Having a query must agree with the table's expectation. When there is none, the remaining
    // checks do not apply.
    QCOMPARE(query.has_value(), !sql.isEmpty());
    if (!query)
        return;
    QCOMPARE(query->sql, sql);
    QCOMPARE(described(query->parameters), parameters);
    QCOMPARE(query->shown, shown);
    // Nothing typed reaches the SQL text.
    for (const QString &text : typed)
        if (text.size() > 1 && text != QLatin1String("UDEN"))
            QVERIFY2(!query->sql.contains(text), qPrintable(text));
}

void tst_SearchQuery::badNumber_data()
{
    QTest::addColumn<QStringList>("typed");
    // The bad column holds the index of the first bad criterion, or -1 when there is none. An
    // empty number box counts as good.
    QTest::addColumn<int>("bad");
    QTest::newRow("empty number box") << QStringList{"an", "", "", "", ""} << -1;
    QTest::newRow("digits") << QStringList{"", "", "0123", "", ""} << -1;
    QTest::newRow("pasted letters") << QStringList{"", "", "12a", "", ""} << 2;
    QTest::newRow("minus sign") << QStringList{"", "", "-1", "", ""} << 2;
    // Digits outside 0-9 are rejected just like letters, so only those ten digit characters pass.
    QTest::newRow("other digits than 0-9") << QStringList{"", "", QStringLiteral("١٢"), "", ""} << 2;
}

void tst_SearchQuery::badNumber()
{
    QFETCH(QStringList, typed);
    QFETCH(int, bad);
    // The check runs on the configuration without a kind, with the texts in criteria order.
    QCOMPARE(badNumberCriterion(contactSearch(false), typed), bad);
}

void tst_SearchQuery::typedValuesMatchAsTyped_data()
{
    QTest::addColumn<QStringList>("typed");
    // The names come out in FORNAVN order because every row uses sort 1.
    QTest::addColumn<QStringList>("found"); // first names, in order
    QTest::newRow("apostrophe") << QStringList{"", "", "", "", "O'B"} << QStringList{"Liam"};
    // A typed "%" is matched as itself, so '500' is not found even though the inserted row exists.
    QTest::newRow("percent is no wildcard") << QStringList{"50%", "", "", "", ""} << QStringList{"50%"};
    QTest::newRow("underscore is no wildcard") << QStringList{"a_b", "", "", "", ""} << QStringList{"a_b"};
    // A typed star matches any one character here. "a*b" finds 'a_b' and 'axb', and '_' sorts
    // before 'x'.
    QTest::newRow("star is one") << QStringList{"a*b", "", "", "", ""} << QStringList{"a_b", "axb"};
    QTest::newRow("SQL in a code finds nothing") << QStringList{"", "1' OR '1'='1", "", "", ""} << QStringList{};
    // The row stored as '1990-12-24' is found by typing "24-12".
    QTest::newRow("date as the user sees it") << QStringList{"", "", "", "24-12", ""} << QStringList{"Liam"};
    // POSTNR 8000 leaves rows 2 and 3, and PERSONID 2 narrows them to 'axb'. The query uses the
    // joined FROM.
    QTest::newRow("code and number together") << QStringList{"", "8000", "2", "", ""} << QStringList{"axb"};
}

// The assembled query runs as a search window runs it, through a grid model
// with the values bound.
void tst_SearchQuery::typedValuesMatchAsTyped()
{
    QFETCH(QStringList, typed);
    QFETCH(QStringList, found);

    // TestDb provides the TPERSON table. Rows 4 and 5 differ only where a "%" would act as a
    // wildcard, and rows 2 and 3 share POSTNR 8000.
    test::TestDb t;
    t.exec(QStringLiteral("INSERT INTO TPERSON (PERSONID, FORNAVN, EFTERNAVN, POSTNR, FODSELSDATO) VALUES "
                          "(1, 'Liam', 'O''Brien', '2100', '1990-12-24'), (2, 'axb', 'Holm', '8000', NULL), "
                          "(3, 'a_b', 'Berg', '8000', NULL), (4, '50%', 'Lund', '1000', NULL), "
                          "(5, '500', 'Dahl', '1000', NULL)"));
    const std::optional<SearchQuery> query =
        assembleSearch(contactSearch(false), SearchEntry{.texts = typed, .sort = 1});
    QVERIFY(query);
    GridModel model(&t.db());
    // The query text and its values go to the model separately, so the values stay bound. refresh
    // then runs the query.
    model.setQuery(query->sql, query->parameters);
    model.refresh();
    QStringList names;
    for (int row = 0; row < model.resultRowCount(); ++row)
        names.append(model.fieldValue(row, QStringLiteral("FORNAVN")).toString());
    QCOMPARE(names, found);
    // Every inserted PERSONID is above 0, so findFirst gives row 0 when rows were found and -1
    // when there are none.
    QCOMPARE(model.findFirst(QStringLiteral("PERSONID > 0")), found.isEmpty() ? -1 : 0);
}

// The test runs without a GUI application, so no window can be made.
QTEST_GUILESS_MAIN(tst_SearchQuery)
#include "tst_searchquery.moc"
