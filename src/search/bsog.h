// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to the picture search BSØG.

#pragma once

#include "searchbase.h"

namespace fjk {

// BSØG: searches the picture groups by name, medium and resolution, and by
// the titles and file paths of their pictures.
class BSOG final : public SearchBase
{
    Q_OBJECT

public:
    explicit BSOG(AppContext &ctx, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(BSOG)
};

} // namespace fjk
