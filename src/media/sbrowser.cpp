// SPDX-License-Identifier: GPL-3.0-or-later
// The browser window SBrowser: an editor's web page.

#include "sbrowser.h"

#include "appcontext.h"
#include "dialogs.h"
#include "style.h"
#include "webview.h"
#include "widgethelpers.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QToolBar>
#include <QVBoxLayout>

namespace fjk {

namespace {

constexpr int BrowserWidthTwips = 9600;
constexpr int BrowserHeightTwips = 7200;
constexpr int AddressBarTwips = 675;

bool isWebScheme(const QString &scheme)
{
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

} // namespace

std::optional<QUrl> SBrowser::webAddress(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // "name:" followed by anything but a port number is a scheme.
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):(?!\\d+(/|$))"));
    QString full = trimmed;
    if (const QRegularExpressionMatch m = scheme.match(trimmed); m.hasMatch()) {
        if (!isWebScheme(m.captured(1).toLower()))
            return std::nullopt;
    } else {
        full = QStringLiteral("http://") + trimmed;
    }
    QUrl url(full, QUrl::StrictMode);
    if (!url.isValid() || !isWebScheme(url.scheme()) || url.host().isEmpty())
        return std::nullopt;
    if (url.path().isEmpty())
        url.setPath(QStringLiteral("/"));
    return url;
}

QString SBrowser::refusedMessage(const QString &text)
{
    return QStringLiteral("Adressen \"%1\" kan ikke vises. Kun internetadresser (http og https) åbnes.")
        .arg(text.trimmed());
}

QUrl SBrowser::searchPage()
{
    return QUrl(QStringLiteral("https://duckduckgo.com/"));
}

SBrowser::SBrowser(AppContext &ctx, WebViewFactory &views, const QUrl &startingAddress, QWidget *parent)
    : QWidget(parent), m_ctx(ctx), m_start(startingAddress)
{
    setObjectName(QStringLiteral("SBrowser"));
    setWindowIcon(Style::icon(QStringLiteral("web")));
    setAttribute(Qt::WA_DeleteOnClose);

    m_tbToolBar = new QToolBar(this);
    m_tbToolBar->setObjectName(QStringLiteral("tbToolBar"));
    const struct
    {
        const char *key;
        const char *picture;
    } buttons[] = {{"Back", "previous"}, {"Forward", "next"}, {"Stop", "cancel"},
                   {"Refresh", "retry"}, {"Home", "home"},    {"Search", "search"}};
    for (const auto &b : buttons) {
        const QString key = QString::fromLatin1(b.key);
        QAction *action = m_tbToolBar->addAction(Style::icon(QString::fromLatin1(b.picture)), key);
        action->setObjectName(key);
        action->setToolTip(key);
        connect(action, &QAction::triggered, this, [this, key] { tbToolBar_ButtonClick(key); });
    }

    m_picAddress = new QWidget(this);
    m_picAddress->setObjectName(QStringLiteral("picAddress"));
    m_picAddress->setFixedHeight(twipsY(AddressBarTwips));
    m_cboAddress = new QComboBox(m_picAddress);
    m_cboAddress->setObjectName(QStringLiteral("cboAddress"));
    m_cboAddress->setEditable(true);
    // Enter and a chosen entry navigate, nothing else: no entry added by
    // Enter, no completion choosing one behind the user's back.
    m_cboAddress->setInsertPolicy(QComboBox::NoInsert);
    m_cboAddress->setCompleter(nullptr);
    m_cboAddress->setMaxVisibleItems(20);
    m_lblAddress = new QLabel(QStringLiteral("&Address:"), m_picAddress);
    m_lblAddress->setObjectName(QStringLiteral("lblAddress"));
    m_lblAddress->setBuddy(m_cboAddress);
    m_cboAddress->setAccessibleName(QStringLiteral("Address"));
    auto *bar = new QVBoxLayout(m_picAddress);
    bar->setContentsMargins(twipsX(50), twipsY(15), twipsX(50), twipsY(15));
    bar->setSpacing(twipsY(15));
    bar->addWidget(m_lblAddress);
    bar->addWidget(m_cboAddress);

    m_brwWebBrowser = views.createView(this);
    m_brwWebBrowser->widget()->setObjectName(QStringLiteral("brwWebBrowser"));
    // The page follows links to web pages only, so it cannot lead the
    // window to local files or scripts in the address.
    m_brwWebBrowser->acceptNavigation = [](const QUrl &url) { return isWebScheme(url.scheme()); };
    m_brwWebBrowser->widget()->setAccessibleName(QStringLiteral("Webside"));
    nameWebContent();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_tbToolBar);
    layout->addWidget(m_picAddress);
    auto *page = new QHBoxLayout;
    page->setContentsMargins(twipsX(50), 0, twipsX(50), twipsY(50));
    page->addWidget(m_brwWebBrowser->widget());
    layout->addLayout(page, 1);

    connect(m_cboAddress, &QComboBox::activated, this, [this](int index) {
        if (!m_rewritingList)
            navigateToText(m_cboAddress->itemText(index));
    });
    // Enter (also the keypad's) in the box: the combo box hands its keys to
    // the line edit directly, past any event filter, so its own signal is
    // the one place that sees every Enter.
    connect(m_cboAddress->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { navigateToText(m_cboAddress->currentText()); });
    m_brwWebBrowser->loadStarted = [this] { onLoadStarted(); };
    m_brwWebBrowser->loadFinished = [this](bool ok) { onLoadFinished(ok); };
    m_brwWebBrowser->titleChanged = [this] { onTitleChanged(); };

    Form_Load();
}

SBrowser::~SBrowser()
{
    // The view, a child, goes after this body: it must not call back.
    m_brwWebBrowser->loadStarted = nullptr;
    m_brwWebBrowser->loadFinished = nullptr;
    m_brwWebBrowser->titleChanged = nullptr;
}

void SBrowser::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    placeOnFirstShow(this, m_ctx, BrowserWidthTwips, BrowserHeightTwips);
}

void SBrowser::Form_Load()
{
    setWindowSizeTwips(this, BrowserWidthTwips, BrowserHeightTwips);
    // No caption until a page has loaded.
    setWindowTitle(QString());
    if (m_start.isValid()) {
        m_rewritingList = true;
        m_cboAddress->addItem(m_start.toString());
        m_cboAddress->setCurrentIndex(0);
        m_rewritingList = false;
        navigate(m_start);
    }
}

void SBrowser::navigate(const QUrl &url)
{
    setWindowTitle(QStringLiteral("Working..."));
    m_brwWebBrowser->setUrl(url);
}

void SBrowser::navigateToText(const QString &text)
{
    const std::optional<QUrl> url = webAddress(text);
    if (!url) {
        m_ctx.dialogs().message(refusedMessage(text));
        return;
    }
    // The page already shown, loaded to its end, is not asked for again.
    if (!m_loading && *url == m_brwWebBrowser->url())
        return;
    navigate(*url);
}

QString SBrowser::pageTitle() const
{
    const QString title = m_brwWebBrowser->title();
    return title.isEmpty() ? m_brwWebBrowser->url().toString() : title;
}

// Focus goes to the widget the view draws the page in, which the view makes
// (again) itself; it is named as the view, so a screen reader can say where
// the keyboard is.
void SBrowser::nameWebContent()
{
    QWidget *view = m_brwWebBrowser->widget();
    for (QWidget *content : view->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (content->accessibleName().isEmpty())
            content->setAccessibleName(view->accessibleName());
    }
}

void SBrowser::onLoadStarted()
{
    nameWebContent();
    m_loading = true;
    setWindowTitle(QStringLiteral("Working..."));
}

void SBrowser::onLoadFinished(bool ok)
{
    m_loading = false;
    setWindowTitle(pageTitle());
    if (ok)
        putAddressOnTop(m_brwWebBrowser->url().toString());
}

void SBrowser::onTitleChanged()
{
    if (!m_loading)
        setWindowTitle(pageTitle());
}

void SBrowser::putAddressOnTop(const QString &address)
{
    if (address.isEmpty())
        return;
    m_rewritingList = true;
    for (int i = m_cboAddress->count() - 1; i >= 0; --i) {
        if (m_cboAddress->itemText(i) == address)
            m_cboAddress->removeItem(i);
    }
    m_cboAddress->insertItem(0, address);
    m_cboAddress->setCurrentIndex(0);
    m_cboAddress->setEditText(address);
    m_rewritingList = false;
}

void SBrowser::tbToolBar_ButtonClick(const QString &key)
{
    if (key == QLatin1String("Back")) {
        m_brwWebBrowser->back();
    } else if (key == QLatin1String("Forward")) {
        m_brwWebBrowser->forward();
    } else if (key == QLatin1String("Refresh")) {
        m_brwWebBrowser->reload();
    } else if (key == QLatin1String("Home")) {
        // Home is the page the editor's record names.
        if (m_start.isValid())
            navigate(m_start);
    } else if (key == QLatin1String("Search")) {
        navigate(searchPage());
    } else if (key == QLatin1String("Stop")) {
        m_brwWebBrowser->stop();
        m_loading = false;
        setWindowTitle(pageTitle());
    }
}

} // namespace fjk
