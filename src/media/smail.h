#pragma once

#include "communicationwindows.h"
#include "smtpclient.h"

#include <QWidget>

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
    // Shows the reason, always ending in "Beskeden er ikke sendt."
    void refuse(const QString &reason);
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
