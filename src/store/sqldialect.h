// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to the SQL dialect translator.

#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace fjk {

struct SqlToken
{
    enum class Kind { Space, Word, Number, String, QuotedName, Symbol };
    Kind kind;
    QString text; // as written (strings with their quotes)
    qsizetype pos; // offset in the SQL text
};

// The SQL dialect the windows assemble, and SQLite's.
//
// The windows write the classic desktop-database dialect: "&" joins texts and
// takes Null as empty, "*" "?" "#" are LIKE wildcards, double quotes and
// square brackets as in that dialect, a number may be glued to the next word
// ("12AND"). toSqlite() rewrites it token by token; texts in quotes are kept
// exactly as written.
class SqlDialect final
{
public:
    enum class Flavour { Classic, Sqlite };

    // Throws DbError(SyntaxError) for an unterminated text or unbalanced parentheses.
    [[nodiscard]] static QList<SqlToken> tokenize(const QString &sql, Flavour flavour = Flavour::Classic);

    // dateColumns: upper-case names of columns declared DATE; such a column on
    // the left of LIKE is matched in its dd-mm-yyyy form.
    [[nodiscard]] static QString toSqlite(const QString &classicSql, const QSet<QString> &dateColumns);

    // What a SELECT in SQLite SQL reads, as far as record sets need to know.
    struct SelectShape
    {
        bool isSelect = false;
        QString table;        // the one table after FROM, or empty for joins and subqueries
        bool star = false;    // "SELECT *" or "SELECT T.*"
        bool plainColumns = false; // only column names (maybe "T.COL"), no expressions or AS
        QStringList columns;  // the plain column names, without table
        QString selectList;   // text between SELECT and FROM
        QString fromOn;       // text from FROM to the end
        bool grouped = false; // GROUP BY, HAVING or a compound SELECT at the outer level
    };
    [[nodiscard]] static SelectShape analyzeSelect(const QString &sqliteSql);
};

} // namespace fjk
