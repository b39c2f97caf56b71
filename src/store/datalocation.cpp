// SPDX-License-Identifier: GPL-3.0-or-later
// Where the program finds its database file and its own files.

#include "datalocation.h"

#include "database.h"
#include "schemaupgrade.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>

namespace fjk {

namespace {

const QString DatabaseName = QStringLiteral("FJKISTE.MDB");

// Copies the template next to the user's file and renames it into place:
// a copy cut short never stands as the user's file, and an existing file
// is never replaced (rename refuses an existing target).
QString makeFromTemplate(const QString &templateFile, const QString &folder, const QString &target)
{
    if (!QFileInfo::exists(templateFile))
        return QStringLiteral("Skabelonen til databasen \"%1\" mangler. Programmet er ikke installeret "
                              "rigtigt.")
            .arg(QDir::toNativeSeparators(templateFile));
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir())
        return QStringLiteral("Mappen \"%1\" kan ikke oprettes.").arg(QDir::toNativeSeparators(folder));
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    const QString partial = target + QStringLiteral(".ny");
    QFile::remove(partial);
    const QString cannotWrite = QStringLiteral("Der kan ikke skrives i mappen \"%1\".")
                                    .arg(QDir::toNativeSeparators(folder));
    if (!QFile::copy(templateFile, partial))
        return cannotWrite;
    if (!QFile::setPermissions(partial, QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || !QFile::rename(partial, target)) {
        QFile::remove(partial);
        return QFileInfo::exists(target) ? QString() : cannotWrite;
    }
    return {};
}

} // namespace

QString installedFilesFolder(const QString &programFolder)
{
    return QDir::cleanPath(programFolder + QStringLiteral("/../share/fjordkisten"));
}

QString defaultUserDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/FJKISTE");
}

DataLocation locateData(const QString &programFolder, const QString &userDataFolder)
{
    DataLocation where;
    const QString beside = programFolder + QLatin1Char('/') + DatabaseName;
    const QString shared = installedFilesFolder(programFolder);
    const bool portable = QFileInfo::exists(beside) && QFileInfo(programFolder).isWritable();
    // Without an installed files folder the program runs from its own
    // folder, file or no file (a missing one is reported when it is opened).
    if (portable || !QFileInfo(shared).isDir()) {
        where.databaseFile = beside;
        where.filesFolder = programFolder;
        return where;
    }

    where.installed = true;
    where.filesFolder = shared;
    where.databaseFile = userDataFolder + QLatin1Char('/') + DatabaseName;
    if (QFileInfo(userDataFolder).exists() && !QFileInfo(userDataFolder).isDir()) {
        where.failure = QStringLiteral("Mappen \"%1\" kan ikke oprettes.")
                            .arg(QDir::toNativeSeparators(userDataFolder));
        return where;
    }
    if (!QFileInfo::exists(where.databaseFile))
        where.failure = makeFromTemplate(shared + QLatin1Char('/') + QLatin1String(TemplateFileName),
                                         userDataFolder, where.databaseFile);
    return where;
}

QString foreignSchema(Database &db)
{
    const QString missing = missingTable(db.handle());
    if (missing.isEmpty())
        return {};
    return QStringLiteral("Databasefilen \"%1\" er fra en anden udgave af programmet (tabellen %2 "
                          "mangler) og kan ikke bruges. Filen er ikke ændret.")
        .arg(QDir::toNativeSeparators(db.path()), missing);
}

} // namespace fjk
