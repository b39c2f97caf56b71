// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to the real dialog seam.

#pragma once

#include "dialogs.h"

#include <QPointer>

#include <QWidget>

namespace fjk {

// The program's dialogs, shown with Qt: message boxes, questions, input
// boxes, file dialogs, the error dialog and the program's modal windows.
class QtDialogs final : public Dialogs
{
public:
    QtDialogs() = default;

    // The main window: dialogs are owned by it once it is there.
    void setOwner(QWidget *owner) { m_owner = owner; }
    // The answer of the last error dialog (0 until one has been answered).
    [[nodiscard]] ErrorAnswer lastErrorAnswer() const noexcept { return m_lastAnswer; }

    void message(const QString &text, Icon icon, const QString &title, const QString &details) override;
    bool question(const QString &text, Icon icon, const QString &title, const QString &details) override;
    YesNoCancel questionYesNoCancel(const QString &text, Icon icon, const QString &title,
                                    const QString &details) override;
    QString inputBox(const QString &prompt, const QString &title, const QString &defaultText) override;
    QString openFile(const QString &title, const QString &folder, const QStringList &filters,
                     int *filterIndex) override;
    QString openFolder(const QString &title, const QString &folder) override;
    QString saveFile(const QString &title, const QString &suggestedPath, const QStringList &filters) override;
    ErrorAnswer errorDialog(const ErrorReport &report) override;
    int execModal(QDialog &dialog) override;

private:
    [[nodiscard]] QWidget *owner() const;

    QPointer<QWidget> m_owner;
    ErrorAnswer m_lastAnswer = ErrorAnswer::Retry;
};

// The program's title, shown by message boxes without a title of their own.
[[nodiscard]] QString programTitle();

} // namespace fjk
