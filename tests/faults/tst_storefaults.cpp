// SPDX-License-Identifier: GPL-3.0-or-later
// Tests: the store's transactions with a failing disk under them.

#include "faultchecks.h"
#include "testdb.h"

#include <QtTest>

using namespace fjk;
using namespace fjk::test;
using namespace fjk::test::faults;

class TestStoreFaults : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { install(); }

    // One transaction of a parent and its children: whole or none at every
    // failing write, and the connection goes on working afterwards.
    void transactionIsWholeOrNone()
    {
        std::unique_ptr<TestDb> t;
        QString before, after;
        const QStringList tables{QStringLiteral("MMUSIK"), QStringLiteral("MSANGE")};
        Step step;
        step.prepare = [&] {
            t.reset();
            t = std::make_unique<TestDb>();
            before = tableDump(t->db().handle(), tables);
        };
        step.run = [&] {
            try {
                Transaction tx(t->db());
                t->exec(QStringLiteral("INSERT INTO MMUSIK (TITEL) VALUES ('Gold')"));
                for (int i = 1; i <= 40; ++i)
                    t->exec(QStringLiteral("INSERT INTO MSANGE (MUSIKID, NUMMER, TITEL) VALUES (last_insert_rowid() * 0 + "
                                           "(SELECT MAX(MUSIKID) FROM MMUSIK), %1, '%2')")
                                .arg(i)
                                .arg(QString(200, QLatin1Char('x'))));
                tx.commit();
            } catch (const DbError &) {
            }
        };
        step.check = [&](int nth, Kind, bool) {
            if (nth == 0)
                after = tableDump(t->db().handle(), tables);
            verifyWholeOrNone(t->db().handle(), tables, before, after, nth);
            // The next change is written and stays.
            t->exec(QStringLiteral("INSERT INTO MMUSIK (TITEL) VALUES ('Bagefter')"));
            QCOMPARE(sqlite3_get_autocommit(t->db().handle()), 1);
            QCOMPARE(t->count(QStringLiteral("MMUSIK"), QStringLiteral("TITEL = 'Bagefter'")), 1);
        };
        const int points = runSweep(step);
        qInfo("transaction: %d injection points", points);
        QVERIFY(points > 0);
    }
};

QTEST_MAIN(TestStoreFaults)
#include "tst_storefaults.moc"
