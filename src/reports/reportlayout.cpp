// SPDX-License-Identifier: GPL-3.0-or-later
// Report layout files: reading and checking a layout and the report catalogue.

#include "reportlayout.h"

#include "database.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace fjk {

namespace {

const QRegularExpression &columnName()
{
    // Captures the table and the column of "TABLE.COLUMN" separately; each part starts with a
    // letter and goes on with letters, digits or underscores. Built once, on the first call.
    static const QRegularExpression re(QStringLiteral("^([A-Za-z][A-Za-z0-9_]*)\\.([A-Za-z][A-Za-z0-9_]*)$"));
    return re;
}

const QRegularExpression &computedName()
{
    // Matches "@" and an identifier, such as "@Alder"; such a field takes its expression from
    // "expr".
    static const QRegularExpression re(QStringLiteral("^@[A-Za-z][A-Za-z0-9_]*$"));
    return re;
}

[[noreturn]] void fail(const QString &file, const QString &fault)
{
    // Names the file, not its folder, because loadLayout passes only the file name.
    throw ReportError(QStringLiteral("Rapportfilen \"%1\" kan ikke bruges: %2").arg(file, fault));
}

FieldFormat formatOf(const QString &file, const QString &text)
{
    static const QHash<QString, FieldFormat> formats = {
        {QStringLiteral("text"), FieldFormat::Text},   {QStringLiteral("number"), FieldFormat::Number},
        {QStringLiteral("date"), FieldFormat::Date},   {QStringLiteral("yesno"), FieldFormat::YesNo},
        {QStringLiteral("stars"), FieldFormat::Stars}, {QStringLiteral("options"), FieldFormat::Options},
        {QStringLiteral("month"), FieldFormat::Month},
    };
    // A missing format reads as Text. Names are matched case-sensitively, so "Date" is refused.
    if (text.isEmpty())
        return FieldFormat::Text;
    const auto it = formats.constFind(text);
    if (it == formats.cend())
        fail(file, QStringLiteral("ukendt format \"%1\".").arg(text));
    return *it;
}

LayoutField readField(const QString &file, const QJsonValue &value)
{
    const QJsonObject o = value.toObject();
    LayoutField f;
    f.name = o.value(QLatin1String("name")).toString();
    // A column name is its own expression; a computed name needs a non-blank "expr"; anything
    // else, the empty name included, is refused.
    if (columnName().match(f.name).hasMatch()) {
        f.expression = f.name;
    } else if (computedName().match(f.name).hasMatch()) {
        f.expression = o.value(QLatin1String("expr")).toString();
        if (f.expression.trimmed().isEmpty())
            fail(file, QStringLiteral("feltet \"%1\" har ingen udregning.").arg(f.name));
    } else {
        fail(file, QStringLiteral("feltnavnet \"%1\" er ugyldigt.").arg(f.name));
    }
    f.caption = o.value(QLatin1String("caption")).toString();
    f.captionSetting = o.value(QLatin1String("captionSetting")).toString();
    // A missing or non-numeric width reads as 0; only a negative width is refused.
    f.width = o.value(QLatin1String("width")).toDouble(0);
    if (f.width < 0)
        fail(file, QStringLiteral("feltet \"%1\" har en negativ bredde.").arg(f.name));
    const QString align = o.value(QLatin1String("align")).toString();
    // Only "left", "right", "center" or a missing value pass; "left" and missing set no alignment
    // here.
    if (align == QLatin1String("right"))
        f.align = Qt::AlignRight;
    else if (align == QLatin1String("center"))
        f.align = Qt::AlignHCenter;
    else if (!align.isEmpty() && align != QLatin1String("left"))
        fail(file, QStringLiteral("ukendt justering \"%1\".").arg(align));
    f.below = o.value(QLatin1String("below")).toBool(false);
    f.format = formatOf(file, o.value(QLatin1String("format")).toString());
    const QJsonObject options = o.value(QLatin1String("options")).toObject();
    // A non-string option value reads as "", since QJsonValue::toString returns an empty string
    // for it.
    for (auto it = options.begin(); it != options.end(); ++it)
        f.options.insert(it.key(), it.value().toString());
    return f;
}

QVector<LayoutField> readFields(const QString &file, const QJsonValue &value)
{
    QVector<LayoutField> fields;
    // A missing or non-array value gives an empty list, which the callers refuse. Names are
    // compared ignoring case, so "EDATA.FELT1" and "edata.felt1" count as the same field.
    for (const QJsonValue &v : value.toArray()) {
        LayoutField f = readField(file, v);
        for (const LayoutField &other : std::as_const(fields))
            if (other.name.compare(f.name, Qt::CaseInsensitive) == 0)
                fail(file, QStringLiteral("feltet \"%1\" står der to gange.").arg(f.name));
        fields << f;
    }
    return fields;
}

bool hasColumn(const Database &db, const QString &table, const QString &column)
{
    // Table and column come from the layout; the column match ignores case.
    return db.columns(table).contains(column, Qt::CaseInsensitive);
}

} // namespace

int ReportLayout::fieldIndex(const QString &name) const
{
    // Returns the first match ignoring case, or -1. readFields refuses duplicates, so a match is
    // the only one.
    for (int i = 0; i < fields.size(); ++i)
        if (fields.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool isPlainFileName(const QString &name)
{
    // "rapport.json" passes; "", ".", "..", "../x" and "a\\b" fail.
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
           && name != QLatin1String(".") && name != QLatin1String("..");
}

ReportLayout loadLayout(const QString &path)
{
    const QString file = QFileInfo(path).fileName();
    QFile in(path);
    if (!in.exists())
        throw ReportError(QStringLiteral("Rapportfilen \"%1\" findes ikke.").arg(file));
    if (!in.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("Rapportfilen \"%1\" kan ikke læses: %2").arg(file, in.errorString()));
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(in.readAll(), &parseError);
    // A file that parses as a JSON array gives an empty object below, which is then refused for
    // its missing orientation.
    if (doc.isNull())
        fail(file, QStringLiteral("fejl i filen ved tegn %1 (%2).").arg(parseError.offset).arg(parseError.errorString()));
    const QJsonObject o = doc.object();

    ReportLayout layout;
    layout.file = file;
    layout.title = o.value(QLatin1String("title")).toString();
    const QString orientation = o.value(QLatin1String("orientation")).toString();
    // Orientation is required: a missing one reads as "", which is not "portrait".
    if (orientation == QLatin1String("landscape"))
        layout.orientation = QPageLayout::Landscape;
    else if (orientation != QLatin1String("portrait"))
        fail(file, QStringLiteral("retningen skal være \"portrait\" eller \"landscape\"."));
    // A missing paper means A4, the only paper accepted.
    const QString paper = o.value(QLatin1String("paper")).toString(QStringLiteral("A4"));
    if (paper != QLatin1String("A4"))
        fail(file, QStringLiteral("papiret \"%1\" kendes ikke.").arg(paper));
    // Kind is required as well: "" is not "list" and is refused.
    const QString kind = o.value(QLatin1String("kind")).toString();
    if (kind == QLatin1String("card"))
        layout.kind = BodyKind::Card;
    else if (kind == QLatin1String("labels"))
        layout.kind = BodyKind::Labels;
    else if (kind != QLatin1String("list"))
        fail(file, QStringLiteral("ukendt type \"%1\".").arg(kind));
    layout.from = o.value(QLatin1String("from")).toString();
    if (layout.from.trimmed().isEmpty())
        fail(file, QStringLiteral("der står ikke, hvad der skal læses (\"from\")."));
    layout.where = o.value(QLatin1String("where")).toString();
    layout.fields = readFields(file, o.value(QLatin1String("fields")));
    if (layout.fields.isEmpty())
        fail(file, QStringLiteral("rapporten har ingen felter."));
    layout.keyField = o.value(QLatin1String("key")).toString();
    // A missing key reads as "", which matches no field, since readField refuses empty names.
    if (layout.fieldIndex(layout.keyField) < 0)
        fail(file, QStringLiteral("nøglefeltet \"%1\" er ikke et felt i rapporten.").arg(layout.keyField));
    for (const QJsonValue &v : o.value(QLatin1String("order")).toArray())
        layout.order << v.toString();
    const QString group = o.value(QLatin1String("group")).toString();
    if (group == QLatin1String("value"))
        layout.group = GroupMode::Value;
    else if (group == QLatin1String("initial"))
        layout.group = GroupMode::Initial;
    else if (!group.isEmpty() && group != QLatin1String("none"))
        fail(file, QStringLiteral("ukendt gruppering \"%1\".").arg(group));
    for (const QJsonValue &v : o.value(QLatin1String("groupFields")).toArray()) {
        layout.groupFields << v.toString();
        if (layout.fieldIndex(layout.groupFields.last()) < 0)
            fail(file, QStringLiteral("grupperingsfeltet \"%1\" er ikke et felt i rapporten.").arg(v.toString()));
    }
    // Grouping by value or initial needs at least one field to group by.
    if (layout.group != GroupMode::None && layout.groupFields.isEmpty())
        fail(file, QStringLiteral("der står ikke, hvilke felter der grupperes efter (\"groupFields\")."));
    // The defaults fit: 3 x 70 = 210 mm against 210, and 8 x 37 = 296 mm against 297. These checks
    // apply to every kind, lists included.
    layout.labelColumns = o.value(QLatin1String("labelColumns")).toInt(3);
    layout.labelRows = o.value(QLatin1String("labelRows")).toInt(8);
    layout.labelWidth = o.value(QLatin1String("labelWidth")).toDouble(70);
    layout.labelHeight = o.value(QLatin1String("labelHeight")).toDouble(37);
    if (layout.labelColumns < 1 || layout.labelRows < 1)
        fail(file, QStringLiteral("etiketterne skal have mindst én række og én kolonne."));
    // A4 is 210 x 297 mm.
    if (layout.labelWidth <= 0 || layout.labelHeight <= 0 || layout.labelColumns * layout.labelWidth > 210.0
        || layout.labelRows * layout.labelHeight > 297.0)
        fail(file, QStringLiteral("etiketterne kan ikke være på et A4-ark."));

    for (const QJsonValue &v : o.value(QLatin1String("children")).toArray()) {
        const QJsonObject c = v.toObject();
        ChildList child;
        child.caption = c.value(QLatin1String("caption")).toString();
        child.table = c.value(QLatin1String("table")).toString();
        child.link = c.value(QLatin1String("link")).toString();
        child.order = c.value(QLatin1String("order")).toString();
        child.fields = readFields(file, c.value(QLatin1String("fields")));
        static const QRegularExpression word(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*$"));
        // Table and link must be bare identifiers; the caption is used only in the messages.
        if (!word.match(child.table).hasMatch() || !word.match(child.link).hasMatch())
            fail(file, QStringLiteral("underlisten \"%1\" mangler tabel eller kobling.").arg(child.caption));
        if (child.fields.isEmpty())
            fail(file, QStringLiteral("underlisten \"%1\" har ingen felter.").arg(child.caption));
        layout.children << child;
    }
    return layout;
}

void checkLayoutColumns(const ReportLayout &layout, const Database &db)
{
    // Separate from loadLayout because it needs the database. Only "TABLE.COLUMN" fields are
    // looked up; computed fields' expressions are not checked here.
    auto check = [&](const LayoutField &f) {
        const auto m = columnName().match(f.name);
        if (m.hasMatch() && !hasColumn(db, m.captured(1), m.captured(2)))
            fail(layout.file, QStringLiteral("feltet \"%1\" findes ikke i databasen.").arg(f.name));
    };
    for (const LayoutField &f : layout.fields)
        check(f);
    for (const ChildList &c : layout.children) {
        // Each child list's link column must exist in its own table before its fields are checked.
        if (!hasColumn(db, c.table, c.link))
            fail(layout.file, QStringLiteral("feltet \"%1.%2\" findes ikke i databasen.").arg(c.table, c.link));
        for (const LayoutField &f : c.fields)
            check(f);
    }
}

} // namespace fjk
