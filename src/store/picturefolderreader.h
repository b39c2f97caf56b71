// SPDX-License-Identifier: GPL-3.0-or-later
// A picture group read from a folder of pictures: one BBILLEDGRUPPE record
// named after the folder, with a BBILLED row per picture, from the pictures'
// own metadata (size, date taken, title).
#pragma once

#include "importreader.h"

namespace fjk::Exchange {

class PictureFolderReader final : public FolderReader
{
public:
    [[nodiscard]] Collection collection() const override { return Collection::Pictures; }
    // More pictures than music files.
    [[nodiscard]] bool recognizes(const QString &folder) const override;
    [[nodiscard]] CollectionImport read(const QString &folder, const Progress &progress = {}) const override;

    // The file suffixes read, lower case.
    [[nodiscard]] static const QStringList &suffixes();
};

} // namespace fjk::Exchange
