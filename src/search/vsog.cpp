// SPDX-License-Identifier: GPL-3.0-or-later
// The video search VSØG: title, genre, director, number, stars, actor, borrower.

#include "vsog.h"

namespace fjk {

namespace {

SearchConfig videoSearch()
{
    SearchConfig c;
    c.name = searchName(Collection::Video);
    c.caption = QStringLiteral("Fjordkisten: Søg i Videofilm databasen");
    c.widthTwips = 7770;
    // Taller than the default of 5625 twips, since this window has seven criteria where the
    // contacts search has five.
    c.heightTwips = 5940;
    c.helpTopic = QStringLiteral("vsog");
    c.collection = Collection::Video;
    c.reportCaption = fjk::reportCaption(Collection::Video);

    // NUMMER and ANTALSTJERNER are Number criteria. If either holds anything but digits,
    // assembleSearch returns nullopt and nothing runs. "12" is bound as the integer 12 and shown
    // as 12 without quotes. The box ANTALSTJERNER searches the column STJERNER, and its maxLength
    // of 1 allows a single digit. GENRE and INSTRUKTOR stay LIKE patterns even when the text comes
    // from a pick in their lookup list.
    c.criteria = {
        {.name = QStringLiteral("TITEL"), .label = QStringLiteral("&Titel"), .maxLength = 50,
         .piece = QStringLiteral(" TITEL LIKE "), .mode = ToField::SqlPattern},
        {.name = QStringLiteral("GENRE"), .label = QStringLiteral("&Genre"), .maxLength = 50,
         .piece = QStringLiteral(" GENRE LIKE "), .mode = ToField::SqlPattern,
         .lookup = lookupButton("cmdGenreHent", "Hent genre", "GENRE", "VIDEOGENRE", "Genre")},
        {.name = QStringLiteral("INSTRUKTOR"), .label = QStringLiteral("&Instruktør"), .maxLength = 50,
         .piece = QStringLiteral(" INSTRUKTOR LIKE "), .mode = ToField::SqlPattern,
         .lookup = lookupButton("cmdInstruktorHent", "Hent instruktør", "INSTRUKTOR", "VIDEOINSTRUKTOR", "Instruktør")},
        {.name = QStringLiteral("NUMMER"), .label = QStringLiteral("&Video nr."), .maxLength = 4,
         .piece = QStringLiteral(" NUMMER = "), .mode = ToField::Number, .keyFilter = KeyFilter::Digits, .widthTwips = 700},
        {.name = QStringLiteral("ANTALSTJERNER"), .label = QStringLiteral("&Antal stjerner"), .maxLength = 1,
         .piece = QStringLiteral(" STJERNER = "), .mode = ToField::Number, .keyFilter = KeyFilter::Digits, .widthTwips = 400},
        {.name = QStringLiteral("NAVN"), .label = QStringLiteral("&Skuespiller"), .maxLength = 50,
         .piece = QStringLiteral(" NAVN LIKE "), .mode = ToField::SqlPattern},
        {.name = QStringLiteral("UDLNAVN"), .label = QStringLiteral("&Udlånt til"), .maxLength = 50,
         .piece = QStringLiteral(" UDLNAVN LIKE "), .mode = ToField::SqlPattern},
    };
    // The number and the stars share one row, in that order, and the tab order follows the rows.
    // Each other criterion gets a row of its own.
    c.rows = {{QStringLiteral("TITEL")},         {QStringLiteral("GENRE")},
              {QStringLiteral("INSTRUKTOR")},    {QStringLiteral("NUMMER"), QStringLiteral("ANTALSTJERNER")},
              {QStringLiteral("NAVN")},          {QStringLiteral("UDLNAVN")}};

    // Only the film's own columns are selected, even when the actors table is joined in.
    c.select = QStringLiteral("SELECT VFILM.*");
    // The actors are joined only for an actor criterion: a film without
    // actors is found by everything else.
    c.from = QStringLiteral(" FROM VFILM ");
    // fromPart picks this variant whenever the NAVN box holds text, and then the NAVN LIKE
    // condition can refer to VMEDVIRK's column. Without an actor criterion, the plain FROM is
    // used, so no films drop out for lacking actors.
    c.fromVariants = {
        {{QStringLiteral("NAVN")},
         QStringLiteral(" FROM VFILM INNER JOIN VMEDVIRK ON VFILM.VIDEOID = VMEDVIRK.VIDEOID")},
    };

    // There are only four sort choices, none by stars, actor or borrower. A sort number above 4
    // adds no ORDER BY.
    c.sorts = {
        {QStringLiteral("Titel"), QStringLiteral(" ORDER BY TITEL")},
        {QStringLiteral("Genre"), QStringLiteral(" ORDER BY GENRE")},
        {QStringLiteral("Instruktør"), QStringLiteral(" ORDER BY INSTRUKTOR")},
        {QStringLiteral("Nummer"), QStringLiteral(" ORDER BY NUMMER")},
    };

    // The hidden key VIDEOID comes first. PRODUCENT is shown even though no criterion searches it;
    // VFILM.* brings it along.
    c.columns = {
        {QStringLiteral("VIDEOID"), QStringLiteral("VIDEOID"), 0, false},
        {QStringLiteral("NUMMER"), QStringLiteral("Nummer"), 1270, true},
        {QStringLiteral("TITEL"), QStringLiteral("Titel"), 2725, true},
        {QStringLiteral("GENRE"), QStringLiteral("Genre"), 2805, true},
        {QStringLiteral("INSTRUKTOR"), QStringLiteral("Instruktør"), 2990, true},
        {QStringLiteral("PRODUCENT"), QStringLiteral("Producent"), 2487, true},
    };
    // No film has VIDEOID 0, so this gives an empty grid with the columns in place.
    c.emptyQuery = QStringLiteral("SELECT TITEL") + QStringLiteral(" FROM VFILM") +
                   QStringLiteral(" WHERE VIDEOID = 0");
    return c;
}

} // namespace

VSOG::VSOG(AppContext &ctx, QWidget *parent) : SearchBase(ctx, videoSearch(), parent)
{
}

} // namespace fjk
