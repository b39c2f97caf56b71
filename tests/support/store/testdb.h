// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to the tests' fresh database and its fixtures.

#pragma once

#include "database.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace fjk::test {

// A fresh database file made from data/ in its own temporary folder, opened
// with the shipped password. Also turns on QStandardPaths' test mode so the
// user's settings are never touched.
class TestDb final
{
public:
    TestDb();
    ~TestDb();

    [[nodiscard]] Database &db() { return m_db; }
    [[nodiscard]] QString path() const { return m_path; }
    [[nodiscard]] QString folder() const { return m_dir.path(); }
    // Runs SQLite SQL directly (fixtures).
    void exec(const QString &sql) { m_db.execNative(sql); }
    // First column of the first row of a SQLite query, or a null QVariant.
    [[nodiscard]] QVariant scalar(const QString &sqliteSql);
    [[nodiscard]] int count(const QString &table, const QString &where = {});

private:
    QTemporaryDir m_dir;
    QString m_path;
    Database m_db;
};

// Adds `count` contacts "Åse <n> Bødker" in one transaction.
void addContacts(TestDb &t, int count);
// The bytes of a file, empty when it cannot be read.
[[nodiscard]] QByteArray fileBytes(const QString &path);

// Points the settings store at a fresh file of this test process's own, so
// each test starts with nothing stored and parallel tests never share one.
void resetSettings();

// Stores a definition of the own database as its wizard does: "Navn" (field
// 1, required by the editor), "By" (field 2, with a lookup list) and "Fra"
// (field 10, on the tab control). Returns the database's name.
QString defineOwnDatabase();

// Damage as a failing disk leaves it, in a closed database file: the cells
// of every other page that holds rows of `table` overwritten. The schema and
// the password verifier stay readable, so the file still opens; the engine's
// checks report rowids out of order and cells out of place.
void damageRows(const QString &path, const QString &table = QStringLiteral("TPERSON"));

// A file of ours whose password verifier asks for `rounds` rounds of the
// check (and matches no password): what a planted file looks like.
void askForRounds(const QString &path, qint64 rounds);

} // namespace fjk::test
