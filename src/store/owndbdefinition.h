// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to the own database's definition in the settings.

#pragma once

#include <QList>
#include <QString>

namespace fjk {

// The own database's definition as the settings section "EDB" holds it:
// the database's name and, for each of the twelve fields, its name, its
// maximum length and whether it has a lookup list.
struct OwnDbField
{
    int number = 0;        // 1..12: the column FELT<number>
    QString name;          // "" = the field is not used
    QString maxText;       // "MAXFELT"n as stored
    bool lookup = false;

    [[nodiscard]] bool named() const { return !name.isEmpty(); }
    // The maximum length read as a whole number; text that is none reads as
    // the column's 50, as does 0 ("no limit" within the column).
    [[nodiscard]] int maxLength() const;
    // The maximum length as stored, 0 kept (it decides a box's width).
    [[nodiscard]] int storedMax() const;
    // False when "MAXFELT"n holds anything but a whole number.
    [[nodiscard]] bool maxIsNumber() const;
};

struct OwnDbDefinition
{
    static constexpr int FieldCount = 12;
    static constexpr int ColumnLength = 50;

    bool created = false; // "Oprettet" set
    QString databaseName; // "DBNAVN"
    QList<OwnDbField> fields; // always twelve, field n at index n - 1

    [[nodiscard]] const OwnDbField &field(int number) const { return fields.at(number - 1); }
    [[nodiscard]] int namedCount() const;

    // Reads the section "EDB" of the settings.
    [[nodiscard]] static OwnDbDefinition read();
    // A window laying itself out by the definition checks it first: a named
    // field whose maximum length is no whole number (a settings file edited
    // by hand) throws DbError 13 naming the field and what is stored.
    void checkMaxLengths() const;
};

namespace OwnDbKeys {
inline const char *const Section = "EDB";
[[nodiscard]] QString name(int n);      // "NAVNFELT"n
[[nodiscard]] QString maxLength(int n); // "MAXFELT"n
[[nodiscard]] QString lookup(int n);    // "VALGBOXFELT"n
} // namespace OwnDbKeys

} // namespace fjk
