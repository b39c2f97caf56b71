// SPDX-License-Identifier: GPL-3.0-or-later
// The media component: Multimedia pages, file dialogs, the viewer and thumbnails.

#include "mediacomponent.h"

#include "appcontext.h"
#include "dialogs.h"
#include "errorpolicy.h"
#include "multimediapage.h"
#include "mediaplayback.h"
#include "picturefiles.h"
#include "player.h"
#include "pluginloader.h"
#include "spicture.h"

#include <QDir>
#include <QPointer>

namespace fjk {

MediaComponent::MediaComponent(AppContext &ctx) : pluginFolder(defaultPluginFolder()), m_ctx(ctx)
{
    // The media framework is loaded at the first play, not at the start.
    makePlayer = [this](QObject *owner) -> std::unique_ptr<Player> {
        PluginProblem problem;
        auto *plugin = loadPluginAs<MediaPlaybackFactory>(pluginFolder, QStringLiteral("multimedia"), problem);
        if (!plugin) {
            restorePointer();
            m_ctx.dialogs().message(QStringLiteral("Afspilleren kan ikke åbnes: ") + problem.reason,
                                    Dialogs::Icon::Critical, {}, problem.details);
            return nullptr;
        }
        return std::make_unique<QtPlayer>(*plugin, owner);
    };
}

MediaComponent::~MediaComponent() = default;

QStringList MediaComponent::filters(MediaKind kind)
{
    switch (kind) {
    case MediaKind::Picture:
        return {QStringLiteral("All Files (*.*)"), QStringLiteral("Bitmap (*.bmp)"), QStringLiteral("Icon (*.ico)"),
                QStringLiteral("Windows Metafile (*.wmf)"), QStringLiteral("GIF (*.gif)"),
                QStringLiteral("JPEG (*.jpg)")};
    case MediaKind::Video:
        return {QStringLiteral("All Files (*.*)"), QStringLiteral("Video for Windows (*.avi)")};
    case MediaKind::Sound:
        return {QStringLiteral("All Files (*.*)"), QStringLiteral("Sounds (*.wav)")};
    }
    return {};
}

QString MediaComponent::dialogTitle(MediaKind kind)
{
    switch (kind) {
    case MediaKind::Picture:
        return QStringLiteral("Hent billede reference");
    case MediaKind::Video:
        return QStringLiteral("Hent videoklip reference");
    case MediaKind::Sound:
        return QStringLiteral("Hent lyd reference");
    }
    return {};
}

std::unique_ptr<MediaPage> MediaComponent::attachPage(QWidget &window, const MediaPageControls &controls)
{
    return std::make_unique<MultimediaPage>(*this, window, controls);
}

QString MediaComponent::pickFile(QWidget &window, MediaKind kind, QString &folderCopy, int maxLength)
{
    Q_UNUSED(window);
    restorePointer();
    // An empty start folder becomes the home folder, kept in the copy until
    // the program ends or the settings window changes it.
    if (folderCopy.isEmpty())
        folderCopy = QDir::toNativeSeparators(QDir::homePath());
    // Pictures open on the entry chosen last time (Bitmap before any choice);
    // video and sound always on their second entry.
    int entry = 2;
    if (kind == MediaKind::Picture && m_ctx.pictureFilterIndex != 0)
        entry = m_ctx.pictureFilterIndex;
    const QString path = m_ctx.dialogs().openFile(dialogTitle(kind), folderCopy, filters(kind), &entry);
    if (path.isEmpty())
        return {};
    if (kind == MediaKind::Picture)
        m_ctx.pictureFilterIndex = entry;
    const QString full = QDir::toNativeSeparators(path);
    // A box would cut a longer path; a cut path names another file.
    if (maxLength > 0 && full.size() > maxLength) {
        m_ctx.dialogs().message(
            QStringLiteral("Stien til filen er for lang. En reference kan højst være på %1 tegn.").arg(maxLength));
        return {};
    }
    return full;
}

void MediaComponent::showViewer(QWidget *window)
{
    restorePointer();
    SPICTURE viewer(m_ctx, window);
    m_ctx.dialogs().execModal(viewer);
}

const QImage &MediaComponent::errorImage()
{
    if (m_error.isNull())
        m_error = errorPicture(m_ctx.programFolder);
    return m_error;
}

QImage MediaComponent::thumbnail(const QString &path, const QSize &size)
{
    if (std::optional<QImage> picture = readPicture(path, size, true))
        return *picture;
    return errorImage().scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

bool MediaComponent::fileExists(const QString &path) const
{
    return referencedFileExists(path);
}

} // namespace fjk
