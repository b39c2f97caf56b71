// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to the per-user settings store.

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
// The folder letters are written to; empty = the user's documents folder.
inline constexpr Key LetterFolder{"Word", "Brevmappe"};
// The mail server e-mail is sent through. Its password lives in the system
// keyring only, never here.
inline constexpr Key MailServer{"EMail", "Server"};
inline constexpr Key MailPort{"EMail", "Port", "587"};
inline constexpr Key MailSecurity{"EMail", "Sikkerhed", "STARTTLS"}; // "STARTTLS" or "SSL/TLS"
inline constexpr Key MailUser{"EMail", "Bruger"};
inline constexpr Key MailSender{"EMail", "Afsender"};
inline constexpr Key DbNavn{"EDB", "DBNAVN"};
inline constexpr Key Oprettet{"EDB", "Oprettet"};
// The report dialog's margins in centimetres as typed (decimal comma), one set
// for portrait ("ReportS") and one for landscape ("ReportL") reports.
inline constexpr Key ReportSLeftMargin{"ReportS", "LeftMargin", "1"};
inline constexpr Key ReportSRightMargin{"ReportS", "RightMargin", "1"};
inline constexpr Key ReportSTopMargin{"ReportS", "TopMargin", "1"};
inline constexpr Key ReportSBottomMargin{"ReportS", "BottomMargin", "2"};
inline constexpr Key ReportLLeftMargin{"ReportL", "LeftMargin", "1"};
inline constexpr Key ReportLRightMargin{"ReportL", "RightMargin", "1"};
inline constexpr Key ReportLTopMargin{"ReportL", "TopMargin", "1"};
inline constexpr Key ReportLBottomMargin{"ReportL", "BottomMargin", "2"};
// The system information program the about box starts; empty = look on the PATH.
inline constexpr Key SysInfoProgram{"SysInfo", "Program"};
// The database password: a setting whose default is the password the file ships with.
inline constexpr Key DatabasePassword{"Database", "Password", "svale38"};
// The folder for backups of the database file; empty = "Sikkerhedskopier" beside the file.
inline constexpr Key BackupFolder{"Sikkerhedskopi", "Mappe"};
// Loans out for more days than this are marked in the loans overview.
inline constexpr Key LoanDays{"Udlaan", "Dage", "30"};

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

// Writes several keys of one section in one go. False when the store
// could not write them (a read-only file or folder), so a caller never
// reports success for values that were not kept.
[[nodiscard]] bool writeAll(const char *section, const QList<QPair<QString, QString>> &values);
// Whether the settings store can be written at all.
[[nodiscard]] bool writable();

// Path of the settings file (in the user's configuration folder).
[[nodiscard]] QString filePath();
// Tests keep their settings in a file of their own (empty = the user's file).
void setFilePathOverride(const QString &path);

} // namespace Settings
} // namespace fjk
