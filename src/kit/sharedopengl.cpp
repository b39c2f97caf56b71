// SPDX-License-Identifier: GPL-3.0-or-later
// The global OpenGL share context, made on demand; see sharedopengl.h.

#include "sharedopengl.h"

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QSurfaceFormat>

// Qt's setter of the global share context. It is exported by Qt GUI but
// declared only in its private headers; Qt WebEngine declares it the same way.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);
QT_END_NAMESPACE

namespace fjk {

void prepareSharedOpenGL()
{
    if (QOpenGLContext::globalShareContext())
        return;
    // The attribute itself is not set: once the application runs, Qt only
    // warns that it is too late for it. What the engine and the widgets
    // share through is this context.
    //
    // Owned by the application, as the one it makes at its start. Where
    // there is no OpenGL (offscreen, no display) creation fails, as it does
    // at such a start, and the engine then draws without it.
    auto *context = new QOpenGLContext(QCoreApplication::instance());
    context->setFormat(QSurfaceFormat::defaultFormat());
    context->create();
    qt_gl_set_global_share_context(context);
}

} // namespace fjk
