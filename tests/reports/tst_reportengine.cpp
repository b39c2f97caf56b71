// SPDX-License-Identifier: GPL-3.0-or-later
// Tests: the report engine's layouts, queries and paging, read back from PDF files.

#include "pdftarget.h"
#include "printtarget.h"
#include "recordset.h"
#include "reportengine.h"
#include "reportlayout.h"
#include "settings.h"
#include "testdb.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

using namespace fjk;
using fjk::test::TestDb;

namespace {

// Joins a layout file name onto the reports folder under FJK_DATA_DIR. The macro is pasted into
// the literal, so it must expand to a string literal. The name itself is not checked here.
QString layoutPath(const QString &file)
{
    return QDir(QStringLiteral(FJK_DATA_DIR "/reports")).filePath(file);
}

// Every field of the own database gets a name, so each is printed.
void nameOwnFields()
{
    // The database name is written first. The loop then fills NAVNFELT1 with "Felt 1" and so on up
    // to NAVNFELT12 with "Felt 12", all under the "EDB" group, so every own-database caption is
    // non-empty.
    Settings::write(Settings::DbNavn, QStringLiteral("Vin"));
    for (int i = 1; i <= 12; ++i)
        Settings::write("EDB", QStringLiteral("NAVNFELT%1").arg(i), QStringLiteral("Felt %1").arg(i));
}

} // namespace

// Each slot reads layouts from the reports folder, builds reports from the test database with
// readReport, and often writes them to PDF with writeReportPdf to read the text back. init runs
// before every slot and before every data row, so no test sees another test's rows or settings.
class tst_ReportEngine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void everyCatalogueRowAgreesWithItsLayout();
    void formula_data();
    void formula();
    void sortFields_data();
    void sortFields();
    void layoutFaults_data();
    void layoutFaults();
    void ownDatabaseLeavesOutUnnamedFields();
    void thousandContactsPageCleanly();
    void groupHeadings_data();
    void groupHeadings();
    void listsPrintTheirSortFields();
    void fullListsPrintEveryField_data();
    void fullListsPrintEveryField();
    void labelsSitOnTheSheet();
    void columnCaptionsKeepWholeWords();

private:
    // Owned here and rebuilt for each test run, so counts such as three TPERSON rows hold only for
    // the rows that run inserted.
    std::unique_ptr<TestDb> m_db;
};

// Settings are reset before the database is created, so each run starts with default settings and
// an empty set of user rows.
void tst_ReportEngine::init()
{
    fjk::test::resetSettings();
    m_db = std::make_unique<TestDb>();
}

void tst_ReportEngine::cleanup()
{
    // Drops the database after every run, including each data row, so the next init starts from
    // nothing.
    m_db.reset();
}

// Every report's layout loads, is read without fault under each of its sort
// orders, and shows the orientation the catalogue gives; one default each.
void tst_ReportEngine::everyCatalogueRowAgreesWithItsLayout()
{
    // Collects the SYSTEMNAVN of every catalogue row. It is compared at the end with an exact set,
    // so an extra or a missing system fails.
    QSet<QString> systems;
    int reports = 0;
    // Snapshot is walked as a cursor: test eof, read values, then moveNext. Rows come in RAPPORTID
    // order.
    for (Snapshot list(m_db->db(), QStringLiteral("SELECT * FROM SRAPLIST ORDER BY RAPPORTID")); !list.eof();
         list.moveNext()) {
        ++reports;
        const int id = list.value(QStringLiteral("RAPPORTID")).toInt();
        const QString file = list.value(QStringLiteral("FILNAVN")).toString();
        systems << list.value(QStringLiteral("SYSTEMNAVN")).toString();
        // The file name must pass isPlainFileName before it is joined onto the reports folder by
        // layoutPath.
        QVERIFY2(id >= 1 && id <= 999, qPrintable(file));
        QVERIFY2(isPlainFileName(file), qPrintable(file));
        const ReportLayout layout = loadLayout(layoutPath(file));
        // Only the value "S" counts as portrait; any other PAPIRRETNING value expects a landscape
        // layout.
        const bool portrait = list.value(QStringLiteral("PAPIRRETNING")).toString() == QLatin1String("S");
        // After this check the layout is read once with no formula and no sort. The result is
        // dropped, so only a thrown ReportError fails the report.
        QCOMPARE(layout.orientation, portrait ? QPageLayout::Portrait : QPageLayout::Landscape);
        (void)readReport(m_db->db(), layout, {}, {});

        // Counts, per report, the default sort orders and all of its sort orders, checked after
        // the inner loop.
        int defaults = 0;
        int sorts = 0;
        for (Snapshot sort(m_db->db(), QStringLiteral("SELECT * FROM SRAPSORT WHERE RAPPORTID = %1").arg(id));
             !sort.eof(); sort.moveNext()) {
            ++sorts;
            // The comparison adds 1 only when DEFAULTSORT is exactly 1. Together with the check
            // after the loop, each report needs exactly one default.
            defaults += sort.value(QStringLiteral("DEFAULTSORT")).toInt() == 1;
            QVERIFY(!sort.value(QStringLiteral("SORTERING")).toString().isEmpty());
            // Empty SORTNAVN columns stay in the list as empty strings. parseSortFields must still
            // yield at least one field; all three empty falls back to the layout's own order, as
            // in the sortFields test.
            QStringList fields;
            for (const char *c : {"SORTNAVN1", "SORTNAVN2", "SORTNAVN3"})
                fields << sort.value(QString::fromLatin1(c)).toString();
            QVERIFY2(!parseSortFields(layout, fields).isEmpty(), qPrintable(file + fields.join(u' ')));
            (void)readReport(m_db->db(), layout, {}, fields);
        }
        QVERIFY2(sorts > 0, qPrintable(file));
        QVERIFY2(defaults == 1, qPrintable(file));
    }
    // The exact set: a report filed under any other system name fails here.
    QCOMPARE(systems, (QSet<QString>{"TDATA", "VDATA", "MDATA", "PSDATA", "BDATA", "EDATA", "SUDLÅN"}));
    // A lower bound only, so adding reports keeps the test passing.
    QVERIFY(reports >= 18);
    // The own database's reports and sort orders have the numbers the wizard renames.
    QCOMPARE(m_db->count(QStringLiteral("SRAPLIST"), QStringLiteral("SYSTEMNAVN = 'EDATA'")), 3);
    // This only proves that the three IDs exist. The EDATA count above is a separate check.
    QCOMPARE(m_db->count(QStringLiteral("SRAPLIST"), QStringLiteral("RAPPORTID IN (29, 30, 31)")), 3);
    // Together with the next check, all twelve sort orders of those reports have SORTID 89 to 100.
    QCOMPARE(m_db->count(QStringLiteral("SRAPSORT"), QStringLiteral("RAPPORTID IN (29, 30, 31)")), 12);
    QCOMPARE(m_db->count(QStringLiteral("SRAPSORT"), QStringLiteral("RAPPORTID IN (29, 30, 31) AND SORTID BETWEEN 89 AND 100")),
             12);
    // Eight of the twelve sort orders start with a fixed field: SORTIDs 89, 91 and 96 with FELT1,
    // 90, 92 and 97 with FELT2, and 95 and 100 with FELT5, so 3 + 3 + 2 = 8.
    QCOMPARE(m_db->count(QStringLiteral("SRAPSORT"),
                         QStringLiteral("(SORTID IN (89, 91, 96) AND SORTNAVN1 = '+{EDATA.FELT1}') OR "
                                        "(SORTID IN (90, 92, 97) AND SORTNAVN1 = '+{EDATA.FELT2}') OR "
                                        "(SORTID IN (95, 100) AND SORTNAVN1 = '+{EDATA.FELT5}')")),
             8);
}

// Each row pairs a selection formula with whether readReport accepts it. Accepted rows use
// {TABLE.FIELD} = non-negative number, with or without blanks, on a field of the layout. Refused
// rows use text, a negative, an extra clause, no braces, or a field outside the layout.
void tst_ReportEngine::formula_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("empty") << QString() << true;
    QTest::newRow("current") << QStringLiteral("{TPERSON.PERSONID} = 17") << true;
    QTest::newRow("no blanks") << QStringLiteral("{TPERSON.PERSONID}=17") << true;
    QTest::newRow("other field of the layout") << QStringLiteral("{TPERSON.POSTNR} = 8000") << true;
    QTest::newRow("field not in the layout") << QStringLiteral("{VFILM.VIDEOID} = 1") << false;
    QTest::newRow("text value") << QStringLiteral("{TPERSON.PERSONID} = 'x'") << false;
    QTest::newRow("pasted SQL") << QStringLiteral("{TPERSON.PERSONID} = 1 OR 1=1") << false;
    QTest::newRow("negative") << QStringLiteral("{TPERSON.PERSONID} = -1") << false;
    QTest::newRow("no braces") << QStringLiteral("TPERSON.PERSONID = 1") << false;
}

void tst_ReportEngine::formula()
{
    QFETCH(QString, formula);
    QFETCH(bool, accepted);
    // Two people, so an empty formula gives 2 rows. Both accepted formulas match only Bo: PERSONID
    // 17, or POSTNR 8000.
    m_db->exec(QStringLiteral("INSERT INTO TPERSON (PERSONID, FORNAVN, POSTNR) VALUES (17, 'Bo', '8000'), "
                              "(18, 'Ib', '5000')"));
    const ReportLayout layout = loadLayout(layoutPath(QStringLiteral("tlfliste.json")));
    // An accepted formula must return. A refused one must throw ReportError whose text names the
    // layout file; a refused formula that returns fails at QVERIFY(accepted).
    try {
        const ReportDocument doc = readReport(m_db->db(), layout, formula, {});
        QVERIFY(accepted);
        // An empty formula keeps both rows; each non-empty accepted formula keeps exactly one.
        QCOMPARE(doc.rows.size(), formula.isEmpty() ? 2 : 1);
    } catch (const ReportError &e) {
        QVERIFY2(!accepted, qPrintable(e.text()));
        QVERIFY2(e.text().contains(QLatin1String("tlfliste.json")), qPrintable(e.text()));
    }
}

// Each row gives up to three sort fields and the first names in expected order; an empty order
// means the fields must be refused with a ReportError.
void tst_ReportEngine::sortFields_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("order"); // first names; empty = refused
    // Three empty fields use the layout's own order. With surnames Andersen, Berg and Ceder this
    // gives Åse, Bo, Carl.
    QTest::newRow("layout's own") << QStringList{"", "", ""} << QStringList{"Åse", "Bo", "Carl"};
    // Ascending first name puts Åse after Carl, as Å sorts after Z.
    QTest::newRow("first name") << QStringList{"+{TPERSON.FORNAVN}", "", ""} << QStringList{"Bo", "Carl", "Åse"};
    QTest::newRow("descending") << QStringList{"-{TPERSON.FORNAVN}"} << QStringList{"Åse", "Carl", "Bo"};
    // The birth date is not printed but can still be sorted on: Carl 1950, Åse 1970, Bo 1990.
    QTest::newRow("hidden field") << QStringList{"+{TPERSON.FODSELSDATO}"} << QStringList{"Carl", "Åse", "Bo"};
    QTest::newRow("unknown field") << QStringList{"+{TPERSON.NOPE}"} << QStringList{};
    QTest::newRow("no sign") << QStringList{"{TPERSON.FORNAVN}"} << QStringList{};
    QTest::newRow("SQL") << QStringList{"+{TPERSON.FORNAVN}; DROP TABLE TPERSON"} << QStringList{};
}

void tst_ReportEngine::sortFields()
{
    QFETCH(QStringList, fields);
    QFETCH(QStringList, order);
    m_db->exec(QStringLiteral("INSERT INTO TPERSON (FORNAVN, EFTERNAVN, FODSELSDATO) VALUES ('Bo', 'Berg', '1990-01-01'), "
                              "('Carl', 'Ceder', '1950-01-01'), ('Åse', 'Andersen', '1970-01-01')"));
    const ReportLayout layout = loadLayout(layoutPath(QStringLiteral("tlfliste.json")));
    // Row values are indexed by the field's position in the layout, so the first name is read
    // through this index.
    const int fornavn = layout.fieldIndex(QStringLiteral("TPERSON.FORNAVN"));
    try {
        const ReportDocument doc = readReport(m_db->db(), layout, {}, fields);
        QStringList names;
        for (const ReportRow &row : doc.rows)
            names << row.values.at(fornavn);
        QCOMPARE(names, order);
    } catch (const ReportError &e) {
        QVERIFY2(order.isEmpty(), qPrintable(e.text()));
        QVERIFY2(e.text().contains(QLatin1String("tlfliste.json")), qPrintable(e.text()));
    }
    // Every case, refused or not, must leave all three inserted rows in place.
    QCOMPARE(m_db->count(QStringLiteral("TPERSON")), 3);
}

void tst_ReportEngine::layoutFaults_data()
{
    // An empty value means no file is written, so loadLayout meets a missing path.
    QTest::addColumn<QByteArray>("content"); // empty: no file
    QTest::addColumn<QString>("fault");
    QTest::newRow("missing") << QByteArray() << QStringLiteral("findes ikke");
    QTest::newRow("not JSON") << QByteArray("{ \"title\": ") << QStringLiteral("fejl i filen");
    // A minimal valid list layout: a key and two fields. Each row swaps the placeholder %1 for the
    // second field's name by plain byte replacement, not QString::arg.
    const QByteArray good = R"({"title":"T","orientation":"portrait","kind":"list","from":"TPERSON",
        "key":"TPERSON.PERSONID","fields":[{"name":"TPERSON.PERSONID"},{"name":"%1","caption":"X","width":1}]})";
    QTest::newRow("unknown column") << QByteArray(good).replace("%1", "TPERSON.NOPE") << QStringLiteral("TPERSON.NOPE");
    QTest::newRow("unknown table") << QByteArray(good).replace("%1", "NOPE.FORNAVN") << QStringLiteral("NOPE.FORNAVN");
    QTest::newRow("bad name") << QByteArray(good).replace("%1", "FORNAVN); DROP") << QStringLiteral("ugyldigt");
    // The second replace matches only the key entry, because in the field list PERSONID is
    // followed by a brace. The key becomes "X" while the first field stays TPERSON.PERSONID.
    QTest::newRow("no key") << QByteArray(good).replace("%1", "TPERSON.FORNAVN").replace("TPERSON.PERSONID\",\"fields", "X\",\"fields")
                            << QStringLiteral("nøglefeltet");
    // Replacing "portrait" gives an orientation value the loader must reject.
    QTest::newRow("bad orientation") << QByteArray(good).replace("portrait", "up") << QStringLiteral("retningen");
}

void tst_ReportEngine::layoutFaults()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, fault);
    // The directory and any file in it are removed when the slot ends.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fejl.json"));
    // The QFile is closed when its block ends, so the bytes are on disk before loadLayout reads
    // the path.
    if (!content.isEmpty()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // loadLayout is inside the try, so a fault found while loading counts as well as one found by
    // readReport. Either way, the text must name "fejl.json" in double quotes and contain the
    // expected fault.
    try {
        (void)readReport(m_db->db(), loadLayout(path), {}, {});
        // Reached only if neither call threw.
        QFAIL("the layout was accepted");
    } catch (const ReportError &e) {
        QVERIFY2(e.text().contains(QLatin1String("\"fejl.json\"")), qPrintable(e.text()));
        QVERIFY2(e.text().contains(fault), qPrintable(e.text()));
    }
}

// Only NAVNFELT1 and NAVNFELT3 are named, so FELT2 has no caption and its value must not be
// printed.
void tst_ReportEngine::ownDatabaseLeavesOutUnnamedFields()
{
    Settings::write(Settings::DbNavn, QStringLiteral("Vin"));
    Settings::write("EDB", QStringLiteral("NAVNFELT1"), QStringLiteral("Navn"));
    Settings::write("EDB", QStringLiteral("NAVNFELT3"), QStringLiteral("Årgang"));
    m_db->exec(QStringLiteral("INSERT INTO EDATA (FELT1, FELT2, FELT3) VALUES ('Rioja', 'skjult', '1998')"));
    const ReportLayout layout = loadLayout(layoutPath(QStringLiteral("egenfuld.json")));
    const ReportDocument doc = readReport(m_db->db(), layout, {}, {});
    QStringList shown;
    // doc.shown lists indices into doc.captions in print order. The named fields come first, then
    // the captions the layout fixes itself.
    for (int f : doc.shown)
        shown << doc.captions.at(f);
    QCOMPARE(shown, (QStringList{"Navn", "Årgang", "Noter", "E-mail", "Hjemmeside", "Billede", "Videoklip", "Lyd"}));
    // The title is expected to start with the DbNavn value written above.
    QCOMPARE(doc.layout.title, QStringLiteral("Vin med alle felter"));

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("egen.pdf"));
    PrintOptions options;
    // Landscape is set in the options given to writeReportPdf.
    options.orientation = QPageLayout::Landscape;
    writeReportPdf(doc, options, pdf);
    // The PDF must hold a shown value and a shown caption, but not the value "skjult" from the
    // unnamed FELT2.
    const QString text = test::pdfText(pdf);
    QVERIFY2(text.contains(QLatin1String("Rioja")) && text.contains(QStringLiteral("Årgang")), qPrintable(text));
    QVERIFY2(!text.contains(QLatin1String("skjult")), qPrintable(text));
}

// 1,000 contacts: each name once and whole, every page with its header and "Side n af m".
void tst_ReportEngine::thousandContactsPageCleanly()
{
    // Numbers are zero-padded to four digits, so a count for one name never matches inside
    // another. Unpadded, "Æbleø1" would also be found inside "Æbleø10". All rows point to the
    // lookup list named TLFPOSTNR.
    QStringList values;
    for (int i = 1; i <= 1000; ++i)
        values << QStringLiteral("('Fornavn%1', 'Æbleø%1', 'Vej %1', '8000', 'TLFPOSTNR')")
                      .arg(i, 4, 10, QLatin1Char('0'));
    m_db->exec(QStringLiteral("INSERT INTO TPERSON (FORNAVN, EFTERNAVN, ADRESSE, POSTNR, VALGNAVN) VALUES ")
               + values.join(QStringLiteral(", ")));
    // A postal code the user added twice to the lookup list.
    m_db->exec(QStringLiteral("INSERT INTO SVALGBOX (VALGTYPE, VALGNAVN, VALGALFA, VALGTEKST) "
                              "VALUES (1, 'TLFPOSTNR', '8000', 'Aarhus C')"));
    const ReportDocument doc =
        readReport(m_db->db(), loadLayout(layoutPath(QStringLiteral("tlfliste.json"))), {}, {});
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("tusind.pdf"));
    writeReportPdf(doc, PrintOptions(), pdf);
    const QString text = test::pdfText(pdf);
    // Pages are split at form feeds. An empty piece after the last one is dropped, so the page
    // count matches the m in "Side n af m".
    QStringList pages = text.split(QLatin1Char('\f'));
    if (pages.last().trimmed().isEmpty())
        pages.removeLast();
    // A bound on the count only; the exact count depends on page height and font.
    QVERIFY(pages.size() > 10);
    for (int p = 0; p < pages.size(); ++p) {
        QVERIFY2(pages.at(p).contains(QLatin1String("Telefonliste")), qPrintable(QString::number(p)));
        QVERIFY2(pages.at(p).contains(QLatin1String("Efternavn")), qPrintable(QString::number(p)));
        // Page p counts from zero, so with 30 pages the first must read "Side 1 af 30".
        QVERIFY2(pages.at(p).contains(QStringLiteral("Side %1 af %2").arg(p + 1).arg(pages.size())),
                 qPrintable(pages.at(p)));
    }
    // The town of each postal code, once per contact (the lookup list joined, never multiplied).
    QCOMPARE(text.count(QStringLiteral("Aarhus C")), 1000);
    // Each padded surname and street occurs exactly once. A row repeated across a page break gives
    // 2, and a value split over two lines gives 0.
    for (int i = 1; i <= 1000; ++i) {
        const QString name = QStringLiteral("Æbleø%1").arg(i, 4, 10, QLatin1Char('0'));
        QCOMPARE(text.count(name), 1);
        QCOMPARE(text.count(QStringLiteral("Vej %1").arg(i, 4, 10, QLatin1Char('0'))), 1);
    }
}

// The same cases run for both contact lists; headings lists the group headings expected in print
// order.
void tst_ReportEngine::groupHeadings_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("sort");
    QTest::addColumn<QStringList>("headings"); // in order; empty = none
    for (const char *file : {"tlfliste.json", "tlffuld.json"}) {
        const QString f = QString::fromLatin1(file);
        // Danish order: Æ, Ø and Å (also spelt Aa) after Z; accents file with their letter.
        QTest::addRow("%s, efternavn", file) << f << QStringList{"+{TPERSON.EFTERNAVN}", "+{TPERSON.FORNAVN}"}
                                             << QStringList{"A", "Z", "Æ", "Ø", "Å"};
        // By first name, lowercase "carl" heads under C and "Émile" under E. Åse gives Å, last.
        QTest::addRow("%s, fornavn", file) << f << QStringList{"+{TPERSON.FORNAVN}", "+{TPERSON.EFTERNAVN}"}
                                           << QStringList{"B", "C", "E", "I", "Å"};
        // Descending by surname reverses the Danish order. Aagaard is filed under Å, so it comes
        // first.
        QTest::addRow("%s, efternavn faldende", file) << f << QStringList{"-{TPERSON.EFTERNAVN}"}
                                                      << QStringList{"Å", "Ø", "Æ", "Z", "A"};
        // Not a name: no headings of first digits or letters of a street.
        QTest::addRow("%s, adresse", file) << f << QStringList{"+{TPERSON.ADRESSE}", "+{TPERSON.EFTERNAVN}"}
                                           << QStringList{};
        // Neither postal codes nor birth dates give headings. A one-character heading would also
        // be caught in the PDF check below.
        QTest::addRow("%s, postnr", file) << f << QStringList{"+{TPERSON.POSTNR}", "+{TPERSON.EFTERNAVN}"}
                                          << QStringList{};
        QTest::addRow("%s, fødselsdato", file) << f << QStringList{"+{TPERSON.FODSELSDATO}", "+{TPERSON.EFTERNAVN}"}
                                               << QStringList{};
    }
    // This layout sorts on names starting with @ instead of table fields. The five birth dates
    // fall in January to May, one per month.
    QTest::newRow("birthdays by month") << QStringLiteral("tlffodsel.json")
                                        << QStringList{"+{@MAANED}", "+{@DAG}", "+{TPERSON.FORNAVN}"}
                                        << QStringList{"Januar", "Februar", "Marts", "April", "Maj"};
}

void tst_ReportEngine::groupHeadings()
{
    QFETCH(QString, file);
    QFETCH(QStringList, sort);
    QFETCH(QStringList, headings);
    // Five people chosen so each heading case above is hit once. "carl" is lowercase, "Émile" is
    // accented, and Aagaard is spelt with Aa.
    m_db->exec(QStringLiteral(
        "INSERT INTO TPERSON (FORNAVN, EFTERNAVN, ADRESSE, POSTNR, FODSELSDATO) VALUES "
        "('Bo', 'Andersen', 'Vej 3', '3000', '1990-01-15'), ('carl', 'Zahle', 'Vej 1', '1000', '1950-02-01'), "
        "('Émile', 'Ærø', 'Vej 2', '2000', '1970-03-03'), ('Åse', 'Østergaard', 'Vej 5', '5000', '2001-04-04'), "
        "('Ib', 'Aagaard', 'Vej 4', '4000', '1985-05-05')"));
    const ReportDocument doc = readReport(m_db->db(), loadLayout(layoutPath(file)), {}, sort);
    // Only rows whose group is non-empty start a heading; they are collected in row order.
    QStringList printed;
    for (const ReportRow &row : doc.rows)
        if (!row.group.isEmpty())
            printed << row.group;
    QCOMPARE(printed, headings);

    // As printed: each heading on a line of its own, in that order.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("grupper.pdf"));
    PrintOptions options;
    options.orientation = doc.layout.orientation;
    writeReportPdf(doc, options, pdf);
    const QString text = test::pdfText(pdf);
    QStringList lines;
    // Keeps lines equal to an expected heading or of a single character. A stray one-letter
    // heading, such as "3" from an address, then fails even when no headings are expected.
    for (const QString &line : text.split(QLatin1Char('\n')))
        if (headings.contains(line.trimmed()) || line.trimmed().size() == 1)
            lines << line.trimmed();
    QVERIFY2(lines == headings, qPrintable(text));
}

// A list sorted by a field prints that field: the reader sees why the rows
// come in their order. (A value heading its group is printed as the heading.)
void tst_ReportEngine::listsPrintTheirSortFields()
{
    // Names all own-database fields, so those reports have fields to print.
    nameOwnFields();
    int checked = 0;
    // Every sort order, joined with its report's file name, in SORTID order.
    for (Snapshot sort(m_db->db(), QStringLiteral("SELECT SRAPSORT.*, SRAPLIST.FILNAVN FROM SRAPSORT JOIN SRAPLIST "
                                                  "ON SRAPLIST.RAPPORTID = SRAPSORT.RAPPORTID ORDER BY SORTID"));
         !sort.eof(); sort.moveNext()) {
        const QString file = sort.value(QStringLiteral("FILNAVN")).toString();
        const ReportLayout layout = loadLayout(layoutPath(file));
        // Only list layouts are checked; other kinds are skipped.
        if (layout.kind != BodyKind::List)
            continue;
        QStringList fields;
        for (const char *c : {"SORTNAVN1", "SORTNAVN2", "SORTNAVN3"})
            fields << sort.value(QString::fromLatin1(c)).toString();
        const ReportDocument doc = readReport(m_db->db(), layout, {}, fields);
        const QVector<SortField> sorts = parseSortFields(layout, fields);
        for (const SortField &f : sorts) {
            const QString &name = layout.fields.at(f.field).name;
            // When the layout groups by value, the first sort field may appear only as the group
            // heading instead of as a column.
            const bool heading = layout.group == GroupMode::Value && f.field == sorts.constFirst().field;
            QVERIFY2(doc.shown.contains(f.field) || heading,
                     qPrintable(file + QLatin1String(": ") + sort.value(QStringLiteral("SORTERING")).toString()
                                + QLatin1String(" sorts by ") + name + QLatin1String(", which is not printed")));
            ++checked;
        }
    }
    // Counts sort fields checked, not sort orders, over all lists.
    QVERIFY(checked > 40);
}

// "Med alle oplysninger": every column of the record (its key and the
// program's own bookkeeping aside) and every child row's columns are printed.
void tst_ReportEngine::fullListsPrintEveryField_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("unprinted"); // the key and columns the program fills itself
    QTest::addColumn<QStringList>("children");  // "TABLE.LINK"
    // Besides the key, contacts leave VALGNAVN unprinted, so no value is expected for it.
    QTest::newRow("contacts") << "tlffuld.json" << "TPERSON" << QStringList{"PERSONID", "VALGNAVN"} << QStringList{};
    QTest::newRow("films") << "videofuld.json" << "VFILM" << QStringList{"VIDEOID"} << QStringList{"VMEDVIRK.VIDEOID"};
    // The skip test ignores case, so "optGRUPPE" matches the column however it is spelt. OPTGRUPPE
    // also gets a value with no expected text.
    QTest::newRow("music") << "musikfuld.json" << "MMUSIK" << QStringList{"MUSIKID", "optGRUPPE"}
                           << QStringList{"MSANGE.MUSIKID", "MSOLISTER.MUSIKID"};
    QTest::newRow("programs") << "psfuld.json" << "PPROGSPIL" << QStringList{"PSID"} << QStringList{};
    QTest::newRow("pictures") << "billedfuld.json" << "BBILLEDGRUPPE" << QStringList{"BILLEDGRUPPEID"}
                              << QStringList{"BBILLED.BILLEDGRUPPEID"};
    QTest::newRow("own database") << "egenfuld.json" << "EDATA" << QStringList{"EID"} << QStringList{};
}

void tst_ReportEngine::fullListsPrintEveryField()
{
    QFETCH(QString, file);
    QFETCH(QString, table);
    QFETCH(QStringList, unprinted);
    QFETCH(QStringList, children);
    nameOwnFields();
    // Columns are matched by upper-case name. Dates and numbers get values that differ from plain
    // text.
    static const QStringList dates{"FODSELSDATO", "UDLDATO", "BILLEDDATO"};
    static const QStringList numbers{"ARSTAL", "SPILLETID", "NUMMER", "STARTPOS", "SLUTPOS",
                                     "ANTALNUMRE", "RAM", "HARDDISK", "ANTAL"};
    // Each column gets a value of its own; `expected` is how it is printed.
    int marker = 0;
    QStringList expected;
    // Inserts one row into tableName. marker grows across calls, so parent and child values
    // differ. Marker 7 stores the date '1907-06-15', expected as 15-06-1907; as a number it gives
    // 8107, and as text 'q07'.
    auto fill = [&](const QString &tableName, const QStringList &skip, const QString &linkValue) {
        QStringList columns, values;
        for (const QString &column : m_db->db().columns(tableName)) {
            if (skip.contains(column, Qt::CaseInsensitive))
                continue;
            ++marker;
            columns << column;
            const QString upper = column.toUpper();
            if (dates.contains(upper)) {
                values << QStringLiteral("'19%1-06-15'").arg(marker, 2, 10, QLatin1Char('0'));
                expected << QStringLiteral("15-06-19%1").arg(marker, 2, 10, QLatin1Char('0'));
            } else if (numbers.contains(upper)) {
                values << QString::number(8100 + marker);
                expected << QString::number(8100 + marker);
            } else if (upper == QLatin1String("STJERNER")) {
                values << QStringLiteral("3");
                expected << QStringLiteral("***");
            } else if (upper == QLatin1String("LONGPLAY")) {
                values << QStringLiteral("1");
                expected << QStringLiteral("Ja");
            } else if (upper == QLatin1String("OPTTYPE")) {
                values << QStringLiteral("2");
                expected << QStringLiteral("Program");
            } else if (upper == QLatin1String("OPTGRUPPE")) {
                values << QStringLiteral("1");
            } else {
                values << QStringLiteral("'q%1'").arg(marker, 2, 10, QLatin1Char('0'));
                expected << QStringLiteral("q%1").arg(marker, 2, 10, QLatin1Char('0'));
            }
        }
        // Child rows get the parent key in their link column, the first entry of skip. The parent
        // call passes no link value.
        if (!linkValue.isEmpty()) {
            columns << skip.first();
            values << linkValue;
        }
        m_db->exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                       .arg(tableName, columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))));
    };
    fill(table, unprinted, {});
    // The newest rowid of the parent table is taken as the key value that child rows link to.
    const QString key = m_db->scalar(QStringLiteral("SELECT MAX(rowid) FROM ") + table).toString();
    for (const QString &child : children) {
        const QString childTable = child.section(QLatin1Char('.'), 0, 0);
        QStringList skip{child.section(QLatin1Char('.'), 1)};
        // SOLISTID is also left out of MSOLISTER, so the database fills it.
        if (childTable == QLatin1String("MSOLISTER"))
            skip << QStringLiteral("SOLISTID");
        fill(childTable, skip, key);
    }

    const ReportLayout layout = loadLayout(layoutPath(file));
    const ReportDocument doc = readReport(m_db->db(), layout, {}, {});
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("fuld.pdf"));
    PrintOptions options;
    options.orientation = layout.orientation;
    writeReportPdf(doc, options, pdf);
    const QString text = test::pdfText(pdf);
    // Gathers every expected printed form absent from the PDF text, so one failure names all of
    // them.
    QStringList missing;
    for (const QString &value : std::as_const(expected))
        if (!text.contains(value))
            missing << value;
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1String(", ")) + QLatin1String(" missing from\n") + text));
}

// Labels print nothing but labels, each where a 3 x 8 sheet of 70 x 37 mm
// labels has it, and within the margins.
void tst_ReportEngine::labelsSitOnTheSheet()
{
    // Thirty labels numbered Etiket01 to Etiket30: 24 fill the first sheet and 6 go on the second.
    QStringList values;
    for (int i = 1; i <= 30; ++i)
        values << QStringLiteral("('Navn%1', 'Etiket%1', 'Gade %1', '8000')").arg(i, 2, 10, QLatin1Char('0'));
    m_db->exec(QStringLiteral("INSERT INTO TPERSON (FORNAVN, EFTERNAVN, ADRESSE, POSTNR) VALUES ")
               + values.join(QStringLiteral(", ")));
    const ReportDocument doc =
        readReport(m_db->db(), loadLayout(layoutPath(QStringLiteral("tlfetiket.json"))), {}, {});
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("etiketter.pdf"));
    const PrintOptions options; // 1, 1, 1 and 2 cm
    writeReportPdf(doc, options, pdf);
    const QList<test::PdfWord> words = test::pdfWords(pdf);
    // PDF points per millimetre, about 2.835.
    const double mm = 72 / 25.4;
    int found = 0;
    for (const test::PdfWord &word : words) {
        // No title, page number word or dd-mm-yyyy date may appear on label pages.
        QVERIFY2(!word.text.startsWith(QLatin1String("Adresseetiketter")) && word.text != QLatin1String("Side")
                     && !word.text.contains(QRegularExpression(QStringLiteral("^\\d\\d-\\d\\d-\\d{4}$"))),
                 qPrintable(word.text));
        // Margins are in twips; divided by 20 they give points, with 0.5 pt tolerance. A 1 cm
        // margin is 567 twips, or 28.35 pt.
        QVERIFY2(word.xMin >= options.leftTwips / 20.0 - 0.5 && word.yMin >= options.topTwips / 20.0 - 0.5
                     && word.xMax <= word.pageWidth - options.rightTwips / 20.0 + 0.5
                     && word.yMax <= word.pageHeight - options.bottomTwips / 20.0 + 0.5,
                 qPrintable(word.text));
        if (!word.text.startsWith(QLatin1String("Etiket")))
            continue;
        ++found;
        // "Etiket14".mid(6) is "14", so k is 13.
        const int k = word.text.mid(6).toInt() - 1;
        // 24 labels per page: k from 0 to 23 on page 0, and 24 to 29 on page 1.
        QCOMPARE(word.page, k / 24);
        // For k = 13, column is 1 and row is 4. The label spans 70 to 140 mm across, and from
        // 148.5 mm down to 37 mm below that.
        const int column = k % 3, row = (k % 24) / 3;
        const double left = column * 70 * mm, top = (0.5 + row * 37) * mm;
        QVERIFY2(word.xMin >= left && word.xMax <= left + 70 * mm, qPrintable(word.text));
        QVERIFY2(word.yMin >= top && word.yMax <= top + 37 * mm, qPrintable(word.text));
    }
    // All thirty labels must be found.
    QCOMPARE(found, 30);
}

// Every list's column captions keep their words whole: a column too narrow
// for its caption would break a word anywhere ("Fødselsdat" over "o").
void tst_ReportEngine::columnCaptionsKeepWholeWords()
{
    // Names all own-database fields, so their columns have captions.
    nameOwnFields();
    // Every report in the catalogue, by file name; non-list layouts are skipped below.
    for (Snapshot list(m_db->db(), QStringLiteral("SELECT FILNAVN FROM SRAPLIST")); !list.eof(); list.moveNext()) {
        const QString file = list.value(0).toString();
        const ReportLayout layout = loadLayout(layoutPath(file));
        if (layout.kind != BodyKind::List)
            continue;
        const ReportDocument doc = readReport(m_db->db(), layout, {}, {});
        // A new directory for each report, removed as the loop moves on.
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("overskrifter.pdf"));
        PrintOptions options;
        options.orientation = layout.orientation;
        writeReportPdf(doc, options, pdf);
        QSet<QString> printed;
        // Ligatures ("ﬁ") as their letters.
        for (const test::PdfWord &word : test::pdfWords(pdf))
            printed << word.text.normalized(QString::NormalizationForm_KC);
        // Fields marked below are skipped. Every space-separated word of the other captions must
        // appear as a whole PDF word, so "Fødselsdato" broken into "Fødselsdat" and "o" fails.
        for (int f : doc.shown) {
            if (layout.fields.at(f).below)
                continue;
            for (const QString &word : doc.captions.at(f).split(QLatin1Char(' '), Qt::SkipEmptyParts))
                QVERIFY2(printed.contains(word), qPrintable(file + QLatin1String(": ") + doc.captions.at(f)));
        }
    }
}

// Builds main to run every private slot. The moc include is needed because the Q_OBJECT class is
// declared in this .cpp.
QTEST_MAIN(tst_ReportEngine)
#include "tst_reportengine.moc"
