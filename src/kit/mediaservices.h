// SPDX-License-Identifier: GPL-3.0-or-later
// What the windows ask of the media component: the Multimedia page, the viewer and thumbnails.

#pragma once

#include "mediapage.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <memory>

class QWidget;

namespace fjk {

enum class MediaKind { Picture, Video, Sound };

// What the windows ask of the media component. The kit owns the interface so
// that the editors and the media library stay side by side; the program
// installs the media component in AppContext::media.
class MediaServices
{
public:
    virtual ~MediaServices() = default;

    // Wires the page's pick, show and play buttons.
    [[nodiscard]] virtual std::unique_ptr<MediaPage> attachPage(QWidget &window, const MediaPageControls &controls) = 0;
    // The file dialog of one kind of reference, opened in `folderCopy` (the
    // home folder, kept in the copy, when it is empty). The chosen path, or ""
    // when cancelled or refused (longer than maxLength; 0 = no limit).
    [[nodiscard]] virtual QString pickFile(QWidget &window, MediaKind kind, QString &folderCopy,
                                           int maxLength) = 0;
    // Opens the picture viewer SPICTURE modally on the context's viewer request.
    virtual void showViewer(QWidget *window) = 0;
    // The picture decoded at `size` (stretched), or the error picture at that
    // size when the file is missing or cannot be read.
    [[nodiscard]] virtual QImage thumbnail(const QString &path, const QSize &size) = 0;
    // True when the text, unchanged, names a regular file.
    [[nodiscard]] virtual bool fileExists(const QString &path) const = 0;
};

} // namespace fjk
