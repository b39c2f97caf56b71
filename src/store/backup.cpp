// SPDX-License-Identifier: GPL-3.0-or-later
// Backups of the database file: consistent copies, checked before they are put back.

#include "backup.h"

#include "database.h"
#include "passwordhash.h"
#include "regularfile.h"
#include "schemaupgrade.h"
#include "settings.h"
#include "sqlstatement.h"
#include "textcompare.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fjk::Backup {

namespace {

constexpr int PagesPerStep = 2048;

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

[[noreturn]] void fail(const QString &text)
{
    throw DbError(ErrorNo::EngineError, text);
}

[[noreturn]] void cancelled()
{
    throw DbError(ErrorNo::FileDialogCancelled, QStringLiteral("Sikkerhedskopieringen blev afbrudt. Der er intet gemt."));
}

bool syncPath(const QString &path, bool directory)
{
    const int fd = ::open(QFile::encodeName(path).constData(), (directory ? O_RDONLY | O_DIRECTORY : O_RDONLY) | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

QString noSpace(const QString &path)
{
    return QStringLiteral("Der er ikke plads på disken til filen '%1'.").arg(native(path));
}

// Makes `path` a new, empty, owner-only file; the Danish reason when it cannot.
void createPrivate(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                          S_IRUSR | S_IWUSR);
    if (fd >= 0) {
        ::close(fd);
        return;
    }
    if (errno == EEXIST)
        fail(QStringLiteral("Filen '%1' findes allerede og bliver ikke overskrevet.").arg(native(path)));
    if (errno == ENOSPC)
        fail(QStringLiteral("Der er ikke plads på disken til filen '%1'.").arg(native(path)));
    fail(QStringLiteral("Der kan ikke skrives i mappen '%1'.").arg(native(QFileInfo(path).absolutePath())));
}

// The new file is put in place by one rename once it is whole and on disk.
void publish(const QString &part, const QString &target)
{
    if (!syncPath(part, false)) {
        const bool full = errno == ENOSPC;
        QFile::remove(part);
        fail(full ? noSpace(target) : QStringLiteral("Filen '%1' kunne ikke skrives færdig.").arg(native(target)));
    }
    if (::rename(QFile::encodeName(part).constData(), QFile::encodeName(target).constData()) != 0) {
        const bool full = errno == ENOSPC;
        QFile::remove(part);
        fail(full ? noSpace(target) : QStringLiteral("Filen '%1' kunne ikke gemmes.").arg(native(target)));
    }
    syncPath(QFileInfo(target).absolutePath(), true);
}

// A byte-for-byte copy, for a file that cannot be read through SQLite, and
// for a backup on its way back in (checked as the copy it is).
void copyBytes(const QString &from, const QString &target, const Progress &progress = {})
{
    const QString part = target + QStringLiteral(".del");
    createPrivate(part);
    QFile in(from);
    QFile out(part);
    bool ok = in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    const qint64 total = ok ? in.size() : 0;
    qint64 done = 0;
    bool stopped = false;
    bool full = false;
    while (ok && !stopped && !in.atEnd()) {
        const QByteArray chunk = in.read(1 << 20);
        errno = 0;
        ok = !chunk.isEmpty() && out.write(chunk) == chunk.size();
        full = !ok && errno == ENOSPC;
        done += chunk.size();
        if (ok && progress)
            stopped = !progress(done, total);
    }
    if (ok) {
        errno = 0;
        ok = out.flush();
        full = !ok && errno == ENOSPC;
    }
    out.close();
    if (stopped) {
        QFile::remove(part);
        cancelled();
    }
    if (!ok) {
        QFile::remove(part);
        if (full)
            fail(noSpace(target));
        fail(QStringLiteral("Filen '%1' kunne ikke kopieres til '%2'.").arg(native(from), native(target)));
    }
    publish(part, target);
}

QString stepFailure(int rc, const QString &target)
{
    switch (rc) {
    case SQLITE_FULL:
        return QStringLiteral("Der er ikke plads på disken til sikkerhedskopien '%1'. Der er intet gemt.")
            .arg(native(target));
    case SQLITE_LOCKED:
    case SQLITE_BUSY:
        return QStringLiteral("Sikkerhedskopien '%1' kan ikke tages, mens en ændring gemmes. Prøv igen.")
            .arg(native(target));
    case SQLITE_CORRUPT:
        return QStringLiteral("Databasefilen er beskadiget, så sikkerhedskopien '%1' ikke kunne tages.")
            .arg(native(target));
    default:
        return QStringLiteral("Sikkerhedskopien '%1' kunne ikke skrives (%2).")
            .arg(native(target), QString::fromUtf8(sqlite3_errstr(rc)));
    }
}

QString text(sqlite3_stmt *stmt, int column)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, column)));
}

// The rows a check pragma reports (at most 100); none when the file is sound.
QStringList runCheck(sqlite3 *db, const char *pragma)
{
    sqlite3_stmt *raw = nullptr;
    int rc = sqlite3_prepare_v2(db, pragma, -1, &raw, nullptr);
    sql::StatementPtr stmt(raw);
    if (rc != SQLITE_OK)
        return {QString::fromUtf8(sqlite3_errmsg(db))};
    QStringList faults;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW && faults.size() < 100) {
        const QString line = text(stmt.get(), 0);
        if (line != QLatin1String("ok"))
            faults << line;
    }
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        faults << QString::fromUtf8(sqlite3_errmsg(db));
    return faults;
}

// check() of `path`, naming the file as `shown` in its message.
QString checkFile(const QString &path, const QString &shown, const QString &password, QString *details)
{
    const QString name = native(shown);
    if (!QFileInfo::exists(path))
        return QStringLiteral("Filen '%1' blev ikke fundet.").arg(name);
    // A device, a FIFO or a huge file costs a message, not a hang.
    if (const QString problem = RegularFile::problem(path, RegularFile::DatabaseLimit); !problem.isEmpty())
        return problem;
    const QString notOurs = QStringLiteral("Filen '%1' er ikke en database fra Fjordkisten.").arg(name);
    // Read-only, and immutable so that a stray journal beside it is not played into it.
    const QByteArray uri = "file:" + QUrl::toPercentEncoding(QFileInfo(path).absoluteFilePath(), "/") + "?mode=ro&immutable=1";
    sqlite3 *raw = nullptr;
    const int rc = sqlite3_open_v2(uri.constData(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    sql::ConnectionPtr conn(raw);
    if (rc != SQLITE_OK)
        return notOurs;
    if (text::registerFunctions(conn.get()) != SQLITE_OK)
        return notOurs;
    try {
        // The password verifier first: a file that asks for too much work is
        // refused before any of it is done, and before a long integrity check.
        const QString missing = missingTable(conn.get());
        if (!missing.isEmpty())
            return QStringLiteral("Filen '%1' er ikke en database fra Fjordkisten (tabellen %2 mangler).")
                .arg(name, missing);
        auto verifier = sql::prepare(conn.get(), QStringLiteral("SELECT SALT, ITERATIONS, VERIFIER FROM SKODE"));
        if (!sql::step(conn.get(), verifier.get()))
            return notOurs;
        const PasswordVerifier stored{text(verifier.get(), 0).toLatin1(), sqlite3_column_int64(verifier.get(), 1),
                                      text(verifier.get(), 2).toLatin1()};
        verifier.reset();
        switch (verifyPassword(password.toUtf8(), stored)) {
        case PasswordCheck::Matches:
            break;
        case PasswordCheck::Wrong:
            return QStringLiteral("Filen '%1' har en anden adgangskode end databasen.").arg(name);
        case PasswordCheck::TooCostly:
            return tooCostlyMessage(name, stored.iterations);
        case PasswordCheck::Malformed:
            return notOurs;
        }
        if (fileSchemaVersion(conn.get()) > SchemaVersion)
            return QStringLiteral("Filen '%1' er fra en nyere udgave af Fjordkisten og kan ikke bruges.").arg(name);
    } catch (const DbError &e) {
        if (e.number() != ErrorNo::NotADatabase || !e.description().contains(QLatin1String("beskadiget")))
            return notOurs;
        // Damage found while reading the tables: the integrity check names it.
    }
    const QStringList faults = runCheck(conn.get(), "PRAGMA integrity_check");
    if (faults.isEmpty())
        return {};
    if (faults.join(QLatin1Char(' ')).contains(QLatin1String("not a database")))
        return notOurs;
    if (details)
        *details = faults.join(QLatin1Char('\n'));
    return QStringLiteral("Filen '%1' er beskadiget.").arg(name);
}

// A leftover of an interrupted restore gets a name with the time, beside it.
QString moveAside(const QString &path)
{
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return {};
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmm-ss"));
    const QString base = path.endsWith(QLatin1String(".del")) ? path.chopped(4) : path;
    QString aside = base + QLatin1Char('-') + stamp + QStringLiteral(".rest");
    for (int i = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++i)
        aside = base + QLatin1Char('-') + stamp + QLatin1Char('-') + QString::number(i) + QStringLiteral(".rest");
    if (::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) != 0)
        fail(QStringLiteral("Filen '%1' er tilbage fra en afbrudt gendannelse og kan ikke flyttes væk. Flyt eller "
                            "slet den, og prøv igen. Intet er ændret.")
                 .arg(native(path)));
    return aside;
}

} // namespace

QString defaultFolder(const QString &databaseFile)
{
    return QFileInfo(databaseFile).absolutePath() + QStringLiteral("/Sikkerhedskopier");
}

QString folder(const QString &databaseFile)
{
    const QString chosen = Settings::read(Settings::BackupFolder).trimmed();
    return chosen.isEmpty() ? defaultFolder(databaseFile) : chosen;
}

void setFolder(const QString &folder)
{
    Settings::write(Settings::BackupFolder, folder);
}

QString fileName(const QDateTime &when, bool automatic)
{
    return QStringLiteral("FJKISTE-") + when.toString(QStringLiteral("yyyy-MM-dd-HHmm-ss"))
           + (automatic ? QStringLiteral("-auto") : QString()) + QStringLiteral(".MDB");
}

void copyTo(Database &db, const QString &target, const Progress &progress)
{
    if (!db.isOpen())
        fail(QStringLiteral("Databasen er ikke åben."));
    const QString part = target + QStringLiteral(".del");
    createPrivate(part);
    sqlite3 *raw = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(part).constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    sql::ConnectionPtr dest(raw);
    sqlite3_backup *backup = nullptr;
    if (rc == SQLITE_OK)
        backup = sqlite3_backup_init(dest.get(), "main", db.handle(), "main");
    if (!backup) {
        const int code = dest ? sqlite3_errcode(dest.get()) : SQLITE_NOMEM;
        dest.reset();
        QFile::remove(part);
        fail(stepFailure(code, target));
    }
    bool stopped = false;
    do {
        rc = sqlite3_backup_step(backup, PagesPerStep);
        if (progress && (rc == SQLITE_OK || rc == SQLITE_DONE)) {
            const int total = sqlite3_backup_pagecount(backup);
            stopped = !progress(total - sqlite3_backup_remaining(backup), total);
        }
    } while (rc == SQLITE_OK && !stopped);
    sqlite3_backup_finish(backup);
    const int closed = sqlite3_close(dest.release());
    if (stopped || rc != SQLITE_DONE || closed != SQLITE_OK) {
        QFile::remove(part);
        QFile::remove(part + QStringLiteral("-journal"));
        if (stopped && rc != SQLITE_DONE)
            cancelled();
        fail(stepFailure(rc == SQLITE_DONE ? closed : rc, target));
    }
    QFile::remove(part + QStringLiteral("-journal"));
    publish(part, target);
}

QString make(Database &db, const QString &folder, bool automatic, const Progress &progress)
{
    if (!QDir().mkpath(folder))
        fail(QStringLiteral("Mappen '%1' til sikkerhedskopier kan ikke oprettes.").arg(native(folder)));
    QDateTime when = QDateTime::currentDateTime();
    QString target = QDir(folder).filePath(fileName(when, automatic));
    // Two backups in the same second get the next free second's name.
    for (int i = 0; QFileInfo::exists(target) && i < 60; ++i) {
        when = when.addSecs(1);
        target = QDir(folder).filePath(fileName(when, automatic));
    }
    copyTo(db, target, progress);
    return target;
}

QStringList list(const QString &folder)
{
    QStringList names = QDir(folder).entryList({QStringLiteral("FJKISTE-*.MDB")}, QDir::Files, QDir::Name);
    // The names carry the time, so the name order is the time order.
    std::reverse(names.begin(), names.end());
    for (QString &name : names)
        name = QDir(folder).filePath(name);
    return names;
}

void pruneAutomatic(const QString &folder, const QString &password, int keep)
{
    QStringList beyond;
    int seen = 0;
    for (const QString &path : list(folder)) {
        if (path.endsWith(QLatin1String("-auto.MDB")) && ++seen > keep)
            beyond << path;
    }
    if (beyond.isEmpty())
        return;
    const QString lastGood = newestGood(folder, password);
    for (const QString &path : std::as_const(beyond)) {
        if (path != lastGood)
            QFile::remove(path);
    }
}

QString check(const QString &path, const QString &password, QString *details)
{
    return checkFile(path, path, password, details);
}

QString quickCheck(Database &db, QString *details)
{
    if (!db.isOpen())
        return {};
    const QStringList faults = runCheck(db.handle(), "PRAGMA quick_check");
    if (faults.isEmpty())
        return {};
    if (details)
        *details = faults.join(QLatin1Char('\n'));
    return QStringLiteral("Databasefilen '%1' er beskadiget.").arg(native(db.path()));
}

QString newestGood(const QString &folder, const QString &password)
{
    for (const QString &path : list(folder)) {
        if (check(path, password).isEmpty())
            return path;
    }
    return {};
}

Restored restore(Database &db, const QString &databaseFile, const QString &backupPath, const QString &folder,
                 const QString &password, const Progress &progress)
{
    if (const QString problem = RegularFile::problem(backupPath, RegularFile::DatabaseLimit); !problem.isEmpty())
        throw DbError(ErrorNo::NotADatabase, problem + QStringLiteral(" Intet er ændret."));
    if (!QDir().mkpath(folder))
        fail(QStringLiteral("Mappen '%1' til sikkerhedskopier kan ikke oprettes.").arg(native(folder)));

    Restored result;
    // The copy is made beside the database file first, so that the last step
    // is one rename on the same disk. A leftover of an interrupted restore is
    // kept under another name: it is no use to us, but it is not ours to delete.
    const QString incoming = databaseFile + QStringLiteral(".gendan");
    for (const QString &leftover : {incoming + QStringLiteral(".del"), incoming}) {
        if (const QString aside = moveAside(leftover); !aside.isEmpty())
            result.movedAside = aside;
    }
    copyBytes(backupPath, incoming, progress);
    // What is checked is the copy that goes in, not the file it was copied
    // from: that may have changed since, or the copy may have gone wrong.
    QString details;
    if (const QString fault = checkFile(incoming, backupPath, password, &details); !fault.isEmpty()) {
        QFile::remove(incoming);
        throw DbError(ErrorNo::NotADatabase, fault + QStringLiteral(" Intet er ændret."), details);
    }

    // The current file is kept before anything replaces it.
    result.kept = QDir(folder).filePath(fileName(QDateTime::currentDateTime(), false)
                                            .replace(QLatin1String(".MDB"), QLatin1String("-foer-gendannelse.MDB")));
    try {
        bool copied = false;
        if (db.isOpen() && quickCheck(db).isEmpty()) {
            try {
                copyTo(db, result.kept);
                copied = true;
            } catch (const DbError &) {
                QFile::remove(result.kept);
            }
        }
        if (!copied && QFileInfo::exists(databaseFile))
            copyBytes(databaseFile, result.kept);
    } catch (...) {
        QFile::remove(incoming);
        throw;
    }

    db.close();
    // A journal left by a crash belongs to the old file: it goes with the kept copy.
    const QString journal = databaseFile + QStringLiteral("-journal");
    if (QFileInfo::exists(journal))
        QFile::rename(journal, result.kept + QStringLiteral("-journal"));
    if (::rename(QFile::encodeName(incoming).constData(), QFile::encodeName(databaseFile).constData()) != 0) {
        const bool full = errno == ENOSPC;
        QFile::remove(incoming);
        // The file as it was goes on being the program's database.
        db.open(databaseFile, password);
        if (full)
            fail(noSpace(databaseFile) + QStringLiteral(" Databasen er uændret."));
        fail(QStringLiteral("Databasefilen '%1' kunne ikke erstattes. Den er uændret.").arg(native(databaseFile)));
    }
    syncPath(QFileInfo(databaseFile).absolutePath(), true);
    try {
        db.open(databaseFile, password);
    } catch (const DbError &) {
        // Opening writes (the lock, the checks): one failing write must not
        // leave the program without its database. A second failure stands.
        db.open(databaseFile, password);
    }
    return result;
}

} // namespace fjk::Backup
