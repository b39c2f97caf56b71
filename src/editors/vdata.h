// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to the video editor VDATA.

#pragma once

#include "editorbase.h"

namespace fjk {

// The video editor: one film of VFILM per record, listed by its tape number
// ("0012 Titel") or by title, with its actors (VMEDVIRK) in a grid.
class VDATA final : public EditorBase
{
    Q_OBJECT

public:
    explicit VDATA(AppContext &ctx, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(VDATA)

    [[nodiscard]] static EditorDefinition makeDefinition();
};

} // namespace fjk
