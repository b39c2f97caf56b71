// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to the picture editor BDATA.

#pragma once

#include "editorbase.h"

#include <optional>

class QLabel;
class QPushButton;

namespace fjk {

// The picture editor: one picture group of BBILLEDGRUPPE per record, its
// pictures (BBILLED) in a grid beside a thumbnail of the current row's
// picture, and the picture viewer for one picture or a slideshow.
class BDATA final : public EditorBase
{
    Q_OBJECT

public:
    explicit BDATA(AppContext &ctx, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(BDATA)

    [[nodiscard]] static EditorDefinition makeDefinition();

    // The slideshow delay in whole seconds from the answer typed: its leading
    // number ("." as decimal point) rounded half to even, 0 without one.
    [[nodiscard]] static double leadingNumber(const QString &answer);
    [[nodiscard]] static long long roundHalfEven(double value);

    [[nodiscard]] QLabel *thumbnail() const { return m_thumbnail; }

private:
    void placeThumbnail();
    void ShowThumbnail();
    void emptyThumbnail();
    void TDBGrid1_DblClick();
    void cmdVisBillede_Click();
    void StartSlideshow();
    [[nodiscard]] QString currentReference() const;

    QLabel *m_thumbnail = nullptr;
    QPushButton *m_show = nullptr;
    QPushButton *m_slideshow = nullptr;
};

} // namespace fjk
