// SPDX-License-Identifier: GPL-3.0-or-later
// Small RAII helpers over the SQLite C API, shared by the store's classes.

#include "sqlstatement.h"

#include <QDate>
#include <QRegularExpression>

#include <sqlite3.h>

namespace fjk::sql {

// Deleter for ConnectionPtr. sqlite3_close_v2 does nothing for a null handle. If statements are
// still open, it defers the close until the last one is finalized instead of failing.
void ConnectionCloser::operator()(sqlite3 *db) const noexcept
{
    sqlite3_close_v2(db);
}

// Deleter for StatementPtr. sqlite3_finalize does nothing for a null statement, so an empty
// StatementPtr is harmless to destroy.
void StatementFinalizer::operator()(sqlite3_stmt *stmt) const noexcept
{
    sqlite3_finalize(stmt);
}

namespace {

// The engine's own words, in Danish where we know them.
QString engineMessage(sqlite3 *db)
{
    // A null handle gives an empty text, which then matches none of the patterns below and is
    // returned as it is.
    const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString();
    // Static, so each pattern is compiled once. Example: "no such column: navn" becomes "feltet
    // 'navn' findes ikke". Any message that no pattern matches is returned untranslated.
    static const QRegularExpression noColumn(QStringLiteral("^no such column: (.*)$"));
    static const QRegularExpression noTable(QStringLiteral("^no such table: (.*)$"));
    static const QRegularExpression near(QStringLiteral("^near \"(.*)\": syntax error$"));
    static const QRegularExpression ambiguous(QStringLiteral("^ambiguous column name: (.*)$"));
    if (const auto m = noColumn.match(msg); m.hasMatch())
        return QStringLiteral("feltet '%1' findes ikke").arg(m.captured(1));
    if (const auto m = noTable.match(msg); m.hasMatch())
        return QStringLiteral("tabellen '%1' findes ikke").arg(m.captured(1));
    if (const auto m = near.match(msg); m.hasMatch())
        return QStringLiteral("syntaksfejl ved '%1'").arg(m.captured(1));
    if (const auto m = ambiguous.match(msg); m.hasMatch())
        return QStringLiteral("feltet '%1' findes i flere tabeller").arg(m.captured(1));
    if (msg == QLatin1String("incomplete input"))
        return QStringLiteral("sætningen er ufuldstændig");
    return msg;
}

// The context goes on its own line after the description; an empty context leaves the text
// unchanged.
QString withContext(const QString &text, const QString &context)
{
    return context.isEmpty() ? text : text + QStringLiteral("\n") + context;
}

} // namespace

// Always throws, so callers can end a function with it.
void raise(sqlite3 *db, int code, const QString &context)
{
    // Read before the switch, while sqlite3_errmsg still holds the message for this failure.
    const QString engine = engineMessage(db);
    // Masking drops the extended part of the result code. For example, SQLITE_IOERR_READ (266) &
    // 0xFF gives 10, SQLITE_IOERR, so every extended code reaches its primary case.
    switch (code & 0xFF) {
    // Busy and locked get a fixed text without the engine's message, as do the next four cases;
    // corruption, mismatch, constraint, I/O and the default include it.
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        throw DbError(ErrorNo::FileInUse,
                      withContext(QStringLiteral("Databasen er i brug af et andet program og kan ikke læses "
                                                 "eller skrives nu."),
                                  context));
    case SQLITE_NOTADB:
        throw DbError(ErrorNo::NotADatabase,
                      withContext(QStringLiteral("Filen er ikke en database, som Fjordkisten kan læse."), context));
    case SQLITE_CANTOPEN:
        throw DbError(ErrorNo::FileNotFound, withContext(QStringLiteral("Filen kan ikke åbnes."), context));
    case SQLITE_READONLY:
    case SQLITE_PERM:
        throw DbError(ErrorNo::EngineError,
                      withContext(QStringLiteral("Databasen er skrivebeskyttet og kan ikke ændres."), context));
    case SQLITE_FULL:
        throw DbError(ErrorNo::EngineError,
                      withContext(QStringLiteral("Der er ikke plads på disken til databasen."), context));
    case SQLITE_CORRUPT:
        throw DbError(ErrorNo::NotADatabase,
                      withContext(QStringLiteral("Databasefilen er beskadiget (%1).").arg(engine), context));
    case SQLITE_MISMATCH:
        throw DbError(ErrorNo::TypeMismatch,
                      withContext(QStringLiteral("Værdien passer ikke til feltets type (%1).").arg(engine), context));
    case SQLITE_CONSTRAINT:
        throw DbError(ErrorNo::EngineError,
                      withContext(QStringLiteral("Ændringen blev afvist af databasen (%1).").arg(engine), context));
    case SQLITE_IOERR:
        throw DbError(ErrorNo::EngineError,
                      withContext(QStringLiteral("Fejl ved læsning eller skrivning af databasefilen (%1).").arg(engine),
                                  context));
    default:
        throw DbError(ErrorNo::EngineError,
                      withContext(QStringLiteral("Fejl i databasen (%1).").arg(engine), context));
    }
}

// Only the first statement in sqliteSql is compiled, because the tail pointer is not asked for;
// any text after it is ignored.
StatementPtr prepare(sqlite3 *db, const QString &sqliteSql, const QString &shownSql)
{
    const QByteArray utf8 = sqliteSql.toUtf8();
    sqlite3_stmt *raw = nullptr;
    // The byte length is passed, so SQLite reads exactly the UTF-8 bytes and needs no terminator.
    const int rc = sqlite3_prepare_v2(db, utf8.constData(), static_cast<int>(utf8.size()), &raw, nullptr);
    // Wrapped at once, so a statement returned with an error is still finalized when a throw below
    // unwinds.
    StatementPtr stmt(raw);
    // shown is the text used in every error message below.
    const QString shown = shownSql.isEmpty() ? sqliteSql : shownSql;
    // An exact comparison: only the plain SQLITE_ERROR code becomes a syntax error; any other code
    // goes through raise.
    if (rc == SQLITE_ERROR) {
        throw DbError(ErrorNo::SyntaxError,
                      QStringLiteral("Fejl i forespørgslen '%1': %2.").arg(shown, engineMessage(db)));
    }
    if (rc != SQLITE_OK)
        raise(db, rc, shown);
    // SQLite reports success with no statement when the text holds nothing to compile.
    if (!stmt) // only blanks or a comment
        throw DbError(ErrorNo::SyntaxError, QStringLiteral("Forespørgslen '%1' er tom.").arg(shown));
    return stmt;
}

// SQLITE_BUSY and every other code besides ROW and DONE throw through raise, with context added to
// the description.
bool step(sqlite3 *db, sqlite3_stmt *stmt, const QString &context)
{
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    raise(db, rc, context);
}

// index is SQLite's parameter number, counted from 1. An invalid or null QVariant binds SQL NULL.
void bind(sqlite3 *db, sqlite3_stmt *stmt, int index, const QVariant &value)
{
    int rc = SQLITE_OK;
    if (!value.isValid() || value.isNull()) {
        rc = sqlite3_bind_null(stmt, index);
    } else {
        switch (value.typeId()) {
        case QMetaType::Bool:
            rc = sqlite3_bind_int(stmt, index, value.toBool() ? 1 : 0);
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
            // All signed kinds and the narrower unsigned ones fit in a signed 64-bit value.
            rc = sqlite3_bind_int64(stmt, index, value.toLongLong());
            break;
        case QMetaType::ULong:
        case QMetaType::ULongLong:
            // The value is reinterpreted as signed 64-bit, so a value above 2^63−1 is stored as a
            // negative number.
            rc = sqlite3_bind_int64(stmt, index, static_cast<sqlite3_int64>(value.toULongLong()));
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(stmt, index, value.toDouble());
            break;
        case QMetaType::QDate: {
            // A date is stored as 10-character ISO text, the length column() checks for when asked
            // for a date.
            const QByteArray iso = value.toDate().toString(Qt::ISODate).toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes; iso is destroyed when this case ends.
            rc = sqlite3_bind_text(stmt, index, iso.constData(), static_cast<int>(iso.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            rc = sqlite3_bind_blob(stmt, index, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        // Every other type, QString included, is stored as its toString() text.
        default: {
            // constData() of an empty QByteArray is "", so an empty text stays a text, not null.
            const QByteArray text = value.toString().toUtf8();
            rc = sqlite3_bind_text(stmt, index, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
            break;
        }
        }
    }
    // Bind errors carry no context, since there is no SQL text at hand.
    if (rc != SQLITE_OK)
        raise(db, rc);
}

// The value follows the stored type of this row's cell, not the column's declared type.
QVariant column(sqlite3_stmt *stmt, int index, bool asDate)
{
    switch (sqlite3_column_type(stmt, index)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        return QVariant::fromValue<qint64>(sqlite3_column_int64(stmt, index));
    case SQLITE_FLOAT:
        return sqlite3_column_double(stmt, index);
    case SQLITE_BLOB: {
        const auto *data = static_cast<const char *>(sqlite3_column_blob(stmt, index));
        return QByteArray(data, sqlite3_column_bytes(stmt, index));
    }
    default: {
        const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(stmt, index));
        // Asked after sqlite3_column_text, so the count is the byte length of the UTF-8 text just
        // fetched.
        const int size = sqlite3_column_bytes(stmt, index);
        // Returns an empty but non-null QString, so a stored empty text stays distinct from NULL.
        if (size == 0)
            return QString(QLatin1String(""));
        const QString text = QString::fromUtf8(data, size);
        // Only a 10-character text is tried as a date; a text that is not a valid date comes back
        // as text.
        if (asDate && size == 10) {
            const QDate date = QDate::fromString(text, Qt::ISODate);
            if (date.isValid())
                return date;
        }
        return text;
    }
    }
}

// SQLite gives a null decltype for expression columns, so these are never dates. The comparison
// ignores case and must be exact: "date" counts, "DATETIME" does not.
bool declaredDate(sqlite3_stmt *stmt, int index)
{
    const char *decl = sqlite3_column_decltype(stmt, index);
    return decl && qstricmp(decl, "DATE") == 0;
}

// sqlite3_exec runs every statement in sql in turn and stops at the first failure.
void exec(sqlite3 *db, const QString &sql)
{
    const QByteArray utf8 = sql.toUtf8();
    char *error = nullptr;
    const int rc = sqlite3_exec(db, utf8.constData(), nullptr, nullptr, &error);
    // The message is freed at once; engineMessage reads sqlite3_errmsg instead.
    sqlite3_free(error);
    if (rc != SQLITE_OK) {
        // Unlike prepare, the code is masked here, so extended error codes also count as syntax
        // errors.
        if ((rc & 0xFF) == SQLITE_ERROR)
            throw DbError(ErrorNo::SyntaxError,
                          QStringLiteral("Fejl i SQL-sætningen '%1': %2.").arg(sql, engineMessage(db)));
        raise(db, rc, sql);
    }
}

} // namespace fjk::sql
