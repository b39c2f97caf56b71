// SPDX-License-Identifier: GPL-3.0-or-later
// Test harness: the editors with the media component and a recording player.

#pragma once

#include "editorharness.h"
#include "mediacomponent.h"
#include "player.h"
#include "searchwindows.h"
#include "spicture.h"

#include <QBuffer>
#include <QColor>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace fjk::test {

// Records what an editor hands to its player instead of playing it.
class RecordingPlayer final : public Player
{
public:
    explicit RecordingPlayer(std::shared_ptr<QStringList> log, QObject *parent = nullptr)
        : Player(parent), m_log(std::move(log))
    {
    }
    void play(MediaKind kind, const QString &path) override
    {
        const char *name = kind == MediaKind::Sound ? "sound" : kind == MediaKind::Video ? "video" : "picture";
        *m_log << QStringLiteral("play %1 %2").arg(QString::fromLatin1(name), path);
    }
    void close() override { *m_log << QStringLiteral("close"); }
    void reportUnplayable(const QString &path) { Q_EMIT unplayable(path); }

private:
    std::shared_ptr<QStringList> m_log; // outlives the harness when a window goes later
};

// What the viewer showed while it was open.
struct ViewerSeen
{
    QString caption;
    bool errorPicture = false;
    QSize pictureSize;
    bool timerActive = false;
    int timerInterval = 0;
};

// The editors and search windows over a fresh database, with the media
// component installed, a recording player and fixture files of its own.
class MediaHarness : public EditorHarness
{
public:
    MediaHarness() : media(ctx)
    {
        registerSearchWindows(registry);
        ctx.media = &media;
        ctx.programFolder = QCoreApplication::applicationDirPath();
        media.makePlayer = [this](QObject *owner) -> std::unique_ptr<Player> {
            auto player = std::make_unique<RecordingPlayer>(log, owner);
            lastPlayer = player.get();
            return player;
        };
        // By default the viewer is noted and closed again at once.
        dialogs.onModal = [this](QDialog &dialog) {
            if (auto *viewer = qobject_cast<SPICTURE *>(&dialog))
                viewers << seen(*viewer);
            if (onViewer) {
                if (auto *viewer = qobject_cast<SPICTURE *>(&dialog))
                    onViewer(*viewer);
            }
            return 0;
        };
    }
    // The windows go before the player log and the media component they use.
    ~MediaHarness()
    {
        area.closeAllSubWindows();
        qDeleteAll(area.subWindowList());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static ViewerSeen seen(SPICTURE &viewer)
    {
        ViewerSeen s;
        s.caption = viewer.windowTitle();
        s.errorPicture = viewer.showsErrorPicture();
        s.pictureSize = viewer.image()->pixmap().size();
        s.timerActive = viewer.timer()->isActive();
        s.timerInterval = viewer.timer()->interval();
        return s;
    }

    // Fixture files in the harness's own folder.
    QString file(const QString &name) const { return QDir(files.path()).filePath(name); }
    QString png(const QString &name, const QSize &size = {64, 48}, const QColor &colour = Qt::green)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = file(name);
        image.save(path, "PNG");
        return path;
    }
    QString textFile(const QString &name, const QByteArray &content = "ikke et billede\n")
    {
        const QString path = file(name);
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(content);
        return path;
    }
    // A PNG cut off after its header: a picture file the reader cannot finish.
    QString truncatedPng(const QString &name)
    {
        QFile source(png(name + QStringLiteral(".full.png"), {200, 200}));
        if (!source.open(QIODevice::ReadOnly))
            return {};
        return textFile(name, source.read(60));
    }
    // A short silent WAV: 0.2 s, 8 kHz, 8 bits, mono.
    QString wav(const QString &name)
    {
        const int samples = 1600;
        QByteArray data;
        QDataStream out(&data, QIODevice::WriteOnly);
        out.setByteOrder(QDataStream::LittleEndian);
        out.writeRawData("RIFF", 4);
        out << quint32(36 + samples);
        out.writeRawData("WAVEfmt ", 8);
        out << quint32(16) << quint16(1) << quint16(1) << quint32(8000) << quint32(8000) << quint16(1)
            << quint16(8);
        out.writeRawData("data", 4);
        out << quint32(samples);
        for (int i = 0; i < samples; ++i)
            out << quint8(128);
        return textFile(name, data);
    }

    MediaComponent media;
    std::shared_ptr<QStringList> log = std::make_shared<QStringList>();
    QStringList &playerLog = *log;
    RecordingPlayer *lastPlayer = nullptr;
    QList<ViewerSeen> viewers;
    std::function<void(SPICTURE &)> onViewer;
    QTemporaryDir files;
};

} // namespace fjk::test
