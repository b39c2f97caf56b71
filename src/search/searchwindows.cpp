#include "searchwindows.h"

#include "tsog.h"
#include "windowregistry.h"

namespace fjk {

void registerSearchWindows(WindowRegistry &registry)
{
    registry.add(QStringLiteral("TSØG"), [](AppContext &ctx, QWidget *parent) -> QWidget * {
        return new TSOG(ctx, parent);
    });
}

} // namespace fjk
