// SPDX-License-Identifier: GPL-3.0-or-later
// The error numbers the program raises and the DbError exception.

#pragma once

#include <QString>
#include <stdexcept>

namespace fjk {

// Error numbers the program raises itself. They follow the numbers a desktop
// database of the classic kind reports, so that a number seen in the error
// dialog means the same thing everywhere.
namespace ErrorNo {
inline constexpr int TypeMismatch = 13;        // text that is not a number / not a date
inline constexpr int PathFileAccess = 75;      // a file that cannot be written (the settings)
inline constexpr int InvalidPropertyValue = 380; // list index that does not exist, bad size
inline constexpr int CannotMoveMinimized = 384;
inline constexpr int NoSuchMember = 438;
inline constexpr int NoEditInProgress = 3020; // Update or CancelUpdate without AddNew or Edit
inline constexpr int NoCurrentRecord = 3021;
inline constexpr int FileNotFound = 3024;
inline constexpr int WrongPassword = 3031;
inline constexpr int FileInUse = 3045;
inline constexpr int DatabaseDamaged = 3049;   // the file fails the engine's integrity check
inline constexpr int SyntaxError = 3075;
inline constexpr int NotUpdatable = 3027;
inline constexpr int ItemNotFound = 3265;     // no field of that name
inline constexpr int NotADatabase = 3343;
inline constexpr int FieldTooLong = 3163;
inline constexpr int EngineError = 3146;       // any other failure of the engine
inline constexpr int FileDialogCancelled = 32755;
} // namespace ErrorNo

// Every failure of the data layer (and of the windows' own checks) is thrown
// as one of these: a number and a Danish description, and where the engine
// said more, its own technical lines as details (shown folded, never as the
// message itself).
class DbError : public std::runtime_error
{
public:
    DbError(int number, const QString &description, const QString &details = {})
        : std::runtime_error(description.toStdString()), m_number(number), m_description(description),
          m_details(details)
    {
    }

    [[nodiscard]] int number() const noexcept { return m_number; }
    [[nodiscard]] const QString &description() const noexcept { return m_description; }
    [[nodiscard]] const QString &details() const noexcept { return m_details; }

private:
    int m_number;
    QString m_description;
    QString m_details;
};

} // namespace fjk
