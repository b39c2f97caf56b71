// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to the RAII helpers over the SQLite C API.

#pragma once

#include "dberror.h"

#include <QString>
#include <QVariant>

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

// Small RAII helpers over the SQLite C API, shared by the store's classes.
namespace fjk::sql {

struct ConnectionCloser
{
    void operator()(sqlite3 *db) const noexcept;
};
using ConnectionPtr = std::unique_ptr<sqlite3, ConnectionCloser>;

struct StatementFinalizer
{
    void operator()(sqlite3_stmt *stmt) const noexcept;
};
using StatementPtr = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// An SQLite failure as DbError with a Danish description. `context` (the SQL,
// a file name) is added to the description when given.
[[noreturn]] void raise(sqlite3 *db, int code, const QString &context = {});

// Prepares one statement. A failure is reported with `shownSql` (the text as
// the caller wrote it) when given, else with the SQLite text.
[[nodiscard]] StatementPtr prepare(sqlite3 *db, const QString &sqliteSql, const QString &shownSql = {});

// Steps once: true for a row, false when done; throws on failure.
bool step(sqlite3 *db, sqlite3_stmt *stmt, const QString &context = {});

// Binds a value by its type: null, integer, double, bool (0/1), QDate (ISO), text, bytes.
void bind(sqlite3 *db, sqlite3_stmt *stmt, int index, const QVariant &value);

// A column's value: null, qint64, double, QString (never a null QString for
// a stored text), QByteArray; with `asDate` an ISO text comes back as QDate.
[[nodiscard]] QVariant column(sqlite3_stmt *stmt, int index, bool asDate);

// True when the declared type of a result column is DATE.
[[nodiscard]] bool declaredDate(sqlite3_stmt *stmt, int index);

// Runs SQL that may hold several statements and returns no rows.
void exec(sqlite3 *db, const QString &sql);

} // namespace fjk::sql
