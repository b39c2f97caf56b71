// SPDX-License-Identifier: GPL-3.0-or-later
// Tests: the e-mail window sending through a local SMTP server.

// The e-mail window SMAIL, reached through the editors' "Send E-mail", sending
// through an SMTP server the test runs on 127.0.0.1.

#include "commharness.h"
#include "guidrivers.h"
#include "mailmessage.h"
#include "mdata.h"
#include "settings.h"
#include "smail.h"
#include "smtpresponder.h"
#include "soptions.h"
#include "tdata.h"

#include <QAction>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

#include <sys/stat.h>

using namespace fjk;
using namespace fjk::test;

namespace {

// Python's e-mail parser reads what arrived, as a recipient's program would.
const char *const DecodeScript = R"PY(
import sys, json, base64, email, email.utils
from email import policy
msg = email.message_from_bytes(sys.stdin.buffer.read(), policy=policy.default)
out = {"headers": [[k, str(v)] for k, v in msg.items()], "defects": [str(d) for d in msg.defects],
       "multipart": msg.is_multipart(), "body": None, "attachments": []}
try:
    out["date"] = email.utils.parsedate_to_datetime(msg["Date"]).isoformat()
except Exception as e:
    out["date"] = ""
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

// What the Python script reported about one message: the header pairs in arrival order, the
// defects of the whole message and of each leaf part, whether it is multipart, the text of the
// last non-attachment part, the Date as ISO text, and one JSON object per attachment with name,
// type and base64 data.
struct Decoded
{
    // A list of pairs rather than a map, so header order and repeated headers survive; a header
    // sent twice shows up twice in values().
    QList<QPair<QString, QString>> headers;
    QStringList defects;
    bool multipart = false;
    QString body;
    // Needed beside body because a JSON null body (no non-attachment part at all) and an empty
    // text both turn into an empty QString.
    bool hasBody = false;
    // Empty when the Date header is missing or Python cannot parse it, because the script's except
    // branch writes "".
    QString date;
    QJsonArray attachments;

    // Returns every value whose header name matches without regard to case, since mail header
    // names are case-insensitive. For headers [("From", a), ("to", b)], values("To") gives [b].
    // Because duplicates are kept, a result of size 1 proves the header came exactly once.
    [[nodiscard]] QStringList values(const QString &name) const
    {
        QStringList out;
        for (const auto &h : headers) {
            if (h.first.compare(name, Qt::CaseInsensitive) == 0)
                out << h.second;
        }
        return out;
    }
    // Names keep the spelling they arrived with, so callers search them with Qt::CaseInsensitive.
    [[nodiscard]] QStringList names() const
    {
        QStringList out;
        for (const auto &h : headers)
            out << h.first;
        return out;
    }
};

// Pipes the raw bytes into python3 and turns the printed JSON into a Decoded. If Python is
// missing, crashes or runs past the 30 s wait, stdout is not a JSON object. The result is then a
// default Decoded and a warning, so the caller's comparisons fail instead of the test crashing.
Decoded decode(const QByteArray &message)
{
    QProcess python;
    // The script is passed inline with -c, so no script file has to exist; it is pure ASCII, so
    // fromLatin1 is enough.
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(DecodeScript)});
    python.write(message);
    // Closing stdin gives the script's sys.stdin.buffer.read() its end of input; without it the
    // script would block until the wait ran out.
    python.closeWriteChannel();
    python.waitForFinished(30000);
    // Output that does not parse gives a null document, and object() on it is empty; the check
    // after the copies relies on this.
    const QJsonObject o = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    Decoded d;
    for (const QJsonValue &h : o.value(QStringLiteral("headers")).toArray())
        d.headers << qMakePair(h.toArray().at(0).toString(), h.toArray().at(1).toString());
    for (const QJsonValue &x : o.value(QStringLiteral("defects")).toArray())
        d.defects << x.toString();
    d.multipart = o.value(QStringLiteral("multipart")).toBool();
    // Read before the conversion below, which would turn null into an empty string.
    d.hasBody = !o.value(QStringLiteral("body")).isNull();
    // The parsed body keeps the message's CRLF line ends; turning them into LF lets it compare
    // equal to the text set in the QPlainTextEdit.
    d.body = o.value(QStringLiteral("body")).toString().replace(QLatin1String("\r\n"), QLatin1String("\n"));
    d.date = o.value(QStringLiteral("date")).toString();
    d.attachments = o.value(QStringLiteral("attachments")).toArray();
    // A successful run always prints an object with a "headers" key, so an empty object means the
    // output was not usable and stderr holds the reason.
    if (o.isEmpty())
        qWarning() << "python3 could not read the message:" << python.readAllStandardError();
    return d;
}

// The sender's domain is the one the Message-ID check in sendsEverythingEncoded expects after the
// "@".
const QString Sender = QStringLiteral("ole@fjordby.dk");
// Must equal the responder's expectedUser and the user part of the keyring key that init() stores
// the password under.
const QString User = QStringLiteral("ole");
// Holds a non-ASCII letter, so comparing the responder's captured password with toUtf8() checks
// which bytes went over the line, not only that some login happened.
const QString Password = QStringLiteral("hemmelig æ");
// The keyring key is built from this text, and the error messages quote it, so it must match the
// MailServer setting written in startServer.
const QString Server = QStringLiteral("127.0.0.1");

} // namespace

// Certificates are made once per run in initTestCase and reused. Every test function gets a new
// harness in init(), and cleanup() tears it down together with any responder. A test that needs a
// server calls startServer first, which also points the mail settings at it.
class TestSmail : public QObject
{
    Q_OBJECT

private:
    // Declared before m_certs, so it is destroyed after the certificates made inside it.
    QTemporaryDir m_certDir;
    TestCertificates m_certs;
    std::unique_ptr<CommHarness> h;
    // Empty until a test calls startServer; each call replaces it, and cleanup() resets it.
    std::unique_ptr<SmtpResponder> server;

    // trusted chooses the certificate and key pair: the server pair is signed by the CA file that
    // init() gives the transport, and the untrusted pair is not. After this, the client is set up
    // to reach the responder on its own port with the matching security setting.
    void startServer(SmtpResponder::Mode mode, bool trusted = true)
    {
        server = std::make_unique<SmtpResponder>(mode, trusted ? m_certs.server : m_certs.untrusted,
                                                 trusted ? m_certs.serverKey : m_certs.untrustedKey);
        QVERIFY(server->isListening());
        // The responder checks the login against these UTF-8 bytes.
        server->expectedUser = User.toUtf8();
        server->expectedPassword = Password.toUtf8();
        Settings::write(Settings::MailServer, QStringLiteral("127.0.0.1"));
        // listenPort() is whatever port the responder got, so the setting is rewritten for each
        // new server.
        Settings::write(Settings::MailPort, QString::number(server->listenPort()));
        // Tls means encryption from the first byte ("SSL/TLS"); StartTls means a plain start that
        // is upgraded ("STARTTLS").
        Settings::write(Settings::MailSecurity,
                        mode == SmtpResponder::Mode::Tls ? QStringLiteral("SSL/TLS") : QStringLiteral("STARTTLS"));
    }

    // The values are put into the SQL text with arg(); only literals from these tests reach it.
    // The address lands in EMAIL, the column the contact editor's mail command sends to.
    void addPerson(const QString &first, const QString &email)
    {
        h->editors.db.exec(QStringLiteral("INSERT INTO TPERSON (FORNAVN, EFTERNAVN, EMAIL, VALGNAVN) VALUES "
                                          "('%1', 'Hansen', '%2', 'TLFPOSTNR')")
                               .arg(first, email));
    }

    // TDATA's "Send E-mail" for the person shown; the e-mail window that opened.
    SMAIL *mailFromContacts(const QString &email = QStringLiteral("anne@example.dk"))
    {
        // The record is added before TDATA opens, so the editor shows it and its "Send E-mail"
        // uses this address.
        addPerson(QStringLiteral("Anne"), email);
        auto *tdata = h->editors.open<TDATA>(QStringLiteral("TDATA"));
        // nullptr if the editor did not open; every caller checks the result with QVERIFY.
        if (!tdata)
            return nullptr;
        CommHarness::clickOnPage(tdata, QStringLiteral("cmdMail"));
        // qobject_cast gives nullptr when no window is registered under "SMAIL", so a missing
        // window fails the caller's QVERIFY.
        return qobject_cast<SMAIL *>(h->ctx().findWindow(QStringLiteral("SMAIL")));
    }

    // Finds the child by objectName; nullptr if the form has no such field.
    static QLineEdit *box(SMAIL *w, const char *name) { return w->findChild<QLineEdit *>(QString::fromLatin1(name)); }
    static QAction *mailButton(SMAIL *w) { return w->findChild<QAction *>(QStringLiteral("Mail")); }

    // Presses "Mail" and waits for the send to end; true when it was sent.
    static bool send(SMAIL *w)
    {
        // The spy exists before the trigger, so it catches an emission that happens during
        // trigger() itself.
        QSignalSpy done(w, &SMAIL::sendFinished);
        mailButton(w)->trigger();
        // Bad input is refused before any connection and may finish inside trigger(). Waiting then
        // would wait for a second emission that never comes, so the wait runs only if nothing has
        // arrived yet. 20 s matches the transport's totalTimeoutMs.
        if (done.isEmpty() && !done.wait(20000))
            return false;
        // The first argument of the first emission is the success flag.
        return done.first().first().toBool();
    }

    QString lastMessage() const
    {
        const auto &shown = h->dialogs().shown();
        // Empty when no dialog was shown; tests compare against the exact text of the last one.
        return shown.isEmpty() ? QString() : shown.last().text;
    }

private Q_SLOTS:
    // Runs once before all test functions.
    void initTestCase()
    {
        QVERIFY(m_certDir.isValid());
        // make() reports failure as text; an empty string means the CA, server and untrusted files
        // exist.
        const QString error = m_certs.make(m_certDir.path());
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    void init()
    {
        // A fresh harness per test, so keyring contents, dialog answers and open windows do not
        // carry over from the previous test.
        h = std::make_unique<CommHarness>();
        // Only certificates signed by this CA file verify, which is what tells the trusted and
        // untrusted cases in startServer apart.
        h->windows.transport.caFile = m_certs.caFile;
        h->windows.transport.connectTimeoutMs = 5000;
        // Bounds every send; a test that would otherwise hang on a stuck connection fails within
        // these limits.
        h->windows.transport.totalTimeoutMs = 20000;
        // Stored under the pair (server, user), which passwordGoesOnlyToItsServer depends on; the
        // mail server address itself is written only by startServer or by the test.
        h->keyring.passwords.insert(mailPasswordKey(Server, User), Password);
        Settings::write(Settings::MailUser, User);
        Settings::write(Settings::MailSender, Sender);
    }

    void cleanup()
    {
        // Windows and their sends go before the responder they may still be connected to.
        h.reset();
        server.reset();
    }

    void sendsEverythingEncoded_data()
    {
        // The mode is stored as int and cast back in the test, so the enum needs no metatype for
        // the data column.
        QTest::addColumn<int>("mode");
        QTest::newRow("STARTTLS") << static_cast<int>(SmtpResponder::Mode::StartTls);
        QTest::newRow("SSL/TLS") << static_cast<int>(SmtpResponder::Mode::Tls);
    }
    // One full send in each security mode. Every observable part of the result is checked: the
    // envelope, a login inside TLS, the decoded headers and body, the attachment bytes, and the
    // window's state afterwards.
    void sendsEverythingEncoded()
    {
        QFETCH(int, mode);
        startServer(static_cast<SmtpResponder::Mode>(mode));
        QTemporaryDir files;
        // A file name with a non-ASCII letter, which has to come through the attachment header as
        // the same name.
        const QString attachment = files.filePath(QStringLiteral("Kø.pdf"));
        QByteArray pdf("%PDF-1.4\n");
        // 7 and 256 share no factor, so the first 256 values of i*7 % 256 hit every byte value
        // once; for example i = 37 gives 259 % 256 = 3. This covers NUL, CR and LF, and the base64
        // comparison below shows none was altered.
        for (int i = 0; i < 5000; ++i)
            pdf += static_cast<char>(i * 7 % 256);
        QFile f(attachment);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(pdf);
        f.close();

        SMAIL *mail = mailFromContacts();
        QVERIFY(mail);
        // The To label shows the address taken from the contact record.
        QCOMPARE(mail->findChild<QLabel *>(QStringLiteral("lblTIL"))->text(), QStringLiteral("anne@example.dk"));
        QTest::keyClicks(box(mail, "CC"), QStringLiteral("bo@example.dk"));
        QTest::keyClicks(box(mail, "EMNE"), QStringLiteral("Æblegrød på Ærø"));
        box(mail, "MEDSENDFIL")->setText(attachment);
        // The lone "." line matters because in SMTP DATA a line holding only a dot ends the
        // message; the exact body comparison below shows the client escaped it and the line
        // arrived whole.
        const QString body = QStringLiteral("Kære Anne,\nblåbærgrød og æbleskiver.\n.\nEn linje med . alene herover.");
        mail->findChild<QPlainTextEdit *>(QStringLiteral("TEKST"))->setPlainText(body);

        QVERIFY(send(mail));
        // A successful send shows no dialog at all.
        QCOMPARE(h->dialogs().shown().size(), 0); // no confirmation
        QCOMPARE(server->messages.size(), 1);
        QCOMPARE(server->mailFrom, Sender.toUtf8());
        // Envelope recipients in order: To first, then Cc.
        QCOMPARE(server->rcptTo, QStringList({QStringLiteral("anne@example.dk"), QStringLiteral("bo@example.dk")}));
        // The login went inside TLS, with the keyring's password.
        QVERIFY(server->verbs.contains(QStringLiteral("AUTH")));
        // authSeenInClear would be set by an AUTH before TLS; with it false and AUTH seen, the
        // login happened inside the encrypted session.
        QVERIFY(!server->authSeenInClear);
        QCOMPARE(server->authPassword, Password.toUtf8());

        const Decoded d = decode(server->messages.first());
        // Python's parser notes defects for malformed headers, encodings or MIME structure; any
        // defect fails the test, and the defect list is printed.
        QVERIFY2(d.defects.isEmpty(), qPrintable(d.defects.join(u';')));
        QCOMPARE(d.values(QStringLiteral("From")), QStringList{Sender});
        QCOMPARE(d.values(QStringLiteral("To")), QStringList{QStringLiteral("anne@example.dk")});
        QCOMPARE(d.values(QStringLiteral("Cc")), QStringList{QStringLiteral("bo@example.dk")});
        QCOMPARE(d.values(QStringLiteral("Subject")), QStringList{QStringLiteral("Æblegrød på Ærø")});
        // The decoded date is empty when the Date header is missing or cannot be parsed as a mail
        // date.
        QVERIFY2(!d.date.isEmpty(), "Date is not RFC 5322");
        const QStringList ids = d.values(QStringLiteral("Message-ID"));
        QCOMPARE(ids.size(), 1);
        // Exactly one Message-ID: angle brackets, a local part with no "<", ">", "@" or
        // whitespace, and the sender's domain after the "@".
        QVERIFY2(QRegularExpression(QStringLiteral("^<[^<>@\\s]+@fjordby\\.dk>$")).match(ids.first()).hasMatch(),
                 qPrintable(ids.first()));
        // decode() already turned CRLF into LF, so this is an exact comparison of the typed text.
        QCOMPARE(d.body, body);
        QCOMPARE(d.attachments.size(), 1);
        const QJsonObject part = d.attachments.first().toObject();
        QCOMPARE(part.value(QStringLiteral("name")).toString(), QStringLiteral("Kø.pdf"));
        QCOMPARE(part.value(QStringLiteral("type")).toString(), QStringLiteral("application/pdf"));
        // The script base64-encodes the decoded payload again, so this compares the original file
        // bytes with what the recipient gets.
        QCOMPARE(QByteArray::fromBase64(part.value(QStringLiteral("data")).toString().toLatin1()), pdf);

        // The texts stay, and "Mail" can be used again.
        QCOMPARE(box(mail, "EMNE")->text(), QStringLiteral("Æblegrød på Ærø"));
        // After success the fields keep their text, so the same message can be changed and sent
        // again.
        QCOMPARE(mail->findChild<QPlainTextEdit *>(QStringLiteral("TEKST"))->toPlainText(), body);
        QVERIFY(mailButton(mail)->isEnabled());
    }

    // Long texts are split into encoded words between characters, never
    // inside one; a name with spaces, brackets and quotes stays one name.
    void longTextsDecodeExactly_data()
    {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("long Danish") << QStringLiteral("Æblegrød på Ærø og blåbær ").repeated(8)
                                     << QStringLiteral("Årsopgørelse for Østergård ").repeated(6).trimmed()
                                            + QStringLiteral(".pdf");
        QTest::newRow("looks encoded") << QStringLiteral("=?UTF-8?B?SGFq?= \"citat\" ; (kopi)")
                                       << QStringLiteral("Brev til \"Åse\"; (kopi) 100%.odt");
        QTest::newRow("emoji") << QStringLiteral("Hilsen 😀 fra Ærø") << QStringLiteral("😀.txt");
    }
    // Calls buildMail directly without a server or window, so only the message format is under
    // test.
    void longTextsDecodeExactly()
    {
        QFETCH(QString, subject);
        QFETCH(QString, fileName);
        MailMessage m{Sender, QStringLiteral("anne@example.dk"), {}, subject, QStringLiteral("x"), fileName,
                      QByteArray("data"), {}};
        const QByteArray raw = buildMail(m, QDateTime::currentDateTime());
        // The split on '\n' leaves each line's '\r' in place, so the 998 limit is checked with
        // that byte counted too.
        for (const QByteArray &line : raw.split('\n'))
            QVERIFY2(line.size() <= 998, "line longer than the mail format allows");
        const Decoded d = decode(raw);
        QVERIFY2(d.defects.isEmpty(), qPrintable(d.defects.join(u';')));
        QCOMPARE(d.values(QStringLiteral("Subject")), QStringList{subject});
        QCOMPARE(d.attachments.size(), 1);
        QCOMPARE(d.attachments.first().toObject().value(QStringLiteral("name")).toString(), fileName);
    }

    // With nothing typed, Cc and Subject are left out entirely rather than sent empty, and there
    // is no attachment, so the message stays single-part.
    void emptyPartsLeaveNoHeader()
    {
        startServer(SmtpResponder::Mode::StartTls);
        SMAIL *mail = mailFromContacts();
        QVERIFY(mail);
        QVERIFY(send(mail));
        QCOMPARE(server->rcptTo, QStringList{QStringLiteral("anne@example.dk")});
        const Decoded d = decode(server->messages.value(0));
        QVERIFY2(d.defects.isEmpty(), qPrintable(d.defects.join(u';')));
        QVERIFY(!d.names().contains(QStringLiteral("Cc"), Qt::CaseInsensitive));
        QVERIFY(!d.names().contains(QStringLiteral("Subject"), Qt::CaseInsensitive));
        QVERIFY(!d.multipart);
        QCOMPARE(d.attachments.size(), 0);
        // Only the text is compared; it reads as empty whether the body part was empty or absent.
        QCOMPARE(d.body, QString());
    }

    // A subject holding CR LF followed by header-like text must stay one Subject header. No extra
    // header may appear, the envelope must not gain a recipient, and the text after the breaks
    // must stay inside the subject without line breaks.
    void lineBreakInSubjectAddsNoHeader()
    {
        startServer(SmtpResponder::Mode::StartTls);
        SMAIL *mail = mailFromContacts();
        QVERIFY(mail);
        box(mail, "EMNE")->setText(QStringLiteral("Hej\r\nBcc: mallory@example.dk\r\nX-Evil: 1"));
        QVERIFY(send(mail));
        QCOMPARE(server->rcptTo, QStringList{QStringLiteral("anne@example.dk")});
        const Decoded d = decode(server->messages.value(0));
        QVERIFY(!d.names().contains(QStringLiteral("Bcc"), Qt::CaseInsensitive));
        QVERIFY(!d.names().contains(QStringLiteral("X-Evil"), Qt::CaseInsensitive));
        const QString subject = d.values(QStringLiteral("Subject")).value(0);
        QVERIFY(!subject.contains(u'\r') && !subject.contains(u'\n'));
        QVERIFY(subject.contains(QStringLiteral("mallory@example.dk")));
    }

    // A refused recipient ends the send before DATA: nobody gets a message
    // the user believes went to all. The refusals' messages are tested
    // against a real server (tst_realsmtp); this looks at what the client
    // said on the line, which only this responder records.
    void refusedRecipientStopsBeforeData()
    {
        startServer(SmtpResponder::Mode::StartTls);
        // rcptReplies maps a recipient to the reply the responder gives to its RCPT; here the Cc
        // address is refused while the To address is accepted.
        server->rcptReplies.insert(QStringLiteral("bo@example.dk"), "550 5.1.1 No such user");
        SMAIL *mail = mailFromContacts();
        QVERIFY(mail);
        QTest::keyClicks(box(mail, "CC"), QStringLiteral("bo@example.dk"));
        QTest::keyClicks(box(mail, "EMNE"), QStringLiteral("Hej"));
        QVERIFY(!send(mail));
        // The message quotes the server and the refused address exactly.
        QCOMPARE(lastMessage(), QStringLiteral("Mailserveren \"127.0.0.1\" afviste modtageren \"bo@example.dk\". "
                                               "Serveren svarede: \"550 5.1.1 No such user\". Beskeden er ikke sendt."));
        // DATA never sent means no message reached even the accepted recipient.
        QVERIFY(!server->verbs.contains(QStringLiteral("DATA")));
        // A failed send keeps the fields and frees "Mail" again, so the user can correct and
        // retry.
        QCOMPARE(box(mail, "EMNE")->text(), QStringLiteral("Hej"));
        QVERIFY(mailButton(mail)->isEnabled());
    }

    // A server without STARTTLS, or with a certificate nobody vouches for,
    // never sees the login.
    void insecureServerGetsNoLogin_data()
    {
        // offerStartTls only matters in StartTls mode; the untrusted text is shared by both modes
        // because the certificate check is the same.
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("offerStartTls");
        QTest::addColumn<bool>("trusted");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no STARTTLS")
            << static_cast<int>(SmtpResponder::Mode::StartTls) << false << true
            << QStringLiteral("Mailserveren \"127.0.0.1\" tilbyder ikke en krypteret forbindelse (STARTTLS). "
                              "Beskeden er ikke sendt.");
        const QString untrusted = QStringLiteral("Mailserveren \"127.0.0.1\" har et certifikat, der ikke kan "
                                                 "godkendes. Forbindelsen er ikke sikker. Beskeden er ikke sendt.");
        QTest::newRow("untrusted STARTTLS") << static_cast<int>(SmtpResponder::Mode::StartTls) << true << false
                                            << untrusted;
        QTest::newRow("untrusted SSL/TLS") << static_cast<int>(SmtpResponder::Mode::Tls) << true << false << untrusted;
    }
    void insecureServerGetsNoLogin()
    {
        QFETCH(int, mode);
        QFETCH(bool, offerStartTls);
        QFETCH(bool, trusted);
        QFETCH(QString, expected);
        startServer(static_cast<SmtpResponder::Mode>(mode), trusted);
        // Set before the window opens, so the responder applies it from the first session.
        server->offerStartTls = offerStartTls;
        SMAIL *mail = mailFromContacts();
        QVERIFY(mail);
        QVERIFY(!send(mail));
        QCOMPARE(lastMessage(), expected);
        QVERIFY(!server->verbs.contains(QStringLiteral("AUTH")));
        QVERIFY(!server->verbs.contains(QStringLiteral("MAIL")));
        // An empty captured password means no credentials reached the server in any form.
        QVERIFY(server->authPassword.isEmpty());
    }

    void closedPortFailsInTime()
    {
        // Port 0 lets the system choose a free port. The probe closes when the inner scope ends,
        // so nothing listens on that port when the send tries it.
        quint16 port = 0;
        {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            port = probe.serverPort();
        }
        // No startServer here: the settings point at the closed port on their own, and server
        // stays empty.
        Settings::write(Settings::MailServer, QStringLiteral("127.0.0.1"));
        Settings::write(Settings::MailPort, QString::number(port));
        SMAIL *mail = mailFromContacts();
        QVERIFY(mail);
        QElapsedTimer timer;
        timer.start();
        QVERIFY(!send(mail));
        // connectTimeoutMs is 5000, so a refused or unanswered connection must be reported in
        // under 10 s.
        QVERIFY(timer.elapsed() < 10000);
        QCOMPARE(lastMessage(), QStringLiteral("Mailserveren \"127.0.0.1\" kan ikke nås. Beskeden er ikke sendt."));
    }

    // The first click starts the send; the double-click and the direct SendMail() both come while
    // that send is running, and none of them may start a second one.
    void doubleClickSendsOnce()
    {
        startServer(SmtpResponder::Mode::StartTls);
        SMAIL *mail = mailFromContacts();
        QVERIFY(mail);
        QSignalSpy done(mail, &SMAIL::sendFinished);
        QToolBar *bar = mail->findChild<QToolBar *>(QStringLiteral("Toolbar1"));
        QWidget *button = bar->widgetForAction(mailButton(mail));
        QTest::mouseClick(button, Qt::LeftButton);
        // While the first send runs the button is disabled and a second click does nothing.
        QVERIFY(!mailButton(mail)->isEnabled());
        QTest::mouseDClick(button, Qt::LeftButton);
        mail->SendMail();
        QVERIFY(done.wait(20000));
        // Delivers any queued second sendFinished before counting emissions.
        QCoreApplication::processEvents();
        QCOMPARE(done.size(), 1);
        QCOMPARE(server->messages.size(), 1);
        // A second MAIL command would show a second transaction, even one that never reached DATA.
        QCOMPARE(server->verbs.count(QStringLiteral("MAIL")), 1);
    }

    // Bad input is refused before any connection is made.
    void badInputConnectsNowhere_data()
    {
        // setting names which configured value the test removes. A "fifo:" or "big:" prefix on
        // attachment makes the test create such a file, and "%1" in expected becomes the temporary
        // folder's path.
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("cc");
        QTest::addColumn<QString>("attachment");
        QTest::addColumn<QString>("setting"); // what is taken away
        QTest::addColumn<QString>("expected");
        const QString ok = QStringLiteral("anne@example.dk");
        const QString hint = QStringLiteral(" Angiv den under \"System indstillinger\" på fanebladet \"E-mail\". "
                                            "Beskeden er ikke sendt.");
        // Two addresses in the To field are refused as one invalid address; the whole text is
        // quoted.
        QTest::newRow("two recipients") << QStringLiteral("anne@example.dk, bo@example.dk") << QString() << QString()
                                        << QString()
                                        << QStringLiteral("Modtagerens adresse \"anne@example.dk, bo@example.dk\" er "
                                                          "ikke en gyldig e-mail adresse. Beskeden er ikke sendt.");
        QTest::newRow("space") << QStringLiteral("anne hansen@example.dk") << QString() << QString() << QString()
                               << QStringLiteral("Modtagerens adresse \"anne hansen@example.dk\" er ikke en gyldig "
                                                 "e-mail adresse. Beskeden er ikke sendt.");
        // A Cc with CR LF and SMTP command text must be refused as an address before anything is
        // written to a server.
        QTest::newRow("line break in Cc")
            << ok << QStringLiteral("bo@example.dk>\r\nRCPT TO:<eve@example.dk") << QString() << QString()
            << QStringLiteral("Adressen i Cc \"bo@example.dk>\r\nRCPT TO:<eve@example.dk\" er ikke en gyldig e-mail "
                              "adresse. Beskeden er ikke sendt.");
        QTest::newRow("no server") << ok << QString() << QString() << QStringLiteral("server")
                                   << QStringLiteral("Der er ikke angivet nogen mailserver.") + hint;
        QTest::newRow("no sender") << ok << QString() << QString() << QStringLiteral("sender")
                                   << QStringLiteral("Der er ikke angivet nogen afsenderadresse.") + hint;
        QTest::newRow("no password") << ok << QString() << QString() << QStringLiteral("password")
                                     << QStringLiteral("Der er ingen adgangskode gemt for brugeren \"ole\" på "
                                                       "mailserveren \"127.0.0.1\".")
                                            + hint;
        QTest::newRow("missing file") << ok << QString() << QStringLiteral("mangler.pdf") << QString()
                                      << QStringLiteral("Filen %1/mangler.pdf kan ikke læses: filen findes ikke. "
                                                        "Beskeden er ikke sendt.");
        // "." resolves to the temporary folder itself, so the path in the message ends in "/.".
        QTest::newRow("folder") << ok << QString() << QStringLiteral(".") << QString()
                                << QStringLiteral("%1/. er en mappe, ikke en fil. Beskeden er ikke sendt.");
        // Only a regular file is read: a device or a FIFO would never end.
        QTest::newRow("/dev/zero") << ok << QString() << QStringLiteral("/dev/zero") << QString()
                                   << QStringLiteral("/dev/zero er ikke en almindelig fil og kan ikke læses. Beskeden "
                                                     "er ikke sendt.");
        QTest::newRow("FIFO") << ok << QString() << QStringLiteral("fifo:rør") << QString()
                              << QStringLiteral("%1/rør er ikke en almindelig fil og kan ikke læses. Beskeden er ikke "
                                                "sendt.");
        // The file is 25 × 1024 × 1024 + 1 = 26214401 bytes, which is 25.000001 MB in these units,
        // so both sizes print as "25,0 MB" with a decimal comma.
        QTest::newRow("too large") << ok << QString() << QStringLiteral("big:stor.iso") << QString()
                                   << QStringLiteral("Filen %1/stor.iso er for stor (25,0 MB); der kan højst læses "
                                                     "25,0 MB. Beskeden er ikke sendt.");
    }
    // Opens SMAIL directly with mailRecipient set, so the To field can carry text that no contact
    // record holds. The newConnection spy proves that each refusal comes before any connection.
    void badInputConnectsNowhere()
    {
        QFETCH(QString, to);
        QFETCH(QString, cc);
        QFETCH(QString, attachment);
        QFETCH(QString, setting);
        QFETCH(QString, expected);
        startServer(SmtpResponder::Mode::StartTls);
        QSignalSpy connections(server.get(), &QTcpServer::newConnection);
        if (setting == QLatin1String("server"))
            Settings::write(Settings::MailServer, QString());
        if (setting == QLatin1String("sender"))
            Settings::write(Settings::MailSender, QString());
        if (setting == QLatin1String("password"))
            h->keyring.passwords.clear();
        QTemporaryDir files;
        if (attachment.startsWith(QLatin1String("fifo:"))) {
            attachment = files.filePath(attachment.mid(5));
            // A FIFO with no writer would block a reader, so the test relies on the window
            // refusing it before reading.
            QCOMPARE(::mkfifo(QFile::encodeName(attachment).constData(), 0600), 0);
        } else if (attachment.startsWith(QLatin1String("big:"))) {
            // One byte over the limit, sparse.
            attachment = files.filePath(attachment.mid(4));
            QFile big(attachment);
            QVERIFY(big.open(QIODevice::WriteOnly));
            // resize() extends the file without writing any data.
            QVERIFY(big.resize(25LL * 1024 * 1024 + 1));
        } else if (!attachment.isEmpty() && !attachment.startsWith(u'/')) {
            // Relative names are placed inside the temporary folder; absolute ones such as
            // /dev/zero are used as given.
            attachment = files.filePath(attachment);
        }
        // Only rows whose expected text contains "%1" get the folder path filled in.
        if (expected.contains(QLatin1String("%1")))
            expected = expected.arg(files.path());

        h->ctx().mailRecipient = to;
        auto *mail = h->editors.open<SMAIL>(QStringLiteral("SMAIL"));
        QVERIFY(mail);
        box(mail, "CC")->setText(cc);
        box(mail, "EMNE")->setText(QStringLiteral("Hej"));
        box(mail, "MEDSENDFIL")->setText(attachment);
        QVERIFY(!send(mail));
        QCOMPARE(lastMessage(), expected);
        // Runs the event loop once, so a connection that was started would reach the spy before
        // the count.
        QCoreApplication::processEvents();
        QCOMPARE(connections.size(), 0);
        QCOMPARE(box(mail, "EMNE")->text(), QStringLiteral("Hej"));
        QVERIFY(mailButton(mail)->isEnabled());
    }

    // The recipient is taken when the window loads; a later "Send E-mail", also
    // from another editor, only brings it forward. An empty field does nothing.
    void recipientTakenAtLoadOnly()
    {
        SMAIL *mail = mailFromContacts(QStringLiteral("anne@example.dk"));
        QVERIFY(mail);
        // Two music records, one with an address and one with an empty EMAIL.
        h->editors.db.exec(QStringLiteral("INSERT INTO MMUSIK (TITEL, GRUPPE, optGRUPPE, EMAIL) VALUES ('Album', "
                                          "'Gruppe', 1, 'band@example.dk'), ('Tom', 'Gruppe', 1, '')"));
        auto *music = h->editors.open<MDATA>(QStringLiteral("MDATA"));
        QVERIFY(music);
        // With a mail window already open, the music editor's mail button brings that window
        // forward and does not change its recipient.
        CommHarness::clickOnPage(music, QStringLiteral("cmdMAIL1"));
        QCOMPARE(h->ctx().findWindow(QStringLiteral("SMAIL")), mail);
        QCOMPARE(h->editors.host->activeChild(), mail);
        QCOMPARE(mail->findChild<QLabel *>(QStringLiteral("lblTIL"))->text(), QStringLiteral("anne@example.dk"));

        mail->close();
        // QTRY_VERIFY runs the event loop until the closed window is no longer found.
        QTRY_VERIFY(!h->ctx().findWindow(QStringLiteral("SMAIL")));
        // An empty address field makes the button open no window and show no dialog.
        music->findChild<QLineEdit *>(QStringLiteral("EMAIL1"))->clear();
        CommHarness::clickOnPage(music, QStringLiteral("cmdMAIL1"));
        QVERIFY(!h->ctx().findWindow(QStringLiteral("SMAIL")));
        QCOMPARE(h->dialogs().shown().size(), 0);
    }

    void attachmentPick()
    {
        h->ctx().mailRecipient = QStringLiteral("anne@example.dk");
        auto *mail = h->editors.open<SMAIL>(QStringLiteral("SMAIL"));
        QVERIFY(mail);
        // Every control on the form must have a name and be reachable; the failure message lists
        // the names.
        const QStringList faults = test::unnamedControls(mail) + test::unreachableControls(mail);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1String(", "))));
        auto *pick = mail->findChild<QPushButton *>(QStringLiteral("cmdHentFil"));
        // Scripts the next file dialog's answer; the click then puts that path in the field.
        h->dialogs().answer(QStringLiteral("/tmp/brev.pdf"));
        QTest::mouseClick(pick, Qt::LeftButton);
        QCOMPARE(box(mail, "MEDSENDFIL")->text(), QStringLiteral("/tmp/brev.pdf"));
        // An empty answer stands for a cancelled dialog and must leave the earlier path in place.
        h->dialogs().answer(QString()); // cancelled
        QTest::mouseClick(pick, Qt::LeftButton);
        QCOMPARE(box(mail, "MEDSENDFIL")->text(), QStringLiteral("/tmp/brev.pdf"));
        // A dialog shown without a scripted answer would be recorded as unexpected.
        QVERIFY(h->dialogs().unexpected().isEmpty());
    }

    // A record's address with markup is shown as it was typed, and refused
    // in words that quote it exactly.
    void recipientWithMarkupShownAsTyped()
    {
        startServer(SmtpResponder::Mode::StartTls);
        const QString address = QStringLiteral("<h1>anne</h1>@example.dk");
        SMAIL *mail = mailFromContacts(address);
        QVERIFY(mail);
        auto *to = mail->findChild<QLabel *>(QStringLiteral("lblTIL"));
        QCOMPARE(to->text(), address);
        // PlainText keeps the label from rendering the markup, so it shows exactly what the record
        // holds.
        QCOMPARE(to->textFormat(), Qt::PlainText);
        QVERIFY(!send(mail));
        // Refused at the address check with the raw text quoted, so nothing is sent.
        QCOMPARE(lastMessage(), QStringLiteral("Modtagerens adresse \"%1\" er ikke en gyldig e-mail adresse. Beskeden "
                                               "er ikke sendt.")
                                    .arg(address));
    }

    // A domain with "ß" is its own domain (UTS #46 without the transitional
    // mapping): the envelope and the header name it, not "strasse.de".
    void sharpSDomainKeepsItsLetter()
    {
        startServer(SmtpResponder::Mode::StartTls);
        SMAIL *mail = mailFromContacts(QStringLiteral("anne@straße.de"));
        QVERIFY(mail);
        // The Cc domain is typed with a capital letter and reaches the envelope in lower case with
        // its "ß" kept.
        QTest::keyClicks(box(mail, "CC"), QStringLiteral("bo@Fußball.example"));
        QVERIFY(send(mail));
        QCOMPARE(server->rcptTo, QStringList({QStringLiteral("anne@xn--strae-oqa.de"),
                                              QStringLiteral("bo@xn--fuball-cta.example")}));
        // The To header carries the same ASCII form as the envelope.
        const Decoded d = decode(server->messages.value(0));
        QCOMPARE(d.values(QStringLiteral("To")), QStringList{QStringLiteral("anne@xn--strae-oqa.de")});
    }

    // The password typed in the settings belongs to that server and user:
    // after a change of server it is not sent to the new one.
    void passwordGoesOnlyToItsServer()
    {
        startServer(SmtpResponder::Mode::StartTls);
        // With the keyring empty, the only password is the one typed into the options dialog
        // below.
        h->keyring.passwords.clear();
        // Opens the options dialog, switches to the tab at index 3, replaces the server text,
        // types a password and presses OK. An empty password types nothing into SMTPKODE.
        const auto saveOptions = [this](const QString &server, const QString &password) {
            SOptions options(h->ctx());
            options.show();
            QVERIFY(QTest::qWaitForWindowExposed(&options));
            options.findChild<QTabWidget *>(QStringLiteral("SSTab1"))->setCurrentIndex(3);
            auto *serverBox = options.findChild<QLineEdit *>(QStringLiteral("SMTPSERVER"));
            // selectAll() makes the typing replace the old server name instead of appending to it.
            serverBox->selectAll();
            QTest::keyClicks(serverBox, server);
            QTest::keyClicks(options.findChild<QLineEdit *>(QStringLiteral("SMTPKODE")), password);
            QTest::mouseClick(options.findChild<QPushButton *>(QStringLiteral("cmdOK")), Qt::LeftButton);
            QCOMPARE(options.result(), int(QDialog::Accepted));
        };
        saveOptions(Server, Password);
        // The server changes while the password field is left empty, so no password is stored for
        // the new server.
        saveOptions(QStringLiteral("localhost"), QString());
        QCOMPARE(Settings::read(Settings::MailServer), QStringLiteral("localhost"));

        SMAIL *mail = mailFromContacts();
        QVERIFY(mail);
        QSignalSpy connections(server.get(), &QTcpServer::newConnection);
        QVERIFY(!send(mail));
        QCOMPARE(lastMessage(), QStringLiteral("Der er ingen adgangskode gemt for brugeren \"ole\" på mailserveren "
                                               "\"localhost\". Angiv den under \"System indstillinger\" på "
                                               "fanebladet \"E-mail\". Beskeden er ikke sendt."));
        QCoreApplication::processEvents();
        // Refused before connecting: the earlier password was not used for the new server.
        QCOMPARE(connections.size(), 0);

        // Back on the first server, its own password goes with the message.
        saveOptions(Server, QString());
        QVERIFY(send(mail));
        QCOMPARE(server->authPassword, Password.toUtf8());
    }

    // No keyring open in this session: one Danish sentence, the keyring's
    // own words only behind "Vis detaljer"; nothing is sent.
    void noOpenKeyringSaysHowToGetOne()
    {
        startServer(SmtpResponder::Mode::StartTls);
        QSignalSpy connections(server.get(), &QTcpServer::newConnection);
        // The keyring reports that it is not available for this session.
        h->keyring.available = false;
        SMAIL *mail = mailFromContacts();
        QVERIFY(mail);
        QVERIFY(!send(mail));
        QCOMPARE(h->dialogs().shown().size(), 1);
        const ScriptedDialogs::Shown &shown = h->dialogs().shown().first();
        QCOMPARE(shown.text, QStringLiteral("Adgangskoden til mailserveren kan ikke hentes, fordi der ikke er nogen "
                                            "åben nøglering; start skrivebordets nøglering, f.eks. ved at logge ind "
                                            "i en skrivebordssession, og prøv igen. Beskeden er ikke sendt."));
        // The keyring's own detail text names the collection, and that text appears only in the
        // dialog's details.
        QVERIFY2(shown.details.contains(QLatin1String("/collection/login")), qPrintable(shown.details));
        QVERIFY(!shown.text.contains(QLatin1String("collection")));
        QCOMPARE(connections.size(), 0);
        QVERIFY(mailButton(mail)->isEnabled());
    }

    // Closing the window while the keyring is still asked: the window goes,
    // the late answer is dropped, nothing is shown and nothing sent.
    void closingWhileTheKeyringIsAsked()
    {
        startServer(SmtpResponder::Mode::StartTls);
        QSignalSpy connections(server.get(), &QTcpServer::newConnection);
        // QPointer turns null when the window is deleted, which QTRY_VERIFY below waits for.
        QPointer<SMAIL> mail = mailFromContacts();
        QVERIFY(mail);
        // held keeps the keyring from answering until release() is called.
        h->keyring.held = true;
        // The user closes the window while the keyring has not answered yet;
        // it answers after that.
        h->keyring.onAsked = [this, mail] {
            QTimer::singleShot(0, [this, mail] {
                if (mail)
                    mail->parentWidget()->close();
                QTimer::singleShot(0, [this] { h->keyring.release(); });
            });
        };
        mailButton(mail)->trigger();
        QTRY_VERIFY(!mail);
        // A second release after the window is gone; any answer it delivers must be dropped
        // without a dialog or a connection.
        h->keyring.release();
        QCoreApplication::processEvents();
        QVERIFY(!h->ctx().findWindow(QStringLiteral("SMAIL")));
        QCOMPARE(h->dialogs().shown().size(), 0);
        QCOMPARE(connections.size(), 0);
    }
};

// QTEST_MAIN supplies main() and the application object; the moc include is needed because a
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestSmail)
#include "tst_smail.moc"
