// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to where the database file and the program's files are found.

#pragma once

#include <QString>

namespace fjk {

class Database;

// Where the program finds its database file and its own files (help pages,
// report layouts, the error picture).
//
// Run from a folder that is writable and holds FJKISTE.MDB (the build
// folder, a copy of the program in the user's own folder), everything lies
// in that folder, as it always has. An installed program's folder is shared
// and read-only: its files are in <prefix>/share/fjordkisten, and each user
// has an own FJKISTE.MDB in the user's data folder, made on the first start
// from the installed, empty template. An existing user file is never
// replaced.
struct DataLocation
{
    QString databaseFile;
    QString filesFolder;
    bool installed = false;
    // A Danish message naming the path when the file cannot be had; the
    // program then starts without a database, as with a missing file.
    QString failure;
};

// The installed files of a program in `programFolder` (<prefix>/bin).
[[nodiscard]] QString installedFilesFolder(const QString &programFolder);

// Finds (and for an installed program makes, from the template) the files.
// `userDataFolder` is the user's own folder for the file (~/.local/share/FJKISTE).
[[nodiscard]] DataLocation locateData(const QString &programFolder, const QString &userDataFolder);

// The user's data folder the program uses by default.
[[nodiscard]] QString defaultUserDataFolder();

// A file that opens but lacks one of our tables (left by another version of
// the program): a Danish message naming the file, else "".
[[nodiscard]] QString foreignSchema(Database &db);

// The name of the template file among the installed files.
inline constexpr const char *TemplateFileName = "FJKISTE-skabelon.MDB";

} // namespace fjk
