// SPDX-License-Identifier: GPL-3.0-or-later
// How a box's text becomes a stored value or a piece of SQL, and back.

#include "convert.h"

#include <QRegularExpression>

namespace fjk {

// Only the space character U+0020 is removed, unlike QString::trimmed. "\t a " keeps its tab and
// gives "\t a", and a text of nothing but spaces gives an empty string.
QString trimSpaces(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == QLatin1Char(' '))
        ++begin;
    while (end > begin && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.mid(begin, end - begin);
}

static QString quoted(const QString &text)
{
    QString out = text;
    // Doubles each single quote so the text can sit inside an SQL string literal: O'Brien becomes
    // O''Brien.
    out.replace(QLatin1Char('\''), QLatin1String("''"));
    return out;
}

QVariant TextToField(const QString &value, ToField mode)
{
    const bool empty = value.isEmpty();
    switch (mode) {
    // Text never yields a null value: empty input gives an empty string, and anything else is
    // trimmed of spaces. Number and Date give an invalid QVariant for empty input.
    case ToField::Text:
        return QVariant(empty ? QString(QLatin1String("")) : trimSpaces(value));
    case ToField::Number:
    case ToField::Date:
        return empty ? QVariant() : QVariant(value);
    case ToField::SqlValue:
        return empty ? QVariant(QStringLiteral("Null")) : QVariant(QLatin1Char('\'') + quoted(value) + QLatin1Char('\''));
    case ToField::SqlPattern:
        // The SQL forms give the bare word Null for empty input rather than a quoted value. A
        // pattern wraps the quoted text in * wildcards, so "ab" gives '*ab*'.
        return empty ? QVariant(QStringLiteral("Null"))
                     : QVariant(QLatin1String("'*") + quoted(value) + QLatin1String("*'"));
    default:
        return {};
    }
}

static QString asText(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(QStringLiteral("dd-MM-yyyy"));
    return trimSpaces(value.toString());
}

QVariant FieldToText(const QVariant &value, ToText mode)
{
    const bool null = !value.isValid() || value.isNull();
    switch (mode) {
    case ToText::Text:
    case ToText::Number:
        return null ? QString(QLatin1String("")) : asText(value);
    case ToText::YesNo:
        return null ? 0 : (value.toBool() ? 1 : 0);
    case ToText::Date: {
        if (null)
            return QString(QLatin1String(""));
        if (value.typeId() == QMetaType::QDate)
            return value.toDate().toString(QStringLiteral("dd-MM-yyyy"));
        if (const auto d = parseDate(value.toString()))
            return d->toString(QStringLiteral("dd-MM-yyyy"));
        return asText(value);
    }
    case ToText::TextOrZero:
        // Null gives the integer 0 here, not text, whereas Text gives an empty string.
        return null ? QVariant(0) : QVariant(asText(value));
    default:
        return {};
    }
}

std::optional<QDate> parseDate(const QString &text)
{
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    static const QRegularExpression dmy(QStringLiteral("^(\\d{1,2})[-/.](\\d{1,2})[-/.](\\d{2}|\\d{4})$"));
    const QString t = trimSpaces(text);
    int day = 0, month = 0, year = 0;
    if (const auto m = iso.match(t); m.hasMatch()) {
        year = m.captured(1).toInt();
        month = m.captured(2).toInt();
        day = m.captured(3).toInt();
    } else if (const auto m2 = dmy.match(t); m2.hasMatch()) {
        day = m2.captured(1).toInt();
        month = m2.captured(2).toInt();
        year = m2.captured(3).toInt();
        // A two-digit year below 30 is taken as 20xx, and any other as 19xx: "01-01-29" gives 2029
        // and "01-01-30" gives 1930.
        if (m2.captured(3).size() == 2)
            year += year < 30 ? 2000 : 1900;
    } else {
        return std::nullopt;
    }
    const QDate date(year, month, day);
    // QDate rejects impossible days such as "31-02-2020". A four-digit year below 100, such as
    // "0099-01-01", is rejected as well.
    if (!date.isValid() || year < 100)
        return std::nullopt;
    return date;
}

} // namespace fjk
