// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to the registration of the editors and the lookup window.

#pragma once

namespace fjk {
class WindowRegistry;
// Registers the editors and the lookup window by their window names.
void registerEditorWindows(WindowRegistry &registry);
} // namespace fjk
