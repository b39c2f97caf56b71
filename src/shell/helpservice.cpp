// SPDX-License-Identifier: GPL-3.0-or-later
// The help service: which help page belongs to which window, and opening the help viewer on it.

#include "helpservice.h"

#include "appcontext.h"
#include "dberror.h"
#include "dialogs.h"
#include "errorpolicy.h"
#include "helpviewer.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QWindow>

namespace fjk {

HelpService::HelpService(AppContext &ctx) : QObject(&ctx), m_ctx(ctx)
{
}

HelpService::~HelpService()
{
    delete m_viewer.data();
}

HelpViewer *HelpService::viewer() const
{
    return m_viewer;
}

void HelpService::show(const QString &topic)
{
    const QFileInfo helpFile(m_ctx.helpFile);
    if (m_ctx.helpFile.isEmpty() || !helpFile.isFile()) {
        restorePointer();
        m_ctx.dialogs().message(QStringLiteral("Hjælpefilen '%1' blev ikke fundet.").arg(QDir::toNativeSeparators(m_ctx.helpFile))
                                + QLatin1Char(' ') + QString::number(ErrorNo::FileNotFound));
        return;
    }

    const QString folder = helpFile.absolutePath();
    if (m_viewer && m_viewer->folder() != folder)
        delete m_viewer.data();
    if (!m_viewer)
        m_viewer = new HelpViewer(folder, m_ctx.mainWindow);

    if (topic == SearchTopic) {
        m_viewer->showSearch(QString());
    } else {
        // Topics are page names; anything else (a path, an unknown name) shows the contents.
        static const QRegularExpression pageName(QStringLiteral("^[a-z0-9_-]+$"));
        const QString page = topic.trimmed().toLower();
        if (page == ContentsTopic || !pageName.match(page).hasMatch() || !m_viewer->hasPage(page))
            m_viewer->showContents();
        else
            m_viewer->showPage(page);
    }
    m_viewer->show();
    // A modal dialog blocks every window that is not its own: while one is
    // open the viewer belongs to it, so its contents and links can be used
    // beside the dialog; otherwise it belongs to the window that made it.
    QWidget *owner = QApplication::activeModalWidget();
    if (!owner)
        owner = m_viewer->parentWidget();
    if (QWindow *window = m_viewer->windowHandle(); window && owner && owner->window()->windowHandle())
        window->setTransientParent(owner->window()->windowHandle());
    m_viewer->raise();
    m_viewer->activateWindow();
}

HelpService *installHelp(AppContext &ctx)
{
    auto *service = new HelpService(ctx);
    ctx.showHelp = [service](const QString &topic) { service->show(topic); };
    return service;
}

} // namespace fjk
