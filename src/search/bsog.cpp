// SPDX-License-Identifier: GPL-3.0-or-later
// The picture search BSØG: groups by name, medium, resolution and their pictures.

#include "bsog.h"

namespace fjk {

namespace {

SearchCriterion text(const char *name, const char *label, int maxLength, const char *piece, ToField mode)
{
    return {.name = QString::fromLatin1(name), .label = QString::fromUtf8(label), .maxLength = maxLength,
            .piece = QString::fromLatin1(piece), .mode = mode};
}

SearchConfig picturesSearch()
{
    SearchConfig c;
    c.name = searchName(Collection::Pictures);
    c.caption = QStringLiteral("Fjordkisten: Søg i Billede databasen");
    c.widthTwips = 7770;
    c.heightTwips = 5430;
    c.helpTopic = QStringLiteral("bsog");
    c.collection = Collection::Pictures;
    c.reportCaption = fjk::reportCaption(Collection::Pictures);

    // The medium and the resolution take 30 characters, as the group's own
    // boxes do: a longer value picked from the list would be cut and never match.
    SearchCriterion medie = text("MEDIE", "&Medie", 30, " MEDIE = ", ToField::SqlValue);
    medie.widthTwips = 1455;
    medie.lookup = lookupButton("cmdMedieHent", "Hent medie", "MEDIE", "BILLEDMEDIE", "Medie");
    SearchCriterion oplosning = text("OPLOSNING", "&Opløsning", 30, " OPLOSNING = ", ToField::SqlValue);
    oplosning.widthTwips = 1455;
    oplosning.lookup = lookupButton("cmdOplosningHent", "Hent opløsning", "OPLOSNING", "BILLEDOPLOSNING", "Opløsning");

    c.criteria = {
        text("NAVN", "&Grp. navn", 50, " BBILLEDGRUPPE.NAVN LIKE ", ToField::SqlPattern),
        medie,
        oplosning,
        text("TITEL", "&Billede titel", 50, " BBILLED.NAVN LIKE ", ToField::SqlPattern),
        text("REFERENCE", "&Reference", 50, " REFERENCE LIKE ", ToField::SqlPattern),
    };

    // The medium and the resolution share a row.
    c.rows = {{QStringLiteral("NAVN")},
              {QStringLiteral("MEDIE"), QStringLiteral("OPLOSNING")},
              {QStringLiteral("TITEL")},
              {QStringLiteral("REFERENCE")}};

    c.select = QStringLiteral("SELECT BBILLEDGRUPPE.*");
    // The pictures are joined only when one of their criteria is filled; a
    // group is then listed once for each of its matching pictures.
    const QString withPictures = QStringLiteral(" FROM BBILLEDGRUPPE INNER JOIN BBILLED ON "
                                                "BBILLEDGRUPPE.BILLEDGRUPPEID = BBILLED.BILLEDGRUPPEID");
    c.from = QStringLiteral(" FROM BBILLEDGRUPPE");
    c.fromVariants = {{{QStringLiteral("TITEL")}, withPictures}, {{QStringLiteral("REFERENCE")}, withPictures}};
    c.joiner = QStringLiteral(" AND");

    c.sorts = {
        {QStringLiteral("Titel"), QStringLiteral(" ORDER BY BBILLEDGRUPPE.NAVN")},
        {QStringLiteral("Medie"), QStringLiteral(" ORDER BY MEDIE")},
        {QStringLiteral("Opløsning"), QStringLiteral(" ORDER BY OPLOSNING")},
    };

    c.columns = {
        {QStringLiteral("BILLEDGRUPPEID"), QStringLiteral("BILLEDGRUPPEID"), 0, false},
        {QStringLiteral("NAVN"), QStringLiteral("Grp. navn"), 5583, true},
        {QStringLiteral("MEDIE"), QStringLiteral("Medie"), 1931, true},
        {QStringLiteral("OPLOSNING"), QStringLiteral("Opløsning"), 2064, true},
    };
    c.emptyQuery = QStringLiteral("SELECT NAVN FROM BBILLEDGRUPPE  WHERE BILLEDGRUPPEID = 0");
    return c;
}

} // namespace

BSOG::BSOG(AppContext &ctx, QWidget *parent) : SearchBase(ctx, picturesSearch(), parent) {}

} // namespace fjk
