#include "editorwindows.h"

#include "windowregistry.h"

namespace fjk {

void registerEditorWindows(WindowRegistry &registry)
{
    Q_UNUSED(registry);
}

} // namespace fjk
