#include "namelistmodel.h"

namespace fjk {

void NameListModel::setEntries(QList<QString> texts, QList<int> keys)
{
    Q_ASSERT(texts.size() == keys.size());
    beginResetModel();
    m_texts = std::move(texts);
    m_keys = std::move(keys);
    endResetModel();
}

void NameListModel::append(const QString &text, int key)
{
    const int row = count();
    beginInsertRows({}, row, row);
    m_texts.append(text);
    m_keys.append(key);
    endInsertRows();
}

void NameListModel::removeAt(int index)
{
    if (index < 0 || index >= count())
        return;
    beginRemoveRows({}, index, index);
    m_texts.removeAt(index);
    m_keys.removeAt(index);
    endRemoveRows();
}

void NameListModel::setText(int index, const QString &text)
{
    if (index < 0 || index >= count())
        return;
    m_texts[index] = text;
    const QModelIndex changed = this->index(index);
    Q_EMIT dataChanged(changed, changed, {Qt::DisplayRole});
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
        return m_texts.at(index.row());
    if (role == Qt::UserRole)
        return m_keys.at(index.row());
    return {};
}

} // namespace fjk
