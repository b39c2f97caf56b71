// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to the search for records of a collection that look the same,
// and to reading a group's records for showing them side by side.

#pragma once

#include "collection.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace fjk {

class Database;

// Records of one collection that look the same: their keys, lowest first.
struct DuplicateGroup
{
    QString caption; // what the records share: "Cirkus (1998)"
    QList<int> keys;
};

// What makes two records the same, per collection:
//  - contacts: the same name (case and accents not counting, as in the
//    program's order) and at least one telephone number or e-mail address
//    in common;
//  - films: title and year; albums: title and artist; programs and games:
//    title and version (texts compared as names are);
//  - picture groups: a picture file (BBILLED.REFERENCE) in common.
// A record without a title (name) is never anyone's double. Groups come in
// the program's order of their captions. The own database has no rule and
// gives none. Throws DbError.
[[nodiscard]] QList<DuplicateGroup> findDuplicates(Database &db, Collection collection);

// The collections findDuplicates() knows, in menu order.
[[nodiscard]] QList<Collection> duplicateCollections();

// A telephone number as compared: its digits, without a leading Danish
// country code (+45, 0045); "" when fewer than six digits are left.
[[nodiscard]] QString phoneKey(const QString &number);
// A picture file's path as compared: trimmed, "/" for "\", "." and ".." resolved.
[[nodiscard]] QString pictureKey(const QString &reference);

// The records of a group as a user compares them: one row per child table
// with the number of each record's child rows, then one row per field of
// the main table but its key (its caption and each record's value as shown).
struct RecordSheet
{
    QList<int> keys;           // one column per record
    QStringList fieldCaptions; // one row per field
    QList<QStringList> values; // values[row][column]
};
[[nodiscard]] RecordSheet readRecords(Database &db, Collection collection, const QList<int> &keys);

// The caption of a child table's count row: "Skuespillere", "Sange", ...
[[nodiscard]] QString childCaption(const QString &childTable);

} // namespace fjk
