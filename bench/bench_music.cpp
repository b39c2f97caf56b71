// SPDX-License-Identifier: GPL-3.0-or-later
// Benchmark: the music editor moving between albums until their songs and soloists are painted.

// The music editor over 400 albums: selecting an album's list entry until its
// songs (40) and soloists (10) are bound and painted in the two grids.

#include "benchsupport.h"
#include "datagrid.h"
#include "editorwindows.h"
#include "gridmodel.h"
#include "mdata.h"
#include "namelistmodel.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListView>

#include <sqlite3.h>

#include <memory>

namespace {

using namespace fjk;

// Albums 1 and 2 are the big ones; the others have a few songs and soloists each.
void fillMusic(Database &db, int albums)
{
    // Albums take their group by album number modulo 10 and songs by song number modulo 10; as
    // string literals, these can be bound with SQLITE_STATIC.
    static const char *const groups[] = {"Abba", "Beatles", "Gasolin'", "Kim Larsen", "Queen", "Sort Sol",
                                         "TV-2", "Shu-bi-dua", "Aqua", "Æblegrød"};
    // All albums, songs and soloists go in under one transaction, committed at the end.
    db.execNative(QStringLiteral("BEGIN"));
    bench::Statement album =
        bench::prepare(db, "INSERT INTO MMUSIK (TITEL, GRUPPE, optGRUPPE, GENRE, ARSTAL, STJERNER, NUMMER) "
                           "VALUES (?, ?, ?, 'Pop', ?, ?, ?)");
    bench::Statement song = bench::prepare(db, "INSERT INTO MSANGE (MUSIKID, NUMMER, TITEL, GRUPPE, LAENGDE, TEKST) "
                                               "VALUES (?, ?, ?, ?, '3:45', '')");
    bench::Statement soloist =
        bench::prepare(db, "INSERT INTO MSOLISTER (MUSIKID, NAVN, INSTRUMENT, TEKST) VALUES (?, ?, ?, '')");
    for (int a = 1; a <= albums; ++a) {
        // Every seventh album is mixed, with an empty group and optGRUPPE 2; the others get a
        // group and optGRUPPE 1, e.g. album 3 gets Kim Larsen.
        const bool mixed = a % 7 == 0;
        const QByteArray title = QStringLiteral("Album %1").arg(a, 4, 10, QLatin1Char('0')).toUtf8();
        sqlite3_bind_text(album.get(), 1, title.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(album.get(), 2, mixed ? "" : groups[a % 10], -1, SQLITE_STATIC);
        sqlite3_bind_int(album.get(), 3, mixed ? 2 : 1);
        // The year runs from 1960 to 2019 and the stars from 1 to 5; album 62 gets 1962 and 3
        // stars.
        sqlite3_bind_int(album.get(), 4, 1960 + a % 60);
        sqlite3_bind_int(album.get(), 5, a % 5 + 1);
        sqlite3_bind_int(album.get(), 6, a);
        bench::stepReset(db, album.get());
        // This is read right after the album insert, before any song or soloist insert changes the
        // last rowid, so the children point at this album.
        const qint64 id = sqlite3_last_insert_rowid(db.handle());
        // Albums 1 and 2 get 40 songs and 10 soloists; the rest get a % 12 songs and a % 3
        // soloists, so album 12 has neither and album 11 has 11 songs and 2 soloists.
        const int songs = a <= 2 ? 40 : a % 12;
        const int soloists = a <= 2 ? 10 : a % 3;
        for (int s = 1; s <= songs; ++s) {
            const QByteArray name = QStringLiteral("Sang nummer %1 fra %2").arg(s).arg(a).toUtf8();
            sqlite3_bind_int64(song.get(), 1, id);
            sqlite3_bind_int(song.get(), 2, s);
            // SQLITE_TRANSIENT makes SQLite copy the text, because name is freed at the end of
            // each round.
            sqlite3_bind_text(song.get(), 3, name.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(song.get(), 4, groups[s % 10], -1, SQLITE_STATIC);
            bench::stepReset(db, song.get());
        }
        for (int s = 1; s <= soloists; ++s) {
            const QByteArray name = QStringLiteral("Solist %1").arg(s).toUtf8();
            sqlite3_bind_int64(soloist.get(), 1, id);
            sqlite3_bind_text(soloist.get(), 2, name.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(soloist.get(), 3, s % 2 ? "Guitar" : "Trommer", -1, SQLITE_STATIC);
            bench::stepReset(db, soloist.get());
        }
    }
    db.execNative(QStringLiteral("COMMIT"));
}

// The music editor open over 400 albums.
struct Fixture : bench::WindowFixture
{
    Fixture() : WindowFixture([](Database &db) { fillMusic(db, bench::scaled(400)); }, registerEditorWindows)
    {
        window = qobject_cast<MDATA *>(host->open(QStringLiteral("MDATA")));
        // The newly opened window handles its queued events before any round is timed.
        QApplication::processEvents();
    }

    // This is null when the window did not open or is not an MDATA, and the benchmark then skips
    // with an error.
    MDATA *window = nullptr;
};

// Made on first use, gone before the application object.
std::unique_ptr<Fixture> g_fixture;

Fixture &fixture()
{
    if (!g_fixture)
        g_fixture = std::make_unique<Fixture>();
    return *g_fixture;
}

void BM_MusicShowAlbum(benchmark::State &state)
{
    Fixture &f = fixture();
    if (!f.window) {
        state.SkipWithError("MDATA did not open");
        return;
    }
    auto *list = f.window->findChild<QListView *>(QStringLiteral("lstNavne"));
    auto *songs = f.window->findChild<DataGrid *>(QStringLiteral("TDBGrid1"));
    auto *soloists = f.window->findChild<DataGrid *>(QStringLiteral("TDBGrid2"));
    // The two big albums, shown in turn so that every round shows another one.
    const int entries[] = {f.window->names()->indexOfKey(1), f.window->names()->indexOfKey(2)};
    // round++ % 2 alternates 0, 1, 0 between the two entries; choosing the row that is already
    // current would not change the current item.
    int round = 0;
    for (auto _ : state) {
        list->setCurrentIndex(list->model()->index(entries[round++ % 2], 0));
        // grab renders each grid into a pixmap, so the timed work includes painting the rows just
        // bound.
        benchmark::DoNotOptimize(songs->grab());
        benchmark::DoNotOptimize(soloists->grab());
    }
    // These counts belong to the album shown in the last round.
    state.counters["songs"] = songs->gridModel()->resultRowCount();
    state.counters["soloists"] = soloists->gridModel()->resultRowCount();
    state.counters["albums"] = f.window->names()->count();
    state.counters["dialogs"] = f.dialogs.shown;
}
BENCHMARK(BM_MusicShowAlbum)->Unit(benchmark::kMillisecond)->MinTime(bench::minSeconds(2.0));

} // namespace

int main(int argc, char **argv)
{
    return fjk::bench::runWindowBenchmarks(argc, argv, [] { g_fixture.reset(); });
}
