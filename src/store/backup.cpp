#include "backup.h"

#include "database.h"
#include "passwordhash.h"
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
        QFile::remove(part);
        fail(QStringLiteral("Filen '%1' kunne ikke skrives færdig.").arg(native(target)));
    }
    if (::rename(QFile::encodeName(part).constData(), QFile::encodeName(target).constData()) != 0) {
        QFile::remove(part);
        fail(QStringLiteral("Filen '%1' kunne ikke gemmes.").arg(native(target)));
    }
    syncPath(QFileInfo(target).absolutePath(), true);
}

// A byte-for-byte copy, for a file that cannot be read through SQLite.
void copyBytes(const QString &from, const QString &target)
{
    const QString part = target + QStringLiteral(".del");
    createPrivate(part);
    QFile in(from);
    QFile out(part);
    bool ok = in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    while (ok && !in.atEnd()) {
        const QByteArray chunk = in.read(1 << 20);
        ok = !chunk.isEmpty() && out.write(chunk) == chunk.size();
    }
    ok = ok && out.flush();
    out.close();
    if (!ok) {
        QFile::remove(part);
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

const char *const OurTables[] = {"TPERSON", "VFILM", "VMEDVIRK", "MMUSIK", "MSANGE", "MSOLISTER", "PPROGSPIL",
                                 "BBILLEDGRUPPE", "BBILLED", "EDATA", "ELABELS", "SVALGBOX", "SRAPLIST",
                                 "SRAPSORT", "SKODE"};

QString text(sqlite3_stmt *stmt, int column)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, column)));
}

// The first rows a check pragma reports, joined; "ok" when the file is sound.
QString runCheck(sqlite3 *db, const char *pragma)
{
    sqlite3_stmt *raw = nullptr;
    int rc = sqlite3_prepare_v2(db, pragma, -1, &raw, nullptr);
    sql::StatementPtr stmt(raw);
    if (rc != SQLITE_OK)
        return QString::fromUtf8(sqlite3_errmsg(db));
    QStringList faults;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW && faults.size() < 3)
        faults << text(stmt.get(), 0);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        faults << QString::fromUtf8(sqlite3_errmsg(db));
    return faults.isEmpty() ? QStringLiteral("ok") : faults.join(QStringLiteral("; "));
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

void pruneAutomatic(const QString &folder, int keep)
{
    int seen = 0;
    for (const QString &path : list(folder)) {
        if (!path.endsWith(QLatin1String("-auto.MDB")))
            continue;
        if (++seen > keep)
            QFile::remove(path);
    }
}

QString check(const QString &path, const QString &password)
{
    const QString name = native(path);
    if (!QFileInfo(path).isFile())
        return QStringLiteral("Filen '%1' blev ikke fundet.").arg(name);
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
    const QString integrity = runCheck(conn.get(), "PRAGMA integrity_check");
    if (integrity.contains(QLatin1String("not a database")) || integrity.contains(QLatin1String("file is not")))
        return notOurs;
    if (integrity != QLatin1String("ok"))
        return QStringLiteral("Filen '%1' er beskadiget: %2").arg(name, integrity);
    try {
        auto tables = sql::prepare(conn.get(), QStringLiteral("SELECT upper(name) FROM sqlite_master WHERE type = 'table'"));
        QStringList present;
        while (sql::step(conn.get(), tables.get()))
            present << text(tables.get(), 0);
        for (const char *table : OurTables) {
            if (!present.contains(QLatin1String(table)))
                return QStringLiteral("Filen '%1' er ikke en database fra Fjordkisten (tabellen %2 mangler).")
                    .arg(name, QLatin1String(table));
        }
        auto version = sql::prepare(conn.get(), QStringLiteral("PRAGMA user_version"));
        if (sql::step(conn.get(), version.get()) && sqlite3_column_int(version.get(), 0) > SchemaVersion)
            return QStringLiteral("Filen '%1' er fra en nyere udgave af Fjordkisten og kan ikke bruges.").arg(name);
        auto verifier = sql::prepare(conn.get(), QStringLiteral("SELECT SALT, ITERATIONS, VERIFIER FROM SKODE"));
        if (!sql::step(conn.get(), verifier.get()))
            return notOurs;
        const QByteArray salt = QByteArray::fromHex(text(verifier.get(), 0).toLatin1());
        const qint64 iterations = sqlite3_column_int64(verifier.get(), 1);
        const QByteArray expected = QByteArray::fromHex(text(verifier.get(), 2).toLatin1());
        if (salt.isEmpty() || expected.isEmpty() || iterations < 1 || iterations > 10'000'000)
            return notOurs;
        const QByteArray computed = pbkdf2Sha256(password.toUtf8(), salt, static_cast<int>(iterations),
                                                 static_cast<int>(expected.size()));
        if (!constantTimeEquals(computed, expected))
            return QStringLiteral("Filen '%1' har en anden adgangskode end databasen.").arg(name);
    } catch (const DbError &) {
        return notOurs;
    }
    return {};
}

QString quickCheck(Database &db)
{
    if (!db.isOpen())
        return {};
    const QString result = runCheck(db.handle(), "PRAGMA quick_check");
    if (result == QLatin1String("ok"))
        return {};
    return QStringLiteral("Databasefilen '%1' er beskadiget: %2").arg(native(db.path()), result);
}

QString newestGood(const QString &folder, const QString &password)
{
    for (const QString &path : list(folder)) {
        if (check(path, password).isEmpty())
            return path;
    }
    return {};
}

QString restore(Database &db, const QString &databaseFile, const QString &backupPath, const QString &folder,
                const QString &password)
{
    if (const QString fault = check(backupPath, password); !fault.isEmpty())
        throw DbError(ErrorNo::NotADatabase, fault + QStringLiteral(" Intet er ændret."));
    if (!QDir().mkpath(folder))
        fail(QStringLiteral("Mappen '%1' til sikkerhedskopier kan ikke oprettes.").arg(native(folder)));

    // The checked copy is made beside the database file first, so that the
    // last step is one rename on the same disk.
    const QString incoming = databaseFile + QStringLiteral(".gendan");
    QFile::remove(incoming);
    copyBytes(backupPath, incoming);

    // The current file is kept before anything replaces it.
    QString kept = QDir(folder).filePath(fileName(QDateTime::currentDateTime(), false)
                                             .replace(QLatin1String(".MDB"), QLatin1String("-foer-gendannelse.MDB")));
    try {
        bool copied = false;
        if (db.isOpen() && quickCheck(db).isEmpty()) {
            try {
                copyTo(db, kept);
                copied = true;
            } catch (const DbError &) {
                QFile::remove(kept);
            }
        }
        if (!copied && QFileInfo::exists(databaseFile))
            copyBytes(databaseFile, kept);
    } catch (...) {
        QFile::remove(incoming);
        throw;
    }

    db.close();
    // A journal left by a crash belongs to the old file: it goes with the kept copy.
    const QString journal = databaseFile + QStringLiteral("-journal");
    if (QFileInfo::exists(journal))
        QFile::rename(journal, kept + QStringLiteral("-journal"));
    if (::rename(QFile::encodeName(incoming).constData(), QFile::encodeName(databaseFile).constData()) != 0) {
        QFile::remove(incoming);
        fail(QStringLiteral("Databasefilen '%1' kunne ikke erstattes. Den er uændret.").arg(native(databaseFile)));
    }
    syncPath(QFileInfo(databaseFile).absolutePath(), true);
    db.open(databaseFile, password);
    return kept;
}

} // namespace fjk::Backup
