// SPDX-License-Identifier: GPL-3.0-or-later
// The search SQL assembly: from a search window's configuration and what the
// user entered to the query text and its bound values. No widgets here.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace fjk {

struct SearchConfig;

// What the user entered in a search window.
struct SearchEntry
{
    QStringList texts; // one per criterion, in the configuration's query order
    int sort = 1;      // 1-based, as optSort(n)
    int kind = 0;      // 1-based option of the kind choice; 0 without one
};

// A query ready to run: the SQL in the classic dialect with a "?" where each
// typed value goes, and those values in order. A typed value never becomes
// part of the SQL text, whatever quotes or wildcards it holds.
struct SearchQuery
{
    QString sql;
    QList<QVariant> parameters;
    // The same query with the values written in as literals, for reading
    // only (what a log or a test shows); it is never run.
    QString shown;
};

// The first number criterion whose text holds something else than digits
// (an empty text is none), or -1.
[[nodiscard]] int badNumberCriterion(const SearchConfig &config, const QStringList &texts);

// select + FROM + " WHERE " + the filled criteria, each after its joining
// word when one precedes it + the kind's closing condition + the chosen
// order. nullopt when no criterion is filled or a number criterion is no
// number: such a search runs nothing.
[[nodiscard]] std::optional<SearchQuery> assembleSearch(const SearchConfig &config, const SearchEntry &entry);

} // namespace fjk
