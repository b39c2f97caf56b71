// SPDX-License-Identifier: GPL-3.0-or-later
// A real SMTP server for one test (see smtpserver.h).
#include "smtpserver.h"
#include "childprocess.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

namespace fjk::test {

SmtpServer::SmtpServer() = default;

SmtpServer::~SmtpServer()
{
    // Runs before m_dir is destroyed, so the server stops before its folder goes.
    stopChild(m_process);
}

QString SmtpServer::caFile() const
{
    // cert.pem is both the server's certificate and the CA file the client trusts, since it is
    // self-signed.
    return m_dir.filePath(QStringLiteral("cert.pem"));
}

QString SmtpServer::start()
{
    if (!m_dir.isValid())
        return QStringLiteral("no temporary folder");
    QDir dir(m_dir.path());
    dir.mkpath(QStringLiteral("out"));
    {
        QProcess openssl;
        openssl.setProcessChannelMode(QProcess::MergedChannels);
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                       QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"),
                       QStringLiteral("-nodes"), QStringLiteral("-keyout"), dir.filePath(QStringLiteral("key.pem")),
                       QStringLiteral("-out"), caFile(), QStringLiteral("-days"), QStringLiteral("2"),
                       QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                       QStringLiteral("subjectAltName=IP:127.0.0.1")});
        // More than 30 s or a nonzero exit returns openssl's merged output.
        if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0)
            return QStringLiteral("openssl: ") + QString::fromLocal8Bit(openssl.readAll());
    }
    // The password reaches the script through this file, not the command line.
    QFile secret(dir.filePath(QStringLiteral("password")));
    if (!secret.open(QIODevice::WriteOnly) || secret.write(password.toUtf8()) < 0)
        return QStringLiteral("the password file cannot be written");
    secret.close();

    // smtpserver.py must lie beside the test executable.
    const QString script = QCoreApplication::applicationDirPath() + QStringLiteral("/smtpserver.py");
    if (!QFileInfo::exists(script))
        return script + QStringLiteral(" is missing");
    // Every option set before start() becomes a script argument; mode maps to "tls", "plain" or
    // "starttls".
    QStringList args{script,
                     QStringLiteral("--cert"), caFile(),
                     QStringLiteral("--key"), dir.filePath(QStringLiteral("key.pem")),
                     QStringLiteral("--out"), dir.filePath(QStringLiteral("out")),
                     QStringLiteral("--mode"),
                     mode == Mode::Tls ? QStringLiteral("tls")
                                       : mode == Mode::Plain ? QStringLiteral("plain") : QStringLiteral("starttls"),
                     QStringLiteral("--user"), user,
                     QStringLiteral("--password-file"), secret.fileName(),
                     QStringLiteral("--size-limit"), QString::number(sizeLimit)};
    // One --known per address; with an empty list none is passed.
    for (const QString &r : knownRecipients)
        args << QStringLiteral("--known") << r;
    if (dropAfterData)
        args << QStringLiteral("--drop-after-data");
    if (!dataReply.isEmpty())
        args << QStringLiteral("--data-reply") << dataReply;
    // Debian's interpreter, where the aiosmtpd package puts its module.
    const QString python = QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                                   : QStringLiteral("python3");
    startChild(m_process, python, args);
    if (!m_process.waitForStarted(10000))
        return QStringLiteral("python3 did not start: ") + m_process.errorString();
    const QDeadlineTimer deadline(15000);
    // Reads output lines until one starts "PORT ": "PORT 40123\n" gives 40123. Earlier lines stay
    // in m_output for log().
    while (!deadline.hasExpired()) {
        // Waits at most the time left of the 15 s, and gives up early once the process has stopped
        // with nothing left to read.
        if (!m_process.canReadLine() && !m_process.waitForReadyRead(static_cast<int>(deadline.remainingTime()))
            && m_process.state() != QProcess::Running)
            break;
        while (m_process.canReadLine()) {
            const QByteArray line = m_process.readLine();
            m_output += line;
            if (line.startsWith("PORT ")) {
                m_port = static_cast<quint16>(line.mid(5).trimmed().toUInt());
                return {};
            }
        }
    }
    return QStringLiteral("the SMTP server did not start: ") + log();
}

QList<SmtpServer::Received> SmtpServer::received() const
{
    QList<Received> out;
    const QDir dir(m_dir.filePath(QStringLiteral("out")));
    // Sorted by file name; each .eml needs a .json of the same base name, else it is skipped.
    for (const QString &name : dir.entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name)) {
        Received r;
        QFile eml(dir.filePath(name));
        // completeBaseName drops only the last suffix: "a.eml" pairs with "a.json".
        QFile envelope(dir.filePath(QFileInfo(name).completeBaseName() + QStringLiteral(".json")));
        if (!eml.open(QIODevice::ReadOnly) || !envelope.open(QIODevice::ReadOnly))
            continue;
        r.message = eml.readAll();
        // Missing keys give an empty string, an empty list or false.
        const QJsonObject o = QJsonDocument::fromJson(envelope.readAll()).object();
        r.from = o.value(QStringLiteral("from")).toString();
        for (const QJsonValue &v : o.value(QStringLiteral("to")).toArray())
            r.to << v.toString();
        r.loggedIn = o.value(QStringLiteral("login")).toBool();
        out << r;
    }
    return out;
}

QString SmtpServer::log()
{
    // Appends what has not been read yet, so each call returns all the output so far.
    m_output += m_process.readAll();
    return QString::fromLocal8Bit(m_output);
}

} // namespace fjk::test
