// SPDX-License-Identifier: GPL-3.0-or-later
// The contacts search TSØG: name, address, postal code and birth date.

#include "tsog.h"

namespace fjk {

namespace {

// Builds the whole configuration fresh for each window. SearchBase takes it by value, so a change
// made by one window never reaches another.
SearchConfig contactsSearch()
{
    SearchConfig c;
    c.name = searchName(Collection::Contacts);
    c.caption = QStringLiteral("Fjordkisten: Søg i Telefon & Adresse databasen");
    c.widthTwips = 7770;
    c.heightTwips = 5625;
    c.helpTopic = QStringLiteral("tsog");
    c.collection = Collection::Contacts;
    c.reportCaption = fjk::reportCaption(Collection::Contacts);

    // The text label's field and caption are set after lookupButton returns. With them, the postal
    // code box gets a label beside it that shows the town of the typed code.
    LookupDef postnr = lookupButton("cmdPostnrHent", "Hent postnr.", "POSTNR", "TLFPOSTNR", "Postnr.");
    postnr.textLabel = QStringLiteral("BY");
    postnr.textLabelCaption = QStringLiteral("By");
    // No rows are set, so each criterion gets a row of its own in this order, which is also the
    // query order. For example, "Jens" in Fornavn and "8000" in Postnr. give the SQL " FORNAVN
    // LIKE ?AND POSTNR = ?" with the values "*Jens*" and "8000". Postnr. is SqlValue, so it must
    // match exactly. Fødselsdato is a pattern, so typing part of a date also finds it.
    c.criteria = {
        {.name = QStringLiteral("FORNAVN"), .label = QStringLiteral("&Fornavn"), .maxLength = 50,
         .piece = QStringLiteral(" FORNAVN LIKE "), .mode = ToField::SqlPattern},
        {.name = QStringLiteral("EFTERNAVN"), .label = QStringLiteral("&Efternavn"), .maxLength = 50,
         .piece = QStringLiteral(" EFTERNAVN LIKE "), .mode = ToField::SqlPattern},
        {.name = QStringLiteral("ADRESSE"), .label = QStringLiteral("&Adresse"), .maxLength = 50,
         .piece = QStringLiteral(" ADRESSE LIKE "), .mode = ToField::SqlPattern},
        {.name = QStringLiteral("POSTNR"), .label = QStringLiteral("&Postnr."), .maxLength = 10,
         .piece = QStringLiteral(" POSTNR = "), .mode = ToField::SqlValue, .widthTwips = 900, .lookup = postnr},
        {.name = QStringLiteral("FODSELSDATO"), .label = QStringLiteral("&Fødselsdato"), .maxLength = 10,
         .piece = QStringLiteral(" FODSELSDATO LIKE "), .mode = ToField::SqlPattern, .keyFilter = KeyFilter::Date, .widthTwips = 1300},
    };

    // NAVN and POST are built by the engine's & concatenation. NAVN, ADRESSE, POST and FODSELSDATO
    // match the names of the shown columns below. PERSONID is the hidden key column.
    c.select = QStringLiteral("SELECT FORNAVN & ' ' & EFTERNAVN AS NAVN, TPERSON.EFTERNAVN, TPERSON.ADRESSE, "
                              "TPERSON.POSTNR & ' ' & SVALGBOX.VALGTEKST AS POST, TPERSON.FODSELSDATO, "
                              "TPERSON.PERSONID");
    // Joined on the category too, so a code of another lookup list never gives a town.
    c.from = QStringLiteral(" FROM TPERSON LEFT JOIN SVALGBOX ON TPERSON.POSTNR = SVALGBOX.VALGALFA"
                            " AND TPERSON.VALGNAVN = SVALGBOX.VALGNAVN");

    // The place in this list is the sort number. assembleSearch appends the order only when the
    // number lies from 1 to 5.
    c.sorts = {
        {QStringLiteral("Fornavn"), QStringLiteral(" ORDER BY TPERSON.FORNAVN")},
        {QStringLiteral("Efternavn"), QStringLiteral(" ORDER BY TPERSON.EFTERNAVN")},
        {QStringLiteral("Adresse"), QStringLiteral(" ORDER BY TPERSON.ADRESSE")},
        {QStringLiteral("Postnr."), QStringLiteral(" ORDER BY TPERSON.POSTNR")},
        {QStringLiteral("Fødselsdato"), QStringLiteral(" ORDER BY TPERSON.FODSELSDATO")},
    };

    // The width of each column is in twips. The key comes first with width 0 and is not shown.
    c.columns = {
        {QStringLiteral("PERSONID"), QStringLiteral("PERSONID"), 0, false},
        {QStringLiteral("NAVN"), QStringLiteral("Navn"), 3784, true},
        {QStringLiteral("ADRESSE"), QStringLiteral("Adresse"), 3651, true},
        {QStringLiteral("POST"), QStringLiteral("Postnr. & by"), 2858, true},
        {QStringLiteral("FODSELSDATO"), QStringLiteral("Fødselsdato"), 1931, true},
    };
    // No record has PERSONID 0, so running this query leaves the grid empty while keeping its
    // columns.
    c.emptyQuery = QStringLiteral("SELECT FORNAVN") + QStringLiteral(" FROM TPERSON ") +
                   QStringLiteral(" WHERE PERSONID = 0");
    return c;
}

} // namespace

TSOG::TSOG(AppContext &ctx, QWidget *parent) : SearchBase(ctx, contactsSearch(), parent) {}

} // namespace fjk
