// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to the single-copy lock.

#pragma once

#include <QString>

#include <memory>

class QLockFile;

namespace fjk {

// Keeps a second copy of the program from running: a lock file in the user's
// runtime folder, held while the program runs. A lock left by a copy that
// crashed is recognised as stale (its process is gone) and taken over.
class SingleInstance final
{
public:
    // lockPath empty: the user's runtime (or temporary) folder + "/FJKISTE.lock".
    explicit SingleInstance(QString lockPath = {});
    ~SingleInstance();
    SingleInstance(const SingleInstance &) = delete;
    SingleInstance &operator=(const SingleInstance &) = delete;

    // True when this copy now holds the lock; false when another copy runs.
    [[nodiscard]] bool claim();
    [[nodiscard]] QString lockPath() const { return m_path; }

    [[nodiscard]] static QString defaultLockPath();

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};

} // namespace fjk
