// SPDX-License-Identifier: GPL-3.0-or-later
// One member of a zip archive held in memory, read with a hard cap on its
// unpacked size: a damaged, truncated or bomb-like archive ends in a message.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace fjk::Exchange {

// The most a member may unpack to: far above a household's collection file,
// far below what would take the program's memory.
inline constexpr qint64 ZipMemberLimit = 64LL * 1024 * 1024;

// Whether the bytes begin as a zip archive does.
[[nodiscard]] bool looksLikeZip(const QByteArray &bytes);

// The unpacked bytes of the first of `members` the archive holds (names
// compared without case). Stops reading as soon as more than `maxBytes`
// come out, or more than the archive claims for the member. Throws DbError naming `file` for an
// archive that cannot be read, none of the members, or one too large.
[[nodiscard]] QByteArray readZipMember(const QByteArray &zip, const QStringList &members, const QString &file,
                                       qint64 maxBytes = ZipMemberLimit);

} // namespace fjk::Exchange
