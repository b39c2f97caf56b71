// SPDX-License-Identifier: GPL-3.0-or-later
// Benchmark: the loans overview over 100,000 films, 5,000 of them lent out, until its grid has painted.

// The loans overview through its real window shown offscreen: the list read
// again (as on coming back to the window) until the grid has painted its
// first rows. Every twentieth film is lent, to one of 50 borrowers, on a
// date within the last three years.

#include "benchsupport.h"
#include "datagrid.h"
#include "gridmodel.h"
#include "sudlaan.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>

#include <memory>

namespace {

using namespace fjk;

void fillFilms(Database &db, int films)
{
    const QDate start(2021, 1, 1);
    db.execNative(QStringLiteral("BEGIN"));
    bench::Statement film = bench::prepare(
        db, "INSERT INTO VFILM (TITEL, GENRE, ARSTAL, NUMMER, UDLNAVN, UDLDATO) VALUES (?, 'Drama', ?, ?, ?, ?)");
    for (int i = 0; i < films; ++i) {
        const QByteArray title = QStringLiteral("Film %1").arg(i).toUtf8();
        sqlite3_bind_text(film.get(), 1, title.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(film.get(), 2, 1950 + i % 75);
        sqlite3_bind_int(film.get(), 3, i + 1);
        if (i % 20 == 0) {
            const QByteArray borrower = QStringLiteral("Låner %1").arg(i / 20 % 50).toUtf8();
            const QByteArray since = start.addDays(i * 7919L % 1095).toString(Qt::ISODate).toUtf8();
            sqlite3_bind_text(film.get(), 4, borrower.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(film.get(), 5, since.constData(), -1, SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_null(film.get(), 4);
            sqlite3_bind_null(film.get(), 5);
        }
        bench::stepReset(db, film.get());
    }
    db.execNative(QStringLiteral("COMMIT"));
}

struct Fixture : bench::WindowFixture
{
    Fixture()
        : WindowFixture([](Database &db) { fillFilms(db, bench::records(bench::scaled(100000))); },
                        [](WindowRegistry &registry) { registerLoansWindow(registry); })
    {
        window = qobject_cast<SUDLAAN *>(host->open(LoansWindowName));
        QApplication::processEvents();
    }

    SUDLAAN *window = nullptr;
};

std::unique_ptr<Fixture> g_fixture;

void BM_LoansOverview(benchmark::State &state)
{
    if (!g_fixture)
        g_fixture = std::make_unique<Fixture>();
    Fixture &f = *g_fixture;
    if (!f.window) {
        state.SkipWithError("SUDLÅN did not open");
        return;
    }
    DataGrid *grid = f.window->grid();
    for (auto _ : state) {
        f.window->Form_Activate();
        benchmark::DoNotOptimize(grid->viewport()->grab());
    }
    bench::Statement lent = bench::prepare(f.db, "SELECT COUNT(*) FROM VFILM WHERE UDLNAVN IS NOT NULL");
    state.counters["lent"] = sqlite3_step(lent.get()) == SQLITE_ROW ? sqlite3_column_int(lent.get(), 0) : -1;
    state.counters["rows"] = f.window->gridModel()->resultRowCount();
    state.counters["dialogs"] = f.dialogs.shown;
}
BENCHMARK(BM_LoansOverview)->Unit(benchmark::kMillisecond)->MinTime(bench::minSeconds(2.0));

} // namespace

int main(int argc, char **argv)
{
    return fjk::bench::runWindowBenchmarks(argc, argv, [] { g_fixture.reset(); });
}
