// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to the video search VSØG.

#pragma once

#include "searchbase.h"

namespace fjk {

// VSØG: searches the video films by title, genre, director, number, stars,
// actor and borrower.
class VSOG final : public SearchBase
{
    Q_OBJECT

public:
    explicit VSOG(AppContext &ctx, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(VSOG)
};

} // namespace fjk
