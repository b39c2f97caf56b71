// SPDX-License-Identifier: GPL-3.0-or-later
// What the import window and the command line say about what was read: a
// record's name, a duplicate, a shortened value and the counts.
#pragma once

#include "collectionimport.h"

#include <QString>

namespace fjk {

// The numbers a preview and a summary give.
struct ImportCounts
{
    int records = 0;
    int childRows = 0;
    int duplicates = 0;
    int shortened = 0;
};

[[nodiscard]] ImportCounts importCounts(const Exchange::CollectionImport &import);

// How the user knows a record: "Anne Bo", "Matador (1978)", "Gold – Abba".
[[nodiscard]] QString recordName(Collection collection, const Exchange::ImportRecord &record);

// "Linje 6: Anne Bo"; a record made from a folder has no line.
[[nodiscard]] QString duplicateEntry(const Exchange::CollectionImport &import, int index);

// "Linje 12, Titel: »Den lange titel« (var 300 tegn)".
[[nodiscard]] QString shortenedEntry(const Exchange::ShortenedValue &value);

// "12 poster, 40 medvirkende, 2 mulige dubletter, 1 forkortet værdi".
[[nodiscard]] QString countsText(const Exchange::CollectionImport &import);

// What a collection's child rows are called in a count ("sange").
[[nodiscard]] QString childRowsName(Collection collection);

} // namespace fjk
