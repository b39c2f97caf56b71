// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to the own database's search ESØG.

#pragma once

#include "owndbdefinition.h"
#include "searchbase.h"

#include <optional>

namespace fjk {

// ESØG: searches the own database by the first five of its fields, under the
// names the user gave them. The definition is read once, at load (a maximum
// length that is no number goes to the error dialog).
class ESOG final : public SearchBase
{
    Q_OBJECT

public:
    explicit ESOG(AppContext &ctx, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(ESOG)

    [[nodiscard]] static SearchConfig makeConfig(const OwnDbDefinition &own);
    // A criterion's width in twips for a maximum length (0 counts as the column's 50).
    [[nodiscard]] static int boxWidthTwips(int storedMax);

private:
    // `own` is nullopt when the definition could not be read: the window
    // is built over the settings as they are and closes before it shows.
    ESOG(AppContext &ctx, const std::optional<OwnDbDefinition> &own, QWidget *parent);
};

} // namespace fjk
