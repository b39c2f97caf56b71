// Contacts search over 100,000 contacts: "an" in the first name, through the
// TSØG window shown offscreen, until the grid has painted its first rows.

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

#include <memory>

namespace {

using namespace fjk;

// Common first names, so that "an" finds a good share of the book.
bench::Contact contact(int i)
{
    static const char *const firstNames[] = {"Anne",   "Hans",    "Jens",   "Peter", "Mette",  "Kirsten", "Søren",
                                             "Lars",   "Jan",     "Johan",  "Maria", "Karen",  "Niels",   "Morten",
                                             "Susanne", "Henrik", "Camilla", "Rasmus", "Ida",   "Ægir"};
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
    Fixture()
        : WindowFixture([](Database &db) { bench::fillContacts(db, 100000, contact); },
                        [](WindowRegistry &registry) {
                            registerEditorWindows(registry);
                            registerSearchWindows(registry);
                        })
    {
        window = qobject_cast<SearchBase *>(host->open(QStringLiteral("TSØG")));
        QApplication::processEvents();
    }

    SearchBase *window = nullptr;
};

// Made on first use, gone before the application object.
std::unique_ptr<Fixture> g_fixture;

Fixture &fixture()
{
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
    auto *fornavn = f.window->findChild<QLineEdit *>(QStringLiteral("FORNAVN"));
    DataGrid *grid = f.window->grid();
    for (auto _ : state) {
        fornavn->setText(QStringLiteral("an"));
        f.window->StartSearch();
        benchmark::DoNotOptimize(grid->viewport()->grab());
    }
    state.counters["rows"] = f.window->gridModel()->resultRowCount();
    state.counters["dialogs"] = f.dialogs.shown;
}
BENCHMARK(BM_ContactsSearch)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Every contact found (all addresses hold "vej"), then Ctrl+End in the grid
// until the last row has painted. The search itself is not timed.
void BM_SearchResultToLastRow(benchmark::State &state)
{
    Fixture &f = fixture();
    if (!f.window) {
        state.SkipWithError("TSØG did not open");
        return;
    }
    f.window->findChild<QLineEdit *>(QStringLiteral("FORNAVN"))->clear();
    auto *adresse = f.window->findChild<QLineEdit *>(QStringLiteral("ADRESSE"));
    DataGrid *grid = f.window->grid();
    GridModel *model = f.window->gridModel();
    int lastRow = -1;
    for (auto _ : state) {
        state.PauseTiming();
        adresse->setText(QStringLiteral("vej"));
        f.window->StartSearch();
        grid->setFocus();
        grid->setCurrentRow(0);
        QApplication::processEvents();
        state.ResumeTiming();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
        QApplication::sendEvent(grid, &press);
        benchmark::DoNotOptimize(grid->viewport()->grab());
        lastRow = grid->currentRow();
    }
    state.counters["rows"] = model->resultRowCount();
    state.counters["lastRow"] = lastRow;
    state.counters["dialogs"] = f.dialogs.shown;
}
BENCHMARK(BM_SearchResultToLastRow)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char **argv)
{
    return fjk::bench::runWindowBenchmarks(argc, argv, [] { g_fixture.reset(); });
}
