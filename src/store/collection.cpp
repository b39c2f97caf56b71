// SPDX-License-Identifier: GPL-3.0-or-later
// The table of collections: the one place that names each collection's
// tables, windows, icon and captions.
#include "collection.h"

namespace fjk {

namespace {

// Decodes each literal as UTF-8, because the table's literals hold Danish letters such as "Ø" in
// window names like "TSØG".
QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

std::array<CollectionDescriptor, CollectionCount> makeTable()
{
    // Each entry follows CollectionDescriptor's field order: id, table, key, children, name,
    // editor window, search window, icon, start value, report title and menu names. The entries
    // must stay in the order of Collection's values, because describe() indexes by that value. Own
    // leaves its report title empty ({}), so reportCaption() uses the name passed to it.
    return {{
        {Collection::Contacts, s("TPERSON"), s("PERSONID"), {}, s("Telefon & adresse"), s("TDATA"), s("TSØG"),
         s("contacts"), s("TLF"), s("Telefon & Adresse"),
         {s("mnuViewTLF"), s("&TLF. && Adresse databasen"), s("mnuViewTLFData"), s("mnuViewTLFsøg"),
          s("mnuViewTLFudskriv")}},
        {Collection::Video, s("VFILM"), s("VIDEOID"), {{s("VMEDVIRK"), s("VIDEOID"), s("medvirkende")}},
         s("Videofilm"), s("VDATA"), s("VSØG"), s("video"), s("Video"), s("Videofilm"),
         {s("mnuViewVideofilm"), s("&Videofilm databasen"), s("mnuViewVideofilmData"), s("mnuViewVideofilmSøg"),
          s("mnuViewVidefilmUdskriv")}},
        {Collection::Music, s("MMUSIK"), s("MUSIKID"),
         {{s("MSANGE"), s("MUSIKID"), s("sange")}, {s("MSOLISTER"), s("MUSIKID"), s("solister")}}, s("Musik"),
         s("MDATA"), s("MSØG"), s("music"), s("Musik"), s("Musik"),
         {s("mnuViewMusik"), s("&Musik databasen"), s("mnuViewMusikData"), s("mnuViewMusikSøg"),
          s("mnuViewMusikUdskriv")}},
        {Collection::ProgramsGames, s("PPROGSPIL"), s("PSID"), {}, s("Spil og programmer"), s("PSDATA"),
         s("PSSØG"), s("games"), s("P/S"), s("Program & spil"),
         {s("mnuViewSpilProgram"), s("&Spil og Program databasen"), s("mnuViewSpilProgramData"),
          s("mnuViewSpilProgramSøg"), s("mnuViewSpilProgramUdskriv")}},
        {Collection::Pictures, s("BBILLEDGRUPPE"), s("BILLEDGRUPPEID"),
         {{s("BBILLED"), s("BILLEDGRUPPEID"), s("billeder")}}, s("Billeder"), s("BDATA"), s("BSØG"), s("pictures"),
         s("Billede"), s("Billede"),
         {s("mnuViewBillede"), s("&Billede databasen"), s("mnuViewBilledeData"), s("mnuViewBilledeSøg"),
          s("mnuViewBilledeUdskriv")}},
        {Collection::Own, s("EDATA"), s("EID"), {}, s("Egen database"), s("EDATA"), s("ESØG"), s("own"), s("Egen"),
         {},
         {s("mnuViewEgen"), s("&Egen database"), s("mnuViewEgenData"), s("mnuViewEgenSøg"),
          s("mnuViewEgenUdskriv")}},
    }};
}

} // namespace

QString CollectionDescriptor::reportKeyField() const
{
    // For Video this gives "{VFILM.VIDEOID} = ", which takes the key value of one film after it.
    return QLatin1Char('{') + table + QLatin1Char('.') + key + QStringLiteral("} = ");
}

const std::array<CollectionDescriptor, CollectionCount> &collections()
{
    // A function-local static, so the table is built on the first call and then lives for the
    // whole program. The references and pointers handed out by describe(), collectionByEditor()
    // and collectionByTable() therefore stay valid.
    static const std::array<CollectionDescriptor, CollectionCount> table = makeTable();
    return table;
}

const CollectionDescriptor &describe(Collection c)
{
    // Requires `c` to be one of the six enumerators, whose values 0 to 5 are the table's
    // positions.
    return collections()[static_cast<std::size_t>(c)];
}

const CollectionDescriptor *collectionByEditor(const QString &editorWindow)
{
    // Linear search over the six entries with an exact, case-sensitive match; the first match is
    // returned.
    for (const CollectionDescriptor &c : collections())
        if (c.editorWindow == editorWindow)
            return &c;
    return nullptr;
}

const CollectionDescriptor *collectionByTable(const QString &table)
{
    // The match ignores case, so "vfilm" finds Video. Own's table "EDATA" is also its editor
    // window's name.
    for (const CollectionDescriptor &c : collections())
        if (c.table.compare(table, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

QString editorName(Collection c)
{
    return describe(c).editorWindow;
}

QString searchName(Collection c)
{
    return describe(c).searchWindow;
}

QString reportCaption(Collection c, const QString &ownDatabaseName)
{
    const QString &title = describe(c).reportTitle;
    // Music gives "Fjordkisten: Udskrivningslister til Musik databasen". Own with an empty
    // ownDatabaseName gives "... til  databasen", with two spaces.
    return QStringLiteral("Fjordkisten: Udskrivningslister til ") + (title.isEmpty() ? ownDatabaseName : title)
           + QStringLiteral(" databasen");
}

} // namespace fjk
