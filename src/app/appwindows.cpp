/*
 * Registers no windows: the registry passed in is left unchanged.
 */
#include "appwindows.h"

#include "windowregistry.h"

namespace fjk {

void registerAppWindows(WindowRegistry &registry)
{
    Q_UNUSED(registry);
}

} // namespace fjk
