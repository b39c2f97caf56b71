// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to report layout files and the report catalogue.

#pragma once

#include <QHash>
#include <QPageLayout>
#include <QString>
#include <QStringList>
#include <QVector>

#include <stdexcept>

namespace fjk {

class Database;

// A fault the user can act on (a layout file, a formula, a printer, a file):
// shown as a message naming what failed, never as success.
class ReportError : public std::runtime_error
{
public:
    explicit ReportError(const QString &text) : std::runtime_error(text.toStdString()), m_text(text) {}
    [[nodiscard]] const QString &text() const noexcept { return m_text; }

private:
    QString m_text;
};

enum class FieldFormat { Text, Number, Date, YesNo, Stars, Options, Month };

// One value a report reads. Its name is how formulas and sort fields refer to
// it: "TABLE.COLUMN" for a column, "@NAME" for a value the layout computes.
struct LayoutField
{
    QString name;
    QString expression;     // SQL read for it (the column itself for TABLE.COLUMN)
    QString caption;
    QString captionSetting; // the own database: caption from this "EDB" key; unnamed = left out
    double width = 0;       // share of the line; 0 = read but not shown
    bool below = false;     // a list prints it under its row, captioned, not in a column
    Qt::Alignment align = Qt::AlignLeft;
    FieldFormat format = FieldFormat::Text;
    QHash<QString, QString> options; // stored value -> text shown (FieldFormat::Options)
};

// Rows of a child table printed under each record of a card.
struct ChildList
{
    QString caption;
    QString table;
    QString link;  // the child's column holding the parent's key
    QString order; // column or columns, as SQL
    QVector<LayoutField> fields;
};

enum class BodyKind { List, Card, Labels };
enum class GroupMode { None, Value, Initial };

// A report layout as read from its file in the reports folder (JSON).
struct ReportLayout
{
    QString file; // file name, for messages
    QString title; // "{DBNAVN}" stands for the own database's name
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    BodyKind kind = BodyKind::List;
    QString from;     // the rows read, joins included
    QString where;    // a condition every row read meets; empty = none
    QString keyField; // the field the current-record formula names
    QVector<LayoutField> fields;
    QStringList order; // default sort fields ("+{TABLE.COLUMN}")
    GroupMode group = GroupMode::None;
    // Headings only while the first sort field is one of these (a name, a
    // month): a heading of the first digit of a date helps no reader.
    QStringList groupFields;
    QVector<ChildList> children;
    // Labels: a sheet of columns x rows labels of this size in millimetres,
    // centred on the A4 page.
    int labelColumns = 3;
    int labelRows = 8;
    double labelWidth = 70;
    double labelHeight = 37;

    [[nodiscard]] int fieldIndex(const QString &name) const;
};

// Reads and checks a layout file; throws ReportError naming the file and the fault.
[[nodiscard]] ReportLayout loadLayout(const QString &path);
// Checks every table and column the layout names against the database.
void checkLayoutColumns(const ReportLayout &layout, const Database &db);

// Whether a text is a plain file name (no folder part), as FILNAVN must be.
[[nodiscard]] bool isPlainFileName(const QString &name);

} // namespace fjk
