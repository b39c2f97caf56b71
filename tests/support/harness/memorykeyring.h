// SPDX-License-Identifier: GPL-3.0-or-later
// Test stand-in: a keyring that keeps passwords in memory.

#pragma once

#include "keyring.h"

#include <QHash>
#include <QPointer>
#include <QTimer>

#include <functional>

namespace fjk::test {

// A keyring in memory. `available` false acts as a session without an open
// keyring (the secret service's own English text as the details); `held`
// keeps every read waiting until release(), as a keyring that asks the user.
class MemoryKeyring final : public Keyring
{
public:
    static inline const QString NotOpenDetails =
        QStringLiteral("Object does not exist at path \u201c/org/freedesktop/secrets/collection/login\u201d");

    void readPassword(const QString &key, QObject *receiver, ReadDone done) override
    {
        m_pending.append({key, receiver, std::move(done)});
        if (onAsked)
            onAsked();
        if (!held)
            QTimer::singleShot(0, receiver, [this] { release(); });
    }
    KeyringProblem writePassword(const QString &key, const QString &password) override
    {
        if (!available)
            return {KeyringProblem::Kind::NotOpen, NotOpenDetails};
        passwords.insert(key, password);
        return {};
    }

    // Answers every read waiting; one whose receiver is gone gets no call.
    void release()
    {
        const QList<Pending> pending = std::exchange(m_pending, {});
        for (const Pending &p : pending) {
            if (!p.receiver)
                continue;
            PasswordLookup answer;
            if (!available)
                answer.problem = {KeyringProblem::Kind::NotOpen, NotOpenDetails};
            else if (passwords.contains(p.key))
                answer.password = passwords.value(p.key);
            p.done(answer);
        }
    }
    [[nodiscard]] int waiting() const { return static_cast<int>(m_pending.size()); }

    bool available = true;
    bool held = false;
    std::function<void()> onAsked; // called as a read is asked
    QHash<QString, QString> passwords;

private:
    struct Pending
    {
        QString key;
        QPointer<QObject> receiver;
        ReadDone done;
    };
    QList<Pending> m_pending;
};

} // namespace fjk::test
