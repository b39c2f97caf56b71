#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace fjk {

// The per-user settings store: application FJKISTE, sections and keys as below.
// Every value is a text; a key never written reads as "" (or its default).
namespace Settings {

struct Key
{
    const char *section;
    const char *name;
    const char *defaultValue = "";
};

inline constexpr Key ShowMenu{"StartUp", "ShowMenu"};
inline constexpr Key ShowDB{"StartUp", "ShowDB"};
inline constexpr Key GBilledRef{"Multimedie", "GBilledRef"};
inline constexpr Key GVideoRef{"Multimedie", "GVideoRef"};
inline constexpr Key GLydRef{"Multimedie", "GLydRef"};
inline constexpr Key BBilledRef{"Multimedie", "BBilledRef"};
inline constexpr Key BrugerNavn{"Word", "BrugerNavn"};
inline constexpr Key BrugerBy{"Word", "BrugerBy"};
inline constexpr Key DbNavn{"EDB", "DBNAVN"};
inline constexpr Key Oprettet{"EDB", "Oprettet"};
// The system information program the about box starts; empty = look on the PATH.
inline constexpr Key SysInfoProgram{"SysInfo", "Program"};
// The database password: a setting whose default is the password the file ships with.
inline constexpr Key DatabasePassword{"Database", "Password", "svale38"};

// Writes go to the file at once. A file that cannot be written raises
// DbError(ErrorNo::PathFileAccess) naming it; nothing is then taken as saved.
[[nodiscard]] QString read(const Key &key);
void write(const Key &key, const QString &value);
// Several keys in one write of the file: all of them or none.
void write(const QList<QPair<Key, QString>> &values);
// Numbered keys of the own database's definition ("NAVNFELT" 3 -> "NAVNFELT3").
[[nodiscard]] QString read(const char *section, const QString &name);
void write(const char *section, const QString &name, const QString &value);
// Whether a key has been written (an empty text counts as written).
[[nodiscard]] bool contains(const char *section, const QString &name);

// Path of the settings file (in the user's configuration folder).
[[nodiscard]] QString filePath();
// Tests keep their settings in a file of their own (empty = the user's file).
void setFilePathOverride(const QString &path);

} // namespace Settings
} // namespace fjk
