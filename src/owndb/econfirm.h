// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to the own database's confirmation box ECONFIRM.

#pragma once

#include <QDialog>

namespace fjk {

// ECONFIRM: says that the own database has been built and where to open it.
class ECONFIRM final : public QDialog
{
    Q_OBJECT

public:
    explicit ECONFIRM(QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(ECONFIRM)

protected:
    void showEvent(QShowEvent *event) override;
};

} // namespace fjk
