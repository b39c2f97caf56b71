// SPDX-License-Identifier: GPL-3.0-or-later
// How backups are named to the user: a backup file by its time and kind,
// and the note about the leftover of an interrupted restore.
#pragma once

#include "backup.h"

#include <QString>

namespace fjk {

// "FJKISTE-2024-05-01-1200-00-auto.MDB" -> "01-05-2024 12:00:00  (automatisk)".
[[nodiscard]] QString backupCaption(const QString &path);
// Told after a restore that found the leftover of an interrupted one; "" when none.
[[nodiscard]] QString movedAsideNote(const Backup::Restored &restored);

} // namespace fjk
