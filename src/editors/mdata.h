// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to the music editor MDATA.

#pragma once

#include "editorbase.h"

namespace fjk {

// The music editor: one album of MMUSIK per record, with its songs (MSANGE)
// and soloists (MSOLISTER) in two grids. An album is by one named group or
// by mixed artists; a copy takes the soloists along.
class MDATA final : public EditorBase
{
    Q_OBJECT

public:
    explicit MDATA(AppContext &ctx, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(MDATA)

    [[nodiscard]] static EditorDefinition makeDefinition();

    // The list text of an album by the sort option (1 "Gruppe", 2 "Titel").
    [[nodiscard]] static QString albumText(const QString &group, const QString &title, int groupKind,
                                           int sortOption);

protected:
    void showRecordExtras(const RowValues &row) override;
    void afterNewRecord() override;
    void optionClicked(const QString &group, int option) override;
    void afterCopy(int sourceKey, int copyKey) override;

private:
    void placeGroupOptions();
    // Named group (false) or mixed artists (true): which box is usable and
    // whether the songs show their own artist.
    void showGroupKind(bool mixed);
    // The soloists of album oldKey are copied to album newKey.
    void CopyRecordGruppe(int oldKey, int newKey);
};

} // namespace fjk
