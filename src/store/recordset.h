// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to the snapshot and dynaset record sets.

#pragma once

#include "database.h"

#include <QStringList>
#include <QVariant>
#include <QVector>

#include <memory>

namespace fjk {

// Forward-only result set: read once from the first row to the last.
// SQL is in the classic dialect; it is translated by the database.
class Snapshot final
{
public:
    Snapshot(Database &db, const QString &sql);
    ~Snapshot();
    Snapshot(const Snapshot &) = delete;
    Snapshot &operator=(const Snapshot &) = delete;

    [[nodiscard]] bool eof() const noexcept;
    void moveNext();
    [[nodiscard]] int columnCount() const;
    [[nodiscard]] QStringList columnNames() const;
    [[nodiscard]] int columnIndex(const QString &name) const; // -1 when absent; case-insensitive
    // Dates come back as QDate, integers as qint64, texts as QString, null as a null QVariant.
    [[nodiscard]] QVariant value(int column) const;
    [[nodiscard]] QVariant value(const QString &name) const; // throws when absent
    void close() noexcept;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Updatable result set over one base table ("SELECT * FROM T [WHERE ..] [ORDER BY ..]").
// Holds the keyset (rowids in query order); rows are read on demand. A row
// added stays at the end until the set is opened again, so moveLast() after
// an insert reaches the new row.
class Dynaset final
{
public:
    Dynaset(Database &db, const QString &sql);
    ~Dynaset();
    Dynaset(const Dynaset &) = delete;
    Dynaset &operator=(const Dynaset &) = delete;

    [[nodiscard]] QString table() const;
    [[nodiscard]] bool eof() const noexcept; // no current row
    [[nodiscard]] int rowCount() const noexcept;
    [[nodiscard]] int position() const noexcept; // -1 when no current row
    void moveFirst();
    void moveNext();
    void movePrevious();
    void moveLast();

    // Criterion: a condition without WHERE, in the classic dialect ("PERSONID = 12").
    // Positions on the first row in set order that meets it; when none does,
    // noMatch() is true and the position stays where it was. Returns !noMatch().
    bool findFirst(const QString &criterion);
    [[nodiscard]] bool noMatch() const noexcept;

    [[nodiscard]] QVariant value(const QString &column) const; // current row or pending edit buffer

    void addNew();                 // starts an edit buffer for a new row
    void edit();                   // starts an edit buffer for the current row
    void setValue(const QString &column, const QVariant &value); // converted via Database::toStorage
    void update();                 // writes the buffer in one transaction; throws DbError
    void cancelUpdate() noexcept;
    [[nodiscard]] bool editing() const noexcept;
    void deleteRow();              // deletes the current row; no current row afterwards
    [[nodiscard]] qint64 lastInsertedKey() const noexcept;
    void close() noexcept;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace fjk
