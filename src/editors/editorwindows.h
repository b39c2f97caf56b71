#pragma once

namespace fjk {
class WindowRegistry;
// Registers the editors and the lookup window by their window names.
void registerEditorWindows(WindowRegistry &registry);
} // namespace fjk
