// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to the contacts editor TDATA.

#pragma once

#include "editorbase.h"

namespace fjk {

// The contacts editor: one person of TPERSON per record.
class TDATA final : public EditorBase
{
    Q_OBJECT

public:
    explicit TDATA(AppContext &ctx, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(TDATA)

    [[nodiscard]] static EditorDefinition makeDefinition();

protected:
    void buttonClicked(const QString &control) override;

private:
    // "Overfør adresse til &Word": a letter to the contact shown.
    void cmdWord_Click();
};

} // namespace fjk
