// SPDX-License-Identifier: GPL-3.0-or-later
// Tests: the search framework through the contacts search.

#include "appcontext.h"
#include "datagrid.h"
#include "editorwindows.h"
#include "gridmodel.h"
#include "guidrivers.h"
#include "lookuppick.h"
#include "mdihost.h"
#include "scripteddialogs.h"
#include "searchbase.h"
#include "searchdriver.h"
#include "searchwindows.h"
#include "testdb.h"
#include "tsog.h"
#include "windowregistry.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <sqlite3.h>

#include <memory>

using namespace fjk;
using fjk::test::SearchFixture;
using fjk::test::sqlText;

namespace {

// Fixed select and join of the contacts search; assembledQuery rows give only the text after it.
// The join matches both the code and the list name, so a code found only under another list name
// gives no town.
const QString Select = QStringLiteral(
    "SELECT FORNAVN & ' ' & EFTERNAVN AS NAVN, TPERSON.EFTERNAVN, TPERSON.ADRESSE, TPERSON.POSTNR & ' ' & "
    "SVALGBOX.VALGTEKST AS POST, TPERSON.FODSELSDATO, TPERSON.PERSONID FROM TPERSON LEFT JOIN SVALGBOX ON "
    "TPERSON.POSTNR = SVALGBOX.VALGALFA AND TPERSON.VALGNAVN = SVALGBOX.VALGNAVN");

// A search window over the contacts with a number criterion, for what the
// framework does with numbers (the contacts search has none).
SearchConfig numberSearch()
{
    SearchConfig c;
    c.name = QStringLiteral("NUMMERSØG");
    c.caption = QStringLiteral("Fjordkisten: Søg efter nummer");
    // NUMMER is written as a plain number and its box takes only digits, FORNAVN as a LIKE
    // pattern; clauses follow this order, so the number comes first in the query.
    c.criteria = {
        {.name = QStringLiteral("NUMMER"), .label = QStringLiteral("&Nummer"), .maxLength = 6,
         .piece = QStringLiteral(" PERSONID = "), .mode = ToField::Number, .keyFilter = KeyFilter::Digits},
        {.name = QStringLiteral("FORNAVN"), .label = QStringLiteral("&Fornavn"), .maxLength = 50,
         .piece = QStringLiteral(" FORNAVN LIKE "), .mode = ToField::SqlPattern},
    };
    c.select = QStringLiteral("SELECT FORNAVN, PERSONID");
    c.from = QStringLiteral(" FROM TPERSON");
    c.sorts = {{QStringLiteral("Fornavn"), QStringLiteral(" ORDER BY FORNAVN")}};
    c.columns = {{QStringLiteral("PERSONID"), QStringLiteral("PERSONID"), 0, false},
                 {QStringLiteral("FORNAVN"), QStringLiteral("Fornavn"), 2000, true}};
    c.emptyQuery = QStringLiteral("SELECT FORNAVN FROM TPERSON WHERE PERSONID = 0");
    return c;
}

} // namespace

// Drives the contacts search TSOG, and SearchBase windows built from numberSearch, against eight
// contacts made fresh by init. Tests check the query text, the bound query the grid ran, the rows
// shown, lookups, the host's editor and the error dialog.
class tst_Search : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void assembledQuery_data();
    void assembledQuery();
    void emptyCriteriaLeaveGridAlone();
    void finds_data();
    void finds();
    void resultColumns();
    void sortTakesEffectAtNextSearch();
    void showSelectedOpensEditorOnRow();
    void showSelectedWithoutRowDoesNothing();
    void clearSearch();
    void townFollowsPostalCode();
    void postalCodeLookup_data();
    void postalCodeLookup();
    void printReport();
    void numberCriterion();
    void pastedNumberCriterionIsRefused();
    void engineErrorGoesToErrorDialog();
    void endOfLargeResult_data();
    void endOfLargeResult();
    void readErrorWhileScrollingIsReported_data();
    void readErrorWhileScrollingIsReported();
    void enterOnHitOpensIt();

private:
    // Inserts one contact under the list TLFPOSTNR and returns its id.
    int addContact(const QString &fornavn, const QString &efternavn, const QString &adresse, const QString &postnr,
                   const QString &isoBirthDate = {});
    QStringList names(const SearchBase &w) const; // the grid's "Navn" column, in order
    // Wraps the shared helper in QVERIFY; a failure returns from this helper only, so the calling
    // test runs on and fails at its later checks.
    void showAndActivate(QWidget &w);
    // Adds count contacts named 'Mange 0001' onward in one recursive query.
    void addMany(int count);

    std::unique_ptr<SearchFixture> m_f; // windows asked for by name are in m_f->opened
    QHash<QString, int> m_id;           // "Anne", "Jens 2", ...
};

void tst_Search::init()
{
    m_f = std::make_unique<SearchFixture>();

    m_id.clear();
    // Two contacts named Jens Jensen on Bakken 4 and Bakken 9 test namesakes; Anne and Jens 1
    // share the birth year 1997.
    m_id[QStringLiteral("Anne")] = addContact(QStringLiteral("Anne"), QStringLiteral("Hansen"),
                                              QStringLiteral("Vestergade 1"), QStringLiteral("8000"),
                                              QStringLiteral("1997-03-05"));
    m_id[QStringLiteral("Johan")] = addContact(QStringLiteral("Johan"), QStringLiteral("Østergaard"),
                                               QStringLiteral("Æblevej 2"), QStringLiteral("8000"),
                                               QStringLiteral("1980-01-01"));
    m_id[QStringLiteral("Jan")] = addContact(QStringLiteral("Jan"), QStringLiteral("Olsen"),
                                             QStringLiteral("Strandvej 3"), QStringLiteral("5000"));
    m_id[QStringLiteral("Jens 1")] = addContact(QStringLiteral("Jens"), QStringLiteral("Jensen"),
                                                QStringLiteral("Bakken 4"), QStringLiteral("7100"),
                                                QStringLiteral("1997-12-24"));
    m_id[QStringLiteral("Jens 2")] = addContact(QStringLiteral("Jens"), QStringLiteral("Jensen"),
                                                QStringLiteral("Bakken 9"), QStringLiteral("7100"),
                                                QStringLiteral("1960-06-15"));
    m_id[QStringLiteral("Ægir")] = addContact(QStringLiteral("Ægir"), QStringLiteral("Lund"),
                                              QStringLiteral("Torvet 6"), QStringLiteral("2100"));
    // 9999 has no town; a row of another list with that value must not give it one.
    m_id[QStringLiteral("Peter")] = addContact(QStringLiteral("Peter"), QStringLiteral("O'Brien"),
                                               QStringLiteral("Kirkevej 7"), QStringLiteral("9999"));
    // A row under another list with Peter's code 9999, which the join's list name must keep from
    // matching him.
    m_f->db->exec(QStringLiteral("INSERT INTO SVALGBOX (VALGTYPE, VALGNAVN, VALGALFA, VALGTEKST) "
                              "VALUES (1, 'VIDEOGENRE', '9999', 'Drama')"));
    // Mads has no last name, postal code or birth date, which gives the 'Mads ' and ' ' texts the
    // tests expect.
    m_f->db->exec(QStringLiteral("INSERT INTO TPERSON (FORNAVN, ADRESSE, VALGNAVN) VALUES ('Mads', 'Havnen 8', "
                              "'TLFPOSTNR')"));
    // The id is read back with last_insert_rowid on the same connection.
    m_id[QStringLiteral("Mads")] = m_f->db->scalar(QStringLiteral("SELECT last_insert_rowid()")).toInt();
}

void tst_Search::cleanup()
{
    // Any dialog the test had not scripted fails it, with their texts listed.
    QVERIFY2(m_f->dialogs->unexpected().isEmpty(), qPrintable(m_f->dialogs->unexpected().join(QLatin1Char('\n'))));
    // The fixture goes first, so the window check sees only what outlived it.
    m_f.reset();
    fjk::test::verifyNoWindowsLeft();
}

int tst_Search::addContact(const QString &fornavn, const QString &efternavn, const QString &adresse,
                           const QString &postnr, const QString &isoBirthDate)
{
    return m_f->insert(QStringLiteral("INSERT INTO TPERSON (FORNAVN, EFTERNAVN, ADRESSE, POSTNR, FODSELSDATO, "
                                      "VALGNAVN) VALUES (%1, %2, %3, %4, %5, 'TLFPOSTNR')")
                           .arg(sqlText(fornavn), sqlText(efternavn), sqlText(adresse), sqlText(postnr),
                                sqlText(isoBirthDate)));
}

QStringList tst_Search::names(const SearchBase &w) const
{
    QStringList out;
    const GridModel *model = w.gridModel();
    const int column = model->columnForField(QStringLiteral("NAVN"));
    // Reads only the rows fetched so far, since it counts by resultRowCount.
    for (int row = 0; row < model->resultRowCount(); ++row)
        out.append(model->data(model->index(row, column)).toString());
    return out;
}

void tst_Search::showAndActivate(QWidget &w)
{
    QVERIFY(fjk::test::showAndActivate(w));
}

void tst_Search::assembledQuery_data()
{
    QTest::addColumn<QStringList>("typed"); // FORNAVN, EFTERNAVN, ADRESSE, POSTNR, FODSELSDATO
    QTest::addColumn<int>("sort");
    QTest::addColumn<QString>("afterSelect");

    // Sort 1 orders by first name; each clause piece starts with a blank, so 'WHERE  FORNAVN' has
    // two.
    QTest::newRow("first name alone") << QStringList{"an", "", "", "", ""} << 1
                                      << " WHERE  FORNAVN LIKE '*an*' ORDER BY TPERSON.FORNAVN";
    // The postal code is compared by equality and quoted, and AND follows the previous quote with
    // no blank; the expected text is matched exactly.
    QTest::newRow("first name and postal code")
        << QStringList{"an", "", "", "8000", ""} << 1
        << " WHERE  FORNAVN LIKE '*an*'AND POSTNR = '8000' ORDER BY TPERSON.FORNAVN";
    // Sort 5 orders by birth date; empty boxes add no clause, so only the three filled ones are
    // joined.
    QTest::newRow("three criteria, two joins")
        << QStringList{"", "sen", "vej", "", "1997"} << 5
        << " WHERE  EFTERNAVN LIKE '*sen*'AND ADRESSE LIKE '*vej*'AND FODSELSDATO LIKE '*1997*' ORDER BY "
           "TPERSON.FODSELSDATO";
    QTest::newRow("all five") << QStringList{"a", "b", "c", "7100", "12"} << 4
                              << " WHERE  FORNAVN LIKE '*a*'AND EFTERNAVN LIKE '*b*'AND ADRESSE LIKE '*c*'AND "
                                 "POSTNR = '7100'AND FODSELSDATO LIKE '*12*' ORDER BY TPERSON.POSTNR";
    // An apostrophe is doubled, so it stays inside the quoted value.
    QTest::newRow("apostrophe") << QStringList{"", "O'Brien", "", "", ""} << 2
                                << " WHERE  EFTERNAVN LIKE '*O''Brien*' ORDER BY TPERSON.EFTERNAVN";
    // Equality clauses double the apostrophe too.
    QTest::newRow("apostrophe in code") << QStringList{"", "", "", "9'9", ""} << 3
                                        << " WHERE  POSTNR = '9''9' ORDER BY TPERSON.ADRESSE";
}

void tst_Search::assembledQuery()
{
    QFETCH(QStringList, typed);
    QFETCH(int, sort);
    QFETCH(QString, afterSelect);

    TSOG w(*m_f->ctx);
    showAndActivate(w);
    const QStringList boxes{"FORNAVN", "EFTERNAVN", "ADRESSE", "POSTNR", "FODSELSDATO"};
    for (int i = 0; i < boxes.size(); ++i)
        fjk::test::fillBox(&w, boxes.at(i), typed.at(i));
    // Sort options are the radio buttons optSort1 to optSort5.
    w.findChild<QRadioButton *>(QStringLiteral("optSort%1").arg(sort))->click();
    fjk::test::trigger(&w, QStringLiteral("Søg"));

    QCOMPARE(w.lastQuery(), Select + afterSelect);
    // The grid ran it with the typed values bound, not written into the text.
    QCOMPARE(w.gridModel()->query(), w.lastSearch().sql);
    QCOMPARE(w.gridModel()->parameters(), w.lastSearch().parameters);
    // Any typed text with an apostrophe must be absent from the run text, showing the value went
    // in as a parameter; texts without one are not checked.
    for (const QString &text : typed)
        QVERIFY(!text.contains(QLatin1Char('\'')) || !w.gridModel()->query().contains(text));
    // The engine took it: no error dialog.
    QCOMPARE(m_f->dialogs->shown().size(), 0);
}

void tst_Search::emptyCriteriaLeaveGridAlone()
{
    TSOG w(*m_f->ctx);
    showAndActivate(w);
    // With all boxes empty Søg runs nothing.
    fjk::test::trigger(&w, QStringLiteral("Søg"));
    QCOMPARE(w.lastQuery(), QString());
    QCOMPARE(w.gridModel()->query(), QString());
    QCOMPARE(w.gridModel()->resultRowCount(), 0);

    fjk::test::fillBox(&w, QStringLiteral("FORNAVN"), QStringLiteral("an"));
    fjk::test::trigger(&w, QStringLiteral("Søg"));
    // 'an' finds Anne, Jan and Johan.
    const QString query = w.lastQuery();
    const QStringList found = names(w);
    QCOMPARE(found.size(), 3);

    // Emptying the box and pressing Return keeps the previous query and rows.
    fjk::test::fillBox(&w, QStringLiteral("FORNAVN"), QString());
    QTest::keyClick(w.findChild<QLineEdit *>(QStringLiteral("FORNAVN")), Qt::Key_Return);
    QCOMPARE(w.lastQuery(), query);
    QCOMPARE(names(w), found);
}

void tst_Search::finds_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("expected"); // "Navn" of the rows, in first-name order

    // First-name order: Anne, Jan, Johan.
    QTest::newRow("part of first name") << "FORNAVN" << "an"
                                        << QStringList{"Anne Hansen", "Jan Olsen", "Johan Østergaard"};
    QTest::newRow("first name, capitals") << "FORNAVN" << "AN"
                                          << QStringList{"Anne Hansen", "Jan Olsen", "Johan Østergaard"};
    // Matching ignores case for Æ and Ø too.
    QTest::newRow("æ small finds Æ") << "FORNAVN" << "æg" << QStringList{"Ægir Lund"};
    QTest::newRow("Ø capital finds ø") << "EFTERNAVN" << "ØSTER" << QStringList{"Johan Østergaard"};
    QTest::newRow("æ in address") << "ADRESSE" << "æblevej" << QStringList{"Johan Østergaard"};
    QTest::newRow("whole postal code") << "POSTNR" << "8000" << QStringList{"Anne Hansen", "Johan Østergaard"};
    // The postal code must match whole: '800' finds neither contact with 8000.
    QTest::newRow("part of postal code finds nothing") << "POSTNR" << "800" << QStringList{};
    QTest::newRow("birth year") << "FODSELSDATO" << "1997" << QStringList{"Anne Hansen", "Jens Jensen"};
    // The date is matched in the shown form, day-month-year, so '05-03-1997' finds Anne's
    // 1997-03-05.
    QTest::newRow("birth date as shown") << "FODSELSDATO" << "05-03-1997" << QStringList{"Anne Hansen"};
    // The date box drops the 'x', leaving 1997, which finds Anne and the first Jens.
    QTest::newRow("letters not typed in a date") << "FODSELSDATO" << "19x97"
                                                 << QStringList{"Anne Hansen", "Jens Jensen"};
    QTest::newRow("apostrophe") << "EFTERNAVN" << "o'brien" << QStringList{"Peter O'Brien"};
    // '?' stands for one character here: J?n matches Jan and the 'Jen' of both contacts named
    // Jens, but not Johan.
    QTest::newRow("wildcard typed on purpose") << "FORNAVN" << "J?n"
                                               << QStringList{"Jan Olsen", "Jens Jensen", "Jens Jensen"};
    QTest::newRow("same name twice") << "EFTERNAVN" << "jensen" << QStringList{"Jens Jensen", "Jens Jensen"};
    // Mads's name is his first name, a blank and an empty last name.
    QTest::newRow("no last name") << "FORNAVN" << "mads" << QStringList{"Mads "};
    QTest::newRow("nothing found") << "ADRESSE" << "zzz" << QStringList{};
}

// Enter in the box starts the search.
void tst_Search::finds()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QStringList, expected);

    TSOG w(*m_f->ctx);
    showAndActivate(w);
    fjk::test::fillBox(&w, box, typed);
    QTest::keyClick(w.findChild<QLineEdit *>(box), Qt::Key_Return);

    QVERIFY(!w.lastQuery().isEmpty());
    QCOMPARE(names(w), expected);
    QCOMPARE(m_f->dialogs->shown().size(), 0);
}

void tst_Search::resultColumns()
{
    TSOG w(*m_f->ctx);
    showAndActivate(w);
    fjk::test::fillBox(&w, QStringLiteral("ADRESSE"), QStringLiteral("e"));
    fjk::test::trigger(&w, QStringLiteral("Søg"));

    const GridModel *model = w.gridModel();
    QStringList captions;
    for (int c = 0; c < model->columnCount(); ++c)
        captions.append(model->headerData(c, Qt::Horizontal).toString());
    // Column 0 is the hidden key; every other column is shown.
    QCOMPARE(captions, (QStringList{"PERSONID", "Navn", "Adresse", "Postnr. & by", "Fødselsdato"}));
    QVERIFY(w.grid()->isColumnHidden(0));
    for (int c = 1; c < model->columnCount(); ++c)
        QVERIFY(!w.grid()->isColumnHidden(c));

    QHash<QString, QStringList> rows; // address -> what the visible columns show
    for (int r = 0; r < model->resultRowCount(); ++r) {
        QStringList shown;
        for (int c = 1; c < model->columnCount(); ++c)
            shown.append(model->data(model->index(r, c)).toString());
        // Keyed by address, which differs for each contact.
        rows.insert(shown.at(1), shown);
    }
    // The town comes from the postal code list joined in the select, with the birth date shown
    // day-month-year.
    QCOMPARE(rows.value("Vestergade 1"), (QStringList{"Anne Hansen", "Vestergade 1", "8000 Aarhus C", "05-03-1997"}));
    // Listed without a town: code and a space, also when another list has the code.
    QCOMPARE(rows.value("Kirkevej 7"), (QStringList{"Peter O'Brien", "Kirkevej 7", "9999 ", ""}));
    // With neither code nor town the post column is only the blank between them.
    QCOMPARE(rows.value("Havnen 8"), (QStringList{"Mads ", "Havnen 8", " ", ""}));
}

void tst_Search::sortTakesEffectAtNextSearch()
{
    TSOG w(*m_f->ctx);
    showAndActivate(w);
    QVERIFY(w.findChild<QRadioButton *>(QStringLiteral("optSort1"))->isChecked());
    fjk::test::fillBox(&w, QStringLiteral("FORNAVN"), QStringLiteral("an"));
    fjk::test::trigger(&w, QStringLiteral("Søg"));
    const QStringList byFirstName{"Anne Hansen", "Jan Olsen", "Johan Østergaard"};
    QCOMPARE(names(w), byFirstName);

    // Clicking a sort does not rerun the search; the rows stay in first-name order.
    w.findChild<QRadioButton *>(QStringLiteral("optSort3"))->click();
    QCOMPARE(names(w), byFirstName);

    fjk::test::trigger(&w, QStringLiteral("Søg"));
    // By address: Strandvej 3, Vestergade 1, Æblevej 2, with Æ after V.
    QCOMPARE(names(w), (QStringList{"Jan Olsen", "Anne Hansen", "Johan Østergaard"}));
    QVERIFY(w.lastQuery().endsWith(QLatin1String(" ORDER BY TPERSON.ADRESSE")));
}

// Through the real host: the editor is not open, "Vis data" loads it on the row's contact.
void tst_Search::showSelectedOpensEditorOnRow()
{
    // Both editor and search windows are registered, so the host can open TSØG and later TDATA.
    WindowRegistry registry;
    registerEditorWindows(registry);
    registerSearchWindows(registry);
    QMdiArea area;
    area.resize(1200, 900);
    MdiHost host(*m_f->ctx, registry, &area);
    showAndActivate(area);

    auto *w = qobject_cast<SearchBase *>(host.open(QStringLiteral("TSØG")));
    QVERIFY(w);
    QCOMPARE(w->objectName(), QStringLiteral("TSØG"));
    fjk::test::fillBox(w, QStringLiteral("EFTERNAVN"), QStringLiteral("jensen"));
    fjk::test::trigger(w, QStringLiteral("Søg"));
    QCOMPARE(names(*w), (QStringList{"Jens Jensen", "Jens Jensen"}));

    // The second of the two namesakes, picked with the mouse.
    DataGrid *grid = w->grid();
    const GridModel *model = w->gridModel();
    const int adresse = model->columnForField(QStringLiteral("ADRESSE"));
    // Finds the row of Jens 2 by its address Bakken 9, so the order between the namesakes is not
    // assumed.
    int row = 0;
    while (model->data(model->index(row, adresse)).toString() != QLatin1String("Bakken 9"))
        ++row;
    fjk::test::clickEntry(grid, model->index(row, adresse));
    QCOMPARE(grid->currentIndex().row(), row);

    // The editor is not open before Open is triggered.
    QVERIFY(!host.find(QStringLiteral("TDATA")));
    fjk::test::trigger(w, QStringLiteral("Open"));
    QCOMPARE(m_f->ctx->currentKey(Collection::Contacts), m_id.value(QStringLiteral("Jens 2")));
    QWidget *editor = host.find(QStringLiteral("TDATA"));
    QVERIFY(editor);
    QTRY_COMPARE(editor->findChild<QLineEdit *>(QStringLiteral("ADRESSE"))->text(), QStringLiteral("Bakken 9"));

    // A double click on the other row shows that one in the open editor.
    host.open(QStringLiteral("TSØG"));
    // Reopening TSØG brings the search back; with two rows, 1 - row is the other one.
    fjk::test::doubleClickEntry(grid, model->index(1 - row, adresse));
    QCOMPARE(m_f->ctx->currentKey(Collection::Contacts), m_id.value(QStringLiteral("Jens 1")));
    QTRY_COMPARE(editor->findChild<QLineEdit *>(QStringLiteral("ADRESSE"))->text(), QStringLiteral("Bakken 4"));
    // The same editor now shows Jens 1 and is the active child.
    QCOMPARE(host.activeChild(), editor);
    QCOMPARE(m_f->dialogs->shown().size(), 0);
    // Closing and hiding leaves no window for cleanup's check.
    area.closeAllSubWindows();
    area.hide();
}

void tst_Search::showSelectedWithoutRowDoesNothing()
{
    // A preset key that each attempt below must leave untouched.
    m_f->ctx->setCurrentKey(Collection::Contacts, 77);
    TSOG w(*m_f->ctx);
    showAndActivate(w);

    // Open with no query run yet.
    fjk::test::trigger(&w, QStringLiteral("Open")); // no query yet
    fjk::test::fillBox(&w, QStringLiteral("FORNAVN"), QStringLiteral("zzz"));
    fjk::test::trigger(&w, QStringLiteral("Søg"));
    QCOMPARE(w.gridModel()->resultRowCount(), 0);
    fjk::test::trigger(&w, QStringLiteral("Open"));
    // A double click on an empty grid hits no row.
    QTest::mouseDClick(w.grid()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));

    QCOMPARE(m_f->ctx->currentKey(Collection::Contacts), 77);
    QCOMPARE(m_f->opened, QStringList());
}

void tst_Search::clearSearch()
{
    TSOG w(*m_f->ctx);
    showAndActivate(w);
    fjk::test::fillBox(&w, QStringLiteral("FORNAVN"), QStringLiteral("an"));
    fjk::test::fillBox(&w, QStringLiteral("POSTNR"), QStringLiteral("8000"));
    fjk::test::fillBox(&w, QStringLiteral("ADRESSE"), QStringLiteral("e")); // POSTNR lost the focus: town shown
    QCOMPARE(w.findChild<QLabel *>(QStringLiteral("BY"))->text(), QStringLiteral("Aarhus C"));
    w.findChild<QRadioButton *>(QStringLiteral("optSort2"))->click();
    fjk::test::trigger(&w, QStringLiteral("Søg"));
    QCOMPARE(names(w).size(), 2);

    fjk::test::trigger(&w, QStringLiteral("Clear"));
    for (const char *box : {"FORNAVN", "EFTERNAVN", "ADRESSE", "POSTNR", "FODSELSDATO"})
        QCOMPARE(w.findChild<QLineEdit *>(QString::fromLatin1(box))->text(), QString());
    QCOMPARE(w.findChild<QLabel *>(QStringLiteral("BY"))->text(), QString());
    QCOMPARE(w.gridModel()->resultRowCount(), 0);
    // Clear runs the empty query, with two blanks before WHERE.
    QCOMPARE(w.gridModel()->query(), QStringLiteral("SELECT FORNAVN FROM TPERSON  WHERE PERSONID = 0"));
    QTRY_COMPARE(QApplication::focusWidget(), w.findChild<QLineEdit *>(QStringLiteral("FORNAVN")));
    // Field captions keep their text; the sort choice stays.
    QCOMPARE(w.findChild<QLabel *>(QStringLiteral("lblFORNAVN"))->text(), QStringLiteral("&Fornavn"));
    QVERIFY(w.findChild<QRadioButton *>(QStringLiteral("optSort2"))->isChecked());
}

void tst_Search::townFollowsPostalCode()
{
    TSOG w(*m_f->ctx);
    showAndActivate(w);
    auto *by = w.findChild<QLabel *>(QStringLiteral("BY"));
    auto *fornavn = w.findChild<QLineEdit *>(QStringLiteral("FORNAVN"));

    // The town updates when the postal code box loses focus, here to FORNAVN.
    fjk::test::fillBox(&w, QStringLiteral("POSTNR"), QStringLiteral("5000"));
    fornavn->setFocus();
    QCOMPARE(by->text(), QStringLiteral("Odense C"));
    // A screen reader reads the town it shows, with its caption.
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(by);
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("By: Odense C"));
    fjk::test::fillBox(&w, QStringLiteral("POSTNR"), QStringLiteral("9999")); // only another list has it
    fornavn->setFocus();
    QCOMPARE(by->text(), QString());
    fjk::test::fillBox(&w, QStringLiteral("POSTNR"), QStringLiteral("7100"));
    fornavn->setFocus();
    QCOMPARE(by->text(), QStringLiteral("Vejle"));
    // An empty code empties the town, and the accessible name falls back to the caption alone.
    fjk::test::fillBox(&w, QStringLiteral("POSTNR"), QString());
    fornavn->setFocus();
    QCOMPARE(by->text(), QString());
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("By"));
}

void tst_Search::postalCodeLookup_data()
{
    QTest::addColumn<bool>("pick");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("town");

    QTest::newRow("picked") << true << "5000" << "Odense C";
    QTest::newRow("closed without a pick") << false << "80" << "";
}

// The pick protocol from the asking side; the lookup window stands in for itself.
void tst_Search::postalCodeLookup()
{
    QFETCH(bool, pick);
    QFETCH(QString, code);
    QFETCH(QString, town);

    LookupRequest asked;
    QWidget lookupWindow;
    int lookupsOpened = 0;
    // Replaces the opening of the lookup window: counts the call, copies the request as it stood
    // when opened, and answers on the next event-loop turn, either as a pick of 5000 Odense C or
    // as a close that clears the category.
    m_f->ctx->openLookupWindow = [&](const QString &) -> QWidget * {
        ++lookupsOpened;
        asked = m_f->ctx->lookup;
        // The local widget is the timer's context, so the answer is dropped if that widget is
        // gone.
        QTimer::singleShot(0, &lookupWindow, [this, pick] {
            if (pick)
                completeLookup(*m_f->ctx, QStringLiteral("5000"), QStringLiteral("Odense C"));
            else
                m_f->ctx->setLookupCategory(QString());
        });
        return &lookupWindow;
    };
    TSOG w(*m_f->ctx);
    showAndActivate(w);
    fjk::test::fillBox(&w, QStringLiteral("POSTNR"), QStringLiteral("80"));
    // Filling the first name moves focus away from POSTNR before the lookup.
    fjk::test::fillBox(&w, QStringLiteral("FORNAVN"), QStringLiteral("an"));
    QTest::mouseClick(w.findChild<QToolButton *>(QStringLiteral("cmdPostnrHent")), Qt::LeftButton);

    QCOMPARE(lookupsOpened, 1);
    QCOMPARE(m_f->opened, QStringList());
    // The request carries the caller's name, the list, the typed code and the field caption.
    QCOMPARE(asked.Caller, QStringLiteral("TSØG"));
    QCOMPARE(asked.Category, QStringLiteral("TLFPOSTNR"));
    QCOMPARE(asked.Value, QStringLiteral("80"));
    QCOMPARE(asked.Caption, QStringLiteral("Postnr."));
    auto *postnr = w.findChild<QLineEdit *>(QStringLiteral("POSTNR"));
    QCOMPARE(postnr->text(), code);
    // Without a pick the code stays '80', which has no town.
    QCOMPARE(w.findChild<QLabel *>(QStringLiteral("BY"))->text(), town);
    // Focus comes back to POSTNR after the answer; QTRY waits for it.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(postnr));
}

void tst_Search::printReport()
{
    TSOG w(*m_f->ctx);
    // Calls the slot by name on a window that was never shown; invokeMethod returns false if no
    // such invokable member exists.
    QVERIFY(QMetaObject::invokeMethod(&w, "PrintReport"));
    QCOMPARE(m_f->ctx->reportSystem, &describe(Collection::Contacts));
    QCOMPARE(m_f->ctx->reportCaption, QStringLiteral("Fjordkisten: Udskrivningslister til Telefon & Adresse databasen"));
    // The report window is asked for by name, once.
    QCOMPARE(m_f->opened, QStringList{QStringLiteral("SRAPPORT")});
}

void tst_Search::numberCriterion()
{
    SearchBase w(*m_f->ctx, numberSearch());
    showAndActivate(w);
    const QString anne = QString::number(m_id.value(QStringLiteral("Anne")));
    // Only digits are typed in; Enter still starts the search.
    fjk::test::fillBox(&w, QStringLiteral("NUMMER"), anne.left(1) + QStringLiteral("x -") + anne.mid(1));
    QCOMPARE(w.findChild<QLineEdit *>(QStringLiteral("NUMMER"))->text(), anne);
    fjk::test::fillBox(&w, QStringLiteral("FORNAVN"), QStringLiteral("an"));
    // Enter in the number box starts the search too.
    QTest::keyClick(w.findChild<QLineEdit *>(QStringLiteral("NUMMER")), Qt::Key_Enter);

    // The number goes in unquoted and the next clause follows with no blank, e.g. 'PERSONID =
    // 1AND'.
    QCOMPARE(w.lastQuery(), QStringLiteral("SELECT FORNAVN, PERSONID FROM TPERSON WHERE  PERSONID = ") + anne +
                                QStringLiteral("AND FORNAVN LIKE '*an*' ORDER BY FORNAVN"));
    // Only Anne has both that id and 'an'.
    QCOMPARE(w.gridModel()->resultRowCount(), 1);
    QCOMPARE(w.gridModel()->fieldValue(0, QStringLiteral("FORNAVN")).toString(), QStringLiteral("Anne"));
    QCOMPARE(m_f->dialogs->shown().size(), 0);
}

void tst_Search::pastedNumberCriterionIsRefused()
{
    SearchBase w(*m_f->ctx, numberSearch());
    showAndActivate(w);
    // 'an' finds Anne, Jan and Johan: three rows that must be kept.
    fjk::test::fillBox(&w, QStringLiteral("FORNAVN"), QStringLiteral("an"));
    fjk::test::trigger(&w, QStringLiteral("Søg"));
    const QString query = w.lastQuery();
    QCOMPARE(w.gridModel()->resultRowCount(), 3);

    auto *nummer = w.findChild<QLineEdit *>(QStringLiteral("NUMMER"));
    nummer->setFocus();
    QApplication::clipboard()->setText(QStringLiteral("12 a"));
    // A paste passes the digit filter, so '12 a' lands in the box as it is.
    QTest::keyClick(nummer, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(nummer->text(), QStringLiteral("12 a"));
    // Focus moves away and the search starts; the box is checked only at search time.
    w.findChild<QLineEdit *>(QStringLiteral("FORNAVN"))->setFocus();
    fjk::test::trigger(&w, QStringLiteral("Søg"));

    QCOMPARE(m_f->dialogs->texts(), QStringList{QStringLiteral("Feltet 'Nummer' må kun indeholde tal.")});
    // The refused search leaves the last query and rows as they were, and focus goes back to the
    // number box.
    QCOMPARE(w.lastQuery(), query);
    QCOMPARE(w.gridModel()->resultRowCount(), 3);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(nummer));
}

// "Forsøg igen" runs the query again, "Luk funktion" closes the window.
void tst_Search::engineErrorGoesToErrorDialog()
{
    SearchConfig config = numberSearch();
    // A table name that the database lacks makes the engine fail the query.
    config.from = QStringLiteral(" FROM TPERSONER");
    SearchBase w(*m_f->ctx, config);
    showAndActivate(w);
    fjk::test::fillBox(&w, QStringLiteral("FORNAVN"), QStringLiteral("an"));
    // The error dialog answers Retry first, then Close: the failing query runs twice and two error
    // dialogs come up.
    m_f->dialogs->answerError(ErrorAnswer::Retry);
    m_f->dialogs->answerError(ErrorAnswer::Close);
    fjk::test::trigger(&w, QStringLiteral("Søg"));

    QCOMPARE(m_f->dialogs->shown().size(), 2);
    for (const auto &shown : m_f->dialogs->shown()) {
        QCOMPARE(shown.kind, QStringLiteral("error"));
        QCOMPARE(shown.error.place, QStringLiteral("Fjordkisten: Søg efter nummer"));
        // The error carries a number from the engine, which must be set.
        QVERIFY(fjk::test::errorNumber(shown) != 0);
    }
    // Close hid the window.
    QVERIFY(!w.isVisible());
}

void tst_Search::addMany(int count)
{
    // Zero-padding to four digits keeps text order equal to number order: i = 7 gives '0000' || 7
    // = '00007', whose last four are '0007', so 'Mange 0007'.
    m_f->db->exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                              "INSERT INTO TPERSON (FORNAVN, EFTERNAVN, ADRESSE, VALGNAVN) "
                              "SELECT 'Mange ' || substr('0000' || i, -4), 'Nr.', 'Gaden', 'TLFPOSTNR' FROM n")
                   .arg(count));
}

void tst_Search::endOfLargeResult_data()
{
    QTest::addColumn<bool>("dragScrollBar");
    QTest::newRow("Ctrl+End") << false;
    QTest::newRow("scroll bar dragged to the bottom") << true;
}

// A result larger than what the grid reads at a time: its last row is one
// key press, or one drag of the scroll bar, away.
void tst_Search::endOfLargeResult()
{
    QFETCH(bool, dragScrollBar);
    // 1500 rows, more than the grid reads in one go, as the next check shows.
    addMany(1500);
    TSOG w(*m_f->ctx);
    w.resize(800, 600);
    showAndActivate(w);
    fjk::test::fillBox(&w, QStringLiteral("FORNAVN"), QStringLiteral("mange"));
    fjk::test::trigger(&w, QStringLiteral("Søg"));
    DataGrid *grid = w.grid();
    QVERIFY(w.gridModel()->resultRowCount() < 1500); // read as the grid scrolls
    if (dragScrollBar) {
        QScrollBar *bar = grid->verticalScrollBar();
        // Pressing the slider, moving it to the maximum and releasing it mimics a drag.
        bar->setSliderDown(true);
        bar->setSliderPosition(bar->maximum());
        bar->setSliderDown(false);
        QCOMPARE(bar->value(), bar->maximum());
    } else {
        grid->setFocus();
        grid->setCurrentRow(0);
        // Ctrl+End moves to the last row, 1499, reading the rest on the way.
        QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(grid->currentRow(), 1499);
    }
    // Either way every row has been read by now.
    QCOMPARE(w.gridModel()->resultRowCount(), 1500);
    const QModelIndex last = w.gridModel()->index(1499, w.gridModel()->columnForField(QStringLiteral("NAVN")));
    // The last row is number 1500 in first-name order.
    QCOMPARE(last.data().toString(), QStringLiteral("Mange 1500 Nr."));
    const QRect shown = grid->visualRect(last); // its row is on screen (Ctrl+End also goes to the last column)
    QVERIFY(shown.bottom() > 0 && shown.top() < grid->viewport()->height());
    QCOMPARE(m_f->dialogs->shown().size(), 0);
}

void tst_Search::readErrorWhileScrollingIsReported_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("Forsøg igen") << int(ErrorAnswer::Retry);
    QTest::newRow("Luk funktion") << int(ErrorAnswer::Close);
}

// The rows after the first ones fail to read: the error dialog says so with
// the window's caption; "Forsøg igen" reads on from where it stopped.
void tst_Search::readErrorWhileScrollingIsReported()
{
    QFETCH(int, answer);
    // 500 rows, more than the first read takes.
    addMany(500);
    TSOG w(*m_f->ctx);
    w.resize(800, 600);
    showAndActivate(w);
    fjk::test::fillBox(&w, QStringLiteral("FORNAVN"), QStringLiteral("mange"));
    fjk::test::trigger(&w, QStringLiteral("Søg"));
    const int firstRows = w.gridModel()->resultRowCount();
    QVERIFY(firstRows < 500);

    // The engine gives up on the next statement it runs.
    static int failures = 0;
    failures = 1;
    // The handler runs every VM instruction and a nonzero return interrupts the statement, so only
    // the first call fails and later ones let it run; failures is static because the C callback
    // needs a lambda without captures.
    sqlite3_progress_handler(
        m_f->db->db().handle(), 1, [](void *) { return failures > 0 ? (--failures, 1) : 0; }, nullptr);
    // Scripted answer for the dialog that the failed read will show.
    m_f->dialogs->answerError(ErrorAnswer(answer));
    w.grid()->scrollToBottom();
    // Scrolling to the bottom asks for more rows; QTRY waits for the dialog.
    QTRY_COMPARE(m_f->dialogs->shown().size(), 1);
    // Handler removed, so later reads run normally.
    sqlite3_progress_handler(m_f->db->db().handle(), 0, nullptr, nullptr);
    const ErrorReport report = m_f->dialogs->shown().first().error;
    QCOMPARE(report.place, QStringLiteral("Fjordkisten: Søg i Telefon & Adresse databasen"));
    QVERIFY(report.number != 0);
    // Close hides the window and ends this row.
    if (answer == int(ErrorAnswer::Close)) {
        QVERIFY(!w.isVisible());
        return;
    }
    QVERIFY(w.isVisible());
    QVERIFY(w.gridModel()->resultRowCount() > firstRows);
    // Reads the rest of the result.
    while (w.gridModel()->canFetchMore({}))
        w.gridModel()->fetchMore({});
    QCOMPARE(w.gridModel()->resultRowCount(), 500);
    // Every row once, in order.
    const int column = w.gridModel()->columnForField(QStringLiteral("NAVN"));
    // Row 0 must read 'Mange 0001 Nr.' and row 499 'Mange 0500 Nr.', so no row is lost or repeated
    // around the retried read.
    for (int row = 0; row < 500; ++row)
        QCOMPARE(w.gridModel()->index(row, column).data().toString(),
                 QStringLiteral("Mange %1 Nr.").arg(row + 1, 4, 10, QLatin1Char('0')));
}

// Without a mouse: Tab to the result, a row down, Enter opens that hit.
void tst_Search::enterOnHitOpensIt()
{
    TSOG w(*m_f->ctx);
    w.resize(800, 600);
    showAndActivate(w);
    fjk::test::fillBox(&w, QStringLiteral("FORNAVN"), QStringLiteral("jens"));
    QTest::keyClick(w.criterion(QStringLiteral("FORNAVN")), Qt::Key_Return);
    QCOMPARE(w.gridModel()->resultRowCount(), 2);
    w.grid()->setFocus();
    // Down moves from the first row to the second, whose key is read next.
    QTest::keyClick(w.grid(), Qt::Key_Down);
    const int key = w.gridModel()->fieldValue(1, QStringLiteral("PERSONID")).toInt();
    QTest::keyClick(w.grid(), Qt::Key_Return);
    // Return asks for TDATA once, with the second row's key as the current key.
    QCOMPARE(m_f->opened, QStringList{QStringLiteral("TDATA")});
    QCOMPARE(m_f->ctx->currentKey(Collection::Contacts), key);
}

QTEST_MAIN(tst_Search)
#include "tst_search.moc"
