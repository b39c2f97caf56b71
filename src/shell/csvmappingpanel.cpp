// SPDX-License-Identifier: GPL-3.0-or-later
// The import window's CSV column mapping.
#include "csvmappingpanel.h"

#include "csvmapping.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace fjk {

// This caption stands for a target with an empty column name. It is used both for the combo box
// item and for the list entries of unmapped columns.
QString ignoredColumnCaption()
{
    return QStringLiteral("ignorer");
}

// The list takes two thirds of the width and the combo box one third. The buddies give the access
// keys K and T.
CsvMappingPanel::CsvMappingPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pnlMapping"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *columnsColumn = new QVBoxLayout;
    auto *columnsLabel = new QLabel(QStringLiteral("Filens &kolonner og felterne, de gemmes i:"), this);
    m_columns = new QListWidget(this);
    m_columns->setObjectName(QStringLiteral("lstColumns"));
    m_columns->setAccessibleName(QStringLiteral("Filens kolonner og felterne, de gemmes i"));
    columnsLabel->setBuddy(m_columns);
    columnsColumn->addWidget(columnsLabel);
    columnsColumn->addWidget(m_columns, 1);
    auto *fieldColumn = new QVBoxLayout;
    auto *fieldLabel = new QLabel(QStringLiteral("Kolonnen gemmes i fel&tet:"), this);
    m_field = new QComboBox(this);
    m_field->setObjectName(QStringLiteral("cboField"));
    m_field->setAccessibleName(QStringLiteral("Kolonnen gemmes i feltet"));
    m_field->setMaxVisibleItems(20);
    fieldLabel->setBuddy(m_field);
    fieldColumn->addWidget(fieldLabel);
    fieldColumn->addWidget(m_field);
    fieldColumn->addStretch();
    layout->addLayout(columnsColumn, 2);
    layout->addLayout(fieldColumn, 1);
    // Moving through the list shows the chosen row's field in the combo box; showColumn blocks the
    // box's signals while it does so.
    connect(m_columns, &QListWidget::currentRowChanged, this, &CsvMappingPanel::showColumn);
    // `activated` only: the user's choice, by mouse or arrow keys, not the
    // combo box following the list.
    connect(m_field, &QComboBox::activated, this, &CsvMappingPanel::chooseField);
}

// The selected row is kept only when the same collection and the same header come back, so a remap
// of one file keeps its place. The mapping is padded with empty entries, meaning ignored, up to
// one per header column.
void CsvMappingPanel::setMapping(Collection collection, const QStringList &header, const QStringList &mapping)
{
    const bool sameFile = collection == m_collection && header == m_header;
    const int row = sameFile ? m_columns->currentRow() : 0;
    m_collection = collection;
    m_header = header;
    m_mapping = mapping;
    while (m_mapping.size() < m_header.size())
        m_mapping << QString();
    {
        // Signals are blocked while both widgets are rebuilt, so showColumn does not run on
        // half-filled rows. It is called once at the end instead.
        const QSignalBlocker blocker(m_field);
        m_field->clear();
        for (const Exchange::CsvTarget &target : Exchange::csvTargets(collection))
            m_field->addItem(target.column.isEmpty() ? ignoredColumnCaption() : target.caption, target.column);
    }
    {
        const QSignalBlocker blocker(m_columns);
        m_columns->clear();
        for (int i = 0; i < m_header.size(); ++i)
            m_columns->addItem(entryText(i));
    }
    // The old row is clamped to the new rows. For example, row 5 with a 3-column header gives row
    // 2. An empty header gives no current row, so showColumn disables the combo box.
    m_columns->setCurrentRow(std::max(0, std::min(row, static_cast<int>(m_header.size()) - 1)));
    showColumn(m_columns->currentRow());
}

// An entry reads "column: field". A blank header name becomes "(kolonne 2)" for row 1, and an
// unmapped column reads "Navn: ignorer".
QString CsvMappingPanel::entryText(int row) const
{
    const QString &target = m_mapping.at(row);
    const QString caption =
        target.isEmpty() ? ignoredColumnCaption() : Exchange::csvTargetCaption(m_collection, target);
    const QString name = m_header.at(row).trimmed().isEmpty() ? QStringLiteral("(kolonne %1)").arg(row + 1) : m_header.at(row);
    return QStringLiteral("%1: %2").arg(name, caption);
}

void CsvMappingPanel::showColumn(int row)
{
    const QSignalBlocker blocker(m_field);
    m_field->setEnabled(row >= 0 && row < m_mapping.size());
    if (!m_field->isEnabled())
        return;
    // findData gives -1 when the mapped column is not among this collection's targets, and the max
    // then shows the first item.
    m_field->setCurrentIndex(std::max(0, m_field->findData(m_mapping.at(row))));
}

// Runs only on the user's choice. Picking the field the row already has changes nothing and emits
// nothing, so mappingChanged means a real change of one row.
void CsvMappingPanel::chooseField(int index)
{
    const int row = m_columns->currentRow();
    if (row < 0 || row >= m_mapping.size() || index < 0)
        return;
    const QString target = m_field->itemData(index).toString();
    if (m_mapping.at(row) == target)
        return;
    m_mapping[row] = target;
    // Only the edited row's text is rewritten; the other entries stay as they are.
    m_columns->item(row)->setText(entryText(row));
    Q_EMIT mappingChanged();
}

} // namespace fjk
