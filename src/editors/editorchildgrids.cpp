// SPDX-License-Identifier: GPL-3.0-or-later
// EditorBase: the child grids, which show and write the rows of the record shown.
#include "editorbase.h"

#include "datagrid.h"
#include "dberror.h"
#include "gridmodel.h"

namespace fjk {

void EditorBase::bindChildGrids()
{
    for (const ChildGridDef &def : std::as_const(m_def.childGrids)) {
        GridModel *model = m_form.grids.value(def.control).second;
        if (!model)
            continue;
        const QString parentKey = def.parentKeyColumn;
        const auto extra = def.beforeUpdate;
        // Every row written belongs to the record on screen, whatever the list
        // shows selected; without one there is nothing for it to belong to.
        model->beforeUpdate = [this, parentKey, extra](RowBuffer &row) {
            if (m_shownKey == 0)
                throw DbError(ErrorNo::NotUpdatable,
                              QStringLiteral("Rækken kan først gemmes, når posten, den hører til, er gemt."));
            row.setValue(parentKey, m_shownKey);
            if (extra)
                extra(row);
        };
    }
}

bool EditorBase::commitChildRows()
{
    for (const auto &grid : std::as_const(m_form.grids)) {
        if (!grid.first->commitCurrentRow())
            return false;
    }
    return true;
}

void EditorBase::readChildRows(int key)
{
    for (const ChildGridDef &grid : std::as_const(m_def.childGrids)) {
        GridModel *model = m_form.grids.value(grid.control).second;
        model->setQuery(grid.queryHead + QString::number(key) + grid.queryTail);
        model->refresh();
        Q_EMIT childRowsRead(grid.control);
        DataGrid *view = m_form.grids.value(grid.control).first;
        if (grid.selectFirstRow && model->resultRowCount() > 0 && view->currentRow() < 0)
            view->setCurrentRow(0);
    }
}

void EditorBase::emptyChildRows()
{
    // No record has key 0, so the grids show no rows.
    readChildRows(0);
}

DataGrid *EditorBase::childGrid(const QString &control) const
{
    return m_form.grids.value(control).first;
}

} // namespace fjk
