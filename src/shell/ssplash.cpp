// SPDX-License-Identifier: GPL-3.0-or-later
// The splash screen shown while the program starts.

#include "ssplash.h"

#include "style.h"
#include "widgethelpers.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>

namespace fjk {

namespace {

// One colour serves both the labels' text and the frame drawn in paintEvent.
QColor splashBlue()
{
    return Style::windowBlue();
}

QLabel *splashText(const QString &text, const QFont &font, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, splashBlue());
    label->setPalette(pal);
    return label;
}

// Lowers the point size in steps of 0.25 until the text fits the label's inner width or the size
// reaches 6. Text that already fits keeps its font.
void shrinkToFit(QLabel *label)
{
    QFont font = label->font();
    const int room = label->contentsRect().width() - 2 * label->frameWidth();
    while (font.pointSizeF() > 6 && QFontMetrics(font).horizontalAdvance(label->text()) > room)
        font.setPointSizeF(font.pointSizeF() - 0.25);
    label->setFont(font);
}

} // namespace

// Builds a fixed-size white window with a boxed title and a one-line description, both centred.
// showNow puts it on screen.
SSplash::SSplash(QWidget *parent)
    // Not kept on top: a message during start-up must not hide behind it.
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("SSplash"));
    // Not deleted on close; Startup keeps it in a unique_ptr and frees it there.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFixedSize(twipsX(7455), twipsY(4710));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);

    QFont titleFont(QStringLiteral("Arial"));
    titleFont.setStyleHint(QFont::SansSerif);
    titleFont.setPointSizeF(36);
    titleFont.setBold(true);
    QLabel *title = splashText(QStringLiteral("Fjordkisten"), titleFont, this);
    title->setObjectName(QStringLiteral("lblTitle"));
    title->setFrameShape(QFrame::Box);
    title->setLineWidth(1);
    title->setGeometry(twipsX(960), twipsY(1620), twipsX(5715), twipsY(1155));

    QFont lineFont(QStringLiteral("Arial"));
    lineFont.setStyleHint(QFont::SansSerif);
    lineFont.setPointSizeF(12.75);
    lineFont.setBold(true);
    lineFont.setItalic(true);
    QLabel *line = splashText(QStringLiteral("En samling af populære pc-programmer"), lineFont, this);
    line->setObjectName(QStringLiteral("lblDescription"));
    // Centred just below the title's box (which reaches down to 2775), as
    // wide as the rectangle's inside; a wider substitute for Arial is made
    // smaller rather than cut off.
    const int left = twipsX(240);
    line->setGeometry(left, twipsY(2895), width() - 2 * left, twipsY(450));
    // Shrinking measures against the label's width, so both calls come after the geometry is set.
    shrinkToFit(line);
    shrinkToFit(title);
}

SSplash::~SSplash() = default;

// repaint and processEvents make the splash appear before showNow returns, not at the next turn of
// the event loop.
void SSplash::showNow()
{
    show();
    CenterOnScreen(this);
    raise();
    repaint();
    QCoreApplication::processEvents();
}

// Draws a 2-pixel blue mitred frame inset by twipsX(120), after the base class has painted the
// white background.
void SSplash::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    QPen pen(splashBlue());
    pen.setWidth(2);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    const int inset = twipsX(120);
    painter.drawRect(rect().adjusted(inset, inset, -inset - 1, -inset - 1));
}

} // namespace fjk
