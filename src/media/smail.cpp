// SPDX-License-Identifier: GPL-3.0-or-later
// The e-mail window SMAIL: writing and sending a message to a record's address.

#include "smail.h"

#include "appcontext.h"
#include "dialogs.h"
#include "errorpolicy.h"
#include "keyring.h"
#include "mailmessage.h"
#include "regularfile.h"
#include "settings.h"
#include "style.h"
#include "toolbar.h"
#include "widgethelpers.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace fjk {

namespace {
// The window size is in twips; it is used both by Form_Load and for placement on the first show.
constexpr int MailWidthTwips = 7470;
constexpr int MailHeightTwips = 5250;
// NotSent starts with a space because refuse appends it to every reason.
const QString NotSent = QStringLiteral(" Beskeden er ikke sendt.");
const QString SettingsHint =
    QStringLiteral(" Angiv den under \"System indstillinger\" på fanebladet \"E-mail\".");
} // namespace

// The sender is a child of this window, so it is deleted with it. The transport options are copied
// and used for every send.
SMAIL::SMAIL(AppContext &ctx, const MailTransportOptions &transport, QWidget *parent)
    : QWidget(parent), m_ctx(ctx), m_transport(transport), m_sender(new SmtpSender(this))
{
    setObjectName(QStringLiteral("SMAIL"));
    setWindowTitle(QStringLiteral("Fjordkisten: Send E-mail"));
    setWindowIcon(Style::icon(QStringLiteral("mail")));
    Style::applyWindow(this);

    // Both buttons report their key to toolbarClicked, which dispatches on the key text.
    const Toolbar toolbar = makeToolbar1(
        this,
        {{.key = QStringLiteral("Help"), .text = QStringLiteral("Hjælp (F1)"), .picture = QStringLiteral("help")},
         {.key = QStringLiteral("Mail"), .text = QStringLiteral("Send E-mail"), .picture = QStringLiteral("mail")}},
        [this](const QString &key) { toolbarClicked(key); });
    m_Toolbar1 = toolbar.bar;
    m_Toolbar1->setFixedHeight(twipsY(420));
    // The Send action doubles as the window's "send under way" flag: it is disabled from the click
    // until the outcome is known.
    m_mail = toolbar.actions.value(QStringLiteral("Mail"));

    QGroupBox *frame = Style::frame(QString(), this);
    m_lblTIL = Style::borderedLabel(frame, QStringLiteral("lblTIL"));
    // The address comes from a record: shown as typed, never as markup.
    m_lblTIL->setTextFormat(Qt::PlainText);
    m_CC = new QLineEdit(frame);
    m_CC->setObjectName(QStringLiteral("CC"));
    m_EMNE = new QLineEdit(frame);
    m_EMNE->setObjectName(QStringLiteral("EMNE"));
    m_MEDSENDFIL = new QLineEdit(frame);
    m_MEDSENDFIL->setObjectName(QStringLiteral("MEDSENDFIL"));
    for (QLineEdit *box : {m_CC, m_EMNE, m_MEDSENDFIL})
        installSelectAllOnFocus(box);
    m_cmdHentFil = new QPushButton(QStringLiteral("..."), frame);
    m_cmdHentFil->setObjectName(QStringLiteral("cmdHentFil"));
    m_cmdHentFil->setToolTip(QStringLiteral("Hent fil reference"));
    m_cmdHentFil->setAccessibleName(QStringLiteral("Hent fil reference"));
    m_cmdHentFil->setFixedWidth(twipsX(255) + 8);

    auto *grid = new QGridLayout(frame);
    QLabel *toLabel = Style::fieldLabel(QStringLiteral("Til:"), nullptr, frame);
    m_lblTIL->setAccessibleName(QStringLiteral("Til"));
    grid->addWidget(toLabel, 0, 0);
    grid->addWidget(m_lblTIL, 0, 1, 1, 2);
    grid->addWidget(Style::fieldLabel(QStringLiteral("&Cc:"), m_CC, frame), 1, 0);
    grid->addWidget(m_CC, 1, 1, 1, 2);
    grid->addWidget(Style::fieldLabel(QStringLiteral("&Emne:"), m_EMNE, frame), 2, 0);
    grid->addWidget(m_EMNE, 2, 1, 1, 2);
    grid->addWidget(Style::fieldLabel(QStringLiteral("&Medsend fil:"), m_MEDSENDFIL, frame), 3, 0);
    grid->addWidget(m_MEDSENDFIL, 3, 1);
    grid->addWidget(m_cmdHentFil, 3, 2);
    grid->setColumnStretch(1, 1);

    m_TEKST = new QPlainTextEdit(this);
    m_TEKST->setObjectName(QStringLiteral("TEKST"));
    m_TEKST->setAccessibleName(QStringLiteral("Tekst"));
    m_TEKST->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_TEKST->setTabChangesFocus(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_Toolbar1);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(twipsX(60), twipsY(30), twipsX(60), twipsY(60));
    body->addWidget(frame);
    body->addWidget(m_TEKST, 1);
    layout->addLayout(body, 1);

    // The toolbar keeps the system's colours on the blue window.
    m_Toolbar1->setPalette(QApplication::palette(m_Toolbar1));
    m_Toolbar1->setAutoFillBackground(true);

    connect(m_cmdHentFil, &QPushButton::clicked, this, &SMAIL::cmdHentFil_Click);
    connect(m_sender, &SmtpSender::finished, this, &SMAIL::onSent);

    Form_Load();
}

SMAIL::~SMAIL() = default;

void SMAIL::Form_Load()
{
    // The recipient is read from the context only here.
    guarded(m_ctx, this, windowTitle(), [this](Procedure &) {
        BusyCursor busy;
        setWindowSizeTwips(this, MailWidthTwips, MailHeightTwips);
        // The recipient is taken here only: a later "Send E-mail" just brings
        // this window forward.
        m_lblTIL->setText(m_ctx.mailRecipient);
    });
}

void SMAIL::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The focus goes to Cc because the recipient is a label and cannot be edited.
    placeOnFirstShow(this, m_ctx, MailWidthTwips, MailHeightTwips, [this] { m_CC->setFocus(Qt::OtherFocusReason); });
}

void SMAIL::toolbarClicked(const QString &key)
{
    if (key == QLatin1String("Help")) {
        if (m_ctx.showHelp)
            m_ctx.showHelp(QStringLiteral("smail"));
    } else if (key == QLatin1String("Mail")) {
        SendMail();
    }
}

void SMAIL::cmdHentFil_Click()
{
    guarded(m_ctx, this, windowTitle(), [this](Procedure &) {
        // The dialog opens in the home folder when the box is empty; otherwise it opens in the
        // folder of the path typed there, even if that file does not exist.
        const QString folder =
            m_MEDSENDFIL->text().isEmpty() ? QDir::homePath() : QFileInfo(m_MEDSENDFIL->text()).absolutePath();
        const QString file = m_ctx.dialogs().openFile(QStringLiteral("Hent fil reference"), folder,
                                                      {QStringLiteral("Alle filer (*)")});
        // Cancelling changes nothing.
        if (!file.isEmpty())
            m_MEDSENDFIL->setText(QDir::toNativeSeparators(file));
    });
}

// Outgoing carries the checked addresses and server settings from checkedOutgoing through the
// keyring's answer to deliver. cc is nullopt when the Cc box is empty.
struct SMAIL::Outgoing
{
    SmtpSettings settings;
    QString from;
    QString to;
    std::optional<QString> cc;
};

// Every failed send ends here. It restores the pointer, shows the reason with " Beskeden er ikke
// sendt." added, enables Send again and reports false, so the button is never left disabled.
void SMAIL::refuse(const QString &reason, const QString &details)
{
    restorePointer();
    m_ctx.dialogs().message(reason + NotSent, Dialogs::Icon::Exclamation, {}, details);
    m_mail->setEnabled(true);
    Q_EMIT sendFinished(false);
}

void SMAIL::SendMail()
{
    // One send at a time: a second click while one is under way (or while
    // the keyring is asked) does nothing.
    if (m_sender->busy() || !m_mail->isEnabled())
        return;
    // Send is disabled before the checks. Each path that stops early re-enables it, either through
    // refuse or through onSent.
    m_mail->setEnabled(false);
    std::optional<Outgoing> outgoing = checkedOutgoing();
    if (!outgoing)
        return;
    // With no user name the server is not logged in to, so no password is asked for.
    if (outgoing->settings.user.isEmpty()) {
        deliver(*outgoing);
        return;
    }
    if (!m_ctx.keyring) {
        // When no keyring exists, the result is the same as a keyring that is not open, and the
        // same message is shown.
        onPassword(std::move(*outgoing), PasswordLookup{std::nullopt, {KeyringProblem::Kind::NotOpen, {}}});
        return;
    }
    // The keyring answers later; this window may be closed meanwhile, and
    // then the answer goes nowhere.
    const QString key = mailPasswordKey(outgoing->settings.server, outgoing->settings.user);
    // The busy pointer is set over this window only; onPassword unsets it when the answer arrives.
    setCursor(Qt::BusyCursor);
    // The Outgoing is moved into the callback, and onPassword gets its own copy to add the
    // password to.
    m_ctx.keyring->readPassword(key, this, [this, out = std::move(*outgoing)](const PasswordLookup &answer) {
        onPassword(out, answer);
    });
}

std::optional<SMAIL::Outgoing> SMAIL::checkedOutgoing()
{
    // Each address must be one address: a line break or a second address
    // would change who gets the message.
    const std::optional<QString> to = normalizedMailAddress(m_lblTIL->text());
    if (!to) {
        refuse(QStringLiteral("Modtagerens adresse \"%1\" er ikke en gyldig e-mail adresse.").arg(m_lblTIL->text()));
        return std::nullopt;
    }
    // Cc is optional; a blank or whitespace-only box sends to the recipient alone.
    const QString ccText = m_CC->text().trimmed();
    std::optional<QString> cc;
    if (!ccText.isEmpty()) {
        cc = normalizedMailAddress(ccText);
        if (!cc) {
            refuse(QStringLiteral("Adressen i Cc \"%1\" er ikke en gyldig e-mail adresse.").arg(ccText));
            return std::nullopt;
        }
    }

    SmtpSettings settings;
    settings.server = Settings::read(Settings::MailServer).trimmed();
    if (settings.server.isEmpty()) {
        refuse(QStringLiteral("Der er ikke angivet nogen mailserver.") + SettingsHint);
        return std::nullopt;
    }
    const QString senderText = Settings::read(Settings::MailSender).trimmed();
    if (senderText.isEmpty()) {
        refuse(QStringLiteral("Der er ikke angivet nogen afsenderadresse.") + SettingsHint);
        return std::nullopt;
    }
    const std::optional<QString> from = normalizedMailAddress(senderText);
    if (!from) {
        refuse(QStringLiteral("Afsenderadressen \"%1\" i \"System indstillinger\" er ikke en gyldig e-mail adresse.")
                   .arg(senderText));
        return std::nullopt;
    }
    // Only the exact text "SSL/TLS" selects implicit TLS; any other value, including empty,
    // selects STARTTLS.
    settings.security = Settings::read(Settings::MailSecurity) == QLatin1String("SSL/TLS")
                            ? SmtpSettings::Security::Tls
                            : SmtpSettings::Security::StartTls;
    const QString portText = Settings::read(Settings::MailPort).trimmed();
    bool portOk = true;
    // An empty port box takes the default for the security mode: 465 for SSL/TLS, 587 otherwise.
    // Text such as "abc" sets portOk to false, and "0" or "70000" fail the range check, so all
    // three are refused with the text as typed.
    settings.port = portText.isEmpty() ? (settings.security == SmtpSettings::Security::Tls ? 465 : 587)
                                       : portText.toInt(&portOk);
    if (!portOk || settings.port <= 0 || settings.port > 65535) {
        refuse(QStringLiteral("Porten \"%1\" til mailserveren \"%2\" er ikke et gyldigt portnummer.")
                   .arg(portText, settings.server));
        return std::nullopt;
    }
    // An empty user means the server is used without logging in (see SendMail).
    settings.user = Settings::read(Settings::MailUser).trimmed();
    settings.caFile = m_transport.caFile;
    settings.connectTimeoutMs = m_transport.connectTimeoutMs;
    settings.totalTimeoutMs = m_transport.totalTimeoutMs;
    return Outgoing{settings, *from, *to, cc};
}

void SMAIL::onPassword(Outgoing outgoing, const PasswordLookup &answer)
{
    // The pointer is reset first, because every branch below either refuses or starts delivery.
    unsetCursor();
    using Kind = KeyringProblem::Kind;
    switch (answer.problem.kind) {
    case Kind::NotOpen:
        refuse(QStringLiteral("Adgangskoden til mailserveren kan ikke hentes, fordi der ikke er nogen åben "
                              "nøglering; start skrivebordets nøglering, f.eks. ved at logge ind i en "
                              "skrivebordssession, og prøv igen."),
               answer.problem.details);
        return;
    case Kind::Refused:
        refuse(QStringLiteral("Nøgleringen gav ikke adgang til adgangskoden til mailserveren."),
               answer.problem.details);
        return;
    case Kind::None:
        break;
    }
    // A stored but empty password counts as no password, and the hint points to the settings.
    if (!answer.password || answer.password->isEmpty()) {
        refuse(QStringLiteral("Der er ingen adgangskode gemt for brugeren \"%1\" på mailserveren \"%2\".")
                   .arg(outgoing.settings.user, outgoing.settings.server)
               + SettingsHint);
        return;
    }
    outgoing.settings.password = *answer.password;
    deliver(outgoing);
}

void SMAIL::deliver(const Outgoing &outgoing)
{
    MailMessage message;
    message.from = outgoing.from;
    message.to = outgoing.to;
    message.cc = outgoing.cc.value_or(QString());
    message.subject = m_EMNE->text();
    message.body = m_TEKST->toPlainText();
    const QString attachment = m_MEDSENDFIL->text().trimmed();
    if (!attachment.isEmpty()) {
        // Only a regular file of a size mail servers take: a device or a
        // FIFO typed here would otherwise be read without end.
        QString why;
        {
            BusyCursor busy;
            // An empty result means the file was read; otherwise it holds the reason, which
            // becomes the refusal message.
            why = RegularFile::read(attachment, RegularFile::AttachmentLimit, message.attachmentData);
        }
        if (!why.isEmpty()) {
            refuse(why);
            return;
        }
        const QFileInfo info(attachment);
        message.attachmentName = info.fileName();
        // The attachment's name and MIME type come from the path, not from the file's contents.
        message.attachmentType = QMimeDatabase().mimeTypeForFile(info).name();
    }

    QByteArray data;
    {
        BusyCursor busy;
        // The Date header uses the local time at the moment the message is built.
        data = buildMail(message, QDateTime::currentDateTime());
    }
    // The envelope recipients are the To address plus the Cc address when one was given.
    QStringList recipients{outgoing.to};
    if (outgoing.cc)
        recipients << *outgoing.cc;
    // These values are kept for outcomeText, because the result arrives later and the Outgoing is
    // gone by then.
    m_server = outgoing.settings.server;
    m_user = outgoing.settings.user;
    m_from = outgoing.from;
    // The busy pointer over this window only: the rest of the program goes on.
    setCursor(Qt::BusyCursor);
    // The send runs in the background; SmtpSender::finished brings the result to onSent.
    m_sender->send(outgoing.settings, outgoing.from, recipients, data);
}

QString SMAIL::outcomeText(const SmtpResult &r) const
{
    using O = SmtpResult::Outcome;
    // The server's reply is quoted only in the refusal messages that append it, and only when the
    // reply is not empty.
    const QString reply =
        r.serverReply.isEmpty() ? QString() : QStringLiteral(" Serveren svarede: \"%1\".").arg(r.serverReply);
    switch (r.outcome) {
    case O::Sent:
        return {};
    case O::UnknownServer:
        return QStringLiteral("Mailserveren \"%1\" kan ikke findes.").arg(m_server);
    case O::Unreachable:
        return QStringLiteral("Mailserveren \"%1\" kan ikke nås.").arg(m_server);
    case O::TimedOut:
        return QStringLiteral("Mailserveren \"%1\" svarede ikke i tide.").arg(m_server);
    case O::NoStartTls:
        return QStringLiteral("Mailserveren \"%1\" tilbyder ikke en krypteret forbindelse (STARTTLS).").arg(m_server);
    case O::Untrusted:
        return QStringLiteral("Mailserveren \"%1\" har et certifikat, der ikke kan godkendes. Forbindelsen er ikke "
                              "sikker.")
            .arg(m_server);
    case O::TlsFailed:
        return QStringLiteral("Der kunne ikke oprettes en krypteret forbindelse til mailserveren \"%1\".").arg(m_server);
    case O::LoginRefused:
        return QStringLiteral("Mailserveren \"%1\" afviste brugernavnet \"%2\" eller adgangskoden.")
                   .arg(m_server, m_user)
               + reply;
    case O::SenderRefused:
        return QStringLiteral("Mailserveren \"%1\" afviste afsenderadressen \"%2\".").arg(m_server, m_from) + reply;
    case O::RecipientRefused:
        return QStringLiteral("Mailserveren \"%1\" afviste modtageren \"%2\".").arg(m_server, r.recipient) + reply;
    case O::MessageRefused:
        return QStringLiteral("Mailserveren \"%1\" afviste beskeden.").arg(m_server) + reply;
    case O::MessageTooLarge:
        return QStringLiteral("Mailserveren \"%1\" afviste beskeden, fordi den er for stor. Prøv med en mindre "
                              "vedhæftet fil.")
                   .arg(m_server)
               + reply;
    case O::ConnectionLost:
        return QStringLiteral("Mailserveren \"%1\" afbrød forbindelsen, før den havde bekræftet at have modtaget "
                              "beskeden.")
            .arg(m_server);
    case O::Failed:
        break;
    }
    // Failed, and any outcome not listed above, ends in the general message with the sender's
    // detail text.
    return QStringLiteral("Beskeden kunne ikke sendes via mailserveren \"%1\" (%2).").arg(m_server, r.detail);
}

void SMAIL::onSent(const SmtpResult &result)
{
    unsetCursor();
    // The pointer and the button are restored before the outcome is looked at. On failure, refuse
    // re-enables the button again and emits false.
    m_mail->setEnabled(true);
    const bool sent = result.outcome == SmtpResult::Outcome::Sent;
    // Sent: the texts stay and nothing is shown.
    if (!sent) {
        refuse(outcomeText(result));
        return;
    }
    // True is emitted only when the server accepted the message.
    Q_EMIT sendFinished(true);
}

} // namespace fjk
