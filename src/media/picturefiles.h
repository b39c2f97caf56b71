// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to reading picture files.

#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

namespace fjk {

// True when the text, used unchanged, names a regular file. A folder, a
// wildcard or a path that cannot be looked up counts as missing.
[[nodiscard]] bool referencedFileExists(const QString &path);

// Reads a picture file. With `fitInto` valid the picture is decoded at that
// size (stretched) when `stretch` is set, else scaled down to fit into it
// when it is larger. nullopt when the file is missing, not a picture,
// damaged, or too big for the reader.
[[nodiscard]] std::optional<QImage> readPicture(const QString &path, const QSize &fitInto = {},
                                                bool stretch = false);

// The error picture: FEJL.BMP in the program folder, or drawn here when that
// file is missing or unreadable.
[[nodiscard]] QImage errorPicture(const QString &programFolder);

} // namespace fjk
