// SPDX-License-Identifier: GPL-3.0-or-later
// The main window SMain: MDI area, toolbar, status bar and child operations by name.

#include "smain.h"

#include "dialogs.h"
#include "mdihost.h"
#include "settings.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTextEdit>
#include <QTime>
#include <QTimer>
#include <QToolBar>

namespace fjk {

namespace {

// F1 anywhere in the program opens the help at the focused window's topic.
// An application filter also sees the F1 that a window's Help button sends.
class HelpKeyFilter final : public QObject
{
public:
    explicit HelpKeyFilter(std::function<void(const QString &)> show) : m_show(std::move(show)) {}

protected:
    // Only key presses are examined; every other event passes on untouched.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        // F1 alone counts, or F1 from the keypad; any other modifier lets the key through.
        if (key->key() != Qt::Key_F1 || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget)
            return false;
        // Returning true consumes the key, so the focused widget never sees this F1.
        m_show(SMain::helpTopicFor(widget));
        return true;
    }

private:
    std::function<void(const QString &)> m_show;
};

// Lower-cases the name, spells æ as "ae", ø as "o" and å as "aa", and drops any other non-ASCII
// character, so "Søg" becomes "sog".
QString asciiTopic(const QString &name)
{
    QString out;
    for (const QChar ch : name.toLower()) {
        if (ch == u'æ')
            out += QStringLiteral("ae");
        else if (ch == u'ø')
            out += u'o';
        else if (ch == u'å')
            out += QStringLiteral("aa");
        else if (ch.unicode() < 128)
            out += ch;
    }
    return out;
}

bool invoke(QWidget *child, const char *operation)
{
    if (!child)
        return false;
    // indexOfMethod needs the full signature, so only slots or invokables without arguments are
    // found.
    const QByteArray signature = QByteArray(operation) + "()";
    if (child->metaObject()->indexOfMethod(signature.constData()) < 0)
        return false;
    // An exception from the operation is swallowed; true still tells the caller that the method
    // exists.
    try {
        QMetaObject::invokeMethod(child, operation, Qt::DirectConnection);
    } catch (...) {
        // The file commands never show a message; the window reports its own errors.
    }
    return true;
}

} // namespace

SMain::SMain(AppContext &ctx, const WindowRegistry &registry, QWidget *parent) : QMainWindow(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("SMain"));
    // Registered in the shared context before the host and the windows it opens are made.
    m_ctx.mainWindow = this;

    m_area = new QMdiArea(this);
    m_area->setObjectName(QStringLiteral("mdiArea"));
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_area);
    m_host = new MdiHost(m_ctx, registry, m_area, this);

    buildMenus();
    buildStatusBar();
    // The wizard has made the own database: the start menu shows its button,
    // opened for it when it is closed (an open one reloads itself).
    connect(&m_ctx, &AppContext::ownDatabaseRebuilt, this, [this] {
        if (!m_host->find(QStringLiteral("SMenu")))
            m_host->open(QStringLiteral("SMenu"));
    });

    // The filter is installed on the application, so F1 reaches it from every window, dialogs
    // included.
    m_helpKey = std::make_unique<HelpKeyFilter>([this](const QString &topic) { showHelp(topic); });
    qApp->installEventFilter(m_helpKey.get());

    // Runs last, after the menus and the status bar are built.
    Form_Load();
}

SMain::~SMain()
{
    // Removed first: the filter object is destroyed with the members, after this body.
    qApp->removeEventFilter(m_helpKey.get());
    // No activation calls to children while they are taken down.
    delete m_host;
    m_host = nullptr;
    // The area outlives this body (the base classes delete it), and closing
    // its windows then announces activations: nothing of this window may
    // answer them any more.
    if (m_area)
        disconnect(m_area, nullptr, nullptr, nullptr);
    // Cleared only if the context still points at this window.
    if (m_ctx.mainWindow == this)
        m_ctx.mainWindow = nullptr;
}

void SMain::Form_Load()
{
    setWindowTitle(QStringLiteral("Fjordkisten"));

    // The stored settings are copied into the context, for the child windows to use.
    m_ctx.gBilledRef = Settings::read(Settings::GBilledRef);
    m_ctx.gVideoRef = Settings::read(Settings::GVideoRef);
    m_ctx.gLydRef = Settings::read(Settings::GLydRef);
    m_ctx.bBilledRef = Settings::read(Settings::BBilledRef);
    m_ctx.brugerNavn = Settings::read(Settings::BrugerNavn);
    m_ctx.brugerBy = Settings::read(Settings::BrugerBy);
    m_ctx.ownDatabaseName = Settings::read(Settings::DbNavn);
    updateOwnDatabaseMenu();

    // Any value other than exactly "False", an empty one included, opens the start menu.
    if (Settings::read(Settings::ShowMenu) != u"False")
        m_host->open(QStringLiteral("SMenu"));

    // The first collection whose start value equals the ShowDB setting has its editor opened; when
    // none matches, no editor opens.
    const QString start = Settings::read(Settings::ShowDB);
    for (const CollectionDescriptor &c : collections()) {
        if (c.startValue == start) {
            m_host->open(c.editorWindow);
            break;
        }
    }
}

void SMain::buildStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("sbStatusBar"));
    auto *status = new QLabel(QStringLiteral("Status"), bar);
    status->setObjectName(QStringLiteral("pnlStatus"));
    m_date = new QLabel(bar);
    m_date->setObjectName(QStringLiteral("pnlDate"));
    m_time = new QLabel(bar);
    m_time->setObjectName(QStringLiteral("pnlTime"));
    for (QLabel *panel : {status, m_date, m_time}) {
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setContentsMargins(4, 0, 4, 0);
    }
    // The status panel takes the spare width; the date and time stay at the right.
    bar->addWidget(status, 1);
    bar->addPermanentWidget(m_date);
    bar->addPermanentWidget(m_time);
    m_clock = new QTimer(this);
    connect(m_clock, &QTimer::timeout, this, &SMain::updateClock);
    // Ticks every second; the first call below fills the panels at once.
    m_clock->start(1000);
    updateClock();
}

void SMain::updateClock()
{
    // Day and month with leading zeros and a four-digit year, for example 05-03-2031; the time is
    // 24-hour, without seconds.
    m_date->setText(QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy")));
    m_time->setText(QTime::currentTime().toString(QStringLiteral("HH:mm")));
}

void SMain::fileCommand(const char *operation)
{
    // Does nothing when no child is active or the child has no such operation.
    invoke(m_host->activeChild(), operation);
}

void SMain::deleteCommand()
{
    QWidget *child = m_host->activeChild();
    if (!child)
        return;
    QAction *button = nullptr;
    // The active child's "Toolbar1" is searched for the action named "Delete".
    if (auto *bar = child->findChild<QToolBar *>(QStringLiteral("Toolbar1"))) {
        for (QAction *action : bar->actions()) {
            if (action->objectName() == u"Delete") {
                button = action;
                break;
            }
        }
    }
    // Without such a button the deletion is tried.
    const bool deleting = !button || button->property("tag").toString() == u"Delete";
    invoke(child, deleting ? "DeleteRecord" : "CancelRecord");
}

QWidget *SMain::focusedControl() const
{
    // The application's focus widget comes first; the active child's last focus widget is used
    // when nothing has focus.
    if (QWidget *focus = QApplication::focusWidget())
        return focus;
    QWidget *child = m_host->activeChild();
    return child ? child->focusWidget() : nullptr;
}

namespace {

// The text box behind a control, or null for controls without selected text.
struct TextControl
{
    QLineEdit *line = nullptr;
    QPlainTextEdit *plain = nullptr;
    QTextEdit *rich = nullptr;

    explicit TextControl(QWidget *w)
    {
        // A combo box counts only through its line edit, so a non-editable combo gives no valid
        // control.
        if (auto *combo = qobject_cast<QComboBox *>(w))
            line = combo->lineEdit();
        else if (!(line = qobject_cast<QLineEdit *>(w)) && !(plain = qobject_cast<QPlainTextEdit *>(w)))
            rich = qobject_cast<QTextEdit *>(w);
    }

    [[nodiscard]] bool valid() const { return line || plain || rich; }
    [[nodiscard]] bool readOnly() const
    {
        // Called only on a valid control, so the last branch has a rich text box.
        return line ? line->isReadOnly() : plain ? plain->isReadOnly() : rich->isReadOnly();
    }

    [[nodiscard]] QString selected() const
    {
        if (line)
            return line->selectedText();
        QString text = plain ? plain->textCursor().selectedText() : rich->textCursor().selectedText();
        // QTextCursor returns paragraph breaks as U+2029; they become newlines for the clipboard.
        text.replace(QChar::ParagraphSeparator, u'\n');
        return text;
    }

    // Inserting replaces the selection; a read-only control is left as it is.
    void replaceSelection(const QString &text) const
    {
        if (readOnly())
            return;
        if (line) {
            line->insert(text);
        } else if (plain) {
            plain->insertPlainText(text);
        } else {
            rich->insertPlainText(text);
        }
    }
};

} // namespace

void SMain::cutCommand()
{
    const TextControl control(focusedControl());
    if (!control.valid())
        return;
    // A read-only control still has its selection copied, and replaceSelection then removes
    // nothing.
    copyCommand();
    control.replaceSelection(QString());
}

void SMain::copyCommand()
{
    const TextControl control(focusedControl());
    if (!control.valid())
        return;
    QClipboard *clipboard = QApplication::clipboard();
    // The clipboard is cleared first, so even an empty selection replaces what it held.
    clipboard->clear();
    clipboard->setText(control.selected());
}

void SMain::pasteCommand()
{
    const TextControl control(focusedControl());
    if (!control.valid())
        return;
    control.replaceSelection(QApplication::clipboard()->text());
}

void SMain::openReports(Collection collection)
{
    // The context is filled before the dialog opens, so the dialog reads the new collection.
    m_ctx.reportSystem = &describe(collection);
    m_ctx.reportCaption = reportCaption(collection, m_ctx.ownDatabaseName);
    // The dialog already in front takes the new request as an activation
    // would: it must never go on listing the reports of the last collection.
    QWidget *before = m_host->activeChild();
    QWidget *dialog = m_host->open(QStringLiteral("SRAPPORT"));
    // Only a report dialog that was already the active child is activated by hand here.
    if (dialog && dialog == before && dialog->metaObject()->indexOfMethod("Form_Activate()") >= 0)
        QMetaObject::invokeMethod(dialog, "Form_Activate");
}

// Walks up from the widget. A helpTopic property wins, a sub-window defers to its inner widget,
// and a window, or a direct child of a sub-window, offers its object name through asciiTopic.
// "index" is the last fallback.
QString SMain::helpTopicFor(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        const QString own = w->property("helpTopic").toString();
        if (!own.isEmpty())
            return own;
        if (auto *sub = qobject_cast<const QMdiSubWindow *>(w); sub && sub->widget())
            return helpTopicFor(sub->widget());
        if (w->isWindow() || qobject_cast<const QMdiSubWindow *>(w->parentWidget())) {
            const QString topic = asciiTopic(w->objectName());
            if (!topic.isEmpty())
                return topic;
        }
    }
    return QStringLiteral("index");
}

void SMain::showHelp(const QString &topic) const
{
    if (m_ctx.showHelp)
        m_ctx.showHelp(topic);
}

void SMain::closeEvent(QCloseEvent *event)
{
    // Answering no keeps the program running with all its windows.
    if (!m_ctx.dialogs().question(QStringLiteral("Skal Fjordkisten afsluttes"), Dialogs::Icon::Critical)) {
        event->ignore();
        return;
    }
    // Each child runs its own closing; one that refuses keeps the program running.
    m_area->closeAllSubWindows();
    for (QMdiSubWindow *sub : m_area->subWindowList()) {
        // A sub-window still visible after closeAllSubWindows refused to close, and so the program
        // stays open.
        if (!sub->isHidden()) {
            event->ignore();
            return;
        }
    }
    event->accept();
    // Sent only once closing is accepted.
    Q_EMIT programEnding();
}

} // namespace fjk
