// SPDX-License-Identifier: GPL-3.0-or-later
// The media page of an editor: the player, picture and browser buttons beside a record.

#include "multimediapage.h"

#include "appcontext.h"
#include "dialogs.h"
#include "errorpolicy.h"
#include "mediacomponent.h"
#include "player.h"

#include <QAbstractButton>
#include <QLineEdit>

namespace fjk {

namespace {
const QString MissingFile = QStringLiteral("Filen findes ikke eller du har angivet en forkert sti.");
} // namespace

// The page is a QObject child of the window, so it is deleted along with the window. The controls
// struct is kept as a copy, and any button in it may be null.
MultimediaPage::MultimediaPage(MediaComponent &media, QWidget &window, const MediaPageControls &controls)
    : QObject(&window), m_media(media), m_window(&window), m_controls(controls)
{
    // A null button is skipped, so a window without one of the six buttons still gets the rest
    // wired.
    const auto wire = [this](QAbstractButton *button, auto handler) {
        if (button)
            connect(button, &QAbstractButton::clicked, this, handler);
    };
    wire(m_controls.pickPicture, [this] { pick(MediaKind::Picture); });
    wire(m_controls.pickVideo, [this] { pick(MediaKind::Video); });
    wire(m_controls.pickSound, [this] { pick(MediaKind::Sound); });
    wire(m_controls.showPicture, [this] { cmdBilledeShow_Click(); });
    wire(m_controls.playVideo, [this] { play(MediaKind::Video); });
    wire(m_controls.playSound, [this] { play(MediaKind::Sound); });
}

MultimediaPage::~MultimediaPage()
{
    // Closing first stops playback and lets go of the file before m_player itself is destroyed
    // with the page.
    closePlayer();
}

QLineEdit *MultimediaPage::box(MediaKind kind) const
{
    switch (kind) {
    case MediaKind::Picture:
        return m_controls.picture;
    case MediaKind::Video:
        return m_controls.video;
    case MediaKind::Sound:
        return m_controls.sound;
    }
    // This is reached only with a value outside the three kinds; every caller then returns without
    // doing anything.
    return nullptr;
}

void MultimediaPage::pick(MediaKind kind)
{
    QLineEdit *target = box(kind);
    // m_window is a QPointer, so it reads null once the window has been deleted.
    if (!target || !m_window)
        return;
    AppContext &ctx = m_media.context();
    guarded(ctx, m_window, m_window->windowTitle(), [&](Procedure &) {
        // The folder is a reference into the context that pickFile takes as non-const, so each
        // kind keeps its own remembered folder there, shared by every window.
        QString &folder = kind == MediaKind::Picture ? ctx.gBilledRef
                          : kind == MediaKind::Video ? ctx.gVideoRef
                                                     : ctx.gLydRef;
        const QString path = m_media.pickFile(*m_window, kind, folder, target->maxLength());
        // Cancelled or refused: the box keeps its text. Nothing is stored before a save.
        if (!path.isEmpty())
            target->setText(path);
        // The focus returns to the box whether a file was picked or the dialog was cancelled.
        target->setFocus();
    });
}

void MultimediaPage::missing(QLineEdit *target)
{
    restorePointer();
    // The message is shared by showing and playing; the box keeps its text so the user can correct
    // it.
    m_media.context().dialogs().message(MissingFile);
    target->setFocus();
}

void MultimediaPage::cmdBilledeShow_Click()
{
    QLineEdit *target = m_controls.picture;
    // An empty box does nothing at all and shows no message.
    if (!target || target->text().isEmpty())
        return;
    const QString path = target->text();
    if (!m_media.fileExists(path)) {
        missing(target);
        return;
    }
    // The viewer request lives in the context; both its fields are filled in before showViewer is
    // called.
    ViewerRequest &request = m_media.context().viewer;
    request.ViewerFile = path;
    request.ViewerMode = ViewerShows::OnePicture;
    m_media.showViewer(m_window);
}

void MultimediaPage::play(MediaKind kind)
{
    QLineEdit *target = box(kind);
    if (!target || target->text().isEmpty())
        return;
    const QString path = target->text();
    if (!m_media.fileExists(path)) {
        missing(target);
        return;
    }
    // The player is made at the first play and then kept. When makePlayer returns null, the play
    // ends here without a message.
    if (!m_player) {
        m_player = m_media.makePlayer(this);
        if (!m_player)
            return;
        m_player->setObjectName(QStringLiteral("mciFiles"));
        // The connection is made once, when the player is created, so each report from the player
        // gives exactly one message.
        connect(m_player.get(), &Player::unplayable, this, [this] {
            restorePointer();
            m_media.context().dialogs().message(QStringLiteral("Filen kan ikke afspilles."));
        });
    }
    m_player->play(kind, path);
}

void MultimediaPage::closePlayer()
{
    // The player may never have been made if nothing was played.
    if (m_player)
        m_player->close();
}

} // namespace fjk
