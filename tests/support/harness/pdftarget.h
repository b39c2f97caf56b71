// SPDX-License-Identifier: GPL-3.0-or-later
// Test print target: every print written as a PDF file, and readers of those files.

#pragma once

// A print target for tests: writes every print, preview and PDF as a PDF file
// of its own and records what reached it; plus readers of those files.

#include "printtarget.h"
#include "reportengine.h"

#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace fjk::test {

class PdfTarget final : public PrintTarget
{
public:
    struct Job
    {
        QString kind; // "print", "preview", "pdf"
        PrintOptions options;
        QString file;
        QString title;
        int rows = 0;
    };

    QStringList printers{QStringLiteral("Kontor"), QStringLiteral("Stue")};
    QString failure; // set: print fails with it
    QList<Job> jobs;

    [[nodiscard]] QStringList printerNames() const override { return printers; }
    void print(const ReportDocument &document, const PrintOptions &options) override
    {
        if (!failure.isEmpty())
            throw ReportError(failure);
        record(QStringLiteral("print"), document, options, nextFile());
    }
    void preview(const ReportDocument &document, const PrintOptions &options, Dialogs &dialogs) override
    {
        QtPrintTarget().preview(document, options, dialogs);
        record(QStringLiteral("preview"), document, options, nextFile());
    }
    void savePdf(const ReportDocument &document, const PrintOptions &options, const QString &file) override
    {
        record(QStringLiteral("pdf"), document, options, file);
    }

private:
    QString nextFile() { return m_dir.filePath(QStringLiteral("job%1.pdf").arg(jobs.size() + 1)); }
    void record(const QString &kind, const ReportDocument &document, const PrintOptions &options, const QString &file)
    {
        writeReportPdf(document, options, file);
        jobs.append({kind, options, file, document.layout.title, static_cast<int>(document.rows.size())});
    }

    QTemporaryDir m_dir;
};

// The text of a PDF file as pdftotext lays it out; pages end in a form feed.
inline QString pdfText(const QString &file)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                          file, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QStringLiteral("<pdftotext failed: %1>").arg(QString::fromLocal8Bit(p.readAllStandardError()));
    // Letters with marks may come out decomposed; compare them composed.
    return QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_C);
}

// Each word of a PDF with its box in points, and the size of its page.
struct PdfWord
{
    QString text;
    double xMin, yMin, xMax, yMax;
    double pageWidth, pageHeight;
    int page; // from 0
};

inline QList<PdfWord> pdfWords(const QString &file)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), file, QStringLiteral("-")});
    p.waitForFinished(60000);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression page(QStringLiteral("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\">"));
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QList<PdfWord> out;
    double width = 0, height = 0;
    int pageIndex = -1;
    qsizetype pos = 0;
    while (true) {
        const auto pm = page.match(html, pos);
        const auto wm = word.match(html, pos);
        if (!wm.hasMatch())
            break;
        if (pm.hasMatch() && pm.capturedStart() < wm.capturedStart()) {
            width = pm.captured(1).toDouble();
            height = pm.captured(2).toDouble();
            ++pageIndex;
            pos = pm.capturedEnd();
            continue;
        }
        out.append({wm.captured(5).normalized(QString::NormalizationForm_C), wm.captured(1).toDouble(), wm.captured(2).toDouble(), wm.captured(3).toDouble(),
                    wm.captured(4).toDouble(), width, height, pageIndex});
        pos = wm.capturedEnd();
    }
    return out;
}

} // namespace fjk::test
