// SPDX-License-Identifier: GPL-3.0-or-later
// Tests: the snapshot and dynaset record sets.

#include "convert.h"
#include "recordset.h"
#include "testdb.h"

#include <QTest>

using namespace fjk;

namespace {

// Runs f and returns the number of the DbError it throws, or 0 when it throws none. Other
// exception types are not caught.
int errorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const DbError &e) {
        return e.number();
    }
    return 0;
}

// In first-name order the rows are Anne, Bo, Carl and Åse, at positions 0 to 3, which the position
// checks below depend on. Anne and Bo share 'Hansen', Carl has an empty last name, and only Bo has
// a birth date.
void fillContacts(test::TestDb &t)
{
    t.exec(QStringLiteral("INSERT INTO TPERSON (PERSONID, FORNAVN, EFTERNAVN, FODSELSDATO) VALUES"
                          " (1, 'Bo', 'Hansen', '1997-05-03'), (2, 'Åse', 'O''Brien', NULL),"
                          " (3, 'Anne', 'Hansen', NULL), (4, 'Carl', '', NULL)"));
}

} // namespace

// Each test builds its own TestDb, so rows written or deleted in one test never reach another.
class TstRecordset : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void snapshotValuesAreTyped();
    void snapshotEnds();
    void nameListAndDynasetAgree();
    void keysetReadBeforeRollback_data();
    void keysetReadBeforeRollback();
    void addedRowIsReachedByMoveLast();
    void addToEmptySet();
    void findFirst_data();
    void findFirst();
    void failedFindKeepsPosition();
    void editWritesOnlyOnUpdate();
    void conversionErrors_data();
    void conversionErrors();
    void failedUpdateKeepsBuffer();
    void deleteRowAndMoveOn();
    void movingPastEitherEnd();
    void rowDeletedMeanwhile();
    void refusals();
};

void TstRecordset::snapshotValuesAreTyped()
{
    test::TestDb t;
    fillContacts(t);
    // SPILLETID is left unset here, so it reads as null further down.
    t.exec(QStringLiteral("INSERT INTO VFILM (TITEL, ARSTAL, LONGPLAY, UDLDATO) VALUES ('X', 1999, 1, '2001-02-03')"));
    Snapshot s(t.db(), QStringLiteral("SELECT FORNAVN & ' ' & EFTERNAVN AS NAVN, FODSELSDATO, PERSONID FROM TPERSON "
                                      "WHERE PERSONID = 1"));
    QVERIFY(!s.eof());
    QCOMPARE(s.columnNames(), (QStringList{QStringLiteral("NAVN"), QStringLiteral("FODSELSDATO"),
                                          QStringLiteral("PERSONID")}));
    // Lookup by name ignores case: "navn" finds NAVN.
    QCOMPARE(s.value(QStringLiteral("navn")), QVariant(QStringLiteral("Bo Hansen")));
    QCOMPARE(s.value(1), QVariant(QDate(1997, 5, 3)));
    // Integer keys come back as qint64, not int.
    QCOMPARE(s.value(2).typeId(), QMetaType::LongLong);
    QCOMPARE(s.columnIndex(QStringLiteral("personid")), 2);
    QCOMPARE(s.columnIndex(QStringLiteral("nosuch")), -1);
    // columnIndex reports an unknown name as -1, while value throws ItemNotFound for it.
    QCOMPARE(errorOf([&] { (void)s.value(QStringLiteral("nosuch")); }), ErrorNo::ItemNotFound);

    // Reading without calling moveNext shows that the snapshot starts on its only row.
    Snapshot v(t.db(), QStringLiteral("SELECT VFILM.* FROM VFILM"));
    QCOMPARE(v.value(QStringLiteral("UDLDATO")), QVariant(QDate(2001, 2, 3)));
    QCOMPARE(v.value(QStringLiteral("ARSTAL")), QVariant(qint64(1999)));
    // LONGPLAY was inserted as 1, and the YesNo conversion gives back 1.
    QCOMPARE(FieldToText(v.value(QStringLiteral("LONGPLAY")), ToText::YesNo).toInt(), 1);
    QVERIFY(v.value(QStringLiteral("SPILLETID")).isNull());
}

void TstRecordset::snapshotEnds()
{
    test::TestDb t;
    fillContacts(t);
    Snapshot s(t.db(), QStringLiteral("SELECT PERSONID ,FORNAVN ,EFTERNAVN FROM TPERSON ORDER BY FORNAVN"));
    QStringList names;
    while (!s.eof()) {
        names.append(s.value(1).toString());
        s.moveNext();
    }
    // Åse sorts after Carl, following Danish alphabet order.
    QCOMPARE(names, (QStringList{QStringLiteral("Anne"), QStringLiteral("Bo"), QStringLiteral("Carl"),
                                 QStringLiteral("Åse")}));
    // Once at eof, both moving on and reading throw NoCurrentRecord instead of wrapping around or
    // returning null.
    QCOMPARE(errorOf([&] { s.moveNext(); }), ErrorNo::NoCurrentRecord);
    QCOMPARE(errorOf([&] { (void)s.value(0); }), ErrorNo::NoCurrentRecord);
}

// The editor reads its name list, then opens its dynaset in the same order
// (the dynaset may take the order the list was read in).
void TstRecordset::nameListAndDynasetAgree()
{
    test::TestDb t;
    fillContacts(t);
    // Three more first names equal to "Anne" except for case. Among these ties the order is not
    // fixed by ORDER BY, so the dynaset must match the list row for row.
    t.exec(QStringLiteral("INSERT INTO TPERSON (PERSONID, FORNAVN) VALUES (10, 'anne'), (11, 'Anne'), (12, 'ANNE')"));
    int columns = 0;
    auto listKeys = [&t, &columns]() -> QList<qint64> {
        QList<qint64> keys;
        Snapshot s(t.db(), QStringLiteral("SELECT PERSONID ,FORNAVN ,EFTERNAVN FROM TPERSON ORDER BY FORNAVN"));
        columns = s.columnCount();
        for (; !s.eof(); s.moveNext())
            keys.append(s.value(QStringLiteral("PERSONID")).toLongLong());
        return keys;
    };
    auto dynasetKeys = [&t]() -> QList<qint64> {
        QList<qint64> keys;
        Dynaset rs(t.db(), QStringLiteral("SELECT * FROM TPERSON ORDER BY FORNAVN"));
        for (; !rs.eof(); rs.moveNext())
            keys.append(rs.value(QStringLiteral("PERSONID")).toLongLong());
        return keys;
    };
    QList<qint64> listed = listKeys();
    QCOMPARE(columns, 3); // the rowid read along stays hidden
    QCOMPARE(listed.size(), 7);
    QCOMPARE(dynasetKeys(), listed);

    // a change in between: the dynaset reads the table afresh
    t.exec(QStringLiteral("UPDATE TPERSON SET FORNAVN = 'Abel' WHERE PERSONID = 2"));
    // Renaming key 2 to 'Abel' moves it to the front, so the dynaset did not reuse the order read
    // earlier.
    const QList<qint64> after = dynasetKeys();
    QCOMPARE(after.first(), 2);
    QCOMPARE(after.size(), 7);
    t.exec(QStringLiteral("INSERT INTO TPERSON (FORNAVN) VALUES ('Zoe')"));
    listed = listKeys();
    // Zoe was read in the list but deleted before the dynaset opens, and the dynaset must not
    // bring the deleted key back.
    t.exec(QStringLiteral("DELETE FROM TPERSON WHERE FORNAVN = 'Zoe'"));
    QCOMPARE(dynasetKeys().size(), 7);
}

void TstRecordset::keysetReadBeforeRollback_data()
{
    // Covers two ways of leaving a transaction uncommitted: destroying a Transaction object, and
    // an explicit ROLLBACK.
    QTest::addColumn<bool>("guard");
    QTest::newRow("transaction guard left without commit") << true;
    QTest::newRow("BEGIN and ROLLBACK") << false;
}

// A row added and read to the end inside a transaction that is then rolled
// back: a dynaset opened afterwards must not list it.
void TstRecordset::keysetReadBeforeRollback()
{
    QFETCH(bool, guard);
    test::TestDb t;
    const QString query = QStringLiteral("SELECT * FROM TPERSON ORDER BY FORNAVN");
    // Adds a row through a dynaset and then reads the same query to its end inside the
    // transaction. That full read is what a later dynaset of the same query may take its order
    // from.
    auto insertAndRead = [&] {
        Dynaset rs(t.db(), query);
        rs.addNew();
        rs.setValue(QStringLiteral("FORNAVN"), QStringLiteral("Bo"));
        rs.update();
        Snapshot s(t.db(), query);
        while (!s.eof())
            s.moveNext();
    };
    if (guard) {
        // The guard is destroyed at the end of this block without a commit. The count of 0 below
        // shows that this rolls the insert back.
        Transaction transaction(t.db());
        insertAndRead();
    } else {
        t.exec(QStringLiteral("BEGIN"));
        insertAndRead();
        t.exec(QStringLiteral("ROLLBACK"));
    }
    QCOMPARE(t.count(QStringLiteral("TPERSON")), 0);
    Dynaset after(t.db(), query);
    QCOMPARE(after.rowCount(), 0);
    QVERIFY(after.eof());

    // Read again outside the transaction, the keyset serves the dynaset as before.
    fillContacts(t);
    Snapshot s(t.db(), query);
    while (!s.eof())
        s.moveNext();
    Dynaset again(t.db(), query);
    // After a full read outside any transaction, the new dynaset sees the four committed rows, and
    // the last of them is Åse.
    QCOMPARE(again.rowCount(), 4);
    again.moveLast();
    QCOMPARE(again.value(QStringLiteral("FORNAVN")).toString(), QStringLiteral("Åse"));
}

void TstRecordset::addedRowIsReachedByMoveLast()
{
    test::TestDb t;
    fillContacts(t);
    Dynaset rs(t.db(), QStringLiteral("SELECT * FROM TPERSON ORDER BY FORNAVN"));
    // table gives the single table the dynaset writes to.
    QCOMPARE(rs.table(), QStringLiteral("TPERSON"));
    QCOMPARE(rs.rowCount(), 4);
    QCOMPARE(rs.value(QStringLiteral("FORNAVN")).toString(), QStringLiteral("Anne"));
    rs.addNew();
    rs.setValue(QStringLiteral("FORNAVN"), QStringLiteral("Abel")); // would sort first
    // The date is typed as dd-mm-yyyy text, and it reads back as QDate 1990-01-01.
    rs.setValue(QStringLiteral("FODSELSDATO"), QStringLiteral("01-01-1990"));
    rs.update();
    QCOMPARE(rs.rowCount(), 5);
    // update leaves the dynaset on the row it was on before addNew.
    QCOMPARE(rs.value(QStringLiteral("FORNAVN")).toString(), QStringLiteral("Anne")); // still where it was
    rs.moveLast();
    QCOMPARE(rs.value(QStringLiteral("FORNAVN")).toString(), QStringLiteral("Abel"));
    QCOMPARE(rs.value(QStringLiteral("PERSONID")).toLongLong(), rs.lastInsertedKey());
    QCOMPARE(rs.value(QStringLiteral("FODSELSDATO")), QVariant(QDate(1990, 1, 1)));
    // The new row sits at position 4, the end of the set, not at 0 where 'Abel' would sort.
    QVERIFY(rs.findFirst(QStringLiteral("PERSONID = %1").arg(rs.lastInsertedKey())));
    QCOMPARE(rs.position(), 4);

    Dynaset again(t.db(), QStringLiteral("SELECT * FROM TPERSON ORDER BY FORNAVN"));
    // Only a dynaset opened afresh puts Abel in sorted order.
    QCOMPARE(again.value(QStringLiteral("FORNAVN")).toString(), QStringLiteral("Abel"));
}

void TstRecordset::addToEmptySet()
{
    test::TestDb t;
    t.exec(QStringLiteral("INSERT INTO MMUSIK (MUSIKID, TITEL) VALUES (5, 'Album')"));
    Dynaset rs(t.db(), QStringLiteral("SELECT * FROM MSOLISTER  WHERE MUSIKID = 5"));
    QVERIFY(rs.eof());
    // An empty set reports position -1.
    QCOMPARE(rs.position(), -1);
    rs.addNew();
    rs.setValue(QStringLiteral("MUSIKID"), 5);
    rs.setValue(QStringLiteral("NAVN"), QStringLiteral("Paul"));
    rs.update();
    rs.moveLast();
    QVERIFY(!rs.eof());
    QCOMPARE(rs.value(QStringLiteral("NAVN")).toString(), QStringLiteral("Paul"));
    // SOLISTID was never set, so the database assigned a key when the row was written.
    QVERIFY(rs.value(QStringLiteral("SOLISTID")).toLongLong() > 0);
}

void TstRecordset::findFirst_data()
{
    // position is the expected 0-based index in Anne, Bo, Carl, Åse order, and -1 means no match.
    QTest::addColumn<QString>("criterion");
    QTest::addColumn<int>("position");
    QTest::newRow("key") << "PERSONID = 2" << 3;
    // Both Anne (0) and Bo (1) are Hansens, and the search starts at row 1. Getting 0 shows that
    // findFirst searches from the first row and that '=' ignores case.
    QTest::newRow("first in set order") << "EFTERNAVN = 'hansen'" << 0;
    QTest::newRow("apostrophe through mode 10")
        << QStringLiteral("EFTERNAVN = ") + TextToField(QStringLiteral("O'Brien"), ToField::SqlValue).toString() << 3;
    QTest::newRow("LIKE") << "FORNAVN LIKE 'c*'" << 2;
    // Only Carl's last name is the empty text.
    QTest::newRow("empty text") << "EFTERNAVN = ''" << 2;
    // Birth dates are matched in the dd-mm-yyyy form a user types. Bo's date is found at position
    // 1.
    QTest::newRow("date as typed") << "FODSELSDATO LIKE '03-05-1997'" << 1;
    // Three birth dates are NULL, yet '= Null' matches none of them.
    QTest::newRow("Null matches nothing") << "FODSELSDATO = Null" << -1;
}

void TstRecordset::findFirst()
{
    QFETCH(QString, criterion);
    QFETCH(int, position);
    test::TestDb t;
    fillContacts(t);
    Dynaset rs(t.db(), QStringLiteral("SELECT * FROM TPERSON ORDER BY FORNAVN"));
    rs.moveNext(); // start away from the first row
    QCOMPARE(rs.findFirst(criterion), position >= 0);
    QCOMPARE(rs.noMatch(), position < 0);
    // When nothing is found, the position stays at 1, where the test left it.
    QCOMPARE(rs.position(), position >= 0 ? position : 1);
}

void TstRecordset::failedFindKeepsPosition()
{
    test::TestDb t;
    fillContacts(t);
    Dynaset rs(t.db(), QStringLiteral("SELECT * FROM TPERSON ORDER BY FORNAVN"));
    rs.moveLast();
    // A miss keeps the current row, Åse at 3, and sets noMatch. The next successful find clears
    // it.
    QVERIFY(!rs.findFirst(QStringLiteral("PERSONID = 999")));
    QVERIFY(rs.noMatch());
    QCOMPARE(rs.position(), 3);
    QCOMPARE(rs.value(QStringLiteral("FORNAVN")).toString(), QStringLiteral("Åse"));
    QVERIFY(rs.findFirst(QStringLiteral("PERSONID = 1")));
    QVERIFY(!rs.noMatch());
}

void TstRecordset::editWritesOnlyOnUpdate()
{
    test::TestDb t;
    fillContacts(t);
    Dynaset rs(t.db(), QStringLiteral("SELECT * FROM TPERSON ORDER BY FORNAVN"));
    rs.edit();
    rs.setValue(QStringLiteral("EFTERNAVN"), QStringLiteral("Jensen"));
    // value reads the edit buffer, while the table is unchanged until update.
    QCOMPARE(rs.value(QStringLiteral("EFTERNAVN")).toString(), QStringLiteral("Jensen"));
    QCOMPARE(t.count(QStringLiteral("TPERSON"), QStringLiteral("EFTERNAVN = 'Jensen'")), 0);
    rs.update();
    QVERIFY(!rs.editing());
    QCOMPARE(t.count(QStringLiteral("TPERSON"), QStringLiteral("EFTERNAVN = 'Jensen' AND FORNAVN = 'Anne'")), 1);
    QCOMPARE(rs.value(QStringLiteral("EFTERNAVN")).toString(), QStringLiteral("Jensen"));

    // Moving away while editing throws the buffered change away, so nothing is written.
    rs.edit();
    rs.setValue(QStringLiteral("EFTERNAVN"), QStringLiteral("Glemt"));
    rs.moveNext(); // leaving the row drops the edit
    QCOMPARE(t.count(QStringLiteral("TPERSON"), QStringLiteral("EFTERNAVN = 'Glemt'")), 0);
}

void TstRecordset::conversionErrors_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("text");
    // Covers a number that is not a number and an impossible date in two tables. Each must be
    // refused when set, not when written.
    QTest::newRow("number") << "VFILM" << "ARSTAL" << "12a";
    QTest::newRow("date") << "VFILM" << "UDLDATO" << "31-02-1997";
    QTest::newRow("date in contacts") << "TPERSON" << "FODSELSDATO" << "31-02-1997";
}

void TstRecordset::conversionErrors()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QString, text);
    test::TestDb t;
    Dynaset rs(t.db(), QStringLiteral("SELECT * FROM ") + table);
    rs.addNew();
    try {
        rs.setValue(column, text);
        QFAIL("accepted");
    } catch (const DbError &e) {
        QCOMPARE(e.number(), ErrorNo::TypeMismatch);
        // The message starts with the rejected text in quotes and names the column.
        QVERIFY2(e.description().startsWith(QLatin1Char('\'') + text + QLatin1Char('\'')), qPrintable(e.description()));
        QVERIFY(e.description().contains(column));
    }
    // The refusal leaves the edit open and the column null. The update that follows writes the row
    // with that column NULL.
    QVERIFY(rs.editing());
    QVERIFY(rs.value(column).isNull());
    rs.update(); // the rest of the row is still good
    QCOMPARE(t.count(table, column + QStringLiteral(" IS NULL")), 1);
}

void TstRecordset::failedUpdateKeepsBuffer()
{
    test::TestDb t;
    // This temporary trigger aborts any insert whose first name is 'Fejl', which makes the first
    // update below fail.
    t.exec(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE INSERT ON TPERSON WHEN NEW.FORNAVN = 'Fejl' "
                          "BEGIN SELECT RAISE(ABORT, 'afvist'); END"));
    Dynaset rs(t.db(), QStringLiteral("SELECT * FROM TPERSON"));
    rs.addNew();
    rs.setValue(QStringLiteral("FORNAVN"), QStringLiteral("Fejl"));
    rs.setValue(QStringLiteral("EFTERNAVN"), QStringLiteral("Hansen"));
    // Only checks that some DbError is thrown, whatever its number.
    QVERIFY(errorOf([&] { rs.update(); }) != 0);
    QVERIFY(rs.editing());
    QCOMPARE(rs.value(QStringLiteral("EFTERNAVN")).toString(), QStringLiteral("Hansen"));
    QCOMPARE(t.count(QStringLiteral("TPERSON")), 0);
    // The buffer survived the failure, so changing one field is enough. The second update writes
    // EFTERNAVN from before as well.
    rs.setValue(QStringLiteral("FORNAVN"), QStringLiteral("Ok"));
    rs.update();
    QCOMPARE(t.count(QStringLiteral("TPERSON"), QStringLiteral("FORNAVN = 'Ok' AND EFTERNAVN = 'Hansen'")), 1);
}

void TstRecordset::deleteRowAndMoveOn()
{
    test::TestDb t;
    fillContacts(t);
    Dynaset rs(t.db(), QStringLiteral("SELECT * FROM TPERSON ORDER BY FORNAVN"));
    rs.moveNext(); // Bo
    // Deleting Bo leaves no current row, and eof is true, while rowCount drops to 3.
    rs.deleteRow();
    QVERIFY(rs.eof());
    QCOMPARE(rs.rowCount(), 3);
    QCOMPARE(t.count(QStringLiteral("TPERSON"), QStringLiteral("FORNAVN = 'Bo'")), 0);
    // From the deleted row, moveNext goes to the row that followed it. The positions close up, so
    // Åse is now at 2.
    rs.moveNext();
    QCOMPARE(rs.value(QStringLiteral("FORNAVN")).toString(), QStringLiteral("Carl"));
    QVERIFY(rs.findFirst(QStringLiteral("FORNAVN = 'Åse'")));
    QCOMPARE(rs.position(), 2);
}

void TstRecordset::movingPastEitherEnd()
{
    test::TestDb t;
    fillContacts(t);
    Dynaset rs(t.db(), QStringLiteral("SELECT * FROM TPERSON ORDER BY FORNAVN"));
    rs.moveLast();
    rs.moveNext();
    QVERIFY(rs.eof());
    QCOMPARE(errorOf([&] { (void)rs.value(QStringLiteral("FORNAVN")); }), ErrorNo::NoCurrentRecord);
    // movePrevious from past the end returns to the last row. The same holds at the front:
    // movePrevious before the first row gives eof, and moveNext comes back to Anne.
    rs.movePrevious();
    QCOMPARE(rs.value(QStringLiteral("FORNAVN")).toString(), QStringLiteral("Åse"));
    rs.moveFirst();
    rs.movePrevious();
    QVERIFY(rs.eof());
    rs.moveNext();
    QCOMPARE(rs.value(QStringLiteral("FORNAVN")).toString(), QStringLiteral("Anne"));
}

void TstRecordset::rowDeletedMeanwhile()
{
    test::TestDb t;
    fillContacts(t);
    Dynaset rs(t.db(), QStringLiteral("SELECT * FROM TPERSON ORDER BY FORNAVN"));
    // Anne is deleted with plain SQL behind the dynaset's back. Reading her now throws
    // NoCurrentRecord, and finding her key fails, so the dynaset does not serve values from a copy
    // taken when it opened.
    t.exec(QStringLiteral("DELETE FROM TPERSON WHERE FORNAVN = 'Anne'"));
    QCOMPARE(errorOf([&] { (void)rs.value(QStringLiteral("FORNAVN")); }), ErrorNo::NoCurrentRecord);
    QVERIFY(!rs.findFirst(QStringLiteral("PERSONID = 3")));
}

void TstRecordset::refusals()
{
    test::TestDb t;
    fillContacts(t);
    // A dynaset over a join is refused with NotUpdatable when it is constructed.
    QCOMPARE(errorOf([&] {
                 Dynaset rs(t.db(), QStringLiteral("SELECT VFILM.* FROM VFILM INNER JOIN VMEDVIRK ON "
                                                   "VFILM.VIDEOID = VMEDVIRK.VIDEOID"));
             }),
             ErrorNo::NotUpdatable);
    Dynaset rs(t.db(), QStringLiteral("SELECT * FROM TPERSON"));
    // setValue before addNew or edit is refused. After addNew, an unknown column gives
    // ItemNotFound, and a criterion with a raw apostrophe gives SyntaxError.
    QCOMPARE(errorOf([&] { rs.setValue(QStringLiteral("FORNAVN"), QStringLiteral("x")); }), ErrorNo::NoEditInProgress);
    rs.addNew();
    QCOMPARE(errorOf([&] { rs.setValue(QStringLiteral("NOSUCH"), QStringLiteral("x")); }), ErrorNo::ItemNotFound);
    QCOMPARE(errorOf([&] { (void)rs.findFirst(QStringLiteral("FORNAVN = 'O'Brien'")); }), ErrorNo::SyntaxError);
}

QTEST_GUILESS_MAIN(TstRecordset)
#include "tst_recordset.moc"
