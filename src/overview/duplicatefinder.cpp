// SPDX-License-Identifier: GPL-3.0-or-later
// Finds records of a collection that look the same: one pass over the main
// table (or the pictures) with a key per record, grouped in a hash.

#include "duplicatefinder.h"

#include "columncaptions.h"
#include "database.h"
#include "sqlstatement.h"
#include "textcompare.h"

#include <QDate>
#include <QDir>
#include <QHash>

#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <numeric>
#include <string>
#include <string_view>
#include <vector>

namespace fjk {

namespace {

// Returns a view into SQLite's own buffer for the column. The view is good only until the
// statement steps or resets, or the column is read again as another type. A NULL column gives an
// empty view. The text is fetched before its byte count, so the count is for the UTF-8 form.
std::string_view columnText(sqlite3_stmt *stmt, int column)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, column));
    return text ? std::string_view(text, static_cast<size_t>(sqlite3_column_bytes(stmt, column))) : std::string_view();
}

// Copies the column into a QString, so the value outlives the next step of the statement.
QString columnString(sqlite3_stmt *stmt, int column)
{
    const std::string_view text = columnText(stmt, column);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Every public entry that reads the database starts here, so a closed database fails with
// EngineError before any statement is prepared.
void requireOpen(const Database &db)
{
    if (!db.isOpen())
        throw DbError(ErrorNo::EngineError, QStringLiteral("Databasen er ikke åben."));
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// A title or name as compared: blanks around it and runs of blanks inside
// do not count, nor do case and accents. Empty for a blank text.
QByteArray nameKey(std::string_view text)
{
    // Each thread has one buffer that every call reuses. It is cleared but not freed, so its
    // capacity carries over from record to record.
    thread_local std::string simple;
    simple.clear();
    bool blank = false;
    for (const char c : text) {
        if (isBlank(c)) {
            // A blank only marks that a space is owed. Blanks before the first kept character are
            // dropped, and blanks after the last one are never written out. For example, "  Den
            // lille\tpige " becomes "Den lille pige".
            blank = !simple.empty();
            continue;
        }
        if (blank)
            simple.push_back(' ');
        blank = false;
        simple.push_back(c);
    }
    // An all-blank text gives an empty key, and every caller takes that as "no name" and skips the
    // record.
    return simple.empty() ? QByteArray() : text::matchKey(simple);
}

// Groups of keys by union: records joined through any shared token end in one group.
class Unions
{
public:
    // Every index starts as the root of its own group.
    explicit Unions(int count) : m_parent(count) { std::iota(m_parent.begin(), m_parent.end(), 0); }
    int find(int i)
    {
        // Path halving: each step points the node at its grandparent, so later finds on the same
        // chain take fewer steps.
        while (m_parent[i] != i) {
            m_parent[i] = m_parent[m_parent[i]];
            i = m_parent[i];
        }
        return i;
    }
    // Hangs a's root under b's root. Joining two indexes that already share a root changes
    // nothing.
    void join(int a, int b) { m_parent[find(a)] = find(b); }

private:
    std::vector<int> m_parent;
};

// Each group's keys are sorted first, so keys.first() is the lowest key and can break ties. Every
// group built in this file has at least two keys, so first() always has an element.
QList<DuplicateGroup> sorted(QList<DuplicateGroup> groups)
{
    for (DuplicateGroup &g : groups)
        std::sort(g.keys.begin(), g.keys.end());
    // Stable sort by caption with text::compareNoCase. Groups with equal captions are ordered by
    // their lowest key, so the order is the same on every run.
    std::stable_sort(groups.begin(), groups.end(), [](const DuplicateGroup &a, const DuplicateGroup &b) {
        const int order = text::compareNoCase(a.caption, b.caption);
        return order != 0 ? order < 0 : a.keys.first() < b.keys.first();
    });
    return groups;
}

// Films, albums and programs: a title and one more column (`second`). One
// key per record, sorted, and the runs of equal keys are the groups: a
// hundred thousand films make no more than that many small allocations.
// The caption is made by `caption` from the first record's title and column.
QList<DuplicateGroup> byTitleAnd(Database &db, Collection collection, const QString &second, bool secondIsText,
                                 const std::function<QString(const QString &, const QString &)> &caption)
{
    const CollectionDescriptor &c = describe(collection);
    sqlite3 *h = db.handle();
    // Names from our own descriptor table and the fixed list of callers.
    const sql::StatementPtr stmt =
        sql::prepare(h, QStringLiteral("SELECT %1, TITEL, %2 FROM %3").arg(c.key, second, c.table));
    struct Entry
    {
        size_t hash; // sorted on first: keys mostly differ there, without comparing bytes
        QByteArray key;
        int id;
    };
    std::vector<Entry> entries;
    while (sql::step(h, stmt.get())) {
        // The title is column 1. A record whose title is blank gets no key and can never be part
        // of a group.
        QByteArray key = nameKey(columnText(stmt.get(), 1));
        if (key.isEmpty())
            continue;
        // The zero byte keeps the end of the title apart from the second part. This way a title
        // ending in the second part's first letters cannot match a different title.
        key.append('\0');
        // A NULL second column becomes "-", so two records that both lack a year or artist match
        // each other. A blank text gives an empty key instead, so a blank value and a NULL do not
        // match. The key for "Cirkus" with year 1998 is the title key, a zero byte, and then
        // "1998".
        if (sqlite3_column_type(stmt.get(), 2) == SQLITE_NULL)
            key.append('-');
        else if (secondIsText)
            key.append(nameKey(columnText(stmt.get(), 2)));
        else
            key.append(QByteArray::number(sqlite3_column_int64(stmt.get(), 2)));
        // The hash is stored in the entry so the sort can compare sizes before it compares bytes.
        const size_t hash = qHash(key);
        entries.push_back({hash, std::move(key), sqlite3_column_int(stmt.get(), 0)});
    }
    // After sorting, equal keys sit next to each other with their ids ascending. Two different
    // keys that share a hash are still kept apart by the byte comparison.
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        if (a.hash != b.hash)
            return a.hash < b.hash;
        if (a.key != b.key)
            return a.key < b.key;
        return a.id < b.id;
    });

    // Reads the title and the second column of the group's first record, for the caption.
    const sql::StatementPtr first =
        sql::prepare(h, QStringLiteral("SELECT TITEL, %1 FROM %2 WHERE %3 = ?").arg(second, c.table, c.key));
    QList<DuplicateGroup> groups;
    // The loop walks the runs of equal keys. With keys [x, x, y], the first run [0, 2) becomes a
    // group of two, and y alone is skipped.
    for (size_t i = 0; i < entries.size();) {
        size_t end = i + 1;
        while (end < entries.size() && entries[end].hash == entries[i].hash && entries[end].key == entries[i].key)
            ++end;
        if (end - i > 1) {
            DuplicateGroup group;
            for (size_t k = i; k < end; ++k)
                group.keys.append(entries[k].id);
            // The statement is reset before each new bind, because it has already been stepped for
            // the previous group.
            sqlite3_reset(first.get());
            sqlite3_bind_int(first.get(), 1, group.keys.first());
            // If that record cannot be read, the caption stays empty and the group is still kept.
            if (sql::step(h, first.get()))
                group.caption = caption(columnString(first.get(), 0).simplified(), columnString(first.get(), 1).simplified());
            groups.append(std::move(group));
        }
        i = end;
    }
    return sorted(std::move(groups));
}

QList<DuplicateGroup> contacts(Database &db)
{
    sqlite3 *h = db.handle();
    const sql::StatementPtr stmt =
        sql::prepare(h, QStringLiteral("SELECT PERSONID, FORNAVN, EFTERNAVN, TLFNRPRIVAT, FAXNRPRIVAT, MOBILNRPRIVAT, "
                                       "TLFNRFIRMA, FAXNRFIRMA, MOBILNRFIRMA, EMAIL FROM TPERSON"));
    struct Person
    {
        int key;
        QStringList reach; // numbers and e-mail addresses as compared
    };
    struct Named
    {
        QString caption;
        QList<Person> people;
    };
    QHash<QByteArray, Named> byName;
    while (sql::step(h, stmt.get())) {
        // First name and last name are joined with one space and keyed together. A person with
        // both names blank gives " ", which has an empty key and is skipped. The names are copied
        // into `full` before any later column is read.
        const std::string_view first = columnText(stmt.get(), 1), last = columnText(stmt.get(), 2);
        std::string full(first);
        full.push_back(' ');
        full.append(last);
        const QByteArray name = nameKey(full);
        if (name.isEmpty())
            continue;
        Person person{sqlite3_column_int(stmt.get(), 0), {}};
        // Columns 3 to 8 are the six telephone and fax numbers. Each one is counted only if
        // phoneKey leaves at least six digits.
        for (int column = 3; column <= 8; ++column) {
            if (const QString phone = phoneKey(columnString(stmt.get(), column)); !phone.isEmpty())
                person.reach << phone;
        }
        // An e-mail address is trimmed and case-folded, and it counts only if it contains "@".
        if (const QString mail = columnString(stmt.get(), 9).trimmed().toCaseFolded(); mail.contains(u'@'))
            person.reach << mail;
        // A person with no number and no address shares nothing with anyone, so that person cannot
        // be a double.
        if (person.reach.isEmpty())
            continue;
        // byName[name] inserts an empty entry the first time a name is seen.
        Named &named = byName[name];
        // The caption is the first person's name as written, with blanks simplified.
        if (named.people.isEmpty())
            named.caption = QString::fromUtf8(full.data(), static_cast<qsizetype>(full.size())).simplified();
        named.people.append(std::move(person));
    }

    QList<DuplicateGroup> groups;
    // A QHash is walked in no fixed order; sorted() puts the result in order at the end.
    for (const Named &named : std::as_const(byName)) {
        if (named.people.size() < 2)
            continue;
        // Within one name: joined by any number or address in common.
        Unions unions(static_cast<int>(named.people.size()));
        QHash<QString, int> seen;
        for (int i = 0; i < named.people.size(); ++i) {
            for (const QString &token : named.people.at(i).reach) {
                const auto it = seen.constFind(token);
                if (it == seen.cend())
                    seen.insert(token, i);
                else
                    unions.join(i, *it);
            }
        }
        // People are gathered by their root, so each component is one group of the same name.
        QHash<int, QList<int>> components;
        for (int i = 0; i < named.people.size(); ++i)
            components[unions.find(i)].append(named.people.at(i).key);
        for (const QList<int> &keys : std::as_const(components)) {
            // Only components with two or more people are doubles. Their keys are sorted later in
            // sorted().
            if (keys.size() > 1)
                groups.append({named.caption, keys});
        }
    }
    return sorted(std::move(groups));
}

QList<DuplicateGroup> pictureGroups(Database &db)
{
    sqlite3 *h = db.handle();
    // Because rows come in order of group key, places in `keys` are handed out in ascending key
    // order.
    const sql::StatementPtr stmt = sql::prepare(
        h, QStringLiteral("SELECT BILLEDGRUPPEID, REFERENCE FROM BBILLED WHERE REFERENCE IS NOT NULL ORDER BY BILLEDGRUPPEID"));
    QHash<QString, int> firstGroupOf; // file -> the first group that has it
    QHash<int, int> index;             // group key -> its place in `keys`
    QList<int> keys;
    QList<std::pair<int, int>> shared; // places of two groups with a file in common
    while (sql::step(h, stmt.get())) {
        // References that are blank after pictureKey are skipped, so empty references never tie
        // groups together.
        const QString file = pictureKey(columnString(stmt.get(), 1));
        if (file.isEmpty())
            continue;
        const int group = sqlite3_column_int(stmt.get(), 0);
        // A group seen for the first time takes the next free place in `keys`.
        auto place = index.constFind(group);
        if (place == index.cend()) {
            place = index.insert(group, static_cast<int>(keys.size()));
            keys.append(group);
        }
        // Each file remembers the first group that had it. A later, different group with the same
        // file adds a pair. The same file twice in one group adds nothing.
        const auto first = firstGroupOf.constFind(file);
        if (first == firstGroupOf.cend())
            firstGroupOf.insert(file, *place);
        else if (*first != *place)
            shared.append({*first, *place});
    }
    // If no file is shared, there are no groups.
    if (shared.isEmpty())
        return {};
    Unions unions(static_cast<int>(keys.size()));
    for (const auto &[a, b] : std::as_const(shared))
        unions.join(a, b);
    // Only roots reached from a shared pair become components. Groups that share no file stay out
    // of the result.
    QHash<int, QList<int>> components;
    for (const auto &[a, b] : std::as_const(shared)) {
        Q_UNUSED(b)
        components.insert(unions.find(a), {});
    }
    // Each group is added to its root's component, if that root has one. Every component gets at
    // least the two groups of its pair.
    for (int i = 0; i < keys.size(); ++i) {
        const auto it = components.find(unions.find(i));
        if (it != components.end())
            it->append(keys.at(i));
    }

    const sql::StatementPtr name =
        sql::prepare(h, QStringLiteral("SELECT NAVN FROM BBILLEDGRUPPE WHERE BILLEDGRUPPEID = ?"));
    QList<DuplicateGroup> groups;
    // Sorting the members makes the lowest key the one whose name becomes the caption.
    for (QList<int> &members : components) {
        std::sort(members.begin(), members.end());
        sqlite3_reset(name.get());
        sqlite3_bind_int(name.get(), 1, members.first());
        // If the group row is missing, the caption is empty.
        const QString caption = sql::step(h, name.get()) ? columnString(name.get(), 0).simplified() : QString();
        groups.append({caption, members});
    }
    return sorted(std::move(groups));
}

// NULL is shown as empty. A Boolean column is shown as Ja for any nonzero value and Nej for zero.
// A date is shown as day-month-year with dashes. Anything else uses QVariant's own text.
QString shownValue(const QVariant &value, ColumnKind kind)
{
    if (value.isNull())
        return {};
    if (kind == ColumnKind::Boolean)
        return value.toLongLong() != 0 ? QStringLiteral("Ja") : QStringLiteral("Nej");
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(QStringLiteral("dd-MM-yyyy"));
    return value.toString();
}

} // namespace

// Collection::Own is not in the list, because findDuplicates has no rule for it.
QList<Collection> duplicateCollections()
{
    return {Collection::Contacts, Collection::Video, Collection::Music, Collection::ProgramsGames,
            Collection::Pictures};
}

// Digits from any script are turned into ASCII digits through digitValue.
QString phoneKey(const QString &number)
{
    QString digits;
    for (const QChar c : number) {
        if (c.isDigit())
            digits.append(QChar(u'0' + c.digitValue()));
    }
    const QString trimmed = number.trimmed();
    // "+45 12 34 56 78" gives the digits "4512345678". There are more than 8 digits and a leading
    // "+", so the result is "12345678". "0045 12345678" loses "0045" because 12 is more than 10.
    // "45123456" without a "+" is kept whole.
    if (trimmed.startsWith(u'+') && digits.startsWith(QLatin1String("45")) && digits.size() > 8)
        digits.remove(0, 2);
    else if (digits.startsWith(QLatin1String("0045")) && digits.size() > 10)
        digits.remove(0, 4);
    // "12 34" has four digits and gives "", so short numbers never tie contacts together.
    return digits.size() >= 6 ? digits : QString();
}

// For example, " C:\Billeder\..\Ferie\a.jpg " becomes "C:/Ferie/a.jpg". Letter case is kept, so
// paths that differ only in case stay different.
QString pictureKey(const QString &reference)
{
    QString path = reference.trimmed();
    if (path.isEmpty())
        return {};
    path.replace(u'\\', u'/');
    return QDir::cleanPath(path);
}

QList<DuplicateGroup> findDuplicates(Database &db, Collection collection)
{
    requireOpen(db);
    switch (collection) {
    case Collection::Contacts:
        return contacts(db);
    case Collection::Video:
        // ARSTAL is compared as a number. Its caption is the title with the year in parentheses,
        // or the title alone if there is no year.
        return byTitleAnd(db, collection, QStringLiteral("ARSTAL"), false,
                          [](const QString &title, const QString &year) {
                              return year.isEmpty() ? title : QStringLiteral("%1 (%2)").arg(title, year);
                          });
    case Collection::Music:
        // The artist is compared as a name, and the caption is "title - artist".
        return byTitleAnd(db, collection, QStringLiteral("GRUPPE"), true,
                          [](const QString &title, const QString &artist) {
                              return artist.isEmpty() ? title : QStringLiteral("%1 - %2").arg(title, artist);
                          });
    case Collection::ProgramsGames:
        // The version is compared as a name, and the caption is the title and the version
        // separated by a space.
        return byTitleAnd(db, collection, QStringLiteral("VERSION"), true,
                          [](const QString &title, const QString &version) {
                              return version.isEmpty() ? title : QStringLiteral("%1 %2").arg(title, version);
                          });
    case Collection::Pictures:
        return pictureGroups(db);
    // The own database has no rule and falls through to an empty list.
    case Collection::Own:
        break;
    }
    return {};
}

QString childCaption(const QString &childTable)
{
    static const QHash<QString, QString> captions = {
        {QStringLiteral("VMEDVIRK"), QStringLiteral("Skuespillere")},
        {QStringLiteral("MSANGE"), QStringLiteral("Sange")},
        {QStringLiteral("MSOLISTER"), QStringLiteral("Solister")},
        {QStringLiteral("BBILLED"), QStringLiteral("Billeder")},
    };
    // A table that is not in the list is captioned with its own name.
    return captions.value(childTable, childTable);
}

RecordSheet readRecords(Database &db, Collection collection, const QList<int> &keys)
{
    requireOpen(db);
    const CollectionDescriptor &c = describe(collection);
    RecordSheet sheet;
    sheet.keys = keys;
    // These are the columns of the main table. The key and VALGNAVN are taken out before the
    // headings are made.
    QStringList columns = db.columns(c.table);
    // The key is in the headings; the lookup category the contacts editor
    // writes on every save says nothing to the user.
    columns.removeIf([&c](const QString &column) {
        return column.compare(c.key, Qt::CaseInsensitive) == 0
               || column.compare(QLatin1String("VALGNAVN"), Qt::CaseInsensitive) == 0;
    });
    // The counts of child rows first: they tell most about which copy to keep.
    const qsizetype childRows = c.children.size();
    for (const CollectionChild &child : c.children)
        sheet.fieldCaptions << childCaption(child.table);
    for (const QString &column : std::as_const(columns))
        sheet.fieldCaptions << Exchange::columnCaption(column);
    // Makes one empty list per row. Each record then appends one entry to every row, so every row
    // ends up with one value per key.
    sheet.values = QList<QStringList>(sheet.fieldCaptions.size());

    sqlite3 *h = db.handle();
    // Table and column names come from our own schema and descriptor table; the keys are bound.
    const sql::StatementPtr record =
        sql::prepare(h, QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(c.table, c.key));
    std::vector<sql::StatementPtr> counts;
    for (const CollectionChild &child : c.children)
        counts.push_back(sql::prepare(h, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(child.table, child.key)));
    for (const int key : keys) {
        sqlite3_reset(record.get());
        sqlite3_bind_int(record.get(), 1, key);
        // If a key has no record, `place` stays empty and every field shows "", but the child
        // counts are still read.
        const bool found = sql::step(h, record.get());
        QHash<QString, int> place;
        // Maps upper-cased result names to their index, so columns are matched without regard to
        // letter case.
        for (int i = 0; found && i < sqlite3_column_count(record.get()); ++i)
            place.insert(QString::fromUtf8(sqlite3_column_name(record.get(), i)).toUpper(), i);
        for (int row = 0; row < columns.size(); ++row) {
            // A column missing from the result gets -1 and is shown as "".
            const int i = place.value(columns.at(row).toUpper(), -1);
            const ColumnKind kind = db.columnKind(c.table, columns.at(row));
            // sql::column is told to read a date when the column's kind is Date, so shownValue can
            // format it.
            sheet.values[childRows + row] << (i < 0 ? QString()
                                        : shownValue(sql::column(record.get(), i, kind == ColumnKind::Date), kind));
        }
        for (size_t n = 0; n < counts.size(); ++n) {
            sqlite3_stmt *count = counts[n].get();
            sqlite3_reset(count);
            sqlite3_bind_int(count, 1, key);
            // If the count cannot be read, "0" is shown.
            const qint64 number = sql::step(h, count) ? sqlite3_column_int64(count, 0) : 0;
            sheet.values[static_cast<qsizetype>(n)] << QString::number(number);
        }
    }
    return sheet;
}

} // namespace fjk
