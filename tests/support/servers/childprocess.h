// SPDX-License-Identifier: GPL-3.0-or-later
// Servers started by a test: they die with the test, however it ends.
#pragma once

#include <QProcess>

namespace fjk::test {

// Starts a server that the kernel ends when the test process ends, even on
// a crash, so no test leaves one behind.
void startChild(QProcess &process, const QString &program, const QStringList &arguments);
// Asks it to stop, then makes it.
void stopChild(QProcess &process);

} // namespace fjk::test
