// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to the own database's editor EDATA.

#pragma once

#include "editorbase.h"
#include "owndbdefinition.h"

#include <optional>

namespace fjk {

// The own database's editor: the twelve columns of EDATA under the names the
// user gave them in the wizard. The definition is read once, at load (a
// maximum length that is no number goes to the error dialog); fields without
// a name are hidden yet keep and store their values.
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
    // `own` is nullopt when the definition could not be read: the window
    // is built over the settings as they are and closes before it shows.
    EDATA(AppContext &ctx, const std::optional<OwnDbDefinition> &own, QWidget *parent);

    int m_namedCount = 0;
};

} // namespace fjk
