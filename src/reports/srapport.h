// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to the report dialog SRAPPORT.

#pragma once

#include <QStringList>
#include <QWidget>

#include <optional>

class QComboBox;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QToolBar;

namespace fjk {

class AppContext;
class PrintTarget;
struct PrintOptions;

// The report dialog: the reports of one collection (the report request of the
// application context), their sort orders, copies, printer and margins, and
// the print itself - on paper, as a preview or as a PDF file.
class SRAPPORT final : public QWidget
{
    Q_OBJECT

public:
    // target: where reports go; it must outlive the window.
    SRAPPORT(AppContext &ctx, PrintTarget &target, QWidget *parent = nullptr);
    ~SRAPPORT() override;
    Q_DISABLE_COPY_MOVE(SRAPPORT)

    // Ctrl+P and the toolbar's Print: prints the selected report.
    Q_INVOKABLE void PrintReport();
    Q_INVOKABLE void PreviewReport();
    Q_INVOKABLE void SaveReportAsPdf();
    Q_INVOKABLE void Form_Activate();

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    enum class Destination { Printer, Preview, Pdf };

    void Form_Load();
    void fillReportList();
    void lstRAPPORT_Click();
    void marginChanged(int which);
    void output(Destination destination);
    [[nodiscard]] bool landscape() const;
    [[nodiscard]] int selectedReport() const; // 0 when none
    // The copies and margins as numbers; a message and nullopt for bad input.
    [[nodiscard]] std::optional<PrintOptions> readOptions();

    AppContext &m_ctx;
    PrintTarget &m_target;
    QToolBar *m_toolbar = nullptr;
    QListWidget *m_list = nullptr;
    QComboBox *m_sort = nullptr;
    QLineEdit *m_copies = nullptr;
    QRadioButton *m_portrait = nullptr;
    QRadioButton *m_landscape = nullptr;
    QComboBox *m_printer = nullptr;
    QLineEdit *m_margins[4] = {};
    bool m_filling = false;
    int m_reportId = 0;
};

} // namespace fjk
