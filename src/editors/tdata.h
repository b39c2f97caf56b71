#pragma once

#include "editorbase.h"

namespace fjk {

// The contacts editor: one person of TPERSON per record.
class TDATA final : public EditorBase
{
    Q_OBJECT

public:
    explicit TDATA(AppContext &ctx, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(TDATA)

    [[nodiscard]] static EditorDefinition makeDefinition();
};

} // namespace fjk
