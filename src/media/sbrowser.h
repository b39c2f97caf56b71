// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to the browser window SBrowser.

#pragma once

#include <QUrl>
#include <QWidget>

#include <optional>

class QAction;
class QComboBox;
class QLabel;
class QToolBar;

namespace fjk {

class AppContext;
class WebView;
class WebViewFactory;

// SBrowser: an editor's own small web browser in the MDI area. The address
// list holds each visited address once, the latest first; the caption is the
// page's title ("Working..." while a page loads). Only http and https pages
// are shown. The page view comes from the web engine plugin.
class SBrowser final : public QWidget
{
    Q_OBJECT

public:
    SBrowser(AppContext &ctx, WebViewFactory &views, const QUrl &startingAddress, QWidget *parent = nullptr);
    ~SBrowser() override;
    Q_DISABLE_COPY_MOVE(SBrowser)

    // A record's or a typed address as a web address: http and https only;
    // one without a scheme gets "http://". Nothing for file:, javascript:,
    // data: and the like.
    [[nodiscard]] static std::optional<QUrl> webAddress(const QString &text);
    [[nodiscard]] static QString refusedMessage(const QString &text);

    [[nodiscard]] QUrl startingAddress() const { return m_start; }
    // Where "Search" goes.
    [[nodiscard]] static QUrl searchPage();

    [[nodiscard]] WebView *view() const { return m_brwWebBrowser; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Form_Load();
    void navigate(const QUrl &url);
    void navigateToText(const QString &text);
    void nameWebContent();
    void onLoadStarted();
    void onLoadFinished(bool ok);
    void onTitleChanged();
    void tbToolBar_ButtonClick(const QString &key);
    void putAddressOnTop(const QString &address);
    [[nodiscard]] QString pageTitle() const;

    AppContext &m_ctx;
    QUrl m_start;
    bool m_loading = false;
    // Set while the window rewrites its own address list: that selection
    // change must not navigate.
    bool m_rewritingList = false;

    QToolBar *m_tbToolBar = nullptr;
    QWidget *m_picAddress = nullptr;
    QLabel *m_lblAddress = nullptr;
    QComboBox *m_cboAddress = nullptr;
    WebView *m_brwWebBrowser = nullptr;
};

} // namespace fjk
