// SPDX-License-Identifier: GPL-3.0-or-later
// Films, albums and video games from Tellico's files: a ".tc" zip holding
// tellico.xml, or that XML exported on its own.
#pragma once

#include "importreader.h"

namespace fjk::Exchange {

class TellicoReader final : public RecordReader
{
public:
    [[nodiscard]] QString format() const override;
    // A ".tc" file, a zip holding tellico.xml, or XML whose root is <tellico>.
    [[nodiscard]] bool recognizes(const QString &path, const QByteArray &bytes) const override;
    // The file's collection decides (video, music, video games); `collection` is not asked.
    // Title, year, genre, director, producer, medium, rating, playing time,
    // comments and plot, the cast with roles, the tracks with their lengths,
    // and each entry's loan from the borrowers list.
    [[nodiscard]] CollectionImport read(const QByteArray &bytes, const QString &file,
                                        std::optional<Collection> collection,
                                        const Progress &progress = {}) const override;
};

} // namespace fjk::Exchange
