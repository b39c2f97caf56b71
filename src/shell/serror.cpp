// SPDX-License-Identifier: GPL-3.0-or-later
// The error dialog SERROR: number, description, place and the three answers.

#include "serror.h"

#include "style.h"
#include "toolbar.h"
#include "widgethelpers.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <QToolBar>
#include <QVBoxLayout>

namespace fjk {

namespace {

bool askForPrinter(QPrinter &printer, QWidget *parent)
{
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Udskriv fejl"));
    return dialog.exec() == QDialog::Accepted;
}

} // namespace

// Builds the place line, e.g. place "Kunder" gives "Fejl i 'Kunder'".
QString errorPlaceText(const QString &place)
{
    return QStringLiteral("Fejl i '") + place + QLatin1Char('\'');
}

// Builds the description text, e.g. number 13 with "Type mismatch" gives "Fejlnr. 13: Type
// mismatch".
QString errorDescriptionText(int number, const QString &description)
{
    return QStringLiteral("Fejlnr. ") + QString::number(number) + QStringLiteral(": ") + description;
}

// m_answer starts as the previous answer, so a close through the close box (a reject, which goes
// around choose) hands that answer back unchanged.
SError::SError(const ErrorReport &report, ErrorAnswer previous, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint),
      m_answer(previous)
{
    setObjectName(QStringLiteral("SError"));
    setWindowTitle(QStringLiteral("Der er opstået en fejl!"));
    Style::applyWindow(this);
    // Sizes are given in twips and turned into pixels by twipsX and twipsY, so the dialog keeps
    // its proportions on any screen.
    setFixedSize(twipsX(5160), twipsY(3720));

    // Each of the first three buttons ends the dialog through choose with its own answer; only
    // "Udskriv fejl" leaves it open.
    m_toolbar = makeToolbar1(this, {{.key = QStringLiteral("Quit"),
                                     .text = QStringLiteral("Afslut"),
                                     .picture = QStringLiteral("quit"),
                                     .tooltip = QStringLiteral("Afslut program"),
                                     .clicked = [this] { choose(ErrorAnswer::End); }},
                                    {.key = QStringLiteral("Resume"),
                                     .text = QStringLiteral("Forsøg igen"),
                                     .picture = QStringLiteral("retry"),
                                     .clicked = [this] { choose(ErrorAnswer::Retry); }},
                                    {.key = QStringLiteral("ExtiFunction"),
                                     .text = QStringLiteral("Luk funktion"),
                                     .picture = QStringLiteral("close"),
                                     .clicked = [this] { choose(ErrorAnswer::Close); }},
                                    {.key = QStringLiteral("Print"),
                                     .text = QStringLiteral("Udskriv fejl"),
                                     .picture = QStringLiteral("print"),
                                     .tooltip = QStringLiteral("Udskriv fejlmeddelelse"),
                                     .clicked = [this] { printError(); }}})
                    .bar;
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolbar->setIconSize(QSize(16, 16));

    m_place = new QLineEdit(errorPlaceText(report.place), this);
    m_place->setObjectName(QStringLiteral("SKÆRMBILLEDNAVN"));
    m_place->setReadOnly(true);
    m_place->setAccessibleName(QStringLiteral("Skærmbillede"));
    m_place->setFixedWidth(twipsX(5055));

    m_text = new QPlainTextEdit(errorDescriptionText(report.number, report.description), this);
    m_text->setObjectName(QStringLiteral("FEJLTEKST"));
    m_text->setReadOnly(true);
    m_text->setAccessibleName(QStringLiteral("Fejltekst"));
    m_text->setFixedWidth(twipsX(5055));

    // The toolbar's height, unless its captions need more with the fonts at hand.
    m_toolbar->setFixedHeight(qMax(twipsY(630), m_toolbar->sizeHint().height()));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, twipsY(45));
    layout->setSpacing(twipsY(45));
    layout->addWidget(m_toolbar);
    layout->addWidget(m_place, 0, Qt::AlignHCenter);
    layout->addWidget(m_text, 1, Qt::AlignHCenter);

    // The default preparePrinter shows the print dialog; it can be replaced before printError
    // runs, for example to print without asking.
    preparePrinter = [this](QPrinter &printer) { return askForPrinter(printer, this); };
}

SError::~SError() = default;

void SError::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centres only on the first show, so a dialog shown again stays where the user put it.
    if (!m_centred) {
        m_centred = true;
        CenterOnScreen(this);
    }
}

// Stores the answer before accept(), so answer() is already set when exec() returns.
void SError::choose(ErrorAnswer answer)
{
    m_answer = answer;
    accept();
}

QString errorPdfPath()
{
    // The folder may not exist yet on a new account; the print would then fail.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // An empty documents location, or one that cannot be created, falls back to the home folder.
    const QString folder = !documents.isEmpty() && QDir().mkpath(documents) ? documents : QDir::homePath();
    return QDir(folder).filePath(QStringLiteral("Fejl.pdf"));
}

void SError::printError()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(windowTitle());
    // The PDF output is set before preparePrinter runs, so the print dialog opens with that file
    // already filled in.
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        // No printer installed: the print dialog offers the PDF file instead.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(errorPdfPath());
    }
    // An unset preparePrinter, or one that answers false, cancels the print.
    if (!preparePrinter || !preparePrinter(printer))
        return;
    QPainter painter;
    if (!painter.begin(&printer))
        return;
    // The dialog at its size on screen, made smaller only when the page is narrower.
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    // The scale is the smaller of the on-screen size and the page fit. Example: a 1200 dpi printer
    // with 96 logical dpi gives a natural scale of 12.5. A 9000 pixel wide page and a 500 pixel
    // wide dialog give a fit of 18, so 12.5 is used.
    const double natural = printer.resolution() / double(logicalDpiX());
    const double fit = qMin(page.width() / width(), page.height() / height());
    const double scale = qMin(natural, fit);
    painter.scale(scale, scale);
    // Child widgets and the window background are drawn, so the print matches what the dialog
    // shows.
    render(&painter, QPoint(0, 0), QRegion(), QWidget::DrawChildren | QWidget::DrawWindowBackground);
    painter.end();
}

} // namespace fjk
