// SPDX-License-Identifier: GPL-3.0-or-later
// Registers the report dialog SRAPPORT by its window name.

#include "reportwindows.h"

#include "printtarget.h"
#include "srapport.h"
#include "windowregistry.h"

namespace fjk {

void registerReportWindows(WindowRegistry &registry, PrintTarget *target)
{
    registry.add(QStringLiteral("SRAPPORT"), [target](AppContext &ctx, QWidget *parent) {
        static QtPrintTarget systemPrinters;
        return new SRAPPORT(ctx, target ? *target : systemPrinters, parent);
    });
}

} // namespace fjk
