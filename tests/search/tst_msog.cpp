// SPDX-License-Identifier: GPL-3.0-or-later
// Tests: the music search through its real window.

#include "editorwindows.h"
#include "mdihost.h"
#include "msog.h"
#include "searchdriver.h"
#include "searchwindows.h"
#include "windowregistry.h"

#include "style.h"

#include <QClipboard>
#include <QMdiArea>
#include <QMdiSubWindow>

using namespace fjk;
using namespace fjk::test;

namespace {

// The column list shared by every expected query. Its six columns match the grid captions checked
// in resultColumns.
const QString Select = QStringLiteral(
    "SELECT MMUSIK.MUSIKID, MMUSIK.TITEL, MMUSIK.GRUPPE, MMUSIK.PRODUCENT, MMUSIK.GENRE, MMUSIK.NUMMER");

} // namespace

class tst_MSOG : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void assembledQuery_data();
    void assembledQuery();
    void finds_data();
    void finds();
    void resultColumns();
    void pastedNumberIsRefused();
    void lookups_data();
    void lookups();
    void showSelectedOpensTheMusicEditor();
    void clearSearchKeepsSort();
    void gridFillsTheInnerArea();

private:
    int addAlbum(const QString &title, const QString &group, int stars, const QString &genre,
                 const QStringList &songs, const QStringList &soloists);

    std::unique_ptr<SearchFixture> f;
    // Filled by addAlbum, so a test can compare ids without knowing how they were assigned.
    QHash<QString, int> m_id; // title -> MUSIKID
    // Running album number. Albums get NUMMER 1 to 6 in insertion order, so Arrival is 1, Gas 1 is
    // 4 and Xanadu is 6.
    int m_number = 0;
};

// A new fixture and the same six albums for every test. Two albums are mixed-artist, genres differ
// only in case ("Rock", "rock"), one genre and one group contain an apostrophe, and Gas 1 and
// Xanadu have no songs.
void tst_MSOG::init()
{
    f = std::make_unique<SearchFixture>();
    m_id.clear();
    m_number = 0;
    addAlbum("Arrival", "ABBA", 3, "Pop", {"Dancing Queen", "My Love"}, {"Agnetha"});
    // Mixed artists: no group of its own.
    addAlbum("Love Songs", QString(), 3, "Rock'n'roll", {"Love Me Tender", "Endless Love", "Yesterday"},
             {"Elvis", "Lionel"});
    addAlbum("Sange fra koret", "Blandet Kor", 2, "Rock", {"Rock around the clock"}, {});
    addAlbum("Gas 1", "Gasolin'", 3, "rock", {}, {"Kim"});
    addAlbum("Dansk Top", QString(), 0, "Pop", {"Kærlighed"}, {"Elvis"});
    addAlbum("Xanadu", "ELO", 4, "Pop", {}, {});
}

void tst_MSOG::cleanup()
{
    // Fails on any dialog the fixture did not expect, listing its texts. After the fixture is
    // gone, every top-level widget must be hidden, and the first visible one is named in the
    // message.
    QVERIFY2(f->dialogs->unexpected().isEmpty(), qPrintable(f->dialogs->unexpected().join(QLatin1Char('\n'))));
    f.reset();
    for (QWidget *w : QApplication::topLevelWidgets())
        QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
}

// A null group (not an empty one) marks a mixed-artist album. It is stored as GRUPPE '' with
// optGRUPPE 2, and other albums get 1. Zero stars is stored as NULL. For example, Dansk Top
// becomes GRUPPE '', optGRUPPE 2, NUMMER 5, STJERNER NULL.
int tst_MSOG::addAlbum(const QString &title, const QString &group, int stars, const QString &genre,
                       const QStringList &songs, const QStringList &soloists)
{
    const bool mixed = group.isNull();
    const int id = f->insert(QStringLiteral("INSERT INTO MMUSIK (TITEL, GRUPPE, optGRUPPE, PRODUCENT, GENRE, NUMMER, "
                                            "STJERNER, UDLNAVN) VALUES (%1, %2, %3, 'Polar', %4, %5, %6, '')")
                                 .arg(sqlText(title), mixed ? QStringLiteral("''") : sqlText(group))
                                 .arg(mixed ? 2 : 1)
                                 .arg(sqlText(genre))
                                 .arg(++m_number)
                                 .arg(stars > 0 ? QString::number(stars) : QStringLiteral("NULL")));
    // Song numbers restart at 1 for each album. Soloists have no number.
    int track = 0;
    for (const QString &song : songs)
        f->db->exec(QStringLiteral("INSERT INTO MSANGE (MUSIKID, NUMMER, TITEL) VALUES (%1, %2, %3)")
                        .arg(id)
                        .arg(++track)
                        .arg(sqlText(song)));
    for (const QString &soloist : soloists)
        f->db->exec(
            QStringLiteral("INSERT INTO MSOLISTER (MUSIKID, NAVN) VALUES (%1, %2)").arg(id).arg(sqlText(soloist)));
    m_id.insert(title, id);
    return id;
}

// Each row gives the typed criteria, the optSort button to click, the exact expected query and the
// found titles in result order. The sort buttons 1 to 5 order by TITEL, GRUPPE, PRODUCENT, GENRE
// and NUMMER.
void tst_MSOG::assembledQuery_data()
{
    QTest::addColumn<Typed>("typed");
    QTest::addColumn<int>("sort");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("titles");

    // Conditions after the first are glued to the closing quote ('*x*'AND). The expected text
    // keeps that spacing exactly.
    QTest::newRow("title, stars, by group")
        << Typed{{"TITEL", "x"}, {"ANTALSTJERNER", "3"}} << 2
        << Select + " FROM MMUSIK WHERE  MMUSIK.TITEL LIKE '*x*'AND STJERNER = 3 ORDER BY MMUSIK.GRUPPE"
        << QStringList{};
    QTest::newRow("no child criterion: the albums alone")
        << Typed{{"GRUPPE", "abba"}} << 1
        << Select + " FROM MMUSIK WHERE  MMUSIK.GRUPPE LIKE '*abba*' ORDER BY MMUSIK.TITEL"
        << QStringList{"Arrival"};
    // Arrival has one matching song (My Love) and Love Songs has two, so Love Songs is listed
    // twice. Yesterday does not match.
    QTest::newRow("song title joins the songs")
        << Typed{{"SANGTITEL", "love"}} << 1
        << Select +
               " FROM MMUSIK INNER JOIN MSANGE ON MMUSIK.MUSIKID = MSANGE.MUSIKID WHERE  MSANGE.TITEL LIKE '*love*' "
               "ORDER BY MMUSIK.TITEL"
        << QStringList{"Arrival", "Love Songs", "Love Songs"};
    // Sorted by NUMMER, Love Songs (2) comes before Dansk Top (5).
    QTest::newRow("soloist joins the soloists")
        << Typed{{"SOLIST", "elvis"}} << 5
        << Select +
               " FROM MMUSIK INNER JOIN MSOLISTER ON MMUSIK.MUSIKID = MSOLISTER.MUSIKID WHERE  MSOLISTER.NAVN LIKE "
               "'*elvis*' ORDER BY MMUSIK.NUMMER"
        << QStringList{"Love Songs", "Dansk Top"};
    // The first join is put in parentheses before the second one is added. Love Songs' two love
    // songs times its one Elvis row give two rows, and Lionel does not match.
    QTest::newRow("both join both")
        << Typed{{"SANGTITEL", "love"}, {"SOLIST", "elvis"}} << 1
        << Select +
               " FROM (MMUSIK INNER JOIN MSANGE ON MMUSIK.MUSIKID = MSANGE.MUSIKID) INNER JOIN MSOLISTER ON "
               "MMUSIK.MUSIKID = MSOLISTER.MUSIKID WHERE  MSANGE.TITEL LIKE '*love*'AND MSOLISTER.NAVN LIKE "
               "'*elvis*' ORDER BY MMUSIK.TITEL"
        << QStringList{"Love Songs", "Love Songs"};
    // The exact text BLANDET turns into a test on OPTGRUPPE = 2 instead of a pattern on the group
    // name.
    QTest::newRow("BLANDET stands for the mixed-artists albums")
        << Typed{{"GRUPPE", "BLANDET"}} << 1
        << Select + " FROM MMUSIK WHERE  MMUSIK.OPTGRUPPE = 2 ORDER BY MMUSIK.TITEL"
        << QStringList{"Dansk Top", "Love Songs"};
    // Genre is compared whole and NUMMER is left unquoted. Gas 1 (number 4, genre rock) passes,
    // and Sange fra koret fails on its number 3.
    QTest::newRow("genre whole, number glued, by genre")
        << Typed{{"PRODUCENT", "pol"}, {"GENRE", "rock"}, {"NUMMER", "4"}} << 4
        << Select +
               " FROM MMUSIK WHERE  MMUSIK.PRODUCENT LIKE '*pol*'AND MMUSIK.GENRE = 'rock'AND MMUSIK.NUMMER =4 ORDER "
               "BY MMUSIK.GENRE"
        << QStringList{"Gas 1"};
    // The apostrophe is doubled inside the pattern, and an empty UDLNAVN box adds no condition.
    QTest::newRow("apostrophe in the group")
        << Typed{{"GRUPPE", "gasolin'"}, {"UDLNAVN", ""}} << 3
        << Select + " FROM MMUSIK WHERE  MMUSIK.GRUPPE LIKE '*gasolin''*' ORDER BY MMUSIK.PRODUCENT"
        << QStringList{"Gas 1"};
}

// A new MSOG for each row. verifySearch gets the criteria, the sort button name, the expected
// query and the titles.
void tst_MSOG::assembledQuery()
{
    QFETCH(Typed, typed);
    QFETCH(int, sort);
    QFETCH(QString, query);
    QFETCH(QStringList, titles);

    MSOG w(*f->ctx);
    verifySearch(w, *f->dialogs, typed, {QStringLiteral("optSort%1").arg(sort)}, query, titles);
}

void tst_MSOG::finds_data()
{
    QTest::addColumn<Typed>("typed");
    QTest::addColumn<QStringList>("titles"); // in title order

    QTest::newRow("BLANDET: the mixed-artists albums") << Typed{{"GRUPPE", "BLANDET"}}
                                                       << QStringList{"Dansk Top", "Love Songs"};
    // Only the all-capitals BLANDET is special. Any other case is an ordinary pattern and finds
    // the group Blandet Kor.
    QTest::newRow("blandet: groups containing it") << Typed{{"GRUPPE", "blandet"}}
                                                   << QStringList{"Sange fra koret"};
    QTest::newRow("Blandet: groups containing it") << Typed{{"GRUPPE", "Blandet"}}
                                                   << QStringList{"Sange fra koret"};
    QTest::newRow("BLANDET with more text is a pattern") << Typed{{"GRUPPE", "BLANDET KOR"}}
                                                         << QStringList{"Sange fra koret"};
    // "rock" finds both "rock" and "Rock" but not "Rock'n'roll", because the genre is compared
    // whole and without regard to case.
    QTest::newRow("genre rock: the whole genre only") << Typed{{"GENRE", "rock"}}
                                                      << QStringList{"Gas 1", "Sange fra koret"};
    QTest::newRow("genre with an apostrophe") << Typed{{"GENRE", "rock'n'roll"}}
                                              << QStringList{"Love Songs"};
    QTest::newRow("song title: once per matching song") << Typed{{"SANGTITEL", "love"}}
                                                        << QStringList{"Arrival", "Love Songs", "Love Songs"};
    // "*" matches every song: Arrival 2, Dansk Top 1, Love Songs 3 and Sange fra koret 1, which
    // makes 7 rows. Gas 1 and Xanadu have no songs and so no rows.
    QTest::newRow("song title never finds an album without songs") << Typed{{"SANGTITEL", "*"}}
        << QStringList{"Arrival", "Arrival", "Dansk Top", "Love Songs", "Love Songs", "Love Songs",
                       "Sange fra koret"};
    QTest::newRow("song title and soloist: albums with both")
        << Typed{{"SANGTITEL", "love"}, {"SOLIST", "elvis"}}
        << QStringList{"Love Songs", "Love Songs"};
    // Sange fra koret (2), Xanadu (4) and Dansk Top (NULL) are left out.
    QTest::newRow("stars 3: exactly the three-star albums") << Typed{{"ANTALSTJERNER", "3"}}
                                                            << QStringList{"Arrival", "Gas 1", "Love Songs"};
    // The upper-case "KÆRLIG" finds "Kærlighed", so the search on Æ ignores case too.
    QTest::newRow("ø and æ in a song") << Typed{{"SANGTITEL", "KÆRLIG"}}
                                       << QStringList{"Dansk Top"};
}

void tst_MSOG::finds()
{
    QFETCH(Typed, typed);
    QFETCH(QStringList, titles);

    MSOG w(*f->ctx);
    QVERIFY(showAndActivate(w));
    typeAll(w, typed);
    // Return in the box of the first typed entry starts the search.
    QTest::keyClick(w.criterion(typed.cbegin().key()), Qt::Key_Return);

    QVERIFY(!w.lastQuery().isEmpty());
    QCOMPARE(shownColumn(w, QStringLiteral("TITEL")), titles);
    QCOMPARE(f->dialogs->shown().size(), 0);
}

void tst_MSOG::resultColumns()
{
    MSOG w(*f->ctx);
    QVERIFY(showAndActivate(w));
    typeInto(w, QStringLiteral("SOLIST"), QStringLiteral("agnetha"));
    trigger(w, QStringLiteral("Søg"));

    const GridModel *model = w.gridModel();
    QStringList captions, shown;
    for (int c = 0; c < model->columnCount(); ++c) {
        captions.append(model->headerData(c, Qt::Horizontal).toString());
        shown.append(model->data(model->index(0, c)).toString());
        // Only column 0, MUSIKID, is hidden.
        QCOMPARE(w.grid()->isColumnHidden(c), c == 0);
    }
    QCOMPARE(captions, (QStringList{"MUSIKID", "Titel", "Gruppe", "Producent", "Genre", "Nummer"}));
    // The album's own columns, not the soloist's.
    QCOMPARE(shown, (QStringList{QString::number(m_id.value("Arrival")), "Arrival", "ABBA", "Polar", "Pop", "1"}));
}

void tst_MSOG::pastedNumberIsRefused()
{
    MSOG w(*f->ctx);
    QVERIFY(showAndActivate(w));
    typeInto(w, QStringLiteral("GENRE"), QStringLiteral("pop"));
    trigger(w, QStringLiteral("Søg"));
    const QString query = w.lastQuery();
    // Three pop albums are found: Arrival, Dansk Top and Xanadu.
    QCOMPARE(w.gridModel()->resultRowCount(), 3);

    QLineEdit *number = w.criterion(QStringLiteral("NUMMER"));
    number->setFocus();
    // Pasting goes around typing. The text "1;--" must still be caught when the search runs.
    QApplication::clipboard()->setText(QStringLiteral("1;--"));
    QTest::keyClick(number, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(number, Qt::Key_Return);

    // Refusing shows a single message, and neither the last query nor the shown rows change.
    QCOMPARE(f->dialogs->texts(), QStringList{QStringLiteral("Feltet 'Plade nr.' må kun indeholde tal.")});
    QCOMPARE(w.lastQuery(), query);
    QCOMPARE(w.gridModel()->resultRowCount(), 3);
}

void tst_MSOG::lookups_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("pick");
    QTest::addColumn<QString>("after");

    // "after" is the box text once the lookup closes. A pick puts in "Sony", and a cancel leaves
    // the typed "ro".
    QTest::newRow("producer picked") << "cmdProducentHent" << "PRODUCENT" << "MUSIKPRODUCENT" << "Producent" << true
                                     << "Sony";
    QTest::newRow("genre picked") << "cmdGenreHent" << "GENRE" << "MUSIKGENRE" << "Genre" << true << "Sony";
    QTest::newRow("genre cancelled: left as it was") << "cmdGenreHent" << "GENRE" << "MUSIKGENRE" << "Genre"
                                                     << false << "ro";
}

void tst_MSOG::lookups()
{
    QFETCH(QString, button);
    QFETCH(QString, box);
    QFETCH(QString, category);
    QFETCH(QString, word);
    QFETCH(bool, pick);
    QFETCH(QString, after);

    LookupStandIn lookup(*f->ctx, pick, QStringLiteral("Sony"), QStringLiteral("Sony Music"));
    MSOG w(*f->ctx);
    QVERIFY(showAndActivate(w));
    typeInto(w, box, QStringLiteral("ro"));
    typeInto(w, QStringLiteral("TITEL"), QStringLiteral("a"));
    QTest::mouseClick(w.findChild<QToolButton *>(button), Qt::LeftButton);

    // The lookup opens exactly once, and no other window opens through the fixture. It is asked
    // with the caller MSØG, the row's category, the box's current text and its caption.
    QCOMPARE(lookup.opened, 1);
    QCOMPARE(f->opened, QStringList());
    QCOMPARE(lookup.asked.Caller, QStringLiteral("MSØG"));
    QCOMPARE(lookup.asked.Category, category);
    QCOMPARE(lookup.asked.Value, QStringLiteral("ro"));
    QCOMPARE(lookup.asked.Caption, word);
    QCOMPARE(w.criterion(box)->text(), after);
    // Focus returns to the looked-up box, which may happen after the click returns, so it is
    // polled.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w.criterion(box)));
}

// Through the real host: the music editor is loaded on the album of the row,
// and an open editor moves to the album of another row.
void tst_MSOG::showSelectedOpensTheMusicEditor()
{
    // Uses the real registry and MDI host, so windows are created by name as the program creates
    // them.
    WindowRegistry registry;
    registerEditorWindows(registry);
    registerSearchWindows(registry);
    QMdiArea area;
    area.resize(1400, 1000);
    MdiHost host(*f->ctx, registry, &area);
    QVERIFY(showAndActivate(area));

    auto *w = qobject_cast<SearchBase *>(host.open(QStringLiteral("MSØG")));
    QVERIFY(w);
    QCOMPARE(w->objectName(), QStringLiteral("MSØG"));
    typeInto(*w, QStringLiteral("ANTALSTJERNER"), QStringLiteral("3"));
    QTest::keyClick(w->criterion(QStringLiteral("ANTALSTJERNER")), Qt::Key_Return);
    QCOMPARE(shownColumn(*w, QStringLiteral("TITEL")), (QStringList{"Arrival", "Gas 1", "Love Songs"}));

    const GridModel *model = w->gridModel();
    const int title = model->columnForField(QStringLiteral("TITEL"));
    const QPoint gas = w->grid()->visualRect(model->index(1, title)).center();
    // Clicking the row of Gas 1 only selects it. No MDATA editor exists until Open is triggered.
    QTest::mouseClick(w->grid()->viewport(), Qt::LeftButton, {}, gas);
    QVERIFY(!host.find(QStringLiteral("MDATA")));
    trigger(*w, QStringLiteral("Open"));
    QCOMPARE(f->ctx->currentKey(Collection::Music), m_id.value("Gas 1"));
    QWidget *editor = host.find(QStringLiteral("MDATA"));
    QVERIFY(editor);
    QTRY_COMPARE(editor->findChild<QLineEdit *>(QStringLiteral("TITEL"))->text(), QStringLiteral("Gas 1"));
    QCOMPARE(host.activeChild(), editor);

    // The window pointer w is used again afterwards, so reopening MSØG is expected to bring back
    // the same search window.
    host.open(QStringLiteral("MSØG"));
    const QPoint love = w->grid()->visualRect(model->index(2, title)).center();
    QTest::mouseClick(w->grid()->viewport(), Qt::LeftButton, {}, love);
    // A double-click opens the selected album like Open does. The editor already open moves to
    // Love Songs and stays the active child, instead of a second editor appearing.
    QTest::mouseDClick(w->grid()->viewport(), Qt::LeftButton, {}, love);
    QCOMPARE(f->ctx->currentKey(Collection::Music), m_id.value("Love Songs"));
    QTRY_COMPARE(editor->findChild<QLineEdit *>(QStringLiteral("TITEL"))->text(), QStringLiteral("Love Songs"));
    QCOMPARE(host.activeChild(), editor);
    QCOMPARE(f->dialogs->shown().size(), 0);
    area.closeAllSubWindows();
    area.hide();
}

// Sorts by NUMMER (optSort5), searches, and fills all nine boxes before Clear.
void tst_MSOG::clearSearchKeepsSort()
{
    MSOG w(*f->ctx);
    QVERIFY(showAndActivate(w));
    clickOption(w, QStringLiteral("optSort5"));
    typeInto(w, QStringLiteral("GENRE"), QStringLiteral("pop"));
    trigger(w, QStringLiteral("Søg"));
    QCOMPARE(w.gridModel()->resultRowCount(), 3);
    const QStringList boxes{"TITEL",  "GRUPPE",    "PRODUCENT", "GENRE",  "ANTALSTJERNER",
                            "NUMMER", "SANGTITEL", "SOLIST",    "UDLNAVN"};
    for (const QString &box : boxes)
        typeInto(w, box, QStringLiteral("2"));
    trigger(w, QStringLiteral("Clear"));

    for (const QString &box : boxes)
        QCOMPARE(w.criterion(box)->text(), QString());
    // Clear empties every box, swaps in a query for MUSIKID 0 so the grid has no rows, leaves the
    // sort button as chosen and puts focus in TITEL.
    QCOMPARE(w.gridModel()->query(), QStringLiteral("SELECT TITEL FROM MMUSIK WHERE MUSIKID = 0"));
    QCOMPARE(w.gridModel()->resultRowCount(), 0);
    QVERIFY(w.findChild<QRadioButton *>(QStringLiteral("optSort5"))->isChecked());
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w.criterion(QStringLiteral("TITEL"))));
}

// The music search places its grid in the window's inner area: 60 twips from
// the left, 40 from the right, 50 above the bottom; minimized, it is left alone.
void tst_MSOG::gridFillsTheInnerArea()
{
    WindowRegistry registry;
    registerSearchWindows(registry);
    QMdiArea area;
    area.resize(1400, 1000);
    MdiHost host(*f->ctx, registry, &area);
    QVERIFY(showAndActivate(area));
    auto *w = qobject_cast<SearchBase *>(host.open(QStringLiteral("MSØG")));
    QVERIFY(w);
    auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
    QVERIFY(sub);

    // Growing the subwindow makes the search window lay out its grid again. That happens after the
    // resize, so the first check polls.
    sub->resize(sub->width() + 200, sub->height() + 150);
    QTRY_COMPARE(w->grid()->geometry().left(), twipsX(60));
    // The grid is 100 twips narrower than the window: 60 on the left and 40 on the right.
    QCOMPARE(w->grid()->geometry().width(), w->width() - twipsX(100));
    // QRect::bottom() is the last pixel row, so adding 1 gives the edge that must sit 50 twips
    // above the window's bottom.
    QCOMPARE(w->grid()->geometry().bottom() + 1, w->height() - twipsY(50));
    const QRect placed = w->grid()->geometry();

    sub->showMinimized();
    QTRY_VERIFY(sub->isMinimized());
    // While the subwindow is minimized, the grid keeps the geometry it had before.
    QCOMPARE(w->grid()->geometry(), placed);
    area.closeAllSubWindows();
    area.hide();
}

QTEST_MAIN(tst_MSOG)
#include "tst_msog.moc"
