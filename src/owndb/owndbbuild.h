// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to the own database's build behind the wizard.

#pragma once

#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace fjk {

class Database;
struct OwnDbDefinition;

// What the wizard's boxes hold when "Opret database" is pressed.
struct WizardInput
{
    QString databaseName;
    std::array<QString, 12> names{};
    std::array<QString, 12> maxTexts{};
    std::array<bool, 12> lookups{};
};

// A definition the build refuses: the message and the box to put right.
struct BuildRefusal
{
    QString message;
    QString control; // "FELT(5)", "MAX(3)"
};

// A field that had a name and has none in the new definition: its values go.
struct LostField
{
    int number = 0;
    QString oldName;
    int records = 0; // rows holding a value in it
};

// The build of the own database, without its window: checking the input,
// writing the tables in one transaction and the settings in one write.
namespace OwnDbBuild {

inline constexpr int FieldCount = 12;
inline const QString DefaultName = QStringLiteral("Egen database");

// The input as it is stored: names trimmed (blanks only = unused), an empty
// database name as "Egen database", a length of 51 or more as "50", and an
// unnamed field's unreadable length as "50".
[[nodiscard]] WizardInput normalized(const WizardInput &input);

// Checks before anything is written; nullopt when the input can be built.
[[nodiscard]] std::optional<BuildRefusal> refusal(const WizardInput &input);

// Fields named in `before` (when it was built) that the input leaves unnamed
// and whose column holds values, each with the number of such rows.
[[nodiscard]] QList<LostField> lostFields(Database &db, const OwnDbDefinition &before, const WizardInput &input);
// The question asked before such values are emptied.
[[nodiscard]] QString lostFieldsQuestion(const QList<LostField> &lost);

// ELABELS row 1, the unnamed fields of every EDATA row emptied and the sort
// names of the own database's reports, in one transaction: all or nothing.
// Throws DbError.
void writeTables(Database &db, const WizardInput &input);

// Every key of the definition in one write; false when the store did not keep them.
[[nodiscard]] bool writeSettings(const WizardInput &input);

} // namespace OwnDbBuild
} // namespace fjk
