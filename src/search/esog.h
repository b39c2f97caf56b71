#pragma once

#include "owndbdefinition.h"
#include "searchbase.h"

namespace fjk {

// ESØG: searches the own database by the first five of its fields, under the
// names the user gave them. The definition is read once, at load.
class ESOG final : public SearchBase
{
    Q_OBJECT

public:
    explicit ESOG(AppContext &ctx, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(ESOG)

    [[nodiscard]] static SearchConfig makeConfig(const OwnDbDefinition &own);
    // A criterion's width in twips for a maximum length (0 counts as the column's 50).
    [[nodiscard]] static int boxWidthTwips(int storedMax);
};

} // namespace fjk
