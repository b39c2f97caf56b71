// SPDX-License-Identifier: GPL-3.0-or-later
// The data grid's column headings, with the grid's caption as a band above them.
#pragma once

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QTableView>

namespace fjk {

// Column headings with the grid's caption as a band above them.
class CaptionHeader final : public QHeaderView
{
public:
    explicit CaptionHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent) {}

    // Changing the caption changes the header's height, so the header and its parent table view
    // both lay out again before the viewport repaints.
    void setCaption(const QString &caption)
    {
        m_caption = caption;
        updateGeometry();
        if (auto *view = qobject_cast<QTableView *>(parentWidget()))
            view->updateGeometry();
        viewport()->update();
    }
    [[nodiscard]] const QString &caption() const { return m_caption; }

    // Zero when there is no caption, so the header is no taller than a plain one; otherwise one
    // text line plus 6 pixels, e.g. a font 14 pixels high gives a 20-pixel band.
    [[nodiscard]] int captionHeight() const { return m_caption.isEmpty() ? 0 : fontMetrics().height() + 6; }

    QSize sizeHint() const override
    {
        QSize size = QHeaderView::sizeHint();
        // The band is added on top of the height the headings themselves need.
        size.rheight() += captionHeight();
        return size;
    }

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override
    {
        // Each heading is drawn below the band, its rect cut at the top by the band's height.
        QHeaderView::paintSection(painter, rect.adjusted(0, captionHeight(), 0, 0), logicalIndex);
    }

    void paintEvent(QPaintEvent *event) override
    {
        QHeaderView::paintEvent(event);
        if (m_caption.isEmpty())
            return;
        // Painted after the headings, in viewport coordinates, so the band spans the visible width
        // whatever the horizontal scroll.
        QPainter painter(viewport());
        QStyleOptionHeader option;
        initStyleOption(&option);
        option.rect = QRect(0, 0, viewport()->width(), captionHeight());
        option.text = m_caption;
        option.textAlignment = Qt::AlignCenter;
        // Drawn by the style as a lone header section across the whole band.
        option.position = QStyleOptionHeader::OnlyOneSection;
        option.section = 0;
        style()->drawControl(QStyle::CE_Header, &option, &painter, this);
    }

    // The caption band is not a column heading: no sorting or resizing there.
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->position().y() < captionHeight())
            return event->accept();
        QHeaderView::mousePressEvent(event);
    }
    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        // Double clicks in the band are accepted here, so they never reach the section handles
        // below.
        if (event->position().y() < captionHeight())
            return event->accept();
        QHeaderView::mouseDoubleClickEvent(event);
    }

private:
    QString m_caption;
};

} // namespace fjk
