// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to installing the e-mail window, the browser and the letter.

#pragma once

#include "communication.h"

#include <QDate>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

namespace fjk {

class AppContext;
class SBrowser;
class WindowRegistry;

// What only tests change about how mail leaves the program.
struct MailTransportOptions
{
    QString caFile; // trust this CA instead of the system's
    int connectTimeoutMs = 20000;
    int totalTimeoutMs = 120000;
};

// The e-mail window, each editor's browser window and the letter, as the
// editors reach them through the context.
class CommunicationWindows final : public QObject, public Communication
{
    Q_OBJECT

public:
    explicit CommunicationWindows(AppContext &ctx, QObject *parent = nullptr);
    ~CommunicationWindows() override;
    Q_DISABLE_COPY_MOVE(CommunicationWindows)

    void sendMail(const QString &address) override;
    void showHomePage(QWidget &owner, const QString &address) override;
    void writeLetter(QWidget &editor, const LetterRecipient &to) override;

    // The browser window of an editor, or null.
    [[nodiscard]] SBrowser *browserOf(const QWidget &owner) const;

    MailTransportOptions transport;
    // Where the web engine plugin is looked for.
    QString pluginFolder;
    // Today's date for letters; tests fix it.
    std::function<QDate()> today = [] { return QDate::currentDate(); };

    // The folder letters go to: the setting, or the documents folder.
    [[nodiscard]] static QString letterFolder();

private:
    void openLetter(const QString &path);

    AppContext &m_ctx;
    QHash<const QObject *, QPointer<SBrowser>> m_browsers;
};

// Registers the e-mail window "SMAIL".
void registerCommunicationWindows(WindowRegistry &registry, CommunicationWindows &windows);

} // namespace fjk
