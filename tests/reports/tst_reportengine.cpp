#include "pdftarget.h"
#include "printtarget.h"
#include "recordset.h"
#include "reportengine.h"
#include "reportlayout.h"
#include "settings.h"
#include "testdb.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

using namespace fjk;
using fjk::test::TestDb;

namespace {

QString layoutPath(const QString &file)
{
    return QDir(QStringLiteral(FJK_DATA_DIR "/reports")).filePath(file);
}

} // namespace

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

private:
    std::unique_ptr<TestDb> m_db;
};

void tst_ReportEngine::init()
{
    fjk::test::resetSettings();
    m_db = std::make_unique<TestDb>();
}

void tst_ReportEngine::cleanup()
{
    m_db.reset();
}

// Every report's layout loads, is read without fault under each of its sort
// orders, and shows the orientation the catalogue gives; one default each.
void tst_ReportEngine::everyCatalogueRowAgreesWithItsLayout()
{
    QSet<QString> systems;
    int reports = 0;
    for (Snapshot list(m_db->db(), QStringLiteral("SELECT * FROM SRAPLIST ORDER BY RAPPORTID")); !list.eof();
         list.moveNext()) {
        ++reports;
        const int id = list.value(QStringLiteral("RAPPORTID")).toInt();
        const QString file = list.value(QStringLiteral("FILNAVN")).toString();
        systems << list.value(QStringLiteral("SYSTEMNAVN")).toString();
        QVERIFY2(id >= 1 && id <= 999, qPrintable(file));
        QVERIFY2(isPlainFileName(file), qPrintable(file));
        const ReportLayout layout = loadLayout(layoutPath(file));
        const bool portrait = list.value(QStringLiteral("PAPIRRETNING")).toString() == QLatin1String("S");
        QCOMPARE(layout.orientation, portrait ? QPageLayout::Portrait : QPageLayout::Landscape);
        (void)readReport(m_db->db(), layout, {}, {});

        int defaults = 0;
        int sorts = 0;
        for (Snapshot sort(m_db->db(), QStringLiteral("SELECT * FROM SRAPSORT WHERE RAPPORTID = %1").arg(id));
             !sort.eof(); sort.moveNext()) {
            ++sorts;
            defaults += sort.value(QStringLiteral("DEFAULTSORT")).toInt() == 1;
            QVERIFY(!sort.value(QStringLiteral("SORTERING")).toString().isEmpty());
            QStringList fields;
            for (const char *c : {"SORTNAVN1", "SORTNAVN2", "SORTNAVN3"})
                fields << sort.value(QString::fromLatin1(c)).toString();
            QVERIFY2(!parseSortFields(layout, fields).isEmpty(), qPrintable(file + fields.join(u' ')));
            (void)readReport(m_db->db(), layout, {}, fields);
        }
        QVERIFY2(sorts > 0, qPrintable(file));
        QVERIFY2(defaults == 1, qPrintable(file));
    }
    QCOMPARE(systems, (QSet<QString>{"TDATA", "VDATA", "MDATA", "PSDATA", "BDATA", "EDATA"}));
    QVERIFY(reports >= 18);
    // The own database's reports and sort orders have the numbers the wizard renames.
    QCOMPARE(m_db->count(QStringLiteral("SRAPLIST"), QStringLiteral("SYSTEMNAVN = 'EDATA'")), 3);
    QCOMPARE(m_db->count(QStringLiteral("SRAPLIST"), QStringLiteral("RAPPORTID IN (29, 30, 31)")), 3);
    QCOMPARE(m_db->count(QStringLiteral("SRAPSORT"), QStringLiteral("RAPPORTID IN (29, 30, 31)")), 12);
    QCOMPARE(m_db->count(QStringLiteral("SRAPSORT"), QStringLiteral("RAPPORTID IN (29, 30, 31) AND SORTID BETWEEN 89 AND 100")),
             12);
    QCOMPARE(m_db->count(QStringLiteral("SRAPSORT"),
                         QStringLiteral("(SORTID IN (89, 91, 96) AND SORTNAVN1 = '+{EDATA.FELT1}') OR "
                                        "(SORTID IN (90, 92, 97) AND SORTNAVN1 = '+{EDATA.FELT2}') OR "
                                        "(SORTID IN (95, 100) AND SORTNAVN1 = '+{EDATA.FELT5}')")),
             8);
}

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
    m_db->exec(QStringLiteral("INSERT INTO TPERSON (PERSONID, FORNAVN, POSTNR) VALUES (17, 'Bo', '8000'), "
                              "(18, 'Ib', '5000')"));
    const ReportLayout layout = loadLayout(layoutPath(QStringLiteral("tlfliste.json")));
    try {
        const ReportDocument doc = readReport(m_db->db(), layout, formula, {});
        QVERIFY(accepted);
        QCOMPARE(doc.rows.size(), formula.isEmpty() ? 2 : 1);
    } catch (const ReportError &e) {
        QVERIFY2(!accepted, qPrintable(e.text()));
        QVERIFY2(e.text().contains(QLatin1String("tlfliste.json")), qPrintable(e.text()));
    }
}

void tst_ReportEngine::sortFields_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("order"); // first names; empty = refused
    QTest::newRow("layout's own") << QStringList{"", "", ""} << QStringList{"Åse", "Bo", "Carl"};
    QTest::newRow("first name") << QStringList{"+{TPERSON.FORNAVN}", "", ""} << QStringList{"Bo", "Carl", "Åse"};
    QTest::newRow("descending") << QStringList{"-{TPERSON.FORNAVN}"} << QStringList{"Åse", "Carl", "Bo"};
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
    QCOMPARE(m_db->count(QStringLiteral("TPERSON")), 3);
}

void tst_ReportEngine::layoutFaults_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: no file
    QTest::addColumn<QString>("fault");
    QTest::newRow("missing") << QByteArray() << QStringLiteral("findes ikke");
    QTest::newRow("not JSON") << QByteArray("{ \"title\": ") << QStringLiteral("fejl i filen");
    const QByteArray good = R"({"title":"T","orientation":"portrait","kind":"list","from":"TPERSON",
        "key":"TPERSON.PERSONID","fields":[{"name":"TPERSON.PERSONID"},{"name":"%1","caption":"X","width":1}]})";
    QTest::newRow("unknown column") << QByteArray(good).replace("%1", "TPERSON.NOPE") << QStringLiteral("TPERSON.NOPE");
    QTest::newRow("unknown table") << QByteArray(good).replace("%1", "NOPE.FORNAVN") << QStringLiteral("NOPE.FORNAVN");
    QTest::newRow("bad name") << QByteArray(good).replace("%1", "FORNAVN); DROP") << QStringLiteral("ugyldigt");
    QTest::newRow("no key") << QByteArray(good).replace("%1", "TPERSON.FORNAVN").replace("TPERSON.PERSONID\",\"fields", "X\",\"fields")
                            << QStringLiteral("nøglefeltet");
    QTest::newRow("bad orientation") << QByteArray(good).replace("portrait", "up") << QStringLiteral("retningen");
}

void tst_ReportEngine::layoutFaults()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, fault);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fejl.json"));
    if (!content.isEmpty()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    try {
        (void)readReport(m_db->db(), loadLayout(path), {}, {});
        QFAIL("the layout was accepted");
    } catch (const ReportError &e) {
        QVERIFY2(e.text().contains(QLatin1String("\"fejl.json\"")), qPrintable(e.text()));
        QVERIFY2(e.text().contains(fault), qPrintable(e.text()));
    }
}

void tst_ReportEngine::ownDatabaseLeavesOutUnnamedFields()
{
    Settings::write(Settings::DbNavn, QStringLiteral("Vin"));
    Settings::write("EDB", QStringLiteral("NAVNFELT1"), QStringLiteral("Navn"));
    Settings::write("EDB", QStringLiteral("NAVNFELT3"), QStringLiteral("Årgang"));
    m_db->exec(QStringLiteral("INSERT INTO EDATA (FELT1, FELT2, FELT3) VALUES ('Rioja', 'skjult', '1998')"));
    const ReportLayout layout = loadLayout(layoutPath(QStringLiteral("egenfuld.json")));
    const ReportDocument doc = readReport(m_db->db(), layout, {}, {});
    QStringList shown;
    for (int f : doc.shown)
        shown << doc.captions.at(f);
    QCOMPARE(shown, (QStringList{"Navn", "Årgang"}));
    QCOMPARE(doc.layout.title, QStringLiteral("Vin med alle felter"));

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("egen.pdf"));
    PrintOptions options;
    options.orientation = QPageLayout::Landscape;
    writeReportPdf(doc, options, pdf);
    const QString text = test::pdfText(pdf);
    QVERIFY2(text.contains(QLatin1String("Rioja")) && text.contains(QStringLiteral("Årgang")), qPrintable(text));
    QVERIFY2(!text.contains(QLatin1String("skjult")), qPrintable(text));
}

// 1,000 contacts: each name once and whole, every page with its header and "Side n af m".
void tst_ReportEngine::thousandContactsPageCleanly()
{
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
    QStringList pages = text.split(QLatin1Char('\f'));
    if (pages.last().trimmed().isEmpty())
        pages.removeLast();
    QVERIFY(pages.size() > 10);
    for (int p = 0; p < pages.size(); ++p) {
        QVERIFY2(pages.at(p).contains(QLatin1String("Telefonliste")), qPrintable(QString::number(p)));
        QVERIFY2(pages.at(p).contains(QLatin1String("Efternavn")), qPrintable(QString::number(p)));
        QVERIFY2(pages.at(p).contains(QStringLiteral("Side %1 af %2").arg(p + 1).arg(pages.size())),
                 qPrintable(pages.at(p)));
    }
    // The town of each postal code, once per contact (the lookup list joined, never multiplied).
    QCOMPARE(text.count(QStringLiteral("Aarhus C")), 1000);
    for (int i = 1; i <= 1000; ++i) {
        const QString name = QStringLiteral("Æbleø%1").arg(i, 4, 10, QLatin1Char('0'));
        QCOMPARE(text.count(name), 1);
        QCOMPARE(text.count(QStringLiteral("Vej %1").arg(i, 4, 10, QLatin1Char('0'))), 1);
    }
}

QTEST_MAIN(tst_ReportEngine)
#include "tst_reportengine.moc"
