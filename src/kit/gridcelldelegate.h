// SPDX-License-Identifier: GPL-3.0-or-later
// How the data grid's cells are edited.
#pragma once

#include "datagrid.h"
#include "widgethelpers.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>

namespace fjk {

// Cells are edited as plain text; the model converts. Filtered columns refuse keys.
class GridCellDelegate final : public QStyledItemDelegate
{
public:
    explicit GridCellDelegate(DataGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        auto *editor = new QLineEdit(parent);
        editor->setFrame(false);
        if (const KeyFilter filter = m_grid->columnKeyFilter(index.column()); filter != KeyFilter::None)
            installKeyFilter(editor, filter);
        return editor;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        if (auto *box = qobject_cast<QLineEdit *>(editor))
            box->setText(index.data(Qt::DisplayRole).toString());
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        if (auto *box = qobject_cast<QLineEdit *>(editor))
            model->setData(index, box->text(), Qt::EditRole);
    }

protected:
    // A key that moves the cursor writes the cell and closes it at once, then
    // moves as it does on a closed cell. Qt's delegate would close it later
    // from the event loop, when a click elsewhere may have closed the cell
    // already (and Qt then warns of an editor not its own), and would let
    // Tab wrap round to the first row. The key goes no further, so the
    // window does not take Enter in a cell for Enter on a row.
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            auto *editor = qobject_cast<QLineEdit *>(object);
            if (editor && DataGrid::isMoveKey(key->key(), key->modifiers())) {
                Q_EMIT commitData(editor);
                Q_EMIT closeEditor(editor, QAbstractItemDelegate::NoHint);
                m_grid->moveByKey(key->key(), key->modifiers());
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    DataGrid *m_grid;
};

} // namespace fjk
