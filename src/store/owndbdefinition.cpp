// SPDX-License-Identifier: GPL-3.0-or-later
// The own database's definition as the settings hold it, read and checked.

#include "owndbdefinition.h"

#include "dberror.h"
#include "settings.h"

namespace fjk {

namespace {
// Digits only, as the length box's key filter lets them in.
int wholeNumber(const QString &text, bool *ok)
{
    *ok = !text.isEmpty() && text.size() <= 9;
    // Any character outside '0'..'9' clears ok, so a sign, a space or a decimal point makes the
    // text no whole number. The nine-digit cap keeps toInt() within int range: "999999999" passes
    // and "1234567890" is refused.
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            *ok = false;
    }
    // On refusal the result is 0, so a caller must look at ok rather than at the number.
    return *ok ? text.toInt() : 0;
}
} // namespace

int OwnDbField::storedMax() const
{
    bool ok = false;
    const int n = wholeNumber(maxText, &ok);
    // Clamped to the column: "80" gives 50, "30" gives 30, "0" stays 0, and text such as "abc" or
    // "" gives 50.
    return ok ? qMin(n, OwnDbDefinition::ColumnLength) : OwnDbDefinition::ColumnLength;
}

bool OwnDbField::maxIsNumber() const
{
    bool ok = false;
    static_cast<void>(wholeNumber(maxText, &ok));
    return ok;
}

int OwnDbField::maxLength() const
{
    const int n = storedMax();
    // Only 0 is widened here, and storedMax() is already 0..ColumnLength, so maxLength() is always
    // between 1 and ColumnLength.
    return n == 0 ? OwnDbDefinition::ColumnLength : n;
}

int OwnDbDefinition::namedCount() const
{
    int count = 0;
    for (const OwnDbField &f : fields)
        count += f.named() ? 1 : 0;
    return count;
}

OwnDbDefinition OwnDbDefinition::read()
{
    OwnDbDefinition d;
    // Only whether the key holds any text counts; its content is ignored.
    d.created = !Settings::read(Settings::Oprettet).isEmpty();
    d.databaseName = Settings::read(Settings::DbNavn);
    // Fields are appended in the order 1..FieldCount, which keeps field(n) at index n - 1.
    for (int n = 1; n <= FieldCount; ++n) {
        OwnDbField f;
        f.number = n;
        f.name = Settings::read(OwnDbKeys::Section, OwnDbKeys::name(n));
        f.maxText = Settings::read(OwnDbKeys::Section, OwnDbKeys::maxLength(n));
        // Only the exact text "1" turns the lookup on; anything else, empty included, reads as
        // off.
        f.lookup = Settings::read(OwnDbKeys::Section, OwnDbKeys::lookup(n)) == QLatin1String("1");
        d.fields.append(f);
    }
    return d;
}

void OwnDbDefinition::checkMaxLengths() const
{
    for (const OwnDbField &f : fields) {
        // Unnamed fields are skipped, so a stray MAXFELT value of an unused field never stops the
        // window.
        if (f.named() && !f.maxIsNumber())
            throw DbError(ErrorNo::TypeMismatch,
                          QStringLiteral("Max antal tegn for feltet \"%1\" skal være et helt tal, men indstillingen "
                                         "%2 er \"%3\". Ret det under \"Redigér database\".")
                              .arg(f.name, OwnDbKeys::maxLength(f.number), f.maxText));
    }
}

namespace OwnDbKeys {
QString name(int n)
{
    return QStringLiteral("NAVNFELT") + QString::number(n);
}
QString maxLength(int n)
{
    return QStringLiteral("MAXFELT") + QString::number(n);
}
QString lookup(int n)
{
    return QStringLiteral("VALGBOXFELT") + QString::number(n);
}
} // namespace OwnDbKeys

} // namespace fjk
