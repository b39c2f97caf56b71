// SPDX-License-Identifier: GPL-3.0-or-later
// An editor's player: one sound or video clip at a time, through the media plugin.

#include "player.h"

#include "mediaplayback.h"

namespace fjk {

QtPlayer::QtPlayer(MediaPlaybackFactory &plugin, QObject *parent) : Player(parent)
{
    m_playback = plugin.createPlayback(this);
    m_playback->unplayable = [this](const QString &path) { Q_EMIT unplayable(path); };
}

QtPlayer::~QtPlayer()
{
    close();
    // The playback, a child, goes after this body: it must not call back.
    m_playback->unplayable = nullptr;
}

void QtPlayer::play(MediaKind kind, const QString &path)
{
    m_playback->play(kind, path);
}

void QtPlayer::close()
{
    m_playback->close();
}

} // namespace fjk
