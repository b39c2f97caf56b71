// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a file the user named, with POSIX calls so that the checks are made
// on the descriptor that is read.
#include "regularfile.h"

#include <QFile>
#include <QLocale>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fjk::RegularFile {

namespace {

QString megabytes(qint64 bytes)
{
    return QLocale(QLocale::Danish).toString(static_cast<double>(bytes) / (1024.0 * 1024.0), 'f', 1);
}

QString systemReason(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("filen findes ikke");
    case EACCES:
    case EPERM:
        return QStringLiteral("du har ikke adgang til den");
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

// Checks what `st` describes; empty when it may be read.
QString statProblem(const QString &path, const struct stat &st, qint64 maxBytes)
{
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("%1 er en mappe, ikke en fil.").arg(path);
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("%1 er ikke en almindelig fil og kan ikke læses.").arg(path);
    if (st.st_size > maxBytes)
        return QStringLiteral("Filen %1 er for stor (%2 MB); der kan højst læses %3 MB.")
            .arg(path, megabytes(st.st_size), megabytes(maxBytes));
    return {};
}

QString openProblem(const QString &path, int error)
{
    return QStringLiteral("Filen %1 kan ikke læses: %2.").arg(path, systemReason(error));
}

} // namespace

QString problem(const QString &path, qint64 maxBytes)
{
    struct stat st {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return openProblem(path, path.isEmpty() ? ENOENT : errno);
    return statProblem(path, st, maxBytes);
}

QString read(const QString &path, qint64 maxBytes, QByteArray &bytes)
{
    bytes.clear();
    if (path.isEmpty())
        return openProblem(path, ENOENT);
    // O_NONBLOCK: opening a FIFO must not wait for a writer; the check below
    // refuses it before anything is read.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return openProblem(path, errno);
    struct stat st {};
    QString why;
    if (::fstat(fd, &st) != 0)
        why = openProblem(path, errno);
    else
        why = statProblem(path, st, maxBytes);
    if (why.isEmpty()) {
        QByteArray data;
        data.resize(static_cast<qsizetype>(st.st_size));
        qsizetype done = 0;
        // A file may grow while it is read; what lies past the size seen is
        // left, and a file that shrank is read to its end.
        while (done < data.size()) {
            const ssize_t n = ::read(fd, data.data() + done, static_cast<size_t>(data.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                why = openProblem(path, errno);
                break;
            }
            if (n == 0)
                break;
            done += n;
        }
        if (why.isEmpty()) {
            data.truncate(done);
            bytes = std::move(data);
        }
    }
    ::close(fd);
    return why;
}

} // namespace fjk::RegularFile
