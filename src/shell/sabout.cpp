// SPDX-License-Identifier: GPL-3.0-or-later
// The about box SABOUT.

#include "sabout.h"

#include "appcontext.h"
#include "dialogs.h"
#include "errorpolicy.h"
#include "settings.h"
#include "style.h"
#include "widgethelpers.h"

#include <QApplication>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace fjk {

namespace {
// The window size in twips, applied in Form_Load.
constexpr int AboutWidthTwips = 5655;
constexpr int AboutHeightTwips = 4470;

QLabel *whiteLabel(const QString &text, const QString &name, QWidget *parent)
{
    // The parent owns the label. The text is made white through the palette, not through a style
    // sheet.
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFont(Style::labelFont());
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, Style::labelWhite());
    label->setPalette(p);
    return label;
}
} // namespace

SysInfoLauncher SysInfoLauncher::system()
{
    SysInfoLauncher launcher;
    // The information programs of the usual desktops, best first.
    launcher.programs = {
        {QStringLiteral("hardinfo2"), {}},
        {QStringLiteral("hardinfo"), {}},
        {QStringLiteral("kinfocenter"), {}},
        {QStringLiteral("gnome-control-center"), {QStringLiteral("info-overview")}},
        {QStringLiteral("xfce4-about"), {}},
        {QStringLiteral("mate-system-monitor"), {QStringLiteral("--show-system-tab")}},
        {QStringLiteral("lshw-gtk"), {}},
        {QStringLiteral("cpu-x"), {}},
    };
    // findExecutable searches the PATH and gives an empty string when the program is not there.
    launcher.find = [](const QString &name) { return QStandardPaths::findExecutable(name); };
    launcher.start = [](const QString &path, const QStringList &arguments) {
        // startDetached lets the program outlive this dialog and returns false when it could not
        // be started.
        return QProcess::startDetached(path, arguments);
    };
    return launcher;
}

SABOUT::SABOUT(AppContext &ctx, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint),
      m_ctx(ctx), m_launcher(SysInfoLauncher::system())
{
    setObjectName(QStringLiteral("SABOUT"));
    setWindowTitle(QStringLiteral("Om Fjordkisten"));
    setProperty("helpTopic", QStringLiteral("sabout"));
    Style::applyWindow(this);

    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("picIcon"));
    // Falls back to the "own" icon when the application has no window icon, drawn 540 twips
    // square.
    const QIcon icon = QApplication::windowIcon().isNull() ? Style::icon(QStringLiteral("own")) : QApplication::windowIcon();
    picture->setPixmap(icon.pixmap(twipsX(540), twipsY(540)));
    picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_lblTitle = new QLabel(this);
    m_lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont = Style::labelFont();
    // The title is 1.75 times the label font: a 8-point font becomes 14 points.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.75);
    m_lblTitle->setFont(titleFont);
    QPalette yellow = m_lblTitle->palette();
    yellow.setColor(QPalette::WindowText, Style::frameTitleYellow());
    m_lblTitle->setPalette(yellow);

    m_lblVersion = whiteLabel(QString(), QStringLiteral("lblVersion"), this);
    QLabel *description =
        whiteLabel(QStringLiteral("En samling af populære pc-programmer"), QStringLiteral("lblDescription"), this);
    m_Text1 = new QPlainTextEdit(this);
    m_Text1->setObjectName(QStringLiteral("Text1"));
    m_Text1->setReadOnly(true);
    m_Text1->setPlainText(QStringLiteral("Fjordkisten-holdet\n"
                                         "Kistevej 7\n"
                                         "9990 Fjordby\n"
                                         "E-mail: post@fjordkisten.example"));
    m_Text1->setTabChangesFocus(true);
    QLabel *madeBy = whiteLabel(QStringLiteral("Fjordkisten er produceret af:"), QStringLiteral("lblProducer"), this);
    // The label becomes the text box's buddy, and its text also becomes the box's accessible name
    // for screen readers.
    madeBy->setBuddy(m_Text1);
    m_Text1->setAccessibleName(madeBy->text());

    // The sunken rule: a grey and a white line.
    auto *rule = new QFrame(this);
    rule->setObjectName(QStringLiteral("Line1"));
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    QPalette rulePalette = rule->palette();
    rulePalette.setColor(QPalette::Dark, QColor(0x80, 0x80, 0x80));
    rulePalette.setColor(QPalette::Light, Qt::white);
    rule->setPalette(rulePalette);

    QLabel *warning = whiteLabel(QString(), QStringLiteral("lblDisclaimer"), this);

    m_cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setDefault(true);
    m_cmdSysInfo = new QPushButton(QStringLiteral("&System Info..."), this);
    m_cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    // With auto-default off on System Info, Enter keeps going to OK.
    m_cmdSysInfo->setAutoDefault(false);
    connect(m_cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cmdSysInfo, &QPushButton::clicked, this, &SABOUT::StartSysInfo);

    auto *texts = new QVBoxLayout;
    texts->addWidget(m_lblTitle);
    texts->addWidget(m_lblVersion);
    texts->addWidget(description);
    texts->addSpacing(twipsY(120));
    texts->addWidget(madeBy);
    // Stretch 1 gives the text box the spare height of the text column.
    texts->addWidget(m_Text1, 1);

    auto *top = new QHBoxLayout;
    top->addWidget(picture, 0, Qt::AlignTop);
    top->addSpacing(twipsX(120));
    top->addLayout(texts, 1);

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(m_cmdOK);
    buttons->addWidget(m_cmdSysInfo);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(warning, 1, Qt::AlignBottom);
    bottom->addLayout(buttons);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(twipsX(240), twipsY(240), twipsX(240), twipsY(180));
    layout->addLayout(top, 1);
    layout->addWidget(rule);
    layout->addLayout(bottom);

    // Runs after the layout is built. Form_Load sets the size before it centres the window, so the
    // centring uses the final size.
    Form_Load();
}

SABOUT::~SABOUT() = default;

QString SABOUT::versionText()
{
    // Built from the build's version macros: 1, 0 and 0 give "Version 1.0.0".
    return QStringLiteral("Version %1.%2.%3").arg(FJK_VERSION_MAJOR).arg(FJK_VERSION_MINOR).arg(FJK_VERSION_PATCH);
}

void SABOUT::Form_Load()
{
    setWindowSizeTwips(this, AboutWidthTwips, AboutHeightTwips);
    CenterInMainWindow(this, m_ctx);
    m_lblVersion->setText(versionText());
    m_lblTitle->setText(QStringLiteral("Fjordkisten"));
}

SABOUT::KeyValue SABOUT::GetKeyValue(const QString &section, const QString &key)
{
    // The section is passed to Settings as Latin-1 bytes. A key that was written with an empty
    // value still gives found true with empty text.
    const QByteArray sectionName = section.toLatin1();
    if (!Settings::contains(sectionName.constData(), key))
        return {};
    return {true, Settings::read(sectionName.constData(), key)};
}

void SABOUT::StartSysInfo()
{
    // A program chosen in the settings store comes first, then the known
    // information programs on the PATH.
    const KeyValue chosen = GetKeyValue(QString::fromLatin1(Settings::SysInfoProgram.section),
                                        QString::fromLatin1(Settings::SysInfoProgram.name));
    // The chosen program is looked up with find and started with no arguments. If it is empty, not
    // found or fails to start, the known list is tried next.
    if (chosen.found && !chosen.text.isEmpty() && m_launcher.find) {
        const QString path = m_launcher.find(chosen.text);
        if (!path.isEmpty() && m_launcher.start && m_launcher.start(path, {}))
            return;
    }
    // Both functions must be set. The first program that is both found and started ends the
    // search.
    if (m_launcher.find && m_launcher.start) {
        for (const SysInfoLauncher::Program &program : std::as_const(m_launcher.programs)) {
            const QString path = m_launcher.find(program.name);
            if (!path.isEmpty() && m_launcher.start(path, program.arguments))
                return;
        }
    }
    // Reached only when nothing started. The pointer is restored before the message is shown.
    restorePointer();
    m_ctx.dialogs().message(QStringLiteral("System Information Is Unavailable At This Time"));
}

} // namespace fjk
