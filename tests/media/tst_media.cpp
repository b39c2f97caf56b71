// SPDX-License-Identifier: GPL-3.0-or-later
// Tests: the Multimedia page, the player seam and the picture viewer.

// The "&Multimedie" page of the editors, the player seam and the picture
// viewer SPICTURE, driven through the real windows.

#include "mediaharness.h"
#include "guidrivers.h"
#include "mediaplayback.h"
#include "picturefiles.h"
#include "pluginloader.h"
#include "soptions.h"

#include <QAudioDevice>
#include <QImageReader>
#include <QLineEdit>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

using namespace fjk;
using fjk::test::MediaHarness;

namespace {
// Drives the editors' media page, the player seam and the SPICTURE viewer through real windows,
// with a fresh MediaHarness built in init for each test function and dropped in cleanup. Most
// tests open an editor by its name through the harness, fill reference boxes or queue file-dialog
// answers with answerFile, click buttons found by object name, then check what the harness
// recorded: dialogs and their texts, viewers opened, player log lines and the shared context
// fields. Two tests load the real media plugin and drive a QtPlayer directly, and the viewer tests
// build SPICTURE from ctx.viewer set just before. This constant is the exact message every
// missing-reference case expects.
const QString MissingFile = QStringLiteral("Filen findes ikke eller du har angivet en forkert sti.");

// Finds a descendant of parent by object name, searching recursively as findChild does by default;
// T defaults to QWidget, and the result is null when no object carries that name.
template<typename T = QWidget>
T *child(QWidget *parent, const char *name)
{
    return parent->findChild<T *>(QString::fromUtf8(name));
}

// The media plugin, from the build tree as the program finds it.
MediaPlaybackFactory *mediaPlugin()
{
    // Loads the plugin named "multimedia" from the default plugin folder; on failure the loader
    // fills problem, whose reason and details are logged before null is returned for the caller's
    // QVERIFY.
    PluginProblem problem;
    auto *plugin = loadPluginAs<MediaPlaybackFactory>(defaultPluginFolder(), QStringLiteral("multimedia"), problem);
    if (!plugin)
        qWarning("%s %s", qPrintable(problem.reason), qPrintable(problem.details));
    return plugin;
}

// The plugin's media player inside a player.
QMediaPlayer *mediaPlayerOf(QtPlayer &player)
{
    // Takes the first QMediaPlayer among the player's descendants, so it finds the plugin's player
    // only while that object is parented under the QtPlayer; null otherwise.
    return player.findChild<QMediaPlayer *>();
}

// The clip's window: a window of its own, found as a user sees it.
QWidget *videoWindow()
{
    // Scans the top-level widgets by object name rather than asking the player, so a window that
    // has been closed and deleted is no longer found, which the video test waits for.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window->objectName() == QLatin1String("mciFilesVideo"))
            return window;
    }
    return nullptr;
}
} // namespace

// Test functions run in declaration order, each between init and cleanup; the _data slots feed
// rows to the slot of the same name.
class tst_Media : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void showReference_data();
    void showReference();
    void pictureFilterEntryIsShared();
    void soundFolderAndPickStored();
    void longPathIsRefused();
    void cancelKeepsTheBox();
    void playHandsTheFileToThePlayer();
    void unplayableFileIsReported();
    void missingPluginIsReported();
    void realPlayerPlaysTheWav();
    void closingTheVideoWindowStopsTheClip();
    void slideshowWithDelay();
    void slideshowOnClicks();
    void singlePictureIgnoresClicks();
    void largePictureFitsTheViewer();
    void errorPictureWithoutItsFile();
    void pickButtonsOfEachEditor_data();
    void pickButtonsOfEachEditor();
    void thumbnailOfLargeJpegUnderAllocationLimit();

private:
    // Rebuilt for every test function, so database rows, queued answers, logs and context values
    // never carry from one test to the next.
    std::unique_ptr<MediaHarness> h;
};

void tst_Media::init()
{
    h = std::make_unique<MediaHarness>();
}

void tst_Media::cleanup()
{
    // The harness goes first so the windows it owns close; only then can the check see whether a
    // modal dialog was left open by the test.
    h.reset();
    QVERIFY(QApplication::activeModalWidget() == nullptr);
}

void tst_Media::showReference_data()
{
    QTest::addColumn<QString>("kind");
    // Each row names how the reference is made and which of the four outcomes the click must give.
    QTest::addColumn<QString>("expected"); // "nothing", "missing", "picture", "error picture"
    QTest::newRow("empty") << "empty" << "nothing";
    QTest::newRow("missing") << "missing" << "missing";
    // A folder and a wildcard pattern both exist as text but name no single file, so both count as
    // missing.
    QTest::newRow("folder") << "folder" << "missing";
    QTest::newRow("wildcard") << "wildcard" << "missing";
    QTest::newRow("png") << "png" << "picture";
    // A file that exists but does not decode still opens the viewer, with the error picture in
    // place of its content.
    QTest::newRow("text") << "text" << "error picture";
    QTest::newRow("truncated png") << "truncated" << "error picture";
}

void tst_Media::showReference()
{
    QFETCH(QString, kind);
    QFETCH(QString, expected);
    QString reference;
    // Builds the reference for the row's kind; "empty" matches no branch and leaves the reference
    // empty.
    if (kind == QLatin1String("missing"))
        reference = h->file(QStringLiteral("slettet.png"));
    else if (kind == QLatin1String("folder"))
        reference = h->files.path();
    else if (kind == QLatin1String("wildcard"))
        reference = (h->png(QStringLiteral("a.png")), h->file(QStringLiteral("*.png")));
    else if (kind == QLatin1String("png"))
        reference = h->png(QStringLiteral("billede.png"));
    else if (kind == QLatin1String("text"))
        reference = h->textFile(QStringLiteral("tekst.png"));
    else if (kind == QLatin1String("truncated"))
        reference = h->truncatedPng(QStringLiteral("halv.png"));

    QWidget *editor = h->open(QStringLiteral("TDATA"));
    QVERIFY(editor);
    auto *box = child<QLineEdit>(editor, "BILLEDREF");
    box->setText(reference);
    // Clicking the show button is what is tested; the result is read from the harness afterwards,
    // not from a returned value.
    child<QPushButton>(editor, "cmdBilledeShow")->click();

    if (expected == QLatin1String("nothing")) {
        QVERIFY(h->dialogs.shown().isEmpty());
    } else if (expected == QLatin1String("missing")) {
        QCOMPARE(h->dialogs.texts(), QStringList{MissingFile});
        // Polled, since focus returns to the box only after the event loop has run past the
        // message.
        QTRY_COMPARE(QApplication::focusWidget(), box);
    } else {
        // One viewer is recorded, captioned with the reference as typed, marked as error picture
        // for the text and truncated rows, never with an empty picture, never timed, and in
        // single-picture mode.
        QCOMPARE(h->viewers.size(), 1);
        QCOMPARE(h->viewers.first().caption, reference);
        QCOMPARE(h->viewers.first().errorPicture, expected == QLatin1String("error picture"));
        QVERIFY(!h->viewers.first().pictureSize.isEmpty());
        QVERIFY(!h->viewers.first().timerActive);
        QCOMPARE(h->ctx.viewer.ViewerMode, ViewerShows::OnePicture);
    }
    // Whatever the outcome, showing never rewrites the box.
    QCOMPARE(box->text(), reference);
    QVERIFY(h->dialogs.unexpected().isEmpty());
}

// A JPEG chosen in one editor makes every picture dialog open on JPEG;
// video and sound open on their second entry and leave it alone.
void tst_Media::pictureFilterEntryIsShared()
{
    // Gives the picture editor's grid a row to double-click in the last step.
    h->db.exec(QStringLiteral("INSERT INTO BBILLEDGRUPPE (NAVN) VALUES ('Ferie')"));
    const QString jpeg = h->file(QStringLiteral("foto.jpg"));
    QWidget *contacts = h->open(QStringLiteral("TDATA"));
    // The answer picks entry 6, counted from 1, which is filters.at(5), the JPEG entry checked
    // below.
    h->dialogs.answerFile(jpeg, 6);
    child<QPushButton>(contacts, "cmsBilledeHent")->click();
    QCOMPARE(h->dialogs.shown().size(), 1);
    auto first = h->dialogs.shown().constFirst();
    QCOMPARE(first.kind, QStringLiteral("file"));
    // With the shared entry still 0 the picture dialog opens on entry 2; the pick then stores 6 in
    // pictureFilterIndex.
    QCOMPARE(first.filterIndex, 2);
    QCOMPARE(first.filters, MediaComponent::filters(MediaKind::Picture));
    QCOMPARE(first.filters.at(5), QStringLiteral("JPEG (*.jpg)"));
    // An empty picture folder opens the dialog in the home folder, and that folder is written back
    // to gBilledRef.
    QCOMPARE(first.folder, QDir::toNativeSeparators(QDir::homePath()));
    QCOMPARE(h->ctx.gBilledRef, first.folder);
    QCOMPARE(child<QLineEdit>(contacts, "BILLEDREF")->text(), jpeg);
    QCOMPARE(h->ctx.pictureFilterIndex, 6);

    // Video: entry 2, the shared entry stays.
    h->dialogs.clear();
    // The video answer picks entry 1, yet its dialog opens on 2 and the picture entry stays 6, so
    // only picture dialogs share it.
    h->dialogs.answerFile(h->file(QStringLiteral("klip.avi")), 1);
    child<QPushButton>(contacts, "cmdVideoklipHent")->click();
    QCOMPARE(h->dialogs.shown().constFirst().filterIndex, 2);
    QCOMPARE(h->dialogs.shown().constFirst().filters,
             QStringList({QStringLiteral("All Files (*.*)"), QStringLiteral("Video for Windows (*.avi)")}));
    QCOMPARE(h->ctx.pictureFilterIndex, 6);

    // The music editor's picture dialog, cancelled: entry 6, nothing changes.
    QWidget *music = h->open(QStringLiteral("MDATA"));
    auto *musicBox = child<QLineEdit>(music, "BILLEDREF");
    musicBox->setText(QStringLiteral("før"));
    h->dialogs.clear();
    // An empty answer is a cancelled dialog: the box keeps its text and the stored entry stays 6.
    h->dialogs.answerFile(QString(), 1);
    child<QPushButton>(music, "cmsBilledeHent")->click();
    QCOMPARE(h->dialogs.shown().size(), 1);
    QCOMPARE(h->dialogs.shown().constFirst().filterIndex, 6);
    QCOMPARE(musicBox->text(), QStringLiteral("før"));
    QCOMPARE(h->ctx.pictureFilterIndex, 6);

    // The picture editor's grid: entry 6 too, in its own start folder.
    h->ctx.bBilledRef = h->files.path();
    QWidget *pictures = h->open(QStringLiteral("BDATA"));
    // The window must be exposed before visualRect gives a cell position that a click can hit.
    QVERIFY(QTest::qWaitForWindowExposed(pictures));
    auto *grid = child<DataGrid>(pictures, "TDBGrid1");
    h->dialogs.clear();
    h->dialogs.answerFile(QString());
    const QRect cell = grid->visualRect(grid->model()->index(0, 1));
    // Select the cell first, then double-click it, which is what opens the dialog for the row at
    // column 1.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(h->dialogs.shown().size(), 1);
    QCOMPARE(h->dialogs.shown().constFirst().filterIndex, 6);
    QCOMPARE(h->dialogs.shown().constFirst().folder, h->files.path());
    QVERIFY(h->dialogs.unexpected().isEmpty());
}

// An empty sound folder becomes the home folder, which the settings window
// then shows; the picked path is stored by F3.
void tst_Media::soundFolderAndPickStored()
{
    // Gives the contacts editor a record for SaveRecord to write the sound reference into.
    h->db.exec(QStringLiteral("INSERT INTO TPERSON (FORNAVN, VALGNAVN) VALUES ('Anna', 'TLFPOSTNR')"));
    // Precondition: with no sound folder set, the dialog must fall back to the home folder.
    QVERIFY(h->ctx.gLydRef.isEmpty());
    QWidget *contacts = h->open(QStringLiteral("TDATA"));
    const QString sound = h->wav(QStringLiteral("lyd.wav"));
    h->dialogs.answerFile(sound, 1);
    child<QPushButton>(contacts, "cmdLydHent")->click();
    const auto shown = h->dialogs.shown().constFirst();
    QCOMPARE(shown.folder, QDir::toNativeSeparators(QDir::homePath()));
    QCOMPARE(shown.filterIndex, 2);
    QCOMPARE(shown.filters, QStringList({QStringLiteral("All Files (*.*)"), QStringLiteral("Sounds (*.wav)")}));
    QCOMPARE(h->ctx.gLydRef, shown.folder);
    // A sound pick leaves the shared picture entry at its initial 0.
    QCOMPARE(h->ctx.pictureFilterIndex, 0);

    // The settings window reads the same context, so it shows the folder that the pick stored.
    SOptions options(h->ctx);
    QCOMPARE(child<QLineEdit>(&options, "GLYDREF")->text(), shown.folder);

    QCOMPARE(child<QLineEdit>(contacts, "LYDREF")->text(), sound);
    // Until the record is saved the column holds nothing; IFNULL turns a NULL into an empty string
    // for the comparison.
    QCOMPARE(h->db.scalar(QStringLiteral("SELECT IFNULL(LYDREF,'') FROM TPERSON")).toString(), QString());
    QVERIFY(QMetaObject::invokeMethod(contacts, "SaveRecord"));
    QCOMPARE(h->db.scalar(QStringLiteral("SELECT LYDREF FROM TPERSON")).toString(), sound);
}

void tst_Media::longPathIsRefused()
{
    QWidget *contacts = h->open(QStringLiteral("TDATA"));
    auto *box = child<QLineEdit>(contacts, "BILLEDREF");
    box->setText(QStringLiteral("gammel.png"));
    // One slash, 110 letters and ".png" make 115 characters, over the 100-character limit the
    // message names.
    const QString longPath = QStringLiteral("/") + QString(110, QLatin1Char('a')) + QStringLiteral(".png");
    h->dialogs.answerFile(longPath, 6);
    child<QPushButton>(contacts, "cmsBilledeHent")->click();
    // The refusal is the last message shown, and the box keeps its old text instead of taking the
    // long path.
    QCOMPARE(h->dialogs.texts().last(),
             QStringLiteral("Stien til filen er for lang. En reference kan højst være på 100 tegn."));
    QCOMPARE(box->text(), QStringLiteral("gammel.png"));
}

void tst_Media::cancelKeepsTheBox()
{
    QWidget *contacts = h->open(QStringLiteral("TDATA"));
    // Each pick gets its own queued empty answer before its click, so all three dialogs are
    // cancelled.
    for (const char *pick : {"cmsBilledeHent", "cmdVideoklipHent", "cmdLydHent"}) {
        h->dialogs.answerFile(QString());
        child<QPushButton>(contacts, pick)->click();
    }
    QCOMPARE(h->dialogs.shown().size(), 3);
    for (const char *box : {"BILLEDREF", "VIDEOREF", "LYDREF"})
        QVERIFY(child<QLineEdit>(contacts, box)->text().isEmpty());
    // Cancelling the picture pick does not store a filter entry.
    QCOMPARE(h->ctx.pictureFilterIndex, 0);
    QVERIFY(h->dialogs.unexpected().isEmpty());
}

void tst_Media::playHandsTheFileToThePlayer()
{
    QWidget *music = h->open(QStringLiteral("MDATA"));
    const QString sound = h->wav(QStringLiteral("sang.wav"));
    // A file that starts with "RIFF" is enough here, since the harness records the play request
    // instead of decoding it.
    const QString clip = h->textFile(QStringLiteral("klip.avi"), "RIFF");
    child<QLineEdit>(music, "LYDREF")->setText(sound);
    child<QLineEdit>(music, "VIDEOREF")->setText(clip);
    child<QPushButton>(music, "cmdLydSpil")->click();
    child<QPushButton>(music, "cmdVideoklipKør")->click();
    // The log holds one line per request, in click order, each naming the kind and the full path.
    QCOMPARE(h->playerLog, QStringList({QStringLiteral("play sound ") + sound, QStringLiteral("play video ") + clip}));
    QVERIFY(h->dialogs.shown().isEmpty());

    // A missing file: the message, the focus on the box, nothing played.
    auto *soundBox = child<QLineEdit>(music, "LYDREF");
    soundBox->setText(h->file(QStringLiteral("væk.wav")));
    child<QPushButton>(music, "cmdLydSpil")->click();
    QCOMPARE(h->dialogs.texts(), QStringList{MissingFile});
    QTRY_COMPARE(QApplication::focusWidget(), soundBox);
    // Still two lines: a missing file never reaches the player.
    QCOMPARE(h->playerLog.size(), 2);

    // Closing the editor stops the player.
    music->parentWidget()->close();
    QCOMPARE(h->playerLog.last(), QStringLiteral("close"));
}

void tst_Media::unplayableFileIsReported()
{
    QWidget *contacts = h->open(QStringLiteral("TDATA"));
    const QString bad = h->textFile(QStringLiteral("støj.wav"));
    child<QLineEdit>(contacts, "LYDREF")->setText(bad);
    child<QPushButton>(contacts, "cmdLydSpil")->click();
    // The harness keeps the player made by the last play, so the test can make it report the file
    // as unplayable, as a real player would, and check the editor's message.
    QVERIFY(h->lastPlayer);
    h->lastPlayer->reportUnplayable(bad);
    QCOMPARE(h->dialogs.texts(), QStringList{QStringLiteral("Filen kan ikke afspilles.")});
}

// Without the media plugin nothing plays, and the user is told why.
void tst_Media::missingPluginIsReported()
{
    // A real MediaComponent pointed at an empty folder finds no plugin; installed as ctx.media, it
    // is what the editor's play button uses.
    QTemporaryDir empty;
    MediaComponent real(h->ctx);
    real.pluginFolder = empty.path();
    h->ctx.media = &real;
    QWidget *contacts = h->open(QStringLiteral("TDATA"));
    child<QLineEdit>(contacts, "LYDREF")->setText(h->wav(QStringLiteral("lyd.wav")));
    child<QPushButton>(contacts, "cmdLydSpil")->click();
    // The message names the full path it looked for: the plugin's file name joined to the empty
    // folder.
    const QString plugin = QDir(empty.path()).filePath(QStringLiteral("multimedia.so"));
    QCOMPARE(h->dialogs.texts(), QStringList{QStringLiteral("Afspilleren kan ikke åbnes: programdelen \"%1\" findes "
                                                            "ikke. Programmet er ikke installeret rigtigt.")
                                                 .arg(plugin)});
    // The editor is closed before ctx.media is restored and before real is destroyed at scope end,
    // so nothing is left pointing at the destroyed component.
    contacts->parentWidget()->close();
    h->ctx.media = &h->media;
}

void tst_Media::realPlayerPlaysTheWav()
{
    // Machines without an audio output skip the real player rather than fail.
    if (QMediaDevices::audioOutputs().isEmpty())
        QSKIP("Ingen lydenhed på denne maskine: den rigtige afspiller prøves ikke her.");
    MediaPlaybackFactory *plugin = mediaPlugin();
    QVERIFY(plugin);
    QtPlayer player(*plugin);
    QSignalSpy unplayable(&player, &Player::unplayable);
    player.play(MediaKind::Sound, h->wav(QStringLiteral("kort.wav")));
    QMediaPlayer *media = mediaPlayerOf(player);
    QVERIFY(media);
    // A short WAV may already have ended by the first poll, so either state passes, within 10
    // seconds.
    QTRY_VERIFY_WITH_TIMEOUT(media->playbackState() == QMediaPlayer::PlayingState
                                 || media->mediaStatus() == QMediaPlayer::EndOfMedia,
                             10000);
    QCOMPARE(unplayable.count(), 0);
    player.close();
    // Closing stops playback without waiting for the event loop.
    QCOMPARE(media->playbackState(), QMediaPlayer::StoppedState);
}

// The clip's window closed by the user: the clip stops with it, rather
// than go on playing its sound with nothing left to stop it by.
void tst_Media::closingTheVideoWindowStopsTheClip()
{
#ifdef FJK_SANITIZED
    // Sanitizer builds skip this test, per its message.
    QSKIP("Den rigtige afspillers medie-bibliotek beholder hukommelse til programmets slutning: prøves i den "
          "almindelige opbygning.");
#endif
    MediaPlaybackFactory *plugin = mediaPlugin();
    QVERIFY(plugin);
    QtPlayer player(*plugin);
    QMediaPlayer *media = mediaPlayerOf(player);
    QVERIFY(media);
    // The clip's name holds spaces and non-ASCII letters, and its window is titled with the full
    // path.
    player.play(MediaKind::Video, h->textFile(QStringLiteral("mit klip æøå.avi"), "RIFF"));
    QVERIFY(videoWindow());
    QCOMPARE(videoWindow()->windowTitle(), h->file(QStringLiteral("mit klip æøå.avi")));
    QVERIFY(!media->source().isEmpty());
    // Closing the window clears the player's source and stops it; the window is gone only after
    // deferred deletion, hence the polling.
    videoWindow()->close();
    QTRY_VERIFY(!videoWindow());
    QVERIFY(media->source().isEmpty());
    QCOMPARE(media->playbackState(), QMediaPlayer::StoppedState);

    // A sound played after a clip closes the clip's window, and goes on.
    player.play(MediaKind::Video, h->textFile(QStringLiteral("klip2.avi"), "RIFF"));
    // A QPointer turns null when the window is deleted, so the check below needs no second scan.
    QPointer<QWidget> window = videoWindow();
    QVERIFY(window);
    const QString sound = h->wav(QStringLiteral("efter.wav"));
    player.play(MediaKind::Sound, sound);
    QTRY_VERIFY(!window);
    // The sound replaced the clip as the player's source.
    QCOMPARE(media->source(), QUrl::fromLocalFile(sound));
}

// Three slides, one missing, a second apart: the captions go round, the
// missing one shows the error picture, clicks change nothing.
void tst_Media::slideshowWithDelay()
{
    const QStringList slides = {h->png(QStringLiteral("1.png")), h->file(QStringLiteral("2-mangler.png")),
                                h->png(QStringLiteral("3.png"))};
    // Slideshow mode with three slides and a delay of 1, which becomes the 1000 ms interval
    // checked below; a delay of 0, as in the next test, runs no timer.
    h->ctx.viewer = {ViewerShows::Slideshow, QString(), slides, 3, 1};
    SPICTURE viewer(h->ctx);
    viewer.show();
    QCOMPARE(viewer.objectName(), QStringLiteral("SPICTURE"));
    // The guidrivers helpers list controls without a name and controls that cannot be reached; the
    // list must be empty.
    const QStringList faults = test::unnamedControls(&viewer) + test::unreachableControls(&viewer);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1String(", "))));
    QVERIFY(viewer.windowState() & Qt::WindowMaximized);
    QCOMPARE(viewer.windowTitle(), slides.at(0));
    QVERIFY(viewer.timer()->isActive());
    QCOMPARE(viewer.timer()->interval(), 1000);
    QCOMPARE(viewer.timer()->objectName(), QStringLiteral("Timer1"));
    // Reads 2 while the first of three slides is on screen.
    QCOMPARE(viewer.slideIndex(), 2);

    // Held still meanwhile, so that a slow machine's tick cannot pass for a click.
    viewer.timer()->stop();
    // A click on the picture, a click near the window's corner and Space: none of them moves a
    // timed show.
    QTest::mouseClick(viewer.image(), Qt::LeftButton);
    QTest::mouseClick(&viewer, Qt::LeftButton, {}, QPoint(2, 2));
    QTest::keyClick(&viewer, Qt::Key_Space);
    QCOMPARE(viewer.windowTitle(), slides.at(0));
    QCOMPARE(viewer.slideIndex(), 2);
    viewer.timer()->start();

    // Five seconds per one-second tick allow for slow machines; the missing slide shows the error
    // picture, the third does not, and after the third the show wraps to the first.
    QTRY_COMPARE_WITH_TIMEOUT(viewer.windowTitle(), slides.at(1), 5000);
    QVERIFY(viewer.showsErrorPicture());
    QTRY_COMPARE_WITH_TIMEOUT(viewer.windowTitle(), slides.at(2), 5000);
    QVERIFY(!viewer.showsErrorPicture());
    QTRY_COMPARE_WITH_TIMEOUT(viewer.windowTitle(), slides.at(0), 5000);
}

void tst_Media::slideshowOnClicks()
{
    const QStringList slides = {h->png(QStringLiteral("a.png")), h->png(QStringLiteral("b.png"))};
    // Two slides and a delay of 0: no timer, and the show moves only on input.
    h->ctx.viewer = {ViewerShows::Slideshow, QString(), slides, 2, 0};
    SPICTURE viewer(h->ctx);
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    QVERIFY(!viewer.timer()->isActive());
    QCOMPARE(viewer.windowTitle(), slides.at(0));
    // A left click on the picture or on the window and the Space key each advance, wrapping from
    // the second slide back to the first; a right click does not.
    QTest::mouseClick(viewer.image(), Qt::LeftButton);
    QCOMPARE(viewer.windowTitle(), slides.at(1));
    QTest::mouseClick(&viewer, Qt::LeftButton, {}, QPoint(2, 2));
    QCOMPARE(viewer.windowTitle(), slides.at(0));
    QTest::mouseClick(viewer.image(), Qt::RightButton);
    QCOMPARE(viewer.windowTitle(), slides.at(0));
    QTest::keyClick(&viewer, Qt::Key_Space);
    QCOMPARE(viewer.windowTitle(), slides.at(1));
    QVERIFY(!viewer.timer()->isActive());
}

void tst_Media::singlePictureIgnoresClicks()
{
    const QString picture = h->png(QStringLiteral("en.png"));
    // In single-picture mode the picture field is shown and the slide list is ignored, so clicks
    // leave the caption alone.
    h->ctx.viewer = {ViewerShows::OnePicture, picture, {h->png(QStringLiteral("anden.png"))}, 1, 0};
    SPICTURE viewer(h->ctx);
    viewer.show();
    QTest::mouseClick(viewer.image(), Qt::LeftButton);
    QCOMPARE(viewer.windowTitle(), picture);
    QVERIFY(!viewer.timer()->isActive());
    // A small picture is shown at the size it was written with.
    QCOMPARE(viewer.image()->pixmap().size(), QSize(64, 48));
}

void tst_Media::largePictureFitsTheViewer()
{
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    // For a 1920x1080 available area the picture is 5760x3240; it must be scaled down to fit, not
    // cropped.
    const QString big = h->png(QStringLiteral("stor.png"), screen * 3, Qt::blue);
    h->ctx.viewer = {ViewerShows::OnePicture, big, {}, 0, 0};
    SPICTURE viewer(h->ctx);
    const QSize shown = viewer.image()->pixmap().size();
    QVERIFY(!viewer.showsErrorPicture());
    QVERIFY2(shown.width() <= screen.width() && shown.height() <= screen.height(),
             qPrintable(QStringLiteral("%1x%2").arg(shown.width()).arg(shown.height())));
    // At least one side comes within a pixel of the screen, so the fit keeps the aspect ratio
    // without shrinking further than needed.
    QVERIFY(shown.width() >= screen.width() - 1 || shown.height() >= screen.height() - 1);
}

// The picture pick button is named as each editor names it, and the video
// pick button's tooltip is each editor's own; the picture button picks the
// picture reference.
void tst_Media::pickButtonsOfEachEditor_data()
{
    // Editors name their picture pick button either cmsBilledeHent or cmdBilledeHent, and word the
    // video tooltip in one of two ways.
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("pictureButton");
    QTest::addColumn<QString>("videoTooltip");
    QTest::newRow("contacts") << "TDATA" << "cmsBilledeHent" << "Hent videoklip reference";
    QTest::newRow("video") << "VDATA" << "cmsBilledeHent" << "Hent videoklip reference";
    QTest::newRow("music") << "MDATA" << "cmsBilledeHent" << "Hent videoklip reference";
    QTest::newRow("programs and games") << "PSDATA" << "cmsBilledeHent" << "Hent video reference";
    QTest::newRow("pictures") << "BDATA" << "cmdBilledeHent" << "Hent video reference";
    QTest::newRow("own database") << "EDATA" << "cmdBilledeHent" << "Hent videoklip reference";
}

void tst_Media::pickButtonsOfEachEditor()
{
    QFETCH(QString, editor);
    QFETCH(QString, pictureButton);
    QFETCH(QString, videoTooltip);
    QWidget *w = h->open(editor);
    QVERIFY(w);
    auto *pick = w->findChild<QPushButton *>(pictureButton);
    QVERIFY2(pick, qPrintable(pictureButton));
    // The picture button's tooltip is the same in every editor.
    QCOMPARE(pick->toolTip(), QStringLiteral("Hent billede reference"));
    QCOMPARE(child<QPushButton>(w, "cmdVideoklipHent")->toolTip(), videoTooltip);

    const QString png = h->png(QStringLiteral("valgt.png"));
    // Whatever the button's name, the picked file lands in BILLEDREF.
    h->dialogs.answerFile(png, 1);
    pick->click();
    QCOMPARE(child<QLineEdit>(w, "BILLEDREF")->text(), png);
    QVERIFY(h->dialogs.unexpected().isEmpty());
}

void tst_Media::errorPictureWithoutItsFile()
{
    QTemporaryDir empty;
    // A folder without the picture file still yields an image drawn in code; the folder beside the
    // test binary yields the picture from its file, and neither may be null.
    const QImage drawn = errorPicture(empty.path());
    QVERIFY(!drawn.isNull());
    const QImage shipped = errorPicture(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin"));
    QVERIFY(!shipped.isNull());
}

void tst_Media::thumbnailOfLargeJpegUnderAllocationLimit()
{
    // The block frees the 6000x4000 RGB32 image, about 96 MB, before the allocation limit is
    // lowered.
    const QString path = h->file(QStringLiteral("stor.jpg"));
    {
        QImage big(6000, 4000, QImage::Format_RGB32);
        big.fill(QColor(0, 200, 0));
        QVERIFY(big.save(path, "JPEG", 80));
    }
    const int before = QImageReader::allocationLimit();
    // A 32 MB limit is below the 96 MB a full decode needs, so the thumbnail must scale while
    // reading; the old limit is restored before any check, so a failing comparison cannot leave
    // later tests with the lower limit.
    QImageReader::setAllocationLimit(32);
    const QImage thumb = h->media.thumbnail(path, QSize(69, 57));
    QImageReader::setAllocationLimit(before);
    QCOMPARE(thumb.size(), QSize(69, 57));
    // The centre of the 69x57 thumbnail must still be the fill colour: strong green, little red.
    const QColor middle = thumb.pixelColor(34, 28);
    QVERIFY2(middle.green() > 150 && middle.red() < 60, qPrintable(middle.name()));
}

// Creates the QApplication the widget tests need and runs each slot; the moc include supplies the
// Q_OBJECT code for a class declared in this file.
QTEST_MAIN(tst_Media)
#include "tst_media.moc"
