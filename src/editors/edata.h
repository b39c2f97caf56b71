#pragma once

#include "editorbase.h"
#include "owndbdefinition.h"

namespace fjk {

// The own database's editor: the twelve columns of EDATA under the names the
// user gave them in the wizard. The definition is read once, at load; fields
// without a name are hidden yet keep and store their values.
class EDATA final : public EditorBase
{
    Q_OBJECT

public:
    explicit EDATA(AppContext &ctx, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(EDATA)

    [[nodiscard]] static EditorDefinition makeDefinition(const OwnDbDefinition &own, const QString &databaseName);
    // A box width in twips for a maximum length (0 counts as the column's 50).
    [[nodiscard]] static int boxWidthTwips(int storedMax);

protected:
    void afterActivate() override;
    void toolButtonClicked(const QString &key) override;
    QString reportCaption() const override;

private:
    EDATA(AppContext &ctx, const OwnDbDefinition &own, QWidget *parent);

    int m_namedCount = 0;
};

} // namespace fjk
