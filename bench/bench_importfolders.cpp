// SPDX-License-Identifier: GPL-3.0-or-later
// Benchmark: an album read from a folder of 20 tagged MP3 files (3½ minutes
// each, ID3v2 tags written by TagLib as taggers write them, a cover beside
// them), until its record and song rows are ready for the preview.
#include "albumfolderreader.h"
#include "benchscale.h"
#include "foldertags.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <taglib/fileref.h>
#include <taglib/tpropertymap.h>

#include <cstdio>
#include <memory>

namespace {

using namespace fjk;
using namespace fjk::Exchange;

constexpr int Tracks = 20;

// MPEG-1 layer III frames of 104 bytes at 32 kbit/s: 26 ms each.
QByteArray silentMp3(int seconds)
{
    // Each frame is 104 bytes, four header bytes and zeros after; 210 s gives 210000 / 26 = 8076
    // frames or 839,904 bytes, and 5 s gives 192 frames.
    QByteArray frame(104, '\0');
    frame[0] = char(0xff);
    frame[1] = char(0xfb);
    frame[2] = char(0x10);
    frame[3] = char(0xc4);
    return frame.repeated(seconds * 1000 / 26);
}

// Tags go in through TagLib's generic property map, not format-specific frames; the track number
// is written as n/20, e.g. 7/20.
void tag(const QString &path, int track)
{
    TagLib::FileRef file(QFile::encodeName(path).constData());
    TagLib::PropertyMap p;
    auto set = [&](const char *key, const QString &value) {
        // Each value becomes a one-entry list, converted from UTF-8 so that letters such as æ and
        // ø survive.
        p.insert(key, TagLib::StringList(TagLib::String(value.toStdString(), TagLib::String::UTF8)));
    };
    set("TITLE", QStringLiteral("Sang nummer %1 – længere titel").arg(track));
    set("ARTIST", QStringLiteral("Kim Larsen"));
    set("ALBUMARTIST", QStringLiteral("Kim Larsen"));
    set("ALBUM", QStringLiteral("Forklædt som voksen"));
    set("DATE", QStringLiteral("1986"));
    set("GENRE", QStringLiteral("Rock"));
    set("TRACKNUMBER", QStringLiteral("%1/%2").arg(track).arg(Tracks));
    set("DISCNUMBER", QStringLiteral("1/1"));
    // setProperties replaces the file's properties with this map, and save then writes them to
    // disk.
    file.file()->setProperties(p);
    file.save();
}

std::unique_ptr<QTemporaryDir> makeAlbum()
{
    // On any failed or short write this returns null, and the temporary directory is destroyed and
    // removed together with the tracks already in it.
    auto dir = std::make_unique<QTemporaryDir>();
    const QByteArray audio = silentMp3(bench::smokeRun() ? 5 : 210);
    for (int t = 1; t <= Tracks; ++t) {
        // Both %1 take the same padded number, e.g. track 3 gives "03 Sang nummer 03.mp3".
        const QString path = dir->filePath(QStringLiteral("%1 Sang nummer %1.mp3").arg(t, 2, 10, QLatin1Char('0')));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(audio) != audio.size())
            return nullptr;
        f.close();
        tag(path, t);
    }
    // A 50,000-byte file of one repeated byte; if it cannot be opened, the album is still returned
    // without it.
    QFile cover(dir->filePath(QStringLiteral("cover.jpg")));
    if (cover.open(QIODevice::WriteOnly))
        cover.write(QByteArray(50000, '\x11'));
    return dir;
}

void BM_ImportAlbumFolder(benchmark::State &state)
{
    const std::unique_ptr<QTemporaryDir> album = makeAlbum();
    if (!album) {
        state.SkipWithError("the album folder could not be written");
        return;
    }
    // The plugin is loaded once, at the first folder a user imports.
    QElapsedTimer load;
    load.start();
    (void)folderTags();
    // nsecsElapsed is in nanoseconds; dividing by 1e6 gives milliseconds, e.g. 12,500,000 ns is
    // 12.5 ms.
    state.counters["plugin_load_ms"] = static_cast<double>(load.nsecsElapsed()) / 1e6;

    const AlbumFolderReader reader;
    qsizetype songs = 0;
    for (auto _ : state) {
        const CollectionImport import = reader.read(album->path());
        songs = import.records.first().children.value(QStringLiteral("MSANGE")).size();
        benchmark::DoNotOptimize(songs);
    }
    // Only the last round's count is checked; with fewer than 20 songs the run is marked as an
    // error after timing.
    if (songs != Tracks)
        state.SkipWithError("not every track was read");
    state.counters["tracks"] = static_cast<double>(songs);
}
BENCHMARK(BM_ImportAlbumFolder)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(10));

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
