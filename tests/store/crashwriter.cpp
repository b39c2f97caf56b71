// SPDX-License-Identifier: GPL-3.0-or-later
// Test helper program: saves contacts in a loop until it is killed.

// fjk_crashwriter <database file> <password>
// Saves contacts through the store in a loop, one transaction each, and
// prints the key of every contact once its transaction has committed. It
// runs until it is killed.
#include "database.h"
#include "recordset.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    fjk::Database db;
    try {
        db.open(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
        fjk::Dynaset people(db, QStringLiteral("SELECT * FROM TPERSON WHERE PERSONID = 0"));
        for (int i = 0;; ++i) {
            people.addNew();
            people.setValue(QStringLiteral("FORNAVN"), QStringLiteral("Gemt %1").arg(i));
            people.setValue(QStringLiteral("EFTERNAVN"), QStringLiteral("Ærø"));
            people.setValue(QStringLiteral("NOTER"), QString(200 + i % 500, QLatin1Char('x')));
            people.update();
            people.moveLast();
            std::printf("%lld\n", static_cast<long long>(people.value(QStringLiteral("PERSONID")).toLongLong()));
            std::fflush(stdout);
        }
    } catch (const fjk::DbError &e) {
        std::printf("error %d %s\n", e.number(), e.description().toUtf8().constData());
        return 1;
    }
}
