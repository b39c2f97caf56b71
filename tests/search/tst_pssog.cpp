// SPDX-License-Identifier: GPL-3.0-or-later
// Tests: the programs and games search through its real window.

#include "mdihost.h"
#include "pssog.h"
#include "searchdriver.h"
#include "searchwindows.h"
#include "windowregistry.h"


#include <QClipboard>
#include <QMdiArea>

using namespace fjk;
using namespace fjk::test;

namespace {

// Start of every query the window assembles; each expected row adds a tail that begins with a
// blank, so the joined text has two blanks after WHERE, as in 'WHERE  TITEL'.
const QString Head = QStringLiteral("SELECT * FROM PPROGSPIL WHERE ");
// Values stored in optTYPE and also the suffix of the kind's radio button, so Game selects
// optTYPE1 and its queries end in 'optTYPE = 1'.
constexpr int Game = 1;
constexpr int Program = 2;

} // namespace

// Drives a real PSSOG window over six rows made fresh by init: three games and three programs, all
// from the producer 'Firma', with number 12 on one row of each kind. Each test types into the
// criteria, clicks options and buttons, and checks the assembled query, the grid and any dialogs.
class tst_PSSOG : public QObject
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
    void kindAloneStartsNothing();
    void pastedNumberIsRefused();
    void genreLookupFollowsKind_data();
    void genreLookupFollowsKind();
    void otherLookups_data();
    void otherLookups();
    void showSelectedAsksForTheEditor();
    void showSelectedThroughTheHost();
    void clearSearchKeepsKindAndSort();

private:
    // Inserts one row, records its id under the title and returns it; processor and borrower
    // default to empty.
    int add(int kind, const QString &title, const QString &genre, const QString &medium, int number, int stars,
            const QString &processor = {}, const QString &lentTo = {});

    // Holds the database, the context and the scripted dialogs; made anew in init and destroyed in
    // cleanup, so no test sees another test's rows.
    std::unique_ptr<SearchFixture> f;
    // Row id by title, so titles must differ between rows; filled only by add.
    QHash<QString, int> m_id;
};

void tst_PSSOG::init()
{
    f = std::make_unique<SearchFixture>();
    m_id.clear();
    // Number 12 on Civilization and Dansk Stavekontrol, and three stars on four rows, let a
    // criterion match in both kinds, so the tests can see the kind filter at work.
    add(Game, "Half-Life", "Action", "CD", 1, 5, "Pentium 200");
    add(Game, "Tetris", "Puslespil", "Diskette", 2, 3);
    // The apostrophe in the borrower exercises quoting: the assembled query doubles it, as in
    // 'o''neil'.
    add(Game, "Civilization", "Strategi/action", "CD", 12, 3, "486", "Ole O'Neil");
    add(Program, "Paint Shop", "Grafik", "CD", 4, 4, "Pentium");
    add(Program, "Word", "Tekstbehandling", "CD-ROM", 5, 3);
    add(Program, "Dansk Stavekontrol", "Sprog", "Diskette", 12, 3);
}

void tst_PSSOG::cleanup()
{
    // Fails the test if any dialog came up that the test had not scripted, listing their texts.
    QVERIFY2(f->dialogs->unexpected().isEmpty(), qPrintable(f->dialogs->unexpected().join(QLatin1Char('\n'))));
    // The fixture is destroyed first, so the check below sees only windows that outlived it.
    f.reset();
    // Every top-level widget must be hidden by now; a visible one is named by its objectName.
    for (QWidget *w : QApplication::topLevelWidgets())
        QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
}

int tst_PSSOG::add(int kind, const QString &title, const QString &genre, const QString &medium, int number,
                   int stars, const QString &processor, const QString &lentTo)
{
    // QString::arg fills the lowest-numbered placeholder left, so the chain puts kind in %1,
    // title, genre and medium in %2 to %4, number in %5, stars in %6, and processor and borrower
    // in %7 and %8; the producer is always the literal 'Firma'.
    const int id = f->insert(QStringLiteral("INSERT INTO PPROGSPIL (optTYPE, TITEL, GENRE, PRODUCENT, MEDIE, NUMMER, "
                                            "STJERNER, MASKINKRAV, UDLNAVN) VALUES (%1, %2, %3, 'Firma', %4, %5, %6, "
                                            "%7, %8)")
                                 .arg(kind)
                                 .arg(sqlText(title), sqlText(genre), sqlText(medium))
                                 .arg(number)
                                 .arg(stars)
                                 .arg(sqlText(processor.isNull() ? QStringLiteral("") : processor),
                                      sqlText(lentTo.isNull() ? QStringLiteral("") : lentTo)));
    // A second row with the same title would replace the first id here.
    m_id.insert(title, id);
    return id;
}

// Each row: the text per criterion box, the kind, the sort option number, the exact query expected
// and the titles the grid shows, in order.
void tst_PSSOG::assembledQuery_data()
{
    QTest::addColumn<Typed>("typed");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("sort");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("titles");

    // With 'a' among games, Half-Life and Civilization match and Tetris does not; sort 1 orders by
    // TITEL, giving Civilization before Half-Life.
    QTest::newRow("title, games") << Typed{{"TITEL", "a"}} << Game << 1
                                  << Head + " TITEL LIKE '*a*' AND optTYPE = 1 ORDER BY TITEL"
                                  << QStringList{"Civilization", "Half-Life"};
    QTest::newRow("title, programs") << Typed{{"TITEL", "a"}} << Program << 1
                                     << Head + " TITEL LIKE '*a*' AND optTYPE = 2 ORDER BY TITEL"
                                     << QStringList{"Dansk Stavekontrol", "Paint Shop"};
    // The expected text is compared exactly, so the missing blank before AND is part of what is
    // checked; Half-Life drops out on five stars, and sort 2 by GENRE puts Puslespil (Tetris)
    // before Strategi/action (Civilization).
    QTest::newRow("stars joined without a blank")
        << Typed{{"TITEL", "i"}, {"ANTALSTJERNER", "3"}} << Game << 2
        << Head + " TITEL LIKE '*i*'AND STJERNER = 3 AND optTYPE = 1 ORDER BY GENRE"
        << QStringList{"Tetris", "Civilization"};
    // Among programs with three stars Paint Shop (four) drops out; sort 5 by NUMMER gives Word (5)
    // before Dansk Stavekontrol (12).
    QTest::newRow("stars first: no joining word")
        << Typed{{"ANTALSTJERNER", "3"}} << Program << 5
        << Head + " STJERNER = 3 AND optTYPE = 2 ORDER BY NUMMER" << QStringList{"Word", "Dansk Stavekontrol"};
    // Number 12 matches both Civilization and Dansk Stavekontrol, but the kind keeps only the
    // game.
    QTest::newRow("number glued to the stars' AND")
        << Typed{{"NUMMER", "12"}, {"ANTALSTJERNER", "3"}} << Game << 1
        << Head + " NUMMER = 12AND STJERNER = 3 AND optTYPE = 1 ORDER BY TITEL" << QStringList{"Civilization"};
    // All eight boxes filled show the order of the clauses, with MEDIE, NUMMER and STJERNER
    // compared by equality and the others by LIKE; sort 4 orders by MEDIE.
    QTest::newRow("all eight, by medium")
        << Typed{{"TITEL", "c"},     {"GENRE", "act"},      {"PRODUCENT", "firma"},
                                   {"MEDIE", "cd"},    {"NUMMER", "12"},      {"ANTALSTJERNER", "3"},
                                   {"MASKINKRAV", "4"}, {"UDLNAVN", "o'neil"}}
        << Game << 4
        << Head +
               " TITEL LIKE '*c*' AND GENRE LIKE '*act*' AND PRODUCENT LIKE '*firma*' AND MEDIE = 'cd' AND NUMMER = "
               "12AND STJERNER = 3 AND MASKINKRAV LIKE '*4*' AND UDLNAVN LIKE '*o''neil*' AND optTYPE = 1 ORDER BY "
               "MEDIE"
        << QStringList{"Civilization"};
}

void tst_PSSOG::assembledQuery()
{
    QFETCH(Typed, typed);
    QFETCH(int, kind);
    QFETCH(int, sort);
    QFETCH(QString, query);
    QFETCH(QStringList, titles);

    PSSOG w(*f->ctx);
    // Kind and sort are passed as the names of the radio buttons optTYPE<kind> and optSort<sort>,
    // built from the row's numbers.
    verifySearch(w, *f->dialogs, typed, {QStringLiteral("optTYPE%1").arg(kind), QStringLiteral("optSort%1").arg(sort)},
                 query, titles);
}

void tst_PSSOG::finds_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("titles");

    // Every row has producer 'Firma', so this criterion alone shows the kind filter: all three
    // games here, all three programs in the next row.
    QTest::newRow("Spil: only games") << "PRODUCENT" << "firma" << Game
                                      << QStringList{"Civilization", "Half-Life", "Tetris"};
    QTest::newRow("Programmer: only programs") << "PRODUCENT" << "firma" << Program
                                               << QStringList{"Dansk Stavekontrol", "Paint Shop", "Word"};
    // Capitals still match, and 'act' inside 'Strategi/action' counts as a match.
    QTest::newRow("genre matches a part") << "GENRE" << "ACTION" << Game
                                          << QStringList{"Civilization", "Half-Life"};
    // The medium is compared whole: 'cd' matches Paint Shop's CD but not Word's CD-ROM.
    QTest::newRow("medium matches the whole medium") << "MEDIE" << "cd" << Program << QStringList{"Paint Shop"};
    QTest::newRow("stars 3 within the kind") << "ANTALSTJERNER" << "3" << Game
                                             << QStringList{"Civilization", "Tetris"};
    QTest::newRow("processor") << "MASKINKRAV" << "pentium" << Program << QStringList{"Paint Shop"};
    // Typed in capitals and with an apostrophe, it still finds Civilization's borrower.
    QTest::newRow("apostrophe in the borrower") << "UDLNAVN" << "O'NEIL" << Game << QStringList{"Civilization"};
    // An apostrophe in an equality criterion gives no rows and no error dialog, which finds checks
    // by expecting zero dialogs.
    QTest::newRow("apostrophe in the medium: no error") << "MEDIE" << "cd'" << Game << QStringList{};
    // A '*' typed by the user acts as a wildcard inside the contains pattern, matching the dash in
    // Half-Life.
    QTest::newRow("wildcard typed on purpose") << "TITEL" << "*-*" << Game << QStringList{"Half-Life"};
}

void tst_PSSOG::finds()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(int, kind);
    QFETCH(QStringList, titles);

    PSSOG w(*f->ctx);
    QVERIFY(showAndActivate(w));
    clickOption(w, QStringLiteral("optTYPE%1").arg(kind));
    typeInto(w, box, typed);
    // Return in the criterion box starts the search without any button.
    QTest::keyClick(w.criterion(box), Qt::Key_Return);

    QVERIFY(!w.lastQuery().isEmpty());
    QCOMPARE(shownColumn(w, QStringLiteral("TITEL")), titles);
    QCOMPARE(f->dialogs->shown().size(), 0);
}

void tst_PSSOG::resultColumns()
{
    PSSOG w(*f->ctx);
    QVERIFY(showAndActivate(w));
    typeInto(w, QStringLiteral("TITEL"), QStringLiteral("tetris"));
    // Triggers the window's action by its text 'Søg'.
    trigger(w, QStringLiteral("Søg"));

    const GridModel *model = w.gridModel();
    QStringList captions, shown;
    for (int c = 0; c < model->columnCount(); ++c) {
        captions.append(model->headerData(c, Qt::Horizontal).toString());
        shown.append(model->data(model->index(0, c)).toString());
        // Only the first column, the key PSID, is hidden.
        QCOMPARE(w.grid()->isColumnHidden(c), c == 0);
    }
    QCOMPARE(captions, (QStringList{"PSID", "Nr.", "Titel", "Genre", "Producent", "Medie"}));
    // The key cell shows Tetris's row id as recorded by add.
    QCOMPARE(shown, (QStringList{QString::number(m_id.value("Tetris")), "2", "Tetris", "Puslespil", "Firma",
                                 "Diskette"}));
}

// The kind is no criterion: with it alone the grid keeps what it showed.
void tst_PSSOG::kindAloneStartsNothing()
{
    PSSOG w(*f->ctx);
    QVERIFY(showAndActivate(w));
    clickOption(w, QStringLiteral("optTYPE2"));
    trigger(w, QStringLiteral("Søg"));
    // Søg with only a kind chosen runs nothing: no query is kept and the model's query stays
    // empty.
    QCOMPARE(w.lastQuery(), QString());
    QCOMPARE(w.gridModel()->query(), QString());

    typeInto(w, QStringLiteral("TITEL"), QStringLiteral("o"));
    QTest::keyClick(w.criterion(QStringLiteral("TITEL")), Qt::Key_Enter);
    const QString query = w.lastQuery();
    QCOMPARE(shownColumn(w, QStringLiteral("TITEL")), (QStringList{"Dansk Stavekontrol", "Paint Shop", "Word"}));
    // Emptying the title and switching to games leaves only the kind, so Enter must keep the last
    // query and the three program rows.
    typeInto(w, QStringLiteral("TITEL"), QString());
    clickOption(w, QStringLiteral("optTYPE1"));
    QTest::keyClick(w.criterion(QStringLiteral("TITEL")), Qt::Key_Enter);
    QCOMPARE(w.lastQuery(), query);
    QCOMPARE(w.gridModel()->resultRowCount(), 3);
}

void tst_PSSOG::pastedNumberIsRefused()
{
    PSSOG w(*f->ctx);
    QVERIFY(showAndActivate(w));
    // The digit filter drops the minus, so typing '-1' leaves '1'.
    typeInto(w, QStringLiteral("NUMMER"), QStringLiteral("-1"));
    QCOMPARE(w.criterion(QStringLiteral("NUMMER"))->text(), QStringLiteral("1"));
    QLineEdit *number = w.criterion(QStringLiteral("NUMMER"));
    number->setFocus();
    // Selecting all makes the paste replace the '1'; a paste passes the key filter, so the
    // non-digit text reaches the box.
    number->selectAll();
    QApplication::clipboard()->setText(QStringLiteral("0 OR"));
    QTest::keyClick(number, Qt::Key_V, Qt::ControlModifier);
    trigger(w, QStringLiteral("Søg"));

    // The box is checked when the search starts: the message is shown once and nothing is run.
    QCOMPARE(f->dialogs->texts(), QStringList{QStringLiteral("Feltet 'Nummer' må kun indeholde tal.")});
    QCOMPARE(w.lastQuery(), QString());
    QCOMPARE(w.gridModel()->query(), QString());
}

void tst_PSSOG::genreLookupFollowsKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("category");
    QTest::addColumn<bool>("pick");
    QTest::addColumn<QString>("after");

    // The lookup picks 'Strategi' in the first two rows; in the third it closes without a pick, so
    // the typed 'gr' stays.
    QTest::newRow("games") << Game << "PSSPILGENRE" << true << "Strategi";
    QTest::newRow("programs") << Program << "PSPROGGENRE" << true << "Strategi";
    QTest::newRow("closed without a pick") << Program << "PSPROGGENRE" << false << "gr";
}

// The category is the one of the kind selected when the button is clicked,
// not when the window opened.
void tst_PSSOG::genreLookupFollowsKind()
{
    QFETCH(int, kind);
    QFETCH(QString, category);
    QFETCH(bool, pick);
    QFETCH(QString, after);

    LookupStandIn lookup(*f->ctx, pick, QStringLiteral("Strategi"), QString());
    PSSOG w(*f->ctx);
    QVERIFY(showAndActivate(w));
    // 3 - kind gives the other kind, clicked first so the category can only come from the kind
    // selected last.
    clickOption(w, QStringLiteral("optTYPE%1").arg(3 - kind));
    clickOption(w, QStringLiteral("optTYPE%1").arg(kind));
    typeInto(w, QStringLiteral("GENRE"), QStringLiteral("gr"));
    QTest::mouseClick(w.findChild<QToolButton *>(QStringLiteral("cmdGenreHent")), Qt::LeftButton);

    QCOMPARE(lookup.opened, 1);
    // No window was asked for by name; the lookup went through LookupStandIn.
    QCOMPARE(f->opened, QStringList());
    // The request carries the window's name, the category for the kind, the typed text and the
    // field caption.
    QCOMPARE(lookup.asked.Caller, QStringLiteral("PSSØG"));
    QCOMPARE(lookup.asked.Category, category);
    QCOMPARE(lookup.asked.Value, QStringLiteral("gr"));
    QCOMPARE(lookup.asked.Caption, QStringLiteral("Genre"));
    QCOMPARE(w.criterion(QStringLiteral("GENRE"))->text(), after);
    // Focus returns to the genre box after the lookup; QTRY waits for it to arrive through the
    // event loop.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w.criterion(QStringLiteral("GENRE"))));
}

void tst_PSSOG::otherLookups_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("word");

    // Each row: the button's object name, the box it fills, the lookup category and the caption
    // word.
    QTest::newRow("producer") << "cmdProducentHent" << "PRODUCENT" << "PSPRODUCENT" << "Producent";
    QTest::newRow("medium") << "cmdMedieHent" << "MEDIE" << "PROGRAMSPILMEDIE" << "Medie";
    QTest::newRow("processor") << "cmdMaskinkravHent" << "MASKINKRAV" << "PSMASKINKRAV" << "Maskinkrav";
}

void tst_PSSOG::otherLookups()
{
    QFETCH(QString, button);
    QFETCH(QString, box);
    QFETCH(QString, category);
    QFETCH(QString, word);

    // The lookup always picks 'DVD', which each button must write into its own box.
    LookupStandIn lookup(*f->ctx, true, QStringLiteral("DVD"), QString());
    PSSOG w(*f->ctx);
    QVERIFY(showAndActivate(w));
    clickOption(w, QStringLiteral("optTYPE2"));
    QTest::mouseClick(w.findChild<QToolButton *>(button), Qt::LeftButton);

    QCOMPARE(lookup.asked.Category, category);
    QCOMPARE(lookup.asked.Caption, word);
    QCOMPARE(w.criterion(box)->text(), QStringLiteral("DVD"));
}

// The row's key becomes the collection's CurrentKey and the programs and
// games editor is asked for by name; the kind it shows is its own affair.
void tst_PSSOG::showSelectedAsksForTheEditor()
{
    PSSOG w(*f->ctx);
    QVERIFY(showAndActivate(w));
    clickOption(w, QStringLiteral("optTYPE2"));
    typeInto(w, QStringLiteral("MEDIE"), QStringLiteral("diskette"));
    trigger(w, QStringLiteral("Søg"));
    // Only Dansk Stavekontrol: Tetris is also on diskette but is a game.
    QCOMPARE(shownColumn(w, QStringLiteral("TITEL")), QStringList{"Dansk Stavekontrol"});

    const GridModel *model = w.gridModel();
    // Centre of the title cell of the only row, the point both clicks use.
    const QPoint row = w.grid()->visualRect(model->index(0, model->columnForField("TITEL"))).center();
    // The single click makes the row current before the double click opens it.
    QTest::mouseClick(w.grid()->viewport(), Qt::LeftButton, {}, row);
    QTest::mouseDClick(w.grid()->viewport(), Qt::LeftButton, {}, row);
    // The key under ProgramsGames becomes the row's id, and PSDATA is asked for exactly once.
    QCOMPARE(f->ctx->currentKey(Collection::ProgramsGames), m_id.value("Dansk Stavekontrol"));
    QCOMPARE(f->opened, QStringList{QStringLiteral("PSDATA")});
}

// Through the host: the editor registered as "PSDATA" is loaded and activated
// with the chosen program as CurrentKey.
void tst_PSSOG::showSelectedThroughTheHost()
{
    WindowRegistry registry;
    registerSearchWindows(registry);
    EditorStandIn *editor = nullptr;
    // The lambda stores the editor it creates through the reference capture, so the test can
    // compare it with the host's active child.
    registry.add(QStringLiteral("PSDATA"), [&editor](AppContext &ctx, QWidget *parent) -> QWidget * {
        editor = new EditorStandIn(ctx, Collection::ProgramsGames, QStringLiteral("PSDATA"), parent);
        return editor;
    });
    QMdiArea area;
    area.resize(1400, 1000);
    MdiHost host(*f->ctx, registry, &area);
    QVERIFY(showAndActivate(area));

    auto *w = qobject_cast<SearchBase *>(host.open(QStringLiteral("PSSØG")));
    QVERIFY(w);
    clickOption(*w, QStringLiteral("optTYPE2"));
    // Number 12 among programs finds only Dansk Stavekontrol; Civilization has the same number but
    // is a game.
    typeInto(*w, QStringLiteral("NUMMER"), QStringLiteral("12"));
    QTest::keyClick(w->criterion(QStringLiteral("NUMMER")), Qt::Key_Return);
    QCOMPARE(shownColumn(*w, QStringLiteral("TITEL")), QStringList{"Dansk Stavekontrol"});
    // The Open action goes through the host, which creates the PSDATA editor and activates it.
    trigger(*w, QStringLiteral("Open"));
    QVERIFY(editor);
    QCOMPARE(host.activeChild(), editor);
    // The editor saw exactly one key on activation, the chosen program's.
    QCOMPARE(editor->keysAtActivation, QList<int>{m_id.value("Dansk Stavekontrol")});
    // Closing and hiding leaves no visible window for cleanup to report.
    area.closeAllSubWindows();
    area.hide();
}

void tst_PSSOG::clearSearchKeepsKindAndSort()
{
    PSSOG w(*f->ctx);
    QVERIFY(showAndActivate(w));
    clickOption(w, QStringLiteral("optTYPE2"));
    clickOption(w, QStringLiteral("optSort4"));
    typeInto(w, QStringLiteral("TITEL"), QStringLiteral("a"));
    trigger(w, QStringLiteral("Søg"));
    // Programs with 'a' in the title: Paint Shop and Dansk Stavekontrol.
    QCOMPARE(w.gridModel()->resultRowCount(), 2);
    const QStringList boxes{"TITEL", "GENRE", "PRODUCENT", "MEDIE", "NUMMER", "ANTALSTJERNER", "MASKINKRAV",
                            "UDLNAVN"};
    // Fills every box, number and stars included, so Clear must empty all eight.
    for (const QString &box : boxes)
        typeInto(w, box, QStringLiteral("3"));
    trigger(w, QStringLiteral("Clear"));

    for (const QString &box : boxes)
        QCOMPARE(w.criterion(box)->text(), QString());
    // After Clear the grid runs the window's empty query, which selects no rows; the double blank
    // before WHERE is part of the exact text.
    QCOMPARE(w.gridModel()->query(), QStringLiteral("SELECT TITEL FROM PPROGSPIL  WHERE PSID = 0"));
    QCOMPARE(w.gridModel()->resultRowCount(), 0);
    QVERIFY(w.findChild<QRadioButton *>(QStringLiteral("optTYPE2"))->isChecked());
    QVERIFY(w.findChild<QRadioButton *>(QStringLiteral("optSort4"))->isChecked());
    // Focus ends in the title box; QTRY waits for it.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w.criterion(QStringLiteral("TITEL"))));
}

QTEST_MAIN(tst_PSSOG)
#include "tst_pssog.moc"
