// SPDX-License-Identifier: GPL-3.0-or-later
// Benchmark: the video editor opened over 100,000 films and moved through them.

// The video editor over 100,000 films: opening the window (the list filled
// with "0012 Titel" entries in one pass, the dynaset opened, the first film
// shown with its actors). The programs and games editor over 100,000 records,
// half games and half programs: a click on the other kind, until its list has
// been filled and painted and its first record shown.

#include "benchsupport.h"
#include "datagrid.h"
#include "editorwindows.h"
#include "gridmodel.h"
#include "namelistmodel.h"
#include "psdata.h"
#include "vdata.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListView>
#include <QRadioButton>

#include <sqlite3.h>

#include <memory>

namespace {

using namespace fjk;

const int Records = bench::scaled(100000);

// Films numbered 1 to 9999 over and over, a few without a number; three actors each.
void fillFilms(Database &db)
{
    db.execNative(QStringLiteral("BEGIN"));
    bench::Statement film = bench::prepare(
        db, "INSERT INTO VFILM (TITEL, GENRE, ARSTAL, NUMMER, STJERNER, LONGPLAY, MEDIE) VALUES (?, 'Drama', ?, ?, ?, 0, 'DVD')");
    bench::Statement actor = bench::prepare(db, "INSERT INTO VMEDVIRK (VIDEOID, NAVN, KOMMENTAR) VALUES (?, ?, '')");
    for (int i = 1; i <= Records; ++i) {
        const QByteArray title = QStringLiteral("Film nummer %1").arg(i).toUtf8();
        sqlite3_bind_text(film.get(), 1, title.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(film.get(), 2, 1950 + i % 70);
        if (i % 50 == 0)
            sqlite3_bind_null(film.get(), 3);
        else
            sqlite3_bind_int(film.get(), 3, i % 10000);
        sqlite3_bind_int(film.get(), 4, i % 5 + 1);
        bench::stepReset(db, film.get());
        const qint64 id = sqlite3_last_insert_rowid(db.handle());
        for (int a = 1; a <= 3; ++a) {
            const QByteArray name = QStringLiteral("Skuespiller %1").arg((i + a) % 997).toUtf8();
            sqlite3_bind_int64(actor.get(), 1, id);
            sqlite3_bind_text(actor.get(), 2, name.constData(), -1, SQLITE_TRANSIENT);
            bench::stepReset(db, actor.get());
        }
    }
    db.execNative(QStringLiteral("COMMIT"));
}

// Games and programs in turn, so that each kind holds half.
void fillProgramsAndGames(Database &db)
{
    db.execNative(QStringLiteral("BEGIN"));
    bench::Statement item = bench::prepare(
        db, "INSERT INTO PPROGSPIL (optTYPE, TITEL, VERSION, GENRE, RAM, HARDDISK, STJERNER) VALUES (?, ?, '1.0', ?, 64, 500, ?)");
    for (int i = 1; i <= Records; ++i) {
        const bool game = i % 2 == 1;
        const QByteArray title = (game ? QStringLiteral("Spil %1") : QStringLiteral("Program %1")).arg(i).toUtf8();
        sqlite3_bind_int(item.get(), 1, game ? 1 : 2);
        sqlite3_bind_text(item.get(), 2, title.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(item.get(), 3, game ? "Strategi" : "Tekstbehandling", -1, SQLITE_STATIC);
        sqlite3_bind_int(item.get(), 4, i % 5 + 1);
        bench::stepReset(db, item.get());
    }
    db.execNative(QStringLiteral("COMMIT"));
}

// Made on first use, gone before the application object.
std::unique_ptr<bench::WindowFixture> g_films;
std::unique_ptr<bench::WindowFixture> g_programs;

bench::WindowFixture &films()
{
    if (!g_films)
        g_films = std::make_unique<bench::WindowFixture>(fillFilms, registerEditorWindows);
    return *g_films;
}

bench::WindowFixture &programs()
{
    if (!g_programs)
        g_programs = std::make_unique<bench::WindowFixture>(fillProgramsAndGames, registerEditorWindows);
    return *g_programs;
}

// Open until the list and the actors grid have painted; closed again untimed.
void BM_VideoOpenEditor(benchmark::State &state)
{
    bench::WindowFixture &f = films();
    int entries = 0;
    int actors = 0;
    for (auto _ : state) {
        auto *editor = qobject_cast<VDATA *>(f.host->open(QStringLiteral("VDATA")));
        if (!editor) {
            state.SkipWithError("VDATA did not open");
            return;
        }
        benchmark::DoNotOptimize(editor->findChild<QListView *>(QStringLiteral("lstNavne"))->viewport()->grab());
        auto *grid = editor->findChild<DataGrid *>(QStringLiteral("TDBGrid1"));
        benchmark::DoNotOptimize(grid->grab());
        entries = editor->names()->count();
        actors = grid->gridModel()->resultRowCount();
        state.PauseTiming();
        f.area->closeAllSubWindows();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["entries"] = entries;
    state.counters["actors"] = actors;
    state.counters["dialogs"] = f.dialogs.shown;
}
BENCHMARK(BM_VideoOpenEditor)->Unit(benchmark::kMillisecond)->MinTime(bench::minSeconds(2.0));

void BM_ProgramsSwitchKind(benchmark::State &state)
{
    bench::WindowFixture &f = programs();
    auto *editor = qobject_cast<PSDATA *>(f.host->open(QStringLiteral("PSDATA")));
    if (!editor) {
        state.SkipWithError("PSDATA did not open");
        return;
    }
    auto *games = editor->findChild<QRadioButton *>(QStringLiteral("optTYPE(1)"));
    auto *programList = editor->findChild<QRadioButton *>(QStringLiteral("optTYPE(2)"));
    auto *list = editor->findChild<QListView *>(QStringLiteral("lstNavne"));
    bool showPrograms = false;
    for (auto _ : state) {
        showPrograms = !showPrograms;
        (showPrograms ? programList : games)->click();
        benchmark::DoNotOptimize(list->viewport()->grab());
    }
    state.counters["entries"] = editor->names()->count();
    state.counters["dialogs"] = f.dialogs.shown;
}
BENCHMARK(BM_ProgramsSwitchKind)->Unit(benchmark::kMillisecond)->MinTime(bench::minSeconds(2.0));

} // namespace

int main(int argc, char **argv)
{
    return fjk::bench::runWindowBenchmarks(argc, argv, [] {
        g_films.reset();
        g_programs.reset();
    });
}
