// SPDX-License-Identifier: GPL-3.0-or-later
// Registers the own database's wizard by its window name.

#include "owndbwindows.h"

#include "appcontext.h"
#include "ewizard.h"
#include "windowregistry.h"

namespace fjk {

void registerOwnDbWindows(WindowRegistry &registry)
{
    registry.add(QStringLiteral("EWIZARD"), [](AppContext &ctx, QWidget *parent) -> QWidget * {
        return new EWIZARD(ctx, ctx.mainWindow ? ctx.mainWindow.data() : parent);
    });
}

} // namespace fjk
