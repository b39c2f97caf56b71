// SPDX-License-Identifier: GPL-3.0-or-later
// Test fixture: a fresh database from data/ and fixtures that fill or damage it.

#include "testdb.h"

#include "dbbuilder.h"
#include "settings.h"

#include <QFile>
#include <QStandardPaths>

#include <sqlite3.h>

namespace fjk::test {

// Builds the database file in the temporary folder first and only then opens it, using the same
// default password for both steps.
TestDb::TestDb()
{
    QStandardPaths::setTestModeEnabled(true);
    m_path = m_dir.filePath(QStringLiteral("FJKISTE.MDB"));
    buildDatabaseFile(m_path, QString::fromLatin1(Settings::DatabasePassword.defaultValue),
                      QStringLiteral(FJK_DATA_DIR));
    m_db.open(m_path, QString::fromLatin1(Settings::DatabasePassword.defaultValue));
}

// Because m_dir is declared before m_db, members are destroyed in reverse order, so the connection
// is closed before the temporary folder is removed.
TestDb::~TestDb()
{
    m_db.close();
}

QVariant TestDb::scalar(const QString &sqliteSql)
{
    sqlite3_stmt *stmt = nullptr;
    const QByteArray sql = sqliteSql.toUtf8();
    // When preparing fails, raise is given the SQLite error code together with the SQL text.
    if (sqlite3_prepare_v2(m_db.handle(), sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
        m_db.raise(sqlite3_errcode(m_db.handle()), sqliteSql);
    QVariant out;
    // Only the first column of the first row is read, and a query with no rows returns a null
    // QVariant. Integers become qint64 and NULL stays null. Every other type is read as text, so a
    // real 2.5 comes back as the QString "2.5".
    if (sqlite3_step(stmt) == SQLITE_ROW) {
        switch (sqlite3_column_type(stmt, 0)) {
        case SQLITE_INTEGER:
            out = static_cast<qint64>(sqlite3_column_int64(stmt, 0));
            break;
        case SQLITE_NULL:
            break;
        default:
            out = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
        }
    }
    sqlite3_finalize(stmt);
    return out;
}

int TestDb::count(const QString &table, const QString &where)
{
    // The table name and condition are pasted in as they stand. For example, count("TPERSON",
    // "EFTERNAVN = 'Bødker'") runs SELECT COUNT(*) FROM TPERSON WHERE EFTERNAVN = 'Bødker'.
    QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + table;
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    return scalar(sql).toInt();
}

void resetSettings()
{
    QStandardPaths::setTestModeEnabled(true);
    // Being static, the folder is made once per process and lives until it exits, so every call
    // points at the same file.
    static QTemporaryDir dir;
    Settings::setFilePathOverride(dir.filePath(QStringLiteral("FJKISTE.conf")));
    // The file is deleted so the test starts with nothing stored.
    QFile::remove(Settings::filePath());
}

QString defineOwnDatabase()
{
    const QString name = QStringLiteral("Samling");
    const QList<QPair<QString, QString>> keys = {
        {QStringLiteral("Oprettet"), QStringLiteral("True")}, {QStringLiteral("DBNAVN"), name},
        {QStringLiteral("NAVNFELT1"), QStringLiteral("Navn")}, {QStringLiteral("MAXFELT1"), QStringLiteral("50")},
        {QStringLiteral("VALGBOXFELT1"), QStringLiteral("0")}, {QStringLiteral("NAVNFELT2"), QStringLiteral("By")},
        {QStringLiteral("MAXFELT2"), QStringLiteral("20")},    {QStringLiteral("VALGBOXFELT2"), QStringLiteral("1")},
        {QStringLiteral("NAVNFELT10"), QStringLiteral("Fra")}, {QStringLiteral("MAXFELT10"), QStringLiteral("10")},
    };
    // Each pair is written under the "EDB" group. Fields 3 to 9 get no keys at all.
    for (const auto &[key, value] : keys)
        Settings::write("EDB", key, value);
    return name;
}

namespace {

// A raw connection on a closed file, for fixtures that change it behind our back.
struct RawFile
{
    explicit RawFile(const QString &path)
    {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            qFatal("fixture: %s cannot be opened", qPrintable(path));
    }
    ~RawFile() { sqlite3_close(db); }
    qint64 integer(const QByteArray &sql) const
    {
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr);
        // Returns -1 when the query yields no row.
        const qint64 value = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : -1;
        sqlite3_finalize(stmt);
        return value;
    }
    sqlite3 *db = nullptr;
};

} // namespace

void damageRows(const QString &path, const QString &table)
{
    QList<qint64> pages;
    qint64 pageSize = 0;
    {
        RawFile raw(path);
        pageSize = raw.integer("PRAGMA page_size");
        sqlite3_stmt *stmt = nullptr;
        // dbstat lists each leaf page of the table's b-tree in page order.
        sqlite3_prepare_v2(raw.db, "SELECT pageno FROM dbstat WHERE name = ? AND pagetype = 'leaf' ORDER BY pageno",
                           -1, &stmt, nullptr);
        const QByteArray name = table.toUtf8();
        sqlite3_bind_text(stmt, 1, name.constData(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
        while (sqlite3_step(stmt) == SQLITE_ROW)
            pages << sqlite3_column_int64(stmt, 0);
        sqlite3_finalize(stmt);
    }
    // At least two leaf pages are needed because only the odd indexes are damaged, and index 0 is
    // always left intact.
    if (pages.size() < 2 || pageSize <= 0)
        qFatal("fixture: %s has too few rows in %s to damage", qPrintable(path), qPrintable(table));
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        qFatal("fixture: %s cannot be written", qPrintable(path));
    // The second half of a page holds its cells: their sizes and rowids turn to noise.
    for (qsizetype i = 1; i < pages.size(); i += 2) {
        // Pages are numbered from 1. With 4096-byte pages, page 3 is written from byte 8192 + 2048
        // = 10240, and 2040 bytes of 0x5a are written there, so the page's last 8 bytes are left
        // unchanged.
        file.seek((pages.at(i) - 1) * pageSize + pageSize / 2);
        file.write(QByteArray(pageSize / 2 - 8, '\x5a'));
    }
}

void askForRounds(const QString &path, qint64 rounds)
{
    RawFile raw(path);
    // With no WHERE clause, every SKODE row gets the new ITERATIONS value.
    const QByteArray sql = "UPDATE SKODE SET ITERATIONS = " + QByteArray::number(rounds);
    if (sqlite3_exec(raw.db, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        qFatal("fixture: %s cannot be changed", qPrintable(path));
}

void addContacts(TestDb &t, int count)
{
    // All the inserts share a single transaction and are committed together at the end.
    t.exec(QStringLiteral("BEGIN"));
    for (int i = 0; i < count; ++i)
        t.exec(QStringLiteral("INSERT INTO TPERSON (FORNAVN, EFTERNAVN) VALUES ('Åse %1', 'Bødker')").arg(i));
    t.exec(QStringLiteral("COMMIT"));
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened yields an empty array, the same result as an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace fjk::test
