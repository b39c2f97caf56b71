// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to the registration of the report dialog.

#pragma once

namespace fjk {
class PrintTarget;
class WindowRegistry;
// Registers the report dialog SRAPPORT. target: where its reports go (null:
// the system's printers); it must outlive every window made.
void registerReportWindows(WindowRegistry &registry, PrintTarget *target = nullptr);
} // namespace fjk
