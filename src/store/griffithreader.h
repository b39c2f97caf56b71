// SPDX-License-Identifier: GPL-3.0-or-later
// Films from Griffith's XML export: <root> holding one <movie> per film.
#pragma once

#include "importreader.h"

namespace fjk::Exchange {

class GriffithReader final : public RecordReader
{
public:
    [[nodiscard]] QString format() const override;
    // XML whose root is <root> holding <movie> elements with Griffith's fields.
    [[nodiscard]] bool recognizes(const QString &path, const QByteArray &bytes) const override;
    // Always films; `collection` is not asked. The cast's lines "Actor as
    // Role" become actors with their roles.
    [[nodiscard]] CollectionImport read(const QByteArray &bytes, const QString &file,
                                        std::optional<Collection> collection,
                                        const Progress &progress = {}) const override;
};

} // namespace fjk::Exchange
