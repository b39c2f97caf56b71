// SPDX-License-Identifier: GPL-3.0-or-later
// The progress window of long work, with "Annuller".
#include "progresswindow.h"

#include <QCoreApplication>

namespace fjk {

ProgressWindow::ProgressWindow(QWidget *parent, const QString &label)
    : m_dialog(label, QStringLiteral("Annuller"), 0, 1000, parent)
{
    m_dialog.setWindowTitle(QStringLiteral("Fjordkisten"));
    m_dialog.setWindowModality(Qt::WindowModal);
    m_dialog.setMinimumDuration(700);
    m_dialog.setAutoClose(false);
    m_dialog.setAccessibleName(label);
    m_dialog.setValue(0);
}

std::function<bool(qint64, qint64)> ProgressWindow::callback()
{
    return [this](qint64 done, qint64 total) {
        // Example: done 250 of total 1000 gives 250. A total of 0 or less shows 0.
        m_dialog.setValue(total > 0 ? static_cast<int>(done * 1000 / total) : 0);
        // Lets the window paint and lets an "Annuller" click arrive while the work runs on this
        // thread.
        QCoreApplication::processEvents();
        return !m_dialog.wasCanceled();
    };
}

} // namespace fjk
