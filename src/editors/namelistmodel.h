#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>

namespace fjk {

// The entries of an editor's name list: a text and a record key each, in
// the order they were added (the list is never sorted by the view).
class NameListModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    // Replaces every entry at once (one reset, however long the list).
    void setEntries(QList<QString> texts, QList<int> keys);
    void append(const QString &text, int key);
    void removeAt(int index);
    void setText(int index, const QString &text);

    [[nodiscard]] int count() const { return static_cast<int>(m_keys.size()); }
    [[nodiscard]] int key(int index) const { return m_keys.at(index); }
    [[nodiscard]] QString text(int index) const { return m_texts.at(index); }
    [[nodiscard]] int indexOfKey(int key) const { return static_cast<int>(m_keys.indexOf(key)); }
    [[nodiscard]] QStringList texts() const { return m_texts; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QList<QString> m_texts;
    QList<int> m_keys;
};

} // namespace fjk
