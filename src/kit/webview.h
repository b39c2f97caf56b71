// SPDX-License-Identifier: GPL-3.0-or-later
// The web page view of the browser window: the one part of the browser that
// needs the web engine, made by a plugin that is loaded on first use.
#pragma once

#include <QString>
#include <QUrl>
#include <QtPlugin>

#include <functional>

class QWidget;

namespace fjk {

// A view that shows web pages. It is a widget (widget()) owned by the parent
// it was made with. What it reports goes to the functions the window sets;
// the plugin knows nothing of the program.
class WebView
{
public:
    virtual ~WebView() = default;

    [[nodiscard]] virtual QWidget *widget() = 0;
    virtual void setUrl(const QUrl &url) = 0;
    [[nodiscard]] virtual QUrl url() const = 0;
    [[nodiscard]] virtual QString title() const = 0;
    virtual void back() = 0;
    virtual void forward() = 0;
    virtual void reload() = 0;
    virtual void stop() = 0;

    std::function<void()> loadStarted;
    std::function<void(bool ok)> loadFinished;
    std::function<void()> titleChanged;
    // Asked before the page's main frame goes to another address (a link, a
    // script, a redirection); false keeps the page where it is.
    std::function<bool(const QUrl &url)> acceptNavigation;
};

// What the web engine plugin's root object is.
class WebViewFactory
{
public:
    virtual ~WebViewFactory() = default;
    // A new view, a child widget of `parent`.
    [[nodiscard]] virtual WebView *createView(QWidget *parent) = 0;
};

} // namespace fjk

#define FJK_WEBVIEW_FACTORY_IID "dk.fjordkisten.WebViewFactory/1"
Q_DECLARE_INTERFACE(fjk::WebViewFactory, FJK_WEBVIEW_FACTORY_IID)
