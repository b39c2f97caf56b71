// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to the text a lookup list holds for a value.

#pragma once

#include <QString>

#include <optional>

namespace fjk {

class Database;

// The text that a lookup list (the rows of SVALGBOX under one VALGNAVN) holds
// for a value, trimmed; "" when the row has no text, nullopt when the list
// has no such value.
[[nodiscard]] std::optional<QString> lookupListText(Database &db, const QString &category, const QString &value);

} // namespace fjk
