// SPDX-License-Identifier: GPL-3.0-or-later
// Sending one message to an SMTP server over TLS, with its replies turned into Danish messages.

#include "smtpsender.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QThread>
#include <QUrl>

#include <curl/curl.h>

#include <mutex>

namespace fjk {

namespace {

void initCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Upload
{
    const QByteArray *data;
    qsizetype pos = 0;
};

size_t readMessage(char *buffer, size_t size, size_t count, void *user)
{
    auto *upload = static_cast<Upload *>(user);
    const qsizetype room = static_cast<qsizetype>(size * count);
    const qsizetype n = std::min(room, upload->data->size() - upload->pos);
    if (n <= 0)
        return 0;
    std::memcpy(buffer, upload->data->constData() + upload->pos, static_cast<size_t>(n));
    upload->pos += n;
    return static_cast<size_t>(n);
}

// What was said on the line, enough to tell which step the server refused.
// Only the verb of each command is kept (an AUTH line carries the password),
// and the address of RCPT.
struct Dialogue
{
    QByteArray lastCommand;
    QString lastRecipient;
    QString lastReply;
    bool dataSent = false;
    bool quitting = false; // what follows QUIT says nothing about the failure
};

int onDebug(CURL *, curl_infotype type, char *data, size_t size, void *user)
{
    auto *dialogue = static_cast<Dialogue *>(user);
    if (dialogue->quitting)
        return 0;
    const QByteArray text(data, static_cast<qsizetype>(size));
    if (type == CURLINFO_HEADER_OUT) {
        const QByteArray line = text.trimmed();
        const qsizetype space = line.indexOf(' ');
        const QByteArray verb = (space < 0 ? line : line.left(space)).toUpper();
        if (verb == "QUIT") {
            dialogue->quitting = true;
            return 0;
        }
        dialogue->lastCommand = verb;
        if (dialogue->lastCommand == "RCPT") {
            const qsizetype open = line.indexOf('<');
            const qsizetype close = line.indexOf('>', open + 1);
            if (open >= 0 && close > open)
                dialogue->lastRecipient = QString::fromUtf8(line.mid(open + 1, close - open - 1));
        }
    } else if (type == CURLINFO_HEADER_IN) {
        const QByteArray line = text.trimmed();
        if (!line.isEmpty())
            dialogue->lastReply = QString::fromUtf8(line.left(300));
    } else if (type == CURLINFO_DATA_OUT) {
        dialogue->dataSent = true;
    }
    return 0;
}

int onProgress(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto *cancel = static_cast<const std::atomic<bool> *>(user);
    return cancel && cancel->load() ? 1 : 0;
}

// The server as it goes into the URL: a host name (in ASCII form) or an IP
// address; anything else (a path, a user, a second host) is refused.
std::optional<QByteArray> urlHost(const QString &server)
{
    QHostAddress address;
    if (address.setAddress(server))
        return address.protocol() == QAbstractSocket::IPv6Protocol ? "[" + server.toLatin1() + "]" : server.toLatin1();
    // Non-transitional, as for the addresses (a "ß" stays a "ß").
    const QByteArray ace = QUrl::toAce(server, {});
    static const QRegularExpression host(QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?$"));
    if (ace.isEmpty() || !host.match(QString::fromLatin1(ace)).hasMatch())
        return std::nullopt;
    return ace;
}

using CurlHandle = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;
using CurlList = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;

} // namespace

SmtpSender::SmtpSender(QObject *parent) : QObject(parent)
{
    qRegisterMetaType<fjk::SmtpResult>();
}

SmtpSender::~SmtpSender()
{
    // A transfer still running stops at its next progress call; its result
    // has nobody to go to.
    if (m_cancel)
        m_cancel->store(true);
}

void SmtpSender::send(const SmtpSettings &settings, const QString &from, const QStringList &recipients,
                      const QByteArray &message)
{
    if (m_busy)
        return;
    m_busy = true;
    m_cancel = std::make_shared<std::atomic<bool>>(false);
    auto result = std::make_shared<SmtpResult>();
    auto cancel = m_cancel;
    QThread *worker = QThread::create([settings, from, recipients, message, result, cancel] {
        *result = transfer(settings, from, recipients, message, cancel.get());
    });
    connect(worker, &QThread::finished, this, [this, result] {
        m_busy = false;
        m_cancel.reset();
        Q_EMIT finished(*result);
    });
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}

SmtpResult SmtpSender::transfer(const SmtpSettings &settings, const QString &from, const QStringList &recipients,
                                const QByteArray &message, const std::atomic<bool> *cancel)
{
    initCurlOnce();
    SmtpResult result;
    const std::optional<QByteArray> host = urlHost(settings.server);
    if (!host || settings.port <= 0 || settings.port > 65535) {
        result.outcome = SmtpResult::Outcome::UnknownServer;
        return result;
    }
    CurlHandle curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl)
        return result;
    CURL *c = curl.get();

    const bool smtps = settings.security == SmtpSettings::Security::Tls;
    const QByteArray url = (smtps ? "smtps://" : "smtp://") + *host + ':' + QByteArray::number(settings.port);
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // TLS always, or nothing is sent: with STARTTLS a server that does not
    // offer it gets no login and no message.
    curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    curl_easy_setopt(c, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    const QByteArray caFile = settings.caFile.toLocal8Bit();
    if (!caFile.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_CAINFO, caFile.constData());
        curl_easy_setopt(c, CURLOPT_CAPATH, nullptr);
    }
    const QByteArray user = settings.user.toUtf8();
    const QByteArray password = settings.password.toUtf8();
    if (!user.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    }
    const QByteArray mailFrom = '<' + from.toUtf8() + '>';
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, mailFrom.constData());
    CurlList rcpt(nullptr, &curl_slist_free_all);
    for (const QString &r : recipients) {
        const QByteArray entry = '<' + r.toUtf8() + '>';
        curl_slist *next = curl_slist_append(rcpt.get(), entry.constData());
        if (!next)
            return result;
        rcpt.release();
        rcpt.reset(next);
    }
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt.get());
    // Any refused recipient stops the send before DATA: nobody gets a message
    // the user believes went to all.
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT_ALLLOWFAILS, 0L);

    Upload upload{&message};
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, &readMessage);
    curl_easy_setopt(c, CURLOPT_READDATA, &upload);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(message.size()));

    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(settings.connectTimeoutMs));
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(settings.totalTimeoutMs));
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &onProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool> *>(cancel));

    Dialogue dialogue;
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, &onDebug);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, &dialogue);
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);

    const CURLcode code = curl_easy_perform(c);
    result.serverReply = dialogue.lastReply;
    result.detail = QString::fromUtf8(errorText[0] ? errorText : curl_easy_strerror(code));
    using O = SmtpResult::Outcome;
    switch (code) {
    case CURLE_OK:
        result.outcome = O::Sent;
        return result;
    case CURLE_COULDNT_RESOLVE_HOST:
        result.outcome = O::UnknownServer;
        return result;
    case CURLE_COULDNT_CONNECT:
        result.outcome = O::Unreachable;
        return result;
    case CURLE_OPERATION_TIMEDOUT:
        result.outcome = O::TimedOut;
        return result;
    case CURLE_USE_SSL_FAILED:
        result.outcome = O::NoStartTls;
        return result;
    case CURLE_PEER_FAILED_VERIFICATION:
        result.outcome = O::Untrusted;
        return result;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ISSUER_ERROR:
        result.outcome = O::TlsFailed;
        return result;
    case CURLE_LOGIN_DENIED:
    case CURLE_AUTH_ERROR:
        result.outcome = O::LoginRefused;
        return result;
    default:
        break;
    }
    // 552 to MAIL is the size the client announced (RFC 1870), to the
    // message its size as it arrived: either way the message is too large.
    const bool refused = dialogue.lastReply.startsWith(u'4') || dialogue.lastReply.startsWith(u'5');
    if (dialogue.lastReply.startsWith(QLatin1String("552"))
        && (dialogue.lastCommand == "MAIL" || dialogue.lastCommand == "DATA" || dialogue.dataSent)) {
        result.outcome = O::MessageTooLarge;
    } else if (!refused && (code == CURLE_RECV_ERROR || code == CURLE_SEND_ERROR || code == CURLE_GOT_NOTHING)) {
        // The last word was not a refusal: the server went away mid-way.
        result.outcome = O::ConnectionLost;
    } else if (dialogue.lastCommand == "MAIL") {
        result.outcome = O::SenderRefused;
    } else if (dialogue.lastCommand == "RCPT") {
        result.outcome = O::RecipientRefused;
        result.recipient = dialogue.lastRecipient;
    } else if (dialogue.lastCommand == "DATA" || dialogue.dataSent) {
        result.outcome = O::MessageRefused;
    } else if (dialogue.lastCommand == "AUTH") {
        result.outcome = O::LoginRefused;
    } else {
        result.outcome = O::Failed;
    }
    return result;
}

} // namespace fjk
