// SPDX-License-Identifier: GPL-3.0-or-later
// Paging a report: titles, captions, page numbers, rows and cards never split.

// Paging a report: every page of a list or card gets the title, the date, the
// column captions and "Side n af m"; a row or a card line is never split by a
// page. Labels get nothing but the labels, where the sheet has them.
#include "reportengine.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextLayout>

#include <cmath>
#include <vector>

namespace fjk {

namespace {

enum class Font { Body, Bold, Title, Group };

struct Item
{
    QRectF rect;
    QString text;
    int flags = 0;
    Font font = Font::Body;
    bool rule = false; // a line along the rect's top
};

using Page = QVector<Item>;

constexpr double MmPerInch = 25.4;

QFont bodyFont()
{
    return QFont(QStringLiteral("Sans Serif"), 9);
}

// Room kept between a label's edge and its text.
constexpr double LabelPadXMm = 4;
constexpr double LabelPadYMm = 3;
// Narrower than this a label holds no address.
constexpr double LeastLabelTextMm = 15;

// Where the text of each label of a sheet goes, in the painter's coordinates
// (the page's margins already taken off). The labels sit where the sheet has
// them, whatever the margins; the margins only keep the text off the edges the
// printer cannot reach.
QVector<QRectF> labelTextRects(const ReportLayout &layout, const QPagedPaintDevice &device)
{
    const QPageLayout page = device.pageLayout();
    const QRectF full = page.fullRect(QPageLayout::Millimeter);
    const QRectF paint = page.paintRect(QPageLayout::Millimeter);
    const double xPerMm = device.logicalDpiX() / MmPerInch;
    const double yPerMm = device.logicalDpiY() / MmPerInch;
    const double left = (full.width() - layout.labelColumns * layout.labelWidth) / 2;
    const double top = (full.height() - layout.labelRows * layout.labelHeight) / 2;
    // Every label's text starts as far in as the left margin puts the first's.
    const double inset = std::max(LabelPadXMm, paint.left() - left);
    QVector<QRectF> rects;
    for (int row = 0; row < layout.labelRows; ++row)
        for (int column = 0; column < layout.labelColumns; ++column) {
            QRectF mm(left + column * layout.labelWidth, top + row * layout.labelHeight, layout.labelWidth,
                      layout.labelHeight);
            mm = mm.adjusted(inset, LabelPadYMm, -LabelPadXMm, -LabelPadYMm).intersected(paint);
            mm.translate(-paint.topLeft());
            rects << QRectF(mm.x() * xPerMm, mm.y() * yPerMm, mm.width() * xPerMm, mm.height() * yPerMm);
        }
    return rects;
}

class Pager
{
public:
    Pager(const ReportDocument &doc, QPagedPaintDevice &device) : m_doc(doc), m_device(&device)
    {
        m_fonts[0] = bodyFont();
        m_fonts[1] = m_fonts[0];
        m_fonts[1].setBold(true);
        m_fonts[2] = QFont(QStringLiteral("Sans Serif"), 14, QFont::Bold);
        m_fonts[3] = QFont(QStringLiteral("Sans Serif"), 10, QFont::Bold);
        for (int i = 0; i < 4; ++i)
            m_metrics.emplace_back(m_fonts[i], &device);
        m_width = device.width();
        m_height = device.height();
        m_gap = device.logicalDpiY() * 0.06;
        m_pad = device.logicalDpiX() * 0.05;
        for (int field : m_doc.shown) {
            if (m_doc.layout.kind == BodyKind::List && m_doc.layout.fields.at(field).below)
                m_belowFields << field;
            else
                m_columnFields << field;
        }
        // Records that run over more than one line are told apart by a rule.
        m_ruleBetweenRows = !m_belowFields.isEmpty() || !m_doc.layout.children.isEmpty();
        for (int field : std::as_const(m_belowFields))
            m_belowCaptionWidth = std::max(m_belowCaptionWidth,
                                           metrics(Font::Bold).horizontalAdvance(m_doc.captions.at(field)));
        m_belowCaptionWidth = std::min(m_belowCaptionWidth + 3 * m_pad, m_width * 0.25);
        layoutColumns();
        if (m_doc.layout.kind == BodyKind::Labels) {
            m_labelRects = labelTextRects(m_doc.layout, device);
            return;
        }
        m_headerHeight = lineHeight(Font::Title) + m_gap;
        if (m_doc.layout.kind == BodyKind::List)
            m_headerHeight += captionsHeight() + m_gap;
        m_footerHeight = lineHeight(Font::Body) + m_gap;
    }

    [[nodiscard]] const QFont &font(Font f) const { return m_fonts[static_cast<int>(f)]; }

    QVector<Page> paginate()
    {
        newPage();
        switch (m_doc.layout.kind) {
        case BodyKind::List:
            for (const ReportRow &row : m_doc.rows)
                addListRow(row);
            break;
        case BodyKind::Card:
            for (int i = 0; i < m_doc.rows.size(); ++i)
                addCard(m_doc.rows.at(i), i > 0);
            break;
        case BodyKind::Labels:
            addLabels();
            break;
        }
        return m_pages;
    }

    void paint(QPainter &p, const Page &page, int number, int count) const
    {
        if (m_doc.layout.kind == BodyKind::Labels) {
            paintItems(p, page);
            return;
        }
        // Page header: title on the left, the date on the right, captions under them.
        const double titleHeight = lineHeight(Font::Title);
        p.setFont(font(Font::Title));
        p.drawText(QRectF(0, 0, m_width * 0.75, titleHeight), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   m_doc.layout.title);
        p.setFont(font(Font::Body));
        p.drawText(QRectF(m_width * 0.75, 0, m_width * 0.25, titleHeight),
                   Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, m_doc.printedOn);
        if (m_doc.layout.kind == BodyKind::List) {
            const double top = titleHeight + m_gap;
            p.setFont(font(Font::Bold));
            for (int c = 0; c < m_columns.size(); ++c) {
                const int field = m_columnFields.at(c);
                int flags = int(m_doc.layout.fields.at(field).align) | Qt::AlignTop;
                (void)textHeight(Font::Bold, m_doc.captions.at(field), cell(c, 0, 0).width(), &flags);
                p.drawText(cell(c, top, captionsHeight()), flags, m_doc.captions.at(field));
            }
            const double y = top + captionsHeight() + m_gap / 2;
            p.drawLine(QPointF(0, y), QPointF(m_width, y));
        }
        paintItems(p, page);
        p.setFont(font(Font::Body));
        p.drawText(QRectF(0, m_height - lineHeight(Font::Body), m_width, lineHeight(Font::Body)),
                   Qt::AlignHCenter | Qt::AlignBottom | Qt::TextSingleLine,
                   QStringLiteral("Side %1 af %2").arg(number).arg(count));
    }

private:
    void paintItems(QPainter &p, const Page &page) const
    {
        for (const Item &item : page) {
            if (item.rule) {
                p.drawLine(item.rect.topLeft(), item.rect.topRight());
                continue;
            }
            p.setFont(font(item.font));
            p.drawText(item.rect, item.flags, item.text);
        }
    }

    [[nodiscard]] const QFontMetricsF &metrics(Font f) const { return m_metrics[static_cast<std::size_t>(f)]; }
    [[nodiscard]] double lineHeight(Font f) const { return metrics(f).height(); }

    // Height of a text in a width: one line when it fits, else wrapped.
    [[nodiscard]] double textHeight(Font f, const QString &text, double width, int *flags) const
    {
        const QFontMetricsF &fm = metrics(f);
        if (text.isEmpty() || (fm.horizontalAdvance(text) <= width && !text.contains(QLatin1Char('\n')))) {
            *flags |= Qt::TextSingleLine;
            return fm.height();
        }
        // Wrapped at blanks; a word wider than the column (an address of a
        // web page) is broken anywhere rather than run into the margin.
        int wrap = Qt::TextWordWrap;
        for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            if (fm.horizontalAdvance(word) > width) {
                wrap = Qt::TextWrapAnywhere;
                break;
            }
        *flags |= wrap;
        return fm.boundingRect(QRectF(0, 0, width, 1e9), wrap, text).height();
    }

    // The lines a wrapped text falls into in a width, as drawText breaks them.
    [[nodiscard]] QStringList wrappedLines(Font f, const QString &text, double width, int flags) const
    {
        QString marked = text;
        marked.replace(QLatin1Char('\n'), QChar::LineSeparator);
        QTextLayout layout(marked, font(f), m_device);
        QTextOption option;
        option.setWrapMode((flags & Qt::TextWordWrap) ? QTextOption::WordWrap : QTextOption::WrapAnywhere);
        layout.setTextOption(option);
        QStringList lines;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            QString piece = marked.mid(line.textStart(), line.textLength());
            if (piece.endsWith(QChar::LineSeparator))
                piece.chop(1);
            lines << piece;
        }
        layout.endLayout();
        return lines;
    }

    // How many of the lines, from the first, fit in a height (at least one).
    [[nodiscard]] qsizetype linesThatFit(Font f, const QStringList &lines, qsizetype first, double width, int flags,
                                         double height) const
    {
        const QFontMetricsF &fm = metrics(f);
        qsizetype count = std::max<qsizetype>(1, static_cast<qsizetype>(height / fm.lineSpacing()));
        count = std::min(count, lines.size() - first);
        while (count > 1
               && fm.boundingRect(QRectF(0, 0, width, 1e9), flags, lines.mid(first, count).join(QLatin1Char('\n')))
                          .height()
                      > height)
            --count;
        return count;
    }

    [[nodiscard]] double pageBodyHeight() const { return bodyBottom() - m_headerHeight; }

    void layoutColumns()
    {
        double total = 0;
        for (int field : std::as_const(m_columnFields))
            total += m_doc.layout.fields.at(field).width;
        double x = 0;
        for (int field : std::as_const(m_columnFields)) {
            const double w = total > 0 ? m_width * m_doc.layout.fields.at(field).width / total : 0;
            m_columns << qMakePair(x, w);
            x += w;
        }
    }

    [[nodiscard]] QRectF cell(int column, double top, double height) const
    {
        const auto &[x, w] = m_columns.at(column);
        return QRectF(x, top, std::max(0.0, w - m_pad), height);
    }

    [[nodiscard]] double captionsHeight() const
    {
        double h = lineHeight(Font::Bold);
        for (int c = 0; c < m_columns.size(); ++c) {
            int flags = 0;
            h = std::max(h, textHeight(Font::Bold, m_doc.captions.at(m_columnFields.at(c)), cell(c, 0, 0).width(), &flags));
        }
        return h;
    }

    [[nodiscard]] double bodyBottom() const { return m_height - m_footerHeight; }

    void newPage()
    {
        m_pages.append(Page());
        m_y = m_headerHeight;
    }

    // Starts a new page unless the height fits below; a page that holds
    // nothing yet takes it anyway (it can hold no more on the next).
    void reserve(double height)
    {
        if (m_y + height > bodyBottom() && m_y > m_headerHeight)
            newPage();
    }

    void add(const QRectF &rect, const QString &text, int flags, Font f)
    {
        m_pages.last().append({rect, text, flags, f, false});
    }

    void addRule(double y) { m_pages.last().append({QRectF(0, y, m_width, 0), QString(), 0, Font::Body, true}); }

    void addListRow(const ReportRow &row)
    {
        addRowCells(row);
        if (m_belowFields.isEmpty() && row.children.isEmpty())
            return;
        const double indent = m_width * 0.04;
        for (int field : std::as_const(m_belowFields))
            if (!row.values.at(field).isEmpty())
                addLine(m_doc.captions.at(field), row.values.at(field), indent, m_belowCaptionWidth);
        // A list leaves out a child list without rows; a card says "(ingen)".
        for (int c = 0; c < m_doc.layout.children.size() && c < row.children.size(); ++c)
            if (!row.children.at(c).isEmpty())
                addChildList(m_doc.layout.children.at(c), row.children.at(c), indent);
        m_y += m_gap / 2;
    }

    void addRowCells(const ReportRow &row)
    {
        QVector<int> flags(m_columns.size(), 0);
        double height = lineHeight(Font::Body);
        for (int c = 0; c < m_columns.size(); ++c)
            height = std::max(height, textHeight(Font::Body, row.values.at(m_columnFields.at(c)), cell(c, 0, 0).width(),
                                                 &flags[c]));
        const double groupHeight = row.group.isEmpty() ? 0 : lineHeight(Font::Group) + m_gap;
        const double ruleHeight = m_ruleBetweenRows && row.group.isEmpty() ? m_gap : 0;
        // A group header stays with its first row.
        reserve(groupHeight + ruleHeight + std::min(height, pageBodyHeight() - groupHeight - ruleHeight));
        if (!row.group.isEmpty()) {
            add(QRectF(0, m_y + m_gap / 2, m_width, lineHeight(Font::Group)), row.group,
                Qt::AlignLeft | Qt::TextSingleLine, Font::Group);
            m_y += groupHeight;
        } else if (ruleHeight > 0 && m_y > m_headerHeight) {
            addRule(m_y + ruleHeight / 2);
            m_y += ruleHeight;
        }
        if (m_y + height <= bodyBottom()) {
            for (int c = 0; c < m_columns.size(); ++c) {
                const int field = m_columnFields.at(c);
                add(cell(c, m_y, height), row.values.at(field), flags[c] | int(m_doc.layout.fields.at(field).align),
                    Font::Body);
            }
            m_y += height;
            return;
        }
        // Taller than a page (long notes): the row goes on over the next
        // pages, line by line, rather than lose what the page cannot hold.
        QVector<QStringList> lines(m_columns.size());
        QVector<qsizetype> done(m_columns.size(), 0);
        for (int c = 0; c < m_columns.size(); ++c)
            lines[c] = wrappedLines(Font::Body, row.values.at(m_columnFields.at(c)), cell(c, 0, 0).width(), flags[c]);
        while (true) {
            const double room = bodyBottom() - m_y;
            double used = lineHeight(Font::Body);
            bool more = false;
            for (int c = 0; c < m_columns.size(); ++c) {
                if (done[c] >= lines[c].size())
                    continue;
                const double width = cell(c, 0, 0).width();
                const qsizetype n = linesThatFit(Font::Body, lines[c], done[c], width, flags[c], room);
                const QString piece = lines[c].mid(done[c], n).join(QLatin1Char('\n'));
                const double h = metrics(Font::Body).boundingRect(QRectF(0, 0, width, 1e9), flags[c], piece).height();
                const int field = m_columnFields.at(c);
                add(cell(c, m_y, h), piece, flags[c] | int(m_doc.layout.fields.at(field).align), Font::Body);
                used = std::max(used, h);
                done[c] += n;
                more = more || done[c] < lines[c].size();
            }
            m_y += used;
            if (!more)
                break;
            newPage();
        }
    }

    // A captioned value: the caption from `left`, the value after `labelWidth`.
    void addLine(const QString &caption, const QString &value, double left, double labelWidth)
    {
        const Font valueFont = Font::Body;
        const double valueLeft = left + labelWidth;
        const double valueWidth = m_width - valueLeft;
        int flags = 0;
        const double h = std::max(lineHeight(Font::Bold), textHeight(valueFont, value, valueWidth, &flags));
        if (h <= pageBodyHeight()) {
            reserve(h);
            if (!caption.isEmpty())
                add(QRectF(left, m_y, labelWidth - m_pad, h), caption, Qt::AlignLeft | Qt::TextWordWrap, Font::Bold);
            add(QRectF(valueLeft, m_y, valueWidth, h), value, flags | Qt::AlignLeft, valueFont);
            m_y += h;
            return;
        }
        // Taller than a page (long notes): on over the next pages rather
        // than cut off at the foot of this one.
        reserve(3 * lineHeight(Font::Bold));
        const QStringList lines = wrappedLines(valueFont, value, valueWidth, flags);
        bool first = true;
        for (qsizetype done = 0; done < lines.size();) {
            if (!first)
                newPage();
            const qsizetype n = linesThatFit(valueFont, lines, done, valueWidth, flags, bodyBottom() - m_y);
            const QString piece = lines.mid(done, n).join(QLatin1Char('\n'));
            const double pieceHeight = std::max(
                lineHeight(Font::Bold),
                metrics(valueFont).boundingRect(QRectF(0, 0, valueWidth, 1e9), flags, piece).height());
            if (first && !caption.isEmpty())
                add(QRectF(left, m_y, labelWidth - m_pad, lineHeight(Font::Bold)), caption,
                    Qt::AlignLeft | Qt::TextWordWrap, Font::Bold);
            add(QRectF(valueLeft, m_y, valueWidth, pieceHeight), piece, flags | Qt::AlignLeft, valueFont);
            m_y += pieceHeight;
            done += n;
            first = false;
        }
    }

    void addCard(const ReportRow &row, bool separate)
    {
        if (separate) {
            reserve(3 * lineHeight(Font::Body));
            m_y += m_gap;
            addRule(m_y);
            m_y += m_gap;
        }
        bool headline = true;
        for (int field : m_doc.shown) {
            const QString &value = row.values.at(field);
            if (headline) {
                // The first field names the record.
                int flags = 0;
                const double h = textHeight(Font::Group, value, m_width, &flags);
                reserve(h + lineHeight(Font::Body));
                add(QRectF(0, m_y, m_width, h), value, flags | Qt::AlignLeft, Font::Group);
                m_y += h + m_gap;
                headline = false;
                continue;
            }
            if (!value.isEmpty())
                addLine(m_doc.captions.at(field), value, 0, m_width * 0.28);
        }
        for (int c = 0; c < m_doc.layout.children.size() && c < row.children.size(); ++c)
            addChildList(m_doc.layout.children.at(c), row.children.at(c));
    }

    // The caption from `left`, the rows' columns indented under it.
    void addChildList(const ChildList &list, const QVector<QStringList> &rows, double left = 0)
    {
        double total = 0;
        for (const LayoutField &f : list.fields)
            total += std::max(0.0, f.width);
        const double indent = left + m_width * 0.04;
        const double width = m_width - indent;
        auto columnRect = [&](int i, double top, double height) {
            double x = indent;
            for (int k = 0; k < i; ++k)
                x += total > 0 ? width * list.fields.at(k).width / total : 0;
            const double w = total > 0 ? width * list.fields.at(i).width / total : 0;
            return QRectF(x, top, std::max(0.0, w - m_pad), height);
        };
        m_y += m_gap;
        const double captionHeight = lineHeight(Font::Bold);
        reserve(2 * captionHeight + lineHeight(Font::Body));
        add(QRectF(left, m_y, m_width - left, captionHeight), list.caption, Qt::AlignLeft | Qt::TextSingleLine,
            Font::Bold);
        m_y += captionHeight;
        if (rows.isEmpty()) {
            add(QRectF(indent, m_y, width, lineHeight(Font::Body)), QStringLiteral("(ingen)"),
                Qt::AlignLeft | Qt::TextSingleLine, Font::Body);
            m_y += lineHeight(Font::Body);
            return;
        }
        for (int i = 0; i < list.fields.size(); ++i)
            if (list.fields.at(i).width > 0)
                add(columnRect(i, m_y, captionHeight), list.fields.at(i).caption,
                    int(list.fields.at(i).align) | Qt::TextSingleLine, Font::Bold);
        m_y += captionHeight;
        for (const QStringList &values : rows) {
            QVector<int> flags(list.fields.size(), 0);
            double h = lineHeight(Font::Body);
            for (int i = 0; i < list.fields.size(); ++i)
                if (list.fields.at(i).width > 0)
                    h = std::max(h, textHeight(Font::Body, values.at(i), columnRect(i, 0, 0).width(), &flags[i]));
            reserve(h);
            for (int i = 0; i < list.fields.size(); ++i)
                if (list.fields.at(i).width > 0)
                    add(columnRect(i, m_y, h), values.at(i), flags[i] | int(list.fields.at(i).align), Font::Body);
            m_y += h;
        }
    }

    void addLabels()
    {
        const qsizetype perPage = m_labelRects.size();
        qsizetype slot = 0;
        for (const ReportRow &row : m_doc.rows) {
            if (slot == perPage) {
                newPage();
                slot = 0;
            }
            const QRectF &rect = m_labelRects.at(slot++);
            QStringList lines;
            for (int field : m_doc.shown)
                if (!row.values.at(field).trimmed().isEmpty())
                    lines << row.values.at(field).simplified();
            // One line a value, as many as the label holds, centred top to bottom.
            const QFontMetricsF &fm = metrics(Font::Body);
            const qsizetype fit = std::min<qsizetype>(lines.size(), static_cast<qsizetype>(rect.height() / fm.height()));
            double y = rect.top() + (rect.height() - fit * fm.height()) / 2;
            for (qsizetype i = 0; i < fit; ++i) {
                add(QRectF(rect.left(), y, rect.width(), fm.height()),
                    fm.elidedText(lines.at(i), Qt::ElideRight, rect.width()), Qt::AlignLeft | Qt::TextSingleLine,
                    Font::Body);
                y += fm.height();
            }
        }
    }

    const ReportDocument &m_doc;
    QPagedPaintDevice *m_device;
    QFont m_fonts[4];
    std::vector<QFontMetricsF> m_metrics;
    double m_width = 0;
    double m_height = 0;
    double m_gap = 0;
    double m_pad = 0;
    double m_headerHeight = 0;
    double m_footerHeight = 0;
    double m_y = 0;
    QVector<QPair<double, double>> m_columns; // x and width of each field in a column
    QVector<int> m_columnFields;              // the fields a list prints in columns (a card: all shown)
    QVector<int> m_belowFields;               // the fields a list prints under each row
    bool m_ruleBetweenRows = false;
    double m_belowCaptionWidth = 0;           // room for the captions of the fields under a row
    QVector<QRectF> m_labelRects;             // the text of each label on a sheet
    QVector<Page> m_pages;
};

} // namespace

int renderReport(const ReportDocument &document, QPagedPaintDevice &device)
{
    if (document.layout.kind == BodyKind::Labels) {
        // Checked before a page is begun: a refused print leaves no empty file.
        const double xPerMm = device.logicalDpiX() / MmPerInch;
        const double line = QFontMetricsF(bodyFont(), &device).height();
        for (const QRectF &rect : labelTextRects(document.layout, device))
            if (rect.width() < LeastLabelTextMm * xPerMm || rect.height() < line)
                throw ReportError(QStringLiteral("Margenerne er for store til etiketterne: der er ikke plads til "
                                                 "teksten på alle etiketter på arket."));
    }
    QPainter painter;
    if (!painter.begin(&device))
        throw ReportError(QStringLiteral("Rapporten \"%1\" kan ikke sendes til udskrift.").arg(document.layout.title));
    Pager pager(document, device);
    const QVector<Page> pages = pager.paginate();
    for (int i = 0; i < pages.size(); ++i) {
        if (i > 0 && !device.newPage()) {
            painter.end();
            throw ReportError(QStringLiteral("Side %1 af rapporten \"%2\" kunne ikke udskrives.")
                                  .arg(i + 1)
                                  .arg(document.layout.title));
        }
        pager.paint(painter, pages.at(i), i + 1, static_cast<int>(pages.size()));
    }
    if (!painter.end())
        throw ReportError(QStringLiteral("Rapporten \"%1\" kunne ikke gøres færdig.").arg(document.layout.title));
    return static_cast<int>(pages.size());
}

} // namespace fjk
