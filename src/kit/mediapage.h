// SPDX-License-Identifier: GPL-3.0-or-later
// The working part of a window's "&Multimedie" page as the windows see it,
// and the controls it is wired to; the media library implements it.
#pragma once

class QAbstractButton;
class QLineEdit;

namespace fjk {

// The boxes and buttons of one window's "&Multimedie" page.
struct MediaPageControls
{
    QLineEdit *picture = nullptr;
    QLineEdit *video = nullptr;
    QLineEdit *sound = nullptr;
    QAbstractButton *pickPicture = nullptr;
    QAbstractButton *pickVideo = nullptr;
    QAbstractButton *pickSound = nullptr;
    QAbstractButton *showPicture = nullptr;
    QAbstractButton *playVideo = nullptr;
    QAbstractButton *playSound = nullptr;
};

// The working part of one window's "&Multimedie" page. The window owns it;
// it holds the window's player (mciFiles).
class MediaPage
{
public:
    virtual ~MediaPage() = default;
    // Form_Unload: the player stops and lets go of its file.
    virtual void closePlayer() = 0;
};

} // namespace fjk
