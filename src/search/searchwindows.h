// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to the registration of the search windows.

#pragma once

namespace fjk {
class WindowRegistry;
// Registers the search windows by their window names.
void registerSearchWindows(WindowRegistry &registry);
} // namespace fjk
