// SPDX-License-Identifier: GPL-3.0-or-later
// Servers started by a test die with the test (see childprocess.h).
#include "childprocess.h"

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace fjk::test {

void startChild(QProcess &process, const QString &program, const QStringList &arguments)
{
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setChildProcessModifier([] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // Its own process group, so stopping it reaches what it started.
        ::setpgid(0, 0);
    });
    process.start(program, arguments);
}

void stopChild(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    const qint64 pid = process.processId();
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(5000);
    }
    // Helpers it started (filters, backends) go with it.
    if (pid > 0)
        ::kill(-static_cast<pid_t>(pid), SIGKILL);
}

} // namespace fjk::test
