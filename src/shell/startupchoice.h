// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to the start-up choice.

#pragma once

#include <QString>
#include <QStringList>

namespace fjk::StartupChoice {

// The start-up choice shared by the start menu and the settings window:
// which collection opens at start ("StartUp"/"ShowDB").

// The list entries in order: the six fixed ones, then the own database's
// name when there is one.
[[nodiscard]] QStringList entries(const QString &ownDatabaseName);

// The stored value for the entry at `index` of entries(): "{Ingen}", "TLF",
// "Video", "Musik", "P/S", "Billede", and "Egen" for anything else (the own
// database's entry, or no entry at all).
[[nodiscard]] QString valueAt(int index);

// The start menu's shown text for a stored value ("TLF" shows
// "TLF databasen", without the full stop of its list entry).
[[nodiscard]] QString menuText(const QString &showDb, const QString &ownDatabaseName);

// Index in entries() of the entry the settings window selects for a stored
// value; -1 for "Egen" while there is no own database.
[[nodiscard]] int entryIndex(const QString &showDb, const QString &ownDatabaseName);

inline constexpr int OwnEntryIndex = 6;

} // namespace fjk::StartupChoice
