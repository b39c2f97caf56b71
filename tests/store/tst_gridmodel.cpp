// SPDX-License-Identifier: GPL-3.0-or-later
// Tests: the grid model over dynasets and snapshots.

#include "gridmodel.h"
#include "testdb.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace fjk;

namespace {

// Returns the number of the DbError that f throws, or 0 when f finishes without one.
int errorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const DbError &e) {
        return e.number();
    }
    return 0;
}

// Field name, header caption and, last, whether the column shows; MUSIKID and GRUPPE start hidden.
const QList<GridColumn> SongColumns{{QStringLiteral("MUSIKID"), QStringLiteral("MUSIKID"), 0, false},
                                    {QStringLiteral("NUMMER"), QStringLiteral("Nr."), 661, true},
                                    {QStringLiteral("TITEL"), QStringLiteral("Titel"), 3784, true},
                                    {QStringLiteral("GRUPPE"), QStringLiteral("Gruppe"), 1931, false},
                                    {QStringLiteral("LAENGDE"), QStringLiteral("Længde"), 1270, true},
                                    {QStringLiteral("TEKST"), QStringLiteral("Bemærkninger"), 3122, true}};

// Checks the model as Qt checks its own, for as long as it lives.
void checkModel(GridModel &model)
{
    // The tester is a child of the model, so it is deleted with it and checks every signal the
    // model emits until then.
    new QAbstractItemModelTester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest, &model);
}

// The songs grid of album 1, as the music editor sets it up.
void setUpSongs(GridModel &model)
{
    // Attaching the checker first means the first refresh is checked as well.
    checkModel(model);
    model.setColumns(SongColumns);
    model.setAllowAddNew(true);
    model.setAllowUpdate(true);
    model.setAllowDelete(true);
    // Runs before a row is written: it forces the album key to 1 and fills an empty NUMMER with 0,
    // since a row typed into the add row has neither. hookSeesStoredValues shows the buffer also
    // holds stored values, so an existing NUMMER stays.
    model.beforeUpdate = [](RowBuffer &row) {
        row.setValue(QStringLiteral("MUSIKID"), 1);
        if (row.value(QStringLiteral("NUMMER")).toString().isEmpty())
            row.setValue(QStringLiteral("NUMMER"), 0);
    };
    model.setQuery(QStringLiteral("SELECT * FROM MSANGE  WHERE MUSIKID = 1 ORDER BY NUMMER"));
    model.refresh();
}

QString cell(const GridModel &model, int row, const QString &field)
{
    // An unknown field gives column -1, an invalid index and therefore an empty string.
    return model.index(row, model.columnForField(field)).data().toString();
}

} // namespace

class TstGridModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void editAndSubmit();
    void newRowGetsParentKeyFromHook();
    void hookSeesStoredValues();
    void typeMismatchKeepsEdits();
    void revertAndDelete();
    void readOnlyOverJoin();
    void largeResultIsFetchedInBatches();
    void findFirst();
    void badQueryLeavesEmptyGrid();
    void columnsCaptionsAndVisibility();

private:
    // Recreated in init and dropped in cleanup, so each test starts from the same three songs.
    std::unique_ptr<test::TestDb> m_t;
};

void TstGridModel::init()
{
    m_t = std::make_unique<test::TestDb>();
    // Album 1 gets two songs inserted out of order; ORDER BY NUMMER makes row 0 'En' (1) and row 1
    // 'To' (2). Album 2's song must never show in the album 1 grid.
    m_t->exec(QStringLiteral("INSERT INTO MMUSIK (MUSIKID, TITEL) VALUES (1, 'Album'), (2, 'Andet');"
                             "INSERT INTO MSANGE (MUSIKID, NUMMER, TITEL, LAENGDE) VALUES (1, 2, 'To', '3:10'),"
                             " (1, 1, 'En', NULL), (2, 1, 'Fremmed', NULL)"));
}

void TstGridModel::cleanup()
{
    m_t.reset();
}

void TstGridModel::editAndSubmit()
{
    GridModel model(&m_t->db());
    setUpSongs(model);
    QVERIFY(model.isUpdatable());
    QCOMPARE(model.resultRowCount(), 2);
    QCOMPARE(model.rowCount(), 3); // and the empty row for adding
    QVERIFY(model.isNewRow(2));
    QCOMPARE(cell(model, 0, QStringLiteral("TITEL")), QStringLiteral("En"));
    QCOMPARE(cell(model, 0, QStringLiteral("LAENGDE")), QString());

    const QModelIndex title = model.index(1, model.columnForField(QStringLiteral("TITEL")));
    QVERIFY(model.flags(title) & Qt::ItemIsEditable);
    QVERIFY(model.setData(title, QStringLiteral("To (live)")));
    // The edit lives only in the model until submitRow; the database still has the old title.
    QVERIFY(model.isDirty(1));
    QCOMPARE(model.dirtyRow(), 1);
    QCOMPARE(title.data().toString(), QStringLiteral("To (live)"));
    QCOMPARE(m_t->count(QStringLiteral("MSANGE"), QStringLiteral("TITEL = 'To (live)'")), 0); // not yet
    // another row cannot be edited while this one waits
    QVERIFY(!model.setData(model.index(0, title.column()), QStringLiteral("x")));

    QList<int> written;
    model.afterUpdate = [&written](int row) { written.append(row); };
    // submitRow writes the row, then calls afterUpdate with its row index.
    model.submitRow(1);
    QCOMPARE(written, QList<int>{1});
    QVERIFY(!model.isDirty(1));
    QCOMPARE(m_t->count(QStringLiteral("MSANGE"), QStringLiteral("TITEL = 'To (live)' AND NUMMER = 2 AND MUSIKID = 1")), 1);
    // Still three rows in the table: an existing row was updated, not inserted.
    QCOMPARE(m_t->count(QStringLiteral("MSANGE")), 3);
}

void TstGridModel::newRowGetsParentKeyFromHook()
{
    GridModel model(&m_t->db());
    setUpSongs(model);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    // The last model row is the empty add row.
    const int row = model.rowCount() - 1;
    QVERIFY(model.setData(model.index(row, model.columnForField(QStringLiteral("TITEL"))), QStringLiteral("Tre")));
    QVERIFY(model.isDirty(row));
    model.submitRow(row);
    QCOMPARE(m_t->count(QStringLiteral("MSANGE"), QStringLiteral("TITEL = 'Tre' AND MUSIKID = 1 AND NUMMER = 0")), 1);
    QCOMPARE(model.resultRowCount(), 3);
    QCOMPARE(model.rowCount(), 4);
    // After the insert the stored row keeps its index and one rowsInserted signal adds a fresh add
    // row below it.
    QCOMPARE(inserted.count(), 1);
    QVERIFY(!model.isNewRow(row));
    QVERIFY(model.isNewRow(row + 1));
    QCOMPARE(cell(model, row, QStringLiteral("NUMMER")), QStringLiteral("0"));
    // fieldValue reads the hidden MUSIKID column.
    QCOMPARE(model.fieldValue(row, QStringLiteral("MUSIKID")).toLongLong(), 1);
}

void TstGridModel::hookSeesStoredValues()
{
    GridModel model(&m_t->db());
    setUpSongs(model);
    QVERIFY(model.setData(model.index(1, model.columnForField(QStringLiteral("TEKST"))), QStringLiteral("god")));
    model.submitRow(1); // the hook must not turn the stored number 2 into 0
    QCOMPARE(m_t->count(QStringLiteral("MSANGE"), QStringLiteral("TITEL = 'To' AND NUMMER = 2 AND TEKST = 'god'")), 1);
}

void TstGridModel::typeMismatchKeepsEdits()
{
    GridModel model(&m_t->db());
    setUpSongs(model);
    const QModelIndex number = model.index(0, model.columnForField(QStringLiteral("NUMMER")));
    // setData accepts any text; the type is checked only when the row is submitted.
    QVERIFY(model.setData(number, QStringLiteral("12a")));
    try {
        model.submitRow(0);
        QFAIL("stored 12a");
    } catch (const DbError &e) {
        QCOMPARE(e.number(), ErrorNo::TypeMismatch);
        // Named as the grid heads the column, not by the field behind it.
        QCOMPARE(e.description(), QStringLiteral("'12a' er ikke et tal og kan ikke gemmes i kolonnen \"Nr.\"."));
    }
    // After the failed submit the edit remains and the stored row is unchanged, so the user can
    // correct it and submit again.
    QVERIFY(model.isDirty(0));
    QCOMPARE(number.data().toString(), QStringLiteral("12a"));
    QCOMPARE(m_t->count(QStringLiteral("MSANGE"), QStringLiteral("TITEL = 'En' AND NUMMER = 1")), 1);
    QVERIFY(model.setData(number, QStringLiteral("12")));
    model.submitRow(0);
    QCOMPARE(m_t->count(QStringLiteral("MSANGE"), QStringLiteral("TITEL = 'En' AND NUMMER = 12")), 1);
}

void TstGridModel::revertAndDelete()
{
    GridModel model(&m_t->db());
    setUpSongs(model);
    const QModelIndex title = model.index(0, model.columnForField(QStringLiteral("TITEL")));
    QVERIFY(model.setData(title, QStringLiteral("Glemt")));
    // revertRow drops the pending edit and shows the stored value again.
    model.revertRow(0);
    QVERIFY(!model.isDirty(0));
    QCOMPARE(title.data().toString(), QStringLiteral("En"));
    // opening a cell and leaving it unchanged is no edit
    QVERIFY(model.setData(title, QStringLiteral("En")));
    // dirtyRow -1 means no row has pending edits.
    QCOMPARE(model.dirtyRow(), -1);

    // deleteRow removes the row from the table immediately, without a separate submit.
    model.deleteRow(0);
    QCOMPARE(model.resultRowCount(), 1);
    QCOMPARE(m_t->count(QStringLiteral("MSANGE"), QStringLiteral("TITEL = 'En'")), 0);
    QCOMPARE(m_t->count(QStringLiteral("MSANGE")), 2);
}

void TstGridModel::readOnlyOverJoin()
{
    m_t->exec(QStringLiteral("INSERT INTO TPERSON (FORNAVN, EFTERNAVN, POSTNR, VALGNAVN, FODSELSDATO) VALUES "
                             "('Anne', NULL, '0800', 'TLFPOSTNR', '1997-05-03')"));
    GridModel model(&m_t->db());
    checkModel(model);
    model.setColumns({{QStringLiteral("PERSONID"), QStringLiteral("PERSONID"), 0, false},
                      {QStringLiteral("NAVN"), QStringLiteral("Navn"), 3784, true},
                      {QStringLiteral("POST"), QStringLiteral("Postnr. & by"), 2858, true},
                      {QStringLiteral("FODSELSDATO"), QStringLiteral("Fødselsdato"), 1931, true}});
    model.setAllowAddNew(false);
    model.setAllowUpdate(false);
    model.setAllowDelete(false);
    model.setQuery(QStringLiteral(
        "SELECT FORNAVN & ' ' & EFTERNAVN AS NAVN, TPERSON.EFTERNAVN, TPERSON.ADRESSE, TPERSON.POSTNR & ' ' & "
        "SVALGBOX.VALGTEKST AS POST, TPERSON.FODSELSDATO, TPERSON.PERSONID FROM TPERSON LEFT JOIN SVALGBOX ON "
        "TPERSON.POSTNR = SVALGBOX.VALGALFA AND TPERSON.VALGNAVN = SVALGBOX.VALGNAVN WHERE  FORNAVN LIKE '*an*' "
        "ORDER BY TPERSON.FORNAVN"));
    model.refresh();
    QVERIFY(!model.isUpdatable());
    QCOMPARE(model.rowCount(), 1);
    // The NULL surname joins as empty, giving "Anne ", and LIKE '*an*' matches "Anne", so * works
    // as a wildcard and the match ignores case.
    QCOMPARE(cell(model, 0, QStringLiteral("NAVN")), QStringLiteral("Anne "));
    // 0800 gets its town from the SVALGBOX postcode rows that the test database holds.
    QCOMPARE(cell(model, 0, QStringLiteral("POST")), QStringLiteral("0800 Høje Taastrup"));
    // Dates are shown day-month-year.
    QCOMPARE(cell(model, 0, QStringLiteral("FODSELSDATO")), QStringLiteral("03-05-1997"));
    const QModelIndex name = model.index(0, 1);
    QVERIFY(!(model.flags(name) & Qt::ItemIsEditable));
    QVERIFY(!model.setData(name, QStringLiteral("x")));
    // On a read-only grid deleteRow throws NotUpdatable instead of quietly doing nothing.
    QCOMPARE(errorOf([&] { model.deleteRow(0); }), ErrorNo::NotUpdatable);
    // The hidden key can still be read.
    QVERIFY(model.fieldValue(0, QStringLiteral("PERSONID")).toLongLong() > 0);

    // the search's empty query
    model.setQuery(QStringLiteral("SELECT FORNAVN FROM TPERSON  WHERE PERSONID = 0"));
    model.refresh();
    // No match and no add row, since adding is switched off here.
    QCOMPARE(model.rowCount(), 0);
}

void TstGridModel::largeResultIsFetchedInBatches()
{
    // %04d pads the numbers, so text order equals numeric order: 'Navn 0001' to 'Navn 1000'.
    m_t->exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
                             "INSERT INTO TPERSON (FORNAVN, POSTNR, VALGNAVN) "
                             "SELECT printf('Navn %04d', i), '0800', 'TLFPOSTNR' FROM n"));
    GridModel model(&m_t->db());
    model.setAllowUpdate(false);
    model.setQuery(QStringLiteral("SELECT TPERSON.FORNAVN, SVALGBOX.VALGTEKST FROM TPERSON LEFT JOIN SVALGBOX ON "
                                  "TPERSON.POSTNR = SVALGBOX.VALGALFA AND TPERSON.VALGNAVN = SVALGBOX.VALGNAVN "
                                  "ORDER BY TPERSON.FORNAVN"));
    model.refresh();
    // Checked from here on: Qt's checker reads more rows from inside its own
    // handling of a reset and then takes that insert for one inside the reset.
    checkModel(model);
    // refresh loads only a first batch of the 1000 rows.
    QVERIFY(model.rowCount() < 1000);
    QVERIFY(model.canFetchMore({}));
    const int first = model.rowCount();
    // a write while the result is still open does not disturb reading it
    m_t->exec(QStringLiteral("INSERT INTO MMUSIK (TITEL) VALUES ('Imens')"));
    {
        // The Transaction leaves scope with no commit call, so its insert is not kept while the
        // result is still open.
        Transaction failed(m_t->db());
        m_t->exec(QStringLiteral("INSERT INTO MMUSIK (TITEL) VALUES ('Fortrudt')"));
    }
    model.fetchMore({});
    QVERIFY(model.rowCount() > first);
    // a search reaches rows not fetched yet
    QCOMPARE(model.findFirst(QStringLiteral("FORNAVN = 'Navn 0900'")), 899);
    while (model.canFetchMore({}))
        model.fetchMore({});
    QCOMPARE(model.rowCount(), 1000);
    // The last of 1000 rows is row 999, 'Navn 1000', with its town from the join.
    QCOMPARE(cell(model, 999, QStringLiteral("FORNAVN")), QStringLiteral("Navn 1000"));
    QCOMPARE(cell(model, 999, QStringLiteral("VALGTEKST")), QStringLiteral("Høje Taastrup"));
}

void TstGridModel::findFirst()
{
    GridModel model(&m_t->db());
    checkModel(model);
    model.setAllowAddNew(true);
    model.setQuery(QStringLiteral("SELECT * FROM SVALGBOX WHERE VALGNAVN = 'TLFPOSTNR'ORDER BY VALGALFA "));
    model.refresh();
    QVERIFY(model.isUpdatable());
    // The criterion uses the same * wildcard as the queries. Row 0 cannot match because 0800 sorts
    // before any 80xx code.
    const int row = model.findFirst(QStringLiteral("VALGALFA LIKE '80*'"));
    QVERIFY(row > 0);
    QCOMPARE(model.fieldValue(row, QStringLiteral("VALGALFA")).toString(), QStringLiteral("8000"));
    // LIKE ignores letter case here, so 'høje*' finds the same row as postcode 0800.
    QCOMPARE(model.findFirst(QStringLiteral("VALGTEKST LIKE 'høje*'")), model.findFirst(QStringLiteral("VALGALFA = '0800'")));
    // The second argument is the row the search starts from; starting past the first hit finds no
    // other 80xx code.
    QCOMPARE(model.findFirst(QStringLiteral("VALGALFA LIKE '80*'"), row + 1), -1);
    QCOMPARE(model.findFirst(QStringLiteral("VALGALFA = 'intet'")), -1);

    GridModel readOnly(&m_t->db());
    readOnly.setQuery(QStringLiteral("SELECT VALGALFA & ' ' & VALGTEKST AS T FROM SVALGBOX WHERE VALGNAVN = "
                                     "'TLFPOSTNR' ORDER BY VALGALFA"));
    readOnly.refresh();
    checkModel(readOnly); // after the reset, as above
    // The search may refer to the computed alias T; the same ordering gives the same row index.
    QCOMPARE(readOnly.findFirst(QStringLiteral("T LIKE '8000*'")), row);
}

void TstGridModel::badQueryLeavesEmptyGrid()
{
    GridModel model(&m_t->db());
    setUpSongs(model);
    // The unescaped apostrophe in O'Brien ends the literal early, so the query is invalid.
    model.setQuery(QStringLiteral("SELECT * FROM MSANGE WHERE TITEL = 'O'Brien'"));
    QCOMPARE(errorOf([&] { model.refresh(); }), ErrorNo::SyntaxError);
    // A failed refresh leaves no rows, even though the previous refresh had shown two.
    QCOMPARE(model.resultRowCount(), 0);
}

void TstGridModel::columnsCaptionsAndVisibility()
{
    GridModel model(&m_t->db());
    setUpSongs(model);
    // Every GridColumn becomes a model column, hidden ones included.
    QCOMPARE(model.columnCount(), SongColumns.size());
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Nr."));
    // Field lookup ignores case; LAENGDE is the fifth column, index 4.
    QCOMPARE(model.columnForField(QStringLiteral("laengde")), 4);
    QCOMPARE(model.columnForField(QStringLiteral("NOSUCH")), -1);
    QSignalSpy visibility(&model, &GridModel::columnVisibilityChanged);
    model.setColumnVisible(3, true);
    // setColumnVisible emits columnVisibilityChanged exactly once.
    QCOMPARE(visibility.count(), 1);
    QVERIFY(model.gridColumns().at(3).visible);
    model.setColumnCaption(2, QStringLiteral("Sang"));
    QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Sang"));

    // without columns every result column shows under its own name
    GridModel plain(&m_t->db());
    checkModel(plain);
    plain.setQuery(QStringLiteral("SELECT MUSIKID, TITEL FROM MSANGE WHERE MUSIKID = 2"));
    plain.refresh();
    QCOMPARE(plain.columnCount(), 2);
    // The caption falls back to the result column's own name.
    QCOMPARE(plain.headerData(1, Qt::Horizontal).toString(), QStringLiteral("TITEL"));
    QCOMPARE(plain.index(0, 1).data().toString(), QStringLiteral("Fremmed"));
}

QTEST_GUILESS_MAIN(TstGridModel)
#include "tst_gridmodel.moc"
