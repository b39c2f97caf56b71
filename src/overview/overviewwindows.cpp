// SPDX-License-Identifier: GPL-3.0-or-later
// Registers the overview windows by their window names.

#include "overviewwindows.h"

#include "sdubletter.h"
#include "windowregistry.h"

namespace fjk {

void registerOverviewWindows(WindowRegistry &registry)
{
    registry.add(QStringLiteral("SDubletter"),
                 [](AppContext &ctx, QWidget *parent) -> QWidget * { return new SDubletter(ctx, parent); });
}

} // namespace fjk
