// SPDX-License-Identifier: GPL-3.0-or-later
// An album from a folder of music files; see albumfolderreader.h. The tags
// are read by the folder plugin (foldertags.h); here they become one record.
#include "albumfolderreader.h"

#include "foldertags.h"
#include "picturefolderreader.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <climits>

#include <unistd.h>

namespace fjk::Exchange {

namespace {

struct Track
{
    FolderFile file;
    AudioTags tags;
};

// The value most tracks share, the earliest in the album on a tie; empty when none has one.
template<typename Value, typename Get>
Value mostCommon(const QList<Track> &tracks, Get get)
{
    QHash<Value, int> counts;
    Value best{};
    int bestCount = 0;
    for (const Track &t : tracks) {
        const Value v = get(t);
        if (v == Value{})
            continue;
        const int c = ++counts[v];
        if (c > bestCount) {
            best = v;
            bestCount = c;
        }
    }
    return best;
}

// The album artist that says "many artists".
bool meansMixed(const QString &artist)
{
    static const char *const names[] = {"Various Artists", "Various", "VA", "Diverse kunstnere", "Diverse",
                                        "Blandede kunstnere", "Blandet"};
    for (const char *name : names)
        if (artist.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QList<Track> readTracks(const QList<FolderFile> &files, const Progress &progress, QStringList &unused)
{
    const FolderTags &plugin = folderTags();
    QList<Track> tracks;
    const qint64 total = files.size();
    for (qint64 i = 0; i < total; ++i) {
        if (progress && !progress(i, total))
            cancelled();
        const FolderFile &file = files.at(i);
        qint64 size = 0;
        const int fd = openRegular(file, size);
        if (fd < 0) {
            unused << QStringLiteral("%1 (kan ikke åbnes)").arg(file.name);
            continue;
        }
        AudioTags tags = plugin.readAudio(fd);
        ::close(fd);
        if (!tags.readable) {
            unused << QStringLiteral("%1 (ikke en musikfil, der kan læses)").arg(file.name);
            continue;
        }
        tracks.append({file, std::move(tags)});
    }
    if (progress && !progress(total, total))
        cancelled();
    return tracks;
}

} // namespace

const QStringList &AlbumFolderReader::suffixes()
{
    static const QStringList list = {QStringLiteral("mp3"), QStringLiteral("flac"), QStringLiteral("ogg"),
                                     QStringLiteral("oga"), QStringLiteral("m4a")};
    return list;
}

QString AlbumFolderReader::songLength(qint64 milliseconds)
{
    const qint64 seconds = (milliseconds + 500) / 1000;
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

bool AlbumFolderReader::recognizes(const QString &folder) const
{
    constexpr int Enough = 50;
    const int music = countFiles(folder, suffixes(), Enough);
    return music > 0 && music >= countFiles(folder, PictureFolderReader::suffixes(), Enough);
}

CollectionImport AlbumFolderReader::read(const QString &folder, const Progress &progress) const
{
    CollectionImport import;
    import.collection = Collection::Music;
    import.file = folder;
    import.format = QStringLiteral("Mappe med musikfiler");

    const QList<FolderFile> files = folderFiles(folder, suffixes(), import.unused);
    if (files.isEmpty())
        fail(QStringLiteral("Mappen '%1' rummer ingen musikfiler (MP3, FLAC, Ogg Vorbis eller M4A). "
                            "Der er intet importeret.")
                 .arg(native(folder)));
    QList<Track> tracks = readTracks(files, progress, import.unused);
    if (tracks.isEmpty())
        fail(QStringLiteral("Ingen af musikfilerne i mappen '%1' kan læses. Der er intet importeret.")
                 .arg(native(folder)));

    // Disc by disc, track by track; files without a number after the
    // numbered ones, in name order (the order they came in).
    std::stable_sort(tracks.begin(), tracks.end(), [](const Track &a, const Track &b) {
        const int discA = std::max(a.tags.disc, 1), discB = std::max(b.tags.disc, 1);
        if (discA != discB)
            return discA < discB;
        const int trackA = a.tags.track > 0 ? a.tags.track : INT_MAX;
        const int trackB = b.tags.track > 0 ? b.tags.track : INT_MAX;
        return trackA < trackB;
    });

    ImportRecord album;
    QStringList &cleaned = album.cleaned;

    QString title = mostCommon<QString>(tracks, [](const Track &t) { return t.tags.album; });
    if (title.isEmpty())
        title = QDir(QFileInfo(folder).absoluteFilePath()).dirName();
    album.fields[QStringLiteral("TITEL")] = oneLine(title, QStringLiteral("TITEL"), cleaned);

    // The album's artist: its own tag, else the artist of more than half the
    // tracks (a duet or two do not make a compilation); without either it is
    // a mixed album, where each song names its own.
    QString artist = mostCommon<QString>(tracks, [](const Track &t) { return t.tags.albumArtist; });
    bool mixed = meansMixed(artist);
    if (artist.isEmpty()) {
        artist = mostCommon<QString>(tracks, [](const Track &t) { return t.tags.artist; });
        const auto shared = std::count_if(tracks.cbegin(), tracks.cend(), [&](const Track &t) {
            return t.tags.artist.isEmpty() || t.tags.artist.compare(artist, Qt::CaseInsensitive) == 0;
        });
        mixed = 2 * shared <= tracks.size();
    }
    if (mixed)
        artist.clear();
    artist = oneLine(artist, QStringLiteral("GRUPPE"), cleaned);
    album.fields[QStringLiteral("optGRUPPE")] = mixed ? QStringLiteral("2") : QStringLiteral("1");
    if (!artist.isEmpty())
        album.fields[QStringLiteral("GRUPPE")] = artist;

    const QString genre = mostCommon<QString>(tracks, [](const Track &t) { return t.tags.genre; });
    if (!genre.isEmpty())
        album.fields[QStringLiteral("GENRE")] = oneLine(genre, QStringLiteral("GENRE"), cleaned);
    const int year = mostCommon<int>(tracks, [](const Track &t) { return t.tags.year; });
    if (year > 0)
        album.fields[QStringLiteral("ARSTAL")] = QString::number(year);
    album.fields[QStringLiteral("ANTALNUMRE")] = QString::number(tracks.size());
    qint64 totalMs = 0;
    for (const Track &t : tracks)
        totalMs += t.tags.lengthMs;
    // The album's playing time is in whole minutes, as its editor shows it.
    if (totalMs > 0)
        album.fields[QStringLiteral("SPILLETID")] = QString::number((totalMs + 30000) / 60000);

    // The tracks' own numbers when they number one disc without gaps in
    // meaning (each once); else their places in the order above, so that
    // the songs grid, which sorts by number, keeps that order.
    QList<int> seen;
    bool ownNumbers = true;
    for (const Track &t : tracks) {
        if (t.tags.track <= 0 || std::max(t.tags.disc, 1) != std::max(tracks.front().tags.disc, 1)
            || seen.contains(t.tags.track)) {
            ownNumbers = false;
            break;
        }
        seen << t.tags.track;
    }

    QList<ImportFields> &songs = album.children[QStringLiteral("MSANGE")];
    for (int i = 0; i < tracks.size(); ++i) {
        const AudioTags &tags = tracks.at(i).tags;
        ImportFields song;
        song[QStringLiteral("NUMMER")] = QString::number(ownNumbers ? tags.track : i + 1);
        const QString songTitle = tags.title.isEmpty() ? QFileInfo(tracks.at(i).file.name).completeBaseName()
                                                       : tags.title;
        song[QStringLiteral("TITEL")] = oneLine(songTitle, QStringLiteral("MSANGE.TITEL"), cleaned);
        const QString songArtist = oneLine(tags.artist, QStringLiteral("MSANGE.GRUPPE"), cleaned);
        if (!songArtist.isEmpty() && songArtist.compare(artist, Qt::CaseInsensitive) != 0)
            song[QStringLiteral("GRUPPE")] = songArtist;
        if (tags.lengthMs > 0)
            song[QStringLiteral("LAENGDE")] = songLength(tags.lengthMs);
        songs.append(song);
    }

    import.captions = {QStringLiteral("TITEL"),      QStringLiteral("GRUPPE"),    QStringLiteral("GENRE"),
                       QStringLiteral("ARSTAL"),     QStringLiteral("ANTALNUMRE"), QStringLiteral("SPILLETID"),
                       QStringLiteral("MSANGE.NUMMER"), QStringLiteral("MSANGE.TITEL"), QStringLiteral("MSANGE.GRUPPE"),
                       QStringLiteral("MSANGE.LAENGDE")};
    import.records.append(album);
    return import;
}

} // namespace fjk::Exchange
