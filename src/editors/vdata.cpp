// SPDX-License-Identifier: GPL-3.0-or-later
// The video editor's definition and window: films with their actors.

#include "vdata.h"

namespace fjk {

namespace {

// These titles must match exactly the frame each field and the star option group names.
const QString FilmFrame = QStringLiteral("Film");
const QString StarFrame = QStringLiteral("Stjerner");
const QString MediaFrame = QStringLiteral("Medie");
// This single name is used both for the grid control and as the key of the tab redirect below.
const QString ActorsGrid = QStringLiteral("TDBGrid1");

ChildGridDef actorsGrid()
{
    ChildGridDef g;
    g.control = ActorsGrid;
    g.page = 0;
    g.parentKeyColumn = QStringLiteral("VIDEOID");
    // The head stops at "VIDEOID = ", so it is a complete query only when something follows it;
    // the tail sorts the actors by name.
    g.queryHead = QStringLiteral("SELECT *") + QStringLiteral(" FROM VMEDVIRK ") + QStringLiteral(" WHERE VIDEOID = ");
    g.queryTail = QStringLiteral(" ORDER BY NAVN");
    // The link column VIDEOID is listed with width 0 and false, unlike the NAVN and KOMMENTAR
    // columns with 4313 and true.
    g.columns = {
        {QStringLiteral("VIDEOID"), QStringLiteral("VIDEOID"), 0, false},
        {QStringLiteral("NAVN"), QStringLiteral("Navn"), 4313, true},
        {QStringLiteral("KOMMENTAR"), QStringLiteral("Kommentar"), 4313, true},
    };
    // Ready for the next actor once one is written.
    g.focusFieldAfterWrite = QStringLiteral("NAVN");
    // This is the same word as the first page's caption, "&Skuespillere".
    g.accessibleName = QStringLiteral("Skuespillere");
    return g;
}

} // namespace

EditorDefinition VDATA::makeDefinition()
{
    EditorDefinition d;
    // The window name, table and key all come from the Video descriptor, so they agree with every
    // other use of that collection.
    const CollectionDescriptor &collection = describe(Collection::Video);
    d.windowName = collection.editorWindow;
    d.collection = collection.id;
    d.caption = QStringLiteral("Fjordkisten: Videofilm databasen");
    d.widthTwips = 8595;
    d.heightTwips = 6315;
    d.table = collection.table;
    d.keyColumn = collection.key;

    d.sortFrameTitle = QStringLiteral("Sorter efter");
    const QStringList listed = {d.keyColumn, QStringLiteral("TITEL"), QStringLiteral("NUMMER")};
    // Each order breaks ties on the other column: by number and then title, or by title and then
    // number.
    d.sortOptions = {
        sortedBy(QStringLiteral("Video nr."), d.table, listed, QStringLiteral("ORDER BY NUMMER, TITEL")),
        sortedBy(QStringLiteral("Titel"), d.table, listed, QStringLiteral("ORDER BY TITEL, NUMMER")),
    };
    // In both orders the tape number comes first: stored rows and, after an
    // edit, the boxes alike.
    d.listedAs({{QStringLiteral("NUMMER"), QStringLiteral("000#")}, {QStringLiteral("TITEL")}});
    // A copy is listed by its title alone until the list is filled again.
    d.copyEntryText = [](const RowValues &stored, const RowValues &, int) {
        // The "000#" format above lists tape 12 as "0012 Titel", but a copy shows only its title
        // until the list is refilled.
        return stored(QStringLiteral("TITEL")).toString();
    };

    // Like the name frame in the contacts editor, the media frame carries two extra values that
    // the other two frames leave out.
    d.frames = {{FilmFrame, -1, 0, 0}, {StarFrame, -1, 0, 1}, {MediaFrame, -1, 1, 0, 1, 2}};
    // There are four pages: 0 for the actors, 1 for loan and note, 2 for Internet and 3 for
    // multimedia. The .page values, the rule and the add*Page calls use these indexes.
    d.pages = {QStringLiteral("&Skuespillere"), QStringLiteral("&Udlån && note"), QStringLiteral("&Internet"),
               QStringLiteral("&Multimedie")};
    d.tabGrows = true;

    // The field is built before the list because its unit has to be set after sameRow wraps it.
    FieldDef spilletid = sameRow(numberField("SPILLETID", "&Spilletid", FilmFrame, 4));
    spilletid.unit = QStringLiteral("min.");
    d.fields = {
        textField("TITEL", "&Titel", FilmFrame, 50),
        textField("GENRE", "&Genre", FilmFrame, 50),
        numberField("ARSTAL", "&Udg. år", FilmFrame, 4),
        spilletid,
        textField("INSTRUKTOR", "&Instruktør", FilmFrame, 50),
        textField("PRODUCENT", "&Producent", FilmFrame, 50),
        textField("MEDIE", "&Medie", MediaFrame, 20),
        sameRow(numberField("NUMMER", "&Video nr.", MediaFrame, 4)),
        numberField("STARTPOS", "&Start pos.", MediaFrame, 6),
        sameRow(numberField("SLUTPOS", "&Slut pos.", MediaFrame, 6)),
        sameRow(FieldDef{.control = QStringLiteral("LONGPLAY"), .label = QStringLiteral("Longplay"),
                         .frame = MediaFrame, .saveMode = ToField::Text, .showMode = ToText::YesNo, .kind = FieldDef::Kind::Check}),
        FieldDef{.control = QStringLiteral("UDLNAVN"), .label = QStringLiteral("&Udlånt til"), .page = 1,
                 .maxLength = 50},
        FieldDef{.control = QStringLiteral("UDLDATO"), .label = QStringLiteral("&Udlåns-dato"), .page = 1,
                 .maxLength = 10, .saveMode = ToField::Date, .showMode = ToText::Date, .keyFilter = KeyFilter::Date},
        // The note brings its page to the front but keeps its text unselected.
        FieldDef{.control = QStringLiteral("NOTER"), .label = QStringLiteral("&Note"), .page = 1, .maxLength = 255,
                 .kind = FieldDef::Kind::Note, .selectAll = false},
    };
    // Index 3 is "&Multimedie" and index 2 is "&Internet" in d.pages.
    d.addMediaPage(3);
    d.addInternetPage(2);

    d.optionGroups = {{QStringLiteral("STJERNER"), StarFrame, starLabels(), QStringLiteral("STJERNER"), false,
                       starNames()}};

    // Each entry names its button, its caption, the field it fills, the lookup list and that
    // list's caption.
    d.lookups = {
        lookupButton("cmdGenreHent", "Hent genre", "GENRE", "VIDEOGENRE", "Genre"),
        lookupButton("cmdInstruktorHent", "Hent instruktør", "INSTRUKTOR", "VIDEOINSTRUKTOR", "Instruktør"),
        lookupButton("cmdProducentHent", "Hent producent", "PRODUCENT", "VIDEOPRODUCENT", "Producent"),
        lookupButton("cmdMedieHent", "Hent medie", "MEDIE", "VIDEOMEDIE", "Medie"),
    };

    d.childGrids = {actorsGrid()};
    // The actors grid comes first on the tab control: tabbing in lands on the page shown.
    d.redirects = {{ActorsGrid, {QString(), QStringLiteral("UDLNAVN"), QStringLiteral("EMAIL"),
                                 QStringLiteral("BILLEDREF")}}};

    d.rules = {
        ValidationRule::required(QStringLiteral("TITEL"), QStringLiteral("Titel skal altid udfyldes.")),
        ValidationRule::validDate(QStringLiteral("UDLDATO"),
                                  QStringLiteral("Den indtastede udlånsdato er ikke en valid dato. Eks. '01-01-1997'."),
                                  1),
    };

    d.firstRequiredField = QStringLiteral("TITEL");
    d.deleteQuestion = QStringLiteral("Skal videofilmen slettes ?");
    d.deletedMessage = QStringLiteral("Filmen er blevet slettet.");
    d.copyPrompt = QStringLiteral("Indtast ny titel: ");
    d.copyColumn = QStringLiteral("TITEL");
    // The limit of 50 matches the length given to TITEL.
    d.copyLength = 50;
    d.reportCaption = fjk::reportCaption(collection.id);
    // Losing focus cancels the pending record, and cancelOnUnload also cancels it when the window
    // unloads.
    d.onLostFocus = EditorDefinition::LostFocus::CancelRecord;
    d.cancelOnUnload = true;
    return d;
}

VDATA::VDATA(AppContext &ctx, QWidget *parent) : EditorBase(ctx, makeDefinition(), parent)
{
    // Form_Load runs only once the base holds the definition.
    Form_Load();
}

} // namespace fjk
