// SPDX-License-Identifier: GPL-3.0-or-later
// Tests: the music editor through its real window.

// The music editor driven through its real window in an MDI area.

#include "appcontext.h"
#include "dberror.h"
#include "datagrid.h"
#include "editorharness.h"
#include "editorwindows.h"
#include "gridmodel.h"
#include "guidrivers.h"
#include "lookuppick.h"
#include "mdata.h"
#include "mdihost.h"
#include "namelistmodel.h"
#include "scripteddialogs.h"
#include "style.h"
#include "testdb.h"
#include "windowregistry.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QScrollBar>
#include <QLineEdit>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace fjk;
using fjk::test::EditorHarness;

// Qt Test case for the MDATA editor: each private slot is run as a test, with init() before and
// cleanup() after every one, and a slot ending in _data supplies the rows its namesake runs once
// per row.
class tst_MDATA : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before every test and before every data row, so each run starts from a new harness
    // holding only the three albums below.
    void init();
    // Runs after every test, also one that failed, and fails it if a dialog came that no test
    // scripted or a window was left behind.
    void cleanup();

    void registeredAndCaptioned();
    void listTexts_data();
    void listTexts();
    void mixedAlbumShowsNoGroup();
    void groupOptionSwitch();
    void songRow_data();
    void songRow();
    void soloistRow();
    void gridsInNewRecordState();
    void copyTakesSoloistsNotSongs();
    void failedCopyLeavesNothing();
    void saveWithoutOptionsKeepsStoredValues();
    void loanDate_data();
    void loanDate();
    void deleteLeavesNoChildRows();
    void pastedLettersInNumberAreRefused();
    void lookups_data();
    void lookups();
    void printAndSearch();
    void gridsGrowWithWindow();
    void pendingSongIsWrittenFirst_data();
    void pendingSongIsWrittenFirst();
    void pendingSongThatCannotBeWrittenStops_data();
    void pendingSongThatCannotBeWrittenStops();
    void songsBelongToTheAlbumOnScreen();
    void deleteKeyClearsTheCell();
    void childRowsAlwaysHaveTheirAlbum();
    void songsGridFitsAndScrollsBack();

private:
    void clickEntry(const QString &entry);
    void pasteIntoCell(DataGrid *g, int row, const QString &field, const QString &text);
    void clickRecordSelector(DataGrid *g, int row);
    // Marked nodiscard because a result that is never checked would make the check prove nothing.
    [[nodiscard]] bool noOrphans();
    // A kind of 0 stores NULL in optGRUPPE; the stars text goes into the SQL as it stands, so the
    // default "NULL" stores no rating.
    int addAlbum(const QString &title, const QString &group, int kind, const QString &stars = QStringLiteral("NULL"));
    void addSong(int album, int number, const QString &title);
    void addSoloist(int album, const QString &name, const QString &instrument);
    MDATA *open();
    QStringList entries() const;
    void select(const QString &entry);
    void clickOption(const QString &name);
    QLineEdit *box(const QString &name) const;
    DataGrid *grid(const QString &name) const;
    QLineEdit *openCell(DataGrid *g, int row, const QString &field);
    [[nodiscard]] bool columnShown(DataGrid *g, const QString &field) const;

    // Rebuilt in init() and released in cleanup(), so nothing in it carries from one test to the
    // next.
    std::unique_ptr<EditorHarness> m_h;
    // Null until open() succeeds, and set back to null in cleanup() before the harness is
    // released.
    MDATA *m_w = nullptr;
    // Names passed to ctx.openWindow, in call order, as recorded by the wrapper set up in init().
    QStringList m_opened;
    // Row ids of the three albums made in init(), used in SQL filters to tell whose child rows are
    // whose.
    int m_gold = 0, m_hits = 0, m_abbey = 0;
};

void tst_MDATA::init()
{
    // A cell closed by Enter must not be committed again later.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("does not belong to this view")));
    // A new harness for each test, so the ids read back from last_insert_rowid() below are those
    // of this run's rows.
    m_h = std::make_unique<EditorHarness>();
    // The area gets its size before it is activated; open() later waits for the subwindow inside
    // it to reach at least the editor's twips size.
    m_h->area.resize(1400, 1100);
    m_h->area.activateWindow();
    // Key and mouse events sent later need the area active; if this check fails, init() stops and
    // the test does not go ahead.
    QVERIFY(QTest::qWaitForWindowActive(&m_h->area));
    // Remember what the window asks for, then open it as the host would.
    auto hostOpen = m_h->ctx.openWindow;
    m_opened.clear();
    // The wrapper logs each name and then calls the copy taken just before, so opening still works
    // as the harness set it up; printAndSearch compares the log.
    m_h->ctx.openWindow = [this, hostOpen](const QString &name) {
        m_opened.append(name);
        return hostOpen(name);
    };

    // Gold sorts first in both list orders. Its three songs fill grid rows 0 to 2, which makes row
    // 3 the row for adding that several tests type into.
    m_gold = addAlbum(QStringLiteral("Gold"), QStringLiteral("Abba"), 1, QStringLiteral("4"));
    // A mixed-artists album whose group column still holds an old text.
    m_hits = addAlbum(QStringLiteral("Hits 97"), QStringLiteral("Diverse"), 2);
    // Abbey Road is left without songs or soloists, so row 0 of its grids is the row for adding.
    m_abbey = addAlbum(QStringLiteral("Abbey Road"), QStringLiteral("Beatles"), 1);
    addSong(m_gold, 1, QStringLiteral("Dancing Queen"));
    addSong(m_gold, 2, QStringLiteral("Waterloo"));
    addSong(m_gold, 3, QStringLiteral("SOS"));
    // Two soloists, so a copy of Gold has exactly two soloist rows, and the soloist grid's row for
    // adding is row 2.
    addSoloist(m_gold, QStringLiteral("Agnetha"), QStringLiteral("Sang"));
    addSoloist(m_gold, QStringLiteral("Benny"), QStringLiteral("Klaver"));
    addSong(m_hits, 1, QStringLiteral("Barbie Girl"));
}

void tst_MDATA::cleanup()
{
    // The message joins every unscripted dialog text with " | ", so a failure shows all of them at
    // once.
    QVERIFY2(m_h->dialogs.unexpected().isEmpty(), qPrintable(m_h->dialogs.unexpected().join(QLatin1String(" | "))));
    m_w = nullptr;
    m_h.reset();
    // Checked after the harness is gone, so a modal dialog left open by the window counts as a
    // failure.
    QVERIFY(!QApplication::activeModalWidget());
    fjk::test::verifyNoWindowsLeft();
}

int tst_MDATA::addAlbum(const QString &title, const QString &group, int kind, const QString &stars)
{
    // The four values fill %1 to %4 in one arg() call. For example, addAlbum("Zoo", "Zappa", 0,
    // "9") gives VALUES ('Zoo', 'Zappa', NULL, 9).
    m_h->db.exec(QStringLiteral("INSERT INTO MMUSIK (TITEL, GRUPPE, optGRUPPE, STJERNER) VALUES ('%1', '%2', %3, %4)")
                   .arg(title, group, kind ? QString::number(kind) : QStringLiteral("NULL"), stars));
    // last_insert_rowid() is SQLite's id of the row just inserted on this connection: the new
    // album's MUSIKID.
    return m_h->db.scalar(QStringLiteral("SELECT last_insert_rowid()")).toInt();
}

void tst_MDATA::addSong(int album, int number, const QString &title)
{
    // Only MUSIKID, NUMMER and TITEL are set; the other song columns get whatever the table
    // defines for them.
    m_h->db.exec(QStringLiteral("INSERT INTO MSANGE (MUSIKID, NUMMER, TITEL) VALUES (%1, %2, '%3')")
                   .arg(album)
                   .arg(number)
                   .arg(title));
}

void tst_MDATA::addSoloist(int album, const QString &name, const QString &instrument)
{
    // TEKST is given as an empty string rather than left out.
    m_h->db.exec(QStringLiteral("INSERT INTO MSOLISTER (MUSIKID, NAVN, INSTRUMENT, TEKST) VALUES (%1, '%2', '%3', '')")
                   .arg(album)
                   .arg(name, instrument));
}

MDATA *tst_MDATA::open()
{
    // The window is opened through the host by its registry name; qobject_cast yields null for any
    // other type, and open() then returns null, which fails the caller's QVERIFY.
    m_w = qobject_cast<MDATA *>(m_h->host->open(QStringLiteral("MDATA")));
    if (!m_w || !QTest::qWaitForWindowExposed(m_w))
        return nullptr;
    // Placed once shown: its size in twips, or more where the controls need it.
    auto *sub = qobject_cast<QMdiSubWindow *>(m_w->parentWidget());
    const QSize first(twipsX(8595), twipsY(6330));
    // The wait ends with success as soon as both sides are large enough, and gives up after 5000
    // ms, which makes open() return null.
    if (!sub || !QTest::qWaitFor([&] { return sub->width() >= first.width() && sub->height() >= first.height(); }, 5000))
        return nullptr;
    // Its models are checked as Qt checks its own, for as long as the test drives them.
    const auto check = [](QAbstractItemModel *model) {
        // Each tester is parented to its model, so it lives as long as the model, and any breach
        // of the model rules it detects fails the running test.
        new QAbstractItemModelTester(model, QAbstractItemModelTester::FailureReportingMode::QtTest, model);
    };
    check(m_w->names());
    // Both grids' models are checked, the songs' grid and the soloists' grid alike.
    for (const char *name : {"TDBGrid1", "TDBGrid2"})
        check(grid(QString::fromLatin1(name))->gridModel());
    return m_w;
}

QStringList tst_MDATA::entries() const
{
    // The list's texts in display order, as the names model gives them.
    return m_w->names()->texts();
}

void tst_MDATA::select(const QString &entry)
{
    // Sets the current index directly; clickEntry below reaches the same entry with a real mouse
    // click.
    auto *list = m_w->findChild<QListView *>(QStringLiteral("lstNavne"));
    const int index = static_cast<int>(entries().indexOf(entry));
    // A failed check here returns from this helper only, so the calling test goes on running.
    QVERIFY2(index >= 0, qPrintable(entry));
    list->setCurrentIndex(list->model()->index(index, 0));
}

// Clicks an option button on its round mark, which always takes the click.
void tst_MDATA::clickOption(const QString &name)
{
    auto *option = m_w->findChild<QRadioButton *>(name);
    QVERIFY2(option, qPrintable(name));
    // The click point lies half the button's height in from the left and the top, on the mark at
    // the left edge rather than on the text.
    QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(option->height() / 2, option->height() / 2));
    // Checked after the click, so a click that missed the mark fails here rather than in a later
    // check.
    QVERIFY2(option->isChecked(), qPrintable(name));
}

// A click with the mouse on the entry, as a user selects an album.
void tst_MDATA::clickEntry(const QString &entry)
{
    auto *list = m_w->findChild<QListView *>(QStringLiteral("lstNavne"));
    const int index = static_cast<int>(entries().indexOf(entry));
    QVERIFY2(index >= 0, qPrintable(entry));
    const QModelIndex item = list->model()->index(index, 0);
    // Scrolled into view first, so the rectangle clicked lies inside the viewport.
    list->scrollTo(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(item).center());
}

void tst_MDATA::pasteIntoCell(DataGrid *g, int row, const QString &field, const QString &text)
{
    // Pasting puts the whole text into the cell at once, past the key-by-key refusal of letters
    // that songRow relies on.
    QApplication::clipboard()->setText(text);
    QLineEdit *cell = openCell(g, row, field);
    QVERIFY(cell);
    QTest::keyClick(cell, Qt::Key_V, Qt::ControlModifier);
    // Return closes the editor, so the grid holds the pasted value as a pending change.
    QTest::keyClick(cell, Qt::Key_Return);
}

// The record selector at the left of a row: a click selects the whole row.
void tst_MDATA::clickRecordSelector(DataGrid *g, int row)
{
    QHeaderView *selectors = g->verticalHeader();
    // The vertical middle of the row's section in viewport coordinates; the click lands halfway
    // across the selector column.
    const int y = selectors->sectionViewportPosition(row) + selectors->sectionSize(row) / 2;
    QTest::mouseClick(selectors->viewport(), Qt::LeftButton, {}, QPoint(selectors->width() / 2, y));
}

bool tst_MDATA::noOrphans()
{
    return m_h->db.scalar(QStringLiteral("PRAGMA foreign_key_check")).isNull()
           && m_h->db.scalar(QStringLiteral("PRAGMA foreign_keys")).toInt() == 1;
}

QLineEdit *tst_MDATA::box(const QString &name) const
{
    return m_w->findChild<QLineEdit *>(name);
}

DataGrid *tst_MDATA::grid(const QString &name) const
{
    return m_w->findChild<DataGrid *>(name);
}

QLineEdit *tst_MDATA::openCell(DataGrid *g, int row, const QString &field)
{
    // The grid gets the focus first, so the editor that edit() opens becomes the focused widget,
    // which the return line depends on.
    g->setFocus();
    g->setCurrentCell(row, field);
    g->edit(g->currentIndex());
    // Null when the focused widget is not a line edit, as when the cell could not be edited.
    return qobject_cast<QLineEdit *>(QApplication::focusWidget());
}

bool tst_MDATA::columnShown(DataGrid *g, const QString &field) const
{
    // Fields are mapped to model columns by name, so the check holds however the columns are
    // ordered.
    return !g->isColumnHidden(g->gridModel()->columnForField(field));
}

void tst_MDATA::registeredAndCaptioned()
{
    // Looked up in the registry before opening, so a missing registration fails here and not
    // inside open().
    QVERIFY(m_h->registry.contains(QStringLiteral("MDATA")));
    QVERIFY(open());
    QCOMPARE(m_w->objectName(), QStringLiteral("MDATA"));
    QCOMPARE(m_w->windowTitle(), QStringLiteral("Fjordkisten: Musik databasen"));
    const auto *tabs = m_w->findChild<QTabWidget *>(QStringLiteral("SSTab1"));
    QStringList pages;
    for (int i = 0; i < tabs->count(); ++i)
        pages << tabs->tabText(i);
    // A doubled && shows a literal &, and each single & marks the letter that follows as the
    // page's keyboard mnemonic.
    QCOMPARE(pages, (QStringList{"&Sange", "&Solister", "&Udlån && note ", "&Internet", "&Multimedie"}));
    // Option 1 of the stars at the bottom.
    auto *one = m_w->findChild<QRadioButton *>(QStringLiteral("STJERNER(1)"));
    auto *five = m_w->findChild<QRadioButton *>(QStringLiteral("STJERNER(5)"));
    QCOMPARE(one->text(), QStringLiteral("*"));
    // A larger y is lower on screen, so option 1 lies below option 5.
    QVERIFY(one->y() > five->y());
}

void tst_MDATA::listTexts_data()
{
    // Option 1 lists "group: title", option 2 "title: group"; a mixed album shows BLANDET in place
    // of its group.
    QTest::addColumn<int>("option");
    QTest::addColumn<QStringList>("expected");
    // The order is alphabetical without regard to case: by case-sensitive order, "BLANDET"
    // (capital L) would come before "Beatles" (small e).
    QTest::newRow("Gruppe") << 1 << QStringList{"Abba: Gold", "Beatles: Abbey Road", "BLANDET: Hits 97"};
    QTest::newRow("Titel") << 2 << QStringList{"Abbey Road: Beatles", "Gold: Abba", "Hits 97: BLANDET"};
}

void tst_MDATA::listTexts()
{
    QFETCH(int, option);
    QFETCH(QStringList, expected);
    QVERIFY(open());
    clickOption(QStringLiteral("optTYPE(%1)").arg(option));
    // The list is compared in full, order included, right after the option click.
    QCOMPARE(entries(), expected);
    // The first entry is shown, from the dynaset of the same order.
    QCOMPARE(box(QStringLiteral("TITEL"))->text(), expected.first().contains(QStringLiteral("Abbey"))
                                                       ? QStringLiteral("Abbey Road")
                                                       : QStringLiteral("Gold"));
}

void tst_MDATA::mixedAlbumShowsNoGroup()
{
    QVERIFY(open());
    // Hits 97 stores "Diverse" in GRUPPE, yet the box stays empty and disabled, because optGRUPPE
    // 2 decides what is shown.
    select(QStringLiteral("BLANDET: Hits 97"));
    QCOMPARE(box(QStringLiteral("TITEL"))->text(), QStringLiteral("Hits 97"));
    QVERIFY(m_w->findChild<QRadioButton *>(QStringLiteral("optGRUPPE(2)"))->isChecked());
    QCOMPARE(box(QStringLiteral("GRUPPE"))->text(), QString());
    QVERIFY(!box(QStringLiteral("GRUPPE"))->isEnabled());
    QVERIFY(box(QStringLiteral("txtGRUPPE"))->isEnabled());
    QCOMPARE(box(QStringLiteral("txtGRUPPE"))->text(), QStringLiteral("Blandede kunstnere"));
    DataGrid *songs = grid(QStringLiteral("TDBGrid1"));
    // With a mixed album the songs' GRUPPE column is shown, so each song can carry its own artist.
    QVERIFY(columnShown(songs, QStringLiteral("GRUPPE")));
    QCOMPARE(songs->cellText(0, QStringLiteral("TITEL")), QStringLiteral("Barbie Girl"));

    // A named group again: its box back, the songs' own artist gone.
    select(QStringLiteral("Abba: Gold"));
    QCOMPARE(box(QStringLiteral("GRUPPE"))->text(), QStringLiteral("Abba"));
    QVERIFY(box(QStringLiteral("GRUPPE"))->isEnabled());
    QVERIFY(!box(QStringLiteral("txtGRUPPE"))->isEnabled());
    QVERIFY(!columnShown(songs, QStringLiteral("GRUPPE")));
    // The grid holds Gold's three songs after the switch back, not Hits 97's one song.
    QCOMPARE(songs->gridModel()->resultRowCount(), 3);
}

void tst_MDATA::groupOptionSwitch()
{
    QVERIFY(open());
    select(QStringLiteral("Abba: Gold"));
    DataGrid *songs = grid(QStringLiteral("TDBGrid1"));
    // Changing the option on screen clears and disables the box at once, before any save.
    clickOption(QStringLiteral("optGRUPPE(2)"));
    QCOMPARE(box(QStringLiteral("GRUPPE"))->text(), QString());
    QVERIFY(!box(QStringLiteral("GRUPPE"))->isEnabled());
    QVERIFY(box(QStringLiteral("txtGRUPPE"))->isEnabled());
    QVERIFY(columnShown(songs, QStringLiteral("GRUPPE")));

    clickOption(QStringLiteral("optGRUPPE(1)"));
    QVERIFY(!columnShown(songs, QStringLiteral("GRUPPE")));
    QVERIFY(box(QStringLiteral("GRUPPE"))->isEnabled());
    // Going back to a named group does not bring back the "Abba" that was cleared; the box stays
    // empty.
    QCOMPARE(box(QStringLiteral("GRUPPE"))->text(), QString());

    // Saved as mixed: stored so, and the entry reads so in its place.
    clickOption(QStringLiteral("optGRUPPE(2)"));
    fjk::test::trigger(m_w, QStringLiteral("Save"));
    // The stored kind becomes 2, and the group text is empty or NULL, which toString() turns into
    // the same empty text.
    QCOMPARE(m_h->db.scalar(QStringLiteral("SELECT optGRUPPE FROM MMUSIK WHERE MUSIKID = %1").arg(m_gold)).toInt(), 2);
    QCOMPARE(m_h->db.scalar(QStringLiteral("SELECT GRUPPE FROM MMUSIK WHERE MUSIKID = %1").arg(m_gold)).toString(),
             QString());
    // The entry is rewritten where it stands: sorted by group, "BLANDET: Gold" would come after
    // "Beatles: Abbey Road", yet it is still first.
    QCOMPARE(entries().first(), QStringLiteral("BLANDET: Gold"));
}

void tst_MDATA::songRow_data()
{
    // An empty typed text means NUMMER is never typed into.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("stored");
    // With no number typed, the song is stored with NUMMER 0.
    QTest::newRow("no number") << QString() << 0;
    // Letters typed into "Nr." are refused key by key.
    QTest::newRow("letters typed") << QStringLiteral("x1y2") << 12;
}

void tst_MDATA::songRow()
{
    QFETCH(QString, typed);
    QFETCH(int, stored);
    QVERIFY(open());
    select(QStringLiteral("Beatles: Abbey Road"));
    DataGrid *songs = grid(QStringLiteral("TDBGrid1"));
    // Abbey Road has no songs, so row 0 is the row for adding.
    QCOMPARE(songs->gridModel()->resultRowCount(), 0);
    fjk::test::typeIntoCell(songs, 0, QStringLiteral("TITEL"), QStringLiteral("Come Together"));
    if (!typed.isEmpty())
        fjk::test::typeIntoCell(songs, 0, QStringLiteral("NUMMER"), typed);
    // The current cell moves to LAENGDE first, so the focus is off NUMMER when the grid is left,
    // and the focus later coming back to NUMMER is shown by the check below.
    songs->setCurrentCell(0, QStringLiteral("LAENGDE"));
    // Leaving the grid writes the row.
    QTest::mouseClick(box(QStringLiteral("TITEL")), Qt::LeftButton);
    // QTRY_COMPARE polls until the count matches or its timeout passes, so the row may be written
    // after the click returns.
    QTRY_COMPARE(m_h->db.count(QStringLiteral("MSANGE"), QStringLiteral("TITEL = 'Come Together'")), 1);
    QCOMPARE(m_h->db.scalar(QStringLiteral("SELECT MUSIKID FROM MSANGE WHERE TITEL = 'Come Together'")).toInt(),
             m_abbey);
    QCOMPARE(m_h->db.scalar(QStringLiteral("SELECT NUMMER FROM MSANGE WHERE TITEL = 'Come Together'")),
             QVariant(qint64(stored)));
    // The grid takes the focus back on "Nr.".
    QTRY_VERIFY(songs->hasFocus());
    // The current column's field is read from the model's column list, which checks the column by
    // name rather than by position.
    QCOMPARE(songs->gridModel()->gridColumns().at(songs->currentIndex().column()).field, QStringLiteral("NUMMER"));
    // The cell shows the stored number: "0" for no number, "12" for "x1y2".
    QCOMPARE(songs->cellText(0, QStringLiteral("NUMMER")), QString::number(stored));
}

void tst_MDATA::soloistRow()
{
    QVERIFY(open());
    select(QStringLiteral("Abba: Gold"));
    auto *tabs = m_w->findChild<QTabWidget *>(QStringLiteral("SSTab1"));
    // Index 1 is the Solister page, where the soloists' grid is.
    tabs->setCurrentIndex(1);
    DataGrid *soloists = grid(QStringLiteral("TDBGrid2"));
    QCOMPARE(soloists->cellText(0, QStringLiteral("NAVN")), QStringLiteral("Agnetha"));
    // Gold has two soloists, so the row for adding is row 2.
    const int row = soloists->gridModel()->resultRowCount();
    // The instrument is typed before the name, so the name is the last cell typed into.
    fjk::test::typeIntoCell(soloists, row, QStringLiteral("INSTRUMENT"), QStringLiteral("Guitar"));
    fjk::test::typeIntoCell(soloists, row, QStringLiteral("NAVN"), QStringLiteral("Bjorn"));
    soloists->setCurrentCell(row, QStringLiteral("TEKST"));
    // Key Up moves the current cell off the new row, and leaving the row writes it.
    QTest::keyClick(soloists, Qt::Key_Up);
    QTRY_COMPARE(m_h->db.count(QStringLiteral("MSOLISTER"),
                             QStringLiteral("MUSIKID = %1 AND NAVN = 'Bjorn' AND INSTRUMENT = 'Guitar'").arg(m_gold)),
                 1);
    QTRY_COMPARE(soloists->gridModel()->gridColumns().at(soloists->currentIndex().column()).field,
                 QStringLiteral("NAVN"));
}

void tst_MDATA::gridsInNewRecordState()
{
    QVERIFY(open());
    select(QStringLiteral("Abba: Gold"));
    // The New action blanks the form for an album that has no row yet.
    fjk::test::trigger(m_w, QStringLiteral("New"));
    DataGrid *songs = grid(QStringLiteral("TDBGrid1"));
    DataGrid *soloists = grid(QStringLiteral("TDBGrid2"));
    // Both grids are disabled while the album has no id, so no child row can be typed for it
    // before it is saved.
    QVERIFY(!songs->isEnabled());
    QVERIFY(!soloists->isEnabled());
    QCOMPARE(songs->gridModel()->resultRowCount(), 0);
    QCOMPARE(soloists->gridModel()->resultRowCount(), 0);
    // A new album is by a named group until told otherwise; no stars.
    QVERIFY(m_w->findChild<QRadioButton *>(QStringLiteral("optGRUPPE(1)"))->isChecked());
    // The text for mixed albums stays in txtGRUPPE even while option 1 is checked.
    QCOMPARE(box(QStringLiteral("txtGRUPPE"))->text(), QStringLiteral("Blandede kunstnere"));
    QVERIFY(!m_w->findChild<QRadioButton *>(QStringLiteral("STJERNER(4)"))->isChecked());
    QCOMPARE(QApplication::focusWidget(), box(QStringLiteral("TITEL")));

    QTest::keyClicks(box(QStringLiteral("TITEL")), QStringLiteral("Arrival"));
    QTest::keyClicks(box(QStringLiteral("GRUPPE")), QStringLiteral("Abba"));
    fjk::test::trigger(m_w, QStringLiteral("Save"));
    const int album = m_h->db.scalar(QStringLiteral("SELECT MUSIKID FROM MMUSIK WHERE TITEL = 'Arrival'")).toInt();
    QVERIFY(album > 0);
    QCOMPARE(m_h->db.scalar(QStringLiteral("SELECT optGRUPPE FROM MMUSIK WHERE MUSIKID = %1").arg(album)).toInt(), 1);
    // The new entry is added at the end: sorted by group, "Abba: Arrival" would come first.
    QCOMPARE(entries().last(), QStringLiteral("Abba: Arrival"));
    // Once saved the album has an id, and both grids are enabled for it.
    QVERIFY(songs->isEnabled());
    QVERIFY(soloists->isEnabled());

    fjk::test::typeIntoCell(songs, 0, QStringLiteral("TITEL"), QStringLiteral("Money, Money, Money"));
    QTest::mouseClick(box(QStringLiteral("TITEL")), Qt::LeftButton);
    // The song typed after the save is written under the new album's MUSIKID.
    QTRY_COMPARE(m_h->db.count(QStringLiteral("MSANGE"), QStringLiteral("MUSIKID = %1").arg(album)), 1);
}

void tst_MDATA::copyTakesSoloistsNotSongs()
{
    QVERIFY(open());
    select(QStringLiteral("Abba: Gold"));
    const QString answer = QStringLiteral("Gold - the greatest hits of Abba, remastered");
    // The scripted answer is given to the title prompt when the copy asks for it.
    m_h->dialogs.answer(answer);
    fjk::test::trigger(m_w, QStringLiteral("CopyRecord"));
    // The prompt is the only dialog the copy shows.
    QCOMPARE(m_h->dialogs.texts(), QStringList{QStringLiteral("Indtast ny titel: ")});

    // The stored title is cut to 30 characters: this answer becomes "Gold - the greatest hits of
    // Ab".
    const QString title = answer.left(30);
    const int copy =
        m_h->db.scalar(QStringLiteral("SELECT MUSIKID FROM MMUSIK WHERE TITEL = '%1'").arg(title)).toInt();
    QVERIFY(copy > 0);
    // The copy keeps Gold's rating of 4 stars.
    QCOMPARE(m_h->db.scalar(QStringLiteral("SELECT STJERNER FROM MMUSIK WHERE MUSIKID = %1").arg(copy)).toInt(), 4);
    // The songs are not copied, so the copy starts with none.
    QCOMPARE(m_h->db.count(QStringLiteral("MSANGE"), QStringLiteral("MUSIKID = %1").arg(copy)), 0);
    QCOMPARE(m_h->db.count(QStringLiteral("MSOLISTER"), QStringLiteral("MUSIKID = %1").arg(copy)), 2);
    QCOMPARE(m_h->db.count(QStringLiteral("MSOLISTER"),
                         QStringLiteral("MUSIKID = %1 AND NAVN = 'Benny' AND INSTRUMENT = 'Klaver'").arg(copy)),
             1);
    // Each copied soloist is a row of its own; the source keeps its rows.
    QCOMPARE(m_h->db.count(QStringLiteral("MSOLISTER"), QStringLiteral("MUSIKID = %1").arg(m_gold)), 2);
    // Two soloists in Gold and two in the copy give four distinct SOLISTID values, so the copies
    // are new rows with ids of their own.
    QCOMPARE(m_h->db.scalar(QStringLiteral("SELECT COUNT(DISTINCT SOLISTID) FROM MSOLISTER")).toInt(), 4);

    QCOMPARE(entries().last(), QStringLiteral("Abba: ") + title);
    // After the copy the form shows the new album, with its two soloists and no songs.
    QCOMPARE(box(QStringLiteral("TITEL"))->text(), title);
    QCOMPARE(grid(QStringLiteral("TDBGrid2"))->gridModel()->resultRowCount(), 2);
    QCOMPARE(grid(QStringLiteral("TDBGrid1"))->gridModel()->resultRowCount(), 0);
}

// A copy that fails part way through the soloists leaves neither the album
// nor any of its soloists, also when it is tried again.
void tst_MDATA::failedCopyLeavesNothing()
{
    // A third soloist for Gold, so a copy must insert three and the trigger stops it at the third.
    addSoloist(m_gold, QStringLiteral("Björn"), QStringLiteral("Guitar"));
    // The trigger fires only for albums whose MUSIKID is above Abbey Road's, meaning the copy's,
    // and only when two soloists already hold that id; the existing albums are not affected.
    m_h->db.exec(QStringLiteral("CREATE TRIGGER THIRDSOLOIST BEFORE INSERT ON MSOLISTER WHEN NEW.MUSIKID > %1 "
                              "AND (SELECT COUNT(*) FROM MSOLISTER WHERE MUSIKID = NEW.MUSIKID) = 2 "
                              "BEGIN SELECT RAISE(ABORT, 'tredje solist'); END")
                   .arg(m_abbey));
    const int albums = m_h->db.count(QStringLiteral("MMUSIK"));
    const int soloists = m_h->db.count(QStringLiteral("MSOLISTER"));
    QVERIFY(open());
    select(QStringLiteral("Abba: Gold"));
    m_h->dialogs.answer(QStringLiteral("Gold igen"));
    // Answers for the two error dialogs in order: the first asks for a retry, the second closes.
    m_h->dialogs.answerError(ErrorAnswer::Retry);
    m_h->dialogs.answerError(ErrorAnswer::Close);
    fjk::test::trigger(m_w, QStringLiteral("CopyRecord"));

    // Three dialogs in all: the title prompt at index 0, then one error for the first attempt and
    // one for the retry.
    QCOMPARE(m_h->dialogs.shown().size(), 3);
    for (const int retry : {1, 2}) {
        const auto &shown = m_h->dialogs.shown().at(retry);
        QCOMPARE(shown.kind, QStringLiteral("error"));
        QVERIFY2(shown.text.startsWith(QStringLiteral("Ændringen blev afvist af databasen (tredje solist).")),
                 qPrintable(shown.text));
    }
    // The counts taken before opening are unchanged, so neither the failed attempt nor the retry
    // leaves an album or a soloist behind.
    QCOMPARE(m_h->db.count(QStringLiteral("MMUSIK")), albums);
    QCOMPARE(m_h->db.count(QStringLiteral("MMUSIK"), QStringLiteral("TITEL = 'Gold igen'")), 0);
    QCOMPARE(m_h->db.count(QStringLiteral("MSOLISTER")), soloists);
    // After the Close answer the editor window goes away; QTRY_VERIFY allows for this happening
    // later in the event loop.
    QTRY_VERIFY(!m_h->host->find(QStringLiteral("MDATA")));
}

void tst_MDATA::saveWithoutOptionsKeepsStoredValues()
{
    // A rating and a kind that no option stands for.
    const int odd = addAlbum(QStringLiteral("Zoo"), QStringLiteral("Zappa"), 0, QStringLiteral("9"));
    // A kind of NULL shows as BLANDET in the list, yet the GRUPPE box stays enabled, unlike the
    // kind 2 album in mixedAlbumShowsNoGroup.
    QVERIFY(open());
    select(QStringLiteral("BLANDET: Zoo"));
    // A rating of 9 matches none of the five star options, so none is checked.
    for (int i = 1; i <= 5; ++i)
        QVERIFY(!m_w->findChild<QRadioButton *>(QStringLiteral("STJERNER(%1)").arg(i))->isChecked());
    QVERIFY(box(QStringLiteral("GRUPPE"))->isEnabled());
    fjk::test::fillBox(m_w, QStringLiteral("TITEL"), QStringLiteral("Zoot Allures"));
    fjk::test::trigger(m_w, QStringLiteral("Save"));
    QCOMPARE(m_h->db.scalar(QStringLiteral("SELECT TITEL FROM MMUSIK WHERE MUSIKID = %1").arg(odd)).toString(),
             QStringLiteral("Zoot Allures"));
    // Saving without touching the options writes neither: the rating stays 9 and the kind stays
    // NULL.
    QCOMPARE(m_h->db.scalar(QStringLiteral("SELECT STJERNER FROM MMUSIK WHERE MUSIKID = %1").arg(odd)).toInt(), 9);
    QVERIFY(m_h->db.scalar(QStringLiteral("SELECT optGRUPPE FROM MMUSIK WHERE MUSIKID = %1").arg(odd)).isNull());

    // A click on an option stores its own value on the next save: 2 here.
    clickOption(QStringLiteral("STJERNER(2)"));
    fjk::test::trigger(m_w, QStringLiteral("Save"));
    QCOMPARE(m_h->db.scalar(QStringLiteral("SELECT STJERNER FROM MMUSIK WHERE MUSIKID = %1").arg(odd)).toInt(), 2);
}

void tst_MDATA::loanDate_data()
{
    // Dates are typed as day-month-year and stored as year-month-day.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("stored");
    // 31 February does not exist, so the save is refused.
    QTest::newRow("no such day") << QStringLiteral("31-02-1998") << true << QString();
    // An empty date is allowed and stores NULL.
    QTest::newRow("empty") << QString() << false << QString();
    QTest::newRow("valid") << QStringLiteral("05-04-1999") << false << QStringLiteral("1999-04-05");
}

void tst_MDATA::loanDate()
{
    QFETCH(QString, typed);
    QFETCH(bool, refused);
    QFETCH(QString, stored);
    QVERIFY(open());
    select(QStringLiteral("Abba: Gold"));
    auto *tabs = m_w->findChild<QTabWidget *>(QStringLiteral("SSTab1"));
    box(QStringLiteral("UDLNAVN"))->setText(QStringLiteral("Ole"));
    // Both loan boxes are set with setText(), without typing or focus.
    box(QStringLiteral("UDLDATO"))->setText(typed);
    // The first page is shown before saving, so a switch to the loan page by the refusal can be
    // seen.
    tabs->setCurrentIndex(0);
    fjk::test::trigger(m_w, QStringLiteral("Save"));
    const QVariant date = m_h->db.scalar(QStringLiteral("SELECT UDLDATO FROM MMUSIK WHERE MUSIKID = %1").arg(m_gold));
    const QString name = m_h->db.scalar(QStringLiteral("SELECT UDLNAVN FROM MMUSIK WHERE MUSIKID = %1").arg(m_gold))
                             .toString();
    // On a refusal nothing is saved: the name given with the date is not stored either.
    if (refused) {
        QCOMPARE(m_h->dialogs.texts(),
                 QStringList{QStringLiteral("Den indtastede udlånsdato er ikke en valid dato. Eks. '01-01-1997'.")});
        // Index 2 is the page holding the loan fields, and the focus goes to the refused date.
        QCOMPARE(tabs->currentIndex(), 2);
        QCOMPARE(QApplication::focusWidget(), box(QStringLiteral("UDLDATO")));
        QCOMPARE(name, QString());
        QCOMPARE(box(QStringLiteral("UDLDATO"))->text(), typed);
    } else {
        QCOMPARE(m_h->dialogs.texts(), QStringList());
        QCOMPARE(name, QStringLiteral("Ole"));
        // A NULL date is turned into an empty text so the empty row can be compared with its
        // expected value.
        QCOMPARE(date.isNull() ? QString() : date.toString(), stored);
    }
}

void tst_MDATA::deleteLeavesNoChildRows()
{
    QVERIFY(open());
    select(QStringLiteral("Abba: Gold"));
    // Yes to the confirmation the delete asks for.
    m_h->dialogs.answer(true);
    fjk::test::trigger(m_w, QStringLiteral("Delete"));
    QCOMPARE(m_h->dialogs.texts(), QStringList{QStringLiteral("Skal registreringen slettes ?")});
    QCOMPARE(m_h->db.count(QStringLiteral("MMUSIK"), QStringLiteral("MUSIKID = %1").arg(m_gold)), 0);
    QCOMPARE(m_h->db.count(QStringLiteral("MSANGE"), QStringLiteral("MUSIKID = %1").arg(m_gold)), 0);
    // Gold's songs and soloists go with the album.
    QCOMPARE(m_h->db.count(QStringLiteral("MSOLISTER"), QStringLiteral("MUSIKID = %1").arg(m_gold)), 0);
    // Only the deleted album's child rows go; Hits 97 keeps its song.
    QCOMPARE(m_h->db.count(QStringLiteral("MSANGE"), QStringLiteral("MUSIKID = %1").arg(m_hits)), 1);
    QVERIFY(!entries().contains(QStringLiteral("Abba: Gold")));

    // Deleted behind the list's back: said so, and the entry goes.
    select(QStringLiteral("Beatles: Abbey Road"));
    // The row is deleted straight in the database, while the list still holds its entry.
    m_h->db.exec(QStringLiteral("DELETE FROM MMUSIK WHERE MUSIKID = %1").arg(m_hits));
    select(QStringLiteral("BLANDET: Hits 97"));
    // Selecting the stale entry shows this message instead of loading a record.
    QCOMPARE(m_h->dialogs.texts().last(), QStringLiteral("Registreringen er blevet slettet."));
    // The list then drops the stale entry; after Gold and Hits 97 are gone only Abbey Road is
    // left.
    QTRY_COMPARE(entries(), QStringList{QStringLiteral("Beatles: Abbey Road")});
}

void tst_MDATA::pastedLettersInNumberAreRefused()
{
    QVERIFY(open());
    select(QStringLiteral("Abba: Gold"));
    DataGrid *songs = grid(QStringLiteral("TDBGrid1"));
    const int before = m_h->db.count(QStringLiteral("MSANGE"));
    // Row 3 is the row for adding below Gold's three songs.
    fjk::test::typeIntoCell(songs, 3, QStringLiteral("TITEL"), QStringLiteral("Fernando"));
    QApplication::clipboard()->setText(QStringLiteral("fire"));
    QLineEdit *cell = openCell(songs, 3, QStringLiteral("NUMMER"));
    QVERIFY(cell);
    QTest::keyClick(cell, Qt::Key_V, Qt::ControlModifier);
    // The pasted letters stay in the editor; they are refused only when the row is written.
    QCOMPARE(cell->text(), QStringLiteral("fire"));
    QTest::keyClick(cell, Qt::Key_Return);
    QTest::mouseClick(box(QStringLiteral("TITEL")), Qt::LeftButton);

    // One message, shown when the grid is left, naming the value and the column.
    QTRY_COMPARE(m_h->dialogs.shown().size(), 1);
    QCOMPARE(m_h->dialogs.texts().first(),
             QStringLiteral("'fire' er ikke et tal og kan ikke gemmes i kolonnen \"Nr.\". 13"));
    // The row is not written, so the song count is unchanged.
    QCOMPARE(m_h->db.count(QStringLiteral("MSANGE")), before);

    // The row keeps what was typed and is written once the number is right.
    cell = openCell(songs, 3, QStringLiteral("NUMMER"));
    // The same row is still the pending one, its title kept.
    QVERIFY(cell);
    cell->selectAll();
    QTest::keyClicks(cell, QStringLiteral("4"));
    QTest::keyClick(cell, Qt::Key_Return);
    QTest::mouseClick(box(QStringLiteral("TITEL")), Qt::LeftButton);
    QTRY_COMPARE(m_h->db.count(QStringLiteral("MSANGE"),
                             QStringLiteral("MUSIKID = %1 AND NUMMER = 4 AND TITEL = 'Fernando'").arg(m_gold)),
                 1);
    // Still one dialog: the corrected row is written without a second message.
    QCOMPARE(m_h->dialogs.shown().size(), 1);
}

void tst_MDATA::lookups_data()
{
    // The object name of the button that starts the lookup.
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("passesValue");
    // The genre list always opens unfiltered.
    QTest::newRow("genre") << "cmdGenreHent" << "GENRE" << "MUSIKGENRE" << "Genre" << false;
    // Producer and medium pass the box's current text with the request, so the pick list can start
    // from it.
    QTest::newRow("producer") << "cmdProducentHent" << "PRODUCENT" << "MUSIKPRODUCENT" << "Producent" << true;
    QTest::newRow("medium") << "cmdMedieHent" << "MEDIE" << "MUSIKMEDIE" << "Medie" << true;
}

void tst_MDATA::lookups()
{
    QFETCH(QString, button);
    QFETCH(QString, field);
    QFETCH(QString, category);
    QFETCH(QString, caption);
    QFETCH(bool, passesValue);
    QVERIFY(open());
    select(QStringLiteral("Abba: Gold"));
    box(field)->setText(QStringLiteral("Gammel"));
    LookupRequest asked;
    // From here on, open in this test names this local copy of the opener, not the member function
    // open().
    auto open = m_h->ctx.openWindow;
    m_h->ctx.openWindow = [&](const QString &name) {
        QWidget *window = open(name);
        // Only the pick window's opening is intercepted; any other name goes straight to the
        // copied opener.
        if (name == QLatin1String("SVALGBOX")) {
            asked = m_h->ctx.lookup;
            // The current lookup request is kept for the checks below, and the choice "Ny" is sent
            // through a zero timer, so it comes from the event loop rather than from inside the
            // open call.
            QTimer::singleShot(0, &m_h->ctx, [this] { completeLookup(m_h->ctx, QStringLiteral("Ny"), QString()); });
        }
        return window;
    };
    QTest::mouseClick(m_w->findChild<QPushButton *>(button), Qt::LeftButton);
    // The request names the editor as its caller, and the category and caption are those of the
    // button's field.
    QCOMPARE(asked.Caller, QStringLiteral("MDATA"));
    QCOMPARE(asked.Category, category);
    QCOMPARE(asked.Caption, caption);
    QCOMPARE(asked.Value, passesValue ? QStringLiteral("Gammel") : QString());
    QCOMPARE(box(field)->text(), QStringLiteral("Ny"));
    // After the choice the value is in the field's box, and the focus is back on that box.
    QCOMPARE(QApplication::focusWidget(), box(field));
}

void tst_MDATA::printAndSearch()
{
    QVERIFY(open());
    // Cleared so that only windows opened by these two actions are counted.
    m_opened.clear();
    fjk::test::trigger(m_w, QStringLiteral("Print"));
    // Compared by address: the report system must be the very Music description that describe()
    // returns.
    QCOMPARE(m_h->ctx.reportSystem, &describe(Collection::Music));
    QCOMPARE(m_h->ctx.reportCaption, QStringLiteral("Fjordkisten: Udskrivningslister til Musik databasen"));
    fjk::test::trigger(m_w, QStringLiteral("Search"));
    // Between them the two actions open exactly these two windows, in this order.
    QCOMPARE(m_opened, (QStringList{QStringLiteral("SRAPPORT"), QStringLiteral("MSØG")}));
}

void tst_MDATA::gridsGrowWithWindow()
{
    QVERIFY(open());
    auto *sub = qobject_cast<QMdiSubWindow *>(m_w->parentWidget());
    QVERIFY(sub);
    // From the size where every control has the room it asks for, all that
    // is added goes to the tab control and its grids.
    sub->resize(sub->size().expandedTo(sub->sizeHint()));
    // The grid's size is taken only after the subwindow has reached its size hint.
    DataGrid *songs = grid(QStringLiteral("TDBGrid1"));
    QTRY_COMPARE(sub->size(), sub->size().expandedTo(sub->sizeHint()));
    // Pending layout events are handled, so the sizes measured next are final.
    QApplication::processEvents();
    const QSize before = songs->size();
    const QSize list = m_w->findChild<QListView *>(QStringLiteral("lstNavne"))->size();
    // 120 pixels wider and 90 pixels taller than the size measured.
    sub->resize(sub->size() + QSize(120, 90));
    // The grid takes part of the new room in both directions, never more than was added.
    QTRY_VERIFY(songs->width() > before.width() && songs->height() > before.height());
    // Growth is bounded by what was added: at most 120 in width and 90 in height.
    QVERIFY(songs->width() <= before.width() + 120);
    QVERIFY(songs->height() <= before.height() + 90);
    // The name list keeps its width; the grid's side takes the new width.
    QCOMPARE(m_w->findChild<QListView *>(QStringLiteral("lstNavne"))->width(), list.width());
}

// A song typed into the grid (its cells closed with Enter) is written before
// anything reloads the grids, under the album it was typed for.
void tst_MDATA::pendingSongIsWrittenFirst_data()
{
    // Each row names a way to leave the record; the names without a space are passed to
    // invokeMethod, so each must match a method of the window, spelled as it stands.
    QTest::addColumn<QString>("how");
    for (const char *how : {"NewRecord", "SaveRecord", "MoveFirst", "MovePrevius", "MoveNext", "MoveLast",
                            "DeleteRecord", "list click", "sort option", "close"})
        QTest::newRow(how) << QString::fromLatin1(how);
}

void tst_MDATA::pendingSongIsWrittenFirst()
{
    QFETCH(QString, how);
    QVERIFY(open());
    // Abbey Road has no songs, so row 0 is the row for adding.
    clickEntry(QStringLiteral("Beatles: Abbey Road"));
    DataGrid *songs = grid(QStringLiteral("TDBGrid1"));
    // The cell typed into is still open when the user goes elsewhere.
    fjk::test::typeIntoCell(songs, 0, QStringLiteral("TITEL"), QStringLiteral("Something"));
    // The editor is still open, so the title is not yet in the model, let alone in the database.
    QVERIFY(songs->isEditing());
    auto *cell = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(cell && songs->isAncestorOf(cell));
    QCOMPARE(cell->text(), QStringLiteral("Something"));
    // NUMMER 0 because no number is typed, as in songRow.
    const QString stored = QStringLiteral("MUSIKID = %1 AND TITEL = 'Something' AND NUMMER = 0").arg(m_abbey);
    QCOMPARE(m_h->db.count(QStringLiteral("MSANGE"), stored), 0);

    if (how == QLatin1String("list click")) {
        clickEntry(QStringLiteral("BLANDET: Hits 97"));
        QCOMPARE(box(QStringLiteral("TITEL"))->text(), QStringLiteral("Hits 97"));
    } else if (how == QLatin1String("sort option")) {
        clickOption(QStringLiteral("optTYPE(2)"));
    } else if (how == QLatin1String("close")) {
        // Closing the subwindow is a way of leaving too, and the song must be written before the
        // window goes.
        m_w->parentWidget()->close();
    } else {
        // The delete is declined, so the album stays, and its pending song must still be written.
        if (how == QLatin1String("DeleteRecord"))
            m_h->dialogs.answer(false);
        // As the main window's F-keys call them, the grid keeping the focus.
        QVERIFY(QMetaObject::invokeMethod(m_w, how.toLatin1().constData()));
    }
    // Checked at once, with no QTRY, so the row must be written before the call returns.
    QCOMPARE(m_h->db.count(QStringLiteral("MSANGE"), stored), 1);
    QVERIFY(noOrphans());
    // Only the delete asks anything; every other way leaves the record without a dialog.
    QCOMPARE(m_h->dialogs.texts(), how == QLatin1String("DeleteRecord")
                                     ? QStringList{QStringLiteral("Skal registreringen slettes ?")}
                                     : QStringList());
}

// A row that cannot be written keeps the window where it is: the message,
// the row with what was typed, the album and its entry.
void tst_MDATA::pendingSongThatCannotBeWrittenStops_data()
{
    QTest::addColumn<QString>("how");
    // CancelRecord is among the rows, so even cancelling stops at a row that cannot be written.
    for (const char *how : {"NewRecord", "MoveNext", "list click", "sort option", "CancelRecord"})
        QTest::newRow(how) << QString::fromLatin1(how);
}

void tst_MDATA::pendingSongThatCannotBeWrittenStops()
{
    QFETCH(QString, how);
    QVERIFY(open());
    clickEntry(QStringLiteral("Abba: Gold"));
    DataGrid *songs = grid(QStringLiteral("TDBGrid1"));
    fjk::test::typeIntoCell(songs, 3, QStringLiteral("TITEL"), QStringLiteral("Fernando"));
    // The pasted letters make a row that cannot be written.
    pasteIntoCell(songs, 3, QStringLiteral("NUMMER"), QStringLiteral("fire"));
    QVERIFY(songs->gridModel()->isDirty(3));

    // The sort option is clicked directly and not through clickOption(), which fails unless the
    // option ends up checked; here it must stay unchecked.
    if (how == QLatin1String("list click"))
        clickEntry(QStringLiteral("Beatles: Abbey Road"));
    else if (how == QLatin1String("sort option"))
        QTest::mouseClick(m_w->findChild<QRadioButton *>(QStringLiteral("optTYPE(2)")), Qt::LeftButton, {},
                          QPoint(8, 8));
    else
        QVERIFY(QMetaObject::invokeMethod(m_w, how.toLatin1().constData()));

    // Exactly one message; QTRY_COMPARE waits for it in case it comes from the event loop.
    QTRY_COMPARE(m_h->dialogs.texts(),
                 QStringList{QStringLiteral("'fire' er ikke et tal og kan ikke gemmes i kolonnen \"Nr.\". 13")});
    // The window stays on Gold, in browse mode, with its entry selected.
    QCOMPARE(box(QStringLiteral("TITEL"))->text(), QStringLiteral("Gold"));
    QCOMPARE(m_w->editMode(), EditorBase::EditMode::Browse);
    QCOMPARE(m_w->names()->text(m_w->selectedIndex()), QStringLiteral("Abba: Gold"));
    // The sort order is unchanged: option 1 is still checked and the list keeps its order.
    QVERIFY(m_w->findChild<QRadioButton *>(QStringLiteral("optTYPE(1)"))->isChecked());
    QCOMPARE(entries().first(), QStringLiteral("Abba: Gold"));
    // The row is still pending, with its title, and nothing of it is in the database.
    QVERIFY(songs->gridModel()->isDirty(3));
    QCOMPARE(songs->cellText(3, QStringLiteral("TITEL")), QStringLiteral("Fernando"));
    QCOMPARE(m_h->db.count(QStringLiteral("MSANGE"), QStringLiteral("TITEL = 'Fernando'")), 0);
}

// The album on screen owns the songs typed, however its entry was reached.
void tst_MDATA::songsBelongToTheAlbumOnScreen()
{
    QVERIFY(open());
    DataGrid *songs = grid(QStringLiteral("TDBGrid1"));
    clickEntry(QStringLiteral("Beatles: Abbey Road"));
    QCOMPARE(box(QStringLiteral("TITEL"))->text(), QStringLiteral("Abbey Road"));
    fjk::test::typeIntoCell(songs, 0, QStringLiteral("TITEL"), QStringLiteral("Because"));
    QTest::mouseClick(box(QStringLiteral("TITEL")), Qt::LeftButton);
    // Because was typed in row 0, the row for adding of the empty album.
    QTRY_COMPARE(m_h->db.count(QStringLiteral("MSANGE"), QStringLiteral("TITEL = 'Because' AND MUSIKID = %1").arg(m_abbey)),
                 1);

    // A click below the entries selects nothing else: the album stays.
    auto *list = m_w->findChild<QListView *>(QStringLiteral("lstNavne"));
    // Index 2 is the last of the three entries; the click lands 20 pixels below its bottom edge.
    const QRect last = list->visualRect(list->model()->index(2, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(last.center().x(), last.bottom() + 20));
    QCOMPARE(box(QStringLiteral("TITEL"))->text(), QStringLiteral("Abbey Road"));
    // Row 1 is now the row for adding, below Because.
    fjk::test::typeIntoCell(songs, 1, QStringLiteral("TITEL"), QStringLiteral("Sun King"));
    QTest::mouseClick(box(QStringLiteral("TITEL")), Qt::LeftButton);
    QTRY_COMPARE(m_h->db.count(QStringLiteral("MSANGE"), QStringLiteral("TITEL = 'Sun King'")), 1);
    // Sun King goes to Abbey Road, the album still on screen, and to no other album.
    QCOMPARE(m_h->db.count(QStringLiteral("MSANGE"), QStringLiteral("TITEL = 'Sun King' AND MUSIKID = %1").arg(m_abbey)),
             1);
    QVERIFY(noOrphans());
}

// Delete in a cell empties that cell; a row goes only when it is selected
// whole by its record selector and the user says yes.
void tst_MDATA::deleteKeyClearsTheCell()
{
    QVERIFY(open());
    clickEntry(QStringLiteral("Abba: Gold"));
    DataGrid *songs = grid(QStringLiteral("TDBGrid1"));
    songs->setFocus();
    songs->setCurrentCell(0, QStringLiteral("TITEL"));
    // Delete on the current cell blanks its text in the grid only: the row count and the stored
    // rows are unchanged.
    QTest::keyClick(songs, Qt::Key_Delete);
    QCOMPARE(songs->cellText(0, QStringLiteral("TITEL")), QString());
    QCOMPARE(songs->gridModel()->resultRowCount(), 3);
    QCOMPARE(m_h->db.count(QStringLiteral("MSANGE"), QStringLiteral("MUSIKID = %1").arg(m_gold)), 3);
    // Escape brings back the stored text, and nothing was asked.
    QTest::keyClick(songs, Qt::Key_Escape);
    QCOMPARE(songs->cellText(0, QStringLiteral("TITEL")), QStringLiteral("Dancing Queen"));
    QVERIFY(m_h->dialogs.shown().isEmpty());

    // Row 1 holds Waterloo; the record selector selects the whole row.
    clickRecordSelector(songs, 1);
    QVERIFY(songs->selectionModel()->isRowSelected(1, {}));
    // No to the first confirmation: the row stays.
    m_h->dialogs.answer(false);
    QTest::keyClick(songs, Qt::Key_Delete);
    QCOMPARE(m_h->dialogs.texts(), QStringList{QStringLiteral("Skal rækken slettes ?")});
    QCOMPARE(m_h->db.count(QStringLiteral("MSANGE"), QStringLiteral("TITEL = 'Waterloo'")), 1);
    m_h->dialogs.answer(true);
    // Yes this time: the row goes from the grid and the database, leaving two songs.
    QTest::keyClick(songs, Qt::Key_Delete);
    QCOMPARE(m_h->db.count(QStringLiteral("MSANGE"), QStringLiteral("TITEL = 'Waterloo'")), 0);
    QCOMPARE(songs->gridModel()->resultRowCount(), 2);
    QCOMPARE(m_h->db.count(QStringLiteral("MSANGE"), QStringLiteral("MUSIKID = %1").arg(m_gold)), 2);

    // The row for adding, typed into and selected whole: Delete drops it, unasked.
    fjk::test::typeIntoCell(songs, 2, QStringLiteral("TITEL"), QStringLiteral("Fernando"));
    // After the deletion two songs remain, so row 2 is the row for adding.
    clickRecordSelector(songs, 2);
    QTest::keyClick(songs, Qt::Key_Delete);
    // Delete on the selected new row drops what was typed and leaves an empty row for adding, with
    // no question asked.
    QVERIFY(!songs->gridModel()->isDirty(2));
    QVERIFY(songs->gridModel()->isNewRow(2));
    songs->setCurrentCell(0, QStringLiteral("TITEL"));
    QCOMPARE(m_h->db.count(QStringLiteral("MSANGE"), QStringLiteral("TITEL = 'Fernando'")), 0);
    // Two dialogs in all: the two confirmations for Waterloo.
    QCOMPARE(m_h->dialogs.texts().size(), 2);
}

// Songs and soloists written through every path of the grids, a copy and a
// delete: no row is ever without its album.
void tst_MDATA::childRowsAlwaysHaveTheirAlbum()
{
    QVERIFY(open());
    // Checked before anything is typed, so a failure at the end comes from the steps below.
    QVERIFY(noOrphans());
    DataGrid *songs = grid(QStringLiteral("TDBGrid1"));
    DataGrid *soloists = grid(QStringLiteral("TDBGrid2"));
    clickEntry(QStringLiteral("BLANDET: Hits 97"));
    // Hits 97 has one song, so row 1 is its row for adding; MoveFirst has to write it before
    // moving.
    fjk::test::typeIntoCell(songs, 1, QStringLiteral("TITEL"), QStringLiteral("Mambo No. 5"));
    QVERIFY(QMetaObject::invokeMethod(m_w, "MoveFirst"));
    // MoveFirst reaches Gold, the first entry: Dancing King is typed over its first song, and goes
    // when Gold is deleted at the end.
    fjk::test::typeIntoCell(songs, 0, QStringLiteral("TITEL"), QStringLiteral("Dancing King"));
    // Key Down leaves the edited row, which writes it.
    QTest::keyClick(songs, Qt::Key_Down);
    auto *tabs = m_w->findChild<QTabWidget *>(QStringLiteral("SSTab1"));
    tabs->setCurrentIndex(1);
    // Row 2 is Gold's soloist row for adding; MoveLast writes Frida before it moves.
    fjk::test::typeIntoCell(soloists, 2, QStringLiteral("NAVN"), QStringLiteral("Frida"));
    QVERIFY(QMetaObject::invokeMethod(m_w, "MoveLast"));
    // The title for the copy's prompt; the copy takes Gold's soloists, Frida with them.
    m_h->dialogs.answer(QStringLiteral("Gold II"));
    clickEntry(QStringLiteral("Abba: Gold"));
    fjk::test::trigger(m_w, QStringLiteral("CopyRecord"));
    tabs->setCurrentIndex(0);
    fjk::test::typeIntoCell(songs, 0, QStringLiteral("TITEL"), QStringLiteral("Chiquitita"));
    // NewRecord writes Chiquitita under the copy before blanking the form, and CancelRecord then
    // leaves the new record unsaved.
    QVERIFY(QMetaObject::invokeMethod(m_w, "NewRecord"));
    QVERIFY(QMetaObject::invokeMethod(m_w, "CancelRecord"));
    // Yes to the delete confirmation, so Gold goes with its songs and soloists.
    m_h->dialogs.answer(true);
    clickEntry(QStringLiteral("Abba: Gold"));
    QVERIFY(QMetaObject::invokeMethod(m_w, "DeleteRecord"));

    // Mambo No. 5 belongs to Hits 97, the album it was typed for.
    QCOMPARE(m_h->db.count(QStringLiteral("MSANGE"), QStringLiteral("TITEL = 'Mambo No. 5' AND MUSIKID = %1").arg(m_hits)), 1);
    QCOMPARE(m_h->db.count(QStringLiteral("MSANGE"), QStringLiteral("TITEL = 'Dancing King'")), 0);
    // Counted once: Gold's own Frida went with Gold, and the copy's is the one left.
    QCOMPARE(m_h->db.count(QStringLiteral("MSOLISTER"), QStringLiteral("NAVN = 'Frida'")), 1);
    // Chiquitita was written under the copy, which was not deleted.
    QCOMPARE(m_h->db.count(QStringLiteral("MSANGE"), QStringLiteral("TITEL = 'Chiquitita'")), 1);
    QVERIFY(noOrphans());
    // The file itself refuses a song for an album that does not exist.
    QVERIFY_THROWS_EXCEPTION(DbError, m_h->db.exec(QStringLiteral("INSERT INTO MSANGE (MUSIKID, TITEL) VALUES (999999, 'x')")));
}

// The songs fit the grid: the last column takes what is left, no column is
// off screen, and another album starts at the left.
void tst_MDATA::songsGridFitsAndScrollsBack()
{
    QVERIFY(open());
    clickEntry(QStringLiteral("Abba: Gold"));
    DataGrid *songs = grid(QStringLiteral("TDBGrid1"));
    // Pending layout events are handled before the columns are measured.
    QApplication::processEvents();
    QHeaderView *header = songs->horizontalHeader();
    const int last = songs->gridModel()->columnForField(QStringLiteral("TEKST"));
    // The last column ends exactly at the viewport's right edge, so it takes what the other
    // columns leave.
    QTRY_COMPARE(header->sectionViewportPosition(last) + header->sectionSize(last), songs->viewport()->width());
    // A maximum of 0 means there is nothing to scroll to.
    QCOMPARE(songs->horizontalScrollBar()->maximum(), 0);

    // Widened by hand and scrolled to the right, then another album.
    header->resizeSection(songs->gridModel()->columnForField(QStringLiteral("TITEL")), songs->viewport()->width());
    QTRY_VERIFY(songs->horizontalScrollBar()->maximum() > 0);
    songs->horizontalScrollBar()->setValue(songs->horizontalScrollBar()->maximum());
    clickEntry(QStringLiteral("Beatles: Abbey Road"));
    // Another album starts the grid scrolled fully to the left.
    QCOMPARE(songs->horizontalScrollBar()->value(), 0);
    // NUMMER starts at x 0, so it is the first column shown after the reload.
    QCOMPARE(header->sectionViewportPosition(songs->gridModel()->columnForField(QStringLiteral("NUMMER"))), 0);
}

// QTEST_MAIN creates the QApplication and runs every test slot; the moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(tst_MDATA)
#include "tst_mdata.moc"
