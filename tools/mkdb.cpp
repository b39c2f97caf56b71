// fjk_mkdb: makes the program's database file from the data folder at build time.
//
//   fjk_mkdb <database file> <data folder> [stamp file]
//
// An existing database file is never touched: once the program has run it
// holds the user's collections. When the data folder has changed since the
// file was made, a note says how to get a fresh file. The stamp file is
// written only when the database file is up to date, so the build asks again
// until the note has been acted on.

#include "dbbuilder.h"
#include "dberror.h"
#include "settings.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

// The files the builder reads; a change in any of them makes the file stale.
QDateTime newestInput(const QDir &dataDir)
{
    QDateTime newest;
    const QStringList inputs = dataDir.entryList({QStringLiteral("*.sql"), QStringLiteral("*.csv")},
                                                 QDir::Files);
    for (const QString &name : inputs) {
        const QDateTime modified = QFileInfo(dataDir.filePath(name)).lastModified();
        if (!newest.isValid() || modified > newest)
            newest = modified;
    }
    return newest;
}

bool touch(const QString &path)
{
    QFile stamp(path);
    if (!stamp.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    stamp.write("ok\n");
    return true;
}

void printErr(const QString &text)
{
    std::fprintf(stderr, "%s\n", qPrintable(text));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3 || args.size() > 4) {
        printErr(QStringLiteral("usage: fjk_mkdb <database file> <data folder> [stamp file]"));
        return 2;
    }
    const QString dbPath = QFileInfo(args.at(1)).absoluteFilePath();
    const QDir dataDir(args.at(2));
    const QString stampPath = args.size() == 4 ? args.at(3) : QString();

    if (!dataDir.exists(QStringLiteral("schema.sql"))) {
        printErr(QStringLiteral("fjk_mkdb: %1 has no schema.sql").arg(dataDir.absolutePath()));
        return 1;
    }

    // A stamp is only ever left by a successful check below.
    if (!stampPath.isEmpty())
        QFile::remove(stampPath);

    const QFileInfo existing(dbPath);
    if (existing.exists()) {
        if (newestInput(dataDir) > existing.lastModified()) {
            printErr(QStringLiteral(
                         "NOTE: %1 is older than the files in %2 and has been kept, as it may hold "
                         "your collections. To get a fresh database file from data/, delete it "
                         "(everything stored in it is lost) and build again.")
                         .arg(QDir::toNativeSeparators(dbPath), QDir::toNativeSeparators(dataDir.absolutePath())));
            return 0; // no stamp: the next build checks, and reminds, again
        }
    } else {
        QDir().mkpath(existing.absolutePath());
        try {
            fjk::buildDatabaseFile(dbPath, QString::fromLatin1(fjk::Settings::DatabasePassword.defaultValue),
                                   dataDir.absolutePath());
        } catch (const fjk::DbError &e) {
            // Leave no half-made file behind: the next build must try again.
            QFile::remove(dbPath);
            printErr(QStringLiteral("fjk_mkdb: could not make %1: %2 (%3)")
                         .arg(QDir::toNativeSeparators(dbPath), e.description())
                         .arg(e.number()));
            return 1;
        }
        std::printf("Made %s\n", qPrintable(QDir::toNativeSeparators(dbPath)));
    }

    if (!stampPath.isEmpty() && !touch(stampPath)) {
        printErr(QStringLiteral("fjk_mkdb: cannot write %1").arg(stampPath));
        return 1;
    }
    return 0;
}
