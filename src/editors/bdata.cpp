// SPDX-License-Identifier: GPL-3.0-or-later
// The picture editor: picture groups with their pictures, thumbnail, viewer and slideshow.

#include "bdata.h"

#include "appcontext.h"
#include "database.h"
#include "datagrid.h"
#include "dialogs.h"
#include "errorpolicy.h"
#include "gridmodel.h"
#include "mediaservices.h"
#include "recordset.h"
#include "style.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>

#include <cmath>

namespace fjk {

namespace {

// Frame names shared by the frames list and the fields placed in them; the rules' fields sit in
// these frames, which have page -1.
const QString GroupFrame = QStringLiteral("Billede-gruppe");
const QString MediaFrame = QStringLiteral("Medie");
// The grid's control name: childGrid looks the grid up by it, and the redirect list keys on it.
const QString PicturesGrid = QStringLiteral("TDBGrid1");
const QString Reference = QStringLiteral("REFERENCE");
// PicturesQuery, then the group key, then PicturesOrder make the whole query. Key 7 gives "SELECT
// * FROM BBILLED WHERE BILLEDGRUPPEID = 7 ORDER BY REFERENCE". The grid and the slideshow both use
// it, so their rows come in the same order.
const QString PicturesQuery = QStringLiteral("SELECT * FROM BBILLED WHERE BILLEDGRUPPEID = ");
const QString PicturesOrder = QStringLiteral(" ORDER BY REFERENCE");
// 65 s is 65,000 ms, which fits; 66 s would be 66,000 ms, over the limit.
constexpr int LongestDelay = 65; // seconds: the viewer's timer holds at most 65,535 ms

// The pictures grid on page 0 is filled with the rows whose BILLEDGRUPPEID equals the shown
// group's key. The key column has width 0 and sits before Reference and Titel.
ChildGridDef picturesGrid()
{
    ChildGridDef g;
    g.control = PicturesGrid;
    g.page = 0;
    g.parentKeyColumn = QStringLiteral("BILLEDGRUPPEID");
    g.queryHead = PicturesQuery;
    g.queryTail = PicturesOrder;
    g.columns = {
        {QStringLiteral("BILLEDGRUPPEID"), QStringLiteral("BILLEDGRUPPEID"), 0, false},
        {Reference, QStringLiteral("Reference"), 3600, true},
        {QStringLiteral("NAVN"), QStringLiteral("Titel"), 2200, true},
    };
    // After a row is written, the focus goes back to the Reference column.
    g.focusFieldAfterWrite = Reference;
    // The thumbnail shows the current row's picture: a group opens on its first.
    g.selectFirstRow = true;
    g.tooltip = QStringLiteral("Dobbeltklik for at indsætte billede reference");
    return g;
}

} // namespace

// Static so the constructor can build the definition before EditorBase exists. Table, key and
// window name come from the Pictures collection's descriptor.
EditorDefinition BDATA::makeDefinition()
{
    EditorDefinition d;
    const CollectionDescriptor &collection = describe(Collection::Pictures);
    d.windowName = collection.editorWindow;
    d.collection = collection.id;
    d.caption = QStringLiteral("Fjordkisten: Billede databasen");
    d.widthTwips = 8595;
    d.heightTwips = 6315;
    d.table = collection.table;
    d.keyColumn = collection.key;

    // One fixed order; no optTYPE pair.
    d.listQuery = namesQuery(d.table, {d.keyColumn, QStringLiteral("NAVN")}, QStringLiteral("ORDER BY NAVN"));
    // The records are ordered by NAVN, the same order the name list uses.
    d.dynasetQuery = recordsQuery(d.table, QStringLiteral("ORDER BY NAVN"));
    d.listedAs({{.column = QStringLiteral("NAVN"), .asStored = true}});

    // Page -1 places both frames outside the tab control.
    d.frames = {{GroupFrame, -1, 0, 0}, {MediaFrame, -1, 0, 1}};
    // Page indices 0 to 3: the grid is on 0, the note on 1, and the internet and media pages are
    // added at 2 and 3 below.
    d.pages = {QStringLiteral("&Billeder"), QStringLiteral("&Note"), QStringLiteral("&Internet"),
               QStringLiteral("&Multimedie")};
    d.tabGrows = true;

    d.fields = {
        textField("NAVN", "&Navn", GroupFrame, 50),
        FieldDef{.control = QStringLiteral("BILLEDDATO"), .label = QStringLiteral("&Dato"), .frame = GroupFrame,
                 .maxLength = 10, .saveMode = ToField::Date, .showMode = ToText::Date, .keyFilter = KeyFilter::Date},
        textField("MEDIE", "&Medie", MediaFrame, 30),
        textField("OPLOSNING", "&Opløsning", MediaFrame, 30),
        // The note only brings its page to the front; its text is not selected.
        FieldDef{.control = QStringLiteral("NOTER"), .label = QStringLiteral("&Note"), .page = 1, .maxLength = 255,
                 .kind = FieldDef::Kind::Note, .selectAll = false},
    };
    d.addInternetPage(2);
    d.addMediaPage(3, QStringLiteral("cmdBilledeHent"), QStringLiteral("Hent video reference"));

    d.lookups = {
        lookupButton("cmdMedieHent", "Hent medie", "MEDIE", "BILLEDMEDIE", "Medie"),
        lookupButton("cmdOplosningHent", "Hent opløsning", "OPLOSNING", "BILLEDOPLOSNING", "Opløsning"),
    };

    d.childGrids = {picturesGrid()};
    // When the grid gets the focus while page 1, 2 or 3 is in front, the focus moves to NOTER,
    // EMAIL or BILLEDREF. The empty first entry keeps the focus in the grid on page 0.
    d.redirects = {{PicturesGrid, {QString(), QStringLiteral("NOTER"), QStringLiteral("EMAIL"),
                                   QStringLiteral("BILLEDREF")}}};

    // Both fields lie outside the tab control: no page switch.
    d.rules = {
        ValidationRule::required(QStringLiteral("NAVN"), QStringLiteral("Navn skal altid udfyldes.")),
        ValidationRule::validDate(QStringLiteral("BILLEDDATO"),
                                  QStringLiteral("Den indtastede dato er ikke valid. Eks. '01-01-1997'.")),
    };

    // Form_Activate starts a new record when the name list is empty and this field is empty too.
    d.firstRequiredField = QStringLiteral("NAVN");
    d.deleteQuestion = QStringLiteral("Skal Billede-gruppen og billede-referencerne slettes ?");
    d.deletedMessage = QStringLiteral("Referencen til billedet er blevet slettet.");
    d.copyPrompt = QStringLiteral("Indtast ny titel: ");
    d.copyColumn = QStringLiteral("NAVN");
    d.copyLength = 30;
    d.reportCaption = fjk::reportCaption(collection.id);
    // When the window loses the focus, the browse buttons come back, except while a record is
    // being added.
    d.onLostFocus = EditorDefinition::LostFocus::ToggleButtonsSave;
    return d;
}

// placeThumbnail creates m_show and m_slideshow, so it must run before they are connected.
// Form_Load runs last, once every connection is in place.
BDATA::BDATA(AppContext &ctx, QWidget *parent) : EditorBase(ctx, makeDefinition(), parent)
{
    placeThumbnail();
    DataGrid *grid = childGrid(PicturesGrid);
    connect(grid, &QAbstractItemView::doubleClicked, this, [this] { TDBGrid1_DblClick(); });
    // The file dialog of the double click also from the keyboard.
    auto *pick = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_O), grid, nullptr, nullptr, Qt::WidgetShortcut);
    connect(pick, &QShortcut::activated, this, [this] { TDBGrid1_DblClick(); });
    // Moving to another row shows that row's picture.
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { ShowThumbnail(); });
    // A click on the row shown reads its file again: it may have been moved meanwhile.
    connect(grid, &QAbstractItemView::clicked, this, [this] { ShowThumbnail(); });
    // The previous group's picture does not belong to the next one.
    connect(this, &EditorBase::childRowsRead, this, [this] { emptyThumbnail(); });
    connect(m_show, &QPushButton::clicked, this, &BDATA::cmdVisBillede_Click);
    connect(m_slideshow, &QPushButton::clicked, this, &BDATA::StartSlideshow);
    Form_Load();
}

// The thumbnail and its two buttons stand at the right of the grid.
void BDATA::placeThumbnail()
{
    DataGrid *grid = childGrid(PicturesGrid);
    QWidget *page = grid->parentWidget();
    // Finds the box layout in the page's layout that holds the grid. If there is none, the
    // thumbnail column is built but placed in no layout.
    QBoxLayout *row = nullptr;
    if (QLayout *pageLayout = page->layout()) {
        for (int i = 0; i < pageLayout->count() && !row; ++i) {
            auto *candidate = qobject_cast<QBoxLayout *>(pageLayout->itemAt(i)->layout());
            if (candidate && candidate->indexOf(grid) >= 0)
                row = candidate;
        }
    }
    m_thumbnail = new QLabel(page);
    m_thumbnail->setObjectName(QStringLiteral("Image1"));
    m_thumbnail->setFrameShape(QFrame::Box);
    m_thumbnail->setLineWidth(1);
    // 1035 by 855 twips, converted to pixels for this screen.
    m_thumbnail->setFixedSize(twipsX(1035), twipsY(855));
    m_thumbnail->setAlignment(Qt::AlignCenter);
    m_thumbnail->setAutoFillBackground(true);
    m_thumbnail->setAccessibleName(QStringLiteral("Billede"));
    m_show = new QPushButton(QStringLiteral("&Vis billede"), page);
    m_show->setObjectName(QStringLiteral("cmdVisBillede"));
    m_slideshow = new QPushButton(QStringLiteral("&Slideshow"), page);
    m_slideshow->setObjectName(QStringLiteral("cmdSlideshow"));
    // Both buttons take the thumbnail's width, so the column lines up.
    for (QPushButton *button : {m_show, m_slideshow})
        button->setFixedWidth(m_thumbnail->width());

    auto *column = new QVBoxLayout;
    column->setSpacing(twipsY(60));
    column->addWidget(m_thumbnail);
    column->addWidget(m_show);
    column->addWidget(m_slideshow);
    column->addStretch(1);
    if (row)
        row->addLayout(column);
    // Tabbing moves from the grid to "Vis billede", then to "Slideshow".
    setTabOrder(grid, m_show);
    setTabOrder(m_show, m_slideshow);
}

// The current row's REFERENCE, or empty when the grid has no current row.
QString BDATA::currentReference() const
{
    DataGrid *grid = childGrid(PicturesGrid);
    const int row = grid->currentRow();
    if (row < 0)
        return {};
    return grid->gridModel()->fieldValue(row, Reference).toString();
}

void BDATA::emptyThumbnail()
{
    m_thumbnail->clear();
    m_thumbnail->setAccessibleDescription(QString());
}

void BDATA::ShowThumbnail()
{
    // run returns at once on an unloaded window; other errors go through the window's error
    // handling.
    run([this](Procedure &) {
        const QString path = currentReference();
        // An empty reference keeps what the thumbnail shows.
        if (path.isEmpty() || !context().media)
            return;
        BusyCursor busy;
        // The picture is scaled to the label's inside, without its frame.
        const QImage picture = context().media->thumbnail(path, m_thumbnail->contentsRect().size());
        m_thumbnail->setPixmap(QPixmap::fromImage(picture));
        m_thumbnail->setAccessibleDescription(path);
    });
}

void BDATA::TDBGrid1_DblClick()
{
    // Picks a file, starting from context().bBilledRef, and writes its path into the current row's
    // Reference cell.
    run([this](Procedure &) {
        if (!context().media)
            return;
        DataGrid *grid = childGrid(PicturesGrid);
        GridModel *model = grid->gridModel();
        // The grid's rows keep whole paths: no limit of the boxes here.
        const QString path = context().media->pickFile(*this, MediaKind::Picture, context().bBilledRef, 0);
        if (path.isEmpty())
            return;
        int row = grid->currentRow();
        // No current row: the last row is used, the empty one for adding. With no rows at all, row
        // becomes -1 and nothing is written.
        if (row < 0)
            row = model->rowCount() - 1; // the empty row for adding
        if (row < 0)
            return;
        // Goes through the model: the row is written when the user leaves it, as DataGrid does for
        // any edit.
        model->setData(model->index(row, model->columnForField(Reference)), path);
        grid->setCurrentCell(row, Reference);
        grid->setFocus();
        ShowThumbnail();
    });
}

void BDATA::cmdVisBillede_Click()
{
    // Opens the viewer on the current row's file, only if that file exists.
    run([this](Procedure &) {
        const QString path = currentReference();
        if (path.isEmpty() || !context().media)
            return;
        if (!context().media->fileExists(path)) {
            // The pointer is restored before the message so the busy cursor does not stay over the
            // dialog.
            restorePointer();
            context().dialogs().message(QStringLiteral("Filen findes ikke eller du har angivet en forkert sti."));
            DataGrid *grid = childGrid(PicturesGrid);
            grid->setFocus();
            // The focus goes back to the Reference cell so the wrong path can be corrected there.
            grid->setCurrentCell(grid->currentRow(), Reference);
            return;
        }
        // The viewer reads its file and mode from context().viewer, so both are set before
        // showViewer.
        context().viewer.ViewerFile = path;
        context().viewer.ViewerMode = ViewerShows::OnePicture;
        context().media->showViewer(this);
    });
}

// Examples: " 2.5s" gives 2.5, "+.5" gives 0.5, "-3x" gives -3, and "abc" or "." give 0 because no
// digit was read. The check below 128 refuses the non-ASCII digits that isDigit accepts.
double BDATA::leadingNumber(const QString &answer)
{
    // As a number is read from the front of a text: blanks, a sign, digits,
    // a "." and more digits; whatever follows is ignored.
    const QString s = answer.trimmed();
    int i = 0;
    QString number;
    if (i < s.size() && (s.at(i) == QLatin1Char('-') || s.at(i) == QLatin1Char('+')))
        number += s.at(i++);
    bool digits = false;
    while (i < s.size() && s.at(i).isDigit() && s.at(i).unicode() < 128) {
        number += s.at(i++);
        digits = true;
    }
    if (i < s.size() && s.at(i) == QLatin1Char('.')) {
        number += s.at(i++);
        while (i < s.size() && s.at(i).isDigit() && s.at(i).unicode() < 128) {
            number += s.at(i++);
            digits = true;
        }
    }
    if (!digits)
        return 0;
    bool ok = false;
    const double value = number.toDouble(&ok);
    return ok ? value : 0;
}

long long BDATA::roundHalfEven(double value)
{
    const double floor = std::floor(value);
    const double rest = value - floor;
    double rounded = floor;
    if (rest > 0.5 || (rest == 0.5 && std::fmod(floor, 2.0) != 0.0))
        rounded = floor + 1;
    // The result is clamped to plus or minus 1e15, so the cast to long long below cannot overflow.
    if (rounded > 1e15 || rounded < -1e15)
        return rounded > 0 ? 1'000'000'000'000'000LL : -1'000'000'000'000'000LL;
    return static_cast<long long>(rounded);
}

void BDATA::StartSlideshow()
{
    // Shows the current group's pictures as a slideshow with a delay the user types.
    run([this](Procedure &p) {
        if (!context().media)
            return;
        BusyCursor busy;
        const int key = shownKey();
        QStringList slides;
        // The list is emptied inside the step, so each run of the step starts from nothing.
        p.step([&] {
            slides.clear();
            // The references are read from the database in REFERENCE order, the grid's order.
            Dynaset rows(context().database(), PicturesQuery + QString::number(key) + PicturesOrder);
            for (; !rows.eof(); rows.moveNext())
                slides << rows.value(Reference).toString();
        });
        // A group without pictures asks for no delay.
        if (slides.isEmpty())
            return;
        restorePointer();
        const QString answer = context().dialogs().inputBox(
            QStringLiteral("Indtast den ønskede forsinkelse mellem billederne i sekunder. \n\n"
                           "(0 sek. = skift af billede med venstre museklik)."),
            QStringLiteral("Fjordkisten"), QStringLiteral("5"));
        // An empty answer ends here without opening the viewer.
        if (answer.isEmpty())
            return;
        // "5" gives 5 and "2.5" gives 2, but "65.5" gives 66 and is refused. "-0.4" gives 0: the
        // floor is -1 and the rest 0.6 rounds up. Text with no number gives 0, which the prompt
        // names as advancing on a left click.
        const long long delay = roundHalfEven(leadingNumber(answer));
        if (delay < 0 || delay > LongestDelay) {
            context().dialogs().message(QStringLiteral("Forsinkelsen skal være mellem 0 og 65 sekunder."));
            return;
        }
        // The viewer takes the files, count, delay and mode from the shared request, so all are
        // filled before showViewer.
        ViewerRequest &request = context().viewer;
        request.SlideFiles = slides;
        request.SlideCount = static_cast<int>(slides.size());
        request.SlideDelay = static_cast<int>(delay);
        request.ViewerMode = ViewerShows::Slideshow;
        context().media->showViewer(this);
    });
}

} // namespace fjk
