// SPDX-License-Identifier: GPL-3.0-or-later
// The programs and games editor's definition and window, one kind at a time.

#include "psdata.h"

namespace fjk {

namespace {

// These frame titles appear both in d.frames and as the frame of fields, so each must match the
// same string exactly.
const QString ItemFrame = QStringLiteral("Spil/program");
const QString StarFrame = QStringLiteral("Stjerner");
const QString MediaFrame = QStringLiteral("Medie");

// A four-digit number box with no frame, like the other requirement fields, shown with "mb." after
// it.
FieldDef megabytes(const char *control, const char *label)
{
    FieldDef field = numberField(control, label, QString(), 4, 0);
    field.unit = QStringLiteral("mb.");
    return field;
}

} // namespace

// Static, so the constructor can build the definition before EditorBase receives it. Everything
// collection-specific comes from the ProgramsGames descriptor.
EditorDefinition PSDATA::makeDefinition()
{
    EditorDefinition d;
    const CollectionDescriptor &collection = describe(Collection::ProgramsGames);
    d.windowName = collection.editorWindow;
    d.collection = collection.id;
    d.caption = QStringLiteral("Fjordkisten: Program & spil databasen");
    d.widthTwips = 8595;
    d.heightTwips = 6280;
    d.table = collection.table;
    d.keyColumn = collection.key;

    // The pair chooses the kind shown, games (1) or programs (2).
    d.sortFrameTitle = QStringLiteral("Vis");
    // Both options read the key and TITEL and differ only in the optTYPE they keep.
    const QStringList listed = {d.keyColumn, QStringLiteral("TITEL")};
    d.sortOptions = {
        sortedBy(QStringLiteral("Spil"), d.table, listed, QStringLiteral("WHERE optTYPE = 1 ORDER BY TITEL")),
        sortedBy(QStringLiteral("Programmer"), d.table, listed, QStringLiteral("WHERE optTYPE = 2 ORDER BY TITEL")),
    };
    // Per the class comment, this column makes what is saved or copied take the kind shown.
    d.kindColumn = QStringLiteral("optTYPE");
    d.listedAs({{QStringLiteral("TITEL")}});

    d.frames = {{ItemFrame, -1, 0, 0}, {StarFrame, -1, 0, 1}, {MediaFrame, -1, 1, 0, 1, 2}};
    // The page order sets the indexes used below: 0 requirements, 1 loan and note (.page = 1), 2
    // internet (addInternetPage(2)) and 3 multimedia (addMediaPage(3)). "&&" shows a literal
    // ampersand in mnemonic text.
    d.pages = {QStringLiteral("&Minimumskrav til hard-/software"), QStringLiteral("&Udlån && note"),
               QStringLiteral("&Internet"), QStringLiteral("&Multimedie")};

    FieldDef version = textField("VERSION", "&Version", ItemFrame, 10);
    // The processor box comes first on the tab control and only gets the
    // focus with its own page in front: it turns no page.
    FieldDef maskinkrav = textField("MASKINKRAV", "&Processor", QString(), 50, 0);
    // With switchPage false, focusing this box never brings its page to the front.
    maskinkrav.switchPage = false;
    // UDLDATO combines date saving, date display and a date key filter with room for 10
    // characters, enough for a date like "01-01-1997" from the rule's message.
    d.fields = {
        textField("TITEL", "&Titel", ItemFrame, 50),
        version,
        sameRow(numberField("ARSTAL", "&Udg. år", ItemFrame, 4)),
        textField("GENRE", "&Genre", ItemFrame, 50),
        textField("PRODUCENT", "&Producent", ItemFrame, 50),
        numberField("NUMMER", "&Nummer", MediaFrame, 4),
        sameRow(textField("MEDIE", "&Medie", MediaFrame, 20)),
        sameRow(numberField("ANTAL", "&Antal", MediaFrame, 4)),
        maskinkrav,
        textField("SKAERM", "&Skærm", QString(), 10, 0),
        megabytes("RAM", "&Ram"),
        megabytes("HARDDISK", "&Harddisk plads"),
        textField("PLATFORM", "&Operativsyst.", QString(), 50, 0),
        textField("ANDETKRAV", "&Andet", QString(), 50, 0),
        textField("UDLNAVN", "&Udlånt til", QString(), 50, 1),
        FieldDef{.control = QStringLiteral("UDLDATO"), .label = QStringLiteral("&Udlåns-dato"), .page = 1,
                 .maxLength = 10, .saveMode = ToField::Date, .showMode = ToText::Date, .keyFilter = KeyFilter::Date},
        // The note brings its page to the front but keeps its text unselected.
        FieldDef{.control = QStringLiteral("NOTER"), .label = QStringLiteral("&Note"), .page = 1, .maxLength = 255,
                 .kind = FieldDef::Kind::Note, .selectAll = false},
    };
    d.addMediaPage(3, QStringLiteral("cmsBilledeHent"), QStringLiteral("Hent video reference"));
    d.addInternetPage(2, QStringLiteral("EMAIL"), QStringLiteral("HJEMMESIDE"), QStringLiteral("cmdMail"),
                      QStringLiteral("cmdInternet"), QStringLiteral("Send E-mai"));
    // The storeOrder list names 24 columns, including optTYPE and STJERNER, which have no text
    // field here; the option group fills STJERNER.
    d.storeOrder = {
        QStringLiteral("optTYPE"),    QStringLiteral("TITEL"),     QStringLiteral("VERSION"),
        QStringLiteral("GENRE"),      QStringLiteral("ARSTAL"),    QStringLiteral("PLATFORM"),
        QStringLiteral("ANDETKRAV"),  QStringLiteral("MASKINKRAV"), QStringLiteral("SKAERM"),
        QStringLiteral("RAM"),        QStringLiteral("HARDDISK"),  QStringLiteral("PRODUCENT"),
        QStringLiteral("STJERNER"),   QStringLiteral("MEDIE"),     QStringLiteral("NUMMER"),
        QStringLiteral("ANTAL"),      QStringLiteral("UDLNAVN"),   QStringLiteral("UDLDATO"),
        QStringLiteral("NOTER"),      QStringLiteral("BILLEDREF"), QStringLiteral("VIDEOREF"),
        QStringLiteral("LYDREF"),     QStringLiteral("EMAIL"),     QStringLiteral("HJEMMESIDE"),
    };

    d.optionGroups = {{QStringLiteral("STJERNER"), StarFrame, starLabels(), QStringLiteral("STJERNER"), false,
                       starNames()}};

    LookupDef genre = lookupButton("cmdGenreHent", "Hent genre", "GENRE", "PSSPILGENRE", "Genre");
    // Game genres while games are shown, program genres while programs are.
    genre.categoryByOption = {QStringLiteral("PSSPILGENRE"), QStringLiteral("PSPROGGENRE")};
    d.lookups = {
        genre,
        lookupButton("cmdProducentHent", "Hent producent", "PRODUCENT", "PSPRODUCENT", "Producent"),
        lookupButton("cmdMedieHent", "Hent medie", "MEDIE", "PROGRAMSPILMEDIE", "Medie"),
        lookupButton("cmdMaskinkravHent", "Hent processor", "MASKINKRAV", "PSMASKINKRAV", "Maskinkrav"),
        lookupButton("cmdPlatformHent", "Hent operativsystem", "PLATFORM", "PSPLATFORM", "Platform"),
    };

    d.redirects = {{QStringLiteral("MASKINKRAV"),
                    {QString(), QStringLiteral("UDLNAVN"), QStringLiteral("EMAIL"), QStringLiteral("BILLEDREF")}}};

    // TITEL must be filled in, and UDLDATO must hold a valid date.
    d.rules = {
        ValidationRule::required(QStringLiteral("TITEL"), QStringLiteral("Titel skal altid udfyldes.")),
        ValidationRule::validDate(QStringLiteral("UDLDATO"),
                                  QStringLiteral("Den indtastede udlånsdato er ikke en valid dato. Eks. '01-01-1997'."),
                                  1),
    };

    d.firstRequiredField = QStringLiteral("TITEL");
    d.deleteQuestion = QStringLiteral("Skal programmet/spillet slettes ?");
    d.deletedMessage = QStringLiteral("Spillet/programmet er blevet slettet.");
    d.copyPrompt = QStringLiteral("Indtast ny titel: ");
    d.copyColumn = QStringLiteral("TITEL");
    d.copyLength = 30;
    d.reportCaption = fjk::reportCaption(collection.id);
    d.onLostFocus = EditorDefinition::LostFocus::ToggleButtonsSave;
    return d;
}

// makeDefinition runs while the base class is built, and Form_Load runs only after EditorBase has
// taken the definition.
PSDATA::PSDATA(AppContext &ctx, QWidget *parent) : EditorBase(ctx, makeDefinition(), parent)
{
    Form_Load();
}

} // namespace fjk
