// SPDX-License-Identifier: GPL-3.0-or-later
// The data grid's record selectors, left of its rows.
#pragma once

#include "gridmodel.h"
#include "style.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QTableView>

namespace fjk {

// Record selectors: a marker for the current row (red while it has unsaved
// edits) and "*" on the empty row for adding.
class RecordSelectors final : public QHeaderView
{
public:
    explicit RecordSelectors(QTableView *view) : QHeaderView(Qt::Vertical, view), m_view(view) {}

    QSize sizeHint() const override
    {
        QSize size = QHeaderView::sizeHint();
        // 270 twips become 18 pixels at 96 dpi (270 × 96 / 1440), so the selector column follows
        // the screen's DPI rather than the header's text.
        size.setWidth(twipsX(270));
        return size;
    }

protected:
    // The section background is drawn first, then any marker is painted over it.
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override
    {
        QStyleOptionHeader option;
        initStyleOption(&option);
        option.rect = rect;
        option.section = logicalIndex;
        option.position = QStyleOptionHeader::Middle;
        painter->save();
        style()->drawControl(QStyle::CE_HeaderSection, &option, painter, this);
        painter->restore();

        // A view whose model is not a GridModel gets plain sections with no markers.
        const auto *model = qobject_cast<const GridModel *>(m_view->model());
        if (!model)
            return;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // The new row is tested before the current row, so the adding row shows "*" even while it
        // is current.
        if (model->isNewRow(logicalIndex)) {
            painter->setPen(palette().color(QPalette::ButtonText));
            painter->drawText(rect, Qt::AlignCenter, QStringLiteral("*"));
        } else if (m_view->currentIndex().row() == logicalIndex) {
            const bool dirty = model->isDirty(logicalIndex);
            // For an 18 × 30 section, h is 9, so the triangle is 9 pixels tall and points right,
            // with its tip 4.5 pixels right of the centre.
            const int h = qMin(rect.height(), rect.width()) / 2;
            const QPointF c = QRectF(rect).center();
            const QPolygonF triangle{{c.x() - h / 2.0, c.y() - h / 2.0}, {c.x() + h / 2.0, c.y()},
                                     {c.x() - h / 2.0, c.y() + h / 2.0}};
            painter->setPen(Qt::NoPen);
            painter->setBrush(dirty ? QColor(0xb0, 0, 0) : palette().color(QPalette::ButtonText));
            painter->drawPolygon(triangle);
        }
        painter->restore();
    }

private:
    QTableView *m_view;
};

} // namespace fjk
