// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to the SMTP sender used by the e-mail window.

#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

namespace fjk {

// How the e-mail window reaches its mail server. TLS is always required and
// the server's certificate always checked; the login is only sent inside TLS.
struct SmtpSettings
{
    enum class Security { StartTls, Tls }; // STARTTLS (587) or SMTPS (465)

    QString server;
    int port = 587;
    Security security = Security::StartTls;
    QString user; // empty = no login
    QString password;
    QString caFile; // a CA to trust instead of the system's; only tests set it
    int connectTimeoutMs = 20000;
    int totalTimeoutMs = 120000;
};

struct SmtpResult
{
    enum class Outcome {
        Sent,
        UnknownServer,
        Unreachable,
        TimedOut,
        NoStartTls,
        Untrusted,
        TlsFailed,
        LoginRefused,
        SenderRefused,
        RecipientRefused,
        MessageRefused,
        MessageTooLarge, // over the server's size limit (552 to MAIL or to the message)
        ConnectionLost,  // the server hung up without a refusal
        Failed,
    };
    Outcome outcome = Outcome::Failed;
    QString recipient;   // the address refused (RecipientRefused)
    QString serverReply; // the server's last reply, when it gave one
    QString detail;      // libcurl's own description
};

// Sends one message through libcurl on a thread of its own, so the window
// stays responsive; finished() comes back on the sender's thread. One send
// at a time.
class SmtpSender final : public QObject
{
    Q_OBJECT

public:
    explicit SmtpSender(QObject *parent = nullptr);
    ~SmtpSender() override;
    Q_DISABLE_COPY_MOVE(SmtpSender)

    // `recipients` are the envelope's To and Cc addresses.
    void send(const SmtpSettings &settings, const QString &from, const QStringList &recipients,
              const QByteArray &message);
    [[nodiscard]] bool busy() const { return m_busy; }

    // Runs the transfer on the calling thread (the worker uses it).
    [[nodiscard]] static SmtpResult transfer(const SmtpSettings &settings, const QString &from,
                                             const QStringList &recipients, const QByteArray &message,
                                             const std::atomic<bool> *cancel = nullptr);

Q_SIGNALS:
    void finished(const fjk::SmtpResult &result);

private:
    bool m_busy = false;
    std::shared_ptr<std::atomic<bool>> m_cancel;
};

} // namespace fjk
