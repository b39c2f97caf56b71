// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to the model behind an editor's name list.

#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>

#include <vector>

namespace fjk {

// The entries of an editor's name list: a text and a record key each, in
// the order they were added (the list is never sorted by the view).
// A list holds a whole collection (100,000 names and more) while the view
// shows a screenful: the texts are kept as UTF-8, end to end in blocks that
// never move once filled, and made into strings only when asked for.
class NameListModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    // A whole list gathered before it replaces the shown one.
    // Where an entry's text lies: its block, and its bytes in that block.
    struct Span
    {
        quint32 block = 0;
        quint32 start = 0;
        quint32 length = 0;
    };

    // Texts end to end in blocks of a fixed size (a longer text gets a
    // block of its own), so a growing list never copies what it holds.
    class TextBlocks
    {
    public:
        Span append(QStringView text);
        Span appendUtf8(QByteArrayView text);
        [[nodiscard]] QString text(const Span &span) const;
        void squeezeLast();

    private:
        QList<QByteArray> m_blocks;
    };

    class Entries
    {
    public:
        void reserve(qsizetype count);
        void add(QStringView text, int key);
        void addUtf8(QByteArrayView text, int key);
        // Puts the entries in another order: entry i becomes the one that was at order[i].
        void reorder(const std::vector<quint32> &order);
        [[nodiscard]] qsizetype size() const { return m_keys.size(); }

    private:
        friend class NameListModel;
        TextBlocks m_texts;
        QList<Span> m_spans;
        QList<int> m_keys;
    };

    using QAbstractListModel::QAbstractListModel;

    // Replaces every entry at once (one reset, however long the list).
    void setEntries(Entries entries);
    void setEntries(const QList<QString> &texts, const QList<int> &keys);
    void append(const QString &text, int key);
    void removeAt(int index);
    void setText(int index, const QString &text);

    [[nodiscard]] int count() const { return static_cast<int>(m_keys.size()); }
    [[nodiscard]] int key(int index) const { return m_keys.at(index); }
    [[nodiscard]] QString text(int index) const { return m_texts.text(m_spans.at(index)); }
    [[nodiscard]] int indexOfKey(int key) const { return static_cast<int>(m_keys.indexOf(key)); }
    [[nodiscard]] QStringList texts() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    // An entry added or changed later gets its text appended; what a change
    // or a removal leaves behind is dropped with the next whole list.
    TextBlocks m_texts;
    QList<Span> m_spans;
    QList<int> m_keys;
};

} // namespace fjk
