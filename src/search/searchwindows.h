#pragma once

namespace fjk {
class WindowRegistry;
// Registers the search windows by their window names.
void registerSearchWindows(WindowRegistry &registry);
} // namespace fjk
