// SPDX-License-Identifier: GPL-3.0-or-later
// A real SMTP server (Python's aiosmtpd) on 127.0.0.1 for one test, with a
// throwaway certificate that only the test trusts.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace fjk::test {

class SmtpServer
{
public:
    enum class Mode { StartTls, Tls, Plain };

    // How it is set up before start().
    Mode mode = Mode::StartTls;
    QString user;
    QString password;
    qint64 sizeLimit = 10 * 1024 * 1024;
    QStringList knownRecipients; // empty: every recipient is accepted
    bool dropAfterData = false;  // closes the connection when the message has arrived
    QString dataReply;           // set: the reply to the message instead of accepting it

    SmtpServer();
    ~SmtpServer();
    Q_DISABLE_COPY_MOVE(SmtpServer)

    // Makes the certificate and starts the server; empty on success, else why not.
    [[nodiscard]] QString start();
    [[nodiscard]] quint16 port() const { return m_port; }
    // The certificate to trust (it is its own CA).
    [[nodiscard]] QString caFile() const;

    struct Received
    {
        QByteArray message; // as it arrived after DATA
        QString from;
        QStringList to;
        bool loggedIn = false;
    };
    // Every message the server accepted, in order.
    [[nodiscard]] QList<Received> received() const;
    // What the server wrote, for a failing test's message.
    [[nodiscard]] QString log();

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
    QByteArray m_output;
};

} // namespace fjk::test
