// SPDX-License-Identifier: GPL-3.0-or-later
// The program's look: colours, fonts, frames, labels and toolbars, and twips to pixels.

#include "style.h"

#include "accessibility.h"

#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QHash>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QStylePainter>
#include <QToolBar>

#include <cmath>

namespace fjk {

namespace {

constexpr double TwipsPerInch = 1440.0;
constexpr double FallbackDpi = 96.0;

double dpiX()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchX() : FallbackDpi;
}

double dpiY()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchY() : FallbackDpi;
}

// A frame whose title is drawn light yellow and bold, while the boxes inside
// keep their own colours and font (a palette or font on the group box would
// be inherited by every child).
class FrameBox final : public QGroupBox
{
public:
    using QGroupBox::QGroupBox;

protected:
    void initStyleOption(QStyleOptionGroupBox *option) const override
    {
        QGroupBox::initStyleOption(option);
        option->textColor = Style::frameTitleYellow();
        // Some styles draw the title with the window text colour instead.
        option->palette.setColor(QPalette::WindowText, Style::frameTitleYellow());
        option->fontMetrics = QFontMetrics(titleFont());
    }

    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        QStyleOptionGroupBox option;
        initStyleOption(&option);
        painter.setFont(titleFont());
        painter.drawComplexControl(QStyle::CC_GroupBox, option);
    }

private:
    QFont titleFont() const
    {
        QFont f = font();
        f.setBold(true);
        return f;
    }
};

// Toolbars keep the system's colours on a blue window, as the toolbar
// control always did; children inherit the window's palette otherwise.
class ToolbarLook final : public QObject
{
public:
    using QObject::QObject;

    static void restore(QWidget *root)
    {
        for (QToolBar *bar : root->findChildren<QToolBar *>())
            restoreBar(bar);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Polish) {
            restore(static_cast<QWidget *>(watched));
        } else if (event->type() == QEvent::ChildPolished) {
            if (auto *bar = qobject_cast<QToolBar *>(static_cast<QChildEvent *>(event)->child()))
                restoreBar(bar);
        }
        return false;
    }

private:
    static void restoreBar(QToolBar *bar)
    {
        if (bar->property("fjkSystemLook").toBool())
            return;
        bar->setProperty("fjkSystemLook", true);
        bar->setPalette(QApplication::palette(bar));
        bar->setAutoFillBackground(true);
    }
};

} // namespace

int twipsX(int twips)
{
    return static_cast<int>(std::lround(twips * dpiX() / TwipsPerInch));
}

int twipsY(int twips)
{
    return static_cast<int>(std::lround(twips * dpiY() / TwipsPerInch));
}

int pixelsToTwipsX(int pixels)
{
    return static_cast<int>(std::lround(pixels * TwipsPerInch / dpiX()));
}

int pixelsToTwipsY(int pixels)
{
    return static_cast<int>(std::lround(pixels * TwipsPerInch / dpiY()));
}

namespace Style {

// The colours are given as BGR values (&H00BBGGRR&).
QColor windowBlue()
{
    return QColor(0x00, 0x00, 0xC0);
}

QColor frameTitleYellow()
{
    return QColor(0xFF, 0xFF, 0x80);
}

QColor labelWhite()
{
    return QColor(Qt::white);
}

QFont labelFont()
{
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setStyleHint(QFont::SansSerif);
    f.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Arial"),
                   QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    f.setPointSizeF(8.25);
    f.setBold(true);
    return f;
}

void applyWindow(QWidget *window)
{
    installAccessibility();
    if (!window)
        return;
    QPalette pal = window->palette();
    pal.setColor(QPalette::Window, windowBlue());
    pal.setColor(QPalette::WindowText, labelWhite());
    window->setPalette(pal);
    window->setAutoFillBackground(true);
    ToolbarLook::restore(window);
    // Found by name: the helper has no meta-object of its own, so a search by
    // type would take any child of the window for it.
    const QString lookName = QStringLiteral("fjkToolbarLook");
    if (!window->findChild<QObject *>(lookName, Qt::FindDirectChildrenOnly)) {
        auto *look = new ToolbarLook(window);
        look->setObjectName(lookName);
        window->installEventFilter(look);
    }
}

QLabel *fieldLabel(const QString &caption, QWidget *buddy, QWidget *parent)
{
    auto *label = new QLabel(caption, parent);
    label->setFont(labelFont());
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, labelWhite());
    label->setPalette(pal);
    if (buddy) {
        label->setBuddy(buddy);
        // A label that shows data is read with what it shows.
        if (auto *shown = qobject_cast<QLabel *>(buddy))
            setDataLabelCaption(shown, caption);
        else
            buddy->setAccessibleName(withoutAccessMarks(caption));
    }
    return label;
}

QGroupBox *frame(const QString &title, QWidget *parent)
{
    auto *box = new FrameBox(title, parent);
    box->setAutoFillBackground(false);
    return box;
}

QLabel *borderedLabel(QWidget *parent, const QString &objectName)
{
    auto *label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setLineWidth(1);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPalette pal = QApplication::palette(label);
    pal.setColor(QPalette::Window, pal.color(QPalette::Button));
    pal.setColor(QPalette::WindowText, pal.color(QPalette::ButtonText));
    label->setPalette(pal);
    label->setAutoFillBackground(true);
    return label;
}

namespace {

// Pixels that show a colour rather than a grey.
int colouredPixels(const QImage &image)
{
    int coloured = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() > 128 && c.hsvSaturation() > 90 && c.value() > 60)
                ++coloured;
        }
    }
    return coloured;
}

// Some theme pictures (copy, search, print) are drawn in greys only, and
// then look the same enabled as the disabled mode makes them. Such a picture
// is tinted in the program's blue, its light and shade kept; Qt's disabled
// mode then greys it visibly.
QIcon inColour(const QIcon &icon)
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return icon;
    const QImage probe = icon.pixmap(24).toImage().convertToFormat(QImage::Format_ARGB32);
    if (probe.isNull() || colouredPixels(probe) >= probe.width())
        return icon;
    QIcon tinted;
    for (const int size : {16, 22, 24, 32, 48}) {
        QImage image = icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.alpha() > 0)
                    image.setPixelColor(x, y, QColor::fromHsl(215, 200, qMin(c.lightness(), 235), c.alpha()));
            }
        }
        tinted.addPixmap(QPixmap::fromImage(image));
    }
    return tinted;
}

} // namespace

QIcon icon(const QString &meaning)
{
    // The program's own picture, drawn for it and kept in its resources.
    if (meaning == QLatin1String("program")) {
        QIcon own;
        for (const int size : {16, 24, 32, 48, 64, 128, 256})
            own.addFile(QStringLiteral(":/fjordkisten/fjordkisten-%1.png").arg(size), QSize(size, size));
        return own;
    }
    // The own database: the four-leaf clover the confirmation box speaks of.
    if (meaning == QLatin1String("own"))
        return QIcon(QStringLiteral(":/fjordkisten/clover.svg"));

    struct Source
    {
        const char *themeName;
        QStyle::StandardPixmap fallback;
    };
    static const QHash<QString, Source> sources = {
        {QStringLiteral("help"), {"help-browser", QStyle::SP_DialogHelpButton}},
        {QStringLiteral("new"), {"document-new", QStyle::SP_FileIcon}},
        {QStringLiteral("save"), {"document-save", QStyle::SP_DialogSaveButton}},
        {QStringLiteral("delete"), {"edit-delete", QStyle::SP_TrashIcon}},
        {QStringLiteral("cancel"), {"process-stop", QStyle::SP_DialogCancelButton}},
        {QStringLiteral("first"), {"go-first", QStyle::SP_MediaSkipBackward}},
        {QStringLiteral("previous"), {"go-previous", QStyle::SP_ArrowBack}},
        {QStringLiteral("next"), {"go-next", QStyle::SP_ArrowForward}},
        {QStringLiteral("last"), {"go-last", QStyle::SP_MediaSkipForward}},
        {QStringLiteral("copy"), {"edit-copy", QStyle::SP_FileDialogNewFolder}},
        {QStringLiteral("cut"), {"edit-cut", QStyle::SP_DialogDiscardButton}},
        {QStringLiteral("paste"), {"edit-paste", QStyle::SP_DialogApplyButton}},
        {QStringLiteral("search"), {"edit-find", QStyle::SP_FileDialogContentsView}},
        {QStringLiteral("print"), {"document-print", QStyle::SP_DialogSaveButton}},
        {QStringLiteral("clear"), {"edit-clear", QStyle::SP_DialogResetButton}},
        {QStringLiteral("open"), {"document-open", QStyle::SP_DialogOpenButton}},
        {QStringLiteral("quit"), {"system-log-out", QStyle::SP_DialogCloseButton}},
        {QStringLiteral("retry"), {"view-refresh", QStyle::SP_BrowserReload}},
        {QStringLiteral("close"), {"window-close", QStyle::SP_DialogCloseButton}},
        {QStringLiteral("contacts"), {"x-office-address-book", QStyle::SP_DirHomeIcon}},
        {QStringLiteral("video"), {"video-x-generic", QStyle::SP_MediaPlay}},
        {QStringLiteral("music"), {"audio-x-generic", QStyle::SP_MediaVolume}},
        {QStringLiteral("games"), {"applications-games", QStyle::SP_ComputerIcon}},
        {QStringLiteral("pictures"), {"image-x-generic", QStyle::SP_FileDialogDetailedView}},
        {QStringLiteral("wizard"), {"applications-system", QStyle::SP_FileDialogListView}},
        {QStringLiteral("own"), {"x-office-spreadsheet", QStyle::SP_FileDialogInfoView}},
        {QStringLiteral("settings"), {"preferences-system", QStyle::SP_FileDialogDetailedView}},
        {QStringLiteral("mail"), {"mail-message-new", QStyle::SP_FileLinkIcon}},
        {QStringLiteral("web"), {"internet-web-browser", QStyle::SP_DriveNetIcon}},
        {QStringLiteral("play"), {"media-playback-start", QStyle::SP_MediaPlay}},
        {QStringLiteral("stop"), {"media-playback-stop", QStyle::SP_MediaStop}},
        {QStringLiteral("show"), {"image-x-generic", QStyle::SP_FileDialogContentsView}},
        {QStringLiteral("slideshow"), {"x-office-presentation", QStyle::SP_MediaSeekForward}},
        {QStringLiteral("home"), {"go-home", QStyle::SP_DirHomeIcon}},
    };

    static const bool themeReady = [] {
        // The Tango pictures are installed with the program's packages; the
        // desktop's own theme may lack some of the names.
        QStringList paths = QIcon::themeSearchPaths();
        const QString system = QStringLiteral("/usr/share/icons");
        if (!paths.contains(system))
            paths << system;
        QIcon::setThemeSearchPaths(paths);
        QIcon::setThemeName(QStringLiteral("Tango"));
        return true;
    }();
    Q_UNUSED(themeReady);

    const auto it = sources.constFind(meaning);
    if (it == sources.cend())
        return {};
    static QHash<QString, QIcon> coloured; // pictures are asked for at every change of state
    if (const auto known = coloured.constFind(meaning); known != coloured.cend())
        return *known;
    QIcon themed = QIcon::fromTheme(QString::fromLatin1(it->themeName));
    if (!themed.isNull())
        return *coloured.insert(meaning, inColour(themed));
    if (QApplication::instance() && qobject_cast<QApplication *>(QApplication::instance()))
        return QApplication::style()->standardIcon(it->fallback);
    return {};
}

} // namespace Style
QString literalAmpersands(const QString &text)
{
    QString out = text;
    return out.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QString withoutAccessMarks(const QString &caption)
{
    QString out;
    out.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == u'&') {
            if (i + 1 < caption.size() && caption.at(i + 1) == u'&') {
                out += u'&';
                ++i;
            }
            continue;
        }
        out += caption.at(i);
    }
    return out;
}

} // namespace fjk
