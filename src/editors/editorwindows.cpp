// SPDX-License-Identifier: GPL-3.0-or-later
// Registers the editors and the lookup window by their window names.

#include "editorwindows.h"

#include "bdata.h"
#include "edata.h"
#include "mdata.h"
#include "psdata.h"
#include "svalgbox.h"
#include "tdata.h"
#include "vdata.h"
#include "windowregistry.h"

namespace fjk {

// Each window name is paired with a factory that builds its window from the shared context and a
// parent; SVALGBOX is registered twice over, by name like the editors and as the registry's lookup
// window.
void registerEditorWindows(WindowRegistry &registry)
{
    registry.add(QStringLiteral("SVALGBOX"), [](AppContext &ctx, QWidget *parent) { return new SVALGBOX(ctx, parent); });
    // The lookup window is the static SVALGBOX::openFor, not the factory above.
    registry.setLookupWindow(&SVALGBOX::openFor);
    registry.add(QStringLiteral("TDATA"), [](AppContext &ctx, QWidget *parent) { return new TDATA(ctx, parent); });
    registry.add(QStringLiteral("BDATA"), [](AppContext &ctx, QWidget *parent) { return new BDATA(ctx, parent); });
    registry.add(QStringLiteral("MDATA"), [](AppContext &ctx, QWidget *parent) { return new MDATA(ctx, parent); });
    registry.add(QStringLiteral("VDATA"), [](AppContext &ctx, QWidget *parent) { return new VDATA(ctx, parent); });
    registry.add(QStringLiteral("PSDATA"), [](AppContext &ctx, QWidget *parent) { return new PSDATA(ctx, parent); });
    registry.add(QStringLiteral("EDATA"), [](AppContext &ctx, QWidget *parent) { return new EDATA(ctx, parent); });
}

} // namespace fjk
