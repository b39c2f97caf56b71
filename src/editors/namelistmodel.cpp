#include "namelistmodel.h"

namespace fjk {

namespace {

NameListModel::Span appendText(QString &buffer, QStringView text)
{
    const NameListModel::Span span{static_cast<quint32>(buffer.size()), static_cast<quint32>(text.size())};
    buffer.append(text);
    return span;
}

} // namespace

void NameListModel::Entries::reserve(qsizetype count)
{
    m_spans.reserve(count);
    m_keys.reserve(count);
}

void NameListModel::Entries::add(QStringView text, int key)
{
    m_spans.append(appendText(m_buffer, text));
    m_keys.append(key);
}

void NameListModel::setEntries(Entries entries)
{
    // Growing by doubling leaves up to half of the buffer unused.
    entries.m_buffer.squeeze();
    entries.m_spans.squeeze();
    entries.m_keys.squeeze();
    beginResetModel();
    m_buffer = std::move(entries.m_buffer);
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
    m_spans.append(appendText(m_buffer, text));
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
    m_spans[index] = appendText(m_buffer, text);
    const QModelIndex changed = this->index(index);
    Q_EMIT dataChanged(changed, changed, {Qt::DisplayRole});
}

QStringView NameListModel::textView(int index) const
{
    const Span span = m_spans.at(index);
    return QStringView(m_buffer).sliced(span.start, span.length);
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
    return parent.isValid() ? 0 : count();
}

QVariant NameListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return text(index.row());
    if (role == Qt::UserRole)
        return m_keys.at(index.row());
    return {};
}

} // namespace fjk
