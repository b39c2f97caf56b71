// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to an editor's player.

#pragma once

#include "mediaservices.h"

#include <QObject>
#include <QString>


namespace fjk {

// An editor's media player (mciFiles): plays one sound or video clip at a
// time without making the window wait. Tests put a recording player in its
// place, since a test machine has no audio device.
class Player : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~Player() override = default;
    Q_DISABLE_COPY_MOVE(Player)

    // Starts the file; what played before stops.
    virtual void play(MediaKind kind, const QString &path) = 0;
    // Stops and lets go of the file (and of the video window).
    virtual void close() = 0;

Q_SIGNALS:
    // The media system reported that it cannot play the file.
    void unplayable(const QString &path);
};

class MediaPlayback;
class MediaPlaybackFactory;

// The player on Qt Multimedia, which the media plugin brings: sound through
// the default audio output, video in a window of its own captioned with the
// path. The plugin's playback is a child of this object.
class QtPlayer final : public Player
{
    Q_OBJECT

public:
    explicit QtPlayer(MediaPlaybackFactory &plugin, QObject *parent = nullptr);
    ~QtPlayer() override;
    Q_DISABLE_COPY_MOVE(QtPlayer)

    void play(MediaKind kind, const QString &path) override;
    void close() override;

private:
    MediaPlayback *m_playback = nullptr;
};

} // namespace fjk
