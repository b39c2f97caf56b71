// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to merging records that are the same into one, and to the
// backup the program takes before it.

#pragma once

#include "collection.h"

#include <QList>
#include <QString>

namespace fjk {

class Database;

// What a merge did.
struct MergeOutcome
{
    int childRowsMoved = 0;   // moved to the record kept
    int childRowsDropped = 0; // the same as a row the record kept has already
    int fieldsFilled = 0;     // empty fields of the record kept, filled from the others
    int recordsDeleted = 0;
};

// Merges `others` into `keep`, in one transaction (nothing changes when it
// fails): the child rows of the others (actors, songs, soloists, pictures)
// move to `keep`, exactly once each: a row that `keep` (or a row moved
// before it) has already is dropped (the same actor by name, song by number
// and title, soloist by name and instrument, picture by its file). A field
// that is empty in `keep` takes the first value the others have for it;
// nothing of `keep` is overwritten. Then the others are deleted.
// Throws DbError: a record that no longer exists, `keep` among `others`.
MergeOutcome mergeRecords(Database &db, Collection collection, int keep, const QList<int> &others);

// The backup taken before a merge, named as the backup window names its
// files, with "-foer-fletning" (kept apart from the automatic ones, which
// are pruned). Returns its path; throws DbError.
QString backupBeforeMerge(Database &db, const QString &folder);

} // namespace fjk
