// SPDX-License-Identifier: GPL-3.0-or-later
// `fjordkisten --import`: a file or folder imported without any window, for
// scripts. The window behind "Filer > Importer..." is simport.h.
#pragma once

#include "collection.h"

#include <QString>
#include <QStringList>

#include <optional>

class QTextStream;

namespace fjk {

// How the import ended, as the process's exit code.
enum class ImportExit { Imported = 0, Refused = 1, NoDatabase = 2 };

// What the command line asked for.
struct ImportCommand
{
    QString path;                         // the file or folder
    std::optional<Collection> collection; // --samling; empty: the file says it
    bool includeDuplicates = false;       // --ogsaa-dubletter
    QString problem;                      // a Danish message when the arguments make no sense
};

// True when the program was started to import (then it opens no window).
[[nodiscard]] bool isImportCommand(int argc, const char *const *argv);

// The arguments after the program's name.
[[nodiscard]] ImportCommand parseImportCommand(const QStringList &arguments);

// The collection a --samling word names ("kontakter", "video", "musik",
// "spil", "billeder", "egen"), or none.
[[nodiscard]] std::optional<Collection> collectionByWord(const QString &word);

// Why nothing goes into the own database before the wizard has made it:
// its rows would have no fields to be shown in.
[[nodiscard]] QString noOwnDatabase();

// Reads, checks and writes the import into the database the program itself
// would open (beside the program, or the user's own). The summary goes to
// `out`, what stopped it to `err`.
[[nodiscard]] ImportExit runImportCommand(const ImportCommand &command, const QString &programFolder,
                                          QTextStream &out, QTextStream &err);

} // namespace fjk
