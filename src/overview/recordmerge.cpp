// SPDX-License-Identifier: GPL-3.0-or-later
// Merges records that are the same into the one the user keeps: child rows
// moved once each, empty fields filled, the others deleted, in one transaction.

#include "recordmerge.h"

#include "backup.h"
#include "database.h"
#include "duplicatefinder.h"
#include "sqlstatement.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QVariant>

#include <sqlite3.h>

namespace fjk {

namespace {

// The columns that say two child rows are the same row.
QStringList identityColumns(const QString &childTable)
{
    // Child tables that are not listed here get an empty list.
    static const QHash<QString, QStringList> identity = {
        {QStringLiteral("VMEDVIRK"), {QStringLiteral("NAVN")}},
        {QStringLiteral("MSANGE"), {QStringLiteral("NUMMER"), QStringLiteral("TITEL")}},
        {QStringLiteral("MSOLISTER"), {QStringLiteral("NAVN"), QStringLiteral("INSTRUMENT")}},
        {QStringLiteral("BBILLED"), {QStringLiteral("REFERENCE")}},
    };
    return identity.value(childTable);
}

bool isEmptyValue(const QVariant &value)
{
    // Only NULL and all-blank text count as empty. A stored 0 is a value and is never overwritten.
    return value.isNull() || (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty());
}

// One child row's identity as compared: texts without regard to case or
// blanks around and inside them, a picture by its file.
QString identityOf(sqlite3_stmt *stmt, const QStringList &columns, bool pictures)
{
    // Column 0 of the statement is rowid, so the identity columns start at index 1.
    QString identity;
    for (int i = 0; i < columns.size(); ++i) {
        const QVariant value = sql::column(stmt, i + 1, false);
        QString part;
        // NULL becomes a control character, so it never equals an empty text. Each part ends with
        // a separator, so ("ab","c") and ("a","bc") stay different. A song with NUMMER 3 and TITEL
        // " Hey  Jude " matches one with NUMMER 3 and TITEL "hey jude".
        if (value.isNull())
            part = QStringLiteral("\x01");
        else if (pictures)
            part = pictureKey(value.toString());
        else if (value.typeId() == QMetaType::QString)
            part = value.toString().simplified().toCaseFolded();
        else
            part = value.toString();
        identity += part + QChar(u'\x1f');
    }
    return identity;
}

// This runs inside the merge's transaction before any row changes. A record that has vanished
// stops the whole merge with NoCurrentRecord.
void requireRecord(sqlite3 *h, const CollectionDescriptor &c, int key)
{
    const sql::StatementPtr stmt = sql::prepare(h, QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(c.table, c.key));
    sqlite3_bind_int(stmt.get(), 1, key);
    if (!sql::step(h, stmt.get()))
        throw DbError(ErrorNo::NoCurrentRecord,
                      QStringLiteral("Posten nr. %1 findes ikke længere i %2. Intet er flettet.").arg(key).arg(c.name));
}

void moveChildren(sqlite3 *h, const CollectionChild &child, int keep, const QList<int> &others, MergeOutcome &outcome)
{
    const QStringList columns = identityColumns(child.table);
    const bool pictures = child.table == QLatin1String("BBILLED");
    // Names from our own descriptor table and the list above; keys bound.
    const sql::StatementPtr rows = sql::prepare(
        h, QStringLiteral("SELECT rowid, %1 FROM %2 WHERE %3 = ? ORDER BY rowid").arg(columns.join(u','), child.table, child.key));
    const sql::StatementPtr move =
        sql::prepare(h, QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = ?").arg(child.table, child.key));
    const sql::StatementPtr drop = sql::prepare(h, QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(child.table));

    // `held` starts with the identities the kept record already has.
    QSet<QString> held;
    sqlite3_bind_int(rows.get(), 1, keep);
    while (sql::step(h, rows.get()))
        held.insert(identityOf(rows.get(), columns, pictures));

    // Each record's rows are read in full before any of them is moved or deleted. That way the
    // UPDATE and DELETE never run while the SELECT on the same table is still stepping.
    for (const int other : others) {
        QList<std::pair<qint64, QString>> found;
        sqlite3_reset(rows.get());
        sqlite3_bind_int(rows.get(), 1, other);
        while (sql::step(h, rows.get()))
            found.append({sqlite3_column_int64(rows.get(), 0), identityOf(rows.get(), columns, pictures)});
        for (const auto &[rowid, identity] : std::as_const(found)) {
            sqlite3_stmt *stmt = nullptr;
            // A row whose identity is already held is deleted. Otherwise it is moved to the kept
            // record, and its identity is held from then on. For example, if records B and C both
            // have song (2,"Outro"), B's row is moved and C's row is dropped. Two equal rows
            // inside one record end the same way.
            if (held.contains(identity)) {
                stmt = drop.get();
                sqlite3_reset(stmt);
                sqlite3_bind_int64(stmt, 1, rowid);
                ++outcome.childRowsDropped;
            } else {
                stmt = move.get();
                sqlite3_reset(stmt);
                sqlite3_bind_int(stmt, 1, keep);
                sqlite3_bind_int64(stmt, 2, rowid);
                held.insert(identity);
                ++outcome.childRowsMoved;
            }
            // Runs whichever statement was chosen above: the delete or the move.
            sql::step(h, stmt);
        }
    }
}

// The record's values by column (upper case), as stored.
QHash<QString, QVariant> recordValues(sqlite3 *h, const CollectionDescriptor &c, int key)
{
    // If no record is found, the hash is empty. Column names are upper-cased so lookups ignore
    // letter case.
    const sql::StatementPtr stmt = sql::prepare(h, QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(c.table, c.key));
    sqlite3_bind_int(stmt.get(), 1, key);
    QHash<QString, QVariant> values;
    if (sql::step(h, stmt.get())) {
        for (int i = 0; i < sqlite3_column_count(stmt.get()); ++i)
            values.insert(QString::fromUtf8(sqlite3_column_name(stmt.get(), i)).toUpper(), sql::column(stmt.get(), i, false));
    }
    return values;
}

void fillEmptyFields(Database &db, const CollectionDescriptor &c, int keep, const QList<int> &others,
                     MergeOutcome &outcome)
{
    sqlite3 *h = db.handle();
    // All values are read before any update. A field filled here is therefore never used as a
    // source for another field.
    const QHash<QString, QVariant> kept = recordValues(h, c, keep);
    QList<QHash<QString, QVariant>> from;
    for (const int other : others)
        from.append(recordValues(h, c, other));
    // The key is skipped, and so is any column the kept record already fills.
    for (const QString &column : db.columns(c.table)) {
        const QString upper = column.toUpper();
        if (upper == c.key.toUpper() || !isEmptyValue(kept.value(upper)))
            continue;
        // Sources are tried in the order of `others`. For example, with others [12, 15], if the
        // kept ARSTAL is empty, 12's ARSTAL is empty and 15's is not, then 15's value is written
        // and the loop stops.
        for (const QHash<QString, QVariant> &values : std::as_const(from)) {
            const QVariant value = values.value(upper);
            if (isEmptyValue(value))
                continue;
            const sql::StatementPtr set =
                sql::prepare(h, QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(c.table, column, c.key));
            sql::bind(h, set.get(), 1, value);
            sqlite3_bind_int(set.get(), 2, keep);
            sql::step(h, set.get());
            ++outcome.fieldsFilled;
            break;
        }
    }
}

} // namespace

MergeOutcome mergeRecords(Database &db, Collection collection, int keep, const QList<int> &others)
{
    const CollectionDescriptor &c = describe(collection);
    if (!db.isOpen())
        throw DbError(ErrorNo::EngineError, QStringLiteral("Databasen er ikke åben."));
    // Key 0 and a kept key that is also in `others` are both refused before the transaction
    // starts.
    if (others.contains(keep) || keep == 0)
        throw DbError(ErrorNo::InvalidPropertyValue,
                      QStringLiteral("Den post, der skal beholdes, kan ikke også slettes. Intet er flettet."));
    sqlite3 *h = db.handle();
    MergeOutcome outcome;
    Transaction transaction(db);
    // Every record is checked before anything is changed.
    requireRecord(h, c, keep);
    for (const int other : others)
        requireRecord(h, c, other);
    // Child rows are moved before the other records are deleted, while those rows can still be
    // found by the other records' keys.
    for (const CollectionChild &child : c.children)
        moveChildren(h, child, keep, others, outcome);
    // Fields are filled after the children are moved. Moving children changes only child tables,
    // so the main table values read here are as they were.
    fillEmptyFields(db, c, keep, others, outcome);
    const sql::StatementPtr remove = sql::prepare(h, QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(c.table, c.key));
    for (const int other : others) {
        sqlite3_reset(remove.get());
        sqlite3_bind_int(remove.get(), 1, other);
        sql::step(h, remove.get());
        // Only a delete that removed a row is counted.
        outcome.recordsDeleted += sqlite3_changes(h) > 0 ? 1 : 0;
    }
    // Nothing is committed unless every step above has returned without throwing.
    transaction.commit();
    return outcome;
}

QString backupBeforeMerge(Database &db, const QString &folder)
{
    if (!QDir().mkpath(folder))
        throw DbError(ErrorNo::PathFileAccess,
                      QStringLiteral("Mappen '%1' til sikkerhedskopier kan ikke oprettes.").arg(QDir::toNativeSeparators(folder)));
    // The name is Backup's name for that moment, with ".MDB" replaced by "-foer-fletning.MDB".
    const auto nameAt = [&folder](const QDateTime &when) {
        return QDir(folder).filePath(
            Backup::fileName(when, false).replace(QLatin1String(".MDB"), QLatin1String("-foer-fletning.MDB")));
    };
    QDateTime when = QDateTime::currentDateTime();
    QString target = nameAt(when);
    // Two merges in one second: the next free second's name.
    for (int i = 0; QFileInfo::exists(target) && i < 60; ++i) {
        when = when.addSecs(1);
        target = nameAt(when);
    }
    // The returned path is the file that was just written.
    Backup::copyTo(db, target);
    return target;
}

} // namespace fjk
