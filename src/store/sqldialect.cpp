// SPDX-License-Identifier: GPL-3.0-or-later
// The translator from the windows' SQL dialect to SQLite's, token by token.

#include "sqldialect.h"

#include "dberror.h"

#include <cctype>
#include <utility>

namespace fjk {

namespace {

using Kind = SqlToken::Kind;

// Declared noreturn so the tokenizer and renderer can stop at the first fault; the message carries
// the detail and the whole statement as the caller gave it.
[[noreturn]] void syntaxError(const QString &detail, const QString &sql)
{
    throw DbError(ErrorNo::SyntaxError,
                  QStringLiteral("Syntaksfejl (%1) i forespørgslen '%2'.").arg(detail, sql));
}

// Digits cannot start a word, so "12AND" splits into the number 12 and the word AND.
bool isWordStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

// After the first character, digits and "$" also continue a word.
bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// Compares case-insensitively and only Word tokens, so a quoted name such as [FROM] never counts
// as the keyword.
bool isWord(const SqlToken &t, const char *word)
{
    return t.kind == Kind::Word && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool isSymbol(const SqlToken &t, const char *symbol)
{
    return t.kind == Kind::Symbol && t.text == QLatin1String(symbol);
}

// Drops the first and last character of any quoted name, whatever its quote: [Navn], "Navn" and
// `Navn` all give Navn; a Word comes back unchanged.
QString unquotedName(const SqlToken &t)
{
    if (t.kind == Kind::QuotedName && t.text.size() >= 2)
        return t.text.mid(1, t.text.size() - 2);
    return t.text;
}

// Index of the matching ")" for the "(" at `open`.
qsizetype closingParen(const QList<SqlToken> &tokens, qsizetype open, qsizetype end)
{
    // Counting starts at the "(" itself, so depth is 1 after the first step and returns to 0 on
    // its partner; for "( a ( b ) )" the outer ")" is found, not the inner one.
    int depth = 0;
    for (qsizetype i = open; i < end; ++i) {
        if (isSymbol(tokens[i], "("))
            ++depth;
        else if (isSymbol(tokens[i], ")") && --depth == 0)
            return i;
    }
    return end; // tokenize() has checked the balance
}

// Words that cannot stand as a value next to "&".
bool isKeyword(const QString &word)
{
    // Keywords become units that are neither values nor names, so "AND & x" is rejected and a
    // keyword is never taken for a date column.
    static const QSet<QString> keywords{
        QStringLiteral("SELECT"), QStringLiteral("FROM"),   QStringLiteral("WHERE"),  QStringLiteral("AND"),
        QStringLiteral("OR"),     QStringLiteral("NOT"),    QStringLiteral("LIKE"),   QStringLiteral("ON"),
        QStringLiteral("JOIN"),   QStringLiteral("INNER"),  QStringLiteral("LEFT"),   QStringLiteral("OUTER"),
        QStringLiteral("ORDER"),  QStringLiteral("BY"),     QStringLiteral("GROUP"),  QStringLiteral("HAVING"),
        QStringLiteral("AS"),     QStringLiteral("IS"),     QStringLiteral("IN"),     QStringLiteral("BETWEEN"),
        QStringLiteral("UNION"),  QStringLiteral("SET"),    QStringLiteral("VALUES"), QStringLiteral("INTO"),
        QStringLiteral("UPDATE"), QStringLiteral("DELETE"), QStringLiteral("INSERT"), QStringLiteral("DISTINCT"),
        QStringLiteral("CASE"),   QStringLiteral("WHEN"),   QStringLiteral("THEN"),   QStringLiteral("ELSE"),
        QStringLiteral("END"),    QStringLiteral("ASC"),    QStringLiteral("DESC"),   QStringLiteral("ESCAPE"),
        QStringLiteral("EXISTS"), QStringLiteral("LIMIT")};
    return keywords.contains(word.toUpper());
}

// The dd-mm-yyyy text of an ISO date column, for LIKE patterns typed as the user sees dates.
QString dateAsText(const QString &column)
{
    // Reorders the yyyy-mm-dd text by position: characters 9–10 give the day, 6–7 the month, 1–4
    // the year, joined with "-".
    return QStringLiteral("(substr(%1,9,2)||'-'||substr(%1,6,2)||'-'||substr(%1,1,4))").arg(column);
}

// One piece of one parenthesis level: a run of spacing, a name with its dotted parts, a literal, a
// whole parenthesised group or function call, or a symbol; its flags drive the date and "&" passes
// below.
struct Unit
{
    explicit Unit(QString t, bool isSpace = false, bool isPrimary = false, bool isName = false)
        : text(std::move(t)), space(isSpace), primary(isPrimary), name(isName)
    {
    }
    QString text;
    bool space = false;
    bool primary = false; // a value: name, literal, group, function call
    bool name = false;    // a column name, maybe with its table
    // Set only for the "&" symbol; the "&" pass consumes every one that follows a value and
    // rejects any other.
    bool amp = false;
    QString lastName;     // upper-case last part of a name
};

// Works in three steps: tokens become units, with each parenthesised group rendered by a recursive
// call and its "&" chains rewritten before it becomes one value unit; then DATE columns before
// LIKE are rewritten; then "&" chains are joined. sql is used only in error messages.
QString renderLevel(const QList<SqlToken> &t, qsizetype begin, qsizetype end, const QSet<QString> &dateColumns,
                    const QString &sql)
{
    QList<Unit> units;
    for (qsizetype i = begin; i < end;) {
        const SqlToken &tok = t[i];
        switch (tok.kind) {
        case Kind::Space:
            units.append(Unit(tok.text, true));
            ++i;
            break;
        case Kind::Word:
        case Kind::QuotedName: {
            // A Word that is a keyword is neither a value nor a name; every other word, function
            // names included, starts out as a column name.
            const bool keyword = tok.kind == Kind::Word && isKeyword(tok.text);
            Unit u(tok.text, false, !keyword, !keyword);
            u.lastName = unquotedName(tok).toUpper();
            ++i;
            // Joins "T.COL", "[T].[COL]" and "T.*" into one unit, with lastName taken from the
            // last part, so "Bog.Dato" is looked up as DATO; a space beside the dot stops the
            // join.
            while (i + 1 < end && isSymbol(t[i], ".")
                   && (t[i + 1].kind == Kind::Word || t[i + 1].kind == Kind::QuotedName || isSymbol(t[i + 1], "*"))) {
                u.text += QLatin1Char('.') + t[i + 1].text;
                u.lastName = unquotedName(t[i + 1]).toUpper();
                i += 2;
            }
            units.append(u);
            break;
        }
        case Kind::Number: {
            Unit u(tok.text, false, true);
            // "12AND": the windows glue the joining word to a number.
            if (i + 1 < end && t[i + 1].kind == Kind::Word)
                u.text += QLatin1Char(' ');
            units.append(u);
            ++i;
            break;
        }
        case Kind::String:
            // Strings are values; by the time toSqlite renders them they are all single-quoted.
            units.append(Unit(tok.text, false, true));
            ++i;
            break;
        case Kind::Symbol:
            if (tok.text == QLatin1String("(")) {
                const qsizetype close = closingParen(t, i, end);
                const QString group = QLatin1Char('(') + renderLevel(t, i + 1, close, dateColumns, sql)
                                      + QLatin1Char(')');
                // A "(" right after a word, with no space between, is a call: "Len(x)" becomes one
                // unit that is a value but no longer a name, so it is never rewritten as a date;
                // "Len (x)" leaves the group as a separate value.
                if (!units.isEmpty() && units.last().name && i > begin && t[i - 1].kind == Kind::Word) {
                    // a function call: one value together with its name
                    units.last().text += group;
                    units.last().name = false;
                } else {
                    units.append(Unit(group, false, true));
                }
                // Resumes after the group's ")", whose inside the recursive call has already
                // rendered.
                i = close + 1;
            } else {
                // Every other symbol is not a value, so an operator next to "&" ends or breaks the
                // chain.
                Unit u(tok.text);
                u.amp = tok.text == QLatin1String("&");
                units.append(u);
                ++i;
            }
            break;
        }
    }

    // Index of the next unit after k that is not spacing, or units.size() when none is left.
    auto nextSolid = [&units](qsizetype k) {
        ++k;
        while (k < units.size() && units[k].space)
            ++k;
        return k;
    };

    // A DATE column on the left of LIKE is matched as the user sees it.
    for (qsizetype k = 0; k < units.size(); ++k) {
        // Only name units whose last part is a DATE column qualify; a NOT between is skipped, so
        // "Dato NOT LIKE …" is rewritten like "Dato LIKE …".
        if (!units[k].name || !dateColumns.contains(units[k].lastName))
            continue;
        qsizetype n = nextSolid(k);
        if (n < units.size() && units[n].text.compare(QLatin1String("NOT"), Qt::CaseInsensitive) == 0)
            n = nextSolid(n);
        if (n < units.size() && units[n].text.compare(QLatin1String("LIKE"), Qt::CaseInsensitive) == 0)
            units[k].text = dateAsText(units[k].text);
    }

    // "a & b & c" -> IFNULL(a,'') || IFNULL(b,'') || IFNULL(c,'')
    QString out;
    // An "&" met here had no value before it, as in "= & b" or a leading "&", since every "&"
    // after a value is consumed by its chain.
    for (qsizetype k = 0; k < units.size(); ++k) {
        const Unit &u = units[k];
        if (u.amp)
            syntaxError(QStringLiteral("der mangler et udtryk før &"), sql);
        qsizetype n = nextSolid(k);
        // Spacing, operators and values with no "&" after them are copied unchanged.
        if (!u.primary || n >= units.size() || !units[n].amp) {
            out += u.text;
            continue;
        }
        // Wrapping each operand in IFNULL makes Null join as empty, as the classic "&" does; "A &
        // ' ' & B" becomes "IFNULL(A,'') || IFNULL(' ','') || IFNULL(B,'')", with the spacing
        // around each "&" dropped.
        out += QStringLiteral("IFNULL(%1,'')").arg(u.text);
        qsizetype last = k;
        while (n < units.size() && units[n].amp) {
            const qsizetype operand = nextSolid(n);
            // "a & & b", "a & AND" and a trailing "a &" all stop here.
            if (operand >= units.size() || !units[operand].primary || units[operand].amp)
                syntaxError(QStringLiteral("der mangler et udtryk efter &"), sql);
            out += QStringLiteral(" || IFNULL(%1,'')").arg(units[operand].text);
            last = operand;
            n = nextSolid(operand);
        }
        // The loop goes on after the chain's last operand; spacing after it is then copied by the
        // pass-through branch.
        k = last;
    }
    return out;
}

} // namespace

// A single pass in which every character lands in some token, with each token's offset kept so
// analyzeSelect can slice the original text; parentheses are counted so that unbalanced ones
// throw.
QList<SqlToken> SqlDialect::tokenize(const QString &sql, Flavour flavour)
{
    QList<SqlToken> out;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    int depth = 0;
    // Consumes from the opening quote to its partner, with the quotes kept in the token; a doubled
    // quote is an escaped one for ' " and `, but the first "]" always ends a bracketed name.
    auto quoted = [&](QChar quote, Kind kind) {
        const qsizetype start = i++;
        for (;;) {
            if (i >= n)
                syntaxError(QStringLiteral("manglende afsluttende %1").arg(quote), sql);
            if (sql[i] == quote) {
                if (quote != QLatin1Char(']') && i + 1 < n && sql[i + 1] == quote) {
                    i += 2;
                    continue;
                }
                ++i;
                break;
            }
            ++i;
        }
        out.append({kind, sql.mid(start, i - start), start});
    };

    while (i < n) {
        const QChar c = sql[i];
        const qsizetype start = i;
        if (c.isSpace()) {
            while (i < n && sql[i].isSpace())
                ++i;
            out.append({Kind::Space, sql.mid(start, i - start), start});
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            while (i < n && sql[i] != QLatin1Char('\n'))
                ++i;
            out.append({Kind::Space, QStringLiteral(" "), start});
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const qsizetype close = sql.indexOf(QLatin1String("*/"), i + 2);
            i = close < 0 ? n : close + 2;
            out.append({Kind::Space, QStringLiteral(" "), start});
        } else if (c == QLatin1Char('\'')) {
            quoted(c, Kind::String);
        } else if (c == QLatin1Char('"')) {
            // In the classic dialect double quotes make a text; in SQLite a name.
            quoted(c, flavour == Flavour::Classic ? Kind::String : Kind::QuotedName);
        } else if (c == QLatin1Char('[')) {
            quoted(QLatin1Char(']'), Kind::QuotedName);
        } else if (c == QLatin1Char('`')) {
            quoted(c, Kind::QuotedName);
        } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && sql[i + 1].isDigit())) {
            // Hexadecimal only when a hex digit follows "0x"; otherwise "0" is a number and "x…" a
            // word.
            if (c == QLatin1Char('0') && i + 2 < n && (sql[i + 1] == QLatin1Char('x') || sql[i + 1] == QLatin1Char('X'))
                && std::isxdigit(static_cast<unsigned char>(sql[i + 2].toLatin1()))) {
                i += 2;
                while (i < n && sql[i].unicode() < 128 && std::isxdigit(static_cast<unsigned char>(sql[i].toLatin1())))
                    ++i;
            } else {
                // Digits with an optional fraction; ".5" also lands here, because a dot followed
                // by a digit starts a number.
                while (i < n && sql[i].isDigit())
                    ++i;
                if (i < n && sql[i] == QLatin1Char('.')) {
                    ++i;
                    while (i < n && sql[i].isDigit())
                        ++i;
                }
                // An exponent only when digits follow: "12E" + "ND" is not a number.
                if (i + 1 < n && (sql[i] == QLatin1Char('e') || sql[i] == QLatin1Char('E'))) {
                    qsizetype k = i + 1;
                    if (k < n && (sql[k] == QLatin1Char('+') || sql[k] == QLatin1Char('-')))
                        ++k;
                    if (k < n && sql[k].isDigit()) {
                        i = k;
                        while (i < n && sql[i].isDigit())
                            ++i;
                    }
                }
            }
            out.append({Kind::Number, sql.mid(start, i - start), start});
        } else if (isWordStart(c)) {
            while (i < n && isWordChar(sql[i]))
                ++i;
            out.append({Kind::Word, sql.mid(start, i - start), start});
        } else {
            // Two-character operators are tried first; any other character, such as "&", "*" or
            // ",", becomes a one-character symbol.
            static const char *const pairs[] = {"<=", ">=", "<>", "!=", "==", "||", "<<", ">>"};
            qsizetype len = 1;
            for (const char *p : pairs) {
                if (i + 1 < n && sql[i] == QLatin1Char(p[0]) && sql[i + 1] == QLatin1Char(p[1])) {
                    len = 2;
                    break;
                }
            }
            // Parentheses inside quotes never reach here because quoted() consumes them, so only
            // real grouping is counted; the first surplus ")" throws.
            if (c == QLatin1Char('('))
                ++depth;
            else if (c == QLatin1Char(')') && --depth < 0)
                syntaxError(QStringLiteral("for mange )"), sql);
            i += len;
            out.append({Kind::Symbol, sql.mid(start, len), start});
        }
    }
    if (depth != 0)
        syntaxError(QStringLiteral("manglende )"), sql);
    return out;
}

// Rewrites quoting token by token and then renders: "it's" becomes 'it''s' (doubled double quotes
// undone, single quotes doubled), and [Navn Felt] becomes "Navn Felt"; single-quoted texts and
// backtick names pass through unchanged.
QString SqlDialect::toSqlite(const QString &classicSql, const QSet<QString> &dateColumns)
{
    QList<SqlToken> tokens = tokenize(classicSql, Flavour::Classic);
    for (SqlToken &t : tokens) {
        if (t.kind == Kind::String && t.text.startsWith(QLatin1Char('"'))) {
            QString inner = t.text.mid(1, t.text.size() - 2);
            inner.replace(QLatin1String("\"\""), QLatin1String("\""));
            inner.replace(QLatin1String("'"), QLatin1String("''"));
            t.text = QLatin1Char('\'') + inner + QLatin1Char('\'');
        } else if (t.kind == Kind::QuotedName && t.text.startsWith(QLatin1Char('['))) {
            QString inner = t.text.mid(1, t.text.size() - 2);
            inner.replace(QLatin1String("\""), QLatin1String("\"\""));
            t.text = QLatin1Char('"') + inner + QLatin1Char('"');
        }
    }
    return renderLevel(tokens, 0, tokens.size(), dateColumns, classicSql);
}

// Never throws: text that does not tokenize gives the default shape, and each later step returns
// at the first construct it cannot describe, leaving the remaining fields at their defaults.
SqlDialect::SelectShape SqlDialect::analyzeSelect(const QString &sqliteSql)
{
    SelectShape shape;
    QList<SqlToken> all;
    try {
        all = tokenize(sqliteSql, Flavour::Sqlite);
    } catch (const DbError &) {
        return shape;
    }
    // The solid tokens of the outer level, with their place in `all`.
    QList<qsizetype> top;
    // The order of the decrement, append and increment keeps the outer "(" and drops every ")", so
    // "SELECT a FROM (SELECT b FROM T)" keeps only SELECT, a, FROM and "(".
    int depth = 0;
    for (qsizetype i = 0; i < all.size(); ++i) {
        const SqlToken &t = all[i];
        if (t.kind == Kind::Space)
            continue;
        if (isSymbol(t, ")"))
            --depth;
        if (depth == 0 && !isSymbol(t, ")"))
            top.append(i);
        if (isSymbol(t, "("))
            ++depth;
    }
    if (top.isEmpty() || !isWord(all[top[0]], "SELECT"))
        return shape;
    shape.isSelect = true;

    // Only an outer-level FROM counts; one inside a subquery is never among the top tokens.
    qsizetype fromAt = -1;
    for (qsizetype k = 1; k < top.size(); ++k) {
        if (isWord(all[top[k]], "FROM")) {
            fromAt = k;
            break;
        }
    }
    if (fromAt < 0)
        return shape;
    const SqlToken &selectTok = all[top[0]];
    const SqlToken &fromTok = all[top[fromAt]];
    // Both parts are cut from the original text by offset, so spacing and quoting stay as written.
    shape.selectList = sqliteSql.mid(selectTok.pos + selectTok.text.size(),
                                     fromTok.pos - selectTok.pos - selectTok.text.size()).trimmed();
    shape.fromOn = sqliteSql.mid(fromTok.pos);
    // Any of these words after the outer FROM sets grouped, such as UNION or a GROUP BY.
    for (qsizetype k = fromAt + 1; k < top.size(); ++k) {
        for (const char *w : {"GROUP", "HAVING", "UNION", "EXCEPT", "INTERSECT", "DISTINCT"})
            shape.grouped = shape.grouped || isWord(all[top[k]], w);
    }

    // FROM clause: up to the next clause word of the outer level.
    static const char *const clauseWords[] = {"WHERE", "ORDER", "GROUP", "HAVING", "LIMIT", "UNION", "EXCEPT",
                                             "INTERSECT", "WINDOW"};
    QList<qsizetype> fromItems;
    for (qsizetype k = fromAt + 1; k < top.size(); ++k) {
        bool clause = false;
        for (const char *w : clauseWords)
            clause = clause || isWord(all[top[k]], w);
        if (clause)
            break;
        fromItems.append(top[k]);
    }
    // A table is named only when the FROM clause is one bare name; an alias, a join, a comma or a
    // subquery "(" leaves it empty.
    if (fromItems.size() == 1
        && (all[fromItems[0]].kind == Kind::Word || all[fromItems[0]].kind == Kind::QuotedName))
        shape.table = unquotedName(all[fromItems[0]]);
    if (shape.table.isEmpty())
        return shape;

    // Select list.
    QList<SqlToken> items;
    for (qsizetype k = 1; k < fromAt; ++k)
        items.append(all[top[k]]);
    auto isTable = [&shape](const SqlToken &t) {
        return (t.kind == Kind::Word || t.kind == Kind::QuotedName)
               && unquotedName(t).compare(shape.table, Qt::CaseInsensitive) == 0;
    };
    // "T.*" counts as a star only when T is the FROM table itself.
    if ((items.size() == 1 && isSymbol(items[0], "*"))
        || (items.size() == 3 && isTable(items[0]) && isSymbol(items[1], ".") && isSymbol(items[2], "*"))) {
        shape.star = true;
        return shape;
    }
    QStringList columns;
    qsizetype k = 0;
    // Accepts only names or "table.name" separated by commas: "SELECT Navn, T.By FROM T" gives
    // Navn and By, while an alias, an expression, a call, another table's prefix or a trailing
    // comma returns with plainColumns false.
    while (k < items.size()) {
        const bool nameHere = items[k].kind == Kind::Word || items[k].kind == Kind::QuotedName;
        if (!nameHere)
            return shape;
        QString column = unquotedName(items[k]);
        if (k + 2 < items.size() && isSymbol(items[k + 1], ".")) {
            if (!isTable(items[k]) || !(items[k + 2].kind == Kind::Word || items[k + 2].kind == Kind::QuotedName))
                return shape;
            column = unquotedName(items[k + 2]);
            k += 3;
        } else {
            ++k;
        }
        // DISTINCT and ALL would otherwise pass as column names, so a select list starting with
        // either is not plain.
        if (column.compare(QLatin1String("DISTINCT"), Qt::CaseInsensitive) == 0
            || column.compare(QLatin1String("ALL"), Qt::CaseInsensitive) == 0)
            return shape;
        columns.append(column);
        if (k < items.size()) {
            if (!isSymbol(items[k], ","))
                return shape;
            ++k;
            if (k == items.size())
                return shape;
        }
    }
    shape.plainColumns = !columns.isEmpty();
    shape.columns = columns;
    return shape;
}

} // namespace fjk
