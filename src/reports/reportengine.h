// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to the report engine: reading a report's rows and paging them.

#pragma once

#include "reportlayout.h"

#include <QStringList>
#include <QVector>

#include <functional>

class QPagedPaintDevice;

namespace fjk {

class Database;

// One record of a report, its values already in the form printed.
struct ReportRow
{
    QStringList values;                      // one per layout field
    QString group;                           // group header shown before it; empty = same group
    QVector<QVector<QStringList>> children;  // per child list: its rows' values
};

// What one print shows: the layout, the captions in force, and the rows in order.
struct ReportDocument
{
    ReportLayout layout;
    QStringList captions;  // per field; the own database's come from its definition
    QVector<int> shown;    // fields printed, in layout order
    QVector<ReportRow> rows;
    QString printedOn;     // dd-mm-yyyy
};

// A selection formula "{TABLE.COLUMN} = n"; an empty text selects every record.
struct SelectionFormula
{
    QString field;
    qint64 key = 0;
    [[nodiscard]] bool selectsAll() const { return field.isEmpty(); }
};
// Throws ReportError for anything but an empty text or a field of the layout
// compared with a whole number.
[[nodiscard]] SelectionFormula parseFormula(const ReportLayout &layout, const QString &formula);

// A sort field "+{name}" or "-{name}" naming a field of the layout.
struct SortField
{
    int field = -1;
    bool descending = false;
};
// Empty texts are skipped; none left gives the layout's own order. Throws
// ReportError for a malformed text or a name the layout does not know.
[[nodiscard]] QVector<SortField> parseSortFields(const ReportLayout &layout, const QStringList &sortFields);

// Looks up an own-database caption key ("NAVNFELT1"); the default reads the settings.
using CaptionSource = std::function<QString(const QString &key)>;

// Reads the report's rows through the program's connection (Danish order).
// Throws ReportError for a bad formula, sort field or layout expression.
[[nodiscard]] ReportDocument readReport(Database &db, const ReportLayout &layout, const QString &formula,
                                        const QStringList &sortFields, const CaptionSource &captions = {});

// Pages the document onto a printer or PDF writer whose page layout is set.
// Returns the number of pages; throws ReportError when the device cannot be painted on.
int renderReport(const ReportDocument &document, QPagedPaintDevice &device);

// The Danish name of a month, 1 to 12 ("Januar").
[[nodiscard]] QString danishMonth(int month);

} // namespace fjk
