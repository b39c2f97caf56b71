#include "searchwindows.h"

#include "bsog.h"
#include "tsog.h"
#include "windowregistry.h"

namespace fjk {

void registerSearchWindows(WindowRegistry &registry)
{
    registry.add(QStringLiteral("TSØG"), [](AppContext &ctx, QWidget *parent) -> QWidget * {
        return new TSOG(ctx, parent);
    });
    registry.add(QStringLiteral("BSØG"), [](AppContext &ctx, QWidget *parent) -> QWidget * {
        return new BSOG(ctx, parent);
    });
}

} // namespace fjk
