// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a report's rows: formula and sort fields checked, then one query.

// Reading a report: the formula and sort fields checked against the layout,
// then one query through the program's connection, the number bound.
#include "reportengine.h"

#include "database.h"
#include "dberror.h"
#include "settings.h"
#include "sqlstatement.h"
#include "textcompare.h"

#include <QDate>
#include <QRegularExpression>

#include <sqlite3.h>

namespace fjk {

namespace {

// Turns one stored value into the text printed for it, by the field's format. A null gives empty
// text, except for YesNo and Stars, where it reads as 0 and so prints "Nej" or no stars.
QString formatValue(const LayoutField &field, const QVariant &value)
{
    switch (field.format) {
    case FieldFormat::Text:
        return value.isNull() ? QString() : value.toString().trimmed();
    case FieldFormat::Number:
        return value.isNull() ? QString() : QString::number(value.toLongLong());
    case FieldFormat::Date: {
        if (value.isNull())
            return {};
        // Only the first ten characters are read, so a stored date with a time still prints as
        // dd-MM-yyyy; a text that is no ISO date prints as stored.
        const QDate date = QDate::fromString(value.toString().left(10), Qt::ISODate);
        return date.isValid() ? date.toString(QStringLiteral("dd-MM-yyyy")) : value.toString();
    }
    case FieldFormat::YesNo:
        return value.toLongLong() != 0 ? QStringLiteral("Ja") : QStringLiteral("Nej");
    case FieldFormat::Stars:
        // Clamped to 0..5 stars: 7 prints "*****", and -2 prints nothing.
        return QString(static_cast<int>(qBound(qint64(0), value.toLongLong(), qint64(5))), QLatin1Char('*'));
    case FieldFormat::Options:
        // A value missing from the options map prints as stored.
        return value.isNull() ? QString() : field.options.value(value.toString(), value.toString());
    case FieldFormat::Month:
        return value.isNull() ? QString() : danishMonth(value.toInt());
    }
    return value.toString();
}

// Column i of the query is field i, since the list keeps the fields' order; readReport relies on
// this when it reads each row by index.
QString selectList(const QVector<LayoutField> &fields)
{
    QStringList parts;
    for (const LayoutField &f : fields)
        parts << QLatin1Char('(') + f.expression + QLatin1Char(')');
    return parts.join(QStringLiteral(", "));
}

// The SQL is built from the layout's texts, so a failure to prepare it is reported as a fault of
// the layout file, naming that file.
sql::StatementPtr prepareFor(const ReportLayout &layout, Database &db, const QString &sql)
{
    try {
        return sql::prepare(db.handle(), sql);
    } catch (const DbError &e) {
        throw ReportError(QStringLiteral("Rapportfilen \"%1\" kan ikke bruges: %2").arg(layout.file, e.description()));
    }
}

// Value mode heads empty values "(ingen)". Every other mode takes the filing letter of the value.
QString groupText(GroupMode mode, const QString &value)
{
    if (mode == GroupMode::Value)
        return value.isEmpty() ? QStringLiteral("(ingen)") : value;
    // The heading follows the order the rows were sorted in.
    return text::filingLetter(value);
}

// The field whose value heads each group, or -1 for no headings: only while
// the list is sorted first by a field the layout groups by.
int groupingField(const ReportLayout &layout, const QVector<SortField> &sorts)
{
    // Only the first sort field can give headings. For example, with groupFields ["@NAVN"], a list
    // sorted first on @NAVN is headed by that field's index, while one sorted first on a date gets
    // -1.
    if (layout.group == GroupMode::None || sorts.isEmpty())
        return -1;
    const int first = sorts.constFirst().field;
    for (const QString &name : layout.groupFields)
        if (layout.fieldIndex(name) == first)
            return first;
    return -1;
}

} // namespace

QString danishMonth(int month)
{
    static const char *const names[] = {"Januar", "Februar", "Marts",     "April",   "Maj",      "Juni",
                                        "Juli",   "August",  "September", "Oktober", "November", "December"};
    // Months outside 1..12, such as 0 or 13, give empty text.
    return month >= 1 && month <= 12 ? QString::fromLatin1(names[month - 1]) : QString();
}

SelectionFormula parseFormula(const ReportLayout &layout, const QString &formula)
{
    SelectionFormula out;
    // A blank formula leaves the selection as default-built.
    if (formula.trimmed().isEmpty())
        return out;
    // The only accepted form is "{FIELD} = digits". At most 18 digits, so the key always fits in a
    // long long: "{MEDLEM.NR} = 42" gives field "MEDLEM.NR" and key 42.
    static const QRegularExpression re(QStringLiteral("^\\s*\\{([^{}]+)\\}\\s*=\\s*(\\d{1,18})\\s*$"));
    const auto m = re.match(formula);
    if (!m.hasMatch())
        throw ReportError(QStringLiteral("Udvælgelsen \"%1\" til rapportfilen \"%2\" er ugyldig.").arg(formula, layout.file));
    if (layout.fieldIndex(m.captured(1)) < 0)
        throw ReportError(QStringLiteral("Udvælgelsen \"%1\" nævner et felt, der ikke er i rapportfilen \"%2\".")
                              .arg(formula, layout.file));
    out.field = m.captured(1);
    out.key = m.captured(2).toLongLong();
    return out;
}

QVector<SortField> parseSortFields(const ReportLayout &layout, const QStringList &sortFields)
{
    // Each entry is "+{NAME}" (ascending) or "-{NAME}" (descending). Blank entries are skipped,
    // and the first bad entry throws.
    static const QRegularExpression re(QStringLiteral("^([+-])\\{([^{}]+)\\}$"));
    QVector<SortField> out;
    for (const QString &text : sortFields) {
        const QString t = text.trimmed();
        if (t.isEmpty())
            continue;
        const auto m = re.match(t);
        if (!m.hasMatch())
            throw ReportError(QStringLiteral("Sorteringen \"%1\" til rapportfilen \"%2\" er ugyldig.").arg(t, layout.file));
        const int index = layout.fieldIndex(m.captured(2));
        if (index < 0)
            throw ReportError(QStringLiteral("Sorteringen \"%1\" nævner et felt, der ikke er i rapportfilen \"%2\".")
                                  .arg(t, layout.file));
        out.append({index, m.captured(1) == QLatin1String("-")});
    }
    return out;
}

ReportDocument readReport(Database &db, const ReportLayout &layout, const QString &formula,
                          const QStringList &sortFields, const CaptionSource &captions)
{
    // The columns are checked first, before any SQL is built or prepared.
    checkLayoutColumns(layout, db);
    const SelectionFormula selection = parseFormula(layout, formula);
    QVector<SortField> sorts = parseSortFields(layout, sortFields);
    // When the caller gives no usable sort field, blank ones included, the layout's default order
    // is used.
    if (sorts.isEmpty())
        sorts = parseSortFields(layout, layout.order);

    ReportDocument doc;
    doc.layout = layout;
    if (doc.layout.title.contains(QLatin1String("{DBNAVN}")))
        doc.layout.title.replace(QLatin1String("{DBNAVN}"),
                                 captions ? captions(QStringLiteral("DBNAVN")) : Settings::read(Settings::DbNavn));
    doc.printedOn = QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy"));
    // doc.captions holds one caption for each field, matched by index. A field goes into doc.shown
    // only when it has a width and, if its caption comes from a setting, that caption is not
    // blank.
    for (int i = 0; i < layout.fields.size(); ++i) {
        const LayoutField &f = layout.fields.at(i);
        QString caption = f.caption;
        if (!f.captionSetting.isEmpty())
            caption = captions ? captions(f.captionSetting) : Settings::read("EDB", f.captionSetting);
        doc.captions << caption;
        // A field of the own database without a name is not in use.
        if (f.width > 0 && !(f.captionSetting.size() && caption.trimmed().isEmpty()))
            doc.shown << i;
    }

    QString sqlText = QStringLiteral("SELECT ") + selectList(layout.fields) + QStringLiteral(" FROM ") + layout.from;
    QStringList conditions;
    if (!layout.where.trimmed().isEmpty())
        conditions << QLatin1Char('(') + layout.where + QLatin1Char(')');
    // The key is compared with parameter ?1 and bound after prepare, so it is never written into
    // the SQL text.
    if (!selection.selectsAll())
        conditions << QLatin1Char('(') + layout.fields.at(layout.fieldIndex(selection.field)).expression
                          + QStringLiteral(") = ?1");
    if (!conditions.isEmpty())
        sqlText += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    QStringList order;
    for (const SortField &s : std::as_const(sorts))
        order << QStringLiteral("(%1) COLLATE NOCASE %2")
                     .arg(layout.fields.at(s.field).expression, s.descending ? QStringLiteral("DESC") : QStringLiteral("ASC"));
    // Equal sort values keep one order from print to print.
    order << QLatin1Char('(') + layout.fields.at(layout.fieldIndex(layout.keyField)).expression + QLatin1Char(')');
    sqlText += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));

    sql::StatementPtr stmt = prepareFor(layout, db, sqlText);
    if (!selection.selectsAll())
        sql::bind(db.handle(), stmt.get(), 1, selection.key);

    // Each child query is prepared once, then reset and rebound for every parent row.
    std::vector<sql::StatementPtr> childStatements;
    for (const ChildList &c : layout.children)
        childStatements.push_back(prepareFor(
            layout, db,
            QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?1%4")
                .arg(selectList(c.fields), c.table, c.link,
                     c.order.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + c.order)));

    const int keyIndex = layout.fieldIndex(layout.keyField);
    // Headings follow the sort actually used, which is the layout's default when the caller gave
    // none.
    const int groupField = groupingField(layout, sorts);
    QString lastGroup;
    bool first = true;
    const int n = static_cast<int>(layout.fields.size());
    while (sql::step(db.handle(), stmt.get())) {
        ReportRow row;
        row.values.reserve(n);
        for (int i = 0; i < n; ++i)
            row.values << formatValue(layout.fields.at(i), sql::column(stmt.get(), i, false));
        // A heading is set only on the first row and on each row whose group text differs from the
        // row before; an empty row.group means no heading. For example, Value mode over "A", "A",
        // "B" heads the first and third rows.
        if (groupField >= 0) {
            const QString g = groupText(layout.group, row.values.at(groupField));
            if (first || g != lastGroup)
                row.group = g;
            lastGroup = g;
        }
        // This is cleared after every row, even when nothing is grouped.
        first = false;
        if (!childStatements.empty()) {
            // The key is read raw rather than formatted, so the child's link column is compared
            // with the stored value itself.
            const QVariant key = sql::column(stmt.get(), keyIndex, false);
            for (std::size_t c = 0; c < childStatements.size(); ++c) {
                sqlite3_stmt *cs = childStatements[c].get();
                // A reset is needed before the statement can run again for the next parent.
                sqlite3_reset(cs);
                sql::bind(db.handle(), cs, 1, key);
                const ChildList &list = layout.children.at(static_cast<int>(c));
                QVector<QStringList> rows;
                while (sql::step(db.handle(), cs)) {
                    QStringList values;
                    for (int i = 0; i < list.fields.size(); ++i)
                        values << formatValue(list.fields.at(i), sql::column(cs, i, false));
                    rows << values;
                }
                // One list is appended for each child list, even when it is empty, so
                // row.children[c] always matches layout.children[c].
                row.children << rows;
            }
        }
        doc.rows << row;
    }
    return doc;
}

} // namespace fjk
