#pragma once

namespace fjk {
class PrintTarget;
class WindowRegistry;
// Registers the report dialog SRAPPORT. target: where its reports go (null:
// the system's printers); it must outlive every window made.
void registerReportWindows(WindowRegistry &registry, PrintTarget *target = nullptr);
} // namespace fjk
