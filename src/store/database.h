// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to the database connection and its transactions.

#pragma once

#include "dberror.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

struct sqlite3;

namespace fjk {

// What a column holds, read from the declared type in the schema.
enum class ColumnKind { Text, Integer, Date, Boolean, Other };

// The one connection to FJKISTE.MDB for the life of the program.
//
// open() registers our NOCASE collation (Unicode case folding, Danish order:
// æ ø å after z) and LIKE (wildcards * ? # [..]), checks the file, and only
// then locks it exclusively, so that no other process can read or write it
// while we run, and brings older tables up to date. Every window, grid and
// report goes through this object.
class Database final
{
public:
    Database();
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // What open() does with a file that fails the integrity check.
    enum class IfDamaged { Refuse, OpenAsIs };

    // Checks the file before anything is written to it: the password against
    // the verifier kept in the file, that it holds our tables of this or an
    // earlier version, and (unless told to open it as it is) that it passes
    // the engine's quick check. A refused file is left exactly as it was.
    // Throws DbError: FileNotFound, WrongPassword, FileInUse, NotADatabase,
    // DatabaseDamaged (the check's own lines as its details).
    void open(const QString &path, const QString &password, IfDamaged ifDamaged = IfDamaged::Refuse);
    void close() noexcept;
    [[nodiscard]] bool isOpen() const noexcept;
    [[nodiscard]] QString path() const;
    [[nodiscard]] sqlite3 *handle() const noexcept;

    // Classic dialect (as the windows assemble it) -> SQLite SQL. Cached per text.
    [[nodiscard]] QString translate(const QString &dialectSql) const;

    // Runs SQLite SQL (already translated) that returns no rows; throws DbError.
    void execNative(const QString &sqliteSql);

    // Declared kind of a column; column names are matched without regard to case.
    // An unknown table or column gives ColumnKind::Other.
    [[nodiscard]] ColumnKind columnKind(const QString &table, const QString &column) const;
    // Column names of a table in schema order.
    [[nodiscard]] QStringList columns(const QString &table) const;
    // Names of every column declared DATE in any table (upper case).
    [[nodiscard]] const QSet<QString> &dateColumns() const;

    // Converts a value for storing in table.column: texts into numbers and
    // dates (dd-mm-yyyy and friends -> ISO), booleans into 0/1.
    // Throws DbError(TypeMismatch) with a Danish description when it cannot;
    // it names the column by shownName when the caller knows what the user
    // calls it (a grid column's caption), else by the column's own name.
    [[nodiscard]] QVariant toStorage(const QString &table, const QString &column, const QVariant &value,
                                     const QString &shownName = {}) const;

    // Makes a new database file from schema and seed SQL with a password
    // verifier and owner-only permissions. Used by the build tool and tests.
    static void createFile(const QString &path, const QString &password, const QString &schemaSql,
                           const QString &seedSql);
    // The same; `fill` runs on the new file inside the same transaction (rows
    // that need bound values, such as the postal codes). An existing empty
    // file at `path` is used (and made owner-only); any other existing file is refused.
    static void createFile(const QString &path, const QString &password, const QString &schemaSql,
                           const QString &seedSql, const std::function<void(sqlite3 *)> &fill);

    // The rows of one table in the order of a query, as a snapshot last read
    // them in full ("FROM T WHERE .. ORDER BY .."). A dynaset over the same
    // FROM part then need not sort again: an editor reads its name list and
    // opens its dynaset in the same order. Forgotten as soon as any row of
    // the file changes; rows read inside a transaction are not kept.
    void rememberKeyset(const QString &sqliteFromOn, QList<qint64> rowids, qint64 changesAtStart);
    [[nodiscard]] const QList<qint64> *rememberedKeyset(const QString &sqliteFromOn) const;
    [[nodiscard]] qint64 changeCount() const noexcept; // rows changed through this connection so far

    // Thrown SQLite failures become DbError with a Danish description.
    [[noreturn]] void raise(int sqliteCode, const QString &context = {}) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Begins a transaction and rolls it back unless commit() is reached.
class Transaction final
{
public:
    explicit Transaction(Database &db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();

private:
    Database &m_db;
    bool m_done = false;
};

} // namespace fjk
