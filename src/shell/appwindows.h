// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to the registration of the shell's own windows.

#pragma once

namespace fjk {
class WindowRegistry;
// Registers the shell's own child windows (start menu) by their window names.
void registerAppWindows(WindowRegistry &registry);
} // namespace fjk
