// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps a second copy of the program from running, with a lock file.

#include "singleinstance.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

namespace fjk {

SingleInstance::SingleInstance(QString lockPath) : m_path(lockPath.isEmpty() ? defaultLockPath() : lockPath) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultLockPath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder + QStringLiteral("/FJKISTE.lock");
}

bool SingleInstance::claim()
{
    if (m_lock && m_lock->isLocked())
        return true;
    m_lock = std::make_unique<QLockFile>(m_path);
    // However long the first copy runs, its lock stays valid; only a lock
    // whose process is gone counts as stale.
    m_lock->setStaleLockTime(0);
    return m_lock->tryLock(0);
}

} // namespace fjk
