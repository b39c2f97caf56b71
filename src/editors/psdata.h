// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to the programs and games editor PSDATA.

#pragma once

#include "editorbase.h"

namespace fjk {

// The programs and games editor: PPROGSPIL holds both kinds, and the window
// shows one kind at a time ("Spil" or "Programmer"), listed by title. What is
// saved or copied takes the kind shown.
class PSDATA final : public EditorBase
{
    Q_OBJECT

public:
    explicit PSDATA(AppContext &ctx, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(PSDATA)

    [[nodiscard]] static EditorDefinition makeDefinition();
};

} // namespace fjk
