// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to where reports go.

#pragma once

#include <QPageLayout>
#include <QString>
#include <QStringList>

class QPagedPaintDevice;
class QPrinter;

namespace fjk {

class Dialogs;
struct ReportDocument;

// How one print goes out: what the dialog hands over besides the report.
struct PrintOptions
{
    int copies = 1;
    QString printerName; // empty: the default printer
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    int leftTwips = 567;
    int rightTwips = 567;
    int topTwips = 567;
    int bottomTwips = 1134;
};

// Where reports go: the installed printers, their preview and PDF files. The
// program uses the Qt one; tests install one that writes PDF files instead of
// printing and records what reached it.
class PrintTarget
{
public:
    virtual ~PrintTarget() = default;

    // Device names of the installed printers, in the system's order.
    [[nodiscard]] virtual QStringList printerNames() const = 0;
    // Each throws ReportError with a message the user can act on.
    virtual void print(const ReportDocument &document, const PrintOptions &options) = 0;
    virtual void preview(const ReportDocument &document, const PrintOptions &options, Dialogs &dialogs) = 0;
    virtual void savePdf(const ReportDocument &document, const PrintOptions &options, const QString &file) = 0;
};

// A4 in the report's orientation with the margins of the options.
void applyPageLayout(QPagedPaintDevice &device, const PrintOptions &options);
// The same on a printer, in the report's orientation whatever the printer's
// own margins; a margin the printer cannot print widens to what it can.
void applyPrinterLayout(QPrinter &printer, const PrintOptions &options);
// Writes the report as a PDF file; throws ReportError when the file cannot be written.
void writeReportPdf(const ReportDocument &document, const PrintOptions &options, const QString &file);

// Printers of the system through Qt Print Support.
class QtPrintTarget final : public PrintTarget
{
public:
    [[nodiscard]] QStringList printerNames() const override;
    void print(const ReportDocument &document, const PrintOptions &options) override;
    void preview(const ReportDocument &document, const PrintOptions &options, Dialogs &dialogs) override;
    void savePdf(const ReportDocument &document, const PrintOptions &options, const QString &file) override;
};

} // namespace fjk
