// SPDX-License-Identifier: GPL-3.0-or-later
// Makes a database file from the data folder: schema, seed rows and postal codes.

#include "dbbuilder.h"

#include "database.h"
#include "dberror.h"
#include "sqlstatement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringConverter>
#include <QTemporaryFile>
#include <QTextStream>

#include <sqlite3.h>

#include <cstdio>

namespace fjk {

namespace {

// A missing file that is not required gives an empty string, so the caller carries on without it.
// A required file that is missing, or any file that exists but cannot be opened, throws
// FileNotFound. The contents are decoded as UTF-8.
QString readText(const QString &path, bool required)
{
    QFile file(path);
    if (!file.exists() && !required)
        return {};
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(ErrorNo::FileNotFound, QStringLiteral("Filen '%1' kan ikke læses.").arg(path));
    return QString::fromUtf8(file.readAll());
}

// postnumre.csv: "POSTNR;BYNAVN" and one code;town a line, UTF-8.
void insertPostalCodes(sqlite3 *db, const QString &csvPath)
{
    // A missing or empty postal code file inserts nothing, and the database is still built without
    // the lookup list.
    const QString text = readText(csvPath, false);
    if (text.isEmpty())
        return;
    // One prepared statement serves every line. Each code goes into the lookup list TLFPOSTNR with
    // VALGTYPE 1, the code in VALGALFA and the town in VALGTEKST.
    auto insert = sql::prepare(db, QStringLiteral("INSERT INTO SVALGBOX (VALGTYPE, VALGNAVN, VALGALFA, VALGTEKST) "
                                                  "VALUES (1, 'TLFPOSTNR', ?, ?)"));
    const QStringList lines = text.split(QLatin1Char('\n'));
    // Splitting on '\n' alone leaves a '\r' at the end of each line of a CRLF file, which is
    // chopped below. Blank lines, such as the empty one after a final newline, are skipped.
    for (qsizetype i = 1; i < lines.size(); ++i) { // line 0 is the header
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        // The first ';' splits the line, so a town containing ';' keeps the rest of the line. A
        // value of -1 (no ';') or 0 (an empty code) throws. For example, "8000;Aarhus C" gives 4:
        // code "8000" and town "Aarhus C".
        const qsizetype split = line.indexOf(QLatin1Char(';'));
        if (split <= 0)
            throw DbError(ErrorNo::EngineError,
                          QStringLiteral("Linje %1 i '%2' har ikke formen postnr;by.").arg(i + 1).arg(csvPath));
        // The reset lets the statement that ran for the previous line run again with the new
        // bindings.
        sqlite3_reset(insert.get());
        sql::bind(db, insert.get(), 1, line.left(split).trimmed());
        sql::bind(db, insert.get(), 2, line.mid(split + 1).trimmed());
        sql::step(db, insert.get());
    }
}

} // namespace

void buildDatabaseFile(const QString &path, const QString &password, const QString &dataDir)
{
    const QDir data(dataDir);
    const QString schema = readText(data.filePath(QStringLiteral("schema.sql")), true);
    const QString seed = readText(data.filePath(QStringLiteral("seed.sql")), false);
    const QString postalCodes = data.filePath(QStringLiteral("postnumre.csv"));

    // Made under a temporary name beside the target and renamed when whole,
    // so a half-made file never stands under the real name.
    const QFileInfo target(path);
    // QTemporaryFile replaces XXXXXX with unique characters. Making the file in the target's own
    // folder keeps the later rename within one file system.
    QTemporaryFile temp(target.absoluteDir().filePath(target.fileName() + QStringLiteral(".XXXXXX")));
    if (!temp.open())
        throw DbError(ErrorNo::EngineError,
                      QStringLiteral("Der kan ikke oprettes en fil i mappen '%1'.").arg(target.absolutePath()));
    // Only the name is used from here on, because createFile writes the database under it. Until
    // auto-removal is turned off, the temporary file is deleted when temp goes out of scope, so a
    // throw from createFile or the rename removes the half-made file.
    temp.close();

    Database::createFile(temp.fileName(), password, schema, seed,
                         [&postalCodes](sqlite3 *db) { insertPostalCodes(db, postalCodes); });

    // On POSIX, rename replaces an existing file at the target name in one step.
    if (std::rename(QFile::encodeName(temp.fileName()).constData(),
                    QFile::encodeName(target.absoluteFilePath()).constData())
        != 0)
        throw DbError(ErrorNo::EngineError,
                      QStringLiteral("Databasefilen '%1' kan ikke gemmes under sit navn.").arg(path));
    // Removal is turned off only after a successful rename, because the database now lives under
    // the real name.
    temp.setAutoRemove(false);
}

} // namespace fjk
