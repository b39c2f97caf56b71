// SPDX-License-Identifier: GPL-3.0-or-later
// The e-mail window sending through a real SMTP server (aiosmtpd) that the
// test starts on 127.0.0.1: what arrives, and what the user is told when the
// server says no.

#include "commharness.h"
#include "mailmessage.h"
#include "settings.h"
#include "smail.h"
#include "smtpserver.h"
#include "tdata.h"

#include <QAction>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace fjk;
using namespace fjk::test;

namespace {

// Python's e-mail parser reads what the server received, as a recipient's
// program would: headers decoded, each attachment's bytes.
const char *const DecodeScript = R"PY(
import sys, json, base64, email
from email import policy
msg = email.message_from_bytes(sys.stdin.buffer.read(), policy=policy.default)
out = {"headers": {k: str(v) for k, v in msg.items()}, "defects": [str(d) for d in msg.defects],
       "body": None, "attachments": []}
for part in msg.walk():
    if part.is_multipart():
        continue
    out["defects"] += [str(d) for d in part.defects]
    if part.get_content_disposition() == "attachment":
        out["attachments"].append({"name": part.get_filename(), "type": part.get_content_type(),
                                   "data": base64.b64encode(part.get_payload(decode=True)).decode()})
    else:
        out["body"] = part.get_content()
print(json.dumps(out))
)PY";

// Runs python3 on DecodeScript with the raw message on its standard input and returns the JSON
// object the script prints. If python3 is missing, fails or passes the 20 s wait, its output is no
// JSON and the object is empty, which the test checks right after calling this.
QJsonObject decode(const QByteArray &message)
{
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(DecodeScript)});
    python.write(message);
    // Without closing the write channel the script's stdin read never sees end of input, so it
    // would block until the 20 s wait runs out.
    python.closeWriteChannel();
    python.waitForFinished(20000);
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

// The header's line as it went on the wire, folded lines joined.
QByteArray rawHeader(const QByteArray &message, const QByteArray &name)
{
    // The headers end at the first empty line; without one, indexOf gives -1 and left(-1) keeps
    // the whole message.
    const QByteArray head = message.left(message.indexOf("\r\n\r\n"));
    QByteArray value;
    bool in = false;
    // Lines are split on LF and a trailing CR is dropped, so CRLF and bare LF both work.
    for (const QByteArray &line : head.split('\n')) {
        const QByteArray l = line.endsWith('\r') ? line.chopped(1) : line;
        // A continuation line starting with a space or tab is appended with its leading blank
        // kept, e.g. "Subject: =?UTF-8?Q?a?=" then " =?UTF-8?Q?b?=" gives "=?UTF-8?Q?a?=
        // =?UTF-8?Q?b?=".
        if (in && (l.startsWith(' ') || l.startsWith('\t'))) {
            value += l;
            continue;
        }
        in = l.toLower().startsWith(name.toLower() + ':');
        if (in)
            value = l.mid(name.size() + 1).trimmed();
    }
    // Empty when the header is not there.
    return value;
}

const QString Sender = QStringLiteral("ole@fjordby.dk");
const QString User = QStringLiteral("ole");
// The non-ASCII letter makes the login succeed only if the password reaches the server in the
// encoding it compares against.
const QString Password = QStringLiteral("hemmelig æ");
const QString Server = QStringLiteral("127.0.0.1");
const QString Anne = QStringLiteral("anne@example.dk");
const QString Bo = QStringLiteral("bo@example.dk");

} // namespace

class tst_RealSmtp : public QObject
{
    Q_OBJECT

private:
    // Recreated for each test row in init, so no window or setting carries over between rows.
    std::unique_ptr<CommHarness> h;
    std::unique_ptr<SmtpServer> server;
    // Holds the attachment files for the whole test object; writing a name again overwrites that
    // file.
    QTemporaryDir m_files;

    // The server as set up by the test, and the program's settings for it.
    void startServer()
    {
        // start() returns an error text, empty when the server is up.
        const QString problem = server->start();
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        // Points the transport at the server's own CA so its certificate is accepted;
        // insecureServerGetsNothing clears this after the call to get the untrusted case.
        h->windows.transport.caFile = server->caFile();
        Settings::write(Settings::MailServer, Server);
        Settings::write(Settings::MailPort, QString::number(server->port()));
        // Every mode but Tls, Plain included, is set up as STARTTLS, which is why the Plain row
        // expects the "no STARTTLS" refusal.
        Settings::write(Settings::MailSecurity, server->mode == SmtpServer::Mode::Tls ? QStringLiteral("SSL/TLS")
                                                                                       : QStringLiteral("STARTTLS"));
    }

    // TDATA's "Send E-mail" for Anne; the e-mail window that opened.
    SMAIL *mailToAnne()
    {
        // The contact row must exist before TDATA opens so the editor shows it and its e-mail
        // address.
        h->editors.db.exec(QStringLiteral("INSERT INTO TPERSON (FORNAVN, EFTERNAVN, EMAIL, VALGNAVN) VALUES "
                                          "('Anne', 'Hansen', '%1', 'TLFPOSTNR')")
                               .arg(Anne));
        auto *tdata = h->editors.open<TDATA>(QStringLiteral("TDATA"));
        if (!tdata)
            return nullptr;
        CommHarness::clickOnPage(tdata, QStringLiteral("cmdMail"));
        // Null when no SMAIL window opened, which callers check with QVERIFY.
        return qobject_cast<SMAIL *>(h->ctx().findWindow(QStringLiteral("SMAIL")));
    }

    // Looks the field up by object name; null when the window has no such child.
    static QLineEdit *box(SMAIL *w, const char *name) { return w->findChild<QLineEdit *>(QString::fromLatin1(name)); }

    // Presses "Mail" and waits for the send to end; true when it was sent.
    static bool send(SMAIL *w)
    {
        // The spy is made before the trigger so an emission during trigger() is caught; the
        // isEmpty check keeps wait() from waiting for a second emission, and a 20 s timeout counts
        // as not sent.
        QSignalSpy done(w, &SMAIL::sendFinished);
        w->findChild<QAction *>(QStringLiteral("Mail"))->trigger();
        if (done.isEmpty() && !done.wait(20000))
            return false;
        return done.first().first().toBool();
    }

    QByteArray pdfOf(int size)
    {
        // Nine header bytes, then i * 7 % 256 until size is reached; the filler covers every byte
        // value, including zero and 8-bit bytes, so the attachment only stays 7-bit on the line if
        // the window encodes it.
        QByteArray pdf("%PDF-1.4\n");
        for (int i = 0; pdf.size() < size; ++i)
            pdf += static_cast<char>(i * 7 % 256);
        return pdf;
    }

    QString writeFile(const QString &name, const QByteArray &data)
    {
        QFile f(m_files.filePath(name));
        // An open failure or short write gives an empty path.
        if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size())
            return {};
        return f.fileName();
    }

private Q_SLOTS:
    // Runs before every row: the keyring entry under mailPasswordKey(Server, User) and the
    // server's user and password match, so the login succeeds unless a row changes one of them.
    void init()
    {
        h = std::make_unique<CommHarness>();
        // The 20 s total timeout matches the wait in send(), so a hung send ends on one side or
        // the other.
        h->windows.transport.connectTimeoutMs = 5000;
        h->windows.transport.totalTimeoutMs = 20000;
        h->keyring.passwords.insert(mailPasswordKey(Server, User), Password);
        Settings::write(Settings::MailUser, User);
        Settings::write(Settings::MailSender, Sender);
        server = std::make_unique<SmtpServer>();
        server->user = User;
        server->password = Password;
    }

    void cleanup()
    {
        // The harness and its windows go before the server.
        h.reset();
        server.reset();
    }

    // A Danish subject and a PDF, over STARTTLS and over TLS from the first
    // byte, with a login: the server has exactly what the window built.
    void messageArrivesIntact_data()
    {
        // The mode is carried as an int and cast back in the test, so the enum needs no meta type.
        QTest::addColumn<int>("mode");
        QTest::newRow("STARTTLS") << static_cast<int>(SmtpServer::Mode::StartTls);
        QTest::newRow("SSL/TLS") << static_cast<int>(SmtpServer::Mode::Tls);
    }
    void messageArrivesIntact()
    {
        QFETCH(int, mode);
        server->mode = static_cast<SmtpServer::Mode>(mode);
        startServer();
        // 200 KiB of binary data, so the attachment spans many encoded lines.
        const QByteArray pdf = pdfOf(200 * 1024);
        const QString attachment = writeFile(QStringLiteral("Årsopgørelse.pdf"), pdf);
        QVERIFY(!attachment.isEmpty());

        SMAIL *mail = mailToAnne();
        QVERIFY(mail);
        QTest::keyClicks(box(mail, "CC"), Bo);
        const QString subject = QStringLiteral("Æblegrød på Ærø; årets regnskab (kopi)");
        QTest::keyClicks(box(mail, "EMNE"), subject);
        box(mail, "MEDSENDFIL")->setText(attachment);
        // The lone "." line would end the message in SMTP DATA unless dot-stuffed; the body
        // compare below shows it came through unchanged.
        const QString body = QStringLiteral("Kære Anne,\nher er årsopgørelsen.\n.\nHilsen Ole");
        mail->findChild<QPlainTextEdit *>(QStringLiteral("TEKST"))->setPlainText(body);

        // On failure, prints the first dialog's text (empty if none) followed by the server's log.
        QVERIFY2(send(mail), qPrintable(h->dialogs().shown().value(0).text + server->log()));
        QCOMPARE(h->dialogs().shown().size(), 0);
        const QList<SmtpServer::Received> got = server->received();
        QCOMPARE(got.size(), 1);
        QVERIFY(got.first().loggedIn);
        QCOMPARE(got.first().from, Sender);
        // To and CC both become envelope recipients, in that order.
        QCOMPARE(got.first().to, (QStringList{Anne, Bo}));

        const QByteArray &raw = got.first().message;
        // The subject went as RFC 2047 encoded words, plain ASCII on the line.
        const QByteArray rawSubject = rawHeader(raw, "Subject");
        QVERIFY2(rawSubject.startsWith("=?UTF-8?") && rawSubject.endsWith("?="), rawSubject.constData());
        // Every byte of the message, headers and attachment included, must be below 0x80.
        for (const char c : raw)
            QVERIFY2(static_cast<unsigned char>(c) < 0x80, "8-bit data on the line");

        const QJsonObject d = decode(raw);
        QVERIFY2(!d.isEmpty(), "python3 could not read the message");
        // The parser reports defects per part as well as for the whole message; all must be
        // absent.
        QCOMPARE(d.value(QStringLiteral("defects")).toArray().size(), 0);
        const QJsonObject headers = d.value(QStringLiteral("headers")).toObject();
        QCOMPARE(headers.value(QStringLiteral("From")).toString(), Sender);
        QCOMPARE(headers.value(QStringLiteral("To")).toString(), Anne);
        QCOMPARE(headers.value(QStringLiteral("Cc")).toString(), Bo);
        QCOMPARE(headers.value(QStringLiteral("Subject")).toString(), subject);
        // The body travels with CRLF line ends, so they are turned back into LF before comparing.
        QCOMPARE(d.value(QStringLiteral("body")).toString().replace(QLatin1String("\r\n"), QLatin1String("\n")), body);
        const QJsonArray parts = d.value(QStringLiteral("attachments")).toArray();
        QCOMPARE(parts.size(), 1);
        const QJsonObject part = parts.first().toObject();
        QCOMPARE(part.value(QStringLiteral("name")).toString(), QStringLiteral("Årsopgørelse.pdf"));
        QCOMPARE(part.value(QStringLiteral("type")).toString(), QStringLiteral("application/pdf"));
        // The script base64-encodes the decoded attachment for JSON; decoding it here must give
        // the original bytes exactly.
        QVERIFY(QByteArray::fromBase64(part.value(QStringLiteral("data")).toString().toLatin1()) == pdf);
    }

    // A server that offers no encryption, or one whose certificate nobody
    // vouches for, gets no message.
    void insecureServerGetsNothing_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("trusted");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no STARTTLS") << static_cast<int>(SmtpServer::Mode::Plain) << true
                                     << QStringLiteral("Mailserveren \"127.0.0.1\" tilbyder ikke en krypteret "
                                                       "forbindelse (STARTTLS). Beskeden er ikke sendt.");
        const QString untrusted = QStringLiteral("Mailserveren \"127.0.0.1\" har et certifikat, der ikke kan "
                                                 "godkendes. Forbindelsen er ikke sikker. Beskeden er ikke sendt.");
        QTest::newRow("untrusted STARTTLS") << static_cast<int>(SmtpServer::Mode::StartTls) << false << untrusted;
        QTest::newRow("untrusted SSL/TLS") << static_cast<int>(SmtpServer::Mode::Tls) << false << untrusted;
    }
    void insecureServerGetsNothing()
    {
        QFETCH(int, mode);
        QFETCH(bool, trusted);
        QFETCH(QString, expected);
        server->mode = static_cast<SmtpServer::Mode>(mode);
        startServer();
        // The CA file is cleared after startServer set it, so verification falls back to the
        // system's CAs.
        if (!trusted)
            h->windows.transport.caFile.clear(); // the system's CAs, which never signed it
        SMAIL *mail = mailToAnne();
        QVERIFY(mail);
        QVERIFY(!send(mail));
        // Exactly one dialog: the refusal, with no second error on top.
        QCOMPARE(h->dialogs().shown().size(), 1);
        QCOMPARE(h->dialogs().shown().last().text, expected);
        QCOMPARE(server->received().size(), 0);
    }

    // Each refusal reaches the user as its own message; nothing arrives, the
    // texts stay and "Mail" can be pressed again.
    void refusalIsNamed_data()
    {
        QTest::addColumn<QString>("refuse");
        QTest::addColumn<QString>("expected");
        QTest::newRow("535 login") << QStringLiteral("login")
                                   << QStringLiteral("Mailserveren \"127.0.0.1\" afviste brugernavnet \"ole\" eller "
                                                     "adgangskoden. Serveren svarede: \"535 5.7.8 Authentication "
                                                     "credentials invalid\". Beskeden er ikke sendt.");
        QTest::newRow("550 recipient")
            << QStringLiteral("recipient")
            << QStringLiteral("Mailserveren \"127.0.0.1\" afviste modtageren \"bo@example.dk\". Serveren svarede: "
                              "\"550 5.1.1 <bo@example.dk>: Recipient address rejected: User unknown\". Beskeden er "
                              "ikke sendt.");
        QTest::newRow("552 too large")
            << QStringLiteral("size")
            << QStringLiteral("Mailserveren \"127.0.0.1\" afviste beskeden, fordi den er for stor. Prøv med en mindre "
                              "vedhæftet fil. Serveren svarede: \"552 Error: message size exceeds fixed maximum "
                              "message size\". Beskeden er ikke sendt.");
        QTest::newRow("dropped after DATA")
            << QStringLiteral("drop")
            << QStringLiteral("Mailserveren \"127.0.0.1\" afbrød forbindelsen, før den havde bekræftet at have "
                              "modtaget beskeden. Beskeden er ikke sendt.");
        QTest::newRow("554 with markup")
            << QStringLiteral("markup")
            << QStringLiteral("Mailserveren \"127.0.0.1\" afviste beskeden. Serveren svarede: \"554 <h1>Spam</h1> "
                              "<a href=\"http://x\">se her</a>\". Beskeden er ikke sendt.");
    }
    void refusalIsNamed()
    {
        QFETCH(QString, refuse);
        QFETCH(QString, expected);
        // Each row changes one thing before the server starts: here the keyring holds a wrong
        // password under the same key, so the login gets 535.
        if (refuse == QLatin1String("login"))
            h->keyring.passwords.insert(mailPasswordKey(Server, User), QStringLiteral("forkert"));
        if (refuse == QLatin1String("recipient"))
            server->knownRecipients = QStringList{Anne};
        if (refuse == QLatin1String("size"))
            server->sizeLimit = 50 * 1024;
        if (refuse == QLatin1String("drop"))
            server->dropAfterData = true;
        if (refuse == QLatin1String("markup"))
            server->dataReply = QStringLiteral("554 <h1>Spam</h1> <a href=\"http://x\">se her</a>");
        startServer();
        const QString attachment = writeFile(QStringLiteral("Bilag.pdf"), pdfOf(100 * 1024));
        SMAIL *mail = mailToAnne();
        QVERIFY(mail);
        QTest::keyClicks(box(mail, "CC"), Bo);
        QTest::keyClicks(box(mail, "EMNE"), QStringLiteral("Hej"));
        box(mail, "MEDSENDFIL")->setText(attachment);

        // Sending must fail for every row, whatever the stage of the refusal.
        QVERIFY(!send(mail));
        QCOMPARE(h->dialogs().shown().size(), 1);
        QCOMPARE(h->dialogs().shown().last().text, expected);
        QCOMPARE(server->received().size(), 0);
        // The subject the user typed is still in its box after the refusal.
        QCOMPARE(box(mail, "EMNE")->text(), QStringLiteral("Hej"));
        // "Mail" is enabled again, so the user can retry.
        QVERIFY(mail->findChild<QAction *>(QStringLiteral("Mail"))->isEnabled());
    }
};

// Creates the application object and runs every private slot as a test, each data row separately.
QTEST_MAIN(tst_RealSmtp)
#include "tst_realsmtp.moc"
