// SPDX-License-Identifier: GPL-3.0-or-later
// Paths that are not a readable regular file of a sane size.
#include "oddfiles.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace fjk::test {

// Makes a path of the given kind under folder and returns it, or an empty string on failure; size
// and start matter only for Oversize.
QString makeOddFile(OddFile kind, const QString &folder, const QString &name, qint64 size, const QByteArray &start)
{
    const QString path = QDir(folder).filePath(name);
    switch (kind) {
    case OddFile::Folder:
        return QDir().mkpath(path) ? path : QString();
    case OddFile::Fifo:
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0 ? path : QString();
    case OddFile::Device:
        // Device ignores folder and name and returns an existing device file.
        return QStringLiteral("/dev/zero");
    case OddFile::Missing:
        // Missing returns the path only when nothing exists there.
        return QFile::exists(path) ? QString() : path;
    case OddFile::Oversize: {
        QFile file(path);
        // Writes start, then resizes the file to size bytes without writing the rest.
        if (!file.open(QIODevice::WriteOnly) || file.write(start) != start.size() || !file.resize(size))
            return {};
        return path;
    }
    }
    return {};
}

} // namespace fjk::test
