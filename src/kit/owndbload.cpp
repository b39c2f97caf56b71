// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the own database's definition under the error pattern.
#include "owndbload.h"

#include "errorpolicy.h"

namespace fjk {

std::optional<OwnDbDefinition> readOwnDbDefinition(AppContext &ctx, const QString &place)
{
    OwnDbDefinition own;
    const bool read = guarded(
        ctx, nullptr, place,
        [&own](Procedure &p) {
            p.step([&own] {
                own = OwnDbDefinition::read();
                own.checkMaxLengths();
            });
        },
        {}, OnClose::LeaveOnly);
    if (!read)
        return std::nullopt;
    return own;
}

} // namespace fjk
