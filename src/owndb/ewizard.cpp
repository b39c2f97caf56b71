// SPDX-License-Identifier: GPL-3.0-or-later
// The own database's wizard EWIZARD: the name and the twelve fields.

#include "ewizard.h"

#include "appcontext.h"
#include "database.h"
#include "dberror.h"
#include "dialogs.h"
#include "econfirm.h"
#include "errorpolicy.h"
#include "owndbdefinition.h"
#include "settings.h"
#include "style.h"
#include "widgethelpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace fjk {

namespace {

const QString Caption = QStringLiteral("Fjordkisten: Opret din egen database");
// Index of the "Trin 2" tab, where refuse sends the user. It depends on the fields page being the
// second tab added.
constexpr int FieldsPage = 1;

// Label in the style's label font with the style's white text colour, for text placed on pages
// styled by Style::applyWindow.
QLabel *whiteLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(Style::labelFont());
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Style::labelWhite());
    label->setPalette(palette);
    return label;
}

QWidget *page(QWidget *parent)
{
    auto *widget = new QWidget(parent);
    Style::applyWindow(widget);
    return widget;
}

// The clover picture at 1200 twips square, placed on steps 1 and 3.
QLabel *picture(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setPixmap(Style::icon(QStringLiteral("own")).pixmap(twipsX(1200), twipsY(1200)));
    label->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    label->setAccessibleName(QStringLiteral("Firkløver"));
    return label;
}

} // namespace

// Unlike ECONFIRM, the wizard has a system menu and close button; closing it goes through
// QDialog's reject like "Luk".
EWIZARD::EWIZARD(AppContext &ctx, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint),
      m_ctx(ctx)
{
    setObjectName(QStringLiteral("EWIZARD"));
    setWindowTitle(Caption);
    setProperty("helpTopic", QStringLiteral("ewizard"));
    Style::applyWindow(this);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("SSTab1"));
    // The tab captions take the application palette's text colours instead of the colours the
    // styled dialog would hand down to the tab bar.
    QPalette tabText = m_tabs->tabBar()->palette();
    tabText.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::WindowText));
    tabText.setColor(QPalette::ButtonText, QApplication::palette().color(QPalette::ButtonText));
    m_tabs->tabBar()->setPalette(tabText);
    // The order of the tabs fixes their indexes at 0, 1 and 2, which FieldsPage and
    // setCurrentIndex rely on.
    m_tabs->addTab(buildNamePage(), QStringLiteral("Trin 1"));
    m_tabs->addTab(buildFieldsPage(), QStringLiteral("Trin 2"));
    m_tabs->addTab(buildBuildPage(), QStringLiteral("Trin 3"));
    m_tabs->setCurrentIndex(0);

    auto *help = new QPushButton(QStringLiteral("&Hjælp"), this);
    help->setObjectName(QStringLiteral("cmdHelp"));
    // With auto-default off, Enter in a text box neither opens help nor closes the wizard.
    help->setAutoDefault(false);
    connect(help, &QPushButton::clicked, this, &EWIZARD::showHelp);
    auto *cancel = new QPushButton(QStringLiteral("&Luk"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(help);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(twipsX(120), twipsY(120), twipsX(120), twipsY(120));
    layout->addWidget(m_tabs, 1);
    layout->addLayout(buttons);

    // Called last because fillBoxes writes into m_name and the field lists, which exist only once
    // all pages are built.
    Form_Load();
}

EWIZARD::~EWIZARD() = default;

QWidget *EWIZARD::buildNamePage()
{
    QWidget *widget = page(m_tabs);
    auto *text = whiteLabel(QStringLiteral("Velkommen til guiden 'Opret din egen database'. For\n"
                                           "at oprette din egen database skal du igennem 3 trin.\n"
                                           "\n"
                                           "Trin 1: Indtast et databasenavn\n"
                                           "Trin 2: Angiv hvilke typer informationer der skal\n"
                                           "være i din database\n"
                                           "Trin 3: Opret database\n"
                                           "\n"
                                           "Når du har angivet et navn til din database fort-\n"
                                           "sætter du med Trin 2. For yderligere hjælp tast\n"
                                           "F1 eller tryk på Hjælpe-knappen i venstre hjørne."),
                            widget);
    text->setObjectName(QStringLiteral("lblTrin1"));
    m_name = new QLineEdit(widget);
    m_name->setObjectName(QStringLiteral("DBNAVN"));
    // Matches the limit stated in the caption; longer input cannot be typed.
    m_name->setMaxLength(20);
    installSelectAllOnFocus(m_name);
    QLabel *caption = Style::fieldLabel(QStringLiteral("Databasenavn (max. 20 tegn)"), m_name, widget);
    caption->setObjectName(QStringLiteral("lblDBNAVN"));

    auto *right = new QVBoxLayout;
    right->addWidget(text);
    right->addSpacing(twipsY(120));
    right->addWidget(caption);
    right->addWidget(m_name);
    right->addStretch(1);
    auto *row = new QHBoxLayout(widget);
    row->setContentsMargins(twipsX(120), twipsY(120), twipsX(120), twipsY(120));
    row->setSpacing(twipsX(240));
    row->addWidget(picture(widget), 0, Qt::AlignTop);
    row->addLayout(right, 1);
    return widget;
}

QWidget *EWIZARD::buildFieldsPage()
{
    QWidget *widget = page(m_tabs);
    auto *layout = new QVBoxLayout(widget);
    layout->setContentsMargins(twipsX(120), twipsY(60), twipsX(120), twipsY(60));
    layout->setSpacing(twipsY(60));
    layout->addWidget(
        whiteLabel(QStringLiteral("Her skal du angive hvilke informationer der skal være i din database."), widget));

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(twipsX(120));
    grid->setVerticalSpacing(0);
    const char *const headings[] = {"Felt", "Felt navn (max. 10 tegn)", "Max antal tegn", "Valgbox"};
    // Columns 2 and 3 are centred to line up with the centred length boxes and check boxes below
    // them.
    for (int c = 0; c < 4; ++c)
        grid->addWidget(whiteLabel(QString::fromUtf8(headings[c]), widget), 0, c,
                        c == 2 || c == 3 ? Qt::AlignHCenter : Qt::AlignLeft);
    // Row 0 holds the headings, so field n sits in grid row n. Appending in this order keeps field
    // n at index n-1 of m_fields, m_maxes and m_lookups.
    for (int n = 1; n <= OwnDbBuild::FieldCount; ++n) {
        auto *name = new QLineEdit(widget);
        name->setObjectName(QStringLiteral("FELT(%1)").arg(n));
        name->setMaxLength(10);
        name->setFixedHeight(twipsY(285));
        name->setAccessibleName(QStringLiteral("Felt %1 navn").arg(n));
        installSelectAllOnFocus(name);
        // Each field starts at 50. Two characters plus the digit filter allow 0 to 99, and
        // normalized caps values above 50, as cmdSlut_Click shows.
        auto *max = new QLineEdit(QStringLiteral("50"), widget);
        max->setObjectName(QStringLiteral("MAX(%1)").arg(n));
        max->setMaxLength(2);
        max->setAlignment(Qt::AlignRight);
        max->setFixedSize(twipsX(495), twipsY(285));
        max->setAccessibleName(QStringLiteral("Max antal tegn for felt %1").arg(n));
        installKeyFilter(max, KeyFilter::Digits);
        installSelectAllOnFocus(max);
        auto *lookup = new QCheckBox(widget);
        lookup->setObjectName(QStringLiteral("chkVALG(%1)").arg(n));
        lookup->setAccessibleName(QStringLiteral("Valgbox for felt %1").arg(n));
        QLabel *number = Style::fieldLabel(QStringLiteral("%1.").arg(n), name, widget);
        name->setAccessibleName(QStringLiteral("Felt %1 navn").arg(n));
        grid->addWidget(number, n, 0);
        grid->addWidget(name, n, 1);
        grid->addWidget(max, n, 2, Qt::AlignHCenter);
        grid->addWidget(lookup, n, 3, Qt::AlignHCenter);
        // Every field row is at least 300 twips tall even though the boxes are 285 and the
        // vertical spacing is zero.
        grid->setRowMinimumHeight(n, twipsY(300));
        m_fields << name;
        m_maxes << max;
        m_lookups << lookup;
    }
    // Only the name column takes extra width when the window grows.
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    layout->addStretch(1);
    return widget;
}

QWidget *EWIZARD::buildBuildPage()
{
    QWidget *widget = page(m_tabs);
    auto *text = whiteLabel(QStringLiteral("Din database er nu klar til at blive dannet.\n"
                                           "Tryk på 'Opret database'-knappen og din database\n"
                                           "vil blive oprettet."),
                            widget);
    text->setObjectName(QStringLiteral("lblTrin3"));
    auto *build = new QPushButton(QStringLiteral("&Opret database"), widget);
    build->setObjectName(QStringLiteral("cmdSlut"));
    QFont bold = build->font();
    bold.setBold(true);
    build->setFont(bold);
    build->setAutoDefault(false);
    connect(build, &QPushButton::clicked, this, &EWIZARD::cmdSlut_Click);

    auto *right = new QVBoxLayout;
    right->addWidget(text);
    right->addSpacing(twipsY(360));
    right->addWidget(build, 0, Qt::AlignLeft);
    right->addStretch(1);
    auto *row = new QHBoxLayout(widget);
    row->setContentsMargins(twipsX(120), twipsY(120), twipsX(120), twipsY(120));
    row->setSpacing(twipsX(240));
    row->addWidget(picture(widget), 0, Qt::AlignTop);
    row->addLayout(right, 1);
    return widget;
}

void EWIZARD::Form_Load()
{
    // Sizing and filling run through guarded with the wizard's caption, the same wrapper the build
    // uses.
    guarded(m_ctx, this, Caption, [this](Procedure &) {
        BusyCursor busy;
        // Starting size in twips; showEvent may still enlarge it.
        setWindowSizeTwips(this, 7275, 5985);
        fillBoxes();
    });
}

void EWIZARD::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The flag limits this to the first show, so a later show keeps where the user left the
    // window.
    if (!m_centred) {
        m_centred = true;
        // Growing to at least the minimum size hint keeps the fixed twip size from clipping the
        // pages.
        resize(size().expandedTo(minimumSizeHint()));
        CenterInMainWindow(this, m_ctx);
    }
}

void EWIZARD::fillBoxes()
{
    // Without a created definition the boxes keep their defaults: empty name and field names, 50,
    // unchecked.
    const OwnDbDefinition stored = OwnDbDefinition::read();
    if (!stored.created)
        return;
    m_name->setText(stored.databaseName);
    // stored.field is addressed from 1, the widget lists from 0.
    for (int n = 1; n <= OwnDbBuild::FieldCount; ++n) {
        const OwnDbField &f = stored.field(n);
        m_fields.at(n - 1)->setText(f.name);
        m_maxes.at(n - 1)->setText(f.maxText);
        m_lookups.at(n - 1)->setChecked(f.lookup);
    }
}

// Takes the texts exactly as typed. Checking and normalizing are left to OwnDbBuild in
// cmdSlut_Click.
WizardInput EWIZARD::input() const
{
    WizardInput in;
    in.databaseName = m_name->text();
    for (int i = 0; i < OwnDbBuild::FieldCount; ++i) {
        in.names[i] = m_fields.at(i)->text();
        in.maxTexts[i] = m_maxes.at(i)->text();
        in.lookups[i] = m_lookups.at(i)->isChecked();
    }
    return in;
}

void EWIZARD::refuse(const BuildRefusal &refusal)
{
    // The busy pointer is restored first so the message box is not shown under it.
    restorePointer();
    m_tabs->setCurrentIndex(FieldsPage);
    m_ctx.dialogs().message(refusal.message);
    // Focus moves to the line edit whose object name the refusal gives, such as "MAX(3)". If no
    // line edit has that name, focus stays where it is.
    if (auto *box = findChild<QLineEdit *>(refusal.control))
        box->setFocus();
}

// Order: refuse bad input, normalize it, then inside guarded show the normalized lengths, ask
// about fields whose data would be lost, check that settings can be saved, write the tables and
// save the definition. Only if every step succeeds does afterBuild run.
void EWIZARD::cmdSlut_Click()
{
    const WizardInput typed = input();
    if (const auto refusal = OwnDbBuild::refusal(typed)) {
        refuse(*refusal);
        return;
    }
    const WizardInput built = OwnDbBuild::normalized(typed);
    // Lets the code after guarded find out whether the wizard still exists, because guarded is
    // given OnClose::CloseWindow.
    QPointer<EWIZARD> self(this);
    // Becomes true only after writeTables returns, so leaving at the question or at the settings
    // check keeps it false.
    bool tablesWritten = false;
    const bool completed = guarded(m_ctx, this, Caption, [&](Procedure &p) {
        BusyCursor busy;
        // Lengths of 51 or more are stored as 50, and the boxes say so.
        for (int i = 0; i < OwnDbBuild::FieldCount; ++i)
            m_maxes.at(i)->setText(built.maxTexts[i]);

        QList<LostField> lost;
        // Compares the stored definition with the new one. An empty list means nothing is asked.
        p.step([&] { lost = OwnDbBuild::lostFields(m_ctx.database(), OwnDbDefinition::read(), built); });
        if (!lost.isEmpty()) {
            restorePointer();
            // Answering no leaves before anything is written.
            if (!m_ctx.dialogs().question(OwnDbBuild::lostFieldsQuestion(lost), Dialogs::Icon::Question, Caption))
                throw LeaveProcedure{};
        }
        // Checked before the tables are touched, so a definition that cannot be saved leaves the
        // database unchanged.
        if (!Settings::writable()) {
            restorePointer();
            m_ctx.dialogs().message(QStringLiteral("Indstillingerne kan ikke gemmes, så databasen er ikke oprettet. "
                                                   "Definitionen er uændret."),
                                    Dialogs::Icon::Exclamation, Caption);
            throw LeaveProcedure{};
        }
        p.step([&] {
            try {
                OwnDbBuild::writeTables(m_ctx.database(), built);
            } catch (const DbError &e) {
                // Rethrown with the same number and the description extended by a note that the
                // definition is unchanged.
                throw DbError(e.number(), e.description() + QStringLiteral("\nDatabasens definition er uændret."));
            }
        });
        tablesWritten = true;
        // Here the tables have already changed but the stored definition has not, which is why the
        // message asks the user to try again.
        if (!OwnDbBuild::writeSettings(built)) {
            restorePointer();
            m_ctx.dialogs().message(
                QStringLiteral("Tabellerne er opdateret, men definitionen kunne ikke gemmes i indstillingerne. "
                               "Databasen er ikke bygget færdig: prøv igen."),
                Dialogs::Icon::Critical, Caption);
            throw LeaveProcedure{};
        }
    }, {}, OnClose::CloseWindow);
    // A failed settings write leaves tablesWritten true, so the result of guarded is checked as
    // well.
    if (!completed || !tablesWritten || !self)
        return;
    afterBuild(built);
}

void EWIZARD::afterBuild(const WizardInput &built)
{
    // The old name is kept to find it in the report caption.
    const QString oldName = m_ctx.ownDatabaseName;
    m_ctx.ownDatabaseName = built.databaseName;
    // A report request on the own database's lists carries the new name.
    if (m_ctx.reportSystem && m_ctx.reportSystem->id == Collection::Own) {
        const QString prefix = QStringLiteral("Fjordkisten: Udskrivningslister til ");
        // With old name "A" and new name "B", a caption of the prefix followed by "A - x" becomes
        // the prefix followed by "B - x". mid skips the prefix and the old name and keeps the
        // rest.
        if (m_ctx.reportCaption.startsWith(prefix + oldName))
            m_ctx.reportCaption = prefix + built.databaseName + m_ctx.reportCaption.mid(prefix.size() + oldName.size());
    }
    // The windows showing the definition or the name answer: the editor and
    // search close (they read the definition when they load), the report
    // dialog refills, the start menu shows the own database's button.
    Q_EMIT m_ctx.ownDatabaseRebuilt();

    // The dialogs and the owner are taken before accept(). ECONFIRM gets the wizard's parent as
    // its own parent, so it does not hang on the wizard that has just been accepted.
    Dialogs &dialogs = m_ctx.dialogs();
    QWidget *owner = parentWidget();
    accept();
    ECONFIRM confirm(owner);
    dialogs.execModal(confirm);
}

void EWIZARD::keyPressEvent(QKeyEvent *event)
{
    // F1 opens the same help as the "Hjælp" button and is not passed on to QDialog.
    if (event->key() == Qt::Key_F1) {
        showHelp();
        return;
    }
    QDialog::keyPressEvent(event);
}

void EWIZARD::showHelp()
{
    // Without a help handler in the context, nothing happens.
    if (m_ctx.showHelp)
        m_ctx.showHelp(QStringLiteral("ewizard"));
}

} // namespace fjk
