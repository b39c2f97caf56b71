// SPDX-License-Identifier: GPL-3.0-or-later
// Registers the shell's own child windows; modal windows belong to the main window.

#include "appwindows.h"

#include "appcontext.h"
#include "sabout.h"
#include "smenu.h"
#include "soptions.h"
#include "windowregistry.h"

namespace fjk {

namespace {
// The modal windows belong to the main window (centred on it, no task bar entry).
QWidget *owner(AppContext &ctx, QWidget *parent)
{
    return ctx.mainWindow ? ctx.mainWindow.data() : parent;
}
} // namespace

void registerAppWindows(WindowRegistry &registry)
{
    registry.add(QStringLiteral("SMenu"), [](AppContext &ctx, QWidget *parent) { return new SMenu(ctx, parent); });
    registry.add(QStringLiteral("SOptions"),
                 [](AppContext &ctx, QWidget *parent) { return new SOptions(ctx, owner(ctx, parent)); });
    registry.add(QStringLiteral("SABOUT"),
                 [](AppContext &ctx, QWidget *parent) { return new SABOUT(ctx, owner(ctx, parent)); });
}

} // namespace fjk
