// SPDX-License-Identifier: GPL-3.0-or-later
// Tests: the SQL the editors and searches assemble, run against a small collection.

// The SQL texts the editors and search windows assemble, run against a small
// collection: each must be accepted and give exactly the right rows.
#include "convert.h"
#include "database.h"
#include "recordset.h"
#include "testdb.h"

#include <QTest>

using namespace fjk;

namespace {

// Rows of a query as "a|b|c" texts of the named columns (dates as dd-mm-yyyy, texts untrimmed).
QStringList rows(Database &db, const QString &sql, const QStringList &columns)
{
    // Collects each row as the named columns joined with '|', in the order the query returns them,
    // so callers compare both content and order. A column that is absent makes s.value throw
    // DbError, which fails the calling test.
    QStringList out;
    // The snapshot starts on its first row, or at eof when the query matches nothing. That is why
    // the loop tests eof before reading a value.
    Snapshot s(db, sql);
    while (!s.eof()) {
        QStringList cells;
        for (const QString &c : columns) {
            const QVariant v = s.value(c);
            // Only QDate values are reformatted. For example, the stored '1997-05-03' comes back
            // as a QDate and is written as "03-05-1997". Numbers and texts go through
            // QVariant::toString.
            cells.append(v.typeId() == QMetaType::QDate ? FieldToText(v, ToText::Date).toString() : v.toString());
        }
        // An empty cell still leaves its separator. Annette's row gives "Annette Hansen| " because
        // her empty postal code plus the space make POST a single space.
        out.append(cells.join(QLatin1Char('|')));
        s.moveNext();
    }
    return out;
}

// NAVN and POST are built with '&'. The expectations show that a NULL part counts as empty text
// there: Johan, with no last name, gives "Johan ".
const char *const ContactsSelect =
    "SELECT FORNAVN & ' ' & EFTERNAVN AS NAVN, TPERSON.EFTERNAVN, TPERSON.ADRESSE, TPERSON.POSTNR & ' ' & "
    "SVALGBOX.VALGTEKST AS POST, TPERSON.FODSELSDATO, TPERSON.PERSONID";
// The join needs both the postal code and VALGNAVN to match. Johan's 9999 exists only under
// 'ANDET', not 'TLFPOSTNR', so he is still listed, with POST "9999 ".
const char *const ContactsFrom = " FROM TPERSON LEFT JOIN SVALGBOX ON TPERSON.POSTNR = SVALGBOX.VALGALFA"
                                 " AND TPERSON.VALGNAVN = SVALGBOX.VALGNAVN";
// Has no FROM clause, so each music row can add its own FROM, with or without joins.
const char *const MusicSelect =
    "SELECT MMUSIK.MUSIKID, MMUSIK.TITEL, MMUSIK.GRUPPE, MMUSIK.PRODUCENT, MMUSIK.GENRE, MMUSIK.NUMMER";

} // namespace

// query runs every row of query_data against one shared database. Two further tests check that one
// report query is accepted and that malformed SQL is refused.
class TstQueries : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void query_data();
    void query();
    void reportSortOrdersQueryIsAccepted();
    void malformedQueryIsRefused_data();
    void malformedQueryIsRefused();

private:
    // Filled once in initTestCase and only read afterwards, so every data row sees the same
    // contents whatever order the rows run in.
    std::unique_ptr<test::TestDb> m_t;
};

void TstQueries::initTestCase()
{
    m_t = std::make_unique<test::TestDb>();
    // One exec call runs several statements separated by ';'. The data holds the edge cases the
    // rows rely on: a NULL last name (Johan), empty postal codes, Æ, Ø and Å, an apostrophe
    // written as '' (O'Brien), two 'Hansen' rows, genres that differ only in case, and a NULL star
    // count (Bbb). The TLFPOSTNR postal names are not inserted here, so the expected towns come
    // from the test database itself.
    m_t->exec(QStringLiteral(
        "INSERT INTO SVALGBOX (VALGTYPE, VALGNAVN, VALGALFA, VALGTEKST) VALUES (1, 'ANDET', '9999', 'Forkert by');"
        "INSERT INTO TPERSON (PERSONID, FORNAVN, EFTERNAVN, ADRESSE, POSTNR, VALGNAVN, FODSELSDATO) VALUES"
        " (1, 'Anne', 'Hansen', 'Vejen 1', '0800', 'TLFPOSTNR', '1997-05-03'),"
        " (2, 'Johan', NULL, 'Gaden 2', '9999', 'TLFPOSTNR', NULL),"
        " (3, 'Jan', 'Ørnsø', '', '8000', 'TLFPOSTNR', '1980-03-05'),"
        " (4, 'Åse', 'Æbelø', '', '', 'TLFPOSTNR', NULL),"
        " (5, 'Zacharias', 'Berg', '', '5000', 'TLFPOSTNR', '1997-12-24'),"
        " (6, 'Kate', 'O''Brien', '', '', 'TLFPOSTNR', NULL),"
        " (7, 'Annette', 'Hansen', 'Torvet 9', '', 'TLFPOSTNR', NULL);"
        "INSERT INTO MMUSIK (MUSIKID, TITEL, GRUPPE, optGRUPPE, GENRE, STJERNER, NUMMER) VALUES"
        " (1, 'Abbey Road', 'Beatles', 1, 'rock', 3, 12),"
        " (2, 'Mix 98', '', 2, 'rock''n''roll', 3, 7),"
        " (3, 'Xanadu', 'ELO', 1, 'pop', 3, 1),"
        " (4, 'Exit', 'Zoo', 1, 'pop', 5, 2);"
        "INSERT INTO MSANGE (MUSIKID, NUMMER, TITEL) VALUES (1, 1, 'Something'), (1, 2, 'Come Together'),"
        " (2, 1, 'Song X'), (2, 2, 'Another X');"
        "INSERT INTO MSOLISTER (MUSIKID, NAVN) VALUES (1, 'Paul'), (2, 'Anna'), (2, 'Xavier');"
        "INSERT INTO VFILM (VIDEOID, TITEL, GENRE, NUMMER, STJERNER) VALUES (1, 'Drama A', 'drama', 12, 3),"
        " (2, 'Bbb', 'komedie', 12, NULL), (3, 'Cc', 'Drama', 4, 3);"
        "INSERT INTO VMEDVIRK (VIDEOID, NAVN) VALUES (1, 'Johan'), (1, 'Hanne'), (3, 'Bo');"
        "INSERT INTO PPROGSPIL (PSID, optTYPE, TITEL, STJERNER) VALUES (1, 1, 'Tetris', 4), (2, 2, 'Tekst', 4),"
        " (3, 1, 'Doom', 4);"
        "INSERT INTO BBILLEDGRUPPE (BILLEDGRUPPEID, NAVN, MEDIE) VALUES (1, 'Ferie 1999', 'CD'),"
        " (2, 'ferie 2000', 'DVD'), (3, 'Jul', 'CD');"
        "INSERT INTO BBILLED (BILLEDGRUPPEID, NAVN, REFERENCE) VALUES (1, 'Strand', 'C:\\b\\1.jpg'),"
        " (1, 'Strandhotel', 'C:\\b\\2.jpg'), (3, 'Træ', 'C:\\b\\3.jpg');"
        "INSERT INTO EDATA (EID, FELT1) VALUES (1, 'b'), (2, 'a');"));
}

void TstQueries::cleanupTestCase()
{
    // Releases the database once all test functions have run.
    m_t.reset();
}

// Each row gives SQL text as the searches assemble it, the columns to read, and the expected rows
// in order. The texts keep their spacing on purpose, such as the double space after WHERE and
// criteria glued to AND.
void TstQueries::query_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QStringList>("expected");
    const QString cs = QLatin1String(ContactsSelect) + QLatin1String(ContactsFrom);
    const QStringList navnPost{QStringLiteral("NAVN"), QStringLiteral("POST")};
    using L = QStringList;

    // Contacts search
    QTest::newRow("contacts first name an")
        << cs + " WHERE  FORNAVN LIKE '*an*' ORDER BY TPERSON.FORNAVN" << navnPost
        << L{"Anne Hansen|0800 Høje Taastrup", "Annette Hansen| ", "Jan Ørnsø|8000 Aarhus C", "Johan |9999 "};
    // Only PERSONID is read. The keys 1, 7, 3, 2 are Anne, Annette, Jan and Johan, the same four
    // that '*an*' finds, so LIKE ignores letter case.
    QTest::newRow("contacts any letter case")
        << cs + " WHERE  FORNAVN LIKE '*AN*' ORDER BY TPERSON.FORNAVN" << L{"PERSONID"} << L{"1", "7", "3", "2"};
    // The case folding also covers Danish letters: 'æBELØ' matches 'Æbelø'.
    QTest::newRow("contacts Æ and æ") << cs + " WHERE  EFTERNAVN LIKE '*æBELØ*' ORDER BY TPERSON.FORNAVN"
                                      << L{"NAVN"} << L{"Åse Æbelø"};
    QTest::newRow("contacts birth year as dd-mm-yyyy")
        << cs + " WHERE  FODSELSDATO LIKE '*1997*' ORDER BY TPERSON.FODSELSDATO" << L{"NAVN", "FODSELSDATO"}
        << L{"Anne Hansen|03-05-1997", "Zacharias Berg|24-12-1997"};
    // Only Anne matches. Her stored '1997-05-03' contains "03-05" only as 03-05-1997, while Jan's
    // stored '1980-03-05' would match in stored form. So LIKE sees dates as dd-mm-yyyy.
    QTest::newRow("contacts birth day and month")
        << cs + " WHERE  FODSELSDATO LIKE '*03-05*' ORDER BY TPERSON.FORNAVN" << L{"NAVN"} << L{"Anne Hansen"};
    // '=' compares whole texts: '800' matches neither '0800' nor '8000'.
    QTest::newRow("contacts whole postal code") << cs + " WHERE  POSTNR = '800' ORDER BY TPERSON.POSTNR"
                                                << L{"NAVN"} << L{};
    // The criterion ends right at AND with no space ("'*an*'AND"), and the text must still parse.
    QTest::newRow("contacts two criteria glued")
        << cs + " WHERE  FORNAVN LIKE '*an*'AND POSTNR = '8000' ORDER BY TPERSON.FORNAVN" << L{"NAVN"}
        << L{"Jan Ørnsø"};
    // The empty addresses do not match '*e*', and the three that do come back sorted as texts.
    QTest::newRow("contacts order by address")
        << cs + " WHERE  ADRESSE LIKE '*e*' ORDER BY TPERSON.ADRESSE" << L{"ADRESSE"}
        << L{"Gaden 2", "Torvet 9", "Vejen 1"};
    // Comparing with Null matches no row, not even Johan, whose last name is NULL.
    QTest::newRow("comparison with Null") << cs + " WHERE  EFTERNAVN = Null ORDER BY TPERSON.FORNAVN" << L{"NAVN"}
                                          << L{};
    QTest::newRow("LIKE Null") << cs + " WHERE  FORNAVN LIKE Null ORDER BY TPERSON.FORNAVN" << L{"NAVN"} << L{};
    // Pattern mode turns the typed "o'bri" into a LIKE operand whose apostrophe no longer ends the
    // literal, so the search matches "O'Brien" without regard to case.
    QTest::newRow("apostrophe through mode 20")
        << cs + " WHERE  EFTERNAVN LIKE " + TextToField(QStringLiteral("o'bri"), ToField::SqlPattern).toString()
               + " ORDER BY TPERSON.FORNAVN"
        << L{"NAVN"} << L{"Kate O'Brien"};
    // Value mode quotes the apostrophe for an equality test. The same text typed raw is refused in
    // malformedQueryIsRefused.
    QTest::newRow("apostrophe through mode 10")
        << "SELECT FORNAVN FROM TPERSON WHERE EFTERNAVN = " + TextToField(QStringLiteral("O'Brien"), ToField::SqlValue).toString()
        << L{"FORNAVN"} << L{"Kate"};
    QTest::newRow("contacts empty query") << "SELECT FORNAVN FROM TPERSON  WHERE PERSONID = 0" << L{"FORNAVN"} << L{};

    // Contacts editor
    QTest::newRow("name list Danish order") << "SELECT PERSONID ,FORNAVN ,EFTERNAVN FROM TPERSON ORDER BY FORNAVN"
                                            << L{"FORNAVN"}
                                            << L{"Anne", "Annette", "Jan", "Johan", "Kate", "Zacharias", "Åse"};
    // Johan's NULL last name sorts first and shows as "". Æbelø comes before Ørnsø, and in the row
    // above Åse comes after Zacharias, which is Danish alphabet order.
    QTest::newRow("name list by last name") << "SELECT PERSONID ,FORNAVN ,EFTERNAVN FROM TPERSON ORDER BY EFTERNAVN"
                                            << L{"EFTERNAVN"}
                                            << L{"", "Berg", "Hansen", "Hansen", "O'Brien", "Æbelø", "Ørnsø"};
    // Reads one lookup text for a postal code from the TLFPOSTNR rows.
    QTest::newRow("lookup text") << "SELECT VALGTEKST FROM SVALGBOX WHERE VALGNAVN = 'TLFPOSTNR' AND VALGALFA = '8000'"
                                 << L{"VALGTEKST"} << L{"Aarhus C"};

    // Music search
    QTest::newRow("music title and stars")
        << QLatin1String(MusicSelect) + " FROM MMUSIK WHERE  MMUSIK.TITEL LIKE '*x*'AND STJERNER = 3 ORDER BY MMUSIK.GRUPPE"
        << L{"TITEL"} << L{"Mix 98", "Xanadu"};
    // A number glued to AND ("=12AND") must still parse.
    QTest::newRow("music number glued")
        << QLatin1String(MusicSelect) + " FROM MMUSIK WHERE  MMUSIK.NUMMER =12AND STJERNER = 3 ORDER BY MMUSIK.TITEL"
        << L{"TITEL"} << L{"Abbey Road"};
    // '=' on text ignores case, so 'ROCK' finds 'rock', but it does not match "rock'n'roll" as it
    // would a pattern.
    QTest::newRow("music genre whole text")
        << QLatin1String(MusicSelect) + " FROM MMUSIK WHERE  MMUSIK.GENRE = 'ROCK' ORDER BY MMUSIK.TITEL"
        << L{"TITEL"} << L{"Abbey Road"};
    // Column names ignore case: OPTGRUPPE finds the column created as optGRUPPE.
    QTest::newRow("music mixed artists")
        << QLatin1String(MusicSelect) + " FROM MMUSIK WHERE  MMUSIK.OPTGRUPPE = 2 ORDER BY MMUSIK.TITEL" << L{"TITEL"}
        << L{"Mix 98"};
    // The inner join gives one row per matching song. Both songs of Mix 98 contain an x, so its
    // title appears twice.
    QTest::newRow("music song title")
        << QLatin1String(MusicSelect)
               + " FROM MMUSIK INNER JOIN MSANGE ON MMUSIK.MUSIKID = MSANGE.MUSIKID WHERE  MSANGE.TITEL LIKE '*x*'"
                 " ORDER BY MMUSIK.TITEL"
        << L{"TITEL"} << L{"Mix 98", "Mix 98"};
    // Paul belongs to album 12, and Anna and Xavier to album 7. Sorting by NUMMER gives 7, 7, 12.
    QTest::newRow("music soloist")
        << QLatin1String(MusicSelect)
               + " FROM MMUSIK INNER JOIN MSOLISTER ON MMUSIK.MUSIKID = MSOLISTER.MUSIKID WHERE  MSOLISTER.NAVN LIKE "
                 "'*a*' ORDER BY MMUSIK.NUMMER"
        << L{"NUMMER"} << L{"7", "7", "12"};
    // Each matching song pairs with each matching soloist. Abbey Road has 2 songs with 'o' and 1
    // soloist (2 rows). Mix 98 has 2 songs and 2 soloists (4 rows). That makes 6 rows.
    QTest::newRow("music nested joins")
        << QLatin1String(MusicSelect)
               + " FROM (MMUSIK INNER JOIN MSANGE ON MMUSIK.MUSIKID = MSANGE.MUSIKID) INNER JOIN MSOLISTER ON "
                 "MMUSIK.MUSIKID = MSOLISTER.MUSIKID WHERE  MSANGE.TITEL LIKE '*o*'AND MSOLISTER.NAVN LIKE '*a*' "
                 "ORDER BY MMUSIK.TITEL"
        << L{"TITEL"} << L{"Abbey Road", "Abbey Road", "Mix 98", "Mix 98", "Mix 98", "Mix 98"};
    // A query with no rows gives an empty list.
    QTest::newRow("music empty query") << "SELECT TITEL FROM MMUSIK WHERE MUSIKID = 0" << L{"TITEL"} << L{};

    // Music editor
    QTest::newRow("music list") << "SELECT MUSIKID ,GRUPPE ,TITEL ,optGRUPPE FROM MMUSIK ORDER BY GRUPPE"
                                << L{"TITEL", "OPTGRUPPE"} << L{"Mix 98|2", "Abbey Road|1", "Xanadu|1", "Exit|1"};
    // Grid queries use SELECT * filtered to the parent key.
    QTest::newRow("songs grid") << "SELECT * FROM MSANGE  WHERE MUSIKID = 1 ORDER BY NUMMER" << L{"TITEL"}
                                << L{"Something", "Come Together"};
    QTest::newRow("soloists grid") << "SELECT * FROM MSOLISTER  WHERE MUSIKID = 2 ORDER BY NAVN" << L{"NAVN"}
                                   << L{"Anna", "Xavier"};
    QTest::newRow("songs grid empty") << "SELECT * FROM MSANGE  WHERE MUSIKID = 0 ORDER BY NUMMER" << L{"TITEL"}
                                      << L{};

    // Video
    QTest::newRow("video actor join")
        << "SELECT VFILM.* FROM VFILM INNER JOIN VMEDVIRK ON VFILM.VIDEOID = VMEDVIRK.VIDEOID WHERE  NAVN LIKE "
           "'*han*' ORDER BY TITEL"
        << L{"TITEL"} << L{"Drama A", "Drama A"};
    // '*DRAMA*' matches both 'drama' and 'Drama', but NUMMER = 12 keeps only Drama A.
    QTest::newRow("video number glued") << "SELECT VFILM.* FROM VFILM  WHERE  NUMMER = 12AND GENRE LIKE '*DRAMA*' ORDER BY TITEL"
                                        << L{"TITEL"} << L{"Drama A"};
    // Bbb's NULL stars never equal 3. Cc (number 4) sorts before Drama A (number 12).
    QTest::newRow("video stars") << "SELECT VFILM.* FROM VFILM  WHERE  STJERNER = 3 ORDER BY NUMMER, TITEL"
                                 << L{"TITEL"} << L{"Cc", "Drama A"};
    // With two sort keys, ties on NUMMER 12 fall back to TITEL, so Bbb comes before Drama A.
    QTest::newRow("video list two orders") << "SELECT VIDEOID ,TITEL ,NUMMER FROM VFILM ORDER BY NUMMER, TITEL"
                                           << L{"TITEL"} << L{"Cc", "Bbb", "Drama A"};
    QTest::newRow("actors grid") << "SELECT * FROM VMEDVIRK  WHERE VIDEOID = 1 ORDER BY NAVN" << L{"NAVN"}
                                 << L{"Hanne", "Johan"};

    // Programs and games, pictures, own database
    QTest::newRow("programs kind") << "SELECT * FROM PPROGSPIL WHERE  TITEL LIKE '*t*' AND optTYPE = 1 ORDER BY TITEL"
                                   << L{"TITEL"} << L{"Tetris"};
    // Tetris has no 'o' and Tekst has type 2, which leaves Doom.
    QTest::newRow("programs stars glued") << "SELECT * FROM PPROGSPIL WHERE  TITEL LIKE '*o*'AND STJERNER = 4 AND "
                                             "OPTTYPE = 1 ORDER BY TITEL"
                                          << L{"TITEL"} << L{"Doom"};
    // '*ferie*' matches both groups whatever their case. MEDIE = 'CD' then keeps only 1999.
    QTest::newRow("pictures name and medium")
        << "SELECT BBILLEDGRUPPE.* FROM BBILLEDGRUPPE WHERE  BBILLEDGRUPPE.NAVN LIKE '*ferie*' AND MEDIE = 'CD' "
           "ORDER BY MEDIE"
        << L{"NAVN"} << L{"Ferie 1999"};
    // Strand and Strandhotel both belong to group 1, so the group appears once per matching
    // picture.
    QTest::newRow("pictures join")
        << "SELECT BBILLEDGRUPPE.* FROM BBILLEDGRUPPE INNER JOIN BBILLED ON BBILLEDGRUPPE.BILLEDGRUPPEID = "
           "BBILLED.BILLEDGRUPPEID WHERE  BBILLED.NAVN LIKE '*strand*' ORDER BY BBILLEDGRUPPE.NAVN"
        << L{"NAVN"} << L{"Ferie 1999", "Ferie 1999"};
    QTest::newRow("own database list") << "SELECT EID ,FELT1 FROM EDATA ORDER BY FELT1" << L{"FELT1"} << L{"a", "b"};
}

void TstQueries::query()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, columns);
    QFETCH(QStringList, expected);
    // The lists are compared in order, so the row count, the contents and the sort order must all
    // agree.
    QCOMPARE(rows(m_t->db(), sql, columns), expected);
}

// The rows are the report catalogue's business; the query must be accepted
// and give the two columns the report dialog reads.
void TstQueries::reportSortOrdersQueryIsAccepted()
{
    // If the query is refused, the DbError becomes a test failure that shows its description
    // instead of escaping the test function.
    try {
        Snapshot s(m_t->db(), QStringLiteral("SELECT SORTERING, SORTID FROM SRAPSORT WHERE RAPPORTID = 29 OR "
                                             "RAPPORTID = 30 OR RAPPORTID = 31 "));
        // Compares an ordered list, so the names must come back in select-list order.
        QCOMPARE(s.columnNames(), (QStringList{QStringLiteral("SORTERING"), QStringLiteral("SORTID")}));
    } catch (const DbError &e) {
        QFAIL(qPrintable(e.description()));
    }
}

void TstQueries::malformedQueryIsRefused_data()
{
    QTest::addColumn<QString>("sql");
    // The unquoted apostrophe ends the literal after 'O', which leaves Brien' as text that cannot
    // be parsed.
    QTest::newRow("apostrophe in criterion") << "SELECT FORNAVN FROM TPERSON WHERE EFTERNAVN = 'O'Brien'";
    QTest::newRow("apostrophe in LIKE") << "SELECT FORNAVN FROM TPERSON WHERE  EFTERNAVN LIKE '*O'B*'";
    // An unknown column is reported with the same SyntaxError number as the broken literals.
    QTest::newRow("unknown column") << "SELECT FORNAVN FROM TPERSON WHERE NOSUCH = 1";
    QTest::newRow("missing operand") << "SELECT FORNAVN FROM TPERSON WHERE FORNAVN = ";
}

void TstQueries::malformedQueryIsRefused()
{
    QFETCH(QString, sql);
    try {
        // Constructing the snapshot must throw. QFAIL is reached only if the query was accepted.
        Snapshot s(m_t->db(), sql);
        QFAIL("accepted");
    } catch (const DbError &e) {
        QCOMPARE(e.number(), ErrorNo::SyntaxError);
        // The message must contain the whole SQL text, so whoever reads it can see which query
        // failed.
        QVERIFY2(e.description().contains(sql), qPrintable(e.description()));
    }
}

QTEST_GUILESS_MAIN(TstQueries)
#include "tst_queries.moc"
