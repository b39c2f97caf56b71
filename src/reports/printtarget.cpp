// SPDX-License-Identifier: GPL-3.0-or-later
// Where reports go: the installed printers, their preview and PDF files.

#include "printtarget.h"

#include "dialogs.h"
#include "reportengine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>

namespace fjk {

void applyPageLayout(QPagedPaintDevice &device, const PrintOptions &options)
{
    // Twips are twentieths of a point.
    const QMarginsF margins(options.leftTwips / 20.0, options.topTwips / 20.0, options.rightTwips / 20.0,
                            options.bottomTwips / 20.0);
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), options.orientation, margins, QPageLayout::Point));
}

void applyPrinterLayout(QPrinter &printer, const PrintOptions &options)
{
    applyPageLayout(printer, options);
    const QPageLayout wanted(QPageSize(QPageSize::A4), options.orientation,
                             QMarginsF(options.leftTwips / 20.0, options.topTwips / 20.0, options.rightTwips / 20.0,
                                       options.bottomTwips / 20.0),
                             QPageLayout::Point);
    if (printer.pageLayout().isEquivalentTo(wanted))
        return;
    // A printer that cannot print that close to the edge refuses the whole
    // layout and keeps its own (portrait, whatever the report): the paper and
    // orientation still, each margin as close to the wanted one as it allows.
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(options.orientation);
    const QMarginsF least = printer.pageLayout().minimumMargins();
    const QMarginsF margins(std::max(wanted.margins().left(), least.left()),
                            std::max(wanted.margins().top(), least.top()),
                            std::max(wanted.margins().right(), least.right()),
                            std::max(wanted.margins().bottom(), least.bottom()));
    printer.setPageMargins(margins, QPageLayout::Point);
}

void writeReportPdf(const ReportDocument &document, const PrintOptions &options, const QString &file)
{
    // QPdfWriter would only say so when painting starts; say which file it is.
    QFile probe(file);
    const bool existed = probe.exists();
    if (!probe.open(QIODevice::WriteOnly | QIODevice::Append))
        throw ReportError(QStringLiteral("Filen \"%1\" kan ikke skrives: %2")
                              .arg(QDir::toNativeSeparators(file), probe.errorString()));
    probe.close();
    if (!existed)
        probe.remove();

    QPdfWriter writer(file);
    writer.setCreator(QStringLiteral("Fjordkisten"));
    writer.setTitle(document.layout.title);
    writer.setResolution(600);
    applyPageLayout(writer, options);
    renderReport(document, writer);
}

QStringList QtPrintTarget::printerNames() const
{
    return QPrinterInfo::availablePrinterNames();
}

void QtPrintTarget::print(const ReportDocument &document, const PrintOptions &options)
{
    QPrinterInfo info = options.printerName.isEmpty() ? QPrinterInfo::defaultPrinter()
                                                      : QPrinterInfo::printerInfo(options.printerName);
    if (info.isNull()) {
        if (options.printerName.isEmpty())
            throw ReportError(QStringLiteral("Der er ingen printer at udskrive på. Brug \"Gem som PDF\" i stedet."));
        throw ReportError(QStringLiteral("Printeren \"%1\" findes ikke længere.").arg(options.printerName));
    }
    // A stopped queue takes the job and keeps it: nothing would come out,
    // and the user would not know why.
    if (info.state() == QPrinter::Error || info.state() == QPrinter::Aborted)
        throw ReportError(QStringLiteral("Printeren \"%1\" er standset og udskriver ikke. Start den igen i systemets "
                                         "printerindstillinger, eller vælg en anden printer.")
                              .arg(info.printerName()));
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(document.layout.title);
    printer.setCopyCount(options.copies);
    applyPrinterLayout(printer, options);
    if (!printer.isValid())
        throw ReportError(QStringLiteral("Printeren \"%1\" kan ikke bruges.").arg(info.printerName()));
    renderReport(document, printer);
    if (printer.printerState() == QPrinter::Error || printer.printerState() == QPrinter::Aborted)
        throw ReportError(QStringLiteral("Printeren \"%1\" kunne ikke udskrive rapporten.").arg(info.printerName()));
    // The print system does not say when the queue went away while the
    // report was being made; the job went with it.
    if (QPrinterInfo::printerInfo(info.printerName()).isNull())
        throw ReportError(QStringLiteral("Printeren \"%1\" findes ikke længere.").arg(info.printerName()));
}

void QtPrintTarget::preview(const ReportDocument &document, const PrintOptions &options, Dialogs &dialogs)
{
    QPrinter printer(QPrinter::HighResolution);
    if (!options.printerName.isEmpty())
        printer.setPrinterName(options.printerName);
    printer.setDocName(document.layout.title);
    printer.setCopyCount(options.copies);
    applyPrinterLayout(printer, options);
    QPrintPreviewDialog dialog(&printer);
    dialog.setObjectName(QStringLiteral("Preview"));
    dialog.setWindowTitle(QStringLiteral("Fjordkisten: Vis udskrift - ") + document.layout.title);
    QString failure;
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter *target) {
        try {
            renderReport(document, *target);
        } catch (const ReportError &e) {
            failure = e.text();
        }
    });
    dialogs.execModal(dialog);
    if (!failure.isEmpty())
        throw ReportError(failure);
}

void QtPrintTarget::savePdf(const ReportDocument &document, const PrintOptions &options, const QString &file)
{
    writeReportPdf(document, options, file);
}

} // namespace fjk
