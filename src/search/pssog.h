// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to the programs and games search PSSØG.

#pragma once

#include "searchbase.h"

namespace fjk {

// PSSØG: searches the programs and games, always within the kind chosen
// in the window.
class PSSOG final : public SearchBase
{
    Q_OBJECT

public:
    explicit PSSOG(AppContext &ctx, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(PSSOG)
};

} // namespace fjk
