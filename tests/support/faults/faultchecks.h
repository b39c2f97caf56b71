// SPDX-License-Identifier: GPL-3.0-or-later
// What every run under the failing disk checks afterwards: the file is sound,
// the change is whole or absent, and the user was told once, in Danish.
#pragma once

#include "database.h"
#include "faultinjection.h"
#include "scripteddialogs.h"

#include <QFile>
#include <QStringList>
#include <QTest>

#include <sqlite3.h>

namespace fjk::test::faults {

// The lines integrity_check and foreign_key_check report; none when sound.
inline QStringList databaseProblems(sqlite3 *db)
{
    QStringList lines;
    for (const char *pragma : {"PRAGMA integrity_check", "PRAGMA foreign_key_check"}) {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(db, pragma, -1, &stmt, nullptr) != SQLITE_OK) {
            lines << QString::fromUtf8(sqlite3_errmsg(db));
            continue;
        }
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            QStringList cells;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c)
                cells << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, c)));
            if (cells != QStringList{QStringLiteral("ok")})
                lines << cells.join(QLatin1Char('|'));
        }
        if (rc != SQLITE_DONE)
            lines << QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(stmt);
    }
    return lines;
}

// Every row of the tables, in rowid order, as text: two states compare equal
// when they hold the same rows.
inline QString tableDump(sqlite3 *db, const QStringList &tables)
{
    QString out;
    for (const QString &table : tables) {
        const QByteArray sql = "SELECT * FROM " + table.toUtf8() + " ORDER BY rowid";
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
            return QStringLiteral("(%1: %2)").arg(table, QString::fromUtf8(sqlite3_errmsg(db)));
        out += table + u'\n';
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(stmt); ++c)
                out += QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, c))) + u'|';
            out += u'\n';
        }
        sqlite3_finalize(stmt);
    }
    return out;
}

// The file is sound and holds either the state before or the state after.
inline void verifyWholeOrNone(sqlite3 *db, const QStringList &tables, const QString &before, const QString &after,
                              int nth)
{
    // A commit that failed must not leave a transaction open, or every later
    // change would silently join it and never reach the disk.
    QVERIFY2(sqlite3_get_autocommit(db) != 0, qPrintable(QStringLiteral("N=%1: a transaction was left open").arg(nth)));
    const QStringList problems = databaseProblems(db);
    QVERIFY2(problems.isEmpty(), qPrintable(QStringLiteral("N=%1: ").arg(nth) + problems.join(QLatin1String("; "))));
    const QString now = tableDump(db, tables);
    if (now == before || now == after)
        return;
    // Only the lines that differ from the state after.
    const QStringList old = after.split(u'\n');
    QStringList differ;
    for (const QString &line : now.split(u'\n')) {
        if (!old.contains(line))
            differ << QStringLiteral("+ ") + line;
    }
    const QStringList lines = now.split(u'\n');
    for (const QString &line : old) {
        if (!lines.contains(line))
            differ << QStringLiteral("- ") + line;
    }
    QFAIL(qPrintable(QStringLiteral("N=%1: neither the old nor the new rows; against the new:\n%2")
                         .arg(nth)
                         .arg(differ.join(u'\n'))));
}

// A file the program writes itself: the old bytes or the whole new ones.
inline void verifyOldOrNew(const QString &path, const QByteArray &before, const QByteArray &after, int nth)
{
    QByteArray now;
    if (QFile f(path); f.exists()) {
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(path));
        now = f.readAll();
    }
    QVERIFY2(now == before || now == after,
             qPrintable(QStringLiteral("N=%1: %2 is neither the old nor the new file (%3 bytes)")
                            .arg(nth).arg(path).arg(now.size())));
}

// After a failed run the user saw exactly one message, a disk full one said
// as such; after a run that passed, none.
inline void verifyToldOnce(const ScriptedDialogs &dialogs, int nth, Kind kind, bool failed, int expectedBefore = 0)
{
    // Questions and input boxes the operation asks are not messages.
    QStringList texts;
    for (const auto &shown : dialogs.shown().mid(expectedBefore)) {
        if (shown.kind == QLatin1String("error") || shown.kind == QLatin1String("message"))
            texts << shown.text;
    }
    const QString shown = QStringLiteral("N=%1: ").arg(nth) + texts.join(QLatin1String(" | "));
    QVERIFY2(dialogs.unexpected().isEmpty(), qPrintable(shown + QStringLiteral(" unexpected: ")
                                                        + dialogs.unexpected().join(QLatin1String(" | "))));
    if (!failed) {
        QVERIFY2(texts.isEmpty(), qPrintable(shown));
        return;
    }
    QVERIFY2(texts.size() == 1, qPrintable(shown));
    if (kind == Kind::DiskFull)
        QVERIFY2(texts.first().contains(QStringLiteral("Der er ikke plads på disken")), qPrintable(shown));
}

} // namespace fjk::test::faults
