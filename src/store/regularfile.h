// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a file the user named: only a regular file, and only up to a size
// limit, so that a device, a FIFO or a huge file costs nothing but a message.
#pragma once

#include <QByteArray>
#include <QString>

namespace fjk::RegularFile {

// Size limits per use, in bytes.
inline constexpr qint64 ImportLimit = 256LL * 1024 * 1024;     // a file to import
inline constexpr qint64 AttachmentLimit = 25LL * 1024 * 1024;  // a mail attachment (what mail servers take)
inline constexpr qint64 DatabaseLimit = 4LL * 1024 * 1024 * 1024; // a backup to restore

// Empty when `path` names a regular file (a link to one counts) of at most
// `maxBytes`; otherwise one Danish sentence naming the file and what is wrong.
[[nodiscard]] QString problem(const QString &path, qint64 maxBytes);

// Reads the whole file into `bytes` after the same checks, made on the opened
// file itself (no window between check and read, and a FIFO never blocks).
// Returns the empty text on success, else the Danish sentence; `bytes` is
// then empty.
[[nodiscard]] QString read(const QString &path, qint64 maxBytes, QByteArray &bytes);

} // namespace fjk::RegularFile
