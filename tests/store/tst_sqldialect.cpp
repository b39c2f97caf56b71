// SPDX-License-Identifier: GPL-3.0-or-later
// Tests: the SQL dialect translator.

#include "dberror.h"
#include "sqldialect.h"

#include <QTest>

using namespace fjk;

// Checks the classic-to-SQLite translation row by row, the statements it must reject with a syntax
// error, and what analyzeSelect reads out of a SELECT.
class TstSqlDialect : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void translate_data();
    void translate();
    void malformed_data();
    void malformed();
    void shape_data();
    void shape();
};

// The columns treated as dates: only a LIKE comparison on one of these is rewritten, and every
// toSqlite call here passes this same set.
static const QSet<QString> Dates{QStringLiteral("FODSELSDATO"), QStringLiteral("UDLDATO")};

void TstSqlDialect::translate_data()
{
    QTest::addColumn<QString>("classic");
    QTest::addColumn<QString>("sqlite");
    QTest::newRow("unchanged") << "SELECT * FROM TPERSON ORDER BY FORNAVN" << "SELECT * FROM TPERSON ORDER BY FORNAVN";
    QTest::newRow("two spaces kept") << "SELECT * FROM MSANGE  WHERE MUSIKID = 0"
                                     << "SELECT * FROM MSANGE  WHERE MUSIKID = 0";
    // Each operand of & is wrapped in IFNULL(x,'') and joined with ||, because in SQLite a single
    // NULL operand of || makes the whole result NULL, while here it counts as empty text.
    QTest::newRow("ampersand chain with AS")
        << "SELECT FORNAVN & ' ' & EFTERNAVN AS NAVN FROM TPERSON"
        << "SELECT IFNULL(FORNAVN,'') || IFNULL(' ','') || IFNULL(EFTERNAVN,'') AS NAVN FROM TPERSON";
    QTest::newRow("ampersand qualified") << "SELECT TPERSON.POSTNR & ' ' & SVALGBOX.VALGTEKST AS POST"
                                         << "SELECT IFNULL(TPERSON.POSTNR,'') || IFNULL(' ','') || "
                                            "IFNULL(SVALGBOX.VALGTEKST,'') AS POST";
    // A parenthesised group is translated inside first and then wrapped again as one operand, so
    // the inner IFNULLs end up nested; a function call is likewise one whole operand.
    QTest::newRow("ampersand group and function") << "SELECT (A & B) & upper(C) FROM T"
                                                  << "SELECT IFNULL((IFNULL(A,'') || IFNULL(B,'')),'') || "
                                                     "IFNULL(upper(C),'') FROM T";
    QTest::newRow("ampersand without blanks") << "SELECT A&B FROM T" << "SELECT IFNULL(A,'') || IFNULL(B,'') FROM T";
    // Inside a quoted text & is an ordinary character and nothing is rewritten.
    QTest::newRow("ampersand in text kept") << "SELECT * FROM T WHERE A = 'Telefon & Adresse'"
                                            << "SELECT * FROM T WHERE A = 'Telefon & Adresse'";
    // A number followed directly by AND gets one blank inserted between them; the row after shows
    // the same with no blank after "=".
    QTest::newRow("number glued to AND") << " WHERE  NUMMER = 12AND GENRE LIKE '*a*'"
                                         << " WHERE  NUMMER = 12 AND GENRE LIKE '*a*'";
    QTest::newRow("number glued after =") << " MMUSIK.NUMMER =12AND STJERNER = 4"
                                          << " MMUSIK.NUMMER =12 AND STJERNER = 4";
    // A text literal followed directly by AND is left exactly as written.
    QTest::newRow("text glued to AND") << " TITEL LIKE '*a*'AND GENRE LIKE '*drama*'"
                                       << " TITEL LIKE '*a*'AND GENRE LIKE '*drama*'";
    // A date column to the left of LIKE is rebuilt from characters 9-10, 6-7 and 1-4, so a stored
    // "1997-05-03" becomes "03-05-1997" and the pattern matches that day-month-year text.
    QTest::newRow("date column on left of LIKE")
        << "WHERE  FODSELSDATO LIKE '*1997*'"
        << "WHERE  (substr(FODSELSDATO,9,2)||'-'||substr(FODSELSDATO,6,2)||'-'||substr(FODSELSDATO,1,4)) LIKE '*1997*'";
    QTest::newRow("qualified date column")
        << "WHERE TPERSON.FODSELSDATO NOT LIKE '*1997*'"
        << "WHERE (substr(TPERSON.FODSELSDATO,9,2)||'-'||substr(TPERSON.FODSELSDATO,6,2)||'-'||"
           "substr(TPERSON.FODSELSDATO,1,4)) NOT LIKE '*1997*'";
    // Only the left side of a LIKE is rewritten, so sorting still uses the stored value.
    QTest::newRow("date column elsewhere untouched") << "ORDER BY TPERSON.FODSELSDATO" << "ORDER BY TPERSON.FODSELSDATO";
    QTest::newRow("Null kept") << "WHERE POSTNR = Null" << "WHERE POSTNR = Null";
    // A double-quoted text becomes single-quoted, with its apostrophe doubled so it stays one
    // literal.
    QTest::newRow("double quotes are text") << "WHERE A = \"it's\"" << "WHERE A = 'it''s'";
    // Bracketed names become double-quoted identifiers, which keeps a blank inside the name.
    QTest::newRow("brackets are names") << "SELECT [MY COL] FROM T" << "SELECT \"MY COL\" FROM T";
    QTest::newRow("doubled apostrophe kept") << "WHERE A = 'O''Brien'" << "WHERE A = 'O''Brien'";
    // Balanced parentheses around joins pass through unchanged.
    QTest::newRow("nested joins")
        << " FROM (MMUSIK INNER JOIN MSANGE ON MMUSIK.MUSIKID = MSANGE.MUSIKID) INNER JOIN MSOLISTER ON "
           "MMUSIK.MUSIKID = MSOLISTER.MUSIKID"
        << " FROM (MMUSIK INNER JOIN MSANGE ON MMUSIK.MUSIKID = MSANGE.MUSIKID) INNER JOIN MSOLISTER ON "
           "MMUSIK.MUSIKID = MSOLISTER.MUSIKID";
}

void TstSqlDialect::translate()
{
    QFETCH(QString, classic);
    QFETCH(QString, sqlite);
    QCOMPARE(SqlDialect::toSqlite(classic, Dates), sqlite);
}

void TstSqlDialect::malformed_data()
{
    QTest::addColumn<QString>("classic");
    // The apostrophe after O closes the text, leaving "Brien'" to open a literal that never
    // closes.
    QTest::newRow("apostrophe in value") << "SELECT * FROM T WHERE A = 'O'Brien'";
    QTest::newRow("open parenthesis") << "SELECT * FROM (T";
    QTest::newRow("close parenthesis") << "SELECT * FROM T)";
    // An & needs an operand on each side; either one missing is a syntax error.
    QTest::newRow("ampersand without left") << "SELECT & A FROM T";
    QTest::newRow("ampersand without right") << "SELECT A & FROM T";
}

// Each malformed row must throw DbError with SyntaxError, and its description must quote the whole
// statement so the user can see which one failed.
void TstSqlDialect::malformed()
{
    QFETCH(QString, classic);
    try {
        (void)SqlDialect::toSqlite(classic, Dates);
        // QFAIL returns from the function instead of throwing, so it is not swallowed by the catch
        // below.
        QFAIL("no error");
    } catch (const DbError &e) {
        QCOMPARE(e.number(), ErrorNo::SyntaxError);
        QVERIFY2(e.description().contains(classic), qPrintable(e.description()));
    }
}

void TstSqlDialect::shape_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("table");
    QTest::addColumn<bool>("star");
    QTest::addColumn<QStringList>("columns");
    // Both "*" and "VFILM.*" count as a star select on the single table named after FROM.
    QTest::newRow("star") << "SELECT * FROM MSANGE  WHERE MUSIKID = 0 ORDER BY NUMMER" << "MSANGE" << true
                          << QStringList();
    QTest::newRow("table star") << "SELECT VFILM.* FROM VFILM WHERE TITEL LIKE '*a*'" << "VFILM" << true
                                << QStringList();
    // Columns are read without their table qualifier and without the blanks around the commas.
    QTest::newRow("columns") << "SELECT PERSONID ,FORNAVN ,TPERSON.EFTERNAVN FROM TPERSON ORDER BY FORNAVN"
                             << "TPERSON" << false
                             << QStringList{QStringLiteral("PERSONID"), QStringLiteral("FORNAVN"),
                                            QStringLiteral("EFTERNAVN")};
    // With a join, nested or not, no single table is reported and table stays empty.
    QTest::newRow("join") << "SELECT VFILM.* FROM VFILM INNER JOIN VMEDVIRK ON VFILM.VIDEOID = VMEDVIRK.VIDEOID"
                          << "" << false << QStringList();
    QTest::newRow("nested join") << "SELECT MMUSIK.TITEL FROM (MMUSIK INNER JOIN MSANGE ON 1)" << "" << false
                                 << QStringList();
    // An expression or an alias leaves columns empty and plainColumns false, while the table is
    // still found.
    QTest::newRow("expression") << "SELECT IFNULL(A,'') || B AS N FROM T" << "T" << false << QStringList();
    QTest::newRow("alias") << "SELECT A AS B FROM T" << "T" << false << QStringList();
}

void TstSqlDialect::shape()
{
    QFETCH(QString, sql);
    QFETCH(QString, table);
    QFETCH(bool, star);
    QFETCH(QStringList, columns);
    const SqlDialect::SelectShape s = SqlDialect::analyzeSelect(sql);
    // Every row here is a SELECT, so isSelect must hold for all of them.
    QVERIFY(s.isSelect);
    QCOMPARE(s.table, table);
    QCOMPARE(s.star, star);
    QCOMPARE(s.columns, columns);
    // plainColumns holds exactly when a column list could be read.
    QCOMPARE(s.plainColumns, !columns.isEmpty());
    // When a single table was found, fromOn keeps the rest of the statement starting at its FROM
    // clause.
    if (!table.isEmpty())
        QVERIFY(s.fromOn.startsWith(QLatin1String("FROM ")));
}

QTEST_GUILESS_MAIN(TstSqlDialect)
#include "tst_sqldialect.moc"
