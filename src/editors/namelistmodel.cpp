// SPDX-License-Identifier: GPL-3.0-or-later
// The model behind an editor's name list: a text and a record key per entry.

#include "namelistmodel.h"

namespace fjk {

namespace {

// Least capacity of a block; a longer text reserves its own length instead.
constexpr qsizetype BlockBytes = 64 * 1024;

} // namespace

NameListModel::Span NameListModel::TextBlocks::append(QStringView text)
{
    return appendUtf8(text.toUtf8());
}

NameListModel::Span NameListModel::TextBlocks::appendUtf8(QByteArrayView utf8)
{
    // A new block is begun when there is none or the text would pass the last block's reserved
    // capacity: with 65,530 of 65,536 bytes used, a 10-byte text starts a new block, and the full
    // one is squeezed first.
    if (m_blocks.isEmpty() || m_blocks.last().size() + utf8.size() > m_blocks.last().capacity()) {
        squeezeLast();
        QByteArray block;
        block.reserve(std::max(BlockBytes, utf8.size()));
        m_blocks.append(block);
    }
    QByteArray &block = m_blocks.last();
    // Block index, start offset and byte length are taken before the bytes are appended, so start
    // is the old block size.
    const Span span{static_cast<quint32>(m_blocks.size() - 1), static_cast<quint32>(block.size()),
                    static_cast<quint32>(utf8.size())};
    block.append(utf8);
    return span;
}

QString NameListModel::TextBlocks::text(const Span &span) const
{
    // Decodes only the span's bytes; bytes of removed or replaced entries stay in the block
    // unread.
    return QString::fromUtf8(m_blocks.at(span.block).constData() + span.start, span.length);
}

void NameListModel::TextBlocks::squeezeLast()
{
    if (!m_blocks.isEmpty())
        m_blocks.last().squeeze();
}

void NameListModel::Entries::reserve(qsizetype count)
{
    m_spans.reserve(count);
    m_keys.reserve(count);
}

void NameListModel::Entries::add(QStringView text, int key)
{
    m_spans.append(m_texts.append(text));
    m_keys.append(key);
}

void NameListModel::Entries::addUtf8(QByteArrayView text, int key)
{
    m_spans.append(m_texts.appendUtf8(text));
    m_keys.append(key);
}

// Rebuilds both lists from the old ones: with order {2, 0, 1}, entry 0 becomes the old entry 2.
void NameListModel::Entries::reorder(const std::vector<quint32> &order)
{
    Q_ASSERT(order.size() == static_cast<size_t>(m_keys.size()));
    QList<Span> spans;
    QList<int> keys;
    spans.reserve(m_spans.size());
    keys.reserve(m_keys.size());
    for (const quint32 i : order) {
        spans.append(m_spans.at(i));
        keys.append(m_keys.at(i));
    }
    m_spans = std::move(spans);
    m_keys = std::move(keys);
}

// Spare capacity is dropped before the lists are moved in, all inside one model reset.
void NameListModel::setEntries(Entries entries)
{
    entries.m_texts.squeezeLast();
    entries.m_spans.squeeze();
    entries.m_keys.squeeze();
    beginResetModel();
    m_texts = std::move(entries.m_texts);
    m_spans = std::move(entries.m_spans);
    m_keys = std::move(entries.m_keys);
    endResetModel();
}

void NameListModel::setEntries(const QList<QString> &texts, const QList<int> &keys)
{
    Q_ASSERT(texts.size() == keys.size());
    Entries entries;
    entries.reserve(keys.size());
    for (qsizetype i = 0; i < keys.size(); ++i)
        entries.add(texts.at(i), keys.at(i));
    setEntries(std::move(entries));
}

void NameListModel::append(const QString &text, int key)
{
    const int row = count();
    beginInsertRows({}, row, row);
    // Inside begin/endInsertRows, so a view adds just the one row.
    m_spans.append(m_texts.append(text));
    m_keys.append(key);
    endInsertRows();
}

void NameListModel::removeAt(int index)
{
    if (index < 0 || index >= count())
        return;
    beginRemoveRows({}, index, index);
    m_spans.removeAt(index);
    m_keys.removeAt(index);
    endRemoveRows();
}

void NameListModel::setText(int index, const QString &text)
{
    if (index < 0 || index >= count())
        return;
    // The new text is appended and the span repointed; the old bytes stay until the next whole
    // list.
    m_spans[index] = m_texts.append(text);
    const QModelIndex changed = this->index(index);
    Q_EMIT dataChanged(changed, changed, {Qt::DisplayRole});
}

QStringList NameListModel::texts() const
{
    QStringList all;
    all.reserve(count());
    for (int i = 0; i < count(); ++i)
        all.append(text(i));
    return all;
}

int NameListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: a valid parent has no rows.
    return parent.isValid() ? 0 : count();
}

QVariant NameListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    // The accessible text is the shown text; the record key comes under Qt::UserRole.
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return text(index.row());
    if (role == Qt::UserRole)
        return m_keys.at(index.row());
    return {};
}

} // namespace fjk
