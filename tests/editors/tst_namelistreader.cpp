// SPDX-License-Identifier: GPL-3.0-or-later
// The name list as the reader sorts it and writes its texts: the database's order and texts.

#include "editordefinition.h"
#include "namelistreader.h"
#include "recordset.h"
#include "testdb.h"

#include <QTest>

using namespace fjk;

class TstNameListReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void orderAndTextsAsTheDatabaseGivesThem_data();
    void orderAndTextsAsTheDatabaseGivesThem();
};

void TstNameListReader::orderAndTextsAsTheDatabaseGivesThem_data()
{
    QTest::addColumn<QString>("order");
    QTest::newRow("title, number") << QStringLiteral("TITEL, NUMMER");
    QTest::newRow("number, title") << QStringLiteral("NUMMER, TITEL");
    QTest::newRow("title ascending") << QStringLiteral("TITEL ASC, NUMMER");
}

// Every kind of value a column can hold, Danish letters and case: the
// entries come in the order SQLite's ORDER BY gives (with the program's
// collation), each with the text the editor makes of the stored row.
void TstNameListReader::orderAndTextsAsTheDatabaseGivesThem()
{
    QFETCH(QString, order);
    test::TestDb t;
    t.exec(QStringLiteral(
        "INSERT INTO VFILM (TITEL, NUMMER) VALUES "
        "('Æbler', 3), ('aebler', 4), ('Aabenraa', 5), ('Åben', 6), ('Øster', 7), ('zulu', 8), ('Zulu', 9), "
        "('  Blanke  ', 10), (NULL, 11), ('', 12), ('émile', 13), ('Emile', 14), ('ärlig', 15), ('10', 16), "
        "('9', 17), ('Film', NULL), ('Film', -5), ('Film', 12345), ('Film', 2.5), ('Film', '12a'), ('film', 0), "
        "('Bånd', 7), ('band', 7), ('BAND', 8)"));
    const QString query = QStringLiteral("SELECT VIDEOID ,TITEL ,NUMMER FROM VFILM ORDER BY ") + order;
    const QList<ListTextPart> parts = {{QStringLiteral("NUMMER"), QStringLiteral("000#")}, {QStringLiteral("TITEL")}};

    QVERIFY(sortsNamesItself(t.db(), query));
    QStringList expected;
    {
        // The same query with an expression in its order, which the reader
        // leaves to SQLite, gives the reference.
        const auto text = listTextOf(parts);
        const QString reference = query + QStringLiteral(", VIDEOID * 1");
        QVERIFY(!sortsNamesItself(t.db(), reference));
        Snapshot rows(t.db(), reference);
        const RowValues row = [&rows](const QString &column) { return rows.value(column); };
        for (; !rows.eof(); rows.moveNext())
            expected << rows.value(0).toString() + QLatin1Char(':') + text(row, 0);
    }
    NameListModel model;
    model.setEntries(readNameEntries(t.db(), {query, QStringLiteral("VIDEOID"), parts, QStringLiteral(" "), {}, 0}));
    QStringList read;
    for (int i = 0; i < model.count(); ++i)
        read << QString::number(model.key(i)) + QLatin1Char(':') + model.text(i);
    QCOMPARE(read, expected);

    // The editor's records come in the list's order without a sort of their own.
    Dynaset records(t.db(), QStringLiteral("SELECT * FROM VFILM ORDER BY ") + order);
    QStringList keys;
    for (; !records.eof(); records.moveNext())
        keys << records.value(QStringLiteral("VIDEOID")).toString();
    QStringList listed;
    for (int i = 0; i < model.count(); ++i)
        listed << QString::number(model.key(i));
    QCOMPARE(keys, listed);
}

QTEST_GUILESS_MAIN(TstNameListReader)
#include "tst_namelistreader.moc"
