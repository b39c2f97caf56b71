// SPDX-License-Identifier: GPL-3.0-or-later
// The captions of the stored columns, as the windows label them, for the
// header rows of exports and the columns an import recognizes.
#include "columncaptions.h"

#include <QHash>

namespace fjk::Exchange {

// Maps a stored column name to the caption the windows show, whatever the case of the name given.
// Several key columns share "Nr.", so the captions cannot be turned back into one column each. A
// caller that builds a lookup from captions to columns must use columns whose captions all differ,
// as the contact columns' do.
QString columnCaption(const QString &column)
{
    // Built once, on the first call, and shared by every later call. Every key must be written in
    // upper case: the lookup upper-cases its argument, so a key with a lower-case letter would
    // never be found. Callers that compare captions after lower-casing them would also see two
    // captions that differ only in case as one.
    static const QHash<QString, QString> captions = {
        {QStringLiteral("PERSONID"), QStringLiteral("Nr.")},
        {QStringLiteral("VIDEOID"), QStringLiteral("Nr.")},
        {QStringLiteral("MUSIKID"), QStringLiteral("Nr.")},
        {QStringLiteral("PSID"), QStringLiteral("Nr.")},
        {QStringLiteral("BILLEDGRUPPEID"), QStringLiteral("Nr.")},
        {QStringLiteral("EID"), QStringLiteral("Nr.")},
        {QStringLiteral("SOLISTID"), QStringLiteral("Solist nr.")},
        {QStringLiteral("FORNAVN"), QStringLiteral("Fornavn")},
        {QStringLiteral("EFTERNAVN"), QStringLiteral("Efternavn")},
        {QStringLiteral("ADRESSE"), QStringLiteral("Adresse")},
        {QStringLiteral("POSTNR"), QStringLiteral("Postnr.")},
        {QStringLiteral("BY"), QStringLiteral("By")},
        {QStringLiteral("LAND"), QStringLiteral("Land")},
        {QStringLiteral("TLFNRPRIVAT"), QStringLiteral("Telefon privat")},
        {QStringLiteral("FAXNRPRIVAT"), QStringLiteral("Fax privat")},
        {QStringLiteral("MOBILNRPRIVAT"), QStringLiteral("Mobil privat")},
        {QStringLiteral("TLFNRFIRMA"), QStringLiteral("Telefon firma")},
        {QStringLiteral("FAXNRFIRMA"), QStringLiteral("Fax firma")},
        {QStringLiteral("MOBILNRFIRMA"), QStringLiteral("Mobil firma")},
        {QStringLiteral("FODSELSDATO"), QStringLiteral("Fødselsdato")},
        {QStringLiteral("NOTER"), QStringLiteral("Note")},
        {QStringLiteral("BILLEDREF"), QStringLiteral("Billede")},
        {QStringLiteral("VIDEOREF"), QStringLiteral("Video")},
        {QStringLiteral("LYDREF"), QStringLiteral("Lyd")},
        {QStringLiteral("EMAIL"), QStringLiteral("E-mail")},
        {QStringLiteral("HJEMMESIDE"), QStringLiteral("Hjemmeside")},
        {QStringLiteral("TITEL"), QStringLiteral("Titel")},
        {QStringLiteral("GENRE"), QStringLiteral("Genre")},
        {QStringLiteral("ARSTAL"), QStringLiteral("Årstal")},
        {QStringLiteral("SPILLETID"), QStringLiteral("Spilletid")},
        {QStringLiteral("INSTRUKTOR"), QStringLiteral("Instruktør")},
        {QStringLiteral("PRODUCENT"), QStringLiteral("Producent")},
        {QStringLiteral("STJERNER"), QStringLiteral("Stjerner")},
        {QStringLiteral("MEDIE"), QStringLiteral("Medie")},
        {QStringLiteral("NUMMER"), QStringLiteral("Nummer")},
        {QStringLiteral("STARTPOS"), QStringLiteral("Startposition")},
        {QStringLiteral("SLUTPOS"), QStringLiteral("Slutposition")},
        {QStringLiteral("LONGPLAY"), QStringLiteral("Longplay")},
        {QStringLiteral("UDLNAVN"), QStringLiteral("Udlånt til")},
        {QStringLiteral("UDLDATO"), QStringLiteral("Udlånsdato")},
        {QStringLiteral("NAVN"), QStringLiteral("Navn")},
        {QStringLiteral("KOMMENTAR"), QStringLiteral("Kommentar")},
        {QStringLiteral("GRUPPE"), QStringLiteral("Gruppe")},
        {QStringLiteral("OPTGRUPPE"), QStringLiteral("Gruppe eller solist")},
        {QStringLiteral("ANTALNUMRE"), QStringLiteral("Antal numre")},
        {QStringLiteral("LAENGDE"), QStringLiteral("Længde")},
        {QStringLiteral("TEKST"), QStringLiteral("Tekst")},
        {QStringLiteral("INSTRUMENT"), QStringLiteral("Instrument")},
        {QStringLiteral("OPTTYPE"), QStringLiteral("Type")},
        {QStringLiteral("VERSION"), QStringLiteral("Version")},
        {QStringLiteral("PLATFORM"), QStringLiteral("Platform")},
        {QStringLiteral("ANDETKRAV"), QStringLiteral("Andre krav")},
        {QStringLiteral("MASKINKRAV"), QStringLiteral("Maskinkrav")},
        {QStringLiteral("SKAERM"), QStringLiteral("Skærm")},
        {QStringLiteral("RAM"), QStringLiteral("RAM")},
        {QStringLiteral("HARDDISK"), QStringLiteral("Harddisk")},
        {QStringLiteral("ANTAL"), QStringLiteral("Antal")},
        {QStringLiteral("BILLEDDATO"), QStringLiteral("Dato")},
        {QStringLiteral("OPLOSNING"), QStringLiteral("Opløsning")},
        {QStringLiteral("REFERENCE"), QStringLiteral("Fil")},
    };
    // A name without a caption comes back as it was given, in its own case and not upper-cased.
    // "fornavn" is looked up as "FORNAVN" and yields "Fornavn", while "foo" yields "foo" and an
    // empty name yields an empty string. Because the fallback is the name itself, a caller can
    // only tell that no caption exists by comparing the result with its argument.
    return captions.value(column.toUpper(), column);
}

} // namespace fjk::Exchange
