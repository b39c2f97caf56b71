// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to the help service that F1 and the Help menu use.

#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

namespace fjk {

class AppContext;
class HelpViewer;

// Opens the help pages (AppContext::helpFile and the pages beside it) in the
// help viewer. Topics: "index" the contents, "?search" the keyword search
// with an empty search word, any other name that page (an unknown one the
// contents). A missing help file is reported through the dialog seam.
class HelpService final : public QObject
{
    Q_OBJECT

public:
    explicit HelpService(AppContext &ctx);
    ~HelpService() override;

    void show(const QString &topic);
    // The viewer once help has been shown, else null.
    [[nodiscard]] HelpViewer *viewer() const;

    inline static const QString ContentsTopic = QStringLiteral("index");
    inline static const QString SearchTopic = QStringLiteral("?search");

private:
    AppContext &m_ctx;
    QPointer<HelpViewer> m_viewer;
};

// Makes the help service (owned by the context) and sets AppContext::showHelp.
HelpService *installHelp(AppContext &ctx);

} // namespace fjk
