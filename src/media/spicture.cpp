// SPDX-License-Identifier: GPL-3.0-or-later
// The picture viewer SPICTURE and its slideshow.

#include "spicture.h"

#include "appcontext.h"
#include "errorpolicy.h"
#include "picturefiles.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace fjk {

// Shows either one picture or a slideshow of the files in the context's viewer request, filling
// the screen on black. The constructor builds the picture label and the timer, then Form_Load
// picks the mode from ViewerMode. A slideshow advances on the timer, or, when SlideDelay is 0, on
// a left click on the window or the picture, or on Space, Right or PageDown with no modifier. load
// shows each file within the screen's available size, or the error picture when it cannot be read.
SPICTURE::SPICTURE(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("SPICTURE"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // The window frame colour of the usual scheme: black.
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);

    m_image = new QLabel(this);
    m_image->setObjectName(QStringLiteral("Image1"));
    m_image->setAlignment(Qt::AlignCenter);
    m_image->setAccessibleName(QStringLiteral("Billede"));
    // The filter catches left presses on the picture itself, so those advance the slideshow like
    // presses on the window.
    m_image->installEventFilter(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_image, 0, Qt::AlignCenter);

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    connect(m_timer, &QTimer::timeout, this, &SPICTURE::Timer1_Timer);

    // The whole screen also where no window manager maximises it.
    if (const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    setWindowState(Qt::WindowMaximized);
    Form_Load();
}

void SPICTURE::Form_Load()
{
    const ViewerRequest &request = m_ctx.viewer;
    if (request.ViewerMode == ViewerShows::Slideshow) {
        // Slides count from 1, and the index always names the slide to show next.
        m_slideIndex = 1;
        // A delay of 0 means "advance on a click": a timer of 0 ms would fire nonstop.
        if (request.SlideDelay > 0) {
            // SlideDelay is in seconds: 5 gives a 5000 ms interval.
            m_timer->setInterval(request.SlideDelay * 1000);
            m_timer->start();
        }
        FormShowSlideshow();
    } else {
        m_timer->stop();
        FormShowPicture();
    }
}

QSize SPICTURE::room() const
{
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    // Fallback size when no screen is known at all.
    return screen ? screen->availableGeometry().size() : QSize(1024, 768);
}

// Missing, not a picture, damaged or too big for the reader: the error picture, no message.
void SPICTURE::load(const QString &path)
{
    setWindowTitle(path);
    m_image->setAccessibleDescription(path);
    std::optional<QImage> picture = readPicture(path, room());
    m_showsError = !picture.has_value();
    const QImage shown = picture ? *picture : errorPicture(m_ctx.programFolder);
    m_image->setPixmap(QPixmap::fromImage(shown));
    m_image->setFixedSize(shown.size());
}

void SPICTURE::FormShowPicture()
{
    load(m_ctx.viewer.ViewerFile);
}

void SPICTURE::FormShowSlideshow()
{
    BusyCursor busy;
    const ViewerRequest &request = m_ctx.viewer;
    // Only slides both counted and listed are shown: SlideCount 5 with 3 files shows 3, and a
    // count of zero or less leaves the current picture.
    const int count = qMin(request.SlideCount, static_cast<int>(request.SlideFiles.size()));
    if (count <= 0)
        return;
    // Resets an index that lies outside the current count.
    if (m_slideIndex < 1 || m_slideIndex > count)
        m_slideIndex = 1;
    load(request.SlideFiles.at(m_slideIndex - 1));
    // Wraps around: with a count of 3, the slides go 1, 2, 3, 1, and so on.
    m_slideIndex = m_slideIndex == count ? 1 : m_slideIndex + 1;
}

void SPICTURE::Timer1_Timer()
{
    FormShowSlideshow();
}

void SPICTURE::clicked()
{
    // Input advances only a slideshow without a timer; in every other case it does nothing here.
    if (m_ctx.viewer.ViewerMode == ViewerShows::Slideshow && m_ctx.viewer.SlideDelay == 0)
        FormShowSlideshow();
}

void SPICTURE::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        clicked();
    QDialog::mousePressEvent(event);
}

// Where a click advances, so do the space bar and the arrow to the right.
void SPICTURE::keyPressEvent(QKeyEvent *event)
{
    if (event->modifiers() == Qt::NoModifier
        && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Right || event->key() == Qt::Key_PageDown)) {
        clicked();
        // Returning here keeps QDialog from handling the same key as well.
        return;
    }
    QDialog::keyPressEvent(event);
}

bool SPICTURE::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_image && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        clicked();
        // Returning true stops the press from going on to the label.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace fjk
