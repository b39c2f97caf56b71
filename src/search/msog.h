// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to the music search MSØG.

#pragma once

#include "searchbase.h"

namespace fjk {

// MSØG: searches the music albums, also by song title and soloist.
class MSOG final : public SearchBase
{
    Q_OBJECT

public:
    explicit MSOG(AppContext &ctx, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(MSOG)
};

} // namespace fjk
