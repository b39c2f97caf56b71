// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target: the SQL dialect translator must give SQL or an error for any text.

// The windows build their SQL from what the user types; the translator must
// give SQL or a DbError for any text, never crash.
#include "dberror.h"
#include "sqldialect.h"

#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString sql = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    static const QSet<QString> dates = {QStringLiteral("FODSELSDATO"), QStringLiteral("UDLDATO"),
                                        QStringLiteral("BILLEDDATO")};
    try {
        const QString translated = fjk::SqlDialect::toSqlite(sql, dates);
        (void)fjk::SqlDialect::analyzeSelect(translated);
        (void)fjk::SqlDialect::tokenize(translated, fjk::SqlDialect::Flavour::Sqlite);
    } catch (const fjk::DbError &) {
    }
    try {
        (void)fjk::SqlDialect::analyzeSelect(sql);
    } catch (const fjk::DbError &) {
    }
    return 0;
}
