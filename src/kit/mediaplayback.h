// SPDX-License-Identifier: GPL-3.0-or-later
// Playing one sound or video file: the part of the player that needs the
// media framework, made by a plugin that is loaded on first use.
#pragma once

#include "mediaservices.h"

#include <QString>
#include <QtPlugin>

#include <functional>

class QObject;

namespace fjk {

// Plays one file at a time: a sound through the default audio output, a
// video clip in a window of its own (object name "mciFilesVideo") captioned
// with the path; closing that window stops the clip.
class MediaPlayback
{
public:
    virtual ~MediaPlayback() = default;

    // Starts the file; what played before stops.
    virtual void play(MediaKind kind, const QString &path) = 0;
    // Stops and lets go of the file (and of the video window).
    virtual void close() = 0;

    // Called, once per file, when the media system cannot play it.
    std::function<void(const QString &path)> unplayable;
};

// What the media plugin's root object is.
class MediaPlaybackFactory
{
public:
    virtual ~MediaPlaybackFactory() = default;
    // A new playback, deleted with `owner` (a QObject child of it) or by
    // whoever deletes it first.
    [[nodiscard]] virtual MediaPlayback *createPlayback(QObject *owner) = 0;
};

} // namespace fjk

#define FJK_MEDIAPLAYBACK_FACTORY_IID "dk.fjordkisten.MediaPlaybackFactory/1"
Q_DECLARE_INTERFACE(fjk::MediaPlaybackFactory, FJK_MEDIAPLAYBACK_FACTORY_IID)
