// SPDX-License-Identifier: GPL-3.0-or-later
// The own database's build: the input checked, tables and settings written.

#include "owndbbuild.h"

#include "convert.h"
#include "database.h"
#include "owndbdefinition.h"
#include "settings.h"
#include "sqlstatement.h"

#include <sqlite3.h>

namespace fjk::OwnDbBuild {

namespace {

// True only for a non-empty text made of the ASCII digits 0 to 9, so "", " 5", "-3" and "5a" are
// false while "007" is true.
bool digitsOnly(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// The sort options of reports 29-31 named after a field: SORTID -> field.
constexpr std::array<std::pair<int, int>, 12> SortNames{{{89, 1},
                                                          {90, 2},
                                                          {91, 1},
                                                          {92, 2},
                                                          {93, 3},
                                                          {94, 4},
                                                          {95, 5},
                                                          {96, 1},
                                                          {97, 2},
                                                          {98, 3},
                                                          {99, 4},
                                                          {100, 5}}};

// Binds each value to its 1-based placeholder in list order, then steps until sql::step returns
// false, so the statement runs to the end and any result rows are dropped; values must match the
// '?' marks one for one.
void run(sqlite3 *handle, const QString &sql, const QList<QVariant> &values)
{
    sql::StatementPtr stmt = sql::prepare(handle, sql);
    for (int i = 0; i < values.size(); ++i)
        sql::bind(handle, stmt.get(), i + 1, values.at(i));
    while (sql::step(handle, stmt.get(), sql)) {
    }
}

} // namespace

// Lookups pass through unchanged. Lengths: "7" and "50" stay, "51" becomes "50", and "120" or
// "999999999999" become "50" on the size test alone, before toInt could overflow; "" or "x" also
// become "50". Names are trimmed, so a name of blanks becomes empty and the field counts as
// unused.
WizardInput normalized(const WizardInput &input)
{
    WizardInput out = input;
    // A database name of only spaces falls back to DefaultName; any other name is kept trimmed.
    out.databaseName = input.databaseName.trimmed().isEmpty() ? DefaultName : input.databaseName.trimmed();
    for (int i = 0; i < FieldCount; ++i) {
        out.names[i] = input.names[i].trimmed();
        const QString max = input.maxTexts[i];
        if (!digitsOnly(max))
            out.maxTexts[i] = QStringLiteral("50"); // only unnamed fields get here: they were not checked
        else if (max.size() > 2 || max.toInt() >= 51)
            out.maxTexts[i] = QStringLiteral("50");
    }
    return out;
}

// Returns the first failing check in this order: blank field 1, then a named field whose length is
// not digits, then two equal names. Lengths above 50 are not refused here; normalized caps them
// later.
std::optional<BuildRefusal> refusal(const WizardInput &input)
{
    if (input.names[0].trimmed().isEmpty())
        return BuildRefusal{QStringLiteral("Felt 1 må ikke være blankt."), QStringLiteral("FELT(1)")};
    // Only named fields need a numeric length; an unnamed field's length is never read.
    for (int i = 0; i < FieldCount; ++i) {
        if (!input.names[i].trimmed().isEmpty() && !digitsOnly(input.maxTexts[i]))
            return BuildRefusal{QStringLiteral("Max antal tegn for felt %1 skal være et tal.").arg(i + 1),
                                QStringLiteral("MAX(%1)").arg(i + 1)};
    }
    // The report dialog finds a sort order by its name: names must differ.
    for (int j = 1; j < FieldCount; ++j) {
        // Each named field is compared with every earlier one, trimmed and ignoring case, so
        // "Navn" in field 2 and " navn" in field 5 give "Felt 2 og felt 5" and point at field 5;
        // empty names never collide.
        const QString later = input.names[j].trimmed();
        if (later.isEmpty())
            continue;
        for (int i = 0; i < j; ++i) {
            if (QString::compare(input.names[i].trimmed(), later, Qt::CaseInsensitive) == 0)
                return BuildRefusal{QStringLiteral("Felt %1 og felt %2 har samme navn.").arg(i + 1).arg(j + 1),
                                    QStringLiteral("FELT(%1)").arg(j + 1)};
        }
    }
    return std::nullopt;
}

// Includes every field the input leaves unnamed, named before or not, and reports it only when at
// least one EDATA row holds a non-empty value in its column; the old name is given only when
// `before` was created.
QList<LostField> lostFields(Database &db, const OwnDbDefinition &before, const WizardInput &input)
{
    QList<LostField> lost;
    // Also fields unnamed already: their values may come from a restored
    // backup made under another definition (a first build after a restore).
    for (int n = 1; n <= FieldCount; ++n) {
        if (!input.names[n - 1].trimmed().isEmpty())
            continue;
        // The column is named from the field's number only.
        const QString sqlText = QStringLiteral("SELECT COUNT(*) FROM EDATA WHERE FELT%1 <> ''").arg(n);
        sql::StatementPtr stmt = sql::prepare(db.handle(), sqlText);
        int records = 0;
        // No row from the count leaves records at 0, so the field is not reported.
        if (sql::step(db.handle(), stmt.get(), sqlText))
            records = sqlite3_column_int(stmt.get(), 0);
        if (records > 0)
            lost.append({n, before.created ? before.field(n).name : QString(), records});
    }
    return lost;
}

// One line per field, with "1 post" for a single row and "%1 poster" otherwise. Example: field 3,
// once "Farve", with 4 rows gives "Felt 3 (Farve) har ikke længere et navn. Feltets indhold
// slettes i 4 poster. Vil du fortsætte?". An empty list gives only " Vil du fortsætte?".
QString lostFieldsQuestion(const QList<LostField> &lost)
{
    QStringList lines;
    for (const LostField &f : lost) {
        const QString records = f.records == 1 ? QStringLiteral("1 post") : QStringLiteral("%1 poster").arg(f.records);
        if (f.oldName.isEmpty())
            lines << QStringLiteral("Felt %1 har intet navn. Feltets indhold slettes i %2.").arg(f.number).arg(records);
        else
            lines << QStringLiteral("Felt %1 (%2) har ikke længere et navn. Feltets indhold slettes i %3.")
                         .arg(f.number)
                         .arg(f.oldName, records);
    }
    return lines.join(QLatin1Char('\n')) + QStringLiteral(" Vil du fortsætte?");
}

void writeTables(Database &db, const WizardInput &raw)
{
    // Normalized here as in writeSettings, so the tables and the settings store the same names and
    // database name.
    const WizardInput input = normalized(raw);
    sqlite3 *handle = db.handle();
    Transaction transaction(db);

    // The definition row: changed when it is there, else added (never a second).
    QList<QVariant> labels;
    // labels holds the twelve names and then the database name, the placeholder order of both the
    // UPDATE and the INSERT, so one list serves both; the INSERT writes LABELSID 1 as a literal,
    // not a bound value.
    QString assignments;
    for (int n = 1; n <= FieldCount; ++n) {
        labels << TextToField(input.names[n - 1], ToField::Text);
        assignments += QStringLiteral("LABELNAVN%1 = ?, ").arg(n);
    }
    labels << input.databaseName;
    run(handle, QStringLiteral("UPDATE ELABELS SET ") + assignments + QStringLiteral("LABELDBNAVN = ? WHERE LABELSID = 1"),
        labels);
    // sqlite3_changes counts the rows the UPDATE matched, even when their values were already
    // equal, so 0 means no row 1 exists and only then is one inserted.
    if (sqlite3_changes(handle) == 0) {
        QString columns = QStringLiteral("LABELSID");
        QString marks = QStringLiteral("1");
        for (int n = 1; n <= FieldCount; ++n) {
            columns += QStringLiteral(", LABELNAVN%1").arg(n);
            marks += QStringLiteral(", ?");
        }
        run(handle,
            QStringLiteral("INSERT INTO ELABELS (") + columns + QStringLiteral(", LABELDBNAVN) VALUES (") + marks
                + QStringLiteral(", ?)"),
            labels);
    }

    // Every unnamed field empty in every record: one pass over the table.
    QStringList sets;
    QStringList holding;
    for (int n = 1; n <= FieldCount; ++n) {
        // The names are already trimmed here. Example: fields 4 and 9 unnamed give "UPDATE EDATA
        // SET FELT4 = '', FELT9 = '' WHERE FELT4 IS NOT '' OR FELT9 IS NOT ''". The WHERE touches
        // only rows holding something, and IS NOT also matches NULL, so NULLs become ''.
        if (input.names[n - 1].isEmpty()) {
            sets << QStringLiteral("FELT%1 = ''").arg(n);
            holding << QStringLiteral("FELT%1 IS NOT ''").arg(n);
        }
    }
    // With all twelve fields named there is nothing to empty and no statement runs.
    if (!sets.isEmpty()) {
        run(handle,
            QStringLiteral("UPDATE EDATA SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ")
                + holding.join(QStringLiteral(" OR ")),
            {});
    }

    // The own database's reports offer their sort orders under the field names.
    for (const auto &[sortId, field] : SortNames) {
        // Each SortNames pair renames one SORTID in reports 29 to 31 after its field; an unnamed
        // field gives its sort option the converted empty name.
        run(handle,
            QStringLiteral("UPDATE SRAPSORT SET SORTERING = ? WHERE RAPPORTID IN (29, 30, 31) AND SORTID = ?"),
            {TextToField(input.names[field - 1], ToField::Text), sortId});
    }
    // Reached only when every statement above returned without throwing.
    transaction.commit();
}

// Writes 38 pairs in one call: "Oprettet", DBNAVN, and for each of the 12 fields its name, its
// length and its lookup flag as "1" or "0". The result is writeAll's.
bool writeSettings(const WizardInput &raw)
{
    const WizardInput input = normalized(raw);
    QList<QPair<QString, QString>> values;
    values << qMakePair(QStringLiteral("Oprettet"), QStringLiteral("True"))
           << qMakePair(QStringLiteral("DBNAVN"), input.databaseName);
    for (int n = 1; n <= FieldCount; ++n) {
        values << qMakePair(OwnDbKeys::name(n), input.names[n - 1])
               << qMakePair(OwnDbKeys::maxLength(n), input.maxTexts[n - 1])
               << qMakePair(OwnDbKeys::lookup(n), input.lookups[n - 1] ? QStringLiteral("1") : QStringLiteral("0"));
    }
    return Settings::writeAll(OwnDbKeys::Section, values);
}

} // namespace fjk::OwnDbBuild
