#pragma once

namespace fjk {
class WindowRegistry;
// Registers the own-database wizard by its window name.
void registerOwnDbWindows(WindowRegistry &registry);
} // namespace fjk
