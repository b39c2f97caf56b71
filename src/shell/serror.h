// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to the error dialog SERROR.

#pragma once

#include "dialogs.h"

#include <QDialog>

#include <functional>

class QAction;
class QLineEdit;
class QPlainTextEdit;
class QPrinter;
class QToolBar;

namespace fjk {

// The error dialog: where and what went wrong, and the user's choice of
// trying again, closing the function or ending the program.
class SError final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SError)

public:
    // previous: the answer of the last report; closing with the close box keeps it.
    SError(const ErrorReport &report, ErrorAnswer previous, QWidget *parent = nullptr);
    ~SError() override;

    [[nodiscard]] ErrorAnswer answer() const noexcept { return m_answer; }

    // Sets up the printer before "Udskriv fejl" prints; false cancels. It gets
    // the printer set to errorPdfPath() when there is none; the default asks
    // through the print dialog.
    std::function<bool(QPrinter &)> preparePrinter;

    // Prints the dialog as it shows.
    void printError();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void choose(ErrorAnswer answer);

    ErrorAnswer m_answer;
    QToolBar *m_toolbar = nullptr;
    QLineEdit *m_place = nullptr;
    QPlainTextEdit *m_text = nullptr;
    bool m_centred = false;
};

// The PDF file "Udskriv fejl" offers when no printer is installed: Fejl.pdf
// in the documents folder the desktop names (made when missing), else in the
// home folder.
[[nodiscard]] QString errorPdfPath();

// The texts the dialog shows for a report.
[[nodiscard]] QString errorPlaceText(const QString &place);
[[nodiscard]] QString errorDescriptionText(int number, const QString &description);

} // namespace fjk
