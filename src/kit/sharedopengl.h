// SPDX-License-Identifier: GPL-3.0-or-later
// The OpenGL context the web engine shares its pages' textures through, made
// when the first browser window opens instead of at the program's start.
#pragma once

namespace fjk {

// Makes the application's global share context unless there is one, as the
// application object does at its start when Qt::AA_ShareOpenGLContexts is
// set before it. Call it before the web engine's library is loaded: the
// engine takes the context when it loads, and crashes on its first page
// without one. Making the context loads the OpenGL driver, which is why the
// program does not do it at its start.
void prepareSharedOpenGL();

} // namespace fjk
