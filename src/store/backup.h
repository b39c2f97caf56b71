// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to backups of the database file.

#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

namespace fjk {

class Database;

// Backups of the database file: consistent copies made through the program's
// own connection (the file stays locked to everyone else while it is copied),
// checked before they are ever put back.
namespace Backup {

// Called now and then with the pages copied so far and the pages in all;
// false cancels (nothing is left behind).
using Progress = std::function<bool(qint64 done, qint64 total)>;

// The folder used when the user has chosen none: "Sikkerhedskopier" beside the file.
[[nodiscard]] QString defaultFolder(const QString &databaseFile);
// The folder in the settings, or the default.
[[nodiscard]] QString folder(const QString &databaseFile);
void setFolder(const QString &folder);

// "FJKISTE-2026-12-13-0930-15.MDB"; automatic backups carry "-auto".
[[nodiscard]] QString fileName(const QDateTime &when, bool automatic);

// Copies the open database into a new file `target` (written beside it first
// and renamed when whole, owner-only). Throws DbError with a Danish message
// naming the file: folder not writable, disk full, cancelled (FileDialogCancelled).
void copyTo(Database &db, const QString &target, const Progress &progress = {});

// A new backup in `folder` (made when missing), named by the time. Returns its path.
QString make(Database &db, const QString &folder, bool automatic, const Progress &progress = {});

// Removes the oldest automatic backups in `folder` beyond `keep`, except the
// newest one that passes check() with `password`: once the later ones are
// damaged, that is the one a restore needs.
void pruneAutomatic(const QString &folder, const QString &password, int keep = 10);

// The backups in `folder`, newest first (full paths).
[[nodiscard]] QStringList list(const QString &folder);

// Checks that a file may replace the database: a regular file within
// RegularFile::DatabaseLimit, an SQLite file that passes integrity_check, it
// holds our tables, and the password opens it. Returns "" when it is good,
// else a Danish message naming the file and the fault; the engine's own
// lines, if any, go to `details`.
[[nodiscard]] QString check(const QString &path, const QString &password, QString *details = nullptr);

// PRAGMA quick_check on the open file: "" when it is sound, else a Danish
// sentence naming the file; the engine's lines go to `details`.
[[nodiscard]] QString quickCheck(Database &db, QString *details = nullptr);

// The newest backup in `folder` that passes check(), or "".
[[nodiscard]] QString newestGood(const QString &folder, const QString &password);

struct Restored
{
    QString kept;       // the copy of the file as it was before the restore
    QString movedAside; // a leftover of an interrupted restore, moved aside under this name ("" when none)
};

// Puts `backupPath` in place of the database file `databaseFile`.
// The backup is copied beside the file and the copy is checked; a bad one
// is refused (DbError naming the fault) and nothing changes. The current
// file is then kept as a backup in `folder` (copied through `db` when it is
// open and sound, else byte for byte), the database is closed, the checked
// copy replaces the file in one rename and is opened again with `password`.
// A leftover of an earlier restore that was interrupted is moved aside
// under a name with the time, never in the way. `progress` follows the copy
// of the backup.
Restored restore(Database &db, const QString &databaseFile, const QString &backupPath, const QString &folder,
                 const QString &password, const Progress &progress = {});

} // namespace Backup
} // namespace fjk
