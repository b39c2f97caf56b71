// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to the schema upgrade and the version number it writes.

#pragma once

#include <QString>

struct sqlite3;

namespace fjk {

// The version of the tables this program writes into PRAGMA user_version.
inline constexpr int SchemaVersion = 2;

// Brings a file made by an earlier version of the program up to this one, in
// one transaction, once: the child tables (actors, songs, soloists, pictures)
// get foreign keys to their parents, and child rows whose parent is gone are
// removed (version 1); the report catalogue gets the loans list (version 2).
// Every other row stays as it was. A file already up to date is left
// alone, and so is a damaged one (it is upgraded once it is sound again).
// Needs foreign keys turned on; throws DbError.
void upgradeSchema(sqlite3 *db);

// The first of this program's tables that the file lacks, or "" when it has
// them all; a file lacking one is another program's or another version's.
// Reads only; throws DbError.
[[nodiscard]] QString missingTable(sqlite3 *db);

// The version of the tables the file says it holds (PRAGMA user_version).
[[nodiscard]] int fileSchemaVersion(sqlite3 *db);

} // namespace fjk
