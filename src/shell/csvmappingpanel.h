// SPDX-License-Identifier: GPL-3.0-or-later
// The import window's CSV column mapping: each column of the file and the
// field it fills, changed by list and combo box from the keyboard.
#pragma once

#include "collection.h"

#include <QStringList>
#include <QWidget>

class QComboBox;
class QListWidget;

namespace fjk {

// "Filens kolonner" with the field each one goes to ("ignorer" for none),
// and one combo box that changes the field of the chosen column.
class CsvMappingPanel final : public QWidget
{
    Q_OBJECT
public:
    explicit CsvMappingPanel(QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(CsvMappingPanel)

    // Shows the header of a file of `collection` and the field each column fills.
    void setMapping(Collection collection, const QStringList &header, const QStringList &mapping);
    [[nodiscard]] QStringList mapping() const { return m_mapping; }
    [[nodiscard]] QStringList header() const { return m_header; }

Q_SIGNALS:
    // The user chose another field for a column.
    void mappingChanged();

private:
    void showColumn(int row);
    void chooseField(int index);
    [[nodiscard]] QString entryText(int row) const;

    Collection m_collection = Collection::Contacts;
    QStringList m_header;
    QStringList m_mapping;
    QListWidget *m_columns;
    QComboBox *m_field;
};

// What the mapping calls a column that is not imported.
[[nodiscard]] QString ignoredColumnCaption();

} // namespace fjk
