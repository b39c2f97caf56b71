#pragma once

#include <QString>

#include <optional>

namespace fjk {

// The system keyring, the only place a password is kept. The real one talks
// to the desktop's secret service; tests install their own. Both calls wait
// for the keyring while the program goes on handling events.
class Keyring
{
public:
    virtual ~Keyring() = default;

    // The stored password, nothing when none is stored; on failure nothing
    // and *error says why (in Danish).
    [[nodiscard]] virtual std::optional<QString> readPassword(const QString &key, QString *error) = 0;
    // False, with *error, when it could not be stored.
    [[nodiscard]] virtual bool writePassword(const QString &key, const QString &password, QString *error) = 0;
};

} // namespace fjk
