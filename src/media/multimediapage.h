// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to the media page an editor shows beside a record.

#pragma once

#include "mediaservices.h"

#include <QObject>
#include <QPointer>

#include <memory>

namespace fjk {

class MediaComponent;
class Player;

// The "&Multimedie" page of one window: picks a file into a reference box,
// shows the picture in the viewer, plays the sound or the video clip in the
// window's player mciFiles.
class MultimediaPage final : public QObject, public MediaPage
{
    Q_OBJECT

public:
    MultimediaPage(MediaComponent &media, QWidget &window, const MediaPageControls &controls);
    ~MultimediaPage() override;
    Q_DISABLE_COPY_MOVE(MultimediaPage)

    void closePlayer() override;

    // The window's player; made at the first play.
    [[nodiscard]] Player *player() const { return m_player.get(); }

private:
    void pick(MediaKind kind);
    void cmdBilledeShow_Click();
    void play(MediaKind kind);
    [[nodiscard]] QLineEdit *box(MediaKind kind) const;
    // The missing-file message; the focus goes to the box.
    void missing(QLineEdit *box);

    MediaComponent &m_media;
    QPointer<QWidget> m_window;
    MediaPageControls m_controls;
    std::unique_ptr<Player> m_player;
};

} // namespace fjk
