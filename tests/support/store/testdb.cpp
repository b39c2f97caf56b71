#include "testdb.h"

#include "dbbuilder.h"
#include "settings.h"

#include <QFile>
#include <QStandardPaths>

#include <sqlite3.h>

namespace fjk::test {

TestDb::TestDb()
{
    QStandardPaths::setTestModeEnabled(true);
    m_path = m_dir.filePath(QStringLiteral("FJKISTE.MDB"));
    buildDatabaseFile(m_path, QString::fromLatin1(Settings::DatabasePassword.defaultValue),
                      QStringLiteral(FJK_DATA_DIR));
    m_db.open(m_path, QString::fromLatin1(Settings::DatabasePassword.defaultValue));
}

TestDb::~TestDb()
{
    m_db.close();
}

QVariant TestDb::scalar(const QString &sqliteSql)
{
    sqlite3_stmt *stmt = nullptr;
    const QByteArray sql = sqliteSql.toUtf8();
    if (sqlite3_prepare_v2(m_db.handle(), sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
        m_db.raise(sqlite3_errcode(m_db.handle()), sqliteSql);
    QVariant out;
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
    QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + table;
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    return scalar(sql).toInt();
}

void resetSettings()
{
    QStandardPaths::setTestModeEnabled(true);
    static QTemporaryDir dir;
    Settings::setFilePathOverride(dir.filePath(QStringLiteral("FJKISTE.conf")));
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
    for (const auto &[key, value] : keys)
        Settings::write("EDB", key, value);
    return name;
}

} // namespace fjk::test
