// SPDX-License-Identifier: GPL-3.0-or-later
// The music editor's definition and window: albums with their songs and soloists.

#include "mdata.h"

#include "appcontext.h"
#include "database.h"
#include "datagrid.h"
#include "gridmodel.h"
#include "recordset.h"

#include <QGridLayout>
#include <QLayout>
#include <QLineEdit>
#include <QRadioButton>

namespace fjk {

namespace {

// Fields, option groups and frames name their frame by these titles, so a title must be spelled
// alike in each place it is used.
const QString MusicFrame = QStringLiteral("Musik");
const QString StarFrame = QStringLiteral("Stjerner");
const QString MediaFrame = QStringLiteral("Medie");
// The text shown read-only in txtGRUPPE for a mixed-artists album; the constructor writes it once
// and afterNewRecord writes it again, since NewRecord calls ClearRecord before afterNewRecord.
const QString Mixed = QStringLiteral("Blandede kunstnere");
// Grid control names, shared by the grid definitions, the redirects and the childGrid lookup in
// showGroupKind.
const QString SongsGrid = QStringLiteral("TDBGrid1");
const QString SoloistsGrid = QStringLiteral("TDBGrid2");
// Ends at the equals sign so an album key can be appended: CopyRecordGruppe turns key 12 into
// "SELECT * FROM MSOLISTER  WHERE MUSIKID = 12".
const QString SoloistsQuery = QStringLiteral("SELECT * FROM MSOLISTER  WHERE MUSIKID = ");

// The songs of the album shown, in MSANGE, on the first page of tabs.
ChildGridDef songsGrid()
{
    ChildGridDef g;
    g.control = SongsGrid;
    g.page = 0;
    g.parentKeyColumn = QStringLiteral("MUSIKID");
    g.queryHead = QStringLiteral("SELECT * FROM MSANGE  WHERE MUSIKID = ");
    g.queryTail = QStringLiteral(" ORDER BY NUMMER");
    // MUSIKID has width 0 and stays hidden; GRUPPE starts hidden but keeps a width, since
    // showGroupKind shows it for a mixed album.
    g.columns = {
        {QStringLiteral("MUSIKID"), QStringLiteral("MUSIKID"), 0, false},
        {QStringLiteral("NUMMER"), QStringLiteral("Nr."), 661, true},
        {QStringLiteral("TITEL"), QStringLiteral("Titel"), 3784, true},
        // The song's own artist matters only on a mixed-artists album.
        {QStringLiteral("GRUPPE"), QStringLiteral("Gruppe"), 1931, false},
        {QStringLiteral("LAENGDE"), QStringLiteral("Længde"), 1270, true},
        {QStringLiteral("TEKST"), QStringLiteral("Bemærkninger"), 3122, true},
    };
    // NUMMER accepts digits only.
    g.keyFilters = {{QStringLiteral("NUMMER"), KeyFilter::Digits}};
    // After a row is written the focus goes back to NUMMER, ready for the next song.
    g.focusFieldAfterWrite = QStringLiteral("NUMMER");
    // A song with no number is written with 0: a null value, or text such as "  " that trims to
    // empty, becomes 0 before the row is updated.
    g.beforeUpdate = [](RowBuffer &row) {
        const QVariant number = row.value(QStringLiteral("NUMMER"));
        if (number.isNull() || number.toString().trimmed().isEmpty())
            row.setValue(QStringLiteral("NUMMER"), 0);
    };
    return g;
}

// The album's soloists, in MSOLISTER, on the second page ("&Solister"); MUSIKID and SOLISTID are
// hidden.
ChildGridDef soloistsGrid()
{
    ChildGridDef g;
    g.control = SoloistsGrid;
    g.page = 1;
    g.parentKeyColumn = QStringLiteral("MUSIKID");
    g.queryHead = SoloistsQuery;
    g.queryTail = QStringLiteral(" ORDER BY NAVN");
    g.columns = {
        {QStringLiteral("MUSIKID"), QStringLiteral("MUSIKID"), 0, false},
        {QStringLiteral("SOLISTID"), QStringLiteral("SOLISTID"), 0, false},
        {QStringLiteral("NAVN"), QStringLiteral("Navn"), 3307, true},
        {QStringLiteral("INSTRUMENT"), QStringLiteral("Instrument"), 2328, true},
        {QStringLiteral("TEKST"), QStringLiteral("Bemærkninger"), 2990, true},
    };
    g.focusFieldAfterWrite = QStringLiteral("NAVN");
    return g;
}

} // namespace

// Group first unless the sort option is 2, and any kind but 1 counts as mixed: group "A", title
// "B", kind 1 gives "A: B" under option 1 and "B: A" under option 2; kind 2 or 0 gives "BLANDET:
// B" or "B: BLANDET".
QString MDATA::albumText(const QString &group, const QString &title, int groupKind, int sortOption)
{
    if (sortOption == 2)
        return groupKind == 1 ? title + QStringLiteral(": ") + group : title + QStringLiteral(": BLANDET");
    return groupKind == 1 ? group + QStringLiteral(": ") + title : QStringLiteral("BLANDET: ") + title;
}

// Static, so the definition exists before EditorBase is built from it; table, key and window name
// come from the Music collection descriptor.
EditorDefinition MDATA::makeDefinition()
{
    EditorDefinition d;
    const CollectionDescriptor &collection = describe(Collection::Music);
    d.windowName = collection.editorWindow;
    d.collection = collection.id;
    d.caption = QStringLiteral("Fjordkisten: Musik databasen");
    d.widthTwips = 8595;
    d.heightTwips = 6330;
    d.table = collection.table;
    d.keyColumn = collection.key;

    d.sortFrameTitle = QStringLiteral("Sorter efter");
    // The key plus the three columns listText reads.
    const QStringList listed = {d.keyColumn, QStringLiteral("GRUPPE"), QStringLiteral("TITEL"),
                                QStringLiteral("optGRUPPE")};
    // In this order "Gruppe" is option 1 and "Titel" option 2, the numbers albumText tests.
    d.sortOptions = {
        sortedBy(QStringLiteral("Gruppe"), d.table, listed, QStringLiteral("ORDER BY GRUPPE")),
        sortedBy(QStringLiteral("Titel"), d.table, listed, QStringLiteral("ORDER BY TITEL")),
    };
    // Stored rows (list, new entry, copy) and the boxes (an edited entry) alike.
    d.listText = [](const RowValues &row, int sortOption) {
        // A null kind becomes 0, which albumText shows as mixed.
        const QVariant kind = row(QStringLiteral("optGRUPPE"));
        return albumText(row(QStringLiteral("GRUPPE")).toString(), row(QStringLiteral("TITEL")).toString(),
                         kind.isNull() ? 0 : kind.toInt(), sortOption);
    };

    d.frames = {{MusicFrame, -1, 0, 0}, {StarFrame, -1, 0, 1}, {MediaFrame, -1, 1, 0, 1, 2}};
    // Page indices: 0 songs, 1 soloists, 2 loan and note, 3 internet, 4 media; the page numbers
    // below and addMediaPage and addInternetPage must agree with them. "&&" shows a plain
    // ampersand.
    d.pages = {QStringLiteral("&Sange"), QStringLiteral("&Solister"), QStringLiteral("&Udlån && note "),
               QStringLiteral("&Internet"), QStringLiteral("&Multimedie")};
    d.tabGrows = true;

    // Built apart so its unit can be set before it joins the list.
    FieldDef spilletid = numberField("SPILLETID", "&Spilletid", MusicFrame, 4);
    spilletid.unit = QStringLiteral("min.");
    // txtGRUPPE has neither save nor show mode, so writeRecord and ShowRecord pass it over: it
    // only ever holds the Mixed text.
    d.fields = {
        textField("TITEL", "&Titel", MusicFrame, 50),
        // The group option buttons stand in for the labels of these two.
        textField("GRUPPE", "", MusicFrame, 50),
        FieldDef{.control = QStringLiteral("txtGRUPPE"), .frame = MusicFrame, .maxLength = 30, .saveMode = std::nullopt,
                 .showMode = std::nullopt},
        textField("GENRE", "&Genre", MusicFrame, 30),
        numberField("ARSTAL", "&Udg. år", MusicFrame, 4),
        sameRow(numberField("ANTALNUMRE", "&Antal numre", MusicFrame, 2)),
        spilletid,
        textField("PRODUCENT", "&Producent", MusicFrame, 50),
        numberField("NUMMER", "&Plade-nr.", MediaFrame, 4),
        sameRow(textField("MEDIE", "&Medie", MediaFrame, 20)),
        FieldDef{.control = QStringLiteral("UDLNAVN"), .label = QStringLiteral("&Udlånt til"), .page = 2,
                 .maxLength = 50},
        FieldDef{.control = QStringLiteral("UDLDATO"), .label = QStringLiteral("&Udlåns-dato"), .page = 2,
                 .maxLength = 10, .saveMode = ToField::Date, .showMode = ToText::Date, .keyFilter = KeyFilter::Date},
        // The note only brings its page to the front; its text is not selected.
        FieldDef{.control = QStringLiteral("NOTER"), .label = QStringLiteral("&Note"), .page = 2, .maxLength = 255,
                 .kind = FieldDef::Kind::Note, .selectAll = false, .switchPage = false},
    };
    d.addMediaPage(4);
    d.addInternetPage(3, QStringLiteral("EMAIL1"), QStringLiteral("HJEMMESIDE1"), QStringLiteral("cmdMAIL1"),
                      QStringLiteral("cmdInternet1"));

    // optGRUPPE is stored in the column of the same name, 1 for a named group and 2 for mixed;
    // writeRecord stores an option group only when an option is selected.
    d.optionGroups = {
        {QStringLiteral("optGRUPPE"), MusicFrame, {QStringLiteral("Gruppe"), QStringLiteral("Blandet")},
         QStringLiteral("optGRUPPE"), false},
        {QStringLiteral("STJERNER"), StarFrame, starLabels(), QStringLiteral("STJERNER"), true},
    };

    d.lookups = {
        // The genre list opens unfiltered, whatever the box holds.
        lookupButton("cmdGenreHent", "Hent genre", "GENRE", "MUSIKGENRE", "Genre", false),
        lookupButton("cmdProducentHent", "Hent producent", "PRODUCENT", "MUSIKPRODUCENT", "Producent"),
        lookupButton("cmdMedieHent", "Hent medie", "MEDIE", "MUSIKMEDIE", "Medie"),
    };

    d.childGrids = {songsGrid(), soloistsGrid()};
    d.redirects = {{SongsGrid,
                    {QString(), SoloistsGrid, QStringLiteral("UDLNAVN"), QStringLiteral("EMAIL1"),
                     QStringLiteral("BILLEDREF")}}};

    // Only the title is required; a loan date, when present, must be a valid date.
    d.rules = {
        ValidationRule::required(QStringLiteral("TITEL"), QStringLiteral("Titel skal altid udfyldes.")),
        ValidationRule::validDate(QStringLiteral("UDLDATO"),
                                  QStringLiteral("Den indtastede udlånsdato er ikke en valid dato. Eks. '01-01-1997'."),
                                  2),
    };

    // NewRecord gives the focus to this box.
    d.firstRequiredField = QStringLiteral("TITEL");
    d.deleteQuestion = QStringLiteral("Skal registreringen slettes ?");
    d.deletedMessage = QStringLiteral("Registreringen er blevet slettet.");
    d.copyPrompt = QStringLiteral("Indtast ny titel: ");
    // CopyRecord asks for a new title and writes it here, cut to copyLength: a 40-character answer
    // keeps its first 30.
    d.copyColumn = QStringLiteral("TITEL");
    d.copyLength = 30;
    d.reportCaption = fjk::reportCaption(collection.id);
    d.onLostFocus = EditorDefinition::LostFocus::CancelRecord;
    return d;
}

// The definition is made before the base exists; the group options are placed and the mixed text
// set before Form_Load runs.
MDATA::MDATA(AppContext &ctx, QWidget *parent) : EditorBase(ctx, makeDefinition(), parent)
{
    placeGroupOptions();
    auto *mixed = static_cast<QLineEdit *>(control(QStringLiteral("txtGRUPPE")));
    mixed->setReadOnly(true);
    mixed->setText(Mixed);
    Form_Load();
}

// Each group option sits in front of its box, where a label would be.
void MDATA::placeGroupOptions()
{
    // Pairs optGRUPPE(1) with GRUPPE and optGRUPPE(2) with txtGRUPPE.
    const QString boxes[] = {QStringLiteral("GRUPPE"), QStringLiteral("txtGRUPPE")};
    const QString names[] = {QStringLiteral("Gruppe"), QStringLiteral("Blandet")};
    QWidget *previous = control(QStringLiteral("TITEL"));
    for (int i = 0; i < 2; ++i) {
        QWidget *option = control(QStringLiteral("optGRUPPE(%1)").arg(i + 1));
        QWidget *box = control(boxes[i]);
        auto *grid = qobject_cast<QGridLayout *>(box->parentWidget()->layout());
        // A missing option or a frame without a grid layout leaves that pair untouched, without
        // the accessible name and tab order below.
        if (!option || !grid)
            continue;
        // The box sits in a row layout nested in the frame's grid; the option is moved to column 0
        // of that grid line, removed first so it is not placed twice.
        for (int item = 0; item < grid->count(); ++item) {
            QLayout *row = grid->itemAt(item)->layout();
            if (!row || row->indexOf(box) < 0)
                continue;
            int line = 0, column = 0, rowSpan = 0, columnSpan = 0;
            grid->getItemPosition(item, &line, &column, &rowSpan, &columnSpan);
            grid->removeWidget(option);
            grid->addWidget(option, line, 0);
            break;
        }
        // Neither box has a label of its own, so the option's text names it.
        box->setAccessibleName(names[i]);
        // Tab order runs TITEL, "Gruppe", GRUPPE, "Blandet", txtGRUPPE.
        setTabOrder(previous, option);
        setTabOrder(option, box);
        previous = box;
    }
    // The star frame needs no more than its options; the album's fields take the width.
    QWidget *musicFrame = control(QStringLiteral("TITEL"))->parentWidget();
    if (auto *frames = qobject_cast<QGridLayout *>(musicFrame->parentWidget()->layout()))
        frames->setColumnStretch(0, 1);
}

// Mixed disables GRUPPE and empties it, so a mixed album shows no group of its own; a named group
// disables the mixed box instead.
void MDATA::showGroupKind(bool mixed)
{
    control(QStringLiteral("txtGRUPPE"))->setEnabled(mixed);
    control(QStringLiteral("GRUPPE"))->setEnabled(!mixed);
    if (mixed)
        setFieldText(QStringLiteral("GRUPPE"), QString());
    // When the songs grid is not found only the boxes change; otherwise its GRUPPE column is shown
    // just for a mixed album.
    if (DataGrid *songs = childGrid(SongsGrid)) {
        GridModel *model = songs->gridModel();
        model->setColumnVisible(model->columnForField(QStringLiteral("GRUPPE")), mixed);
    }
}

// ShowRecord sets the option groups from the row before it calls this, so the selected option
// already holds the stored kind and the row is not read again.
void MDATA::showRecordExtras(const RowValues &row)
{
    // A kind other than 1 or 2 leaves no option selected and the group usable.
    showGroupKind(selectedOption(QStringLiteral("optGRUPPE")) == 2);
    Q_UNUSED(row);
}

// A new album starts as by a named group, with the songs' group column hidden.
void MDATA::afterNewRecord()
{
    setFieldText(QStringLiteral("txtGRUPPE"), Mixed);
    setSelectedOption(QStringLiteral("optGRUPPE"), 1);
    showGroupKind(false);
}

// Only the group option reacts; clicking a star changes nothing here.
void MDATA::optionClicked(const QString &group, int option)
{
    if (group == QLatin1String("optGRUPPE"))
        showGroupKind(option == 2);
}

// CopyRecord calls this inside its transaction, after the copy is written and the set stands on
// it, with the source album's key and the copy's key.
void MDATA::afterCopy(int sourceKey, int copyKey)
{
    CopyRecordGruppe(sourceKey, copyKey);
}

void MDATA::CopyRecordGruppe(int oldKey, int newKey)
{
    // All soloists or none; the record sets are closed before it ends.
    Database &db = context().database();
    Transaction transaction(db);
    {
        // The old album's soloists are read; the new album's set takes the added rows.
        Snapshot source(db, SoloistsQuery + QString::number(oldKey));
        Dynaset target(db, SoloistsQuery + QString::number(newKey));
        // Each soloist becomes a new row under newKey with name, instrument and text; SOLISTID is
        // not set here.
        for (; !source.eof(); source.moveNext()) {
            target.addNew();
            target.setValue(QStringLiteral("MUSIKID"), newKey);
            for (const char *column : {"NAVN", "INSTRUMENT", "TEKST"})
                target.setValue(QString::fromLatin1(column), source.value(QString::fromLatin1(column)));
            target.update();
        }
    }
    // A throw from addNew, setValue or update skips this commit.
    transaction.commit();
}

} // namespace fjk
