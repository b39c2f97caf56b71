// SPDX-License-Identifier: GPL-3.0-or-later
// The search SQL assembly; see searchquery.h.
#include "searchquery.h"

#include "searchbase.h"

#include <algorithm>

namespace fjk {

namespace {

bool allDigits(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(),
                       [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

// The value a criterion's text is bound as, by the way it joins its piece.
QVariant boundValue(const QString &text, ToField mode)
{
    switch (mode) {
    case ToField::SqlPattern:
        return QString(QLatin1Char('*') + text + QLatin1Char('*'));
    case ToField::Number: {
        // Digits only (checked before): an integer, or beyond 64 bits the
        // real number the engine would make of the same digits written out.
        bool ok = false;
        const qlonglong whole = text.toLongLong(&ok);
        return ok ? QVariant(whole) : QVariant(text.toDouble());
    }
    case ToField::SqlValue:
        return text;
    default:
        return TextToField(text, mode);
    }
}

QString literal(const QVariant &value, const QString &typed, ToField mode)
{
    if (mode == ToField::Number)
        return typed;
    QString text = value.toString();
    text.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

QString fromPart(const SearchConfig &config, const QStringList &texts)
{
    const auto filled = [&](const QString &name) {
        for (qsizetype i = 0; i < config.criteria.size(); ++i)
            if (config.criteria.at(i).name == name)
                return !texts.value(i).isEmpty();
        return false;
    };
    for (const FromVariant &variant : config.fromVariants) {
        if (!variant.whenFilled.isEmpty() && std::all_of(variant.whenFilled.cbegin(), variant.whenFilled.cend(), filled))
            return variant.from;
    }
    return config.from;
}

} // namespace

int badNumberCriterion(const SearchConfig &config, const QStringList &texts)
{
    for (qsizetype i = 0; i < config.criteria.size(); ++i)
        if (config.criteria.at(i).mode == ToField::Number && !allDigits(texts.value(i)))
            return static_cast<int>(i);
    return -1;
}

// The values end the SQL text with "?" (the shown text with a quote or a
// digit), so a joining word "AND" is written straight after them.
std::optional<SearchQuery> assembleSearch(const SearchConfig &config, const SearchEntry &entry)
{
    const bool anyFilled = std::any_of(entry.texts.cbegin(), entry.texts.cend(),
                                       [](const QString &text) { return !text.isEmpty(); });
    if (!anyFilled || badNumberCriterion(config, entry.texts) >= 0)
        return std::nullopt;

    SearchQuery query;
    const auto write = [&query](const QString &text) {
        query.sql += text;
        query.shown += text;
    };
    write(config.select + fromPart(config, entry.texts) + QStringLiteral(" WHERE "));
    int placed = 0;
    for (qsizetype i = 0; i < config.criteria.size(); ++i) {
        const QString text = entry.texts.value(i);
        if (text.isEmpty())
            continue;
        const SearchCriterion &c = config.criteria.at(i);
        if (placed > 0)
            write(c.joiner.value_or(config.joiner));
        if (const auto own = c.conditionForText.constFind(text); own != c.conditionForText.cend()) {
            write(*own);
        } else {
            const QVariant value = boundValue(text, c.mode);
            write(c.piece);
            query.sql += QLatin1Char('?');
            query.shown += literal(value, text, c.mode);
            query.parameters.append(value);
        }
        ++placed;
    }
    if (config.kind) {
        if (placed > 0)
            write(config.kind->joiner);
        write(config.kind->pieces.value(entry.kind - 1));
    }
    if (entry.sort >= 1 && entry.sort <= config.sorts.size())
        write(config.sorts.at(entry.sort - 1).order);
    return query;
}

} // namespace fjk
