// SPDX-License-Identifier: GPL-3.0-or-later
// The media plugin: sound and video playback on Qt Multimedia. It links Qt
// alone; the program reaches it through mediaplayback.h.

#include "mediaplayback.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVideoWidget>

namespace fjk {

namespace {

class QtPlayback final : public QObject, public MediaPlayback
{
public:
    explicit QtPlayback(QObject *owner) : QObject(owner)
    {
        setObjectName(QStringLiteral("mciFilesPlayback"));
        m_player = new QMediaPlayer(this);
        m_audio = new QAudioOutput(this);
        m_player->setAudioOutput(m_audio);
        connect(m_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error, const QString &) {
            if (error != QMediaPlayer::NoError)
                reportUnplayable();
        });
        connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
            if (status == QMediaPlayer::InvalidMedia)
                reportUnplayable();
        });
    }

    ~QtPlayback() override { close(); }

    void play(MediaKind kind, const QString &path) override
    {
        m_player->stop();
        m_path = path;
        m_kind = kind;
        m_reported = false;
        if (kind == MediaKind::Video) {
            if (!m_video) {
                m_video = new QVideoWidget;
                m_video->setAttribute(Qt::WA_DeleteOnClose);
                m_video->setObjectName(QStringLiteral("mciFilesVideo"));
                m_video->resize(640, 480);
                // The clip ends with its window; a sound started since goes on.
                // The window is half gone by then: only the player is touched.
                connect(m_video, &QObject::destroyed, this, [this] {
                    if (m_kind == MediaKind::Video)
                        stopPlayback();
                });
            }
            m_video->setWindowTitle(path);
            m_player->setVideoOutput(m_video);
            m_video->show();
            m_video->raise();
        } else {
            m_player->setVideoOutput(nullptr);
            if (m_video)
                m_video->close();
        }
        m_player->setSource(QUrl::fromLocalFile(path));
        m_player->play();
    }

    void close() override
    {
        stopPlayback();
        m_player->setVideoOutput(nullptr);
        if (m_video)
            m_video->close();
    }

private:
    void reportUnplayable()
    {
        // One report per file, however many ways the media system says so.
        if (m_reported || m_path.isEmpty())
            return;
        m_reported = true;
        if (unplayable)
            unplayable(m_path);
    }

    // Stops and lets go of the file; the video window is left as it is.
    void stopPlayback()
    {
        m_player->stop();
        m_player->setSource(QUrl());
        m_path.clear();
    }

    QMediaPlayer *m_player = nullptr;
    QAudioOutput *m_audio = nullptr;
    QPointer<QVideoWidget> m_video;
    QString m_path;
    MediaKind m_kind = MediaKind::Sound;
    bool m_reported = false;
};

} // namespace

class MultimediaPlugin final : public QObject, public MediaPlaybackFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID FJK_MEDIAPLAYBACK_FACTORY_IID)
    Q_INTERFACES(fjk::MediaPlaybackFactory)

public:
    MediaPlayback *createPlayback(QObject *owner) override { return new QtPlayback(owner); }
};

} // namespace fjk

#include "multimediaplugin.moc"
