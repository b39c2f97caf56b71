// SPDX-License-Identifier: GPL-3.0-or-later
// The start menu SMenu: a button per collection and the start-up choice.

#include "smenu.h"

#include "appcontext.h"
#include "errorpolicy.h"
#include "settings.h"
#include "startupchoice.h"
#include "style.h"
#include "widgethelpers.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace fjk {

namespace {
// The menu's size and the side of each square button, in twips; twipsX and twipsY turn them into
// pixels for each axis.
constexpr int MenuWidthTwips = 6030;
constexpr int MenuHeightTwips = 5145;
constexpr int ButtonTwips = 1215;

// The main window's own-database menu: an action, or the submenu's action.
QAction *ownDatabaseMenu(QWidget *mainWindow)
{
    if (!mainWindow)
        return nullptr;
    const QString name = QStringLiteral("mnuViewEgen");
    // SMain's submenu helper names both a menu and its action, so the action lookup may already
    // succeed, with the menu's action as the fallback. With no main window or no such object it
    // returns null, and the caller leaves the menu alone.
    if (auto *action = mainWindow->findChild<QAction *>(name))
        return action;
    if (auto *menu = mainWindow->findChild<QMenu *>(name))
        return menu->menuAction();
    return nullptr;
}
} // namespace

SMenu::SMenu(AppContext &ctx, QWidget *parent) : QWidget(parent), m_ctx(ctx)
{
    // The "helpTopic" property is what SMain::helpTopicFor reads first, so the help topic is
    // "smenu" whatever the object name.
    setObjectName(QStringLiteral("SMenu"));
    setWindowTitle(QStringLiteral("Fjordkisten: Menu"));
    setProperty("helpTopic", QStringLiteral("smenu"));
    Style::applyWindow(this);

    m_cmdTLF = pictureButton(QStringLiteral("cmdTLF"), QStringLiteral("contacts"),
                             QStringLiteral("Telefon & adresse databasen"));
    m_cmdVideo = pictureButton(QStringLiteral("cmdVideo"), QStringLiteral("video"), QStringLiteral("Videofilm databasen"));
    m_cmdMusik = pictureButton(QStringLiteral("cmdMusik"), QStringLiteral("music"), QStringLiteral("Musik databasen"));
    m_cmdSpilProgram = pictureButton(QStringLiteral("cmdSpilProgram"), QStringLiteral("games"),
                                     QStringLiteral("Program & spil og databasen"));
    m_cmdFoto = pictureButton(QStringLiteral("cmdFoto"), QStringLiteral("pictures"), QStringLiteral("Billede databasen"));
    m_cmdWIZARD = pictureButton(QStringLiteral("cmdWIZARD"), QStringLiteral("wizard"),
                                QStringLiteral("Opret din egen database"));
    m_cmdEgen = pictureButton(QStringLiteral("cmdEgen"), QStringLiteral("own"), QString());

    // Each button asks for a window by name through open(), which does nothing when the context
    // has no openWindow callable.
    connect(m_cmdTLF, &QPushButton::clicked, this, [this] { open(QStringLiteral("TDATA")); });
    connect(m_cmdVideo, &QPushButton::clicked, this, [this] { open(QStringLiteral("VDATA")); });
    connect(m_cmdMusik, &QPushButton::clicked, this, [this] { open(QStringLiteral("MDATA")); });
    connect(m_cmdSpilProgram, &QPushButton::clicked, this, [this] { open(QStringLiteral("PSDATA")); });
    connect(m_cmdFoto, &QPushButton::clicked, this, [this] { open(QStringLiteral("BDATA")); });
    connect(m_cmdWIZARD, &QPushButton::clicked, this, [this] { open(QStringLiteral("EWIZARD")); });
    connect(m_cmdEgen, &QPushButton::clicked, this, [this] { open(QStringLiteral("EDATA")); });

    // Three columns by two rows, with the spacing given in twips and converted per axis.
    auto *buttons = new QGridLayout;
    buttons->setHorizontalSpacing(twipsX(480));
    buttons->setVerticalSpacing(twipsY(240));
    buttons->addWidget(m_cmdTLF, 0, 0);
    buttons->addWidget(m_cmdVideo, 0, 1);
    buttons->addWidget(m_cmdMusik, 0, 2);
    buttons->addWidget(m_cmdSpilProgram, 1, 0);
    buttons->addWidget(m_cmdFoto, 1, 1);
    // The wizard and the own database share one place; FormShow shows one of them.
    buttons->addWidget(m_cmdWIZARD, 1, 2);
    buttons->addWidget(m_cmdEgen, 1, 2);

    QGroupBox *frame = Style::frame(QStringLiteral("Opstarts indstillinger"), this);
    m_chkLoadTipsAtStartup = new QCheckBox(QStringLiteral("Vis ikke denne menu ved opstart"), frame);
    m_chkLoadTipsAtStartup->setObjectName(QStringLiteral("chkLoadTipsAtStartup"));
    m_chkLoadTipsAtStartup->setFont(Style::labelFont());
    // Only the check box's text colour changes; the copied palette keeps everything else.
    QPalette white = m_chkLoadTipsAtStartup->palette();
    white.setColor(QPalette::WindowText, Style::labelWhite());
    m_chkLoadTipsAtStartup->setPalette(white);

    // Editable only so that the shown text can differ from the entries
    // ("TLF databasen"); its text is read-only (no typing, deleting, cutting
    // or pasting), so only the list changes it.
    m_cboStartUp = new QComboBox(frame);
    m_cboStartUp->setObjectName(QStringLiteral("cboStartUp"));
    m_cboStartUp->setEditable(true);
    m_cboStartUp->setInsertPolicy(QComboBox::NoInsert);
    m_cboStartUp->lineEdit()->setReadOnly(true);
    refuseTyping(m_cboStartUp);
    QLabel *startUpLabel = Style::fieldLabel(QStringLiteral("Start automatisk op med"), m_cboStartUp, frame);

    auto *frameLayout = new QGridLayout(frame);
    frameLayout->addWidget(m_chkLoadTipsAtStartup, 0, 0, 1, 2);
    frameLayout->addWidget(startUpLabel, 1, 0);
    frameLayout->addWidget(m_cboStartUp, 1, 1);
    frameLayout->setColumnStretch(1, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(twipsX(240), twipsY(240), twipsX(240), twipsY(240));
    layout->addLayout(buttons);
    layout->addStretch(1);
    layout->addWidget(frame);

    // activated is emitted only for a user's choice, so clearing and refilling the list in
    // FillStartUpList never writes the setting. clicked likewise ignores the setChecked call in
    // FormShow.
    connect(m_cboStartUp, &QComboBox::activated, this, &SMenu::cboStartUp_Click);
    connect(m_chkLoadTipsAtStartup, &QCheckBox::clicked, this, &SMenu::chkLoadTipsAtStartup_Click);
    // The own database's button and the start choices follow the wizard and
    // the settings window: the menu must not go on showing (and, from its
    // check box, writing back) what they replaced.
    connect(&m_ctx, &AppContext::ownDatabaseRebuilt, this, &SMenu::Reload);
    connect(&m_ctx, &AppContext::settingsChanged, this, &SMenu::Reload);

    // Runs in the constructor, before the widget is in a sub-window; showEvent places it again
    // once it is.
    Form_Load();
}

SMenu::~SMenu() = default;

QPushButton *SMenu::pictureButton(const QString &name, const QString &picture, const QString &tooltip)
{
    auto *button = new QPushButton(this);
    button->setObjectName(name);
    button->setFixedSize(twipsX(ButtonTwips), twipsY(ButtonTwips));
    button->setIcon(Style::icon(picture));
    // Icons take two thirds of the button's side; if the side came to 81 pixels, the icon would be
    // 54 by 54.
    button->setIconSize(QSize(twipsX(ButtonTwips) * 2 / 3, twipsY(ButtonTwips) * 2 / 3));
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    // Stops a focused picture button from becoming the default button.
    button->setAutoDefault(false);
    return button;
}

void SMenu::Form_Load()
{
    guarded(m_ctx, this, windowTitle(), [this](Procedure &) {
        // The busy cursor lasts until the lambda returns. The window is placed before the list and
        // buttons are filled.
        BusyCursor busy;
        placeWindow();
        FillStartUpList();
        FormShow();
    });
}

void SMenu::placeWindow()
{
    setWindowSizeTwips(this, MenuWidthTwips, MenuHeightTwips);
    // Pinning the sub-window to its current size stops resizing by the border. Without a
    // sub-window as parent, only the widget itself is sized.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->setFixedSize(sub->size()); // a fixed border
    CenterOnScreen(this);
}

bool SMenu::event(QEvent *event)
{
    if (event->type() == QEvent::ParentChange) {
        // In the main window's area: a fixed border without minimise and maximise buttons.
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()); sub && !sub->isVisible()) {
            sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
            // Reset so the next show sizes and centres the widget again inside its new sub-window.
            // Only a sub-window that is not yet shown gets new flags, since setting flags on a
            // visible widget hides it.
            m_placedInArea = false;
        }
    }
    return QWidget::event(event);
}

void SMenu::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The host puts the menu into its sub-window after the load (and the area
    // places new sub-windows itself): size and centre the sub-window once it is shown.
    if (!m_placedInArea && qobject_cast<QMdiSubWindow *>(parentWidget())) {
        m_placedInArea = true;
        placeWindow();
    }
}

void SMenu::FillStartUpList()
{
    const QString own = m_ctx.ownDatabaseName;
    // The list is refilled with the entries for the current own database. The index is then
    // cleared, so the shown text comes only from the stored ShowDB value through
    // StartupChoice::menuText, and that text need not match an entry.
    m_cboStartUp->clear();
    m_cboStartUp->addItems(StartupChoice::entries(own));
    m_cboStartUp->setCurrentIndex(-1);
    m_cboStartUp->lineEdit()->setText(StartupChoice::menuText(Settings::read(Settings::ShowDB), own));

    // With an own database, the main window's menu for it is retitled and enabled. With none,
    // nothing here disables it.
    if (!own.isEmpty()) {
        if (QAction *menu = ownDatabaseMenu(m_ctx.mainWindow)) {
            menu->setText(QStringLiteral("&") + literalAmpersands(own));
            menu->setEnabled(true);
        }
    }
}

void SMenu::FormShow()
{
    const QString own = m_ctx.ownDatabaseName;
    // Exactly one of the two buttons sharing the grid cell is visible: cmdEgen when an own
    // database is named, cmdWIZARD when the name is empty.
    m_cmdEgen->setVisible(!own.isEmpty());
    m_cmdWIZARD->setVisible(own.isEmpty());
    if (!own.isEmpty()) {
        // Tooltip and accessible name are replaced only when a name exists; otherwise the hidden
        // button keeps its earlier text.
        m_cmdEgen->setToolTip(own);
        m_cmdEgen->setAccessibleName(own);
    }
    // Checked only for the exact value "False"; any other value, an unset one included, leaves the
    // box unchecked.
    m_chkLoadTipsAtStartup->setChecked(Settings::read(Settings::ShowMenu) == QLatin1String("False"));
}

void SMenu::Reload()
{
    // The list first, then the buttons and check box, in the same order as the load; the window is
    // not placed again.
    FillStartUpList();
    FormShow();
}

void SMenu::open(const QString &windowName)
{
    if (m_ctx.openWindow)
        m_ctx.openWindow(windowName);
}

void SMenu::cboStartUp_Click(int index)
{
    guarded(m_ctx, this, windowTitle(), [index](Procedure &) {
        // Stores the value for the chosen entry's index, not the text shown.
        Settings::write(Settings::ShowDB, StartupChoice::valueAt(index));
    }, {}, OnClose::LeaveOnly);
}

void SMenu::chkLoadTipsAtStartup_Click(bool checked)
{
    guarded(m_ctx, this, windowTitle(), [checked](Procedure &) {
        // Inverted: a ticked box means "do not show", so ShowMenu is written as "False".
        Settings::write(Settings::ShowMenu, checked ? QStringLiteral("False") : QStringLiteral("True"));
    }, {}, OnClose::LeaveOnly);
}

} // namespace fjk
