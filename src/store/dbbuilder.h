// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to making a database file from the data folder.

#pragma once

#include <QString>

namespace fjk {

// Makes a database file from the data folder: schema.sql, seed.sql and the
// postal codes in postnumre.csv (lookup list "TLFPOSTNR"). The file is made
// with the given password's verifier and owner-only permissions. Throws DbError.
void buildDatabaseFile(const QString &path, const QString &password, const QString &dataDir);

} // namespace fjk
