// SPDX-License-Identifier: GPL-3.0-or-later
// Benchmark: "Find dubletter" over 100,000 films, through the real window.

// The duplicates window shown offscreen over 100,000 films, one in twenty of
// them twice (in other letter case or with blanks around the title), and a
// further one in twenty a near miss (the same title, another year). Timed:
// the search, the list of groups filled and the first group shown side by side.

#include "benchsupport.h"
#include "sdubletter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QListWidget>

#include <sqlite3.h>

#include <memory>

namespace {

using namespace fjk;

void fillFilms(Database &db, int count)
{
    static const char *const words[] = {"Natten", "Jagten", "Festen", "Cirkus", "Havet", "Byen", "Drømmen",
                                        "Æblet", "Sommer", "Vinter", "Øen", "Lyset", "Tiden"};
    db.execNative(QStringLiteral("BEGIN"));
    bench::Statement film =
        bench::prepare(db, "INSERT INTO VFILM (TITEL, ARSTAL, GENRE, SPILLETID) VALUES (?, ?, 'Drama', 100)");
    for (int i = 0; i < count; ++i) {
        // Titles of their own, so that only the copies below make groups.
        QString title = QStringLiteral("%1 %2").arg(QString::fromUtf8(words[i % 13])).arg(i);
        int year = 1950 + i % 70;
        if (i % 20 == 1) { // a copy of the film before
            title = QStringLiteral(" %1 %2 ").arg(QString::fromUtf8(words[(i - 1) % 13]).toUpper()).arg(i - 1);
            year = 1950 + (i - 1) % 70;
        } else if (i % 20 == 11) { // the same title as the film before, another year
            title = QStringLiteral("%1 %2").arg(QString::fromUtf8(words[(i - 1) % 13])).arg(i - 1);
        }
        const QByteArray text = title.toUtf8();
        sqlite3_bind_text(film.get(), 1, text.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(film.get(), 2, year);
        bench::stepReset(db, film.get());
    }
    db.execNative(QStringLiteral("COMMIT"));
}

struct Fixture : bench::WindowFixture
{
    Fixture()
        : WindowFixture([](Database &db) { fillFilms(db, bench::records(bench::scaled(100000))); },
                        [](WindowRegistry &registry) { registerDuplicatesWindow(registry); })
    {
        window = qobject_cast<SDubletter *>(host->open(QStringLiteral("SDubletter")));
        if (window) {
            window->ShowCollectionOf(QStringLiteral("VDATA"));
            QApplication::processEvents();
        }
    }

    SDubletter *window = nullptr;
};

std::unique_ptr<Fixture> g_fixture;

void BM_FindDuplicateFilms(benchmark::State &state)
{
    if (!g_fixture)
        g_fixture = std::make_unique<Fixture>();
    Fixture &f = *g_fixture;
    if (!f.window || f.window->collection() != Collection::Video) {
        state.SkipWithError("SDubletter did not open on the films");
        return;
    }
    auto *list = f.window->findChild<QListWidget *>(QStringLiteral("lstGrupper"));
    for (auto _ : state) {
        f.window->FindDuplicates();
        benchmark::DoNotOptimize(list->count());
    }
    state.counters["films"] = bench::records(bench::scaled(100000));
    state.counters["groups"] = list->count();
    state.counters["dialogs"] = f.dialogs.shown;
}
BENCHMARK(BM_FindDuplicateFilms)->Unit(benchmark::kMillisecond)->MinTime(bench::minSeconds(2.0));

} // namespace

int main(int argc, char **argv)
{
    return fjk::bench::runWindowBenchmarks(argc, argv, [] { g_fixture.reset(); });
}
