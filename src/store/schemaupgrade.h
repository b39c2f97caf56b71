#pragma once

struct sqlite3;

namespace fjk {

// The version of the tables this program writes into PRAGMA user_version.
inline constexpr int SchemaVersion = 1;

// Brings a file made by an earlier version of the program up to this one, in
// one transaction, once: the child tables (actors, songs, soloists, pictures)
// get foreign keys to their parents, and child rows whose parent is gone are
// removed. Every other row stays as it was. A file already up to date is left
// alone, and so is a damaged one (it is upgraded once it is sound again).
// Needs foreign keys turned on; throws DbError.
void upgradeSchema(sqlite3 *db);

} // namespace fjk
