/*
 * Keeps passwords in a hash keyed by name behind the Keyring interface, so tests run without a
 * desktop keyring; clearing `available` makes both calls fail and fill `error`.
 */
#pragma once

#include "keyring.h"

#include <QHash>

namespace fjk::test {

// A keyring in memory; `available` false acts as a computer without one.
class MemoryKeyring final : public Keyring
{
public:
    std::optional<QString> readPassword(const QString &key, QString *error) override
    {
        if (!available) {
            if (error)
                *error = QStringLiteral("Der er ingen nøglering på denne computer.");
            return std::nullopt;
        }
        // An unknown key gives no value but leaves `error` untouched, so callers can tell "nothing
        // stored" from a failure.
        if (!passwords.contains(key))
            return std::nullopt;
        return passwords.value(key);
    }
    bool writePassword(const QString &key, const QString &password, QString *error) override
    {
        if (!available) {
            if (error)
                *error = QStringLiteral("Der er ingen nøglering på denne computer.");
            return false;
        }
        // Writing the same key again replaces the earlier password.
        passwords.insert(key, password);
        return true;
    }

    bool available = true;
    QHash<QString, QString> passwords;
};

} // namespace fjk::test
