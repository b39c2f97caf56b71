#include "searchwindows.h"

#include "windowregistry.h"

namespace fjk {

void registerSearchWindows(WindowRegistry &registry)
{
    Q_UNUSED(registry);
}

} // namespace fjk
