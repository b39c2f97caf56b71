// SPDX-License-Identifier: GPL-3.0-or-later
// The installed program's plugins: installed where the program looks for
// them from its own folder, and working from there: the web engine shows a
// page, the media plugin plays a sound.

#include "mediaplayback.h"
#include "pluginloader.h"
#include "sharedopengl.h"
#include "webview.h"

#include <QApplication>
#include <QAudioDevice>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QDataStream>

#include <memory>

using namespace fjk;

// initTestCase installs the program into m_dir; both tests then load their plugin from the
// installed plugin folder, not from the build.
class TstInstalledPlugins : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void browserShowsAPage();
    void playerPlaysASound();

private:
    // The folder the installed program finds its plugins in.
    QString installedPlugins() const { return pluginFolderOf(m_dir.path() + QStringLiteral("/prefix/bin")); }
    QTemporaryDir m_dir;
};

// Installs, checks that the plugin folder resolves to prefix/lib/fjordkisten/plugins, and checks
// that both plugin files are there.
void TstInstalledPlugins::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(QStringLiteral(FJK_CMAKE_COMMAND), {QStringLiteral("--install"), QStringLiteral(FJK_BUILD_DIR),
                                                      QStringLiteral("--prefix"), m_dir.path() + QStringLiteral("/prefix")});
    QVERIFY(install.waitForFinished(120000));
    QVERIFY2(install.exitCode() == 0, install.readAll().constData());
    QCOMPARE(installedPlugins(), m_dir.path() + QStringLiteral("/prefix/lib/fjordkisten/plugins"));
    for (const char *plugin : {"webengine.so", "multimedia.so"})
        QVERIFY2(QFileInfo(installedPlugins() + QLatin1Char('/') + QLatin1String(plugin)).isFile(), plugin);
}

void TstInstalledPlugins::browserShowsAPage()
{
    QTcpServer server;
    // Port 0 takes any free port on the loopback address; serverPort gives the one chosen.
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    connect(&server, &QTcpServer::newConnection, &server, [&server] {
        while (QTcpSocket *s = server.nextPendingConnection()) {
            // Answers on each readyRead with the same fixed page, whatever was asked, then closes.
            connect(s, &QTcpSocket::readyRead, s, [s] {
                const QByteArray body = "<!DOCTYPE html><html><head><title>Installeret</title></head><body></body></html>";
                // Content-Length and Connection: close let the browser end the load without
                // waiting for more.
                s->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\nContent-Length: "
                         + QByteArray::number(body.size()) + "\r\n\r\n" + body);
                s->disconnectFromHost();
            });
            // Each socket is deleted once the peer has gone.
            connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        }
    });

    // As the program opens its first browser window.
    prepareSharedOpenGL();
    PluginProblem problem;
    // Null on failure, with problem giving the reason and details shown in the failure.
    auto *views = loadPluginAs<WebViewFactory>(installedPlugins(), QStringLiteral("webengine"), problem);
    QVERIFY2(views, qPrintable(problem.reason + QLatin1Char(' ') + problem.details));
    QWidget window;
    WebView *view = views->createView(&window);
    bool finished = false;
    // finished turns true only on a successful load.
    view->loadFinished = [&finished](bool ok) { finished = ok; };
    view->widget()->resize(400, 300);
    window.show();
    view->setUrl(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(server.serverPort())));
    QTRY_VERIFY_WITH_TIMEOUT(finished, 30000);
    QCOMPARE(view->title(), QStringLiteral("Installeret"));
    // Cleared because finished is destroyed before window and its view, and the callback refers to
    // it.
    view->loadFinished = nullptr;
}

void TstInstalledPlugins::playerPlaysASound()
{
    // A short silent WAV: 0.2 s, 8 kHz, 8 bits, mono.
    QTemporaryDir files;
    const QString wav = files.filePath(QStringLiteral("kort.wav"));
    {
        QFile f(wav);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QDataStream out(&f);
        out.setByteOrder(QDataStream::LittleEndian);
        // 1600 samples at 8000 Hz give the 0.2 s.
        const int samples = 1600;
        out.writeRawData("RIFF", 4);
        // The RIFF size counts the 36 header bytes after this field plus the data: 36 + 1600 =
        // 1636.
        out << quint32(36 + samples);
        out.writeRawData("WAVEfmt ", 8);
        // fmt chunk: size 16, PCM format 1, one channel, 8000 Hz, byte rate 8000, block align 1, 8
        // bits.
        out << quint32(16) << quint16(1) << quint16(1) << quint32(8000) << quint32(8000) << quint16(1) << quint16(8);
        out.writeRawData("data", 4);
        out << quint32(samples);
        // 128 is the midpoint, that is silence, for unsigned 8-bit PCM.
        for (int i = 0; i < samples; ++i)
            out << quint8(128);
    }

    PluginProblem problem;
    auto *plugin = loadPluginAs<MediaPlaybackFactory>(installedPlugins(), QStringLiteral("multimedia"), problem);
    QVERIFY2(plugin, qPrintable(problem.reason + QLatin1Char(' ') + problem.details));
    QObject owner;
    // The playback is parented to owner, so its player is found below owner.
    MediaPlayback *playback = plugin->createPlayback(&owner);
    QStringList unplayable;
    playback->unplayable = [&unplayable](const QString &path) { unplayable << path; };
    playback->play(MediaKind::Sound, wav);
    auto *player = owner.findChild<QMediaPlayer *>();
    QVERIFY(player);
    // The player is pointed at the very file given to play.
    QCOMPARE(player->source(), QUrl::fromLocalFile(wav));
    if (QMediaDevices::audioOutputs().isEmpty()) {
        // Without a sound device the file is still read: a file the media
        // framework cannot read would be reported here.
        QTRY_VERIFY_WITH_TIMEOUT(player->mediaStatus() != QMediaPlayer::LoadingMedia, 10000);
    } else {
        // A 0.2 s sound may end before the poll sees it playing, so end of media counts too.
        QTRY_VERIFY_WITH_TIMEOUT(player->playbackState() == QMediaPlayer::PlayingState
                                     || player->mediaStatus() == QMediaPlayer::EndOfMedia,
                                 10000);
    }
    // No file may be reported as unplayable in either case.
    QCOMPARE(unplayable, QStringList());
    playback->close();
    // close leaves the player stopped.
    QCOMPARE(player->playbackState(), QMediaPlayer::StoppedState);
    // Cleared because the callback refers to the local list.
    playback->unplayable = nullptr;
}

// A full application, since the browser view needs widgets.
QTEST_MAIN(TstInstalledPlugins)
#include "tst_installedplugins.moc"
