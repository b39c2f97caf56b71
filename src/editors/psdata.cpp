#include "psdata.h"

namespace fjk {

namespace {

const QString ItemFrame = QStringLiteral("Spil/program");
const QString StarFrame = QStringLiteral("Stjerner");
const QString MediaFrame = QStringLiteral("Medie");

QString listQuery(const char *kind)
{
    return QStringLiteral("SELECT PSID ,TITEL FROM PPROGSPIL ") + QString::fromLatin1(kind)
           + QStringLiteral("ORDER BY TITEL");
}

QString dynasetQuery(const char *kind)
{
    return QStringLiteral("SELECT * FROM PPROGSPIL ") + QString::fromLatin1(kind) + QStringLiteral("ORDER BY TITEL");
}

FieldDef text(const char *control, const char *label, const QString &frame, int maxLength, int page = -1)
{
    return FieldDef{.control = QString::fromLatin1(control), .label = QString::fromUtf8(label), .frame = frame,
                    .page = page, .maxLength = maxLength};
}

FieldDef number(const char *control, const char *label, const QString &frame, int maxLength, int page = -1)
{
    return FieldDef{.control = QString::fromLatin1(control), .label = QString::fromUtf8(label), .frame = frame,
                    .page = page, .maxLength = maxLength, .saveMode = ToField::Number, .showMode = ToText::Number, .keyFilter = KeyFilter::Digits};
}

FieldDef megabytes(const char *control, const char *label)
{
    FieldDef field = number(control, label, QString(), 4, 0);
    field.unit = QStringLiteral("mb.");
    return field;
}

LookupDef lookup(const char *button, const char *tooltip, const char *field, const char *category, const char *word)
{
    return LookupDef{.button = QString::fromLatin1(button), .tooltip = QString::fromUtf8(tooltip),
                     .field = QString::fromLatin1(field), .category = QString::fromLatin1(category),
                     .captionWord = QString::fromUtf8(word)};
}

QStringList starNames()
{
    return {QStringLiteral("1 stjerne"), QStringLiteral("2 stjerner"), QStringLiteral("3 stjerner"),
            QStringLiteral("4 stjerner"), QStringLiteral("5 stjerner")};
}

} // namespace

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
    d.sortOptions = {
        {QStringLiteral("Spil"), listQuery("WHERE OPTTYPE = 1 "), dynasetQuery("WHERE optTYPE = 1 ")},
        {QStringLiteral("Programmer"), listQuery("WHERE OPTTYPE = 2 "), dynasetQuery("WHERE optTYPE = 2 ")},
    };
    d.kindColumn = QStringLiteral("optTYPE");
    d.listText = listTextOf({{QStringLiteral("TITEL")}});

    d.frames = {{ItemFrame, -1, 0, 0}, {StarFrame, -1, 0, 1}, {MediaFrame, -1, 1, 0, 1, 2}};
    d.pages = {QStringLiteral("&Minimumskrav til hard-/software"), QStringLiteral("&Udlån && note"),
               QStringLiteral("&Internet"), QStringLiteral("&Multimedie")};

    FieldDef version = text("VERSION", "&Version", ItemFrame, 10);
    FieldDef arstal = number("ARSTAL", "&Udg. år", ItemFrame, 4);
    arstal.sameRow = true;
    FieldDef medie = text("MEDIE", "&Medie", MediaFrame, 20);
    medie.sameRow = true;
    FieldDef antal = number("ANTAL", "&Antal", MediaFrame, 4);
    antal.sameRow = true;
    // The processor box comes first on the tab control and only gets the
    // focus with its own page in front: it turns no page.
    FieldDef maskinkrav = text("MASKINKRAV", "&Processor", QString(), 50, 0);
    maskinkrav.switchPage = false;
    d.fields = {
        text("TITEL", "&Titel", ItemFrame, 50),
        version,
        arstal,
        text("GENRE", "&Genre", ItemFrame, 50),
        text("PRODUCENT", "&Producent", ItemFrame, 50),
        number("NUMMER", "&Nummer", MediaFrame, 4),
        medie,
        antal,
        maskinkrav,
        text("SKAERM", "&Skærm", QString(), 10, 0),
        megabytes("RAM", "&Ram"),
        megabytes("HARDDISK", "&Harddisk plads"),
        text("PLATFORM", "&Operativsyst.", QString(), 50, 0),
        text("ANDETKRAV", "&Andet", QString(), 50, 0),
        text("UDLNAVN", "&Udlånt til", QString(), 50, 1),
        FieldDef{.control = QStringLiteral("UDLDATO"), .label = QStringLiteral("&Udlåns-dato"), .page = 1,
                 .maxLength = 10, .saveMode = ToField::Date, .showMode = ToText::Date, .keyFilter = KeyFilter::Date},
        // The note brings its page to the front but keeps its text unselected.
        FieldDef{.control = QStringLiteral("NOTER"), .label = QStringLiteral("&Note"), .page = 1, .maxLength = 255,
                 .kind = FieldDef::Kind::Note, .selectAll = false},
    };
    d.addMediaPage(3, QStringLiteral("cmsBilledeHent"), QStringLiteral("Hent video reference"));
    d.addInternetPage(2, QStringLiteral("EMAIL"), QStringLiteral("HJEMMESIDE"), QStringLiteral("cmdMail"),
                      QStringLiteral("cmdInternet"), QStringLiteral("Send E-mai"));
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

    d.optionGroups = {{QStringLiteral("STJERNER"), StarFrame,
                       {QStringLiteral("*"), QStringLiteral("* *"), QStringLiteral("* * *"),
                        QStringLiteral("* * * *"), QStringLiteral("* * * * *")},
                       QStringLiteral("STJERNER"), false, starNames()}};

    LookupDef genre = lookup("cmdGenreHent", "Hent genre", "GENRE", "PSSPILGENRE", "Genre");
    // Game genres while games are shown, program genres while programs are.
    genre.categoryByOption = {QStringLiteral("PSSPILGENRE"), QStringLiteral("PSPROGGENRE")};
    d.lookups = {
        genre,
        lookup("cmdProducentHent", "Hent producent", "PRODUCENT", "PSPRODUCENT", "Producent"),
        lookup("cmdMedieHent", "Hent medie", "MEDIE", "PROGRAMSPILMEDIE", "Medie"),
        lookup("cmdMaskinkravHent", "Hent processor", "MASKINKRAV", "PSMASKINKRAV", "Maskinkrav"),
        lookup("cmdPlatformHent", "Hent operativsystem", "PLATFORM", "PSPLATFORM", "Platform"),
    };

    d.redirects = {{QStringLiteral("MASKINKRAV"),
                    {QString(), QStringLiteral("UDLNAVN"), QStringLiteral("EMAIL"), QStringLiteral("BILLEDREF")}}};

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

PSDATA::PSDATA(AppContext &ctx, QWidget *parent) : EditorBase(ctx, makeDefinition(), parent)
{
    Form_Load();
}

} // namespace fjk
