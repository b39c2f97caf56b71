// SPDX-License-Identifier: GPL-3.0-or-later
// The settings window SOptions: folders, letter, e-mail and start-up choices.

#include "soptions.h"

#include "appcontext.h"
#include "dialogs.h"
#include "errorpolicy.h"
#include "keyring.h"
#include "settings.h"
#include "startupchoice.h"
#include "style.h"
#include "widgethelpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace fjk {

namespace {
// The window's fixed size in twips, handed to setWindowSizeTwips in Form_Load; the constructor
// calls Form_Load last, so the window gets this size only after every page is built.
constexpr int OptionsWidthTwips = 6330;
constexpr int OptionsHeightTwips = 5415;
// The default limit textBox gives each line edit. The letter folder, the mail fields and the loan
// days replace it right after they are created; the three media folders, name, town and picture
// folder keep 50.
constexpr int TextBoxMaxLength = 50;
constexpr int PathMaxLength = 255;
// Four characters matches the upper bound of 9999 that typedLoanDays checks and names in its
// message.
constexpr int LoanDaysMaxLength = 4;

// Tab indices in the order the pages are added: three in the constructor, then buildMailPage's.
// pageOf, focusTarget and typedLoanDays compare these with m_SSTab1's index, so adding or moving a
// page means changing this enum too.
enum Page { General = 0, Word = 1, Pictures = 2, Mail = 3 };

// These texts are both the security combo's items and the stored MailSecurity value, since
// SaveRecord writes currentText(). Form_Load selects SSL/TLS only on an exact match, and any other
// stored value selects STARTTLS.
const QString StartTls = QStringLiteral("STARTTLS");
const QString SslTls = QStringLiteral("SSL/TLS");

// Creates a styled page and appends it to the tab widget, which then owns it. The page's index is
// the number of pages added before it, which is what the Page enum relies on.
QWidget *page(QTabWidget *tabs, const QString &caption)
{
    auto *w = new QWidget;
    Style::applyWindow(w);
    tabs->addTab(w, caption);
    return w;
}
} // namespace

// Builds the four pages, the button row and the focus handling, then fills the controls through
// Form_Load. Form_Load and the event filter reach every member pointer, so Form_Load has to run
// last.
SOptions::SOptions(AppContext &ctx, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint),
      m_ctx(ctx)
{
    setObjectName(QStringLiteral("SOptions"));
    setWindowTitle(QStringLiteral("Fjordkisten: System indstillinger"));
    setProperty("helpTopic", QStringLiteral("soptions"));
    Style::applyWindow(this);

    m_SSTab1 = new QTabWidget(this);
    m_SSTab1->setObjectName(QStringLiteral("SSTab1"));
    // The tabs keep the system's colours; only the pages are blue.
    QPalette tabColours = m_SSTab1->tabBar()->palette();
    // QApplication::palette for the tab bar gives the application colours for that widget,
    // whatever palette the dialog passes down. Only these four roles are copied back, so the tab
    // captions get system colours and the other roles stay as inherited.
    const QPalette system = QApplication::palette(m_SSTab1->tabBar());
    for (const QPalette::ColorRole role : {QPalette::Window, QPalette::WindowText, QPalette::Button, QPalette::ButtonText})
        tabColours.setColor(role, system.color(role));
    m_SSTab1->tabBar()->setPalette(tabColours);

    // Page 0: start-up choices and the media folders.
    QWidget *general = page(m_SSTab1, QStringLiteral("&Generelt"));
    QGroupBox *startUp = Style::frame(QStringLiteral("Opstarts indstillinger"), general);
    m_chkLoadTipsAtStartup = new QCheckBox(QStringLiteral("Vis ikke Menu ved opstart"), startUp);
    m_chkLoadTipsAtStartup->setObjectName(QStringLiteral("chkLoadTipsAtStartup"));
    m_chkLoadTipsAtStartup->setFont(Style::labelFont());
    // The check box draws its own caption, so its WindowText is set directly to the white label
    // colour.
    QPalette white = m_chkLoadTipsAtStartup->palette();
    white.setColor(QPalette::WindowText, Style::labelWhite());
    m_chkLoadTipsAtStartup->setPalette(white);
    m_cboStartUp = new QComboBox(startUp); // a list only: not editable
    m_cboStartUp->setObjectName(QStringLiteral("cboStartUp"));
    auto *startUpGrid = new QGridLayout(startUp);
    // The check box spans both columns of row 0, and the combo in column 1 takes any spare width.
    startUpGrid->addWidget(m_chkLoadTipsAtStartup, 0, 0, 1, 2);
    startUpGrid->addWidget(Style::fieldLabel(QStringLiteral("Start automatisk op med"), m_cboStartUp, startUp), 1, 0);
    startUpGrid->addWidget(m_cboStartUp, 1, 1);
    startUpGrid->setColumnStretch(1, 1);

    QGroupBox *media = Style::frame(QStringLiteral("Standard Multimedia sti"), general);
    // textBox names each box and installs this dialog as its event filter, so a box that gets the
    // focus by mnemonic or click brings its page to the front.
    m_GBILLEDREF = textBox(QStringLiteral("GBILLEDREF"), media);
    m_GVIDEOREF = textBox(QStringLiteral("GVIDEOREF"), media);
    m_GLYDREF = textBox(QStringLiteral("GLYDREF"), media);
    auto *mediaGrid = new QGridLayout(media);
    mediaGrid->addWidget(Style::fieldLabel(QStringLiteral("&Billede"), m_GBILLEDREF, media), 0, 0);
    mediaGrid->addWidget(m_GBILLEDREF, 0, 1);
    mediaGrid->addWidget(Style::fieldLabel(QStringLiteral("&Videoklip"), m_GVIDEOREF, media), 1, 0);
    mediaGrid->addWidget(m_GVIDEOREF, 1, 1);
    mediaGrid->addWidget(Style::fieldLabel(QStringLiteral("&Lyd"), m_GLYDREF, media), 2, 0);
    mediaGrid->addWidget(m_GLYDREF, 2, 1);

    QGroupBox *loans = Style::frame(QStringLiteral("Udlån"), general);
    // The Digits key filter narrows typing, but typedLoanDays still checks the whole text on save
    // and refuses anything that is not plain digits.
    m_UDLAANDAGE = textBox(QStringLiteral("UDLAANDAGE"), loans);
    m_UDLAANDAGE->setMaxLength(LoanDaysMaxLength);
    m_UDLAANDAGE->setMaximumWidth(twipsX(900));
    installKeyFilter(m_UDLAANDAGE, KeyFilter::Digits);
    auto *loansGrid = new QGridLayout(loans);
    loansGrid->addWidget(Style::fieldLabel(QStringLiteral("&Dage før et udlån markeres"), m_UDLAANDAGE, loans), 0, 0);
    loansGrid->addWidget(m_UDLAANDAGE, 0, 1);
    // Stretch in the empty third column keeps the label and the narrow box at their natural widths
    // on the left.
    loansGrid->setColumnStretch(2, 1);

    auto *generalLayout = new QVBoxLayout(general);
    generalLayout->addWidget(startUp);
    generalLayout->addWidget(media);
    generalLayout->addWidget(loans);
    generalLayout->addStretch(1);

    // Page 1: the user's name and town for letters.
    QWidget *word = page(m_SSTab1, QStringLiteral("&TLF && Adresse DB"));
    QGroupBox *wordFrame = Style::frame(QStringLiteral("MS Word indstillinger"), word);
    m_TNAVN = textBox(QStringLiteral("TNAVN"), wordFrame);
    m_TBY = textBox(QStringLiteral("TBY"), wordFrame);
    // Letters are written as files into this folder; empty = the documents folder.
    m_BREVMAPPE = textBox(QStringLiteral("BREVMAPPE"), wordFrame);
    // A folder path gets the 255 limit instead of textBox's 50.
    m_BREVMAPPE->setMaxLength(PathMaxLength);
    // The placeholder is display only: an empty box still saves an empty LetterFolder.
    m_BREVMAPPE->setPlaceholderText(QStringLiteral("Dokumenter"));
    auto *wordGrid = new QGridLayout(wordFrame);
    wordGrid->addWidget(Style::fieldLabel(QStringLiteral("&Navn"), m_TNAVN, wordFrame), 0, 0);
    wordGrid->addWidget(m_TNAVN, 0, 1);
    wordGrid->addWidget(Style::fieldLabel(QStringLiteral("&By"), m_TBY, wordFrame), 1, 0);
    wordGrid->addWidget(m_TBY, 1, 1);
    wordGrid->addWidget(Style::fieldLabel(QStringLiteral("&Mappe til breve"), m_BREVMAPPE, wordFrame), 2, 0);
    wordGrid->addWidget(m_BREVMAPPE, 2, 1);
    auto *wordLayout = new QVBoxLayout(word);
    wordLayout->addWidget(wordFrame);
    wordLayout->addStretch(1);

    // Page 2: the picture editor's folder.
    QWidget *pictures = page(m_SSTab1, QStringLiteral("&Billede DB"));
    QGroupBox *picturesFrame = Style::frame(QStringLiteral("Standard billede sti"), pictures);
    m_BBILLEDREF = textBox(QStringLiteral("BBILLEDREF"), picturesFrame);
    auto *picturesGrid = new QGridLayout(picturesFrame);
    picturesGrid->addWidget(Style::fieldLabel(QStringLiteral("&Reference"), m_BBILLEDREF, picturesFrame), 0, 0);
    picturesGrid->addWidget(m_BBILLEDREF, 0, 1);
    auto *picturesLayout = new QVBoxLayout(pictures);
    picturesLayout->addWidget(picturesFrame);
    picturesLayout->addStretch(1);

    // The mail page is added fourth, so it lands at index Mail.
    buildMailPage();

    m_cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdCancel = new QPushButton(QStringLiteral("&Annuller"), this);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // Enter in a box does not close the window; Esc is "&Annuller" (QDialog's reject).
    m_cmdOK->setAutoDefault(false);
    m_cmdCancel->setAutoDefault(false);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    buttonRow->addWidget(m_cmdOK);
    buttonRow->addWidget(m_cmdCancel);

    // Stretch factor 1 gives the tab widget all spare height and leaves the button row at its
    // natural height.
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_SSTab1, 1);
    layout->addLayout(buttonRow);

    connect(m_cmdOK, &QPushButton::clicked, this, &SOptions::cmdOK_Click);
    // Cancel only rejects. Settings and the AppContext copies change only in SaveRecord, so
    // nothing has been written yet.
    connect(m_cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    // These filters, plus those from textBox and on the security combo, route FocusIn through
    // eventFilter. The check box needs it for focusTarget's redirection.
    m_cboStartUp->installEventFilter(this);
    m_chkLoadTipsAtStartup->installEventFilter(this);

    Form_Load();
}

SOptions::~SOptions() = default;

// Builds the E-mail page. Form_Load fills its fields and SaveRecord writes them, except the
// password, which goes only to the keyring through savePassword.
void SOptions::buildMailPage()
{
    QWidget *mail = page(m_SSTab1, QStringLiteral("&E-mail"));
    QGroupBox *server = Style::frame(QStringLiteral("Udgående post (SMTP)"), mail);
    m_SMTPSERVER = textBox(QStringLiteral("SMTPSERVER"), server);
    m_SMTPSERVER->setMaxLength(PathMaxLength);
    m_SMTPPORT = textBox(QStringLiteral("SMTPPORT"), server);
    // Five digits are enough for any TCP port number.
    m_SMTPPORT->setMaxLength(5);
    installKeyFilter(m_SMTPPORT, KeyFilter::Digits);
    m_cboSikkerhed = new QComboBox(server); // a list only
    m_cboSikkerhed->setObjectName(QStringLiteral("cboSikkerhed"));
    // Index 0 is STARTTLS and 1 is SSL/TLS, and Form_Load selects by these indices.
    m_cboSikkerhed->addItems({StartTls, SslTls});
    m_cboSikkerhed->installEventFilter(this);
    m_SMTPBRUGER = textBox(QStringLiteral("SMTPBRUGER"), server);
    m_SMTPBRUGER->setMaxLength(PathMaxLength);
    m_SMTPKODE = textBox(QStringLiteral("SMTPKODE"), server);
    m_SMTPKODE->setMaxLength(PathMaxLength);
    // Masked entry. Form_Load clears it every time, so a stored password is not loaded back into
    // the box.
    m_SMTPKODE->setEchoMode(QLineEdit::Password);
    m_SMTPKODE->setPlaceholderText(QStringLiteral("uændret, når feltet er tomt"));
    m_AFSENDER = textBox(QStringLiteral("AFSENDER"), server);
    m_AFSENDER->setMaxLength(PathMaxLength);

    auto *grid = new QGridLayout(server);
    // Each pair gives a label text and its control, and the list position is the grid row, so
    // reordering here reorders the form.
    const QList<QPair<QString, QWidget *>> rows = {
        {QStringLiteral("&Server"), m_SMTPSERVER},     {QStringLiteral("&Port"), m_SMTPPORT},
        {QStringLiteral("Sikker&hed"), m_cboSikkerhed}, {QStringLiteral("Br&uger"), m_SMTPBRUGER},
        {QStringLiteral("Adgangs&kode"), m_SMTPKODE},  {QStringLiteral("A&fsender"), m_AFSENDER},
    };
    for (int row = 0; row < rows.size(); ++row) {
        grid->addWidget(Style::fieldLabel(rows[row].first, rows[row].second, server), row, 0);
        grid->addWidget(rows[row].second, row, 1);
    }
    m_SMTPPORT->setMaximumWidth(twipsX(900));
    m_cboSikkerhed->setMaximumWidth(twipsX(1500));
    grid->setColumnStretch(1, 1);
    // The usual port follows the choice of security, unless another was typed.
    connect(m_cboSikkerhed, &QComboBox::activated, this, [this] {
        const QString port = m_SMTPPORT->text();
        if (port.isEmpty() || port == QLatin1String("587") || port == QLatin1String("465"))
            m_SMTPPORT->setText(m_cboSikkerhed->currentText() == SslTls ? QStringLiteral("465")
                                                                        : QStringLiteral("587"));
    });

    auto *mailLayout = new QVBoxLayout(mail);
    mailLayout->addWidget(server);
    mailLayout->addStretch(1);
}

// Creates a named line edit with the 50-character limit, select-all on focus, and this dialog as
// event filter, so pageOf can recognise it on FocusIn.
QLineEdit *SOptions::textBox(const QString &name, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setMaxLength(TextBoxMaxLength);
    installSelectAllOnFocus(box);
    box->installEventFilter(this);
    return box;
}

// Fills every control from the settings store and the AppContext copies, inside guarded with the
// window title as caption.
void SOptions::Form_Load()
{
    guarded(m_ctx, this, windowTitle(), [this](Procedure &) {
        BusyCursor busy;
        setWindowSizeTwips(this, OptionsWidthTwips, OptionsHeightTwips);
        CenterInMainWindow(this, m_ctx);
        const QString own = m_ctx.ownDatabaseName;
        // Cleared first, so the entries are not added to any already in the list.
        m_cboStartUp->clear();
        // The list depends on the own database's name. entryIndex maps the stored ShowDB value to
        // a row of that list, and SaveRecord turns the row back into a value with
        // StartupChoice::valueAt.
        m_cboStartUp->addItems(StartupChoice::entries(own));
        m_cboStartUp->setCurrentIndex(StartupChoice::entryIndex(Settings::read(Settings::ShowDB), own));
        // The box reads "do not show menu", so it is checked exactly when ShowMenu holds "False";
        // SaveRecord writes the reverse.
        m_chkLoadTipsAtStartup->setChecked(Settings::read(Settings::ShowMenu) == QLatin1String("False"));
        m_GBILLEDREF->setText(m_ctx.gBilledRef);
        m_GVIDEOREF->setText(m_ctx.gVideoRef);
        m_GLYDREF->setText(m_ctx.gLydRef);
        // Loan days and the letter and mail fields come from the settings store, while the
        // folders, name and town come from the AppContext copies.
        m_UDLAANDAGE->setText(Settings::read(Settings::LoanDays));
        m_TNAVN->setText(m_ctx.brugerNavn);
        m_TBY->setText(m_ctx.brugerBy);
        m_BBILLEDREF->setText(m_ctx.bBilledRef);
        m_BREVMAPPE->setText(Settings::read(Settings::LetterFolder));
        m_SMTPSERVER->setText(Settings::read(Settings::MailServer));
        m_SMTPPORT->setText(Settings::read(Settings::MailPort));
        m_cboSikkerhed->setCurrentIndex(Settings::read(Settings::MailSecurity) == SslTls ? 1 : 0);
        m_SMTPBRUGER->setText(Settings::read(Settings::MailUser));
        m_AFSENDER->setText(Settings::read(Settings::MailSender));
        // The password is never shown: an empty box keeps the stored one.
        m_SMTPKODE->clear();
    });
}

// Checks the loan days, writes every field in one Settings::write inside guarded, then updates the
// AppContext copies. The result goes to m_saved for cmdOK_Click, and the password is handled only
// after a successful save.
void SOptions::SaveRecord()
{
    // Checked before guarded, so an invalid number gets typedLoanDays' own message and nothing is
    // written.
    const int loanDays = typedLoanDays();
    if (loanDays < 0) {
        m_saved = false;
        return;
    }
    // A settings file that cannot be written is reported; "Luk funktion" then
    // leaves the window open with the values as typed, and the program's
    // copies change only once the file holds them.
    m_saved = guarded(
        m_ctx, this, windowTitle(),
        [this, loanDays](Procedure &p) {
            BusyCursor busy;
            // The reverse of Form_Load: a checked box hides the menu, stored as "False".
            const QString showMenu =
                m_chkLoadTipsAtStartup->isChecked() ? QStringLiteral("False") : QStringLiteral("True");
            // All fields go into one write call. Server, user and sender are trimmed; the port,
            // folders, name and town are stored as typed.
            p.step([&] {
                Settings::write({{Settings::ShowMenu, showMenu},
                                 {Settings::ShowDB, StartupChoice::valueAt(m_cboStartUp->currentIndex())},
                                 {Settings::GBilledRef, m_GBILLEDREF->text()},
                                 {Settings::GVideoRef, m_GVIDEOREF->text()},
                                 {Settings::GLydRef, m_GLYDREF->text()},
                                 {Settings::LoanDays, QString::number(loanDays)},
                                 {Settings::BrugerNavn, m_TNAVN->text()},
                                 {Settings::BrugerBy, m_TBY->text()},
                                 {Settings::BBilledRef, m_BBILLEDREF->text()},
                                 {Settings::LetterFolder, m_BREVMAPPE->text()},
                                 {Settings::MailServer, m_SMTPSERVER->text().trimmed()},
                                 {Settings::MailPort, m_SMTPPORT->text()},
                                 {Settings::MailSecurity, m_cboSikkerhed->currentText()},
                                 {Settings::MailUser, m_SMTPBRUGER->text().trimmed()},
                                 {Settings::MailSender, m_AFSENDER->text().trimmed()}});
            });
            // Only these six fields are copied into AppContext; this dialog writes the others to
            // the settings store alone.
            m_ctx.gBilledRef = m_GBILLEDREF->text();
            m_ctx.gVideoRef = m_GVIDEOREF->text();
            m_ctx.gLydRef = m_GLYDREF->text();
            m_ctx.brugerNavn = m_TNAVN->text();
            m_ctx.brugerBy = m_TBY->text();
            m_ctx.bBilledRef = m_BBILLEDREF->text();
        },
        {}, OnClose::LeaveOnly);
    // The keyring is written only after the settings succeeded. A failed save leaves the password
    // box filled for the next try.
    if (m_saved)
        savePassword();
}

// Returns the days to save, or -1 after a message and with the focus on the box. Examples: ""
// gives the setting's default, " 30 " gives 30, and "12a", "-5" or "+7" give -1.
int SOptions::typedLoanDays()
{
    const QString text = m_UDLAANDAGE->text().trimmed();
    // An emptied box goes back to the usual number.
    if (text.isEmpty())
        return QString::fromLatin1(Settings::LoanDays.defaultValue).toInt();
    bool ok = false;
    const int days = text.toInt(&ok);
    // toInt alone accepts a leading sign. Requiring every character to be a digit, together with
    // the bound below, keeps the result within 0..9999.
    const bool digits = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (ok && digits && days <= 9999)
        return days;
    restorePointer();
    m_ctx.dialogs().message(QStringLiteral("Antal dage før et udlån markeres skal være et helt tal fra 0 til 9999."),
                            Dialogs::Icon::Exclamation);
    // Brings the General page to the front before focusing the box, so the user sees the refused
    // field.
    m_SSTab1->setCurrentIndex(General);
    m_UDLAANDAGE->setFocus();
    return -1;
}

// Writes the typed password to the keyring under a key built from the server and user boxes, then
// empties the box whether or not the write worked. An empty box means "keep the stored one" and
// writes nothing.
void SOptions::savePassword()
{
    const QString password = m_SMTPKODE->text();
    if (password.isEmpty())
        return;
    // Kept for this server and user only: after a change of server the old
    // password is not offered to the new one.
    const QString key = mailPasswordKey(m_SMTPSERVER->text(), m_SMTPBRUGER->text());
    // A missing keyring object is reported as NotOpen, like a keyring that is not open, so the
    // user gets the "start the keyring" message.
    const KeyringProblem problem = m_ctx.keyring ? m_ctx.keyring->writePassword(key, password)
                                                 : KeyringProblem{KeyringProblem::Kind::NotOpen, {}};
    // Cleared before any message, so after a failure the password has to be typed again, as the
    // NotOpen text asks.
    m_SMTPKODE->clear();
    if (!problem.failed())
        return;
    restorePointer();
    // Refused has its own text; every other failure kind shares the text about no open keyring.
    const QString text =
        problem.kind == KeyringProblem::Kind::Refused
            ? QStringLiteral("Adgangskoden til mailserveren er ikke gemt, fordi nøgleringen ikke gav adgang.")
            : QStringLiteral("Adgangskoden til mailserveren er ikke gemt, fordi der ikke er nogen åben nøglering; "
                             "start skrivebordets nøglering, f.eks. ved at logge ind i en skrivebordssession, og "
                             "skriv adgangskoden igen.");
    m_ctx.dialogs().message(text, Dialogs::Icon::Exclamation, {}, problem.details);
}

// OK handler: saves, and only on success signals the change and closes with accept().
void SOptions::cmdOK_Click()
{
    SaveRecord();
    // Not saved: the window stays open, to try again or to cancel.
    if (!m_saved)
        return;
    // An open start menu shows the same two choices.
    Q_EMIT m_ctx.settingsChanged();
    accept();
}

// Maps each control to the Page of the tab it was added to. Controls not listed, such as the
// buttons and the tab bar, give -1 and switch no page.
int SOptions::pageOf(const QWidget *control) const
{
    if (control == m_cboStartUp || control == m_chkLoadTipsAtStartup || control == m_GBILLEDREF
        || control == m_GVIDEOREF || control == m_GLYDREF || control == m_UDLAANDAGE)
        return General;
    if (control == m_TNAVN || control == m_TBY || control == m_BREVMAPPE)
        return Word;
    if (control == m_BBILLEDREF)
        return Pictures;
    if (control == m_SMTPSERVER || control == m_SMTPPORT || control == m_cboSikkerhed || control == m_SMTPBRUGER
        || control == m_SMTPKODE || control == m_AFSENDER)
        return Mail;
    return -1;
}

// Only the start-up check box is redirected, and only while Word, Pictures or Mail is in front;
// otherwise the control itself comes back. Example: with Mail in front, focus meant for the check
// box lands on m_SMTPSERVER.
QWidget *SOptions::focusTarget(QWidget *control) const
{
    // The check box does not bring its page to the front: while another page
    // is in front, the focus goes on to that page's first box.
    if (control == m_chkLoadTipsAtStartup) {
        if (m_SSTab1->currentIndex() == Word)
            return m_TNAVN;
        if (m_SSTab1->currentIndex() == Pictures)
            return m_BBILLEDREF;
        if (m_SSTab1->currentIndex() == Mail)
            return m_SMTPSERVER;
    }
    return control;
}

// On FocusIn, the check box passes the focus to focusTarget's choice, and any other known control
// brings its own page to the front. Every event still goes on to QDialog::eventFilter, so none is
// consumed here.
bool SOptions::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        // The static_cast holds because this filter is installed only on widgets.
        auto *control = static_cast<QWidget *>(watched);
        if (control == m_chkLoadTipsAtStartup) {
            if (QWidget *target = focusTarget(control); target != control)
                target->setFocus(Qt::OtherFocusReason);
        } else if (const int p = pageOf(control); p >= 0 && m_SSTab1->currentIndex() != p) {
            m_SSTab1->setCurrentIndex(p);
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Replaces Qt's tab chain with one fixed cycle over every page's controls and the buttons,
// wrapping at both ends. A focus widget outside the list falls back to Qt's own order.
bool SOptions::focusNextPrevChild(bool next)
{
    // One tab order through all three pages: a box on a page behind brings
    // its page to the front.
    const QList<QWidget *> order{m_SSTab1->tabBar(), m_chkLoadTipsAtStartup, m_cboStartUp, m_GBILLEDREF,
                                 m_GVIDEOREF,        m_GLYDREF,              m_UDLAANDAGE, m_TNAVN,      m_TBY,
                                 m_BREVMAPPE,        m_BBILLEDREF,           m_SMTPSERVER, m_SMTPPORT,
                                 m_cboSikkerhed,     m_SMTPBRUGER,           m_SMTPKODE,   m_AFSENDER,
                                 m_cmdOK,            m_cmdCancel};
    const int at = order.indexOf(focusWidget());
    if (at < 0)
        return QDialog::focusNextPrevChild(next);
    const int count = static_cast<int>(order.size());
    // Adding count before the modulo keeps the index non-negative. With 19 entries, Shift+Tab from
    // the tab bar gives (0 - 1 + 19) % 19 = 18, the Cancel button.
    QWidget *target = focusTarget(order[(at + (next ? 1 : -1) + count) % count]);
    // The page is switched before setFocus, so the target is on the visible page when it is
    // focused.
    if (const int p = pageOf(target); p >= 0 && m_SSTab1->currentIndex() != p)
        m_SSTab1->setCurrentIndex(p);
    target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    // Returning true tells Qt the move was handled.
    return true;
}

} // namespace fjk
