// SPDX-License-Identifier: GPL-3.0-or-later
// Paths that are not a readable regular file of a sane size, for the tests
// of every window that reads a file the user names.
#pragma once

#include <QByteArray>
#include <QString>

namespace fjk::test {

enum class OddFile {
    Folder,   // a folder of that name
    Fifo,     // a named pipe: reading it would wait for ever
    Device,   // /dev/zero: endless, and not in the folder
    Missing,  // a name with no file
    Oversize, // a sparse file (no disk used) of the size asked for
};

// Makes `name` in `folder` into that kind of path and returns it; "" when
// it could not be made. An oversize file is `size` bytes and starts with
// `start`.
[[nodiscard]] QString makeOddFile(OddFile kind, const QString &folder, const QString &name, qint64 size = 0,
                                  const QByteArray &start = {});

} // namespace fjk::test
