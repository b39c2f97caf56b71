// SPDX-License-Identifier: GPL-3.0-or-later
// Tests: the video search through its real window.

#include "mdihost.h"
#include "searchdriver.h"
#include "searchwindows.h"
#include "vsog.h"
#include "windowregistry.h"

#include <QClipboard>
#include <QMdiArea>

using namespace fjk;
using namespace fjk::test;

namespace {

// Pieces of the expected query text: every search selects all VFILM columns, and only the actor
// criterion swaps the plain FROM for the join.
const QString Select = QStringLiteral("SELECT VFILM.*");
const QString Plain = QStringLiteral(" FROM VFILM ");
// An inner join: a film with no VMEDVIRK row never appears, and a film appears once for each
// matching actor row.
const QString WithActors = QStringLiteral(" FROM VFILM INNER JOIN VMEDVIRK ON VFILM.VIDEOID = VMEDVIRK.VIDEOID");

} // namespace

// Each test drives a VSOG window built straight on the fixture's context, over the six films added
// in init().
class tst_VSOG : public QObject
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
    void showSelectedAsksForTheVideoEditor();
    void showSelectedThroughTheHost();
    void clearSearchKeepsSort();

private:
    // Inserts one film and one VMEDVIRK row per actor, records the title's key in m_id and returns
    // it.
    int addFilm(const QString &title, const QString &genre, const QString &director, int number, int stars,
                const QString &lentTo, const QStringList &actors);

    std::unique_ptr<SearchFixture> f;
    // Cleared in init() with the fixture, since both are remade for every test function and data
    // row.
    QHash<QString, int> m_id; // title -> VIDEOID
};

void tst_VSOG::init()
{
    f = std::make_unique<SearchFixture>();
    m_id.clear();
    // Numbers 1, 2, 3, 4, 12 and 120, ratings 0 to 5, and only the last two films lent out.
    addFilm("Olsen-banden", "Komedie", "Erik Balling", 1, 4, "", {"Ove Sprogøe", "Poul Bundgaard"});
    addFilm("Jagten", "Drama", "T. Vinterberg", 2, 3, "", {"Mads Mikkelsen"});
    // Two of its actors match "han": the film is listed twice.
    addFilm("Festen", "Drama", "Thomas Vinterberg", 3, 3, "", {"Johan Hansen", "Hanne Holm", "Ulrich Thomsen"});
    // A rating of 0 is stored as NULL by addFilm, and with no actors the film can only be found
    // through VFILM's own columns.
    addFilm("Naturen", "Dokumentar", "", 4, 0, "", {}); // no actors, no rating
    // The apostrophe in the borrower must be doubled inside the quoted pattern, as the "all seven"
    // row shows.
    addFilm("Kongens Fald", "Kostumedrama", "Nikolaj Arcel", 12, 3, "Karen O'Hara", {"Nikolaj Lie Kaas"});
    // Number 120 contains "12", so a number search for 12 that matched a part would list it too.
    addFilm("Ternet Ninja", "Animation", "Anders Matthesen", 120, 5, "Lis", {"Anders Matthesen"});
}

void tst_VSOG::cleanup()
{
    QVERIFY2(f->dialogs->unexpected().isEmpty(), qPrintable(f->dialogs->unexpected().join(QLatin1Char('\n'))));
    f.reset();
    // Every top-level window left once the fixture is gone must be hidden, so no test leaves a
    // window on screen.
    for (QWidget *w : QApplication::topLevelWidgets())
        QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
}

int tst_VSOG::addFilm(const QString &title, const QString &genre, const QString &director, int number, int stars,
                      const QString &lentTo, const QStringList &actors)
{
    // PRODUCENT is always 'Nordisk'; texts go through sqlText, the number goes in bare, and the
    // last arg call fills %5 and %6.
    const int id = f->insert(QStringLiteral("INSERT INTO VFILM (TITEL, GENRE, INSTRUKTOR, PRODUCENT, NUMMER, "
                                            "STJERNER, UDLNAVN) VALUES (%1, %2, %3, 'Nordisk', %4, %5, %6)")
                                 .arg(sqlText(title), sqlText(genre), sqlText(director))
                                 .arg(number)
                                 .arg(stars > 0 ? QString::number(stars) : QStringLiteral("NULL"), sqlText(lentTo)));
    for (const QString &actor : actors)
        f->db->exec(QStringLiteral("INSERT INTO VMEDVIRK (VIDEOID, NAVN) VALUES (%1, %2)").arg(id).arg(sqlText(actor)));
    m_id.insert(title, id);
    return id;
}

void tst_VSOG::assembledQuery_data()
{
    // Pairs of box name and typed text, applied in the order given.
    QTest::addColumn<Typed>("typed");
    QTest::addColumn<int>("sort");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("titles");

    // Only "Johan Hansen" and "Hanne Holm" contain "han" in any case, both in Festen, so the join
    // lists Festen twice; Ulrich Thomsen does not match.
    QTest::newRow("actor alone joins the actors")
        << Typed{{"NAVN", "han"}} << 1
        << "SELECT VFILM.* FROM VFILM INNER JOIN VMEDVIRK ON VFILM.VIDEOID = VMEDVIRK.VIDEOID WHERE  NAVN LIKE "
           "'*han*' ORDER BY TITEL"
        << QStringList{"Festen", "Festen"};
    // Criteria are joined with AND in box order and each text one is wrapped as '*text*'; titles
    // with "a" in a drama genre are Jagten and Kongens Fald (Kostumedrama), while Festen has no
    // "a".
    QTest::newRow("title and genre")
        << Typed{{"TITEL", "a"}, {"GENRE", "drama"}} << 1
        << Select + Plain + " WHERE  TITEL LIKE '*a*'AND GENRE LIKE '*drama*' ORDER BY TITEL"
        << QStringList{"Jagten", "Kongens Fald"};
    // Number and stars compare with = and no quotes; sort option 4 orders by NUMMER.
    QTest::newRow("number and stars, by number")
        << Typed{{"NUMMER", "12"}, {"ANTALSTJERNER", "3"}} << 4
        << Select + Plain + " WHERE  NUMMER = 12AND STJERNER = 3 ORDER BY NUMMER" << QStringList{"Kongens Fald"};
    // Sort option 3 orders by INSTRUKTOR: "T. Vinterberg" sorts before "Thomas Vinterberg" because
    // '.' comes before 'h', so Jagten precedes Festen.
    QTest::newRow("director, by director")
        << Typed{{"INSTRUKTOR", "vinterberg"}} << 3
        << Select + Plain + " WHERE  INSTRUKTOR LIKE '*vinterberg*' ORDER BY INSTRUKTOR"
        << QStringList{"Jagten", "Festen"};
    // NAVN among the seven brings in the join, and o'hara is written as o''hara; only Kongens Fald
    // passes every criterion, and option 2 orders by GENRE.
    QTest::newRow("all seven, by genre")
        << Typed{{"TITEL", "f"}, {"GENRE", "d"}, {"INSTRUKTOR", "a"}, {"NUMMER", "12"},
                                   {"ANTALSTJERNER", "3"}, {"NAVN", "kaas"}, {"UDLNAVN", "o'hara"}}
        << 2
        << Select + WithActors +
               " WHERE  TITEL LIKE '*f*'AND GENRE LIKE '*d*'AND INSTRUKTOR LIKE '*a*'AND NUMMER = 12AND STJERNER = "
               "3AND NAVN LIKE '*kaas*'AND UDLNAVN LIKE '*o''hara*' ORDER BY GENRE"
        << QStringList{"Kongens Fald"};
}

// The text put together is the one the engine is given, and the engine takes it.
void tst_VSOG::assembledQuery()
{
    QFETCH(Typed, typed);
    QFETCH(int, sort);
    QFETCH(QString, query);
    QFETCH(QStringList, titles);

    // verifySearch is given the typed texts, the sort option to click, the expected query and the
    // expected titles.
    VSOG w(*f->ctx);
    verifySearch(w, *f->dialogs, typed, {QStringLiteral("optSort%1").arg(sort)}, query, titles);
}

void tst_VSOG::finds_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("titles"); // in title order

    QTest::newRow("actor: two matching actors, listed twice") << "NAVN" << "han" << QStringList{"Festen", "Festen"};
    QTest::newRow("actor: one row per matching actor") << "NAVN" << "ANDERS" << QStringList{"Ternet Ninja"};
    QTest::newRow("title finds a film without actors") << "TITEL" << "natur" << QStringList{"Naturen"};
    // '*' wraps to '***', which matches every actor row: 2 for Olsen-banden, 1 for Jagten, 3 for
    // Festen, 1 for Kongens Fald and 1 for Ternet Ninja make 8, and Naturen has none.
    QTest::newRow("actor never finds a film without actors") << "NAVN" << "*" << QStringList{
        "Festen", "Festen", "Festen", "Jagten", "Kongens Fald", "Olsen-banden", "Olsen-banden", "Ternet Ninja"};
    // Festen, Jagten and Kongens Fald are the films rated 3.
    QTest::newRow("stars 3: exactly the three-star films") << "ANTALSTJERNER" << "3"
                                                           << QStringList{"Festen", "Jagten", "Kongens Fald"};
    // Naturen's rating is NULL, which = 0 never matches, and no film is stored with 0.
    QTest::newRow("no star criterion finds the unrated") << "ANTALSTJERNER" << "0" << QStringList{};
    // Compared with =, so 120 stays out although it contains "12".
    QTest::newRow("number is the whole number") << "NUMMER" << "12" << QStringList{"Kongens Fald"};
    // Matching ignores case and finds both "Drama" and "Kostumedrama".
    QTest::newRow("genre matches a part") << "GENRE" << "DRAMA"
                                          << QStringList{"Festen", "Jagten", "Kongens Fald"};
    QTest::newRow("apostrophe in the borrower") << "UDLNAVN" << "o'hara" << QStringList{"Kongens Fald"};
    QTest::newRow("ø in an actor's name") << "NAVN" << "SPROGØE" << QStringList{"Olsen-banden"};
    QTest::newRow("wildcard typed on purpose") << "TITEL" << "?esten" << QStringList{"Festen"};
    // '?' wrapped as '*?*' matches a borrower name of one or more characters; the two lent films
    // are listed.
    QTest::newRow("? in the borrower: every film lent") << "UDLNAVN" << "?"
                                                         << QStringList{"Kongens Fald", "Ternet Ninja"};
}

// Enter in the box starts the search.
void tst_VSOG::finds()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QStringList, titles);

    VSOG w(*f->ctx);
    QVERIFY(showAndActivate(w));
    typeInto(w, box, typed);
    QTest::keyClick(w.criterion(box), Qt::Key_Return);

    // A non-empty last query shows the search ran; titles come back in title order, the default
    // sort, and no message box appears.
    QVERIFY(!w.lastQuery().isEmpty());
    QCOMPARE(shownColumn(w, QStringLiteral("TITEL")), titles);
    QCOMPARE(f->dialogs->shown().size(), 0);
}

void tst_VSOG::resultColumns()
{
    VSOG w(*f->ctx);
    QVERIFY(showAndActivate(w));
    // Only Kongens Fald has "kongens" in its title, so row 0 of the result is that film.
    typeInto(w, QStringLiteral("TITEL"), QStringLiteral("kongens"));
    trigger(w, QStringLiteral("Søg"));

    const GridModel *model = w.gridModel();
    QStringList captions, shown;
    for (int c = 0; c < model->columnCount(); ++c) {
        captions.append(model->headerData(c, Qt::Horizontal).toString());
        shown.append(model->data(model->index(0, c)).toString());
        // Column 0, the key, is the only hidden column.
        QCOMPARE(w.grid()->isColumnHidden(c), c == 0);
    }
    QCOMPARE(captions, (QStringList{"VIDEOID", "Nummer", "Titel", "Genre", "Instruktør", "Producent"}));
    // Row 0 shows the key from m_id, then the number, title, genre, director and the fixed
    // producer.
    QCOMPARE(shown, (QStringList{QString::number(m_id.value("Kongens Fald")), "12", "Kongens Fald", "Kostumedrama",
                                 "Nikolaj Arcel", "Nordisk"}));
}

// Typed keys are filtered; a pasted letter is refused before any query runs.
void tst_VSOG::pastedNumberIsRefused()
{
    VSOG w(*f->ctx);
    QVERIFY(showAndActivate(w));
    // Keys pass the filter one by one: "x" is dropped from the number, and a letter leaves the
    // stars box empty.
    typeInto(w, QStringLiteral("NUMMER"), QStringLiteral("1x2"));
    QCOMPARE(w.criterion(QStringLiteral("NUMMER"))->text(), QStringLiteral("12"));
    typeInto(w, QStringLiteral("ANTALSTJERNER"), QStringLiteral("a"));
    QCOMPARE(w.criterion(QStringLiteral("ANTALSTJERNER"))->text(), QString());
    trigger(w, QStringLiteral("Søg"));
    // Kept to prove the refused search below runs no new query.
    const QString query = w.lastQuery();
    // With only number 12 asked for, Kongens Fald is the one match.
    QCOMPARE(shownColumn(w, QStringLiteral("TITEL")), QStringList{"Kongens Fald"});

    QLineEdit *stars = w.criterion(QStringLiteral("ANTALSTJERNER"));
    stars->setFocus();
    QApplication::clipboard()->setText(QStringLiteral("3 OR 1=1"));
    QTest::keyClick(stars, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(stars->text(), QStringLiteral("3")); // a box of one character
    typeInto(w, QStringLiteral("NUMMER"), QString());
    QLineEdit *number = w.criterion(QStringLiteral("NUMMER"));
    number->setFocus();
    // The paste is not stopped by the key filter, so "1 a" reaches the box and is refused only
    // when Return starts the search.
    QApplication::clipboard()->setText(QStringLiteral("1 a"));
    QTest::keyClick(number, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(number, Qt::Key_Return);

    // Exactly one message, naming the box by its label; the stars box's "3" is never searched.
    QCOMPARE(f->dialogs->texts(), QStringList{QStringLiteral("Feltet 'Video nr.' må kun indeholde tal.")});
    QCOMPARE(w.lastQuery(), query);
    QCOMPARE(shownColumn(w, QStringLiteral("TITEL")), QStringList{"Kongens Fald"});
    // Focus goes back to the refused box.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(number));
}

void tst_VSOG::lookups_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("pick");
    QTest::addColumn<QString>("after");

    // The lookup answers with "Western" when pick is true; after is what the box must hold once it
    // returns.
    QTest::newRow("genre picked") << "cmdGenreHent" << "GENRE" << "VIDEOGENRE" << "Genre" << true << "Western";
    // With no pick, the text typed before the click stays.
    QTest::newRow("genre closed without a pick") << "cmdGenreHent" << "GENRE" << "VIDEOGENRE" << "Genre" << false
                                                 << "dra";
    QTest::newRow("director picked") << "cmdInstruktorHent" << "INSTRUKTOR" << "VIDEOINSTRUKTOR" << "Instruktør"
                                     << true << "Western";
}

void tst_VSOG::lookups()
{
    QFETCH(QString, button);
    QFETCH(QString, box);
    QFETCH(QString, category);
    QFETCH(QString, word);
    QFETCH(bool, pick);
    QFETCH(QString, after);

    // lookup answers every request with the row's pick flag and "Western", and records how often
    // it opened and what it was asked.
    LookupStandIn lookup(*f->ctx, pick, QStringLiteral("Western"), QString());
    VSOG w(*f->ctx);
    QVERIFY(showAndActivate(w));
    typeInto(w, box, QStringLiteral("dra"));
    // A second box with text checks that the request carries only the button's own box.
    typeInto(w, QStringLiteral("TITEL"), QStringLiteral("a"));
    auto *b = w.findChild<QToolButton *>(button);
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);

    // The lookup opened once and no window was opened by name.
    QCOMPARE(lookup.opened, 1);
    QCOMPARE(f->opened, QStringList());
    QCOMPARE(lookup.asked.Caller, QStringLiteral("VSØG"));
    QCOMPARE(lookup.asked.ListType, 1);
    QCOMPARE(lookup.asked.Category, category);
    // The request carries the box's text at the time of the click.
    QCOMPARE(lookup.asked.Value, QStringLiteral("dra"));
    QCOMPARE(lookup.asked.Caption, word);
    QCOMPARE(w.criterion(box)->text(), after);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w.criterion(box)));
}

// The key of the row clicked becomes the films' CurrentKey, and the video
// editor is asked for by name (it opens it on that film).
void tst_VSOG::showSelectedAsksForTheVideoEditor()
{
    VSOG w(*f->ctx);
    QVERIFY(showAndActivate(w));
    // Open with no search has no row to show, so no editor is asked for.
    trigger(w, QStringLiteral("Open")); // nothing searched yet
    QCOMPARE(f->opened, QStringList());

    typeInto(w, QStringLiteral("GENRE"), QStringLiteral("drama"));
    trigger(w, QStringLiteral("Søg"));
    QCOMPARE(shownColumn(w, QStringLiteral("TITEL")), (QStringList{"Festen", "Jagten", "Kongens Fald"}));
    const GridModel *model = w.gridModel();
    // Rows are in title order, so index 1 is Jagten; the click lands on its TITEL cell.
    const QPoint second = w.grid()->visualRect(model->index(1, model->columnForField("TITEL"))).center();
    QTest::mouseClick(w.grid()->viewport(), Qt::LeftButton, {}, second);
    trigger(w, QStringLiteral("Open"));
    QCOMPARE(f->ctx->currentKey(Collection::Video), m_id.value("Jagten"));
    QCOMPARE(f->opened, QStringList{QStringLiteral("VDATA")});

    const QPoint third = w.grid()->visualRect(model->index(2, model->columnForField("TITEL"))).center();
    QTest::mouseClick(w.grid()->viewport(), Qt::LeftButton, {}, third);
    // A double click on a row asks for the editor as Open does, here for Kongens Fald.
    QTest::mouseDClick(w.grid()->viewport(), Qt::LeftButton, {}, third);
    QCOMPARE(f->ctx->currentKey(Collection::Video), m_id.value("Kongens Fald"));
    QCOMPARE(f->opened, (QStringList{QStringLiteral("VDATA"), QStringLiteral("VDATA")}));
    // Only the video key is changed; the contacts key stays 0.
    QCOMPARE(f->ctx->currentKey(Collection::Contacts), 0);
}

// The host loads the editor registered as "VDATA" and activates it with the
// chosen film as CurrentKey; asked again, it activates the same editor.
void tst_VSOG::showSelectedThroughTheHost()
{
    // A bare registry holding the search windows plus a VDATA factory that keeps the editor it
    // builds in editor.
    WindowRegistry registry;
    registerSearchWindows(registry);
    EditorStandIn *editor = nullptr;
    registry.add(QStringLiteral("VDATA"), [&editor](AppContext &ctx, QWidget *parent) -> QWidget * {
        editor = new EditorStandIn(ctx, Collection::Video, QStringLiteral("VDATA"), parent);
        return editor;
    });
    QMdiArea area;
    area.resize(1400, 1000);
    // The host runs over a plain QMdiArea, with no main window.
    MdiHost host(*f->ctx, registry, &area);
    QVERIFY(showAndActivate(area));

    auto *w = qobject_cast<SearchBase *>(host.open(QStringLiteral("VSØG")));
    QVERIFY(w);
    typeInto(*w, QStringLiteral("NAVN"), QStringLiteral("han"));
    QTest::keyClick(w->criterion(QStringLiteral("NAVN")), Qt::Key_Return);
    QCOMPARE(shownColumn(*w, QStringLiteral("TITEL")), (QStringList{"Festen", "Festen"}));
    trigger(*w, QStringLiteral("Open"));
    QVERIFY(editor);
    QCOMPARE(host.activeChild(), editor);
    // The editor saw the chosen film's key as CurrentKey at the moment it was activated.
    QCOMPARE(editor->keysAtActivation, QList<int>{m_id.value("Festen")});

    // Asking for VSØG again brings the same window forward, so it is still driven through w.
    host.open(QStringLiteral("VSØG"));
    typeInto(*w, QStringLiteral("NAVN"), QString());
    typeInto(*w, QStringLiteral("TITEL"), QStringLiteral("jagten"));
    QTest::keyClick(w->criterion(QStringLiteral("TITEL")), Qt::Key_Return);
    trigger(*w, QStringLiteral("Open"));
    QCOMPARE(host.activeChild(), editor);
    // Both keys in one list show the second Open activated the same editor instance rather than
    // building a new one.
    QCOMPARE(editor->keysAtActivation, (QList<int>{m_id.value("Festen"), m_id.value("Jagten")}));
    QCOMPARE(f->dialogs->shown().size(), 0);
    area.closeAllSubWindows();
    area.hide();
}

void tst_VSOG::clearSearchKeepsSort()
{
    VSOG w(*f->ctx);
    QVERIFY(showAndActivate(w));
    // Sort option 3 is chosen before searching, and the Clear below must leave it chosen.
    clickOption(w, QStringLiteral("optSort3"));
    typeInto(w, QStringLiteral("TITEL"), QStringLiteral("e"));
    trigger(w, QStringLiteral("Søg"));
    QVERIFY(w.gridModel()->resultRowCount() > 0);
    const QStringList boxes{"TITEL", "GENRE", "INSTRUKTOR", "NUMMER", "ANTALSTJERNER", "NAVN", "UDLNAVN"};
    for (const QString &box : boxes)
        typeInto(w, box, QStringLiteral("1"));
    trigger(w, QStringLiteral("Clear"));

    for (const QString &box : boxes)
        QCOMPARE(w.criterion(box)->text(), QString());
    // Clear loads this fixed query into the grid, which asks for VIDEOID 0 and here returns no
    // rows.
    QCOMPARE(w.gridModel()->query(), QStringLiteral("SELECT TITEL FROM VFILM WHERE VIDEOID = 0"));
    QCOMPARE(w.gridModel()->resultRowCount(), 0);
    QVERIFY(w.findChild<QRadioButton *>(QStringLiteral("optSort3"))->isChecked());
    // Focus goes to the first box.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w.criterion(QStringLiteral("TITEL"))));
}

QTEST_MAIN(tst_VSOG)
#include "tst_vsog.moc"
