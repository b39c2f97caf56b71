// SPDX-License-Identifier: GPL-3.0-or-later
// The own database's definition as its editor and search window read it
// when they load: checked, under the error pattern, before they lay out.
#pragma once

#include "owndbdefinition.h"

#include <QString>

#include <optional>

namespace fjk {

class AppContext;

// Reads the definition from the settings and checks its maximum lengths
// (OwnDbDefinition::checkMaxLengths) as one step under the error pattern,
// with `place`, the window's caption, in the error dialog. "Forsøg igen"
// reads the settings again; "Luk funktion" (or "Afslut" where the program
// goes on, as in tests) gives nullopt: the window then closes while it loads.
[[nodiscard]] std::optional<OwnDbDefinition> readOwnDbDefinition(AppContext &ctx, const QString &place);

} // namespace fjk
