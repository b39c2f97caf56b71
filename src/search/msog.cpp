// SPDX-License-Identifier: GPL-3.0-or-later
// The music search MSØG: albums, also by song title and soloist.

#include "msog.h"

namespace fjk {

namespace {

// Builds the music search as plain data; SearchBase makes the boxes, sort options and grid from it
// and assembles each query from the boxes' texts. Each call returns a fresh config.
SearchConfig musicSearch()
{
    SearchConfig c;
    c.name = searchName(Collection::Music);
    c.caption = QStringLiteral("Fjordkisten: Søg i Musik databasen");
    // Form_Load applies this size in twips when the window first shows, then centres it in the
    // main window.
    c.widthTwips = 7770;
    c.heightTwips = 5955;
    c.helpTopic = QStringLiteral("msog");
    c.collection = Collection::Music;
    // PrintReport hands this caption and the collection's report description to the context before
    // it opens SRAPPORT.
    c.reportCaption = fjk::reportCaption(Collection::Music);

    // The boxes keep this order, whatever the rows say. A width of 0 lets a box stretch with its
    // cell, while 400 and 700 fix the widths of the stars and number boxes. Number criteria take
    // only digit keys, and StartSearch still rejects pasted text that is not a number, for example
    // with "Feltet 'Antal stjerner' må kun indeholde tal.".
    c.criteria = {
        {.name = QStringLiteral("TITEL"), .label = QStringLiteral("&Titel"), .maxLength = 50,
         .piece = QStringLiteral(" MMUSIK.TITEL LIKE "), .mode = ToField::SqlPattern},
        // "BLANDET" in capitals stands for the mixed-artists albums, whose group is empty.
        {.name = QStringLiteral("GRUPPE"), .label = QStringLiteral("&Gruppe"), .maxLength = 50,
         .piece = QStringLiteral(" MMUSIK.GRUPPE LIKE "), .mode = ToField::SqlPattern,
         .conditionForText = {{QStringLiteral("BLANDET"), QStringLiteral(" MMUSIK.OPTGRUPPE = 2")}}},
        {.name = QStringLiteral("PRODUCENT"), .label = QStringLiteral("&Producent"), .maxLength = 50,
         .piece = QStringLiteral(" MMUSIK.PRODUCENT LIKE "), .mode = ToField::SqlPattern,
         .lookup = lookupButton("cmdProducentHent", "Hent producent", "PRODUCENT", "MUSIKPRODUCENT", "Producent")},
        {.name = QStringLiteral("GENRE"), .label = QStringLiteral("&Genre"), .maxLength = 30,
         .piece = QStringLiteral(" MMUSIK.GENRE = "), .mode = ToField::SqlValue,
         .lookup = lookupButton("cmdGenreHent", "Hent genre", "GENRE", "MUSIKGENRE", "Genre")},
        {.name = QStringLiteral("ANTALSTJERNER"), .label = QStringLiteral("&Antal stjerner"), .maxLength = 1,
         .piece = QStringLiteral(" STJERNER = "), .mode = ToField::Number, .keyFilter = KeyFilter::Digits, .widthTwips = 400},
        {.name = QStringLiteral("NUMMER"), .label = QStringLiteral("&Plade nr."), .maxLength = 4,
         .piece = QStringLiteral(" MMUSIK.NUMMER ="), .mode = ToField::Number, .keyFilter = KeyFilter::Digits, .widthTwips = 700},
        {.name = QStringLiteral("SANGTITEL"), .label = QStringLiteral("&Sang titel"), .maxLength = 50,
         .piece = QStringLiteral(" MSANGE.TITEL LIKE "), .mode = ToField::SqlPattern},
        {.name = QStringLiteral("SOLIST"), .label = QStringLiteral("&Solist"), .maxLength = 50,
         .piece = QStringLiteral(" MSOLISTER.NAVN LIKE "), .mode = ToField::SqlPattern},
        {.name = QStringLiteral("UDLNAVN"), .label = QStringLiteral("&Udlånt til"), .maxLength = 50,
         .piece = QStringLiteral(" MMUSIK.UDLNAVN LIKE "), .mode = ToField::SqlPattern},
    };
    // Rows set only placement and tab order: a row's first name goes in grid column 0, its second
    // in column 2, and a name alone spans three columns. All nine criteria are named here, so none
    // gets an extra row.
    c.rows = {
        {QStringLiteral("TITEL")},
        {QStringLiteral("GRUPPE")},
        {QStringLiteral("PRODUCENT")},
        {QStringLiteral("GENRE"), QStringLiteral("NUMMER")},
        {QStringLiteral("SANGTITEL"), QStringLiteral("SOLIST")},
        {QStringLiteral("UDLNAVN"), QStringLiteral("ANTALSTJERNER")},
    };

    c.select = QStringLiteral("SELECT MMUSIK.MUSIKID, MMUSIK.TITEL, MMUSIK.GRUPPE, MMUSIK.PRODUCENT, "
                              "MMUSIK.GENRE, MMUSIK.NUMMER");
    // Songs and soloists are joined only for their criteria; the rows are not
    // made distinct, so an album comes once per matching song (and soloist).
    c.from = QStringLiteral(" FROM MMUSIK");
    // Each variant pairs criterion names with a FROM clause that joins their tables; the clause
    // with both joins comes first.
    c.fromVariants = {
        {{QStringLiteral("SANGTITEL"), QStringLiteral("SOLIST")},
         QStringLiteral(" FROM (MMUSIK INNER JOIN MSANGE ON MMUSIK.MUSIKID = MSANGE.MUSIKID) INNER JOIN MSOLISTER "
                        "ON MMUSIK.MUSIKID = MSOLISTER.MUSIKID")},
        {{QStringLiteral("SANGTITEL")},
         QStringLiteral(" FROM MMUSIK INNER JOIN MSANGE ON MMUSIK.MUSIKID = MSANGE.MUSIKID")},
        {{QStringLiteral("SOLIST")},
         QStringLiteral(" FROM MMUSIK INNER JOIN MSOLISTER ON MMUSIK.MUSIKID = MSOLISTER.MUSIKID")},
    };

    // No control names are given, so the options become optSort1 to optSort5. Titel is checked at
    // start, and selectedSort returns the 1-based place of the checked option.
    c.sorts = {
        {QStringLiteral("Titel"), QStringLiteral(" ORDER BY MMUSIK.TITEL")},
        {QStringLiteral("Gruppe"), QStringLiteral(" ORDER BY MMUSIK.GRUPPE")},
        {QStringLiteral("Producent"), QStringLiteral(" ORDER BY MMUSIK.PRODUCENT")},
        {QStringLiteral("Genre"), QStringLiteral(" ORDER BY MMUSIK.GENRE")},
        {QStringLiteral("Nummer"), QStringLiteral(" ORDER BY MMUSIK.NUMMER")},
    };

    // ShowSelected reads the first column's field as the key. A MUSIKID of "42" gives key 42,
    // which is stored for the music collection before its editor opens. Text with no leading
    // digits gives 0, which opens nothing.
    c.columns = {
        {QStringLiteral("MUSIKID"), QStringLiteral("MUSIKID"), 0, false},
        {QStringLiteral("TITEL"), QStringLiteral("Titel"), 3307, true},
        {QStringLiteral("GRUPPE"), QStringLiteral("Gruppe"), 3201, true},
        {QStringLiteral("PRODUCENT"), QStringLiteral("Producent"), 2778, true},
        {QStringLiteral("GENRE"), QStringLiteral("Genre"), 2037, true},
        {QStringLiteral("NUMMER"), QStringLiteral("Nummer"), 1217, true},
    };
    // ClearResult sets the grid's query to this one after the Clear button empties the boxes.
    c.emptyQuery = QStringLiteral("SELECT TITEL") + QStringLiteral(" FROM MMUSIK") +
                   QStringLiteral(" WHERE MUSIKID = 0");

    // The grid fills the inner area: 60 twips from its left, 40 from its right.
    c.gridPlacement = {.innerArea = true, .left = 60, .widthAllowance = 100, .widthLessLeft = false,
                       .heightAllowance = 50, .eachSizeOnItsOwn = true};
    // With innerArea set, Form_Resize measures the window's own size. A 7770-twip-wide window
    // gives a grid 7670 wide that starts 60 in, and eachSizeOnItsOwn lets the height be set even
    // when the width does not fit.
    return c;
}

} // namespace

// The config is taken by value and moved into the base, whose constructor builds the whole window.
MSOG::MSOG(AppContext &ctx, QWidget *parent) : SearchBase(ctx, musicSearch(), parent)
{
}

} // namespace fjk
