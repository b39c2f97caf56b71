// SPDX-License-Identifier: GPL-3.0-or-later
// `fjordkisten --import`: a file or folder imported without any window.
#include "importcommand.h"

#include "collectionimport.h"
#include "database.h"
#include "datalocation.h"
#include "dberror.h"
#include "dialogparts.h"
#include "importtexts.h"
#include "settings.h"
#include "singleinstance.h"

#include <QTextStream>

#include <cstring>

namespace fjk {

namespace {

// The option words as typed; isImportCommand repeats "--import" for use on raw argv.
const QString ImportOption = QStringLiteral("--import");
const QString CollectionOption = QStringLiteral("--samling");
const QString DuplicatesOption = QStringLiteral("--ogsaa-dubletter");

// Added after the first problem found, so a refusal always shows the correct form.
const QString Usage = QStringLiteral(
    "Brug: fjordkisten --import FIL|MAPPE [--samling kontakter|video|musik|spil|billeder|egen] [--ogsaa-dubletter]");

// "--samling=musik" or "--samling musik": the value, and whether it was glued on.
bool takeValue(const QStringList &arguments, qsizetype &i, const QString &option, QString &value)
{
    // "--samling=musik" gives "musik" and leaves i as it is. "--samling musik" moves i onto
    // "musik", so the loop skips it. A bare "--samling" at the end gives an empty value and still
    // returns true. "--samlingx" matches neither form.
    const QString &argument = arguments.at(i);
    if (argument.startsWith(option + QLatin1Char('='))) {
        value = argument.mid(option.size() + 1);
        return true;
    }
    if (argument != option)
        return false;
    value = i + 1 < arguments.size() ? arguments.at(++i) : QString();
    return true;
}

} // namespace

// Used both when --samling egen was given and when the file itself chose the own collection.
QString noOwnDatabase()
{
    return QStringLiteral("Der er ingen egen database endnu. Opret den i Fjordkisten med guiden, før du importerer "
                          "til den. Der er intet importeret.");
}

// Works on raw argv and skips argv[0], the program; "--import=FIL" counts as well.
bool isImportCommand(int argc, const char *const *argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--import") == 0 || std::strncmp(argv[i], "--import=", 9) == 0)
            return true;
    return false;
}

// The word's place in the list is taken as the Collection's value, so the list must follow the
// enum's order. Case and blanks are ignored: " Musik" finds "musik".
std::optional<Collection> collectionByWord(const QString &word)
{
    static const QStringList words = {QStringLiteral("kontakter"), QStringLiteral("video"), QStringLiteral("musik"),
                                      QStringLiteral("spil"),      QStringLiteral("billeder"), QStringLiteral("egen")};
    const qsizetype at = words.indexOf(word.trimmed().toLower());
    if (at < 0)
        return std::nullopt;
    return Collection(static_cast<int>(at));
}

// `arguments` must not hold the program name, which would be refused as unknown. Only the first
// problem is kept. Without --samling the collection stays empty, and the choice is left to
// readImport.
ImportCommand parseImportCommand(const QStringList &arguments)
{
    ImportCommand command;
    const auto refuse = [&command](const QString &what) {
        if (command.problem.isEmpty())
            command.problem = what + QLatin1Char('\n') + Usage;
    };
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        QString value;
        if (takeValue(arguments, i, ImportOption, value)) {
            if (value.isEmpty())
                refuse(QStringLiteral("Skriv den fil eller mappe, der skal importeres, efter --import."));
            else if (!command.path.isEmpty())
                refuse(QStringLiteral("Der kan kun importeres én fil eller mappe ad gangen."));
            command.path = value;
        } else if (takeValue(arguments, i, CollectionOption, value)) {
            command.collection = collectionByWord(value);
            if (!command.collection)
                refuse(QStringLiteral("Samlingen '%1' kendes ikke.").arg(value));
        } else if (arguments.at(i) == DuplicatesOption) {
            command.includeDuplicates = true;
        } else {
            refuse(QStringLiteral("'%1' kendes ikke.").arg(arguments.at(i)));
        }
    }
    if (command.path.isEmpty())
        refuse(QStringLiteral("Skriv den fil eller mappe, der skal importeres, efter --import."));
    return command;
}

ImportExit runImportCommand(const ImportCommand &command, const QString &programFolder, QTextStream &out,
                            QTextStream &err)
{
    // A refused command touches neither the single-instance lock nor the database.
    if (!command.problem.isEmpty()) {
        err << command.problem << Qt::endl;
        return ImportExit::Refused;
    }
    // The running program holds the file alone; say so before the engine does.
    SingleInstance instance;
    if (!instance.claim()) {
        err << QStringLiteral("Fjordkisten kører allerede, og databasen kan ikke åbnes ved siden af. "
                              "Luk programmet, og importer igen.")
            << Qt::endl;
        return ImportExit::NoDatabase;
    }
    const DataLocation where = locateData(programFolder, defaultUserDataFolder());
    if (!where.failure.isEmpty()) {
        err << where.failure << Qt::endl;
        return ImportExit::NoDatabase;
    }
    Database db;
    try {
        db.open(where.databaseFile, Settings::read(Settings::DatabasePassword));
    } catch (const DbError &e) {
        err << QStringLiteral("Databasen kan ikke åbnes: ") << e.description() << Qt::endl;
        return ImportExit::NoDatabase;
    }

    try {
        // Checked twice: once for an explicit --samling egen, and once after reading, when the
        // file itself settles on the own collection.
        const bool noOwn = Settings::read(Settings::DbNavn).isEmpty();
        if (command.collection == Collection::Own && noOwn) {
            err << noOwnDatabase() << Qt::endl;
            return ImportExit::Refused;
        }
        Exchange::CollectionImport import = Exchange::readImport(command.path, command.collection);
        if (import.collection == Collection::Own && noOwn) {
            err << noOwnDatabase() << Qt::endl;
            return ImportExit::Refused;
        }
        if (import.records.isEmpty()) {
            err << QStringLiteral("Der er ingen poster at importere i '%1'. Der er intet importeret.")
                       .arg(shownPath(command.path))
                << Qt::endl;
            return ImportExit::Refused;
        }
        // Values are shortened before duplicates are sought and records written, so both work on
        // what fits the fields.
        Exchange::shortenLongValues(import);
        Exchange::findDuplicates(db, import);
        // May be fewer than the records read, since duplicates are left out unless
        // --ogsaa-dubletter was given.
        const int written = Exchange::writeImport(db, import, command.includeDuplicates);

        out << QStringLiteral("%1 af %2 poster er importeret fra '%3' (%4) til \"%5\".")
                   .arg(written)
                   .arg(import.records.size())
                   .arg(shownPath(import.file.isEmpty() ? command.path : import.file), import.format,
                        describe(import.collection).name)
            << Qt::endl;
        out << QStringLiteral("Læst: ") << countsText(import) << QLatin1Char('.') << Qt::endl;
        if (!import.duplicates.isEmpty()) {
            out << (command.includeDuplicates
                        ? QStringLiteral("De mulige dubletter er importeret, som --ogsaa-dubletter bad om:")
                        : QStringLiteral("De mulige dubletter er sprunget over (--ogsaa-dubletter tager dem med):"))
                << Qt::endl;
            for (int index : std::as_const(import.duplicates))
                out << QStringLiteral("  ") << duplicateEntry(import, index) << Qt::endl;
        }
        if (!import.shortened.isEmpty()) {
            out << QStringLiteral("For lange til deres felt og forkortet ved et ord:") << Qt::endl;
            for (const Exchange::ShortenedValue &value : std::as_const(import.shortened))
                out << QStringLiteral("  ") << shortenedEntry(value) << Qt::endl;
        }
        if (!import.unused.isEmpty())
            out << QStringLiteral("Ikke importeret (intet felt til dem): ") << import.unused.join(QStringLiteral(", "))
                << Qt::endl;
    } catch (const DbError &e) {
        err << e.description() << Qt::endl;
        return ImportExit::Refused;
    }
    db.close();
    return ImportExit::Imported;
}

} // namespace fjk
