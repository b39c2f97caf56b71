// SPDX-License-Identifier: GPL-3.0-or-later
// Which collection opens at start, shared by the start menu and the settings.

#include "startupchoice.h"

#include <array>

namespace fjk::StartupChoice {

namespace {

struct Choice
{
    const char *entry;
    const char *value;
    const char *menuText;
};

// Entry, stored value and the start menu's text, in list order.
const std::array<Choice, 6> fixedChoices{{
    {"{Ingen}", "{Ingen}", "{Ingen}"},
    {"TLF. databasen", "TLF", "TLF databasen"},
    {"Videofilm databasen", "Video", "Videofilm databasen"},
    {"Musik databasen", "Musik", "Musik databasen"},
    {"Spil/Program databasen", "P/S", "Spil/Program databasen"},
    {"Billede databasen", "Billede", "Billede databasen"},
}};

const QString ownValue = QStringLiteral("Egen");

} // namespace

QStringList entries(const QString &ownDatabaseName)
{
    QStringList out;
    for (const Choice &c : fixedChoices)
        out << QString::fromUtf8(c.entry);
    if (!ownDatabaseName.isEmpty())
        out << ownDatabaseName;
    return out;
}

QString valueAt(int index)
{
    if (index >= 0 && index < static_cast<int>(fixedChoices.size()))
        return QString::fromUtf8(fixedChoices[static_cast<size_t>(index)].value);
    return ownValue;
}

int entryIndex(const QString &showDb, const QString &ownDatabaseName)
{
    for (size_t i = 0; i < fixedChoices.size(); ++i) {
        if (showDb == QString::fromUtf8(fixedChoices[i].value))
            return static_cast<int>(i);
    }
    // "Egen" has an entry only while an own database exists; without one
    // nothing is selected, and saving keeps "Egen".
    if (showDb == ownValue)
        return ownDatabaseName.isEmpty() ? -1 : OwnEntryIndex;
    return 0;
}

QString menuText(const QString &showDb, const QString &ownDatabaseName)
{
    const int index = entryIndex(showDb, ownDatabaseName);
    if (index < 0 || index == OwnEntryIndex)
        return ownDatabaseName;
    return QString::fromUtf8(fixedChoices[static_cast<size_t>(index)].menuText);
}

} // namespace fjk::StartupChoice
