// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to the settings window SOptions.

#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace fjk {

class AppContext;

// SOptions: the modal settings window. Edits the start-up choices, the media
// folders and the user's name and town for letters; the application-wide
// copies and the settings store change together on "&OK".
class SOptions final : public QDialog
{
    Q_OBJECT

public:
    SOptions(AppContext &ctx, QWidget *parent = nullptr);
    ~SOptions() override;

    // Writes the dialog's values to the settings store and the copies.
    Q_INVOKABLE void SaveRecord();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void Form_Load();
    void cmdOK_Click();
    void buildMailPage();
    // The number of days typed for loans, or -1 (after saying so) when it is no number.
    [[nodiscard]] int typedLoanDays();
    // Stores a newly typed mail password in the keyring (never in the settings).
    void savePassword();
    QLineEdit *textBox(const QString &name, QWidget *parent);
    // The tab page a control lives on, or -1.
    int pageOf(const QWidget *control) const;
    // Where the focus lands when it is meant for `control`.
    QWidget *focusTarget(QWidget *control) const;

    AppContext &m_ctx;
    QTabWidget *m_SSTab1 = nullptr;
    QCheckBox *m_chkLoadTipsAtStartup = nullptr;
    QComboBox *m_cboStartUp = nullptr;
    QLineEdit *m_GBILLEDREF = nullptr;
    QLineEdit *m_GVIDEOREF = nullptr;
    QLineEdit *m_GLYDREF = nullptr;
    // Days a loan may be out before the loans overview marks it.
    QLineEdit *m_UDLAANDAGE = nullptr;
    QLineEdit *m_TNAVN = nullptr;
    QLineEdit *m_TBY = nullptr;
    QLineEdit *m_BBILLEDREF = nullptr;
    QLineEdit *m_BREVMAPPE = nullptr;
    // The "&E-mail" page: the mail server and the sender.
    QLineEdit *m_SMTPSERVER = nullptr;
    QLineEdit *m_SMTPPORT = nullptr;
    QComboBox *m_cboSikkerhed = nullptr;
    QLineEdit *m_SMTPBRUGER = nullptr;
    QLineEdit *m_SMTPKODE = nullptr;
    QLineEdit *m_AFSENDER = nullptr;
    QPushButton *m_cmdOK = nullptr;
    QPushButton *m_cmdCancel = nullptr;
    bool m_saved = false;

    Q_DISABLE_COPY_MOVE(SOptions)
};

} // namespace fjk
