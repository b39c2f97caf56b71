// SPDX-License-Identifier: GPL-3.0-or-later
// A CUPS scheduler of the test's own: private configuration, spool, state and
// logs in one folder, PDF queues whose output lands in that folder.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace fjk::test {

class CupsServer
{
public:
    CupsServer();
    ~CupsServer();
    Q_DISABLE_COPY_MOVE(CupsServer)

    // Starts cupsd; empty on success, else why CUPS cannot run here.
    [[nodiscard]] QString start();
    // The scheduler's local socket, for CUPS_SERVER.
    [[nodiscard]] QString socket() const;

    // A PDF printer (the system's generic PDF driver, so CUPS does copies,
    // paper and orientation as for a real printer) writing each job to
    // outputFile(name). Empty on success, else the error.
    [[nodiscard]] QString addQueue(const QString &name);
    [[nodiscard]] QString outputFile(const QString &name) const;
    // lpadmin, cupsdisable, lpstat ... against this scheduler; empty on
    // success, else what the command said.
    [[nodiscard]] QString run(const QString &program, const QStringList &arguments, QString *output = nullptr) const;
    // True once no job of the scheduler is waiting or printing.
    [[nodiscard]] bool idle() const;
    // The end of the scheduler's log, for a failing test's message.
    [[nodiscard]] QString logTail() const;

private:
    QTemporaryDir m_dir;
    QProcess m_cupsd;
};

} // namespace fjk::test
