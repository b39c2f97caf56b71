// SPDX-License-Identifier: GPL-3.0-or-later
// Tests: the video editor through its real window.

// The video editor driven through its real window in an MDI area.

#include "editorharness.h"
#include "shellopening.h"
#include "gridmodel.h"
#include "lookuppick.h"
#include "appwindows.h"
#include "namelistmodel.h"
#include "settings.h"
#include "smain.h"
#include "vdata.h"

#include <QAction>
#include <QButtonGroup>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QListView>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest>

using namespace fjk;
using fjk::test::EditorHarness;

// Drives the VDATA editor through its real window inside an EditorHarness MDI area, seeding VFILM
// and VMEDVIRK rows through the harness database and checking both what the widgets show and what
// lands in the tables. Before each test, init builds a fresh harness and adds two films, the first
// with two actor rows and the second with one. After each test, cleanup fails it if a dialog
// appeared that the test did not ask for. The private helpers find widgets by object name and act
// on them with QTest key and mouse events, so the checks go through the same handlers a user would
// reach. open() must run before any helper that reads w, and each data-driven test takes its rows
// from the _data method of the same name.
class tst_VDATA : public QObject
{
    Q_OBJECT

private:
    // Made anew in init and reset in cleanup, so each test works on a harness of its own.
    std::unique_ptr<EditorHarness> h;
    // Set by open() and cleared in cleanup before the harness is reset, so no helper reaches the
    // window after the harness goes.
    VDATA *w = nullptr;
    // Keys of the two films init adds, Alien and Bambi, read back with last_insert_rowid.
    int m_alien = 0, m_bambi = 0;

    // Builds the INSERT by text substitution, so number and stars go in as SQL literals and the
    // title must hold no single quote. Passing "NULL" stores no value: addFilm("Bambi", "123")
    // leaves STJERNER NULL. Returns the new row's key.
    int addFilm(const QString &title, const QString &number, const QString &stars = QStringLiteral("NULL"))
    {
        h->db.exec(QStringLiteral("INSERT INTO VFILM (TITEL, NUMMER, STJERNER) VALUES ('%1', %2, %3)")
                       .arg(title, number, stars));
        return h->db.scalar(QStringLiteral("SELECT last_insert_rowid()")).toInt();
    }
    // Adds one actor row with an empty comment to the film whose key is film; the name is quoted
    // into the SQL the same way addFilm quotes a title.
    void addActor(int film, const QString &name)
    {
        h->db.exec(QStringLiteral("INSERT INTO VMEDVIRK (VIDEOID, NAVN, KOMMENTAR) VALUES (%1, '%2', '')").arg(film).arg(name));
    }
    // Opens the editor by its registry name and waits until it is exposed, returning null if
    // either step fails, so QVERIFY(open()) stops the test there.
    VDATA *open()
    {
        w = h->open<VDATA>(QStringLiteral("VDATA"));
        return w && QTest::qWaitForWindowExposed(w) ? w : nullptr;
    }
    // The name list's texts in the order shown, such as "0007 Alien".
    QStringList entries() const { return w->names()->texts(); }
    QLineEdit *box(const QString &name) const { return w->findChild<QLineEdit *>(name); }
    DataGrid *actors() const { return w->findChild<DataGrid *>(QStringLiteral("TDBGrid1")); }
    QTabWidget *tabs() const { return w->findChild<QTabWidget *>(QStringLiteral("SSTab1")); }
    // Fires one of the window's actions by object name, such as "New" or "Save"; the action must
    // exist.
    void trigger(const char *key) { w->findChild<QAction *>(QString::fromLatin1(key))->trigger(); }
    // Selects an entry the way the list view would, then checks that the editor's selected index
    // followed. An entry that is not listed fails with its text in the message.
    void select(const QString &entry)
    {
        auto *list = w->findChild<QListView *>(QStringLiteral("lstNavne"));
        const int index = static_cast<int>(entries().indexOf(entry));
        QVERIFY2(index >= 0, qPrintable(entry));
        list->setCurrentIndex(list->model()->index(index, 0));
        QCOMPARE(w->selectedIndex(), index);
    }
    // Clicks half the button's height in from its top-left corner, which stays inside the button
    // however wide its text is, then checks that the click took.
    void clickOption(const QString &name)
    {
        auto *option = w->findChild<QRadioButton *>(name);
        QVERIFY2(option, qPrintable(name));
        QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(option->height() / 2, option->height() / 2));
        QVERIFY2(option->isChecked(), qPrintable(name));
    }
    // Replaces a box's whole text by typing, so validators and edit handlers run as they would for
    // a user. An empty text becomes a Delete on the selection, because keyClicks with nothing
    // would leave the old text.
    void replaceText(const QString &name, const QString &text)
    {
        QLineEdit *line = box(name);
        line->setFocus();
        line->selectAll();
        if (text.isEmpty())
            QTest::keyClick(line, Qt::Key_Delete);
        else
            QTest::keyClicks(line, text);
    }
    // Types into a cell key by key: the first key opens the cell, which stays open.
    static void typeCell(DataGrid *g, int row, const QString &field, const QString &text)
    {
        fjk::test::typeIntoCell(g, row, field, text);
    }
    // Reads one VFILM column of a film as text and gives SQL NULL as the word "NULL", the same
    // spelling the tests use when writing values. The column name goes into the SQL as is.
    QString column(const QString &column, int film)
    {
        const QVariant v = h->db.scalar(QStringLiteral("SELECT %1 FROM VFILM WHERE VIDEOID = %2").arg(column).arg(film));
        return v.isNull() ? QStringLiteral("NULL") : v.toString();
    }

private Q_SLOTS:
    // Seeds Alien with number 7, three stars and two actors, and Bambi with number 123, no stars
    // and one actor.
    void init()
    {
        h = std::make_unique<EditorHarness>();
        h->area.activateWindow();
        // The focus checks in later tests need the MDI area to be the active window; waiting here
        // keeps them from racing its activation.
        QVERIFY(QTest::qWaitForWindowActive(&h->area));
        m_alien = addFilm(QStringLiteral("Alien"), QStringLiteral("7"), QStringLiteral("3"));
        m_bambi = addFilm(QStringLiteral("Bambi"), QStringLiteral("123"));
        addActor(m_alien, QStringLiteral("Sigourney Weaver"));
        addActor(m_alien, QStringLiteral("John Hurt"));
        addActor(m_bambi, QStringLiteral("Hardie Albright"));
    }
    void cleanup()
    {
        // Any dialog a test did not ask the harness to expect fails it, with the dialog texts
        // joined by " | " in the message.
        QVERIFY2(h->dialogs.unexpected().isEmpty(), qPrintable(h->dialogs.unexpected().join(QLatin1String(" | "))));
        w = nullptr;
        h.reset();
    }

    // Checks the registration name, the title, the four tab texts in order, the two list-order
    // options, the maximum lengths of six boxes, the actors grid's columns and the accessible
    // names.
    void windowAndPages()
    {
        QVERIFY(h->registry.contains(QStringLiteral("VDATA")));
        QVERIFY(open());
        QCOMPARE(w->objectName(), QStringLiteral("VDATA"));
        QCOMPARE(w->windowTitle(), QStringLiteral("Fjordkisten: Videofilm databasen"));
        QStringList pages;
        for (int i = 0; i < tabs()->count(); ++i)
            pages << tabs()->tabText(i);
        // In a tab text "&&" is a literal ampersand and a single "&" marks the mnemonic letter.
        QCOMPARE(pages, (QStringList{"&Skuespillere", "&Udlån && note", "&Internet", "&Multimedie"}));
        QCOMPARE(w->findChild<QRadioButton *>(QStringLiteral("optTYPE(1)"))->text(), QStringLiteral("Video nr."));
        QCOMPARE(w->findChild<QRadioButton *>(QStringLiteral("optTYPE(2)"))->text(), QStringLiteral("Titel"));
        // Each pair is a box name and the maxLength that box must have; TITEL's 50 is the limit
        // that copyTakesNoActors relies on.
        for (const auto &[name, length] : {std::pair{"TITEL", 50}, {"MEDIE", 20}, {"NUMMER", 4}, {"STARTPOS", 6},
                                           {"UDLDATO", 10}, {"HJEMMESIDE", 100}})
            QCOMPARE(box(QString::fromLatin1(name))->maxLength(), length);
        // Letters do not get into a number box by typing.
        replaceText(QStringLiteral("SPILLETID"), QStringLiteral("1a2b0"));
        // Typed key by key, "1a2b0" keeps only the digits 1, 2 and 0, giving "120".
        QCOMPARE(box(QStringLiteral("SPILLETID"))->text(), QStringLiteral("120"));
        // Three columns, of which the VIDEOID column, which ties each actor row to its film, is
        // hidden.
        QCOMPARE(actors()->gridModel()->gridColumns().size(), 3);
        QVERIFY(actors()->isColumnHidden(actors()->gridModel()->columnForField(QStringLiteral("VIDEOID"))));
        QCOMPARE(actors()->accessibleName(), QStringLiteral("Skuespillere"));
        QCOMPARE(w->findChild<QRadioButton *>(QStringLiteral("STJERNER(4)"))->text(), QStringLiteral("* * * *"));
        QCOMPARE(w->findChild<QRadioButton *>(QStringLiteral("STJERNER(4)"))->accessibleName(),
                 QStringLiteral("4 stjerner"));
    }

    // With the three films listTexts adds there are five, with numbers 7, 123, 12345, 0 and none.
    // Numbers are shown padded to four digits, 12345 is kept whole, and both 0 and no number show
    // as "000". Row 1 is number order and row 2 is title order.
    void listTexts_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("Video nr.") << 1
                                   << QStringList{"000 Zorro", "000 Yentl", "0007 Alien", "0123 Bambi",
                                                  "12345 Casablanca"};
        QTest::newRow("Titel") << 2
                               << QStringList{"0007 Alien", "0123 Bambi", "12345 Casablanca", "000 Yentl",
                                              "000 Zorro"};
    }
    // No click is made for option 1, so number order must be what the editor shows on opening;
    // optTYPE(2) switches to title order.
    void listTexts()
    {
        QFETCH(int, option);
        QFETCH(QStringList, expected);
        addFilm(QStringLiteral("Casablanca"), QStringLiteral("12345"));
        addFilm(QStringLiteral("Yentl"), QStringLiteral("0"));
        addFilm(QStringLiteral("Zorro"), QStringLiteral("NULL"));
        QVERIFY(open());
        if (option == 2)
            clickOption(QStringLiteral("optTYPE(2)"));
        // The list must match exactly. The next check compares the title box with the text after
        // the first entry's first space, for example "Alien" from "0007 Alien".
        QCOMPARE(entries(), expected);
        // The first entry is shown, read from the dynaset of the same order.
        QCOMPARE(box(QStringLiteral("TITEL"))->text(), expected.first().section(QLatin1Char(' '), 1));
    }

    // A new film, Heat, with number 12 is saved, listed last as "0012 Heat" and selected at index
    // 2, after Alien and Bambi. Then its number is cleared and its title changed.
    void entryTextsAfterSaving()
    {
        QVERIFY(open());
        trigger("New");
        QTest::keyClicks(box(QStringLiteral("TITEL")), QStringLiteral("Heat"));
        QTest::keyClicks(box(QStringLiteral("NUMMER")), QStringLiteral("12"));
        trigger("Save");
        QCOMPARE(entries().last(), QStringLiteral("0012 Heat"));
        QCOMPARE(w->selectedIndex(), 2);
        // After a save, the context's current video key is the saved row's key.
        const int heat = h->ctx.currentKey(Collection::Video);
        QCOMPARE(column(QStringLiteral("TITEL"), heat), QStringLiteral("Heat"));

        // An edit keeps the entry in its place, with the number as typed.
        replaceText(QStringLiteral("NUMMER"), QString());
        replaceText(QStringLiteral("TITEL"), QStringLiteral("Heat II"));
        trigger("Save");
        // In number order a film with no number lists as "000" ahead of "0007", as listTexts
        // shows; here the edited entry keeps its place at the end instead.
        QCOMPARE(entries(), (QStringList{"0007 Alien", "0123 Bambi", "000 Heat II"}));
        QCOMPARE(column(QStringLiteral("NUMMER"), heat), QStringLiteral("NULL"));
    }

    // Columns: whether a new film is saved instead of Alien, the STJERNER value stored before
    // opening, the star option to click (0 for none), the LONGPLAY state wanted, and the STJERNER
    // text expected after saving.
    void starsAndLongPlay_data()
    {
        QTest::addColumn<bool>("newFilm");
        QTest::addColumn<QString>("storedBefore");
        QTest::addColumn<int>("star");
        QTest::addColumn<bool>("longPlay");
        QTest::addColumn<QString>("stars");
        QTest::newRow("four stars on an edited film") << false << "3" << 4 << true << "4";
        // A rating no option stands for shows none and is kept.
        QTest::newRow("no star keeps the stored rating") << false << "9" << 0 << false << "9";
        // A new film starts with no star checked and LONGPLAY off, so saving it without a star
        // click stores NULL.
        QTest::newRow("no star on a new film stores none") << true << "3" << 0 << true << "NULL";
        QTest::newRow("one star on a new film") << true << "3" << 1 << false << "1";
    }
    // Trace of "no star keeps the stored rating": 9 is stored, so no option is checked and
    // checkedId is -1. Nothing is clicked, LONGPLAY is clicked off, and the save keeps 9 and
    // stores LONGPLAY 0.
    void starsAndLongPlay()
    {
        QFETCH(bool, newFilm);
        QFETCH(QString, storedBefore);
        QFETCH(int, star);
        QFETCH(bool, longPlay);
        QFETCH(QString, stars);
        // Writes Alien's rating and LONGPLAY straight to the table, so the test sees how stored
        // values are shown before any edit.
        h->db.exec(QStringLiteral("UPDATE VFILM SET STJERNER = %1, LONGPLAY = 1 WHERE VIDEOID = %2")
                       .arg(storedBefore)
                       .arg(m_alien));
        QVERIFY(open());
        select(QStringLiteral("0007 Alien"));
        auto *starGroup = w->findChild<QButtonGroup *>(QStringLiteral("STJERNER"));
        auto *check = w->findChild<QCheckBox *>(QStringLiteral("LONGPLAY"));
        // Only a stored 3 has a matching option; a stored 9 leaves every star unchecked.
        QCOMPARE(starGroup->checkedId(), storedBefore == QLatin1String("3") ? 3 : -1);
        QVERIFY(check->isChecked());
        if (newFilm) {
            trigger("New");
            QTest::keyClicks(box(QStringLiteral("TITEL")), QStringLiteral("Ny"));
            QCOMPARE(starGroup->checkedId(), -1);
            QVERIFY(!check->isChecked());
        }
        if (star)
            clickOption(QStringLiteral("STJERNER(%1)").arg(star));
        // Clicks only when the state differs, since each click toggles the box.
        if (check->isChecked() != longPlay)
            QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(check->height() / 2, check->height() / 2));
        QCOMPARE(check->isChecked(), longPlay);
        trigger("Save");
        const int film = h->ctx.currentKey(Collection::Video);
        QCOMPARE(column(QStringLiteral("STJERNER"), film), stars);
        QCOMPARE(column(QStringLiteral("LONGPLAY"), film), longPlay ? QStringLiteral("1") : QStringLiteral("0"));

        // Shown again from the stored row.
        const QString saved = entries().at(w->selectedIndex());
        // Bambi has no LONGPLAY set, so moving to it and back shows the saved row read again, not
        // what was left on screen.
        select(QStringLiteral("0123 Bambi"));
        QVERIFY(!check->isChecked());
        select(saved);
        QCOMPARE(check->isChecked(), longPlay);
        // A stored 9 or NULL shows no checked star; any other value checks the option with that
        // id.
        QCOMPARE(starGroup->checkedId(), stars == QLatin1String("NULL") || stars == QLatin1String("9") ? -1 : stars.toInt());
    }

    // Actors list by name, so John Hurt comes before Sigourney Weaver although he was inserted
    // second.
    void actorsBelongToTheirFilm()
    {
        QVERIFY(open());
        select(QStringLiteral("0007 Alien"));
        DataGrid *grid = actors();
        QCOMPARE(grid->cellText(0, QStringLiteral("NAVN")), QStringLiteral("John Hurt"));
        QCOMPARE(grid->cellText(1, QStringLiteral("NAVN")), QStringLiteral("Sigourney Weaver"));

        // Row 2 is the empty row after Alien's two actors, so typing there starts a new actor.
        typeCell(grid, 2, QStringLiteral("NAVN"), QStringLiteral("Ian Holm"));
        typeCell(grid, 2, QStringLiteral("KOMMENTAR"), QStringLiteral("Ash"));
        // Leaving the grid writes the row, with the film's key.
        QTest::mouseClick(box(QStringLiteral("TITEL")), Qt::LeftButton);
        QTRY_COMPARE(h->db.count(QStringLiteral("VMEDVIRK"),
                                 QStringLiteral("VIDEOID = %1 AND NAVN = 'Ian Holm' AND KOMMENTAR = 'Ash'").arg(m_alien)),
                     1);
        // The grid takes the focus back, on "Navn", for the next actor.
        QTRY_VERIFY(grid->hasFocus());
        // After the write the current cell is in the NAVN column.
        QCOMPARE(grid->gridModel()->gridColumns().at(grid->currentIndex().column()).field, QStringLiteral("NAVN"));

        // Each film shows only its own actors. Back on Alien there are three rows, and Ian Holm
        // sorts first by name.
        select(QStringLiteral("0123 Bambi"));
        QCOMPARE(grid->gridModel()->resultRowCount(), 1);
        QCOMPARE(grid->cellText(0, QStringLiteral("NAVN")), QStringLiteral("Hardie Albright"));
        select(QStringLiteral("0007 Alien"));
        QCOMPARE(grid->gridModel()->resultRowCount(), 3);
        QCOMPARE(grid->cellText(0, QStringLiteral("NAVN")), QStringLiteral("Ian Holm"));
    }

    // An unsaved new film has no key, so the grid is disabled and empty and the focus starts in
    // TITEL. After Save the film has a key and the grid takes actor rows for it.
    void actorsGridInNewRecordState()
    {
        QVERIFY(open());
        trigger("New");
        DataGrid *grid = actors();
        QVERIFY(!grid->isEnabled());
        QCOMPARE(grid->gridModel()->resultRowCount(), 0);
        QCOMPARE(QApplication::focusWidget(), box(QStringLiteral("TITEL")));
        QTest::keyClicks(box(QStringLiteral("TITEL")), QStringLiteral("Jaws"));
        trigger("Save");
        const int jaws = h->ctx.currentKey(Collection::Video);
        // A key above Bambi's shows that a new row was inserted.
        QVERIFY(jaws > m_bambi);
        QVERIFY(grid->isEnabled());
        typeCell(grid, 0, QStringLiteral("NAVN"), QStringLiteral("Roy Scheider"));
        QTest::mouseClick(box(QStringLiteral("TITEL")), Qt::LeftButton);
        QTRY_COMPARE(h->db.count(QStringLiteral("VMEDVIRK"), QStringLiteral("VIDEOID = %1").arg(jaws)), 1);
    }

    // A row the database refuses: the grid says so, keeps the row's edits
    // and is written once the row is right.
    void refusedActorRowKeepsItsEdits()
    {
        // The trigger makes SQLite abort any insert of an actor with that name, with the given
        // message; the grid's dialog must carry that message.
        h->db.exec(QStringLiteral("CREATE TRIGGER NOACTOR BEFORE INSERT ON VMEDVIRK WHEN NEW.NAVN = 'Ukendt' "
                                  "BEGIN SELECT RAISE(ABORT, 'ukendt skuespiller'); END"));
        QVERIFY(open());
        select(QStringLiteral("0123 Bambi"));
        DataGrid *grid = actors();
        // Row 1 is the empty row after Bambi's only actor.
        typeCell(grid, 1, QStringLiteral("NAVN"), QStringLiteral("Ukendt"));
        typeCell(grid, 1, QStringLiteral("KOMMENTAR"), QStringLiteral("Stemme"));
        QTest::mouseClick(box(QStringLiteral("TITEL")), Qt::LeftButton);
        // One dialog carrying the database message appears; Bambi still has one actor, and the
        // typed comment stays in the cell.
        QTRY_COMPARE(h->dialogs.shown().size(), 1);
        QVERIFY2(h->dialogs.texts().first().contains(QStringLiteral("ukendt skuespiller")),
                 qPrintable(h->dialogs.texts().first()));
        QCOMPARE(h->db.count(QStringLiteral("VMEDVIRK"), QStringLiteral("VIDEOID = %1").arg(m_bambi)), 1);
        QCOMPARE(grid->cellText(1, QStringLiteral("KOMMENTAR")), QStringLiteral("Stemme"));

        // Only the name is retyped. The kept comment is written along with it, and no second
        // dialog appears.
        typeCell(grid, 1, QStringLiteral("NAVN"), QStringLiteral("Bobby Stewart"));
        QTest::mouseClick(box(QStringLiteral("TITEL")), Qt::LeftButton);
        QTRY_COMPARE(h->db.count(QStringLiteral("VMEDVIRK"),
                                 QStringLiteral("VIDEOID = %1 AND NAVN = 'Bobby Stewart' AND KOMMENTAR = 'Stemme'")
                                     .arg(m_bambi)),
                     1);
        QCOMPARE(h->dialogs.shown().size(), 1);
    }

    // An unsaved GENRE edit and a title answer longer than 50 characters go into the copy. The
    // copy's TITEL is cut to 50, NUMMER 7 is carried over, Alien's GENRE is left unchanged, and no
    // actor rows are copied.
    void copyTakesNoActors()
    {
        QVERIFY(open());
        select(QStringLiteral("0007 Alien"));
        // An edit not saved goes into the copy, not into the source.
        replaceText(QStringLiteral("GENRE"), QStringLiteral("Gyser"));
        const QString answer = QStringLiteral("Alien - the director's cut, remastered and restored in 4K");
        QVERIFY(answer.size() > 50);
        // The harness answers the next input dialog with this text.
        h->dialogs.answer(answer);
        trigger("CopyRecord");
        QCOMPARE(h->dialogs.texts(), QStringList{QStringLiteral("Indtast ny titel: ")});
        const int copy = h->ctx.currentKey(Collection::Video);
        QVERIFY(copy > m_bambi);
        QCOMPARE(column(QStringLiteral("TITEL"), copy), answer.left(50));
        QCOMPARE(column(QStringLiteral("NUMMER"), copy), QStringLiteral("7"));
        QCOMPARE(column(QStringLiteral("GENRE"), copy), QStringLiteral("Gyser"));
        QCOMPARE(column(QStringLiteral("GENRE"), m_alien), QStringLiteral("NULL"));
        QCOMPARE(h->db.count(QStringLiteral("VMEDVIRK"), QStringLiteral("VIDEOID = %1").arg(copy)), 0);
        QCOMPARE(h->db.count(QStringLiteral("VMEDVIRK"), QStringLiteral("VIDEOID = %1").arg(m_alien)), 2);
        // Listed by its title alone until the list is filled again.
        QCOMPARE(entries().last(), answer.left(50));
        // The copy is the current film and has no actors, so the grid is empty. Switching to title
        // order fills the list again, with the number in front.
        QCOMPARE(actors()->gridModel()->resultRowCount(), 0);
        clickOption(QStringLiteral("optTYPE(2)"));
        QVERIFY(entries().contains(QStringLiteral("0007 ") + answer.left(50)));
    }

    // The confirmation is answered yes; the film and its actors go, Bambi's actor stays, and the
    // list keeps only Bambi.
    void deleteTakesTheActors()
    {
        QVERIFY(open());
        select(QStringLiteral("0007 Alien"));
        h->dialogs.answer(true);
        trigger("Delete");
        QCOMPARE(h->dialogs.texts(), QStringList{QStringLiteral("Skal videofilmen slettes ?")});
        QCOMPARE(h->db.count(QStringLiteral("VFILM"), QStringLiteral("VIDEOID = %1").arg(m_alien)), 0);
        QCOMPARE(h->db.count(QStringLiteral("VMEDVIRK"), QStringLiteral("VIDEOID = %1").arg(m_alien)), 0);
        QCOMPARE(h->db.count(QStringLiteral("VMEDVIRK"), QStringLiteral("VIDEOID = %1").arg(m_bambi)), 1);
        QCOMPARE(entries(), QStringList{QStringLiteral("0123 Bambi")});

        // Deleted behind the list's back.
        const int other = addFilm(QStringLiteral("Cobra"), QStringLiteral("200"));
        // Switching the order fills the list again, so Cobra, added straight to the table, is
        // listed before it is deleted underneath.
        clickOption(QStringLiteral("optTYPE(2)"));
        h->db.exec(QStringLiteral("DELETE FROM VFILM WHERE VIDEOID = %1").arg(other));
        auto *list = w->findChild<QListView *>(QStringLiteral("lstNavne"));
        // Selecting the stale entry shows a message. QTRY waits for the list to be filled again
        // without Cobra.
        list->setCurrentIndex(list->model()->index(static_cast<int>(entries().indexOf(QStringLiteral("0200 Cobra"))), 0));
        QCOMPARE(h->dialogs.texts().last(), QStringLiteral("Filmen er blevet slettet."));
        QTRY_COMPARE(entries(), QStringList{QStringLiteral("0123 Bambi")});
    }

    // Each row puts one bad value into one box by pasting, which gets past the key-by-key
    // filtering that windowAndPages shows for SPILLETID, and then saves. A page of 1 marks a box
    // that sits on tab 1. The two dates follow the day-month-year form of the message's example.
    void refusedInput_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("page");
        const QString digits = QStringLiteral("Feltet \"%1\" må kun indeholde tal.");
        const QString loan = QStringLiteral("Den indtastede udlånsdato er ikke en valid dato. Eks. '01-01-1997'.");
        QTest::newRow("no title") << "TITEL" << "" << QStringLiteral("Titel skal altid udfyldes.") << 0;
        QTest::newRow("ARSTAL") << "ARSTAL" << "19x9" << digits.arg(QStringLiteral("Udg. år")) << 0;
        QTest::newRow("SPILLETID") << "SPILLETID" << "to" << digits.arg(QStringLiteral("Spilletid")) << 0;
        QTest::newRow("NUMMER") << "NUMMER" << "12a" << digits.arg(QStringLiteral("Video nr.")) << 0;
        QTest::newRow("STARTPOS") << "STARTPOS" << "-5" << digits.arg(QStringLiteral("Start pos.")) << 0;
        QTest::newRow("SLUTPOS") << "SLUTPOS" << "1 000" << digits.arg(QStringLiteral("Slut pos.")) << 0;
        QTest::newRow("no 31 February") << "UDLDATO" << "31-02-1998" << loan << 1;
        QTest::newRow("no month 13") << "UDLDATO" << "01-13-1998" << loan << 1;
    }
    // Bambi's title is changed first so there is an edit to save. Another tab is put in front, and
    // the refused save must show exactly one message and put the focus back on the bad box.
    void refusedInput()
    {
        QFETCH(QString, field);
        QFETCH(QString, pasted);
        QFETCH(QString, message);
        QFETCH(int, page);
        QVERIFY(open());
        select(QStringLiteral("0123 Bambi"));
        replaceText(QStringLiteral("TITEL"), QStringLiteral("Bambi 2"));
        QApplication::clipboard()->setText(pasted);
        QLineEdit *target = box(field);
        target->setFocus();
        target->selectAll();
        // An empty pasted value is cleared with Delete, since pasting an empty clipboard would
        // insert nothing.
        QTest::keyClick(target, pasted.isEmpty() ? Qt::Key_Delete : Qt::Key_V,
                        pasted.isEmpty() ? Qt::NoModifier : Qt::ControlModifier);
        QCOMPARE(target->text(), pasted);
        // For a box on tab 1, tab 3 is put in front; otherwise tab 1 is. Either way the box's own
        // tab is not showing when Save runs.
        tabs()->setCurrentIndex(page == 1 ? 3 : 1);
        trigger("Save");
        QCOMPARE(h->dialogs.texts(), QStringList{message});
        QCOMPARE(QApplication::focusWidget(), target);
        if (page == 1)
            QCOMPARE(tabs()->currentIndex(), 1);
        // The refused save leaves Bambi's stored title unchanged, keeps the bad text in the box
        // and leaves the editor in Browse mode.
        QCOMPARE(column(QStringLiteral("TITEL"), m_bambi), QStringLiteral("Bambi"));
        QCOMPARE(target->text(), pasted);
        QCOMPARE(w->editMode(), EditorBase::EditMode::Browse);
    }

    // A nearly full note: what is pasted or typed at its start gives way,
    // never the end of the note already there.
    void fullNoteKeepsItsEnd()
    {
        // 245 letters plus "slut." make 250 characters.
        const QString stored = QString(245, QLatin1Char('a')) + QStringLiteral("slut.");
        h->db.exec(QStringLiteral("UPDATE VFILM SET NOTER = '%1' WHERE VIDEOID = %2").arg(stored).arg(m_alien));
        QVERIFY(open());
        auto *note = w->findChild<QPlainTextEdit *>(QStringLiteral("NOTER"));
        QCOMPARE(note->toPlainText(), stored);
        note->setFocus();
        QTest::keyClick(note, Qt::Key_Home, Qt::ControlModifier);
        QApplication::clipboard()->setText(QStringLiteral("0123456789"));
        QTest::keyClick(note, Qt::Key_V, Qt::ControlModifier);
        // Of the ten pasted characters only five fit, bringing the note to 255; the stored text
        // after them is whole.
        QCOMPARE(note->toPlainText(), QStringLiteral("01234") + stored);
        QTest::keyClicks(note, QStringLiteral("xy"));
        QCOMPARE(note->toPlainText(), QStringLiteral("01234") + stored);
        // Typing "xy" adds nothing and the cursor stays after the five pasted characters.
        QCOMPARE(note->textCursor().position(), 5);
        trigger("Save");
        QCOMPARE(column(QStringLiteral("NOTER"), m_alien), QStringLiteral("01234") + stored);
    }

    // Columns: the "..." button, the box it fills, and the category and caption the pick must be
    // asked with.
    void lookups_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("word");
        QTest::newRow("genre") << "cmdGenreHent" << "GENRE" << "VIDEOGENRE" << "Genre";
        QTest::newRow("director") << "cmdInstruktorHent" << "INSTRUKTOR" << "VIDEOINSTRUKTOR" << "Instruktør";
        QTest::newRow("producer") << "cmdProducentHent" << "PRODUCENT" << "VIDEOPRODUCENT" << "Producent";
        QTest::newRow("medium") << "cmdMedieHent" << "MEDIE" << "VIDEOMEDIE" << "Medie";
    }
    void lookups()
    {
        QFETCH(QString, button);
        QFETCH(QString, field);
        QFETCH(QString, category);
        QFETCH(QString, word);
        QVERIFY(open());
        select(QStringLiteral("0007 Alien"));
        box(field)->setText(QStringLiteral("Gammel"));
        LookupRequest asked;
        // Wraps the host's openWindow. When the SVALGBOX pick opens, the request is captured and
        // the pick is answered with "Ny", as a user's choice would be.
        auto hostOpen = h->ctx.openWindow;
        h->ctx.openWindow = [&](const QString &name) {
            QWidget *window = hostOpen(name);
            if (name == QLatin1String("SVALGBOX")) {
                asked = h->ctx.lookup;
                // singleShot(0) lets the click's handler finish opening the pick before the answer
                // arrives.
                QTimer::singleShot(0, &h->ctx, [this] { completeLookup(h->ctx, QStringLiteral("Ny"), QString()); });
            }
            return window;
        };
        auto *push = w->findChild<QPushButton *>(button);
        QCOMPARE(push->text(), QStringLiteral("..."));
        QTest::mouseClick(push, Qt::LeftButton);
        // The request names the calling editor, the box's category and caption, and the value the
        // box held.
        QCOMPARE(asked.Caller, QStringLiteral("VDATA"));
        QCOMPARE(asked.Category, category);
        QCOMPARE(asked.Caption, word);
        QCOMPARE(asked.Value, QStringLiteral("Gammel"));
        QCOMPARE(box(field)->text(), QStringLiteral("Ny"));
        QCOMPARE(QApplication::focusWidget(), box(field));
        // Returning from the pick neither selects again nor clears.
        QCOMPARE(w->selectedIndex(), 0);
        QCOMPARE(box(QStringLiteral("TITEL"))->text(), QStringLiteral("Alien"));
    }

    // Columns: the tab put in front, the widget given the focus, the widget expected to hold it
    // afterwards, and the tab in front afterwards. The grid sits on tab 0. With another tab in
    // front, its focus passes to a box on the tab shown, and focusing a box on a tab brings that
    // tab to the front.
    void focusAndPages_data()
    {
        QTest::addColumn<int>("shown");
        QTest::addColumn<QString>("focused");
        QTest::addColumn<QString>("landsOn");
        QTest::addColumn<int>("pageAfter");
        QTest::newRow("grid on its page keeps the focus") << 0 << "TDBGrid1" << "TDBGrid1" << 0;
        QTest::newRow("grid with page 1 in front") << 1 << "TDBGrid1" << "UDLNAVN" << 1;
        QTest::newRow("grid with page 2 in front") << 2 << "TDBGrid1" << "EMAIL" << 2;
        QTest::newRow("grid with page 3 in front") << 3 << "TDBGrid1" << "BILLEDREF" << 3;
        QTest::newRow("loan date turns to page 1") << 0 << "UDLDATO" << "UDLDATO" << 1;
        QTest::newRow("note turns to page 1") << 2 << "NOTER" << "NOTER" << 1;
        QTest::newRow("home page turns to page 2") << 0 << "HJEMMESIDE" << "HJEMMESIDE" << 2;
        QTest::newRow("sound turns to page 3") << 1 << "LYDREF" << "LYDREF" << 3;
    }
    void focusAndPages()
    {
        QFETCH(int, shown);
        QFETCH(QString, focused);
        QFETCH(QString, landsOn);
        QFETCH(int, pageAfter);
        QVERIFY(open());
        tabs()->setCurrentIndex(shown);
        w->findChild<QWidget *>(focused)->setFocus();
        // QTRY because the focus may move on a later event; no focus widget compares as an empty
        // name.
        QTRY_COMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), landsOn);
        QCOMPARE(tabs()->currentIndex(), pageAfter);
    }

    // Records the window names opened through the context. Print must set the context's report
    // system and caption and open SRAPPORT, and Search must open VSØG, in that order.
    void printSearchAndMenus()
    {
        QVERIFY(open());
        QStringList opened;
        auto hostOpen = h->ctx.openWindow;
        h->ctx.openWindow = [&](const QString &name) {
            opened << name;
            return hostOpen(name);
        };
        trigger("Print");
        // Compares addresses: the report system must be the very describe() entry for video.
        QCOMPARE(h->ctx.reportSystem, &describe(Collection::Video));
        QCOMPARE(h->ctx.reportCaption, QStringLiteral("Fjordkisten: Udskrivningslister til Videofilm databasen"));
        trigger("Search");
        QCOMPARE(opened, (QStringList{QStringLiteral("SRAPPORT"), QStringLiteral("VSØG")}));
    }

    // Another window taking over while a box has the focus is the box losing
    // it, not the window: the film being typed is kept, ready to be saved.
    void leavingTheWindowKeepsANewFilm()
    {
        QVERIFY(open());
        trigger("New");
        QTest::keyClicks(box(QStringLiteral("TITEL")), QStringLiteral("Halvfærdig"));
        // Opening another editor through the harness takes the focus away from TITEL.
        QVERIFY(h->open(QStringLiteral("TDATA")));
        // Lets the focus-out handlers run before the checks.
        QTest::qWait(0);
        QCOMPARE(w->editMode(), EditorBase::EditMode::Add);
        QCOMPARE(box(QStringLiteral("TITEL"))->text(), QStringLiteral("Halvfærdig"));
        // While a film is being added, the Delete action carries the tag "Cancel".
        QCOMPARE(w->findChild<QAction *>(QStringLiteral("Delete"))->property("tag").toString(), QStringLiteral("Cancel"));
        QCOMPARE(h->db.count(QStringLiteral("VFILM"), QStringLiteral("TITEL = 'Halvfærdig'")), 0);
    }

    void actorsGridGrowsWithTheWindow()
    {
        QVERIFY(open());
        // The editor sits in a QMdiSubWindow, and resizing that window is what drives the layout.
        auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
        QVERIFY(sub);
        // Starts from at least the size hint, so the measurements are taken with the layout at its
        // natural size or larger.
        sub->resize(sub->size().expandedTo(sub->sizeHint()));
        QTRY_COMPARE(sub->size(), sub->size().expandedTo(sub->sizeHint()));
        QApplication::processEvents();
        auto *list = w->findChild<QListView *>(QStringLiteral("lstNavne"));
        const QSize grid = actors()->size();
        const int listHeight = list->height();
        // The extra 120 by 90 must go wholly to the grid in both directions, and the extra 90 of
        // height to the list as well.
        sub->resize(sub->size() + QSize(120, 90));
        QTRY_COMPARE(actors()->width(), grid.width() + 120);
        QTRY_COMPARE(actors()->height(), grid.height() + 90);
        QCOMPARE(list->height(), listHeight + 90);
    }

    // The main window's "Vis" menu, the start menu and the start-up setting open this editor.
    void openedFromTheMenus_data() { fjk::test::shellWays("mnuViewVideofilmData", "cmdVideo", "Video"); }
    // Opens VDATA in each way the data rows list and checks it through the shared shell helper.
    void openedFromTheMenus() { fjk::test::verifyOpenedThroughTheShell(*h, QStringLiteral("VDATA"), QStringLiteral("Video")); }
};

// QTEST_MAIN builds the application and runs every private slot as a test; the moc include is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(tst_VDATA)
#include "tst_vdata.moc"
