// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to the media component installed in the context.

#pragma once

#include "mediaservices.h"

#include <QImage>
#include <QStringList>

#include <functional>
#include <memory>

class QObject;

namespace fjk {

class AppContext;
class Player;

// The media component the program installs in AppContext::media: the
// "&Multimedie" buttons of every editor, the file dialogs of the three kinds
// of reference, the picture viewer and the thumbnails.
class MediaComponent final : public MediaServices
{
public:
    explicit MediaComponent(AppContext &ctx);
    ~MediaComponent() override;
    Q_DISABLE_COPY_MOVE(MediaComponent)

    std::unique_ptr<MediaPage> attachPage(QWidget &window, const MediaPageControls &controls) override;
    QString pickFile(QWidget &window, MediaKind kind, QString &folderCopy, int maxLength) override;
    void showViewer(QWidget *window) override;
    QImage thumbnail(const QString &path, const QSize &size) override;
    bool fileExists(const QString &path) const override;

    // Makes each window's player, or null (and says why) when the media
    // plugin cannot be had; tests put a recording player here.
    std::function<std::unique_ptr<Player>(QObject *owner)> makePlayer;
    // Where the media plugin is looked for.
    QString pluginFolder;

    // The file dialog's filters (text shown, pattern in parentheses).
    [[nodiscard]] static QStringList filters(MediaKind kind);
    // Its title: the tooltip of the pick button.
    [[nodiscard]] static QString dialogTitle(MediaKind kind);

    [[nodiscard]] AppContext &context() const { return m_ctx; }
    [[nodiscard]] const QImage &errorImage();

private:
    AppContext &m_ctx;
    QImage m_error;
};

} // namespace fjk
