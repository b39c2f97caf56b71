// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to the tests' scripted SMTP server.

#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>
#include <QStringList>
#include <QTcpServer>

class QSslSocket;

namespace fjk::test {

// A small SMTP server on 127.0.0.1 for the e-mail tests, scripted per test:
// STARTTLS on port 587 style or TLS from the first byte (SMTPS), its own
// certificate, AUTH only inside TLS, and chosen refusals. It records what
// the client said (the verb of every command, the envelope, each message).
class SmtpResponder final : public QTcpServer
{
    Q_OBJECT

public:
    enum class Mode { StartTls, Tls };

    SmtpResponder(Mode mode, const QSslCertificate &certificate, const QSslKey &key, QObject *parent = nullptr);
    [[nodiscard]] quint16 listenPort() const { return serverPort(); }

    // The script.
    bool offerStartTls = true;
    QByteArray authReply = "235 2.7.0 Authentication successful";
    QHash<QString, QByteArray> rcptReplies; // address -> reply; others get 250
    QByteArray dataEndReply = "250 2.0.0 Queued";
    QByteArray expectedUser;
    QByteArray expectedPassword;

    // What happened.
    QStringList verbs;          // every command's verb, in order ("EHLO", "STARTTLS", "AUTH", ...)
    QByteArray mailFrom;
    QStringList rcptTo;
    QList<QByteArray> messages; // each DATA as it arrived, dot-stuffing undone
    QByteArray authUser;
    QByteArray authPassword;
    bool authSeenInClear = false;

Q_SIGNALS:
    void messageReceived();

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    struct Session;
    void greet(QSslSocket *socket);
    void onReadyRead(QSslSocket *socket);
    void handleLine(QSslSocket *socket, Session &session, const QByteArray &line);
    void checkAuth(QSslSocket *socket, Session &session, const QByteArray &plain);

    Mode m_mode;
    QSslCertificate m_certificate;
    QSslKey m_key;
    QHash<QSslSocket *, std::shared_ptr<Session>> m_sessions;
};

// Certificates made with openssl for one test run: a CA, a server certificate
// for 127.0.0.1 signed by it, and a self-signed one nobody trusts.
struct TestCertificates
{
    QString folder;
    QString caFile;
    QSslCertificate server;
    QSslKey serverKey;
    QSslCertificate untrusted;
    QSslKey untrustedKey;

    // Empty on success, else why it failed.
    QString make(const QString &inFolder);
};

} // namespace fjk::test
