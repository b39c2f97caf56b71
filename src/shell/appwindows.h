#pragma once

namespace fjk {
class WindowRegistry;
// Registers the shell's own child windows (start menu) by their window names.
void registerAppWindows(WindowRegistry &registry);
} // namespace fjk
