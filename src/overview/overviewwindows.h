// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to the registration of the overview windows.

#pragma once

namespace fjk {
class WindowRegistry;
// Registers the windows that look across a collection's records by their window names.
void registerOverviewWindows(WindowRegistry &registry);
} // namespace fjk
