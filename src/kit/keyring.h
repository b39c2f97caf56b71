// SPDX-License-Identifier: GPL-3.0-or-later
// What the windows ask of the system keyring that holds the mail password.

#pragma once

#include <QString>

#include <functional>
#include <optional>

class QObject;

namespace fjk {

// Why the keyring could not do what was asked; the windows word their own
// Danish sentence from the kind and show `details` only behind "Vis detaljer".
struct KeyringProblem
{
    enum class Kind {
        None,
        NotOpen, // no keyring running, or none unlocked (no desktop session)
        Refused, // the user said no to the keyring's own question
    };
    Kind kind = Kind::None;
    QString details; // the keyring's own words: technical, often English

    [[nodiscard]] bool failed() const { return kind != Kind::None; }
};

// What a read came to: the password, nothing when none is stored, or the problem.
struct PasswordLookup
{
    std::optional<QString> password;
    KeyringProblem problem;
};

// The key the mail password is kept under: one per server and user, so a
// password typed for one server is never sent to another.
[[nodiscard]] inline QString mailPasswordKey(const QString &server, const QString &user)
{
    return QStringLiteral("smtp:") + user.trimmed() + u'@' + server.trimmed().toLower();
}

// The system keyring, the only place a password is kept. The real one talks
// to the desktop's secret service; tests install their own.
class Keyring
{
public:
    virtual ~Keyring() = default;

    using ReadDone = std::function<void(const PasswordLookup &)>;
    // Asks for the password under `key` and returns at once, without an
    // event loop of its own; `done` runs later on this thread, and only while
    // `receiver` exists: the answer to a window that is gone is dropped.
    virtual void readPassword(const QString &key, QObject *receiver, ReadDone done) = 0;
    // Stores the password and waits for the keyring (the settings dialog
    // that calls it is modal and outlives the call).
    [[nodiscard]] virtual KeyringProblem writePassword(const QString &key, const QString &password) = 0;
};

} // namespace fjk
