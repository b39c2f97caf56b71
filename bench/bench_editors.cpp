// SPDX-License-Identifier: GPL-3.0-or-later
// Benchmark: the contacts editor opened over 100,000 contacts and its name list refilled.

// The contacts editor over 100,000 contacts: opening the window (name list
// filled in one pass, dynaset opened, first record shown) and filling the
// list again in the other order (a click on "Efternavn"), shown offscreen.

#include "benchsupport.h"
#include "editorwindows.h"
#include "namelistmodel.h"
#include "tdata.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QRadioButton>

#include <memory>

namespace {

using namespace fjk;


// Made on first use, gone before the application object.
std::unique_ptr<bench::WindowFixture> g_fixture;

bench::WindowFixture &fixture()
{
    if (!g_fixture)
        g_fixture = std::make_unique<bench::WindowFixture>(
            [](Database &db) { bench::fillContacts(db, bench::scaled(100000), bench::numberedContact); }, registerEditorWindows);
    return *g_fixture;
}

// Open until the list has painted its first entries; closed again untimed.
void BM_OpenContactsEditor(benchmark::State &state)
{
    bench::WindowFixture &f = fixture();
    int entries = 0;
    for (auto _ : state) {
        auto *editor = qobject_cast<TDATA *>(f.host->open(QStringLiteral("TDATA")));
        if (!editor) {
            state.SkipWithError("TDATA did not open");
            return;
        }
        benchmark::DoNotOptimize(editor->findChild<QListView *>(QStringLiteral("lstNavne"))->viewport()->grab());
        entries = editor->names()->count();
        state.PauseTiming();
        f.area->closeAllSubWindows();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["entries"] = entries;
    state.counters["dialogs"] = f.dialogs.shown;
}
BENCHMARK(BM_OpenContactsEditor)->Unit(benchmark::kMillisecond)->MinTime(bench::minSeconds(2.0));

void BM_RefillNameList(benchmark::State &state)
{
    bench::WindowFixture &f = fixture();
    auto *editor = qobject_cast<TDATA *>(f.host->open(QStringLiteral("TDATA")));
    if (!editor) {
        state.SkipWithError("TDATA did not open");
        return;
    }
    auto *byFirst = editor->findChild<QRadioButton *>(QStringLiteral("optTYPE(1)"));
    auto *byLast = editor->findChild<QRadioButton *>(QStringLiteral("optTYPE(2)"));
    auto *list = editor->findChild<QListView *>(QStringLiteral("lstNavne"));
    bool last = false;
    for (auto _ : state) {
        last = !last;
        (last ? byLast : byFirst)->click();
        benchmark::DoNotOptimize(list->viewport()->grab());
    }
    state.counters["entries"] = editor->names()->count();
    state.counters["dialogs"] = f.dialogs.shown;
}
BENCHMARK(BM_RefillNameList)->Unit(benchmark::kMillisecond)->MinTime(bench::minSeconds(2.0));

// One MoveNext with its ShowRecord: the next entry selected, found in the
// dynaset and shown in the boxes. At the end of the list it starts over, untimed.
void BM_SelectNextContact(benchmark::State &state)
{
    bench::WindowFixture &f = fixture();
    auto *editor = qobject_cast<TDATA *>(f.host->open(QStringLiteral("TDATA")));
    if (!editor) {
        state.SkipWithError("TDATA did not open");
        return;
    }
    QApplication::processEvents();
    auto *fornavn = editor->findChild<QLineEdit *>(QStringLiteral("FORNAVN"));
    const int last = editor->names()->count() - 1;
    editor->MoveFirst();
    for (auto _ : state) {
        if (editor->selectedIndex() >= last) {
            state.PauseTiming();
            editor->MoveFirst();
            state.ResumeTiming();
        }
        editor->MoveNext();
        benchmark::DoNotOptimize(fornavn->text());
    }
    state.counters["entries"] = editor->names()->count();
    state.counters["dialogs"] = f.dialogs.shown;
}
BENCHMARK(BM_SelectNextContact)->Unit(benchmark::kMillisecond)->MinTime(bench::minSeconds(2.0));

} // namespace

int main(int argc, char **argv)
{
    return fjk::bench::runWindowBenchmarks(argc, argv, [] { g_fixture.reset(); });
}
