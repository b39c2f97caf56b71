// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to the splash screen.

#pragma once

#include <QWidget>

namespace fjk {

// The splash screen shown while the program starts.
class SSplash final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SSplash)

public:
    explicit SSplash(QWidget *parent = nullptr);
    ~SSplash() override;

    // Shows the splash centred on the screen and paints it at once.
    void showNow();

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace fjk
