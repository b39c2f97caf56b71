// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to the contacts search TSØG.

#pragma once

#include "searchbase.h"

namespace fjk {

// TSØG: searches the contacts by name, address, postal code and birth date.
class TSOG final : public SearchBase
{
    Q_OBJECT

public:
    explicit TSOG(AppContext &ctx, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(TSOG)
};

} // namespace fjk
