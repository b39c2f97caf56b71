// SPDX-License-Identifier: GPL-3.0-or-later
// An album read from a folder of music files (MP3, FLAC, Ogg Vorbis, M4A):
// one MMUSIK record with a song row per file, from the files' own tags.
#pragma once

#include "importreader.h"

namespace fjk::Exchange {

class AlbumFolderReader final : public FolderReader
{
public:
    [[nodiscard]] Collection collection() const override { return Collection::Music; }
    // More music files than pictures (a cover or two does not make a picture group).
    [[nodiscard]] bool recognizes(const QString &folder) const override;
    [[nodiscard]] CollectionImport read(const QString &folder, const Progress &progress = {}) const override;

    // The file suffixes read, lower case.
    [[nodiscard]] static const QStringList &suffixes();
    // A playing time as the songs grid shows it: "3:07", "62:15".
    [[nodiscard]] static QString songLength(qint64 milliseconds);
};

} // namespace fjk::Exchange
