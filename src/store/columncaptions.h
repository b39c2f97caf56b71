// SPDX-License-Identifier: GPL-3.0-or-later
// The captions of the stored columns, as the windows label them.
#pragma once

#include <QString>

namespace fjk::Exchange {

// "FORNAVN" -> "Fornavn", every key column -> "Nr."; a column without a
// caption is its own name.
[[nodiscard]] QString columnCaption(const QString &column);

} // namespace fjk::Exchange
