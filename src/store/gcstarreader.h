// SPDX-License-Identifier: GPL-3.0-or-later
// Films, albums and games from GCstar's ".gcs" collections (GCfilms,
// GCmusics, GCgames): values as attributes of each <item>, lists such as the
// actors or the tracks as nested <line><col> rows.
#pragma once

#include "importreader.h"

namespace fjk::Exchange {

class GcstarReader final : public RecordReader
{
public:
    [[nodiscard]] QString format() const override;
    // A ".gcs" file, or XML whose root is <collection type="GC...">.
    [[nodiscard]] bool recognizes(const QString &path, const QByteArray &bytes) const override;
    // The file's collection type decides; `collection` is not asked.
    [[nodiscard]] CollectionImport read(const QByteArray &bytes, const QString &file,
                                        std::optional<Collection> collection,
                                        const Progress &progress = {}) const override;
};

} // namespace fjk::Exchange
