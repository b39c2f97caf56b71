// SPDX-License-Identifier: GPL-3.0-or-later
// The web engine plugin: the browser window's page view on Qt WebEngine. It
// links Qt alone; everything of the program it needs arrives through the
// view's functions (webview.h), so no code of the program is copied here.

#include "webview.h"

#include <QObject>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <utility>

namespace fjk {

namespace {

// A page that asks its view before its main frame goes anywhere, so the
// window decides which addresses are shown (web pages only).
class AskingPage final : public QWebEnginePage
{
public:
    AskingPage(std::function<bool(const QUrl &)> accept, QObject *parent)
        : QWebEnginePage(parent), m_accept(std::move(accept))
    {
    }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override
    {
        if (isMainFrame && !m_accept(url))
            return false;
        return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
    }

private:
    std::function<bool(const QUrl &)> m_accept;
};

class EngineView final : public QWebEngineView, public WebView
{
public:
    explicit EngineView(QWidget *parent) : QWebEngineView(parent)
    {
        setPage(new AskingPage([this](const QUrl &url) { return !acceptNavigation || acceptNavigation(url); }, this));
        connect(this, &QWebEngineView::loadStarted, this, [this] {
            if (WebView::loadStarted)
                WebView::loadStarted();
        });
        connect(this, &QWebEngineView::loadFinished, this, [this](bool ok) {
            if (WebView::loadFinished)
                WebView::loadFinished(ok);
        });
        connect(this, &QWebEngineView::titleChanged, this, [this] {
            if (WebView::titleChanged)
                WebView::titleChanged();
        });
    }

    QWidget *widget() override { return this; }
    void setUrl(const QUrl &url) override { QWebEngineView::setUrl(url); }
    QUrl url() const override { return QWebEngineView::url(); }
    QString title() const override { return QWebEngineView::title(); }
    void back() override { QWebEngineView::back(); }
    void forward() override { QWebEngineView::forward(); }
    void reload() override { QWebEngineView::reload(); }
    void stop() override { QWebEngineView::stop(); }
};

} // namespace

class WebEnginePlugin final : public QObject, public WebViewFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID FJK_WEBVIEW_FACTORY_IID)
    Q_INTERFACES(fjk::WebViewFactory)

public:
    WebView *createView(QWidget *parent) override { return new EngineView(parent); }
};

} // namespace fjk

#include "webengineplugin.moc"
