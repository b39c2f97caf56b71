// SPDX-License-Identifier: GPL-3.0-or-later
// The start report: a hidden mode in which the program tells whoever started
// it that its start is on screen, so that the start can be measured and checked.
#pragma once

#include <QStringList>

namespace fjk {

class AppContext;

// "--start-report" on the command line: once the start is over (and the
// windows named by "--open=NAME,NAME" are opened as the menus open them) the
// program writes one line "started" followed by the names of those windows
// that opened to its standard output, and ends, with the database closed
// cleanly, when its standard input closes. Nothing else changes: without
// the option the arguments are ignored as always.
struct StartReportOptions
{
    bool active = false;
    QStringList open;
};

[[nodiscard]] StartReportOptions startReportOptions(const QStringList &arguments);

// Called once the start is over; does nothing unless the mode is active.
void beginStartReport(AppContext &ctx, const StartReportOptions &options);

} // namespace fjk
