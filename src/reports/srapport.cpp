// SPDX-License-Identifier: GPL-3.0-or-later
// The report dialog SRAPPORT: choosing a list, its sort and where it goes.

#include "srapport.h"

#include "appcontext.h"
#include "convert.h"
#include "dialogs.h"
#include "errorpolicy.h"
#include "printtarget.h"
#include "recordset.h"
#include "reportengine.h"
#include "settings.h"
#include "style.h"
#include "toolbar.h"
#include "widgethelpers.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QToolBar>
#include <QVBoxLayout>

#include <cmath>

namespace fjk {

namespace {

constexpr int WidthTwips = 7515;
constexpr int HeightTwips = 3975;
// Each report's id is stored in its list item's data, with this offset added when the report is
// landscape; lstRAPPORT_Click splits it again. For example, landscape report 12 is stored as 1012,
// read back as landscape, and restored to id 12.
constexpr int LandscapeOffset = 1000;
// A4 in twips; the margins must leave at least an inch each way.
constexpr int PaperShortTwips = 11906;
// readOptions uses these A4 sides as the paper's width and height, swapped for landscape. Each
// axis must keep LeastPrintableTwips (one inch, 1440 twips) free once its two margins are taken
// off.
constexpr int PaperLongTwips = 16838;
constexpr int LeastPrintableTwips = 1440;

// output asks this for reports marked UDVALG. Yes limits the report to the current record, No
// prints all records, and Cancel stops.
const QString QuestionText = QStringLiteral("Ønsker du kun at udskrive den aktuelle side i databasen tast 'Ja/Yes'.  "
                                            "Ønsker du at udskrive alle sider tast 'Nej/No'.");
const QString QuestionTitle = QStringLiteral("Fjordkisten: Udskiv kun aktuelle ?");
// output shows this when the current key is 0, or when a report limited to the current record
// returns no rows.
const QString NoCurrentRecord = QStringLiteral("Der er ingen aktuel post at udskrive.");
// This is always index 0 of the printer box; readOptions sets no printer name for that index.
const QString Standard = QStringLiteral("{Standard}");

// Each entry ties one margin box to its caption and to a settings key for each orientation. The
// order left, right, top, bottom is also the order of twipsOf in readOptions.
struct MarginBox
{
    const char *name;
    const char *caption;
    Settings::Key portrait;
    Settings::Key landscape;
};

const MarginBox marginBoxes[4] = {
    {"MVENSTRE", "&Venstre", Settings::ReportSLeftMargin, Settings::ReportLLeftMargin},
    {"MHOJRE", "&Højre", Settings::ReportSRightMargin, Settings::ReportLRightMargin},
    {"MTOP", "&Top", Settings::ReportSTopMargin, Settings::ReportLTopMargin},
    {"MBUND", "&Bund", Settings::ReportSBottomMargin, Settings::ReportLBottomMargin},
};

// Centimetres as typed, decimal comma; nullopt when it is not such a number.
std::optional<double> centimetres(const QString &text)
{
    // The pattern accepts "2", "2,", "2,5" and ",5". It rejects "2.5", "-1", "" and anything with
    // other characters, so the parse below never sees a sign or a second separator.
    static const QRegularExpression number(QStringLiteral("^(\\d+(,\\d*)?|,\\d+)$"));
    const QString t = text.trimmed();
    if (!number.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = QString(t).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

} // namespace

// The constructor builds the controls and fills only the printer box, through Form_Load. The
// report list stays empty until Form_Activate reads the report request from the context.
SRAPPORT::SRAPPORT(AppContext &ctx, PrintTarget &target, QWidget *parent)
    : QWidget(parent), m_ctx(ctx), m_target(target)
{
    setObjectName(QStringLiteral("SRAPPORT"));
    setWindowTitle(QStringLiteral("Fjordkisten: "));
    setWindowIcon(Style::icon(QStringLiteral("print")));
    Style::applyWindow(this);

    // Preview and PDF have no menu item: a shortcut of the window's own
    // reaches them from the keyboard.
    const Toolbar toolbar = makeToolbar1(
        this, {{.key = QStringLiteral("Help"),
                .text = QStringLiteral("Hjælp (F1)"),
                .picture = QStringLiteral("help"),
                .separatorAfter = true,
                .clicked =
                    [this] {
                        // showHelp may be unset in the context, and the Help button then does
                        // nothing.
                        if (m_ctx.showHelp)
                            m_ctx.showHelp(QStringLiteral("srapport"));
                    }},
               {.key = QStringLiteral("Print"),
                .text = QStringLiteral("Udskriv (Ctrl+P)"),
                .picture = QStringLiteral("print"),
                .clicked = [this] { PrintReport(); }},
               {.key = QStringLiteral("Preview"),
                .text = QStringLiteral("Vis udskrift"),
                .picture = QStringLiteral("show"),
                .shortcut = QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P),
                .clicked = [this] { PreviewReport(); }},
               {.key = QStringLiteral("Pdf"),
                .text = QStringLiteral("Gem som PDF"),
                .picture = QStringLiteral("save"),
                .shortcut = QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
                .clicked = [this] { SaveReportAsPdf(); }}});
    m_toolbar = toolbar.bar;
    // Each action's property "tag" holds the key it was declared with.
    for (auto it = toolbar.actions.cbegin(); it != toolbar.actions.cend(); ++it)
        it.value()->setProperty("tag", it.key());

    auto *frame = Style::frame(QString(), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    m_list = new QListWidget(frame);
    m_list->setObjectName(QStringLiteral("lstRAPPORT"));
    // Two columns: the entries run down the first, then on in the second.
    m_list->setFlow(QListView::TopToBottom);
    m_list->setWrapping(true);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setTextElideMode(Qt::ElideNone);
    auto *listLabel = Style::fieldLabel(QStringLiteral("&Vælg den liste der skal  udskrives:"), m_list, frame);

    m_sort = new QComboBox(frame);
    m_sort->setObjectName(QStringLiteral("cboSORT"));
    auto *sortLabel = Style::fieldLabel(QStringLiteral("&Sorter efter:"), m_sort, frame);

    m_copies = new QLineEdit(QStringLiteral("1"), frame);
    m_copies->setObjectName(QStringLiteral("ANTALKOPIER"));
    // Together with the digits-only filter, two characters allow 0 to 99 copies; readOptions still
    // rejects 0 and pasted text.
    m_copies->setMaxLength(2);
    m_copies->setFixedWidth(twipsX(500));
    installKeyFilter(m_copies, KeyFilter::Digits);
    installSelectAllOnFocus(m_copies);
    auto *copiesLabel = Style::fieldLabel(QStringLiteral("&Antal kopier"), m_copies, frame);

    auto *orientation = Style::frame(QStringLiteral("Udskriftsretning"), frame);
    orientation->setObjectName(QStringLiteral("fraUdskriftsretning"));
    m_portrait = new QRadioButton(QStringLiteral("Stående"), orientation);
    m_portrait->setObjectName(QStringLiteral("optUdskriftsretning1"));
    m_landscape = new QRadioButton(QStringLiteral("Liggende"), orientation);
    m_landscape->setObjectName(QStringLiteral("optUdskriftsretning2"));
    // Both buttons are disabled because the orientation only shows what the selected report uses.
    // Setting the disabled text colour to white as well keeps it readable.
    for (QRadioButton *option : {m_portrait, m_landscape}) {
        option->setEnabled(false);
        QPalette pal = option->palette();
        pal.setColor(QPalette::WindowText, Style::labelWhite());
        pal.setColor(QPalette::Disabled, QPalette::WindowText, Style::labelWhite());
        option->setPalette(pal);
    }
    // Portrait stays checked until a report is chosen.
    m_portrait->setChecked(true);
    auto *orientationRow = new QHBoxLayout(orientation);
    orientationRow->addWidget(m_portrait);
    orientationRow->addWidget(m_landscape);

    m_printer = new QComboBox(frame);
    m_printer->setObjectName(QStringLiteral("cboPrinter"));
    auto *printerLabel = Style::fieldLabel(QStringLiteral("&Printer"), m_printer, frame);

    auto *grid = new QGridLayout(frame);
    grid->addWidget(listLabel, 0, 0);
    // The list takes column 0 over six rows, and the other controls sit in columns 1 and 2. Row 6
    // stretches and so absorbs extra height.
    grid->addWidget(m_list, 1, 0, 6, 1);
    grid->addWidget(sortLabel, 0, 1, 1, 2);
    grid->addWidget(m_sort, 1, 1, 1, 2);
    grid->addWidget(copiesLabel, 2, 1);
    grid->addWidget(m_copies, 3, 1, Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(orientation, 2, 2, 2, 1);
    grid->addWidget(printerLabel, 4, 1, 1, 2);
    grid->addWidget(m_printer, 5, 1, 1, 2);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(6, 1);

    auto *margins = Style::frame(QStringLiteral("Margin"), this);
    margins->setObjectName(QStringLiteral("fraMargin"));
    auto *marginRow = new QHBoxLayout(margins);
    for (int i = 0; i < 4; ++i) {
        auto *box = new QLineEdit(margins);
        box->setObjectName(QString::fromLatin1(marginBoxes[i].name));
        // Three characters allow values such as "2,5" or "10"; the decimal filter limits what can
        // be typed.
        box->setMaxLength(3);
        box->setFixedWidth(twipsX(500));
        installKeyFilter(box, KeyFilter::Decimal);
        installSelectAllOnFocus(box);
        m_margins[i] = box;
        marginRow->addWidget(Style::fieldLabel(QString::fromUtf8(marginBoxes[i].caption), box, margins));
        marginRow->addWidget(box);
        auto *unit = Style::fieldLabel(QStringLiteral("cm."), nullptr, margins);
        unit->setAccessibleName(QStringLiteral("centimeter"));
        marginRow->addWidget(unit);
        marginRow->addStretch(1);
        // Every change to the text, including one made by lstRAPPORT_Click, is written to the
        // settings at once through marginChanged. The captured i picks the box.
        connect(box, &QLineEdit::textChanged, this, [this, i] { marginChanged(i); });
    }

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, twipsY(60));
    outer->addWidget(m_toolbar);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(twipsX(60), 0, twipsX(60), 0);
    body->addWidget(frame, 1);
    body->addWidget(margins);
    outer->addLayout(body, 1);

    // Row -1, which clearing the list reports, is ignored. m_filling also stops clicks while
    // fillReportList adds items.
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && !m_filling)
            lstRAPPORT_Click();
    });

    // A rebuilt own database renames its lists' caption and sort orders:
    // shown here, they are read again.
    connect(&m_ctx, &AppContext::ownDatabaseRebuilt, this, [this] {
        // reportSystem may be null, and then nothing is reloaded.
        if (m_ctx.reportSystem && m_ctx.reportSystem->id == Collection::Own)
            Form_Activate();
    });

    setWindowSizeTwips(this, WidthTwips, HeightTwips);
    Form_Load();
}

SRAPPORT::~SRAPPORT() = default;

bool SRAPPORT::event(QEvent *event)
{
    // setWindowFlags hides a visible widget, so the subwindow's flags are set only while it is not
    // yet shown.
    if (event->type() == QEvent::ParentChange) {
        // In the main window's area: no maximize button.
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()); sub && !sub->isVisible())
            sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                                | Qt::WindowCloseButtonHint);
    }
    return QWidget::event(event);
}

void SRAPPORT::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // No smaller than its controls need, where fonts take more room.
    placeOnFirstShow(this, m_ctx, WidthTwips, HeightTwips, [this] {
        // In the MDI area the subwindow frame is resized, and otherwise the widget itself.
        // expandedTo only ever grows the size, never shrinks it.
        QWidget *outer = qobject_cast<QMdiSubWindow *>(parentWidget()) ? parentWidget() : this;
        outer->resize(outer->size().expandedTo(outer->minimumSizeHint()));
    });
}

void SRAPPORT::Form_Load()
{
    guarded(m_ctx, this, windowTitle(), [&](Procedure &) {
        BusyCursor busy;
        // Clearing first keeps a repeated load from listing any printer twice; Standard comes
        // first so index 0 means the default printer.
        m_printer->clear();
        m_printer->addItem(Standard);
        // Every installed printer, however many.
        m_printer->addItems(m_target.printerNames());
        m_printer->setCurrentIndex(0);
    });
}

void SRAPPORT::Form_Activate()
{
    guarded(m_ctx, this, m_ctx.reportCaption, [&](Procedure &) {
        BusyCursor busy;
        setWindowTitle(m_ctx.reportCaption);
        fillReportList();
    });
}

void SRAPPORT::fillReportList()
{
    // The list, the sort box and the selection are all reset, so stale sort orders or a previous
    // report never outlive a change of collection.
    m_filling = true;
    m_list->clear();
    m_sort->clear();
    // A print with nothing selected prints nothing, never the last report.
    m_reportId = 0;
    // Reports are chosen by the editor window of the current report system, quoted as an SQL value
    // by TextToField. They are sorted by name.
    Snapshot rows(m_ctx.database(), QStringLiteral("SELECT * FROM SRAPLIST WHERE SYSTEMNAVN = ")
                                        + TextToField(m_ctx.reportSystem ? m_ctx.reportSystem->editorWindow : QString(),
                                                      ToField::SqlValue)
                                              .toString()
                                        + QStringLiteral(" ORDER BY RAPPORTNAVN"));
    for (; !rows.eof(); rows.moveNext()) {
        const int id = static_cast<int>(rows.value(QStringLiteral("RAPPORTID")).toLongLong());
        // Any PAPIRRETNING other than "S" counts as landscape and gets the offset.
        const bool portrait = FieldToText(rows.value(QStringLiteral("PAPIRRETNING")), ToText::Text).toString() == QLatin1String("S");
        auto *item = new QListWidgetItem(FieldToText(rows.value(QStringLiteral("RAPPORTNAVN")), ToText::Text).toString());
        item->setData(Qt::UserRole, portrait ? id : id + LandscapeOffset);
        m_list->addItem(item);
    }
    m_filling = false;
    // The first row is set only after m_filling is cleared. The currentRowChanged handler then
    // runs lstRAPPORT_Click, which loads that report's sorts and margins.
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
}

bool SRAPPORT::landscape() const
{
    return m_landscape->isChecked();
}

int SRAPPORT::selectedReport() const
{
    // m_reportId is trusted only while a row is current; otherwise the result is 0 and output does
    // nothing.
    return m_list->currentRow() >= 0 ? m_reportId : 0;
}

void SRAPPORT::lstRAPPORT_Click()
{
    guarded(m_ctx, this, windowTitle(), [&](Procedure &) {
        BusyCursor busy;
        QListWidgetItem *item = m_list->currentItem();
        if (!item)
            return;
        const int data = item->data(Qt::UserRole).toInt();
        // Data above 1000 means landscape, so 1012 gives landscape id 12 and 12 gives portrait id
        // 12.
        const bool isLandscape = data > LandscapeOffset;
        (isLandscape ? m_landscape : m_portrait)->setChecked(true);
        m_reportId = isLandscape ? data - LandscapeOffset : data;

        m_sort->clear();
        int preselected = -1;
        Snapshot sorts(m_ctx.database(), QStringLiteral("SELECT *  FROM SRAPSORT  WHERE RAPPORTID = ")
                                             + QString::number(m_reportId) + QStringLiteral(" ORDER BY SORTERING"));
        for (; !sorts.eof(); sorts.moveNext()) {
            const QString name = FieldToText(sorts.value(QStringLiteral("SORTERING")), ToText::Text).toString();
            // An own-database field without a name offers no sort order.
            if (name.isEmpty())
                continue;
            // SORTID is kept as item data, and output looks the sort row up by that number.
            m_sort->addItem(name, sorts.value(QStringLiteral("SORTID")).toLongLong());
            // A DEFAULTSORT of 1 preselects its row, and when several rows have it the last one
            // wins. With none, index -1 leaves no sort chosen, and output then sends no sort
            // fields.
            if (FieldToText(sorts.value(QStringLiteral("DEFAULTSORT")), ToText::TextOrZero).toInt() == 1)
                preselected = m_sort->count() - 1;
        }
        m_sort->setCurrentIndex(preselected);

        for (int i = 0; i < 4; ++i) {
            const Settings::Key &key = isLandscape ? marginBoxes[i].landscape : marginBoxes[i].portrait;
            QString text = Settings::read(key);
            // An empty setting falls back to the key's default. Through marginChanged, the default
            // is then written to the settings.
            if (text.isEmpty())
                text = QString::fromLatin1(key.defaultValue);
            m_margins[i]->setText(text);
        }
    });
}

void SRAPPORT::marginChanged(int which)
{
    // The key follows the orientation currently checked, which lstRAPPORT_Click sets before it
    // fills the boxes.
    const Settings::Key &key = landscape() ? marginBoxes[which].landscape : marginBoxes[which].portrait;
    Settings::write(key, m_margins[which]->text());
}

std::optional<PrintOptions> SRAPPORT::readOptions()
{
    // This shows the message with the normal pointer and gives nullopt, so each failed check ends
    // readOptions in one line.
    auto refuse = [this](const QString &text) {
        restorePointer();
        m_ctx.dialogs().message(text, Dialogs::Icon::Exclamation);
        return std::nullopt;
    };
    PrintOptions options;
    // "0" and "00" pass this pattern and are stopped by the check that copies are at least 1.
    static const QRegularExpression digits(QStringLiteral("^\\d+$"));
    const QString copies = m_copies->text().trimmed();
    if (!digits.match(copies).hasMatch())
        return refuse(QStringLiteral("Feltet \"Antal kopier\" må kun indeholde tal."));
    options.copies = copies.toInt();
    if (options.copies < 1)
        return refuse(QStringLiteral("Antal kopier skal være mindst 1."));

    int twipsOf[4] = {};
    for (int i = 0; i < 4; ++i) {
        const std::optional<double> cm = centimetres(m_margins[i]->text());
        if (!cm)
            return refuse(QStringLiteral("Feltet \"%1\" må kun indeholde tal.")
                              .arg(withoutAccessMarks(QString::fromUtf8(marginBoxes[i].caption))));
        // Rounded half to even.
        twipsOf[i] = static_cast<int>(std::nearbyint(*cm / 2.54 * 1440.0));
    }
    const int width = landscape() ? PaperLongTwips : PaperShortTwips;
    const int height = landscape() ? PaperShortTwips : PaperLongTwips;
    // For portrait, left plus right may be at most 11906 − 1440 = 10466 twips, about 18.46 cm. Top
    // plus bottom may be at most 16838 − 1440 = 15398 twips. Landscape swaps the two limits.
    if (twipsOf[0] + twipsOf[1] > width - LeastPrintableTwips || twipsOf[2] + twipsOf[3] > height - LeastPrintableTwips)
        return refuse(QStringLiteral("Margenerne er for store til papiret."));
    options.leftTwips = twipsOf[0];
    options.rightTwips = twipsOf[1];
    options.topTwips = twipsOf[2];
    options.bottomTwips = twipsOf[3];
    // output later replaces this orientation with the one the report's layout declares.
    options.orientation = landscape() ? QPageLayout::Landscape : QPageLayout::Portrait;
    // Index 0 is Standard, which leaves printerName unset for the default printer.
    if (m_printer->currentIndex() > 0)
        options.printerName = m_printer->currentText();
    return options;
}

void SRAPPORT::PrintReport()
{
    output(Destination::Printer);
}

void SRAPPORT::PreviewReport()
{
    output(Destination::Preview);
}

void SRAPPORT::SaveReportAsPdf()
{
    output(Destination::Pdf);
}

void SRAPPORT::output(Destination destination)
{
    const int reportId = selectedReport();
    // With no report selected, each output button returns without a message.
    if (reportId == 0)
        return;
    guarded(m_ctx, this, windowTitle(), [&](Procedure &) {
        BusyCursor busy;
        try {
            // The report's row is read again by its id, and a row that has gone leaves output
            // silently.
            Snapshot row(m_ctx.database(),
                         QStringLiteral("SELECT * FROM SRAPLIST WHERE RAPPORTID = ") + QString::number(reportId));
            if (row.eof())
                return;
            const QString file = FieldToText(row.value(QStringLiteral("FILNAVN")), ToText::Text).toString();
            const bool selectable = FieldToText(row.value(QStringLiteral("UDVALG")), ToText::YesNo).toInt() != 0;
            // The snapshot is closed before the question and the later queries.
            row.close();

            QString formula;
            bool noCurrentRecord = false;
            if (selectable) {
                restorePointer();
                const YesNoCancel answer =
                    m_ctx.dialogs().questionYesNoCancel(QuestionText, Dialogs::Icon::Question, QuestionTitle);
                if (answer == YesNoCancel::Cancel)
                    return;
                const CollectionDescriptor *system = m_ctx.reportSystem;
                // Yes with a report system gives a formula of the key field's text followed by the
                // current key number. A key of 0 is only noted here; the message waits until the
                // file name has been checked. No leaves the formula empty, so all records are
                // printed.
                if (answer == YesNoCancel::Yes && system) {
                    const QString field = system->reportKeyField();
                    const int key = m_ctx.currentKey(system->id);
                    noCurrentRecord = key == 0;
                    formula = field + QString::number(key);
                }
            }

            // The sort row by its number: own-database names may repeat.
            QStringList sortFields;
            // With no sort chosen, sortFields stays empty. Otherwise all three SORTNAVN columns
            // are added, including empty ones.
            if (m_sort->currentIndex() >= 0) {
                Snapshot sort(m_ctx.database(), QStringLiteral("SELECT * FROM SRAPSORT WHERE RAPPORTID = ")
                                                    + QString::number(reportId) + QStringLiteral(" AND SORTID = ")
                                                    + QString::number(m_sort->currentData().toLongLong()));
                if (!sort.eof())
                    for (const char *column : {"SORTNAVN1", "SORTNAVN2", "SORTNAVN3"})
                        sortFields << FieldToText(sort.value(QString::fromLatin1(column)), ToText::Text).toString();
            }

            // A report without a file prints nothing and says nothing, whatever
            // else the dialog holds; only what goes to the engine is checked.
            if (file.isEmpty())
                return;
            // The checks run in a fixed order: an empty file name returns silently, then a missing
            // current record, then the typed options, and only then the file name's form.
            if (noCurrentRecord) {
                restorePointer();
                m_ctx.dialogs().message(NoCurrentRecord, Dialogs::Icon::Exclamation);
                return;
            }
            std::optional<PrintOptions> options = readOptions();
            if (!options)
                return;
            // The thrown ReportError is caught below and shown as a message, and the report is not
            // made.
            if (!isPlainFileName(file))
                throw ReportError(QStringLiteral("Rapportfilen \"%1\" skal ligge i programmets mappe \"reports\".")
                                      .arg(file));
            const ReportLayout layout =
                loadLayout(QDir(m_ctx.programFolder).filePath(QStringLiteral("reports/") + file));
            const ReportDocument document = readReport(m_ctx.database(), layout, formula, sortFields);
            // A formula that matches no rows, such as a deleted current record, gets the same
            // message as a key of 0.
            if (!formula.isEmpty() && document.rows.isEmpty()) {
                restorePointer();
                m_ctx.dialogs().message(NoCurrentRecord, Dialogs::Icon::Exclamation);
                return;
            }
            // The layout's orientation wins over the one readOptions took from the radio buttons.
            options->orientation = layout.orientation;

            switch (destination) {
            case Destination::Printer:
                // The busy cursor is kept while printing. Preview and PDF restore the pointer
                // first, since they open dialogs.
                m_target.print(document, *options);
                break;
            case Destination::Preview:
                restorePointer();
                m_target.preview(document, *options, m_ctx.dialogs());
                break;
            case Destination::Pdf: {
                restorePointer();
                const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
                // The title as printed (the own database's name filled in),
                // one file name in that folder whatever the name holds.
                QString name = document.layout.title;
                // Slashes, backslashes and control characters become '-', so a title of "A/B"
                // suggests the file name "A-B.pdf".
                for (QChar &ch : name)
                    if (ch == u'/' || ch == u'\\' || ch.unicode() < 0x20)
                        ch = u'-';
                QString target = m_ctx.dialogs().saveFile(
                    QStringLiteral("Gem som PDF"), QDir(folder).filePath(name + QStringLiteral(".pdf")),
                    {QStringLiteral("PDF-filer (*.pdf)")});
                // An empty name means the save dialog was cancelled.
                if (target.isEmpty())
                    return;
                if (!target.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) {
                    // A name typed without the extension gets ".pdf"; for example, "liste" becomes
                    // "liste.pdf". Replacing an existing file of that name is asked about here.
                    target += QStringLiteral(".pdf");
                    // The dialog asked about the name as typed, not this one.
                    if (QFileInfo::exists(target)
                        && !m_ctx.dialogs().question(QStringLiteral("Filen '%1' findes allerede. Skal den erstattes?")
                                                         .arg(QDir::toNativeSeparators(target)),
                                                     Dialogs::Icon::Question))
                        return;
                }
                // The pointer is busy again only while the PDF is written, after every dialog is
                // closed.
                BusyCursor writing;
                m_target.savePdf(document, *options, target);
                break;
            }
            }
        } catch (const ReportError &e) {
            // Only a ReportError is shown here, as an exclamation; any other exception leaves the
            // lambda to guarded.
            restorePointer();
            m_ctx.dialogs().message(e.text(), Dialogs::Icon::Exclamation);
        }
    });
}

} // namespace fjk
