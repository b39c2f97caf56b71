// SPDX-License-Identifier: GPL-3.0-or-later
// The progress window of long work (a backup, a restore, an export or an
// import), with "Annuller".
#pragma once

#include <QProgressDialog>
#include <QString>

#include <functional>

class QWidget;

namespace fjk {

// Shown only when the work takes more than a moment. The callback answers
// false once cancelled.
class ProgressWindow final
{
public:
    ProgressWindow(QWidget *parent, const QString &label);
    Q_DISABLE_COPY_MOVE(ProgressWindow)
    [[nodiscard]] std::function<bool(qint64, qint64)> callback();

private:
    QProgressDialog m_dialog;
};

} // namespace fjk
