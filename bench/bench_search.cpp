// SPDX-License-Identifier: GPL-3.0-or-later
// Benchmark: the search windows over large collections until the grid paints its first rows.

// The search windows over large collections, through the real windows shown
// offscreen, until the grid has painted its first rows:
//  - the contacts search over 100,000 contacts, "an" in the first name;
//  - the music search over 100,000 albums of 10 songs each, "love" in the song title.

#include "benchsupport.h"
#include "datagrid.h"
#include "editorwindows.h"
#include "gridmodel.h"
#include "searchbase.h"
#include "searchwindows.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <sqlite3.h>

#include <memory>

namespace {

using namespace fjk;

// Common first names, so that "an" finds a good share of the book.
bench::Contact contact(int i)
{
    // Twenty first names are used in turn, one per contact; several of them hold "an", such as
    // Hans, Jan, Johan and Susanne.
    static const char *const firstNames[] = {"Anne",   "Hans",    "Jens",   "Peter", "Mette",  "Kirsten", "Søren",
                                             "Lars",   "Jan",     "Johan",  "Maria", "Karen",  "Niels",   "Morten",
                                             "Susanne", "Henrik", "Camilla", "Rasmus", "Ida",   "Ægir"};
    // The last name changes every 20 contacts, so a first and last name pair repeats every 200.
    // For i = 47 the contact is Lars Nielsen, Vej 48, postnr 1000, born 1977-12-20.
    static const char *const lastNames[] = {"Hansen", "Jensen", "Nielsen", "Pedersen", "Andersen",
                                            "Christensen", "Larsen", "Sørensen", "Rasmussen", "Østergaard"};
    static const char *const codes[] = {"8000", "5000", "7100", "2100", "9000", "1000", "9999"};
    bench::Contact c;
    c.firstName = firstNames[i % 20];
    c.lastName = lastNames[(i / 20) % 10];
    c.address = QStringLiteral("Vej %1").arg(i % 997 + 1).toUtf8();
    c.postnr = codes[i % 7];
    c.birthDate = QStringLiteral("%1-%2-%3")
                      .arg(1930 + i % 80)
                      .arg(i % 12 + 1, 2, 10, QLatin1Char('0'))
                      .arg(i % 28 + 1, 2, 10, QLatin1Char('0'))
                      .toUtf8();
    return c;
}

// The contacts search window open over 100,000 contacts.
struct Fixture : bench::WindowFixture
{
    // Both the editor windows and the search windows are registered before TSØG is opened.
    Fixture()
        : WindowFixture([](Database &db) { bench::fillContacts(db, bench::scaled(100000), contact); },
                        [](WindowRegistry &registry) {
                            registerEditorWindows(registry);
                            registerSearchWindows(registry);
                        })
    {
        // window stays null when the opened window is not a SearchBase; each benchmark then stops
        // with an error.
        window = qobject_cast<SearchBase *>(host->open(QStringLiteral("TSØG")));
        QApplication::processEvents();
    }

    SearchBase *window = nullptr;
};

// Made on first use, gone before the application object.
std::unique_ptr<Fixture> g_fixture;

// Song titles of every kind; two in 25 hold "love" (also in other letter case).
void fillMusic(Database &db, int albums, int songsPerAlbum)
{
    static const char *const words[] = {"Sommer", "Regn", "Natten", "Hjem", "Vejen", "Havet", "Byen",
                                        "Stjerner", "Vinter", "Drømme", "Himlen", "Solen", "Tid"};
    static const char *const groups[] = {"Gasolin'", "TV-2", "Sort Sol", "Kim Larsen", "Aqua",
                                         "Shu-bi-dua", "Abba", "Queen", "Æblegrød", "Dodo"};
    // One transaction covers all albums and songs; without it SQLite would commit every row on its
    // own.
    db.execNative(QStringLiteral("BEGIN"));
    bench::Statement album = bench::prepare(db, "INSERT INTO MMUSIK (TITEL, GRUPPE, optGRUPPE, PRODUCENT, GENRE, "
                                                "STJERNER, NUMMER) VALUES (?, ?, 1, 'Pladeselskabet', 'Pop', ?, ?)");
    bench::Statement song =
        bench::prepare(db, "INSERT INTO MSANGE (MUSIKID, NUMMER, TITEL, LAENGDE) VALUES (?, ?, ?, '3:30')");
    int n = 0;
    for (int a = 0; a < albums; ++a) {
        // For a = 15 the title is Natten 15. The word cycles every 13 albums, and the number keeps
        // the titles distinct.
        const QByteArray title = QStringLiteral("%1 %2").arg(QString::fromUtf8(words[a % 13])).arg(a).toUtf8();
        sqlite3_bind_text(album.get(), 1, title.constData(), -1, SQLITE_TRANSIENT);
        // SQLITE_STATIC is enough here, because the group names are string literals that outlive
        // the statement.
        sqlite3_bind_text(album.get(), 2, groups[a % 10], -1, SQLITE_STATIC);
        sqlite3_bind_int(album.get(), 3, a % 5 + 1);
        // NUMMER repeats every 10,000 albums.
        sqlite3_bind_int(album.get(), 4, a % 10000);
        bench::stepReset(db, album.get());
        // The album's new row id links its songs to it.
        const qint64 id = sqlite3_last_insert_rowid(db.handle());
        // n counts songs across all albums, so the title pattern runs on over album borders.
        for (int s = 1; s <= songsPerAlbum; ++s, ++n) {
            // Two words are joined: for n = 20 the name is Stjerner og Regn.
            QString name = QStringLiteral("%1 og %2").arg(QString::fromUtf8(words[n % 13]),
                                                          QString::fromUtf8(words[(n / 13) % 13]));
            // Songs whose n % 25 is 3 or 17 hold love, in two letter cases; with 1,000,000 songs
            // that makes 80,000 titles.
            if (n % 25 == 3)
                name = QStringLiteral("Love ") + name;
            else if (n % 25 == 17)
                name += QStringLiteral(" (Endless LOVE)");
            const QByteArray text = name.toUtf8();
            sqlite3_bind_int64(song.get(), 1, id);
            sqlite3_bind_int(song.get(), 2, s);
            sqlite3_bind_text(song.get(), 3, text.constData(), -1, SQLITE_TRANSIENT);
            bench::stepReset(db, song.get());
        }
    }
    db.execNative(QStringLiteral("COMMIT"));
}

// The music search window open over 100,000 albums of 10 songs each.
struct MusicFixture : bench::WindowFixture
{
    MusicFixture()
        : WindowFixture([](Database &db) { fillMusic(db, bench::scaled(100000), 10); },
                        [](WindowRegistry &registry) {
                            registerEditorWindows(registry);
                            registerSearchWindows(registry);
                        })
    {
        window = qobject_cast<SearchBase *>(host->open(QStringLiteral("MSØG")));
        QApplication::processEvents();
    }

    SearchBase *window = nullptr;
};

std::unique_ptr<MusicFixture> g_music;

Fixture &fixture()
{
    // Shared by the two contacts benchmarks, so each sees the field text the other one left
    // behind.
    if (!g_fixture)
        g_fixture = std::make_unique<Fixture>();
    return *g_fixture;
}

void BM_ContactsSearch(benchmark::State &state)
{
    Fixture &f = fixture();
    if (!f.window) {
        state.SkipWithError("TSØG did not open");
        return;
    }
    // FORNAVN is looked up once, and each round sets its text again.
    auto *fornavn = f.window->findChild<QLineEdit *>(QStringLiteral("FORNAVN"));
    DataGrid *grid = f.window->grid();
    for (auto _ : state) {
        fornavn->setText(QStringLiteral("an"));
        f.window->StartSearch();
        // The grab makes the grid paint, so each round ends with its first rows drawn.
        benchmark::DoNotOptimize(grid->viewport()->grab());
    }
    state.counters["rows"] = f.window->gridModel()->resultRowCount();
    state.counters["dialogs"] = f.dialogs.shown;
}
BENCHMARK(BM_ContactsSearch)->Unit(benchmark::kMillisecond)->MinTime(bench::minSeconds(2.0));

void BM_MusicSearchSongTitle(benchmark::State &state)
{
    // The music fixture is made only when this benchmark runs.
    if (!g_music)
        g_music = std::make_unique<MusicFixture>();
    MusicFixture &f = *g_music;
    if (!f.window) {
        state.SkipWithError("MSØG did not open");
        return;
    }
    auto *songTitle = f.window->findChild<QLineEdit *>(QStringLiteral("SANGTITEL"));
    DataGrid *grid = f.window->grid();
    for (auto _ : state) {
        songTitle->setText(QStringLiteral("love"));
        f.window->StartSearch();
        benchmark::DoNotOptimize(grid->viewport()->grab());
    }
    // rows: what the grid has fetched to show; songs: all the hits of the query.
    state.counters["rows"] = f.window->gridModel()->resultRowCount();
    bench::Statement hits = bench::prepare(f.db, "SELECT COUNT(*) FROM MSANGE WHERE TITEL LIKE '*love*'");
    // songs is -1 when the count query returns no row.
    state.counters["songs"] = sqlite3_step(hits.get()) == SQLITE_ROW ? sqlite3_column_int(hits.get(), 0) : -1;
    state.counters["dialogs"] = f.dialogs.shown;
}
BENCHMARK(BM_MusicSearchSongTitle)->Unit(benchmark::kMillisecond)->MinTime(bench::minSeconds(2.0));

// Every contact found (all addresses hold "vej"), then Ctrl+End in the grid
// until the last row has painted. The search itself is not timed.
void BM_SearchResultToLastRow(benchmark::State &state)
{
    Fixture &f = fixture();
    if (!f.window) {
        state.SkipWithError("TSØG did not open");
        return;
    }
    // FORNAVN is cleared because the shared fixture keeps the "an" set by the contacts search,
    // which would narrow the result.
    f.window->findChild<QLineEdit *>(QStringLiteral("FORNAVN"))->clear();
    auto *adresse = f.window->findChild<QLineEdit *>(QStringLiteral("ADRESSE"));
    DataGrid *grid = f.window->grid();
    GridModel *model = f.window->gridModel();
    int lastRow = -1;
    for (auto _ : state) {
        state.PauseTiming();
        // The search, the focus and the move to row 0 are untimed, so each round starts from the
        // top of a fresh result.
        adresse->setText(QStringLiteral("vej"));
        f.window->StartSearch();
        grid->setFocus();
        grid->setCurrentRow(0);
        // Pending events run so the grid has settled on row 0 before timing resumes.
        QApplication::processEvents();
        state.ResumeTiming();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
        // sendEvent delivers Ctrl+End at once, so the move and the paint forced by grab both fall
        // inside the timed part.
        QApplication::sendEvent(grid, &press);
        benchmark::DoNotOptimize(grid->viewport()->grab());
        lastRow = grid->currentRow();
    }
    state.counters["rows"] = model->resultRowCount();
    state.counters["lastRow"] = lastRow;
    state.counters["dialogs"] = f.dialogs.shown;
}
BENCHMARK(BM_SearchResultToLastRow)->Unit(benchmark::kMillisecond)->MinTime(bench::minSeconds(2.0));

} // namespace

int main(int argc, char **argv)
{
    // The cleanup callback drops both fixtures, either of which may never have been made.
    return fjk::bench::runWindowBenchmarks(argc, argv, [] {
        g_fixture.reset();
        g_music.reset();
    });
}
