#include "player.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QUrl>
#include <QVideoWidget>

namespace fjk {

QtPlayer::QtPlayer(QObject *parent) : Player(parent)
{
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

QtPlayer::~QtPlayer()
{
    close();
}

void QtPlayer::reportUnplayable()
{
    // One message per file, however many ways the media system says so.
    if (m_reported || m_path.isEmpty())
        return;
    m_reported = true;
    Q_EMIT unplayable(m_path);
}

void QtPlayer::play(MediaKind kind, const QString &path)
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

void QtPlayer::stopPlayback()
{
    m_player->stop();
    m_player->setSource(QUrl());
    m_path.clear();
}

void QtPlayer::close()
{
    stopPlayback();
    m_player->setVideoOutput(nullptr);
    if (m_video)
        m_video->close();
}

} // namespace fjk
