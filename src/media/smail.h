// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to the e-mail window SMAIL.

#pragma once

#include "communicationwindows.h"
#include "keyring.h"
#include "smtpsender.h"

#include <QWidget>

#include <optional>

class QAction;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolBar;

namespace fjk {

class AppContext;

// SMAIL: a short e-mail to the address the editor handed over, with an
// optional copy recipient and one attached file, sent through the mail
// server of the settings. The texts stay after sending.
class SMAIL final : public QWidget
{
    Q_OBJECT

public:
    SMAIL(AppContext &ctx, const MailTransportOptions &transport, QWidget *parent = nullptr);
    ~SMAIL() override;
    Q_DISABLE_COPY_MOVE(SMAIL)

    // Toolbar "Mail".
    Q_INVOKABLE void SendMail();
    [[nodiscard]] bool sending() const { return m_sender->busy(); }

Q_SIGNALS:
    // After every attempt, sent or not (tests wait for it).
    void sendFinished(bool sent);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Form_Load();
    void cmdHentFil_Click();
    void toolbarClicked(const QString &key);
    void onSent(const SmtpResult &result);
    // What is sent where, once the window's texts and the settings are checked.
    struct Outgoing;
    [[nodiscard]] std::optional<Outgoing> checkedOutgoing();
    void onPassword(Outgoing outgoing, const PasswordLookup &answer);
    // Reads the attachment, builds the message and hands it to the sender.
    void deliver(const Outgoing &outgoing);
    // Shows the reason, always ending in "Beskeden er ikke sendt.", and
    // ends the attempt.
    void refuse(const QString &reason, const QString &details = {});
    [[nodiscard]] QString outcomeText(const SmtpResult &result) const;

    AppContext &m_ctx;
    MailTransportOptions m_transport;
    SmtpSender *m_sender = nullptr;
    QString m_server; // of the send under way
    QString m_user;
    QString m_from;

    QToolBar *m_Toolbar1 = nullptr;
    QAction *m_mail = nullptr;
    QLabel *m_lblTIL = nullptr;
    QLineEdit *m_CC = nullptr;
    QLineEdit *m_EMNE = nullptr;
    QLineEdit *m_MEDSENDFIL = nullptr;
    QPushButton *m_cmdHentFil = nullptr;
    QPlainTextEdit *m_TEKST = nullptr;
};

} // namespace fjk
