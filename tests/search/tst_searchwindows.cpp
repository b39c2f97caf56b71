// SPDX-License-Identifier: GPL-3.0-or-later
// Tests: the search windows opened from the main window and from the editors.

// The video, music and programs & games search windows as the user meets
// them: opened from the main window's menu and from the editor's Search
// button, with their captions, sizes, criteria, rows and sort options.

#include "datagrid.h"
#include "editorwindows.h"
#include "guidrivers.h"
#include "mdihost.h"
#include "searchdriver.h"
#include "searchwindows.h"
#include "settings.h"
#include "smain.h"
#include "style.h"
#include "windowregistry.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>

using namespace fjk;
using namespace fjk::test;

namespace {

// "NAME|label|max length|key filter" per criterion, in query order.
using Criteria = QStringList;

// The main window over the editors and the search windows.
struct Shell
{
    // Both window families are registered before SMain is built with the registry, so every test
    // sees the main window over a registry that already holds the editors and the search windows.
    explicit Shell(AppContext &ctx)
    {
        registerEditorWindows(registry);
        registerSearchWindows(registry);
        main = std::make_unique<SMain>(ctx, registry);
        // A fixed size gives every test the same MDI space for the subwindow sizes and child
        // geometry that window() checks.
        main->resize(1500, 1100);
    }
    // Declared before main, so members are destroyed in reverse order: main goes first and never
    // outlives the registry it was given.
    WindowRegistry registry;
    // Held by pointer so it can be built in the constructor body, after registration.
    std::unique_ptr<SMain> main;
};

} // namespace

// Each test builds its own Shell over the fixture's context and drives the windows through menu
// actions, buttons and mouse clicks, as a user would.
class tst_SearchWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void window_data();
    void window();
    void editorSearchButtonOpensMusicSearch();
    void lookupButtonPicksIntoTheBox_data();
    void lookupButtonPicksIntoTheBox();

private:
    // Remade before and dropped after every test function and every data row, so no database rows
    // or recorded dialogs carry over.
    std::unique_ptr<SearchFixture> f;
};

void tst_SearchWindows::init()
{
    f = std::make_unique<SearchFixture>();
    // ShowMenu is written after the fixture exists, so every row starts from the same value of
    // that setting.
    Settings::write(Settings::ShowMenu, QStringLiteral("False"));
}

void tst_SearchWindows::cleanup()
{
    // Any dialog that came up without a test expecting it fails the test here, one per line in the
    // message; this has to run before reset(), which destroys the dialog record.
    QVERIFY2(f->dialogs->unexpected().isEmpty(), qPrintable(f->dialogs->unexpected().join(QLatin1Char('\n'))));
    f.reset();
}

// One row per search window. Columns holding lists pack several fields into each string, split on
// '|' in window(); a Criteria entry is name, label, maximum length and key filter, where a filter
// of "1" means the box takes digits only.
void tst_SearchWindows::window_data()
{
    QTest::addColumn<QString>("menuItem");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    // Size of the MDI subwindow in twips; window() turns it into pixels with twipsX and twipsY
    // before comparing.
    QTest::addColumn<QSize>("twipsSize");
    QTest::addColumn<Criteria>("criteria");
    // Object names of the criteria in the order Tab visits them, which need not be the order of
    // the criteria list.
    QTest::addColumn<QStringList>("tabOrder");
    QTest::addColumn<QStringList>("lookupButtons"); // "button|tooltip"
    // Texts of optSort1, optSort2 and so on, in number order.
    QTest::addColumn<QStringList>("sorts");
    QTest::addColumn<QStringList>("columns"); // "caption|width in twips" of the shown columns
    // The editor's name; collectionByEditor maps it to the report system the print action must ask
    // for.
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("reportCaption");
    QTest::addColumn<QString>("helpTopic");

    // The video window is the one whose Tab order matches its criteria list exactly; its two
    // digits-only boxes are NUMMER with four characters and ANTALSTJERNER with one.
    QTest::newRow("video") << "mnuViewVideofilmSøg" << "VSØG" << "Fjordkisten: Søg i Videofilm databasen"
                           << QSize(7770, 5940)
                           << Criteria{"TITEL|&Titel|50|0",         "GENRE|&Genre|50|0",
                                       "INSTRUKTOR|&Instruktør|50|0", "NUMMER|&Video nr.|4|1",
                                       "ANTALSTJERNER|&Antal stjerner|1|1", "NAVN|&Skuespiller|50|0",
                                       "UDLNAVN|&Udlånt til|50|0"}
                           << QStringList{"TITEL", "GENRE", "INSTRUKTOR", "NUMMER", "ANTALSTJERNER", "NAVN",
                                          "UDLNAVN"}
                           << QStringList{"cmdGenreHent|Hent genre", "cmdInstruktorHent|Hent instruktør"}
                           << QStringList{"Titel", "Genre", "Instruktør", "Nummer"}
                           << QStringList{"Nummer|1270", "Titel|2725", "Genre|2805", "Instruktør|2990",
                                          "Producent|2487"}
                           << "VDATA" << "Fjordkisten: Udskrivningslister til Videofilm databasen" << "vsog";
    // In the music window Tab does not follow the criteria list: NUMMER is reached right after
    // GENRE, and ANTALSTJERNER, fifth in the list, comes last.
    QTest::newRow("music") << "mnuViewMusikSøg" << "MSØG" << "Fjordkisten: Søg i Musik databasen" << QSize(7770, 5955)
                           << Criteria{"TITEL|&Titel|50|0",          "GRUPPE|&Gruppe|50|0",
                                       "PRODUCENT|&Producent|50|0",   "GENRE|&Genre|30|0",
                                       "ANTALSTJERNER|&Antal stjerner|1|1", "NUMMER|&Plade nr.|4|1",
                                       "SANGTITEL|&Sang titel|50|0",  "SOLIST|&Solist|50|0",
                                       "UDLNAVN|&Udlånt til|50|0"}
                           << QStringList{"TITEL",     "GRUPPE", "PRODUCENT", "GENRE",        "NUMMER",
                                          "SANGTITEL", "SOLIST", "UDLNAVN",   "ANTALSTJERNER"}
                           << QStringList{"cmdProducentHent|Hent producent", "cmdGenreHent|Hent genre"}
                           << QStringList{"Titel", "Gruppe", "Producent", "Genre", "Nummer"}
                           << QStringList{"Titel|3307", "Gruppe|3201", "Producent|2778", "Genre|2037",
                                          "Nummer|1217"}
                           << "MDATA" << "Fjordkisten: Udskrivningslister til Musik databasen" << "msog";
    // Here Tab goes from PRODUCENT to ANTALSTJERNER and NUMMER before MEDIE, which the criteria
    // list puts fourth; this window has four lookup buttons and its first shown column is
    // captioned "Nr.".
    QTest::newRow("programs and games")
        << "mnuViewSpilProgramSøg" << "PSSØG" << "Fjordkisten: Søg i Spil og Program databasen" << QSize(7770, 5625)
        << Criteria{"TITEL|&Titel|50|0",         "GENRE|&Genre|50|0",          "PRODUCENT|&Producent|50|0",
                    "MEDIE|&Medie|20|0",         "NUMMER|&Nummer|4|1",         "ANTALSTJERNER|&Antal stjerner|1|1",
                    "MASKINKRAV|&Processor|50|0", "UDLNAVN|&Udlånt til|50|0"}
        << QStringList{"TITEL", "GENRE", "PRODUCENT", "ANTALSTJERNER", "NUMMER", "MEDIE", "MASKINKRAV", "UDLNAVN"}
        << QStringList{"cmdGenreHent|Hent genre", "cmdProducentHent|Hent producent", "cmdMedieHent|Hent medie",
                       "cmdMaskinkravHent|Hent processor"}
        << QStringList{"Titel", "Genre", "Producent", "Medie", "Nummer"}
        << QStringList{"Nr.|609", "Titel|3784", "Genre|3651", "Producent|2858", "Medie|1931"} << "PSDATA"
        << "Fjordkisten: Udskrivningslister til Program & spil databasen" << "pssog";
}

void tst_SearchWindows::window()
{
    QFETCH(QString, menuItem);
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QSize, twipsSize);
    QFETCH(Criteria, criteria);
    QFETCH(QStringList, tabOrder);
    QFETCH(QStringList, lookupButtons);
    QFETCH(QStringList, sorts);
    QFETCH(QStringList, columns);
    QFETCH(QString, editor);
    QFETCH(QString, reportCaption);
    QFETCH(QString, helpTopic);

    Shell shell(*f->ctx);
    SMain &main = *shell.main;
    // The row stops here if the main window cannot be shown and activated, since the menu actions
    // below act on it.
    QVERIFY(showAndActivate(main));

    // Found by object name: all three items read "&Søgning", so only the name tells the windows
    // apart.
    auto *item = main.findChild<QAction *>(menuItem);
    QVERIFY(item);
    QCOMPARE(item->text(), QStringLiteral("&Søgning"));
    item->trigger();
    // qobject_cast yields null unless the host's active child is a SearchBase, which the QVERIFY
    // then rejects.
    auto *w = qobject_cast<SearchBase *>(main.host().activeChild());
    QVERIFY(w);
    QCOMPARE(w->objectName(), name);
    QCOMPARE(w->windowTitle(), caption);
    // The search window sits inside a QMdiSubWindow, and it is the subwindow's outer size that the
    // row's twips describe.
    auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
    QVERIFY(sub);
    QCOMPARE(sub->size(), QSize(twipsX(twipsSize.width()), twipsY(twipsSize.height())));
    // Asked for again, the same window comes forward.
    main.findChild<QAction *>(menuItem)->trigger();
    QCOMPARE(main.host().activeChild(), w);

    // For every criterion, in list order, the box at that index is checked against its four packed
    // fields.
    for (int i = 0; i < criteria.size(); ++i) {
        const QStringList c = criteria.at(i).split(QLatin1Char('|'));
        QLineEdit *box = w->criterionAt(i);
        QVERIFY(box);
        QCOMPARE(box->objectName(), c.at(0));
        QCOMPARE(w->criterionLabel(i)->text(), c.at(1));
        // The label's buddy is the box, so the label's & shortcut lands in it.
        QCOMPARE(w->criterionLabel(i)->buddy(), box);
        QCOMPARE(box->maxLength(), c.at(2).toInt());
        QVERIFY2(box->isVisible(), qPrintable(c.at(0)));
        // A number criterion takes digits only; Enter still starts the search.
        typeInto(*w, c.at(0), QStringLiteral("a1"));
        // The expected text follows the key filter: a digits-only box drops the "a" and keeps "1",
        // any other keeps "a1" cut to its maximum length; ANTALSTJERNER, filter 1 and length 1,
        // must read "1", TITEL with length 50 must read "a1".
        QCOMPARE(box->text(), c.at(3) == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("a1").left(box->maxLength()));
    }
    // Compared as a whole list, so a missing, extra or swapped box fails.
    QCOMPARE(criteriaTabOrder(*w), tabOrder);

    // Each lookup button is found by name and must carry its tooltip and the text "...".
    for (const QString &entry : lookupButtons) {
        const QStringList b = entry.split(QLatin1Char('|'));
        auto *button = w->findChild<QToolButton *>(b.at(0));
        QVERIFY2(button, qPrintable(b.at(0)));
        QCOMPARE(button->toolTip(), b.at(1));
        QCOMPARE(button->text(), QStringLiteral("..."));
    }
    QStringList sortLabels;
    // The loop ends at the first optSortN that does not exist, so the options must be numbered
    // from 1 without gaps; for video, optSort5 is missing and four labels are collected.
    for (int i = 1; auto *option = w->findChild<QRadioButton *>(QStringLiteral("optSort%1").arg(i)); ++i)
        sortLabels.append(option->text());
    QCOMPARE(sortLabels, sorts);
    // A freshly opened window sorts by its first option.
    QVERIFY(w->findChild<QRadioButton *>(QStringLiteral("optSort1"))->isChecked());

    // The grid's columns after the hidden key, with their widths.
    const GridModel *model = w->gridModel();
    // Model column 0 holds the hidden key; the row's columns start at model column 1, hence one
    // more column than listed and the c - 1 index below.
    QVERIFY(w->grid()->isColumnHidden(0));
    QCOMPARE(model->columnCount(), columns.size() + 1);
    for (int c = 1; c < model->columnCount(); ++c) {
        const QStringList column = columns.at(c - 1).split(QLatin1Char('|'));
        QCOMPARE(model->headerData(c, Qt::Horizontal).toString(), column.at(0));
        // Widths are listed in twips and compared after conversion with twipsX.
        QCOMPARE(w->grid()->columnWidth(c), twipsX(column.at(1).toInt()));
        QVERIFY(!w->grid()->isColumnHidden(c));
    }

    // Ctrl+P of the main window asks for the collection's report lists.
    main.findChild<QAction *>(QStringLiteral("mnuFilePrint"))->trigger();
    QCOMPARE(f->ctx->reportSystem, collectionByEditor(editor));
    QCOMPARE(f->ctx->reportCaption, reportCaption);
    QString topic;
    // showHelp is replaced so the topic passed by the window's Help action is captured instead of
    // shown.
    f->ctx->showHelp = [&topic](const QString &t) { topic = t; };
    trigger(*w, QStringLiteral("Help"));
    QCOMPARE(topic, helpTopic);

    // Every control inside the window, and the grid below the criteria.
    const QRect inside = w->rect();
    // Only visible direct children are checked: their geometry is in the window's own coordinates,
    // like rect(), while deeper widgets are placed within their own parents.
    for (QWidget *child : w->findChildren<QWidget *>()) {
        if (!child->isVisible() || child->parentWidget() != w)
            continue;
        QVERIFY2(inside.contains(child->geometry()), qPrintable(child->objectName()));
    }
    // The grid must have been given some height, not squeezed to nothing.
    QVERIFY(w->grid()->height() > 0);

    // The same close sequence ends every test in this file: subwindows first, then dialogs
    // answered with true, then the main window.
    main.host().area()->closeAllSubWindows();
    f->dialogs->answer(true);
    main.close();
}

void tst_SearchWindows::editorSearchButtonOpensMusicSearch()
{
    // With no album the editor waits for a new one, and its Search button is off.
    f->insert(QStringLiteral("INSERT INTO MMUSIK (TITEL, GRUPPE, optGRUPPE) VALUES ('Arrival', 'ABBA', 1)"));
    // The album is inserted before the Shell is built, so the music editor opens with a record to
    // show.
    Shell shell(*f->ctx);
    SMain &main = *shell.main;
    QVERIFY(showAndActivate(main));
    // The editor is opened from the main window's menu, as the search windows are in window().
    main.findChild<QAction *>(QStringLiteral("mnuViewMusikData"))->trigger();
    QWidget *editor = main.host().activeChild();
    QVERIFY(editor);
    QCOMPARE(editor->objectName(), QStringLiteral("MDATA"));
    // Search is triggered on the editor itself, not on the main window, and the music search must
    // become the host's active child.
    trigger(*editor, QStringLiteral("Search"));
    QCOMPARE(main.host().activeChild()->objectName(), QStringLiteral("MSØG"));

    main.host().area()->closeAllSubWindows();
    f->dialogs->answer(true);
    main.close();
}

// Each lookup is tried once from an editor and once from the matching search window, with the same
// button, box and value.
void tst_SearchWindows::lookupButtonPicksIntoTheBox_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("label"); // the text label's name, "" for none
    QTest::addColumn<QString>("text");

    // Picking 2000 into POSTNR must also fill the BY label with the text of that row.
    QTest::newRow("contacts editor") << "TDATA" << "cmdPostnrHent" << "POSTNR" << "2000" << "BY" << "Frederiksberg";
    QTest::newRow("contacts search") << "TSØG" << "cmdPostnrHent" << "POSTNR" << "2000" << "BY" << "Frederiksberg";
    // The genre lookup fills no label, so the empty label name skips that check.
    QTest::newRow("video editor") << "VDATA" << "cmdGenreHent" << "GENRE" << "Western" << "" << "";
    QTest::newRow("video search") << "VSØG" << "cmdGenreHent" << "GENRE" << "Western" << "" << "";
}

// The "..." button of an editor and of a search window alike: a mouse click
// brings the real lookup window forward with the box's list, a double click
// on a row there puts its value into the box and its text into the label.
void tst_SearchWindows::lookupButtonPicksIntoTheBox()
{
    QFETCH(QString, window);
    QFETCH(QString, button);
    QFETCH(QString, box);
    QFETCH(QString, value);
    QFETCH(QString, label);
    QFETCH(QString, text);

    Shell shell(*f->ctx);
    SMain &main = *shell.main;
    QVERIFY(showAndActivate(main));
    // The window is opened by name through the host and must be exposed before the mouse click
    // below reaches its button.
    QWidget *w = main.host().open(window);
    QVERIFY(w && QTest::qWaitForWindowExposed(w));
    auto *field = w->findChild<QLineEdit *>(box);
    QVERIFY(field);
    auto *dots = w->findChild<QAbstractButton *>(button);
    QVERIFY(dots);
    QCOMPARE(dots->text(), QStringLiteral("..."));

    // Written from inside the timer callback and read after the click returns.
    bool lookupInFront = false;
    // The click does not return until the pick ends, so this zero-delay timer fires while the
    // click is still being handled and the lookup window is already open.
    QTimer::singleShot(0, &main, [&] {
        // If no SVALGBOX is open, nothing is picked and lookupInFront stays false, which fails the
        // check after the click.
        QWidget *lookup = main.host().find(QStringLiteral("SVALGBOX"));
        if (lookup) {
            lookupInFront = main.host().activeChild() == lookup;
            // The value is typed into the lookup's SØGVÆRDI box, then the grid's current row is
            // double-clicked to pick it.
            fillBox(lookup, QStringLiteral("SØGVÆRDI"), value);
            auto *rows = lookup->findChild<DataGrid *>(QStringLiteral("TDBGrid1"));
            doubleClickEntry(rows, rows->currentIndex());
        }
        // Never left waiting when the pick went wrong.
        if (!f->ctx->lookup.Category.isEmpty())
            f->ctx->setLookupCategory(QString());
    });
    QTest::mouseClick(dots, Qt::LeftButton);

    QVERIFY2(lookupInFront, "the lookup window is in front while the pick waits");
    QCOMPARE(field->text(), value);
    if (!label.isEmpty())
        QCOMPARE(w->findChild<QLabel *>(label)->text(), text);
    // Focus returns to the box through events, so QTRY_COMPARE waits for it.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(field));

    main.host().area()->closeAllSubWindows();
    f->dialogs->answer(true);
    main.close();
}

QTEST_MAIN(tst_SearchWindows)
#include "tst_searchwindows.moc"
