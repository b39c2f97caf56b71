// SPDX-License-Identifier: GPL-3.0-or-later
// Registers the search windows by their window names.

#include "searchwindows.h"

#include "bsog.h"
#include "esog.h"
#include "msog.h"
#include "pssog.h"
#include "tsog.h"
#include "vsog.h"
#include "windowregistry.h"

namespace fjk {

// Maps each of six window names to a factory that builds a new window on every call and hands it
// the given parent unchanged. The registered names carry the letter Ø while the class names use O,
// so a window is asked for by the registered name, "TSØG" for example.
void registerSearchWindows(WindowRegistry &registry)
{
    registry.add(QStringLiteral("TSØG"), [](AppContext &ctx, QWidget *parent) -> QWidget * {
        return new TSOG(ctx, parent);
    });
    registry.add(QStringLiteral("VSØG"), [](AppContext &ctx, QWidget *parent) -> QWidget * {
        return new VSOG(ctx, parent);
    });
    registry.add(QStringLiteral("MSØG"), [](AppContext &ctx, QWidget *parent) -> QWidget * {
        return new MSOG(ctx, parent);
    });
    registry.add(QStringLiteral("PSSØG"), [](AppContext &ctx, QWidget *parent) -> QWidget * {
        return new PSSOG(ctx, parent);
    });
    registry.add(QStringLiteral("BSØG"), [](AppContext &ctx, QWidget *parent) -> QWidget * {
        return new BSOG(ctx, parent);
    });
    registry.add(QStringLiteral("ESØG"), [](AppContext &ctx, QWidget *parent) -> QWidget * {
        return new ESOG(ctx, parent);
    });
}

} // namespace fjk
