// SPDX-License-Identifier: GPL-3.0-or-later
// Benchmark: the phone list of 10,000 contacts printed to a PDF file through the report dialog.

// The contacts list ("Telefonliste") of 10,000 contacts printed to a PDF file
// through the report dialog: catalogue, layout, query, paging and the file.

#include "benchsupport.h"
#include "printtarget.h"
#include "reportengine.h"
#include "reportwindows.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFileInfo>
#include <QListWidget>

#include <memory>

namespace {

using namespace fjk;

const int Contacts = bench::scaled(10000);

// Prints into one PDF file, written anew each time.
class PdfFileTarget final : public PrintTarget
{
public:
    QString file;
    // Row count of the last printed document, checked against Contacts after the loop.
    int rows = 0;
    // No printers are offered.
    [[nodiscard]] QStringList printerNames() const override { return {}; }
    void print(const ReportDocument &document, const PrintOptions &options) override
    {
        writeReportPdf(document, options, file);
        rows = static_cast<int>(document.rows.size());
    }
    void preview(const ReportDocument &, const PrintOptions &, Dialogs &) override {}
    // The path passed in is ignored; saving goes through print, so it always lands in file.
    void savePdf(const ReportDocument &document, const PrintOptions &options, const QString &) override
    {
        print(document, options);
    }
};

// Example for i = 13: Ægir, Jensen 13, Vej 14, postnr 8000, born 1943-02-14. The names with æ, ø
// and å put non-ASCII text through the report.
bench::Contact contact(int i)
{
    static const char *const firstNames[] = {"Anne", "Hans", "Jens", "Mette", "Søren", "Ægir", "Åse", "Karen"};
    static const char *const lastNames[] = {"Hansen", "Jensen", "Nielsen", "Østergaard", "Andersen", "Ærø"};
    bench::Contact c;
    c.firstName = firstNames[i % 8];
    // The appended number keeps each last name distinct.
    c.lastName = QStringLiteral("%1 %2").arg(QString::fromUtf8(lastNames[(i / 8) % 6])).arg(i).toUtf8();
    c.address = QStringLiteral("Vej %1").arg(i % 997 + 1).toUtf8();
    c.postnr = i % 2 ? "8000" : "5000";
    c.birthDate = QStringLiteral("%1-%2-%3")
                      .arg(1930 + i % 80)
                      .arg(i % 12 + 1, 2, 10, QLatin1Char('0'))
                      .arg(i % 28 + 1, 2, 10, QLatin1Char('0'))
                      .toUtf8();
    return c;
}

struct Fixture : bench::WindowFixture
{
    Fixture()
        : WindowFixture([](Database &db) { bench::fillContacts(db, Contacts, contact); },
                        [this](WindowRegistry &registry) { registerReportWindows(registry, &target); })
    {
        // The target and the context are set before SRAPPORT is opened.
        target.file = dir.filePath(QStringLiteral("telefonliste.pdf"));
        ctx->programFolder = QStringLiteral(FJK_DATA_DIR);
        ctx->reportSystem = &describe(Collection::Contacts);
        ctx->reportCaption = QStringLiteral("Fjordkisten: Udskrivningslister til Telefon & Adresse databasen");
        window = host->open(QStringLiteral("SRAPPORT"));
        // Lets queued events run before the list is searched.
        QApplication::processEvents();
        if (auto *list = window ? window->findChild<QListWidget *>(QStringLiteral("lstRAPPORT")) : nullptr) {
            const auto items = list->findItems(QStringLiteral("Telefonliste"), Qt::MatchExactly);
            // If no item is named exactly Telefonliste, the current item stays as it was.
            if (!items.isEmpty())
                list->setCurrentItem(items.first());
        }
    }

    PdfFileTarget target;
    QWidget *window = nullptr;
};

std::unique_ptr<Fixture> g_fixture;

void BM_ReportAllContacts(benchmark::State &state)
{
    if (!g_fixture)
        g_fixture = std::make_unique<Fixture>();
    Fixture &f = *g_fixture;
    if (!f.window) {
        state.SkipWithError("SRAPPORT did not open");
        return;
    }
    for (auto _ : state)
        QMetaObject::invokeMethod(f.window, "PrintReport");
    // A run counts only when the last print held every contact and no dialog was shown.
    if (f.target.rows != Contacts || f.dialogs.shown != 0) {
        state.SkipWithError("the list did not print every contact");
        return;
    }
    state.counters["rows"] = f.target.rows;
    // File size in kilobytes: 2048 bytes give 2.0.
    state.counters["pdf_kB"] = static_cast<double>(QFileInfo(f.target.file).size()) / 1024.0;
}
// A fixed number of iterations from bench::iterations, because each one writes the whole PDF.
BENCHMARK(BM_ReportAllContacts)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(3));

} // namespace

int main(int argc, char **argv)
{
    return fjk::bench::runWindowBenchmarks(argc, argv, [] { g_fixture.reset(); });
}
