// SPDX-License-Identifier: GPL-3.0-or-later
// Benchmark: the data layer's name list, dynaset, search and save against a plain SQLite scan.

// The data layer over 100,000 contacts: the editor's name list and dynaset,
// the contacts search, and saving one row, against a plain SQLite scan.

#include "benchscale.h"
#include "database.h"
#include "dbbuilder.h"
#include "gridmodel.h"
#include "recordset.h"
#include "settings.h"

#include <benchmark/benchmark.h>

#include <QRandomGenerator>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <memory>

namespace {

using namespace fjk;

const int Contacts = bench::scaled(100000);

const char *const NameListQuery = "SELECT PERSONID ,FORNAVN ,EFTERNAVN FROM TPERSON ORDER BY FORNAVN";
const char *const DynasetQuery = "SELECT * FROM TPERSON ORDER BY FORNAVN";
const char *const SearchQuery =
    "SELECT FORNAVN & ' ' & EFTERNAVN AS NAVN, TPERSON.EFTERNAVN, TPERSON.ADRESSE, TPERSON.POSTNR & ' ' & "
    "SVALGBOX.VALGTEKST AS POST, TPERSON.FODSELSDATO, TPERSON.PERSONID FROM TPERSON LEFT JOIN SVALGBOX ON "
    "TPERSON.POSTNR = SVALGBOX.VALGALFA AND TPERSON.VALGNAVN = SVALGBOX.VALGNAVN WHERE  FORNAVN LIKE '*an*' "
    "ORDER BY TPERSON.FORNAVN";

void check(int rc, sqlite3 *db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw DbError(ErrorNo::EngineError, QString::fromUtf8(sqlite3_errmsg(db)));
}

// One address book for the whole run, made once in a temporary folder.
struct Book
{
    QTemporaryDir dir;
    Database db;

    Book()
    {
        const QString path = dir.filePath(QStringLiteral("FJKISTE.MDB"));
        const QString password = QString::fromLatin1(Settings::DatabasePassword.defaultValue);
        buildDatabaseFile(path, password, QStringLiteral(FJK_DATA_DIR));
        db.open(path, password);
        fill();
    }

    void fill()
    {
        static const char *const firstNames[] = {
            "Anne", "Hans", "Jens", "Søren", "Mette", "Kirsten", "Lars", "Ole", "Bent", "Birgitte",
            "Åse", "Øjvind", "Ægir", "Jan", "Johan", "Kasper", "Mads", "Line", "Camilla", "Frederik",
            "Ida", "Emma", "Sofie", "Karen", "Inger", "Niels", "Poul", "Jørgen", "Kristian", "Marianne",
            "Susanne", "Torben", "Henrik", "Morten", "Rasmus", "Peter", "Christian", "Dorthe", "Lone", "Ærbødig",
            "Aage", "Kaare", "Aase", "Claas"}; // "aa" sorts as å
        static const char *const lastNames[] = {
            "Jensen", "Nielsen", "Hansen", "Pedersen", "Andersen", "Christensen", "Larsen", "Sørensen",
            "Rasmussen", "Jørgensen", "Petersen", "Madsen", "Kristensen", "Olsen", "Thomsen", "Poulsen",
            "Johansen", "Møller", "Mortensen", "Østergaard", "Ågård", "Bæk", "Lund", "Holm", "Kaas", "Aagaard"};
        static const char *const streets[] = {"Vestergade", "Østergade", "Søndergade", "Nørregade", "Strandvejen",
                                              "Skolevej", "Kirkevej", "Møllevej", "Åboulevarden", "Engvej"};

        sqlite3 *h = db.handle();
        QList<QByteArray> codes;
        {
            sqlite3_stmt *raw = nullptr;
            check(sqlite3_prepare_v2(h, "SELECT VALGALFA FROM SVALGBOX WHERE VALGNAVN = 'TLFPOSTNR'", -1, &raw, nullptr),
                  h);
            std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> stmt(raw, &sqlite3_finalize);
            while (sqlite3_step(stmt.get()) == SQLITE_ROW)
                codes.append(reinterpret_cast<const char *>(sqlite3_column_text(stmt.get(), 0)));
        }
        codes.append("9999"); // a code without a town

        Transaction transaction(db);
        sqlite3_stmt *raw = nullptr;
        check(sqlite3_prepare_v2(h,
                                 "INSERT INTO TPERSON (FORNAVN, EFTERNAVN, ADRESSE, POSTNR, VALGNAVN, FODSELSDATO, "
                                 "TLFNRPRIVAT) VALUES (?, ?, ?, ?, 'TLFPOSTNR', ?, ?)",
                                 -1, &raw, nullptr),
              h);
        std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> insert(raw, &sqlite3_finalize);
        QRandomGenerator random(1997);
        for (int i = 0; i < Contacts; ++i) {
            const QByteArray first = firstNames[random.bounded(int(std::size(firstNames)))];
            const QByteArray last = lastNames[random.bounded(int(std::size(lastNames)))];
            const QByteArray address = QByteArray(streets[random.bounded(int(std::size(streets)))]) + ' '
                                       + QByteArray::number(random.bounded(1, 200));
            const QByteArray code = codes[random.bounded(int(codes.size()))];
            const QByteArray born = QString::asprintf("%04d-%02d-%02d", random.bounded(1920, 2010),
                                                      random.bounded(1, 13), random.bounded(1, 29))
                                        .toUtf8();
            const QByteArray phone = QByteArray::number(random.bounded(20000000, 99999999));
            const QByteArray *values[] = {&first, &last, &address, &code, &born, &phone};
            sqlite3_reset(insert.get());
            for (int c = 0; c < 6; ++c)
                check(sqlite3_bind_text(insert.get(), c + 1, values[c]->constData(), int(values[c]->size()),
                                        SQLITE_TRANSIENT),
                      h);
            check(sqlite3_step(insert.get()), h);
        }
        insert.reset();
        transaction.commit();
    }
};

Book &book()
{
    static Book b;
    return b;
}

// The floor: SQLite itself, reading the three columns as raw UTF-8. Runs on
// our connection, so ORDER BY uses our NOCASE (Danish order), as the list does.
void BM_RawScan(benchmark::State &state)
{
    sqlite3 *h = book().db.handle();
    for (auto _ : state) {
        sqlite3_stmt *raw = nullptr;
        check(sqlite3_prepare_v2(h, NameListQuery, -1, &raw, nullptr), h);
        std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> stmt(raw, &sqlite3_finalize);
        qint64 sum = 0;
        while (sqlite3_step(stmt.get()) == SQLITE_ROW) {
            sum += sqlite3_column_int64(stmt.get(), 0);
            benchmark::DoNotOptimize(sqlite3_column_text(stmt.get(), 1));
            benchmark::DoNotOptimize(sqlite3_column_text(stmt.get(), 2));
        }
        benchmark::DoNotOptimize(sum);
    }
}

// The same scan ordered by SQLite's byte order, to show what the Danish order costs.
void BM_RawScanBinaryOrder(benchmark::State &state)
{
    sqlite3 *h = book().db.handle();
    for (auto _ : state) {
        sqlite3_stmt *raw = nullptr;
        check(sqlite3_prepare_v2(h, "SELECT PERSONID ,FORNAVN ,EFTERNAVN FROM TPERSON ORDER BY FORNAVN COLLATE BINARY",
                                 -1, &raw, nullptr),
              h);
        std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> stmt(raw, &sqlite3_finalize);
        qint64 sum = 0;
        while (sqlite3_step(stmt.get()) == SQLITE_ROW) {
            sum += sqlite3_column_int64(stmt.get(), 0);
            benchmark::DoNotOptimize(sqlite3_column_text(stmt.get(), 1));
            benchmark::DoNotOptimize(sqlite3_column_text(stmt.get(), 2));
        }
        benchmark::DoNotOptimize(sum);
    }
}

// The editor's name list: the list query through a snapshot, columns read by
// name as the editor does, building each entry's text.
void nameList(Database &db)
{
    QStringList texts;
    QList<qint64> keys;
    texts.reserve(Contacts);
    keys.reserve(Contacts);
    Snapshot s(db, QString::fromLatin1(NameListQuery));
    const QString key = QStringLiteral("PERSONID"), first = QStringLiteral("FORNAVN"),
                  last = QStringLiteral("EFTERNAVN");
    while (!s.eof()) {
        keys.append(s.value(key).toLongLong());
        texts.append(s.value(first).toString() + QLatin1Char(' ') + s.value(last).toString());
        s.moveNext();
    }
    benchmark::DoNotOptimize(texts.size());
}

void BM_NameList(benchmark::State &state)
{
    Database &db = book().db;
    for (auto _ : state)
        nameList(db);
}

void openDynaset(Database &db, QRandomGenerator &random)
{
    Dynaset rs(db, QString::fromLatin1(DynasetQuery));
    const bool found = rs.findFirst(QStringLiteral("PERSONID = %1").arg(random.bounded(1, Contacts)));
    benchmark::DoNotOptimize(found);
    benchmark::DoNotOptimize(rs.value(QStringLiteral("FORNAVN")));
}

// A dynaset on its own: one row changed first, so it sorts the table itself
// rather than take the order a name list was just read in.
void BM_OpenDynaset(benchmark::State &state)
{
    Database &db = book().db;
    QRandomGenerator random(7);
    for (auto _ : state) {
        state.PauseTiming();
        db.execNative(QStringLiteral("UPDATE SVALGBOX SET VALGNUM = NULL WHERE VALGID = 1"));
        state.ResumeTiming();
        openDynaset(db, random);
    }
}

// What the contacts editor does when it loads (and on every change of its sort
// order): the name list, then the dynaset in the same order.
void BM_NameListAndDynaset(benchmark::State &state)
{
    Database &db = book().db;
    QRandomGenerator random(7);
    for (auto _ : state) {
        nameList(db);
        openDynaset(db, random);
    }
}

// The contacts search for "an", every row and column read.
void BM_LikeSearch(benchmark::State &state)
{
    Database &db = book().db;
    int rows = 0;
    for (auto _ : state) {
        rows = 0;
        Snapshot s(db, QString::fromLatin1(SearchQuery));
        while (!s.eof()) {
            for (int c = 0; c < s.columnCount(); ++c)
                benchmark::DoNotOptimize(s.value(c));
            ++rows;
            s.moveNext();
        }
    }
    state.counters["rows"] = rows;
}

// The same search as the search window's grid sees it: until its first rows are there.
void BM_LikeSearchFirstRows(benchmark::State &state)
{
    Database &db = book().db;
    GridModel model(&db);
    model.setAllowUpdate(false);
    model.setQuery(QString::fromLatin1(SearchQuery));
    for (auto _ : state) {
        model.refresh();
        benchmark::DoNotOptimize(model.rowCount());
    }
}

// One new contact: AddNew, the editor's fields, Update (one fsync'ed transaction).
void BM_SaveRow(benchmark::State &state)
{
    Database &db = book().db;
    Dynaset rs(db, QStringLiteral("SELECT * FROM TPERSON WHERE PERSONID = 0"));
    int n = 0;
    for (auto _ : state) {
        rs.addNew();
        rs.setValue(QStringLiteral("FORNAVN"), QStringLiteral("Ny %1").arg(++n));
        rs.setValue(QStringLiteral("EFTERNAVN"), QStringLiteral("Sørensen"));
        rs.setValue(QStringLiteral("ADRESSE"), QStringLiteral("Vestergade 1"));
        rs.setValue(QStringLiteral("POSTNR"), QStringLiteral("8000"));
        rs.setValue(QStringLiteral("FODSELSDATO"), QStringLiteral("03-05-1997"));
        rs.setValue(QStringLiteral("NOTER"), QString(QLatin1String("")));
        rs.setValue(QStringLiteral("VALGNAVN"), QStringLiteral("TLFPOSTNR"));
        rs.update();
    }
}

} // namespace

BENCHMARK(BM_RawScan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawScanBinaryOrder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NameList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenDynaset)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NameListAndDynaset)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LikeSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LikeSearchFirstRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveRow)->Unit(benchmark::kMillisecond); // last: it adds rows

BENCHMARK_MAIN();
