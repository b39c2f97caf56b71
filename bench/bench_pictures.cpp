// SPDX-License-Identifier: GPL-3.0-or-later
// Benchmark: a large JPEG shown as a thumbnail and a group of 500 pictures opened.

// The picture editor: a 6000 x 4000 JPEG decoded and shown as thumbnail, and
// a group of 500 pictures opened with its grid painted, offscreen.

#include "bdata.h"
#include "benchsupport.h"
#include "datagrid.h"
#include "editorwindows.h"
#include "mediacomponent.h"
#include "style.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPixmap>

#include <memory>

namespace {

using namespace fjk;

const int PictureRows = bench::scaled(500);

// Builds, in order, a small PNG, a window fixture whose database holds one group of PictureRows
// pictures, and a media component that the windows reach through ctx->media.
struct PictureFixture
{
    PictureFixture()
    {
        QImage small(640, 480, QImage::Format_RGB32);
        small.fill(Qt::darkCyan);
        // Saved before the window fixture is made, because the fill below refers to this file.
        small.save(picture, "PNG");
        window = std::make_unique<bench::WindowFixture>(
            [this](Database &db) {
                db.execNative(QStringLiteral("INSERT INTO BBILLEDGRUPPE (NAVN) VALUES ('Ferie')"));
                const bench::Statement insert = bench::prepare(
                    db, "INSERT INTO BBILLED (BILLEDGRUPPEID, REFERENCE, NAVN) VALUES (1, ?, ?)");
                db.execNative(QStringLiteral("BEGIN"));
                for (int i = 0; i < PictureRows; ++i) {
                    // Every row but the first refers to a name formed from the small picture's
                    // path, and no file is written for it here: for i = 12 the reference ends in
                    // lille.png-0012.png.
                    const QByteArray reference = QStringLiteral("%1-%2.png").arg(picture).arg(i, 4, 10, QLatin1Char('0')).toUtf8();
                    const QByteArray title = QStringLiteral("Billede %1").arg(i).toUtf8();
                    // Row 0 is the one reference to the PNG saved above. The temporary from toUtf8
                    // lives until the call ends, and SQLITE_TRANSIENT copies it.
                    sqlite3_bind_text(insert.get(), 1, i == 0 ? picture.toUtf8().constData() : reference.constData(),
                                      -1, SQLITE_TRANSIENT);
                    sqlite3_bind_text(insert.get(), 2, title.constData(), -1, SQLITE_TRANSIENT);
                    bench::stepReset(db, insert.get());
                }
                db.execNative(QStringLiteral("COMMIT"));
            },
            registerEditorWindows);
        media = std::make_unique<MediaComponent>(*window->ctx);
        window->ctx->media = media.get();
    }

    QTemporaryDir files;
    // files is declared before picture, so the folder exists when the path is formed; both are set
    // before the constructor body runs.
    QString picture = QDir(files.path()).filePath(QStringLiteral("lille.png"));
    std::unique_ptr<bench::WindowFixture> window;
    std::unique_ptr<MediaComponent> media;
};

std::unique_ptr<PictureFixture> g_fixture;

PictureFixture &fixture()
{
    // Made on first use by either benchmark and shared by both; the callback handed to
    // runWindowBenchmarks in main resets it.
    if (!g_fixture)
        g_fixture = std::make_unique<PictureFixture>();
    return *g_fixture;
}

// The picture is made once; each round decodes it at the thumbnail's size and shows it.
void BM_ThumbnailLargePicture(benchmark::State &state)
{
    PictureFixture &f = fixture();
    const QString path = QDir(f.files.path()).filePath(QStringLiteral("stor.jpg"));
    // The 6000 by 4000 picture is written only if it is absent, so a second run reuses it. Each
    // pixel takes its colour from its x and y, so the image is not one flat area.
    if (!QFile::exists(path)) {
        QImage big(6000, 4000, QImage::Format_RGB32);
        for (int y = 0; y < big.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(big.scanLine(y));
            for (int x = 0; x < big.width(); ++x)
                line[x] = qRgb(x % 256, y % 256, (x + y) % 256);
        }
        big.save(path, "JPEG", 90);
    }
    QLabel label;
    // The label is sized to the thumbnail box, and thumbnail decodes to that size.
    label.setFixedSize(twipsX(1035), twipsY(855));
    label.show();
    for (auto _ : state) {
        const QImage thumbnail = f.media->thumbnail(path, label.size());
        label.setPixmap(QPixmap::fromImage(thumbnail));
        benchmark::DoNotOptimize(label.grab());
    }
    state.counters["dialogs"] = f.window->dialogs.shown;
}
BENCHMARK(BM_ThumbnailLargePicture)->Unit(benchmark::kMillisecond)->MinTime(bench::minSeconds(2.0));

// Opened until the grid of 500 rows has painted; closed again untimed.
void BM_PictureGroupOpen(benchmark::State &state)
{
    PictureFixture &f = fixture();
    int rows = 0;
    for (auto _ : state) {
        // qobject_cast gives null when open returns nothing or a widget of another type; the
        // benchmark then stops with an error.
        auto *editor = qobject_cast<BDATA *>(f.window->host->open(QStringLiteral("BDATA")));
        if (!editor) {
            state.SkipWithError("BDATA did not open");
            return;
        }
        auto *grid = editor->findChild<DataGrid *>(QStringLiteral("TDBGrid1"));
        // Grabbing the viewport forces the grid to paint, so a round ends only once its rows are
        // drawn.
        benchmark::DoNotOptimize(grid->viewport()->grab());
        rows = grid->gridModel()->resultRowCount();
        state.PauseTiming();
        // Closing every subwindow and then delivering the deferred deletes destroys the editor, so
        // the next round opens a new one; both steps are outside the timing.
        f.window->area->closeAllSubWindows();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
    state.counters["dialogs"] = f.window->dialogs.shown;
}
BENCHMARK(BM_PictureGroupOpen)->Unit(benchmark::kMillisecond)->MinTime(bench::minSeconds(2.0));

} // namespace

int main(int argc, char **argv)
{
    return fjk::bench::runWindowBenchmarks(argc, argv, [] { g_fixture.reset(); });
}
