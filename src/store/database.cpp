// SPDX-License-Identifier: GPL-3.0-or-later
// The database connection: opening, password check, lock, collation and functions.

#include "database.h"

#include "convert.h"
#include "passwordhash.h"
#include "schemaupgrade.h"
#include "sqldialect.h"
#include "sqlstatement.h"
#include "textcompare.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <sqlite3.h>

#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fjk {

namespace {

// Length of the random salt made for each new file's password verifier. createFile stores it
// hex-encoded, so 16 bytes become 32 characters.
constexpr int SaltBytes = 16;
// Upper bound on cached dialect translations. When translate() finds the cache this full it
// empties it all at once instead of evicting single entries, so memory stays bounded at the cost
// of translating again.
constexpr qsizetype TranslationCacheLimit = 4096;

// Matches on the declared type text alone. "varchar(40) " trims and upper-cases to "VARCHAR(40)",
// which starts with VARCHAR and is Text. The integer, date and boolean names must match whole, so
// "INT(11)" or "DATETIME" fall through to Other.
ColumnKind kindOf(const QString &declared)
{
    const QString t = declared.trimmed().toUpper();
    if (t.startsWith(QLatin1String("TEXT")) || t.startsWith(QLatin1String("VARCHAR"))
        || t.startsWith(QLatin1String("CHAR")))
        return ColumnKind::Text;
    if (t == QLatin1String("INTEGER") || t == QLatin1String("INT") || t == QLatin1String("BIGINT")
        || t == QLatin1String("SMALLINT"))
        return ColumnKind::Integer;
    if (t == QLatin1String("DATE"))
        return ColumnKind::Date;
    if (t == QLatin1String("BOOLEAN") || t == QLatin1String("BOOL"))
        return ColumnKind::Boolean;
    return ColumnKind::Other;
}

// Text form of a value for messages and Text columns. A date comes out day-month-year, e.g. 1
// January 1997 as "01-01-1997", the same form the date error message asks the user to type. Any
// other value uses QVariant's own string conversion.
QString shown(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(QStringLiteral("dd-MM-yyyy"));
    return value.toString();
}

// True only for a string that trimSpaces leaves empty. toStorage stores such a value as NULL in
// integer, date and boolean columns instead of rejecting it. A value of any other type is never
// blank here.
bool isBlankText(const QVariant &value)
{
    return value.typeId() == QMetaType::QString && trimSpaces(value.toString()).isEmpty();
}

// A refusal of our own, whose description is already the one to show.
class Refused final : public DbError
{
public:
    using DbError::DbError;
};

QString shownPath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// The lines of PRAGMA quick_check that name faults (at most `limit`), or none
// when the file is sound. A check that cannot run is a fault itself.
QStringList quickCheckFaults(sqlite3 *db, int limit)
{
    // The argument caps how many fault lines the engine reports.
    const QByteArray pragma = "PRAGMA quick_check(" + QByteArray::number(limit) + ")";
    sqlite3_stmt *raw = nullptr;
    int rc = sqlite3_prepare_v2(db, pragma.constData(), -1, &raw, nullptr);
    // Owns the statement even when preparing failed, so it is finalized on every return path.
    const sql::StatementPtr stmt(raw);
    if (rc != SQLITE_OK)
        return {QString::fromUtf8(sqlite3_errmsg(db))};
    QStringList faults;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        const auto *line = reinterpret_cast<const char *>(sqlite3_column_text(raw, 0));
        // A sound file answers with the single row "ok". Any other row, including a NULL, is kept
        // as a fault line.
        if (!line || qstrcmp(line, "ok") != 0)
            faults << QString::fromUtf8(line ? line : "");
    }
    // An error while stepping is appended as a fault, so a check that stops midway never reads as
    // sound.
    if (rc != SQLITE_DONE)
        faults << QString::fromUtf8(sqlite3_errmsg(db));
    return faults;
}

[[noreturn]] void notOpen()
{
    throw DbError(ErrorNo::EngineError, QStringLiteral("Databasen er ikke åben."));
}

// Creates `path` owner-only, or takes an existing empty file (a temporary
// file made for us) and makes it owner-only. Returns true when it made the file.
bool prepareNewFile(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    // O_EXCL makes the call fail with EEXIST when anything already exists at the path, so an
    // existing file is never truncated. The mode gives the owner alone read and write before any
    // data goes in.
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    // An existing empty regular file is adopted and narrowed to owner-only. Returning false keeps
    // createFile from removing a file it did not make if creation later fails.
    if (errno == EEXIST && QFileInfo(path).isFile() && QFileInfo(path).size() == 0) {
        if (::chmod(native.constData(), S_IRUSR | S_IWUSR) != 0)
            throw DbError(ErrorNo::EngineError,
                          QStringLiteral("Filen '%1' kan ikke gøres privat for brugeren.").arg(path));
        return false;
    }
    // A file that already has content is refused rather than overwritten.
    if (errno == EEXIST)
        throw DbError(ErrorNo::EngineError,
                      QStringLiteral("Filen '%1' findes allerede og bliver ikke overskrevet.").arg(path));
    throw DbError(ErrorNo::EngineError, QStringLiteral("Filen '%1' kan ikke oprettes.").arg(path));
}

} // namespace

// Private state of Database: the connection, the schema as read from the file, a cache of
// translated SQL and one remembered keyset. close() resets every part of it.
struct Database::Impl
{
    // Columns in declared order, plus lookups keyed by upper-case name. Lookups ignore case while
    // messages keep the declared spelling.
    struct Table
    {
        QString name;
        QStringList columns;
        QHash<QString, ColumnKind> kinds; // upper-case column name -> kind
        QHash<QString, QString> names;    // upper-case column name -> name as declared
    };

    sql::ConnectionPtr conn;
    QString path;
    QHash<QString, Table> tables; // upper-case table name
    // Upper-case names of the DATE columns of all tables in one set, whichever table they belong
    // to. translate() hands it to SqlDialect::toSqlite.
    QSet<QString> dateColumns;
    // Dialect SQL mapped to SQLite SQL. It is mutable because translate() is const and fills the
    // cache lazily.
    mutable QHash<QString, QString> translations;

    // One cached list of rowids for a FROM/ON clause. It is valid only while the connection's
    // total change count still equals `changes`. The default -1 never matches an open connection,
    // whose count is never negative.
    struct Keyset
    {
        QString fromOn;
        QList<qint64> rowids;
        qint64 changes = -1;
    } keyset;

    // Rebuilds tables and dateColumns from sqlite_master and skips the engine's own sqlite_
    // tables. open() calls it after upgradeSchema, so it sees the upgraded columns.
    void loadSchema()
    {
        tables.clear();
        dateColumns.clear();
        sqlite3 *db = conn.get();
        auto list = sql::prepare(db, QStringLiteral(
                                         "SELECT name FROM sqlite_master WHERE type = 'table' "
                                         "AND substr(name, 1, 7) <> 'sqlite_' ORDER BY name"));
        // One table_info statement serves every table: it is reset and rebound for each one
        // instead of being prepared again.
        auto info = sql::prepare(db, QStringLiteral("SELECT name, type FROM pragma_table_info(?)"));
        while (sql::step(db, list.get())) {
            Table table;
            table.name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(list.get(), 0)));
            // Reset so the statement, finished by the previous table's loop, can be bound and run
            // again.
            sqlite3_reset(info.get());
            sql::bind(db, info.get(), 1, table.name);
            while (sql::step(db, info.get())) {
                const QString column =
                    QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(info.get(), 0)));
                const ColumnKind kind =
                    kindOf(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(info.get(), 1))));
                table.columns.append(column);
                table.kinds.insert(column.toUpper(), kind);
                table.names.insert(column.toUpper(), column);
                if (kind == ColumnKind::Date)
                    dateColumns.insert(column.toUpper());
            }
            // Keyed by upper-case name, so table() finds "skode" and "SKODE" alike.
            tables.insert(table.name.toUpper(), table);
        }
    }

    // Reads the password verifier; throws Refused for a file that is not ours
    // or asks for too much work, DbError(WrongPassword) for the wrong password.
    void checkPassword(const QString &path, const QString &password)
    {
        sqlite3 *db = conn.get();
        sql::StatementPtr stmt;
        try {
            // A prepare failure reported as SyntaxError, such as a file without this table,
            // becomes NotADatabase with no text. open() later replaces that with its
            // not-a-database sentence. Other errors pass through unchanged.
            stmt = sql::prepare(db, QStringLiteral("SELECT SALT, ITERATIONS, VERIFIER FROM SKODE"));
        } catch (const DbError &e) {
            if (e.number() != ErrorNo::SyntaxError)
                throw;
            throw DbError(ErrorNo::NotADatabase, QString()); // an SQLite file, but not ours
        }
        // A SKODE table without a row holds no verifier, so the file is treated as not ours.
        if (!sql::step(db, stmt.get()))
            throw DbError(ErrorNo::NotADatabase, QString());
        // Salt and verifier are read as text columns, the hex form createFile writes.
        const PasswordVerifier verifier{
            QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(stmt.get(), 0))),
            sqlite3_column_int64(stmt.get(), 1),
            QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(stmt.get(), 2)))};
        // The result decides the outcome. Malformed leaves the switch and falls through to the
        // generic NotADatabase below.
        switch (verifyPassword(password.toUtf8(), verifier)) {
        case PasswordCheck::Matches:
            return;
        case PasswordCheck::Wrong:
            throw Refused(ErrorNo::WrongPassword, QStringLiteral("Adgangskoden til databasen er forkert."));
        case PasswordCheck::TooCostly:
            // TooCostly and Wrong are thrown as Refused so that open() passes their own message
            // through instead of replacing it.
            throw Refused(ErrorNo::NotADatabase, tooCostlyMessage(shownPath(path), verifier.iterations));
        case PasswordCheck::Malformed:
            break;
        }
        throw DbError(ErrorNo::NotADatabase, QString());
    }

    // Our tables, of this version or an earlier one that upgradeSchema() knows.
    void checkSchema(const QString &path)
    {
        // A non-empty result names a table the file lacks. The file is refused before anything is
        // written to it.
        const QString missing = missingTable(conn.get());
        if (!missing.isEmpty())
            throw Refused(ErrorNo::NotADatabase,
                          QStringLiteral("Databasefilen '%1' er fra en anden udgave af programmet (tabellen %2 "
                                         "mangler) og kan ikke bruges. Filen er ikke ændret.")
                              .arg(shownPath(path), missing));
        // Only a newer schema is refused here; an older one is left for upgradeSchema later in
        // open().
        if (fileSchemaVersion(conn.get()) > SchemaVersion)
            throw Refused(ErrorNo::NotADatabase,
                          QStringLiteral("Databasefilen '%1' er fra en nyere udgave af Fjordkisten og kan ikke "
                                         "bruges af denne. Filen er ikke ændret.")
                              .arg(shownPath(path)));
    }

    void checkIntegrity(const QString &path)
    {
        // The engine's own lines are many and in English: they go behind
        // "Vis detaljer", the sentence above them says what it means.
        const QStringList faults = quickCheckFaults(conn.get(), 100);
        // Up to 100 engine lines travel as the error's details, joined one per line.
        if (!faults.isEmpty())
            throw Refused(ErrorNo::DatabaseDamaged,
                          QStringLiteral("Databasefilen '%1' er beskadiget.").arg(shownPath(path)),
                          faults.join(QLatin1Char('\n')));
    }

    // Case-insensitive lookup. The pointer points into `tables` and dangles once loadSchema() or
    // close() clears it.
    const Table *table(const QString &name) const
    {
        const auto it = tables.constFind(name.toUpper());
        return it == tables.constEnd() ? nullptr : &it.value();
    }
};

Database::Database() : d(std::make_unique<Impl>()) {}

Database::~Database()
{
    // Closing here releases the connection even when the caller never called close().
    close();
}

void Database::open(const QString &path, const QString &password, IfDamaged ifDamaged)
{
    // The previous connection and its cached state go first, so a failed open leaves the object
    // closed rather than still on the old file.
    close();
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        throw DbError(ErrorNo::FileNotFound, QStringLiteral("Filen '%1' blev ikke fundet.").arg(path));

    sqlite3 *raw = nullptr;
    // One thread uses the connection, so SQLite's own locking of it is not needed.
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &raw,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    // Owned even on failure: SQLite can hand back a handle that carries the error, and that handle
    // must still be closed.
    sql::ConnectionPtr conn(raw);
    if (rc != SQLITE_OK) {
        // A null handle means SQLite could not even allocate the connection.
        if (!conn)
            throw DbError(ErrorNo::EngineError, QStringLiteral("Der er ikke hukommelse nok til at åbne databasen."));
        throw DbError(rc == SQLITE_CANTOPEN || rc == SQLITE_PERM ? ErrorNo::FileNotFound : ErrorNo::EngineError,
                      QStringLiteral("Filen '%1' kan ikke åbnes til læsning og skrivning.").arg(path));
    }
    d->conn = std::move(conn);
    try {
        // The text functions are registered before the first statement runs. A failure becomes a
        // DbError, handled by the catch blocks below.
        if (const int frc = text::registerFunctions(d->conn.get()); frc != SQLITE_OK)
            sql::raise(d->conn.get(), frc);
        // Settings of this connection only; none of them writes to the file.
        // In exclusive mode the shared lock that the first read takes is
        // kept, so the file checked below is the file that is then used.
        sql::exec(d->conn.get(), QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"));
        // Sorting a whole collection (the name lists) stays in memory instead
        // of spilling to temporary files.
        sql::exec(d->conn.get(), QStringLiteral("PRAGMA cache_size=-32768"));
        sql::exec(d->conn.get(), QStringLiteral("PRAGMA temp_store=MEMORY"));

        // Checked before anything is written: a file that is refused is left
        // as it was. (A journal left by a crash is played back by the first
        // read: that is the engine putting back the last saved state.)
        d->checkPassword(path, password);
        d->checkSchema(path);
        // Any other IfDamaged choice skips the quick check, so a damaged file can still be opened.
        if (ifDamaged == IfDamaged::Refuse)
            d->checkIntegrity(path);
        // Checked before the first write, so a read-only file is refused while it is still
        // unchanged.
        if (sqlite3_db_readonly(d->conn.get(), "main") == 1)
            throw Refused(ErrorNo::EngineError,
                          QStringLiteral("Filen '%1' er skrivebeskyttet, men Fjordkisten skal kunne skrive i den.")
                              .arg(path));

        // Accepted: from here on the file may be written.
        sql::exec(d->conn.get(), QStringLiteral("PRAGMA journal_mode=DELETE"));
        // FULL syncs the journal and database at each commit, so a committed change survives a
        // crash.
        sql::exec(d->conn.get(), QStringLiteral("PRAGMA synchronous=FULL"));
        // BEGIN EXCLUSIVE takes the write lock, which exclusive mode keeps.
        sql::exec(d->conn.get(), QStringLiteral("BEGIN EXCLUSIVE; COMMIT"));
        // No child row may outlive or precede its parent. A file of an
        // earlier version gets its foreign keys now, once.
        sql::exec(d->conn.get(), QStringLiteral("PRAGMA foreign_keys=ON"));
        // Runs with the write lock held and foreign keys already on. loadSchema() then reads the
        // upgraded tables.
        upgradeSchema(d->conn.get());
        d->loadSchema();
    } catch (const Refused &e) {
        // A Refused is rethrown as a plain DbError with the same number, description and details.
        // Callers then see a single exception type.
        close();
        throw DbError(e.number(), e.description(), e.details());
    } catch (const DbError &e) {
        // Read before close(), which destroys the handle holding the error code. The mask keeps
        // the primary result code out of an extended one.
        const bool corrupt = d->conn && (sqlite3_errcode(d->conn.get()) & 0xFF) == SQLITE_CORRUPT;
        close();
        // Too damaged to read even the password verifier (a file cut short).
        if (corrupt)
            throw DbError(ErrorNo::NotADatabase,
                          QStringLiteral("Databasefilen '%1' er beskadiget og kan ikke åbnes.").arg(shownPath(path)),
                          e.description());
        switch (e.number()) {
        case ErrorNo::FileInUse:
            throw DbError(ErrorNo::FileInUse,
                          QStringLiteral("Filen '%1' er allerede åbnet af et andet program.").arg(path));
        // Adds the user-facing sentence and keeps the original description as details. The
        // empty-text errors from checkPassword end up here.
        case ErrorNo::NotADatabase:
            throw DbError(ErrorNo::NotADatabase,
                          QStringLiteral("Filen '%1' er ikke en database, som Fjordkisten kan åbne.").arg(path),
                          e.description());
        default:
            throw;
        }
    }
    // Set only after every check passed; close() had cleared it.
    d->path = path;
}

void Database::close() noexcept
{
    d->conn.reset();
    d->path.clear();
    d->tables.clear();
    d->dateColumns.clear();
    d->translations.clear();
    // The keyset goes too: a new connection's change count starts again, so an old keyset could
    // otherwise match by chance.
    d->keyset = {};
}

bool Database::isOpen() const noexcept
{
    return d->conn != nullptr;
}

QString Database::path() const
{
    return d->path;
}

sqlite3 *Database::handle() const noexcept
{
    return d->conn.get();
}

QString Database::translate(const QString &dialectSql) const
{
    // Cached by exact text. Two statements that differ only in whitespace are translated and
    // cached separately.
    const auto it = d->translations.constFind(dialectSql);
    if (it != d->translations.constEnd())
        return it.value();
    // Uses the dateColumns of the open file; with no file open that set is empty.
    QString translated = SqlDialect::toSqlite(dialectSql, d->dateColumns);
    if (d->translations.size() >= TranslationCacheLimit)
        d->translations.clear();
    d->translations.insert(dialectSql, translated);
    return translated;
}

void Database::execNative(const QString &sqliteSql)
{
    // Every native statement needs an open connection; without one, notOpen() throws.
    if (!d->conn)
        notOpen();
    sql::exec(d->conn.get(), sqliteSql);
}

// An unknown table or column both give Other, which toStorage passes through unchanged.
ColumnKind Database::columnKind(const QString &table, const QString &column) const
{
    const Impl::Table *t = d->table(table);
    return t ? t->kinds.value(column.toUpper(), ColumnKind::Other) : ColumnKind::Other;
}

QStringList Database::columns(const QString &table) const
{
    const Impl::Table *t = d->table(table);
    return t ? t->columns : QStringList();
}

const QSet<QString> &Database::dateColumns() const
{
    return d->dateColumns;
}

QVariant Database::toStorage(const QString &table, const QString &column, const QVariant &value,
                            const QString &shownName) const
{
    // Invalid and null values become NULL for every kind, before the kind is looked up.
    if (!value.isValid() || value.isNull())
        return {};
    const Impl::Table *t = d->table(table);
    const ColumnKind kind = t ? t->kinds.value(column.toUpper(), ColumnKind::Other) : ColumnKind::Other;
    // Messages name the import column when shownName is given, else the field by its declared
    // spelling.
    const QString name = shownName.isEmpty()
                             ? QStringLiteral("feltet ") + (t ? t->names.value(column.toUpper(), column) : column)
                             : QStringLiteral("kolonnen \"%1\"").arg(shownName);

    switch (kind) {
    case ColumnKind::Text:
        // Strings are kept as given. Other values go through shown(), so a date put into a text
        // column is stored as dd-MM-yyyy.
        if (value.typeId() == QMetaType::QString)
            return value;
        return shown(value);
    case ColumnKind::Integer: {
        if (isBlankText(value))
            return {};
        switch (value.typeId()) {
        case QMetaType::Bool:
            return QVariant::fromValue<qint64>(value.toBool() ? 1 : 0);
        case QMetaType::Double:
        case QMetaType::Float:
            // Finite doubles are rounded: 2.4 gives 2 and 2.5 gives 3. NaN and infinity fall
            // through to the error.
            if (std::isfinite(value.toDouble()))
                return QVariant::fromValue<qint64>(qRound64(value.toDouble()));
            break;
        case QMetaType::QString: {
            // The whole trimmed text must be digits with an optional sign. " 42 " gives 42, while
            // "4.0" or "1e3" are errors. toLongLong also reports failure on overflow, so a number
            // too large for 64 bits is an error as well.
            static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
            const QString text = trimSpaces(value.toString());
            bool ok = false;
            const qint64 number = integer.match(text).hasMatch() ? text.toLongLong(&ok) : 0;
            if (ok)
                return QVariant::fromValue<qint64>(number);
            break;
        }
        // Any other type uses QVariant's own integer conversion.
        default: {
            bool ok = false;
            const qint64 number = value.toLongLong(&ok);
            if (ok)
                return QVariant::fromValue<qint64>(number);
        }
        }
        throw DbError(ErrorNo::TypeMismatch,
                      QStringLiteral("'%1' er ikke et tal og kan ikke gemmes i %2.").arg(shown(value), name));
    }
    case ColumnKind::Date: {
        if (isBlankText(value))
            return {};
        // Stored as ISO text, e.g. 1 January 1997 as "1997-01-01". A date-time keeps only its
        // date.
        if (value.typeId() == QMetaType::QDate && value.toDate().isValid())
            return value.toDate().toString(Qt::ISODate);
        if (value.typeId() == QMetaType::QDateTime && value.toDateTime().isValid())
            return value.toDateTime().date().toString(Qt::ISODate);
        if (value.typeId() == QMetaType::QString) {
            // A string counts only when parseDate accepts it; anything else falls through to the
            // error.
            if (const auto date = parseDate(value.toString()))
                return date->toString(Qt::ISODate);
        }
        throw DbError(ErrorNo::TypeMismatch,
                      QStringLiteral("'%1' er ikke en gyldig dato og kan ikke gemmes i %2. "
                                     "Skriv datoen som dag-måned-år, f.eks. '01-01-1997'.")
                          .arg(shown(value), name));
    }
    case ColumnKind::Boolean: {
        if (isBlankText(value))
            return {};
        if (value.typeId() == QMetaType::QString) {
            const QString text = trimSpaces(value.toString()).toLower();
            // The comparison ignores case. "-1" counts as yes, alongside 1 and the Danish and
            // English words.
            if (text == QLatin1String("1") || text == QLatin1String("-1") || text == QLatin1String("ja")
                || text == QLatin1String("true") || text == QLatin1String("sand"))
                return QVariant::fromValue<qint64>(1);
            if (text == QLatin1String("0") || text == QLatin1String("nej") || text == QLatin1String("false")
                || text == QLatin1String("falsk"))
                return QVariant::fromValue<qint64>(0);
            throw DbError(ErrorNo::TypeMismatch,
                          QStringLiteral("'%1' er hverken ja eller nej og kan ikke gemmes i %2.")
                              .arg(value.toString(), name));
        }
        // Values that are not strings use QVariant's own truth conversion, stored as 0 or 1.
        return QVariant::fromValue<qint64>(value.toBool() ? 1 : 0);
    }
    case ColumnKind::Other:
        break;
    }
    // Columns of kind Other, or unknown columns, store the value unchanged.
    return value;
}

void Database::createFile(const QString &path, const QString &password, const QString &schemaSql,
                          const QString &seedSql)
{
    // The same as the full overload, with no fill step.
    createFile(path, password, schemaSql, seedSql, {});
}

void Database::createFile(const QString &path, const QString &password, const QString &schemaSql,
                          const QString &seedSql, const std::function<void(sqlite3 *)> &fill)
{
    // Remembers whether this call made the file, so the failure path removes only a file it
    // created.
    const bool made = prepareNewFile(path);
    try {
        sqlite3 *raw = nullptr;
        const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
        sql::ConnectionPtr conn(raw);
        if (rc != SQLITE_OK) {
            if (!conn)
                throw DbError(ErrorNo::EngineError, QStringLiteral("Der er ikke hukommelse nok."));
            sql::raise(conn.get(), rc, path);
        }
        sqlite3 *db = conn.get();
        if (const int frc = text::registerFunctions(db); frc != SQLITE_OK)
            sql::raise(db, frc);
        // A new file that is thrown away on any failure needs no journal; it
        // is flushed to disk once, when whole.
        sql::exec(db, QStringLiteral("PRAGMA journal_mode=OFF"));
        sql::exec(db, QStringLiteral("PRAGMA synchronous=OFF"));
        // Schema, seed, verifier and fill all go into one transaction.
        sql::exec(db, QStringLiteral("BEGIN EXCLUSIVE"));
        sql::exec(db, schemaSql);
        if (!seedSql.trimmed().isEmpty())
            sql::exec(db, seedSql);

        // The verifier is PBKDF2-SHA256 of the password with a fresh salt at PasswordIterations.
        // Salt and key are stored hex, the form checkPassword reads back.
        const QByteArray salt = randomBytes(SaltBytes);
        const QByteArray verifier = pbkdf2Sha256(password.toUtf8(), salt, PasswordIterations);
        auto insert = sql::prepare(db, QStringLiteral("INSERT INTO SKODE (SALT, ITERATIONS, VERIFIER) VALUES (?, ?, ?)"));
        sql::bind(db, insert.get(), 1, QString::fromLatin1(salt.toHex()));
        sql::bind(db, insert.get(), 2, PasswordIterations);
        sql::bind(db, insert.get(), 3, QString::fromLatin1(verifier.toHex()));
        sql::step(db, insert.get());
        // Finalizes the insert before COMMIT and close, because sqlite3_close fails while
        // statements remain unfinalized.
        insert.reset();

        // fill works on the raw handle inside the same transaction, so a throw from it discards
        // the whole new file.
        if (fill)
            fill(db);
        sql::exec(db, QStringLiteral("COMMIT"));
        // Released first so the ConnectionPtr does not close the handle a second time. The result
        // of the close is checked.
        const int closeRc = sqlite3_close(conn.release());
        if (closeRc != SQLITE_OK)
            throw DbError(ErrorNo::EngineError, QStringLiteral("Databasefilen '%1' kunne ikke lukkes.").arg(path));
        // synchronous was OFF, so the finished file is flushed to disk once, here. A failure to
        // open or fsync counts as not written.
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        const bool flushed = fd >= 0 && ::fsync(fd) == 0;
        if (fd >= 0)
            ::close(fd);
        if (!flushed)
            throw DbError(ErrorNo::EngineError, QStringLiteral("Databasefilen '%1' kunne ikke skrives færdig.").arg(path));
    } catch (...) {
        if (made) {
            // The journal is removed as well. Neither file is touched when this call did not
            // create the path.
            QFile::remove(path);
            QFile::remove(path + QStringLiteral("-journal"));
        }
        throw;
    }
}

qint64 Database::changeCount() const noexcept
{
    // Gives -1 with no connection open; otherwise it is the count of rows changed since the
    // connection opened.
    return d->conn ? sqlite3_total_changes64(d->conn.get()) : -1;
}

void Database::rememberKeyset(const QString &sqliteFromOn, QList<qint64> rowids, qint64 changesAtStart)
{
    // A count that moved since the read means the rowids may be stale, so nothing is kept.
    if (!d->conn || changesAtStart != changeCount())
        return; // something changed while it was read
    // Rows read inside a transaction may still be rolled back, and a rollback
    // does not turn the change count back: only committed rows are kept.
    if (sqlite3_get_autocommit(d->conn.get()) == 0)
        return;
    // Replaces any earlier keyset: only one is kept at a time.
    d->keyset = {sqliteFromOn, std::move(rowids), changesAtStart};
}

const QList<qint64> *Database::rememberedKeyset(const QString &sqliteFromOn) const
{
    // The pointer stays valid until the next rememberKeyset() or close().
    if (!d->conn || d->keyset.changes != changeCount() || d->keyset.fromOn != sqliteFromOn)
        return nullptr;
    return &d->keyset.rowids;
}

void Database::raise(int sqliteCode, const QString &context) const
{
    // With no file open the handle passed on is null.
    sql::raise(d->conn.get(), sqliteCode, context);
}

Transaction::Transaction(Database &db) : m_db(db)
{
    // Savepoints nest, so a caller already inside a transaction is not disturbed.
    m_db.execNative(QStringLiteral("SAVEPOINT fjk_transaction"));
}

Transaction::~Transaction()
{
    if (m_done || !m_db.isOpen())
        return;
    // ROLLBACK TO undoes the changes but leaves the savepoint open, so RELEASE follows in the same
    // call. Errors are ignored because a destructor must not throw.
    sqlite3_exec(m_db.handle(), "ROLLBACK TO fjk_transaction; RELEASE fjk_transaction", nullptr, nullptr, nullptr);
}

// RELEASE commits when this is the outermost savepoint, otherwise it folds into the enclosing one.
// If it throws, m_done stays false and the destructor rolls back.
void Transaction::commit()
{
    m_db.execNative(QStringLiteral("RELEASE fjk_transaction"));
    m_done = true;
}

} // namespace fjk
