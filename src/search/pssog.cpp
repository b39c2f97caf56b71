// SPDX-License-Identifier: GPL-3.0-or-later
// The programs and games search PSSØG, within the kind chosen.

#include "pssog.h"

namespace fjk {

namespace {

// Builds the programs and games search as plain data for SearchBase. Unlike the music search, it
// adds a kind choice with its own query pieces and a genre list for each kind.
SearchConfig programsGamesSearch()
{
    SearchConfig c;
    c.name = searchName(Collection::ProgramsGames);
    c.caption = QStringLiteral("Fjordkisten: Søg i Spil og Program databasen");
    c.widthTwips = 7770;
    c.heightTwips = 5625;
    c.helpTopic = QStringLiteral("pssog");
    c.collection = Collection::ProgramsGames;
    c.reportCaption = fjk::reportCaption(Collection::ProgramsGames);

    // buildKind makes the options optTYPE1 and optTYPE2 inside a frame named fraoptTYPE, with Spil
    // checked at start. selectedKind returns 1 or 2, following the order of these labels and
    // pieces.
    c.kind = KindChoice{.name = QStringLiteral("optTYPE"),
                        .frameTitle = QStringLiteral("Vis"),
                        .labels = {QStringLiteral("Spil"), QStringLiteral("Programmer")},
                        .pieces = {QStringLiteral(" optTYPE = 1"), QStringLiteral(" optTYPE = 2")},
                        .joiner = QStringLiteral(" AND")};

    // Games and programs have genre lists of their own.
    LookupDef genre = lookupButton("cmdGenreHent", "Hent genre", "GENRE", "PSSPILGENRE", "Genre");
    // lookupButton_Click and refreshTextLabel pass selectedKind() on, so these categories follow
    // the order of the kind options, Spil first and Programmer second.
    genre.categoryByOption = {QStringLiteral("PSSPILGENRE"), QStringLiteral("PSPROGGENRE")};
    // The boxes keep this order: MEDIE comes before NUMMER here but after it on screen, so query
    // order and tab order differ.
    c.criteria = {
        {.name = QStringLiteral("TITEL"), .label = QStringLiteral("&Titel"), .maxLength = 50,
         .piece = QStringLiteral(" TITEL LIKE "), .mode = ToField::SqlPattern},
        {.name = QStringLiteral("GENRE"), .label = QStringLiteral("&Genre"), .maxLength = 50,
         .piece = QStringLiteral(" GENRE LIKE "), .mode = ToField::SqlPattern, .lookup = genre},
        {.name = QStringLiteral("PRODUCENT"), .label = QStringLiteral("&Producent"), .maxLength = 50,
         .piece = QStringLiteral(" PRODUCENT LIKE "), .mode = ToField::SqlPattern,
         .lookup = lookupButton("cmdProducentHent", "Hent producent", "PRODUCENT", "PSPRODUCENT", "Producent")},
        {.name = QStringLiteral("MEDIE"), .label = QStringLiteral("&Medie"), .maxLength = 20,
         .piece = QStringLiteral(" MEDIE = "), .mode = ToField::SqlValue,
         .lookup = lookupButton("cmdMedieHent", "Hent medie", "MEDIE", "PROGRAMSPILMEDIE", "Medie")},
        {.name = QStringLiteral("NUMMER"), .label = QStringLiteral("&Nummer"), .maxLength = 4,
         .piece = QStringLiteral(" NUMMER = "), .mode = ToField::Number, .keyFilter = KeyFilter::Digits, .widthTwips = 700},
        // The stars are joined by "AND" without the blank the others have.
        {.name = QStringLiteral("ANTALSTJERNER"), .label = QStringLiteral("&Antal stjerner"), .maxLength = 1,
         .piece = QStringLiteral(" STJERNER = "), .mode = ToField::Number, .keyFilter = KeyFilter::Digits, .widthTwips = 400,
         .joiner = QStringLiteral("AND")},
        {.name = QStringLiteral("MASKINKRAV"), .label = QStringLiteral("&Processor"), .maxLength = 50,
         .piece = QStringLiteral(" MASKINKRAV LIKE "), .mode = ToField::SqlPattern,
         .lookup = lookupButton("cmdMaskinkravHent", "Hent processor", "MASKINKRAV", "PSMASKINKRAV", "Maskinkrav")},
        {.name = QStringLiteral("UDLNAVN"), .label = QStringLiteral("&Udlånt til"), .maxLength = 50,
         .piece = QStringLiteral(" UDLNAVN LIKE "), .mode = ToField::SqlPattern},
    };
    // ANTALSTJERNER shares a row with PRODUCENT, so it takes grid column 2 with its fixed 400-twip
    // box.
    c.rows = {
        {QStringLiteral("TITEL")},
        {QStringLiteral("GENRE")},
        {QStringLiteral("PRODUCENT"), QStringLiteral("ANTALSTJERNER")},
        {QStringLiteral("NUMMER"), QStringLiteral("MEDIE")},
        {QStringLiteral("MASKINKRAV"), QStringLiteral("UDLNAVN")},
    };

    // Fetches every field of PPROGSPIL; the grid shows only the columns listed below.
    c.select = QStringLiteral("SELECT *");
    c.from = QStringLiteral(" FROM PPROGSPIL");
    c.joiner = QStringLiteral(" AND");

    // No control names are given, so the options become optSort1 to optSort5, and Titel is checked
    // at start.
    c.sorts = {
        {QStringLiteral("Titel"), QStringLiteral(" ORDER BY TITEL")},
        {QStringLiteral("Genre"), QStringLiteral(" ORDER BY GENRE")},
        {QStringLiteral("Producent"), QStringLiteral(" ORDER BY PRODUCENT")},
        {QStringLiteral("Medie"), QStringLiteral(" ORDER BY MEDIE")},
        {QStringLiteral("Nummer"), QStringLiteral(" ORDER BY NUMMER")},
    };

    // ShowSelected reads PSID, the first column, as the key. A PSID of "7" sets key 7 for this
    // collection and opens its editor, while 0 opens nothing.
    c.columns = {
        {QStringLiteral("PSID"), QStringLiteral("PSID"), 0, false},
        {QStringLiteral("NUMMER"), QStringLiteral("Nr."), 609, true},
        {QStringLiteral("TITEL"), QStringLiteral("Titel"), 3784, true},
        {QStringLiteral("GENRE"), QStringLiteral("Genre"), 3651, true},
        {QStringLiteral("PRODUCENT"), QStringLiteral("Producent"), 2858, true},
        {QStringLiteral("MEDIE"), QStringLiteral("Medie"), 1931, true},
    };
    // ClearResult sets the grid's query to this one after the Clear button empties the boxes.
    c.emptyQuery = QStringLiteral("SELECT TITEL") + QStringLiteral(" FROM PPROGSPIL ") +
                   QStringLiteral(" WHERE PSID = 0");
    return c;
}

} // namespace

// The config is taken by value and moved into the base, whose constructor builds the whole window,
// kind frame included.
PSSOG::PSSOG(AppContext &ctx, QWidget *parent) : SearchBase(ctx, programsGamesSearch(), parent)
{
}

} // namespace fjk
