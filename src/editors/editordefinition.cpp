// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers that build the parts of an editor's definition: fields, lists and queries.

#include "editordefinition.h"

#include "convert.h"

#include <charconv>

namespace fjk {

ValidationRule ValidationRule::required(const QString &control, const QString &message)
{
    // The save trims blanks away, so blanks alone would store an empty value.
    return {control, [](const QString &text) { return trimSpaces(text).isEmpty(); }, message, -1};
}

// Fails only on a non-empty text that parseDate cannot read, so an empty box passes and the date
// stays optional unless a required rule is added for the same control.
ValidationRule ValidationRule::validDate(const QString &control, const QString &message, int page)
{
    return {control, [](const QString &text) { return !text.isEmpty() && !parseDate(text).has_value(); }, message,
            page};
}

// The pattern is read from its left end: only its first pattern.size() - digits.size() places are
// padding, so 7 with "000#" gives "000" + "7" = "0007", 0 gives "000" (no digits, so the '#' adds
// nothing), and 12345 overruns the pattern and is shown whole.
QString formatDigits(qint64 number, const QString &pattern)
{
    const bool negative = number < 0;
    // The digits of 0 are none: a "#" place shows nothing for it.
    const QString digits = number == 0 ? QString() : QString::number(negative ? -number : number);
    QString text;
    // The sign comes before the padding, so -7 with "000#" gives "-0007".
    if (negative)
        text += QLatin1Char('-');
    // The places left of the digits: "0" shows a zero, "#" nothing.
    for (qsizetype place = 0; place < pattern.size() - digits.size(); ++place) {
        if (pattern.at(place) == QLatin1Char('0'))
            text += QLatin1Char('0');
    }
    return text + digits;
}

// The padding rule is the same, so the name list's entries match the texts of formatDigits.
void appendDigits(QByteArray &out, qint64 number, QByteArrayView pattern)
{
    // As formatDigits, without a string on the way: a name list makes one per entry.
    char digits[24];
    // An empty digit range for 0, so as in formatDigits a "#" place shows nothing for it.
    char *end = digits;
    if (number != 0) {
        // The magnitude is taken in unsigned arithmetic, so the smallest qint64 still has a value;
        // 20 digits at most fit the 24-char buffer.
        const auto magnitude = number < 0 ? 0 - static_cast<quint64>(number) : static_cast<quint64>(number);
        end = std::to_chars(digits, digits + sizeof digits, magnitude).ptr;
    }
    // The number of digits written, 0 for zero; it also decides how many pattern places are
    // padding.
    const qsizetype count = end - digits;
    if (number < 0)
        out.append('-');
    for (qsizetype place = 0; place < pattern.size() - count; ++place) {
        if (pattern.at(place) == '0')
            out.append('0');
    }
    out.append(digits, count);
}

// Three cases in order: the stored text as is, the shown text when there is no pattern, else the
// number in the pattern.
QString listPartText(const ListTextPart &part, const QVariant &value)
{
    if (part.asStored)
        return value.toString();
    if (part.numberPattern.isEmpty())
        return FieldToText(value, ToText::Text).toString();
    // A stored number or a box's text; what is not a number counts as 0.
    const qint64 number = FieldToText(value, ToText::TextOrZero).toString().trimmed().toLongLong();
    return formatDigits(number, part.numberPattern);
}

// The parts and separator are captured by value, so the function outlives the list passed in; the
// sort option argument is ignored. For parts whose columns hold "A" and "B" and the separator " ",
// it gives "A B"; with no parts it gives "".
std::function<QString(const RowValues &, int)> listTextOf(const QList<ListTextPart> &parts,
                                                          const QString &separator)
{
    return [parts, separator](const RowValues &row, int) {
        QString text;
        for (const ListTextPart &part : parts) {
            // Addresses are compared within the captured list, so a later part equal in value to
            // the first still gets its separator.
            if (&part != &parts.first())
                text += separator;
            text += listPartText(part, row(part.column));
        }
        return text;
    };
}

// The other members keep FieldDef's defaults: saved and shown as text, no key filter, column taken
// from the control name.
FieldDef textField(const char *control, const char *label, const QString &frame, int maxLength, int page)
{
    return FieldDef{.control = QString::fromLatin1(control), .label = QString::fromUtf8(label), .frame = frame,
                    .page = page, .maxLength = maxLength};
}

// ValidateRecord also refuses non-digit text in a field with this save mode, since pasted text
// bypasses the key filter.
FieldDef numberField(const char *control, const char *label, const QString &frame, int maxLength, int page)
{
    FieldDef field = textField(control, label, frame, maxLength, page);
    field.saveMode = ToField::Number;
    field.showMode = ToText::Number;
    field.keyFilter = KeyFilter::Digits;
    return field;
}

// Takes the field by value and returns the changed copy, so it can wrap a textField or numberField
// call in place.
FieldDef sameRow(FieldDef field)
{
    field.sameRow = true;
    return field;
}

// Same order as starNames: index i stands for i + 1 stars.
QStringList starLabels()
{
    return {QStringLiteral("*"), QStringLiteral("* *"), QStringLiteral("* * *"), QStringLiteral("* * * *"),
            QStringLiteral("* * * * *")};
}

QStringList starNames()
{
    return {QStringLiteral("1 stjerne"), QStringLiteral("2 stjerner"), QStringLiteral("3 stjerner"),
            QStringLiteral("4 stjerner"), QStringLiteral("5 stjerner")};
}

// Columns are joined with " ,": table T, columns {ID, NAVN} and rest "ORDER BY NAVN" give "SELECT
// ID ,NAVN FROM T ORDER BY NAVN".
QString namesQuery(const QString &table, const QStringList &columns, const QString &rest)
{
    return QStringLiteral("SELECT ") + columns.join(QStringLiteral(" ,")) + QStringLiteral(" FROM ") + table
           + QLatin1Char(' ') + rest;
}

// For table T and rest "ORDER BY NAVN" this gives "SELECT * FROM T ORDER BY NAVN".
QString recordsQuery(const QString &table, const QString &rest)
{
    return QStringLiteral("SELECT * FROM ") + table + QLatin1Char(' ') + rest;
}

// Both queries take the same rest, so the list entries and the records follow one filter and
// order.
EditorSortOption sortedBy(const QString &label, const QString &table, const QStringList &columns,
                          const QString &rest)
{
    return {label, namesQuery(table, columns, rest), recordsQuery(table, rest)};
}

// The three members are set together, so listText always matches listParts and listSeparator; a
// second call replaces all three.
void EditorDefinition::listedAs(const QList<ListTextPart> &parts, const QString &separator)
{
    listParts = parts;
    listSeparator = separator;
    listText = listTextOf(parts, separator);
}

// The two frames are stacked in rows 0 and 1 of column 0 on the page; the boxes store EMAIL and
// HJEMMESIDE whatever they are named, each limited to 100 characters.
void EditorDefinition::addInternetPage(int page, const QString &emailBox, const QString &homeBox,
                                       const QString &mailButton, const QString &browseButton,
                                       const QString &mailTooltip)
{
    const QString mailFrame = QStringLiteral("E-mail adresse");
    const QString homeFrame = QStringLiteral("Hjemmeside på internettet");
    frames << FrameDef{mailFrame, page, 0, 0} << FrameDef{homeFrame, page, 1, 0};
    fields << FieldDef{.control = emailBox, .frame = mailFrame, .page = page, .maxLength = 100,
                       .column = QStringLiteral("EMAIL")}
           << FieldDef{.control = homeBox, .frame = homeFrame, .page = page, .maxLength = 100,
                       .column = QStringLiteral("HJEMMESIDE")};
    // this-> is needed because the parameters have the members' names.
    this->mailButton = mailButton;
    mailBox = emailBox;
    this->browseButton = browseButton;
    browseBox = homeBox;
    buttons << ButtonDef{mailButton, QStringLiteral("&Send E-mail"), mailTooltip, emailBox, {}, -1, 1300}
            << ButtonDef{browseButton, QStringLiteral("&Vis side"), QStringLiteral("Vis hjemmeside"), homeBox, {}, -1,
                         1300};
}

// Each reference gets its own frame, one row below the previous, a box whose name is also its
// column, a "..." pick button and an action button beside it.
void EditorDefinition::addMediaPage(int page, const QString &pictureButton, const QString &videoTooltip)
{
    struct Reference
    {
        const char *box;
        const char *frame;
        QString pick;
        QString pickTooltip;
        const char *action;
        const char *actionCaption;
    };
    const Reference references[] = {
        {"BILLEDREF", "Indsæt billede reference", pictureButton, QStringLiteral("Hent billede reference"),
         "cmdBilledeShow", "Vis &billede"},
        {"VIDEOREF", "Indsæt videoklip reference", QStringLiteral("cmdVideoklipHent"), videoTooltip,
         "cmdVideoklipKør", "Afspil &video"},
        {"LYDREF", "Indsæt lyd reference", QStringLiteral("cmdLydHent"), QStringLiteral("Hent lyd reference"),
         "cmdLydSpil", "Afspil &lyd"},
    };
    mediaPage = page;
    mediaPictureButton = pictureButton;
    int row = 0;
    for (const Reference &r : references) {
        const QString box = QString::fromUtf8(r.box);
        const QString frame = QString::fromUtf8(r.frame);
        frames << FrameDef{frame, page, row++, 0};
        fields << FieldDef{.control = box, .frame = frame, .page = page, .maxLength = 100, .widthTwips = 4035};
        buttons << ButtonDef{r.pick, QStringLiteral("..."), r.pickTooltip, box, {}, -1, 255}
                << ButtonDef{QString::fromUtf8(r.action), QString::fromUtf8(r.actionCaption), {}, box, {}, -1, 975};
    }
}

} // namespace fjk
