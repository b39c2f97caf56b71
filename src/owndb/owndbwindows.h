// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to the registration of the own database's wizard.

#pragma once

namespace fjk {
class WindowRegistry;
// Registers the own-database wizard by its window name.
void registerOwnDbWindows(WindowRegistry &registry);
} // namespace fjk
