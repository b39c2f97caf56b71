// SPDX-License-Identifier: GPL-3.0-or-later
// Test SMTP server: a scripted server on the loopback that records what it was told.

#include "smtpresponder.h"

#include <QFile>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslSocket>

namespace fjk::test {

// Per-connection parser state, owned through a shared_ptr in m_sessions and dropped when the
// socket disconnects.
struct SmtpResponder::Session
{
    // Bytes received but not yet ended by CRLF; onReadyRead cuts complete lines off its front.
    QByteArray buffer;
    // Set between DATA and the lone "." line; while set, every line is message text, not a
    // command.
    bool inData = false;
    // Set after a bare AUTH is answered with 334, so the next line is read as the base64
    // credentials.
    bool awaitingAuth = false;
    // The message being collected; it moves into messages when "." arrives.
    QByteArray data;
};

SmtpResponder::SmtpResponder(Mode mode, const QSslCertificate &certificate, const QSslKey &key, QObject *parent)
    : QTcpServer(parent), m_mode(mode), m_certificate(certificate), m_key(key)
{
    listen(QHostAddress::LocalHost, 0);
}

void SmtpResponder::incomingConnection(qintptr descriptor)
{
    // Every connection is a QSslSocket, even in StartTls mode, so STARTTLS can later upgrade the
    // same socket in place.
    auto *socket = new QSslSocket(this);
    // A descriptor that cannot be adopted is dropped together with its socket, and no session is
    // made.
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    socket->setLocalCertificate(m_certificate);
    socket->setPrivateKey(m_key);
    // With VerifyNone the server asks the client for no certificate.
    socket->setPeerVerifyMode(QSslSocket::VerifyNone);
    m_sessions.insert(socket, std::make_shared<Session>());
    // The lambdas capture the raw socket pointer, which stays valid until deleteLater runs after
    // disconnected.
    connect(socket, &QSslSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
    // Removing the entry here is what onReadyRead checks after each line to stop working on a
    // closed session.
    connect(socket, &QSslSocket::disconnected, this, [this, socket] {
        m_sessions.remove(socket);
        socket->deleteLater();
    });
    // A failed handshake (an untrusting client) just ends the session.
    connect(socket, &QSslSocket::sslErrors, socket, [](const QList<QSslError> &) {});
    // In Tls mode the banner waits for the handshake to finish, so a failed handshake never
    // greets; in StartTls mode the banner goes out in clear at once.
    if (m_mode == Mode::Tls) {
        connect(socket, &QSslSocket::encrypted, this, [this, socket] { greet(socket); });
        socket->startServerEncryption();
    } else {
        greet(socket);
    }
}

void SmtpResponder::greet(QSslSocket *socket)
{
    // The 220 banner that opens the SMTP dialogue.
    socket->write("220 fjordtest ESMTP\r\n");
}

void SmtpResponder::onReadyRead(QSslSocket *socket)
{
    // A socket whose session is already gone is ignored.
    const std::shared_ptr<Session> session = m_sessions.value(socket);
    if (!session)
        return;
    session->buffer += socket->readAll();
    // Handles every complete line in the buffer and keeps a partial one for the next readyRead:
    // "EHLO x\r\nMAI" handles "EHLO x" and keeps "MAI".
    for (;;) {
        const qsizetype end = session->buffer.indexOf("\r\n");
        if (end < 0)
            return;
        const QByteArray line = session->buffer.left(end);
        // end + 2 also removes the CRLF itself.
        session->buffer.remove(0, end + 2);
        handleLine(socket, *session, line);
        // Stops once a handled line has led to the session's removal.
        if (!m_sessions.contains(socket))
            return;
    }
}

void SmtpResponder::handleLine(QSslSocket *socket, Session &s, const QByteArray &line)
{
    // While inside DATA, every line except "." is message content.
    if (s.inData) {
        if (line == ".") {
            s.inData = false;
            // The message is stored before the reply and the signal, so a slot connected to
            // messageReceived already finds it in messages.
            messages << s.data;
            s.data.clear();
            // dataEndReply is scripted, so a test can make the server refuse the message.
            socket->write(dataEndReply + "\r\n");
            Q_EMIT messageReceived();
            return;
        }
        // Undo the dot-stuffing of lines that begin with a dot.
        s.data += (line.startsWith('.') ? line.mid(1) : line) + "\r\n";
        return;
    }
    // The line after a 334 prompt holds base64 PLAIN credentials, not a command.
    if (s.awaitingAuth) {
        s.awaitingAuth = false;
        checkAuth(socket, s, QByteArray::fromBase64(line));
        return;
    }
    // Splits at the first space into an upper-cased verb, so "ehlo" counts as EHLO, and the rest:
    // "MAIL FROM:<a@b>" gives "MAIL" and "FROM:<a@b>".
    const qsizetype space = line.indexOf(' ');
    const QByteArray verb = (space < 0 ? line : line.left(space)).toUpper();
    const QByteArray rest = space < 0 ? QByteArray() : line.mid(space + 1);
    // Every verb is recorded before it is acted on, unknown ones included.
    verbs << QString::fromLatin1(verb);
    const bool encrypted = socket->isEncrypted();
    // STARTTLS is listed only before TLS and when offerStartTls is set, AUTH PLAIN only inside
    // TLS; the closing "250 " line without a dash ends the list. HELO gets the same reply.
    if (verb == "EHLO" || verb == "HELO") {
        QByteArray reply = "250-fjordtest\r\n";
        if (!encrypted && offerStartTls)
            reply += "250-STARTTLS\r\n";
        if (encrypted)
            reply += "250-AUTH PLAIN\r\n";
        reply += "250 SIZE 100000000\r\n";
        socket->write(reply);
    } else if (verb == "STARTTLS" && !encrypted && offerStartTls) {
        socket->write("220 2.0.0 Ready to start TLS\r\n");
        // flush sends the 220 in clear before the handshake starts on the same socket.
        socket->flush();
        socket->startServerEncryption();
    } else if (verb == "AUTH") {
        if (!encrypted)
            authSeenInClear = true;
        // "AUTH PLAIN <base64>" carries the credentials as its second word; a bare AUTH gets a 334
        // prompt and they come on the next line. The mechanism word is not checked.
        const QList<QByteArray> parts = rest.split(' ');
        if (parts.size() >= 2) {
            checkAuth(socket, s, QByteArray::fromBase64(parts.at(1)));
        } else {
            s.awaitingAuth = true;
            socket->write("334 \r\n");
        }
    } else if (verb == "MAIL") {
        // Takes the text between the first '<' and the first '>': in "FROM:<a@b>" '<' is at 5 and
        // '>' at 9, so mid(6, 3) gives "a@b".
        mailFrom = rest.mid(rest.indexOf('<') + 1, rest.indexOf('>') - rest.indexOf('<') - 1);
        socket->write("250 2.1.0 Ok\r\n");
    } else if (verb == "RCPT") {
        const QString address = QString::fromUtf8(rest.mid(rest.indexOf('<') + 1, rest.indexOf('>') - rest.indexOf('<') - 1));
        rcptTo << address;
        // Every recipient is recorded, refused or not; rcptReplies scripts a reply per address and
        // all others get 250.
        socket->write(rcptReplies.value(address, "250 2.1.5 Ok") + "\r\n");
    } else if (verb == "DATA") {
        // From here on lines go to Session::data until the "." line.
        s.inData = true;
        socket->write("354 End data with <CR><LF>.<CR><LF>\r\n");
    } else if (verb == "QUIT") {
        socket->write("221 2.0.0 Bye\r\n");
        // The disconnect that follows removes the session through the disconnected handler.
        socket->disconnectFromHost();
    } else if (verb == "RSET" || verb == "NOOP") {
        socket->write("250 2.0.0 Ok\r\n");
    } else {
        socket->write("502 5.5.2 Command not recognized\r\n");
    }
}

void SmtpResponder::checkAuth(QSslSocket *socket, Session &, const QByteArray &plain)
{
    // PLAIN: authorization id NUL user NUL password.
    const QList<QByteArray> fields = plain.split('\0');
    // "\0alice\0secret" splits into three fields: an empty authorization id, "alice" and "secret";
    // any other count leaves authUser and authPassword unchanged.
    if (fields.size() == 3) {
        authUser = fields.at(1);
        authPassword = fields.at(2);
    }
    // With no expectedUser every login passes; otherwise both user and password must match.
    const bool credentialsOk =
        expectedUser.isEmpty() || (authUser == expectedUser && authPassword == expectedPassword);
    // A passing login gets the scripted authReply, which a test may also set to a refusal.
    socket->write((credentialsOk ? authReply : QByteArray("535 5.7.8 Authentication credentials invalid")) + "\r\n");
}

// Runs openssl in inFolder to make a CA, a server certificate signed by it and a separate
// self-signed one, then loads them; returns the first error met, or empty.
QString TestCertificates::make(const QString &inFolder)
{
    folder = inFolder;
    // Runs openssl in folder with both output channels merged; more than 60 s or a nonzero exit
    // gives the command line and its output as the error.
    auto run = [this](const QStringList &args) -> QString {
        QProcess p;
        p.setWorkingDirectory(folder);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("openssl"), args);
        if (!p.waitForFinished(60000) || p.exitCode() != 0)
            return QStringLiteral("openssl %1: %2").arg(args.join(u' '), QString::fromLocal8Bit(p.readAll()));
        return {};
    };
    // Each step makes a new P-256 EC key, written unencrypted (-nodes), so QSslKey reads it
    // without a passphrase.
    const QStringList ec = {QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                            QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    QStringList steps[] = {
        QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ec
            + QStringList{QStringLiteral("-keyout"), QStringLiteral("ca.key"), QStringLiteral("-out"),
                          QStringLiteral("ca.pem"), QStringLiteral("-days"), QStringLiteral("2"),
                          QStringLiteral("-subj"), QStringLiteral("/CN=Fjordkisten test CA")},
        QStringList{QStringLiteral("req")} + ec
            + QStringList{QStringLiteral("-keyout"), QStringLiteral("server.key"), QStringLiteral("-out"),
                          QStringLiteral("server.csr"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")},
        QStringList{QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), QStringLiteral("server.csr"),
                    QStringLiteral("-CA"), QStringLiteral("ca.pem"), QStringLiteral("-CAkey"), QStringLiteral("ca.key"),
                    QStringLiteral("-CAcreateserial"), QStringLiteral("-out"), QStringLiteral("server.pem"),
                    QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-extfile"), QStringLiteral("san.ext")},
        QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ec
            + QStringList{QStringLiteral("-keyout"), QStringLiteral("rogue.key"), QStringLiteral("-out"),
                          QStringLiteral("rogue.pem"), QStringLiteral("-days"), QStringLiteral("2"),
                          QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                          QStringLiteral("subjectAltName=IP:127.0.0.1")},
    };
    QFile ext(folder + QStringLiteral("/san.ext"));
    if (!ext.open(QIODevice::WriteOnly) || ext.write("subjectAltName=IP:127.0.0.1\n") < 0)
        return QStringLiteral("san.ext");
    ext.close();
    for (const QStringList &args : steps) {
        if (const QString error = run(args); !error.isEmpty())
            return error;
    }
    // A file that cannot be opened reads as empty, which leaves its certificate or key null below.
    auto readFile = [this](const char *name) {
        QFile f(folder + u'/' + QString::fromLatin1(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    caFile = folder + QStringLiteral("/ca.pem");
    server = QSslCertificate(readFile("server.pem"));
    serverKey = QSslKey(readFile("server.key"), QSsl::Ec);
    untrusted = QSslCertificate(readFile("rogue.pem"));
    untrustedKey = QSslKey(readFile("rogue.key"), QSsl::Ec);
    // Any null certificate or key fails the whole call, even after every openssl step succeeded.
    if (server.isNull() || serverKey.isNull() || untrusted.isNull() || untrustedKey.isNull())
        return QStringLiteral("certificates not readable");
    return {};
}

} // namespace fjk::test
