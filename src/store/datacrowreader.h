// SPDX-License-Identifier: GPL-3.0-or-later
// Films, albums and software from Data Crow's XML exports, as versions 4
// and 5 write them (the items at the top, or inside "-items" lists).
#pragma once

#include "importreader.h"

namespace fjk::Exchange {

class DataCrowReader final : public RecordReader
{
public:
    [[nodiscard]] QString format() const override;
    // XML whose root is <data-crow-objects>.
    [[nodiscard]] bool recognizes(const QString &path, const QByteArray &bytes) const override;
    // The items' kind decides the collection (movie, music-album, software);
    // in a file of several kinds `collection` chooses, else the first kind
    // read. Software is a program unless its genre or category says game.
    [[nodiscard]] CollectionImport read(const QByteArray &bytes, const QString &file,
                                        std::optional<Collection> collection,
                                        const Progress &progress = {}) const override;
};

} // namespace fjk::Exchange
