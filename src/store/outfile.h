// SPDX-License-Identifier: GPL-3.0-or-later
// A file an export writes: whole or not at all, and for the owner only.
#pragma once

#include <QByteArray>
#include <QSaveFile>
#include <QString>

namespace fjk::Exchange {

// Written beside its target and renamed at commit(), so a failure or a
// cancel leaves nothing behind. Every failure throws DbError naming the file.
class OutFile final
{
public:
    // Refuses a folder, a FIFO or a device (exportTargetProblem).
    explicit OutFile(const QString &path);
    void write(const QString &text);
    void commit();

private:
    void flush();
    QSaveFile m_file;
    QByteArray m_buffer;
};

// Empty when `path` may be written by an export (a regular file or none yet);
// otherwise a Danish sentence: a folder, a FIFO or a device is never replaced.
[[nodiscard]] QString exportTargetProblem(const QString &path);

} // namespace fjk::Exchange
