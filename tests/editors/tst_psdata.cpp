// SPDX-License-Identifier: GPL-3.0-or-later
// Tests: the programs and games editor through its real window.

// The programs and games editor driven through its real window in an MDI area.

#include "editorharness.h"
#include "shellopening.h"
#include "lookuppick.h"
#include "appwindows.h"
#include "namelistmodel.h"
#include "settings.h"
#include "smain.h"
#include "psdata.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QListView>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest>

using namespace fjk;
using fjk::test::EditorHarness;

class tst_PSDATA : public QObject
{
    Q_OBJECT

private:
    // A new harness for each test, made in init and reset in cleanup, so every test starts from
    // the three records that init seeds and nothing a previous test saved.
    std::unique_ptr<EditorHarness> h;
    // The editor under test, set by open(); cleanup sets it to null before the harness is reset,
    // so no test can reach a window from an earlier test.
    PSDATA *w = nullptr;
    // Keys of the records seeded in init: Tetris and Doom are games (kind 1), Word is a program
    // (kind 2).
    int m_doom = 0, m_tetris = 0, m_word = 0;

    // Writes a record of the given kind straight into the table, with RAM fixed at 8, and returns
    // its key from last_insert_rowid on the same connection right after the insert.
    int addItem(int kind, const QString &title)
    {
        h->db.exec(QStringLiteral("INSERT INTO PPROGSPIL (optTYPE, TITEL, RAM) VALUES (%1, '%2', 8)").arg(kind).arg(title));
        return h->db.scalar(QStringLiteral("SELECT last_insert_rowid()")).toInt();
    }
    // Opens the editor through the harness and waits until its window is exposed; it returns null
    // if either step fails, so callers wrap it in QVERIFY.
    PSDATA *open()
    {
        w = h->open<PSDATA>(QStringLiteral("PSDATA"));
        return w && QTest::qWaitForWindowExposed(w) ? w : nullptr;
    }
    // The titles in the navigation list, in the order shown.
    QStringList entries() const { return w->names()->texts(); }
    QLineEdit *box(const QString &name) const { return w->findChild<QLineEdit *>(name); }
    QTabWidget *tabs() const { return w->findChild<QTabWidget *>(QStringLiteral("SSTab1")); }
    // The editor's commands are actions found by object name, such as New, Save, Delete or
    // CopyRecord; triggering one runs the same path as the toolbar or menu.
    void trigger(const char *key) { w->findChild<QAction *>(QString::fromLatin1(key))->trigger(); }
    // Makes an entry current through the list view, as a click would, and then checks that the
    // editor followed by comparing its selectedIndex. A failed check returns only from this
    // helper; the test is still marked failed.
    void select(const QString &entry)
    {
        auto *list = w->findChild<QListView *>(QStringLiteral("lstNavne"));
        const int index = static_cast<int>(entries().indexOf(entry));
        QVERIFY2(index >= 0, qPrintable(entry));
        list->setCurrentIndex(list->model()->index(index, 0));
        QCOMPARE(w->selectedIndex(), index);
    }
    // Clicks at half the button's height from its left and top edges, a point on the indicator
    // rather than on empty space past the label, and then requires the option to be checked.
    void clickOption(const QString &name)
    {
        auto *option = w->findChild<QRadioButton *>(name);
        QVERIFY2(option, qPrintable(name));
        QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(option->height() / 2, option->height() / 2));
        QVERIFY2(option->isChecked(), qPrintable(name));
    }
    // optTYPE(1) is labelled for games and optTYPE(2) for programs, as windowAndKinds checks.
    void showKind(int kind) { clickOption(QStringLiteral("optTYPE(%1)").arg(kind)); }
    // Focuses the field and selects all, so the typed keys replace the old text and pass through
    // the field's input filter as real typing would.
    void replaceText(const QString &name, const QString &text)
    {
        QLineEdit *line = box(name);
        line->setFocus();
        line->selectAll();
        QTest::keyClicks(line, text);
    }
    // Reads one column of a record straight from the database; a null becomes the text NULL so
    // that a comparison can tell it apart from an empty string.
    QString column(const QString &column, int key)
    {
        const QVariant v = h->db.scalar(QStringLiteral("SELECT %1 FROM PPROGSPIL WHERE PSID = %2").arg(column).arg(key));
        return v.isNull() ? QStringLiteral("NULL") : v.toString();
    }

private Q_SLOTS:
    // Tetris is inserted before Doom, so a list sorted by title (Doom, Tetris) differs from
    // insertion order and shows that sorting happened.
    void init()
    {
        h = std::make_unique<EditorHarness>();
        // The MDI area must be the active window before any editor opens; otherwise the
        // focusWidget checks in the tests would have no active window to report from.
        h->area.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&h->area));
        m_tetris = addItem(1, QStringLiteral("Tetris"));
        m_doom = addItem(1, QStringLiteral("Doom"));
        m_word = addItem(2, QStringLiteral("Word"));
    }
    void cleanup()
    {
        // Any dialog the test did not answer in advance fails the test, with the texts of all such
        // dialogs joined in the message.
        QVERIFY2(h->dialogs.unexpected().isEmpty(), qPrintable(h->dialogs.unexpected().join(QLatin1String(" | "))));
        w = nullptr;
        h.reset();
    }

    void windowAndKinds()
    {
        QVERIFY(h->registry.contains(QStringLiteral("PSDATA")));
        QVERIFY(open());
        QCOMPARE(w->windowTitle(), QStringLiteral("Fjordkisten: Program & spil databasen"));
        QStringList pages;
        for (int i = 0; i < tabs()->count(); ++i)
            pages << tabs()->tabText(i);
        QCOMPARE(pages,
                 (QStringList{"&Minimumskrav til hard-/software", "&Udlån && note", "&Internet", "&Multimedie"}));
        QCOMPARE(w->findChild<QRadioButton *>(QStringLiteral("optTYPE(1)"))->text(), QStringLiteral("Spil"));
        QCOMPARE(w->findChild<QRadioButton *>(QStringLiteral("optTYPE(2)"))->text(), QStringLiteral("Programmer"));
        QCOMPARE(w->findChild<QPushButton *>(QStringLiteral("cmdMail"))->toolTip(), QStringLiteral("Send E-mai"));
        // Games at start, by title; then programs only.
        QCOMPARE(entries(), (QStringList{"Doom", "Tetris"}));
        // The first game by title is loaded into the fields at once: Doom sorts before Tetris.
        QCOMPARE(box(QStringLiteral("TITEL"))->text(), QStringLiteral("Doom"));
        showKind(2);
        QCOMPARE(entries(), QStringList{"Word"});
        QCOMPARE(box(QStringLiteral("TITEL"))->text(), QStringLiteral("Word"));
        // RAM 8 is the value addItem gives to every seeded record.
        QCOMPARE(box(QStringLiteral("RAM"))->text(), QStringLiteral("8"));
    }

    // A new record takes the kind that is shown when it is saved, and a record keeps its kind when
    // it is edited.
    void savedWithTheKindShown()
    {
        QVERIFY(open());
        showKind(2);
        trigger("New");
        QTest::keyClicks(box(QStringLiteral("TITEL")), QStringLiteral("Excel"));
        QTest::keyClicks(box(QStringLiteral("VERSION")), QStringLiteral("5.0"));
        trigger("Save");
        // Saving leaves the new record's key as the collection's current key, which is how the
        // test finds the row.
        const int excel = h->ctx.currentKey(Collection::ProgramsGames);
        QCOMPARE(column(QStringLiteral("optTYPE"), excel), QStringLiteral("2"));
        QCOMPARE(column(QStringLiteral("VERSION"), excel), QStringLiteral("5.0"));
        // Right after the save, the new entry is appended at the end of the list. Only reloading,
        // by showing the other kind and then this one again, sorts it by title.
        QCOMPARE(entries(), (QStringList{"Word", "Excel"}));
        showKind(1);
        QCOMPARE(entries(), (QStringList{"Doom", "Tetris"}));
        showKind(2);
        QCOMPARE(entries(), (QStringList{"Excel", "Word"}));

        // An edited record is listed by the title as typed, in its place.
        select(QStringLiteral("Word"));
        replaceText(QStringLiteral("TITEL"), QStringLiteral("Word 97"));
        trigger("Save");
        QCOMPARE(entries(), (QStringList{"Excel", "Word 97"}));
        // Editing the title and saving does not change the stored kind.
        QCOMPARE(column(QStringLiteral("optTYPE"), m_word), QStringLiteral("2"));
    }

    // With no programs stored, showing programs leaves the list empty and puts the editor straight
    // into Add, with cleared fields and the focus on the title.
    void kindWithoutRecordsStartsANewOne()
    {
        h->db.exec(QStringLiteral("DELETE FROM PPROGSPIL WHERE optTYPE = 2"));
        QVERIFY(open());
        // This text is set in a field on the loan page before the switch; the empty new record
        // must clear it too.
        box(QStringLiteral("UDLNAVN"))->setText(QStringLiteral("Ole"));
        showKind(2);
        QVERIFY(entries().isEmpty());
        // An empty list makes the editor start a new record by itself, without a New command.
        QCOMPARE(w->editMode(), EditorBase::EditMode::Add);
        QCOMPARE(box(QStringLiteral("TITEL"))->text(), QString());
        QCOMPARE(box(QStringLiteral("RAM"))->text(), QString());
        QCOMPARE(box(QStringLiteral("UDLNAVN"))->text(), QString());
        QCOMPARE(QApplication::focusWidget(), box(QStringLiteral("TITEL")));
        QTest::keyClicks(box(QStringLiteral("TITEL")), QStringLiteral("Paint"));
        trigger("Save");
        QCOMPARE(h->db.count(QStringLiteral("PPROGSPIL"), QStringLiteral("optTYPE = 2 AND TITEL = 'Paint'")), 1);
        QCOMPARE(entries(), QStringList{"Paint"});
        // The first save of that record returns the editor to Browse.
        QCOMPARE(w->editMode(), EditorBase::EditMode::Browse);
    }

    // A new record that has not been saved is dropped when the kind changes: Browse mode again,
    // the list enabled, the first program shown, and nothing written to the table.
    void switchingKindAbandonsANewEntry()
    {
        QVERIFY(open());
        trigger("New");
        QTest::keyClicks(box(QStringLiteral("TITEL")), QStringLiteral("Halvfærdig"));
        showKind(2);
        QCOMPARE(w->editMode(), EditorBase::EditMode::Browse);
        // The Delete action's tag property tells whether it acts as Delete or as Cancel; while a
        // record is being added it reads Cancel, as leavingTheWindowKeepsTheEntry checks.
        QCOMPARE(w->findChild<QAction *>(QStringLiteral("Delete"))->property("tag").toString(), QStringLiteral("Delete"));
        QVERIFY(w->findChild<QListView *>(QStringLiteral("lstNavne"))->isEnabled());
        QCOMPARE(box(QStringLiteral("TITEL"))->text(), QStringLiteral("Word"));
        QCOMPARE(w->selectedIndex(), 0);
        QCOMPARE(h->db.count(QStringLiteral("PPROGSPIL"), QStringLiteral("TITEL = 'Halvfærdig'")), 0);
    }

    // The road of one program: typed, its genre picked in the lookup window
    // from the programs' list, saved as a program.
    void newProgramWithGenreFromLookup()
    {
        QVERIFY(open());
        showKind(2);
        trigger("New");
        QTest::keyClicks(box(QStringLiteral("TITEL")), QStringLiteral("Lotus 1-2-3"));
        // whileLookupOpen presses the button and runs the callback on the lookup window once it is
        // open; picking by the text Regne hands back Regneark, as the GENRE check below shows.
        h->whileLookupOpen(w->findChild<QPushButton *>(QStringLiteral("cmdGenreHent")), [](SVALGBOX &lookup) {
            QCOMPARE(lookup.windowTitle(), QStringLiteral("Vælg Genre"));
            EditorHarness::pick(lookup, QStringLiteral("Regne"));
        });
        // The harness notes whether the lookup was still waiting for an answer when the click
        // returned; here it must have been answered.
        QVERIFY(!h->lookupLeftPending);
        QCOMPARE(box(QStringLiteral("GENRE"))->text(), QStringLiteral("Regneark"));
        QCOMPARE(box(QStringLiteral("TITEL"))->text(), QStringLiteral("Lotus 1-2-3"));
        // A value taken from the lookup keeps the editor in Add, with the typed title left as it
        // was.
        QCOMPARE(w->editMode(), EditorBase::EditMode::Add);
        trigger("Save");
        QCOMPARE(h->db.count(QStringLiteral("PPROGSPIL"),
                             QStringLiteral("TITEL = 'Lotus 1-2-3' AND GENRE = 'Regneark' AND optTYPE = 2")),
                 1);
        // The saved program is appended after Word, as in savedWithTheKindShown.
        QCOMPARE(entries(), (QStringList{"Word", "Lotus 1-2-3"}));
    }

    // Each row gives the kind shown, the button pressed, the field filled, the lookup category
    // expected and the caption expected. Only the genre category depends on the kind: PSSPILGENRE
    // for games and PSPROGGENRE for programs.
    void lookups_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("word");
        QTest::newRow("genre of a game") << 1 << "cmdGenreHent" << "GENRE" << "PSSPILGENRE" << "Genre";
        QTest::newRow("genre of a program") << 2 << "cmdGenreHent" << "GENRE" << "PSPROGGENRE" << "Genre";
        QTest::newRow("producer") << 2 << "cmdProducentHent" << "PRODUCENT" << "PSPRODUCENT" << "Producent";
        QTest::newRow("medium") << 1 << "cmdMedieHent" << "MEDIE" << "PROGRAMSPILMEDIE" << "Medie";
        QTest::newRow("processor") << 1 << "cmdMaskinkravHent" << "MASKINKRAV" << "PSMASKINKRAV" << "Maskinkrav";
        QTest::newRow("platform") << 2 << "cmdPlatformHent" << "PLATFORM" << "PSPLATFORM" << "Platform";
    }
    void lookups()
    {
        QFETCH(int, kind);
        QFETCH(QString, button);
        QFETCH(QString, field);
        QFETCH(QString, category);
        QFETCH(QString, word);
        QVERIFY(open());
        if (kind == 2)
            showKind(2);
        // The kind counts as it is when the button is pressed, also for a new record.
        trigger("New");
        // The field is filled first so the request's Value can be checked as the text the field
        // held when the button was pressed.
        box(field)->setText(QStringLiteral("Gammel"));
        LookupRequest asked;
        // Wraps the host's openWindow. When the lookup window opens, the request is copied, and on
        // the next pass of the event loop it is answered with Ny, as if a user had picked that
        // value.
        auto hostOpen = h->ctx.openWindow;
        h->ctx.openWindow = [&](const QString &name) {
            QWidget *window = hostOpen(name);
            if (name == QLatin1String("SVALGBOX")) {
                asked = h->ctx.lookup;
                // A zero timer delays the answer until the editor is already waiting for it.
                QTimer::singleShot(0, &h->ctx, [this] { completeLookup(h->ctx, QStringLiteral("Ny"), QString()); });
            }
            return window;
        };
        // Page 0 is put in front before the click, so every row starts from the same page.
        tabs()->setCurrentIndex(0);
        QTest::mouseClick(w->findChild<QPushButton *>(button), Qt::LeftButton);
        // Caller names the asking editor; Category, Caption and Value come from the button and the
        // field that was pressed.
        QCOMPARE(asked.Caller, QStringLiteral("PSDATA"));
        QCOMPARE(asked.Category, category);
        QCOMPARE(asked.Caption, word);
        QCOMPARE(asked.Value, QStringLiteral("Gammel"));
        QCOMPARE(box(field)->text(), QStringLiteral("Ny"));
        // After the answer the filled field has the focus and the record is still being added.
        QCOMPARE(QApplication::focusWidget(), box(field));
        QCOMPARE(w->editMode(), EditorBase::EditMode::Add);
    }

    // CopyRecord asks for a new title and stores a copy of the shown record with the kind that is
    // shown and the title cut to 30 characters; the copy then becomes the current record.
    void copyHasTheKindShown()
    {
        QVERIFY(open());
        showKind(2);
        select(QStringLiteral("Word"));
        const QString answer = QStringLiteral("Word for Windows, the new edition for the office");
        // The answer has 48 characters, so the stored title is its first 30: Word for Windows, the
        // new edit.
        h->dialogs.answer(answer);
        trigger("CopyRecord");
        QCOMPARE(h->dialogs.texts(), QStringList{QStringLiteral("Indtast ny titel: ")});
        const int copy = h->ctx.currentKey(Collection::ProgramsGames);
        // The copy gets a new row, so its key is above the key of the last seeded record.
        QVERIFY(copy > m_word);
        QCOMPARE(column(QStringLiteral("TITEL"), copy), answer.left(30));
        QCOMPARE(column(QStringLiteral("optTYPE"), copy), QStringLiteral("2"));
        QCOMPARE(column(QStringLiteral("RAM"), copy), QStringLiteral("8"));
        // The copy is appended after Word rather than sorted into the list.
        QCOMPARE(entries(), (QStringList{"Word", answer.left(30)}));
        QCOMPARE(box(QStringLiteral("TITEL"))->text(), answer.left(30));

        // An answer equal to the stored title copies nothing.
        h->dialogs.answer(answer.left(30));
        trigger("CopyRecord");
        // Four rows: the three seeded records plus the first copy. The second answer matches the
        // stored title, so no copy is made.
        QCOMPARE(h->db.count(QStringLiteral("PPROGSPIL")), 4);
    }

    // The search window can set the key of a record of either kind. Only a record of the shown
    // kind is selected; -1 means that no entry is selected.
    void keyFromSearchOnlyForTheKindShown_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<int>("selected");
        QTest::newRow("a game while games show") << "Tetris" << 1;
        QTest::newRow("a program while games show") << "Word" << -1;
    }
    void keyFromSearchOnlyForTheKindShown()
    {
        QFETCH(QString, chosen);
        QFETCH(int, selected);
        QVERIFY(open());
        select(QStringLiteral("Doom"));
        // The search window sets the key and asks for the editor.
        h->ctx.setCurrentKey(Collection::ProgramsGames, chosen == QLatin1String("Word") ? m_word : m_tetris);
        // Another window is opened first, so that asking for PSDATA brings back the editor that is
        // already open, as the next compare checks, and not a second one.
        h->open(QStringLiteral("TDATA"));
        QCOMPARE(h->open<PSDATA>(QStringLiteral("PSDATA")), w);
        // Tetris is index 1 in the games list (Doom, Tetris). For Word the selection becomes -1,
        // while Doom stays in the fields and the games option stays checked.
        QCOMPARE(w->selectedIndex(), selected);
        QCOMPARE(box(QStringLiteral("TITEL"))->text(), selected < 0 ? QStringLiteral("Doom") : chosen);
        QVERIFY(w->findChild<QRadioButton *>(QStringLiteral("optTYPE(1)"))->isChecked());
    }

    // Each row gives the field, the text pasted into it, and the only message Save may show.
    // Pasting puts text in as it is, while typing in RAM and HARDDISK is filtered, as the test
    // shows.
    void numbersAndDates_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("message");
        const QString digits = QStringLiteral("Feltet \"%1\" må kun indeholde tal.");
        const QString loan = QStringLiteral("Den indtastede udlånsdato er ikke en valid dato. Eks. '01-01-1997'.");
        QTest::newRow("no title") << "TITEL" << "" << QStringLiteral("Titel skal altid udfyldes.");
        QTest::newRow("ARSTAL") << "ARSTAL" << "år" << digits.arg(QStringLiteral("Udg. år"));
        QTest::newRow("NUMMER") << "NUMMER" << "n1" << digits.arg(QStringLiteral("Nummer"));
        QTest::newRow("ANTAL") << "ANTAL" << "2st" << digits.arg(QStringLiteral("Antal"));
        QTest::newRow("RAM") << "RAM" << "16MB" << digits.arg(QStringLiteral("Ram"));
        QTest::newRow("HARDDISK") << "HARDDISK" << "1,5" << digits.arg(QStringLiteral("Harddisk plads"));
        // The date rows show the day-month-year order of the message's example; 31 February and
        // month 13 are both rejected as invalid dates.
        QTest::newRow("no 31 February") << "UDLDATO" << "31-02-1998" << loan;
        QTest::newRow("no month 13") << "UDLDATO" << "01-13-1998" << loan;
    }
    void numbersAndDates()
    {
        QFETCH(QString, field);
        QFETCH(QString, pasted);
        QFETCH(QString, message);
        QVERIFY(open());
        select(QStringLiteral("Tetris"));
        QLineEdit *target = box(field);
        if (field == QLatin1String("RAM") || field == QLatin1String("HARDDISK")) {
            // Typed: digits only, at most four.
            replaceText(field, QStringLiteral("1a23b456"));
            // The letters are dropped and only the first four digits are kept: 1a23b456 becomes
            // 1234.
            QCOMPARE(target->text(), QStringLiteral("1234"));
        }
        // The title is changed too, so a save that wrote the record in spite of the message would
        // show in TITEL.
        replaceText(QStringLiteral("TITEL"), QStringLiteral("Tetris 2"));
        QApplication::clipboard()->setText(pasted);
        target->setFocus();
        target->selectAll();
        // The row with an empty text clears the field with Delete instead of pasting, which sets
        // off the rule that a title is required.
        QTest::keyClick(target, pasted.isEmpty() ? Qt::Key_Delete : Qt::Key_V,
                        pasted.isEmpty() ? Qt::NoModifier : Qt::ControlModifier);
        QCOMPARE(target->text(), pasted);
        // Page 3 is put in front before the save, so the check can see the editor move the focus
        // to the failing field; for the loan date this also turns the tabs to page 1.
        tabs()->setCurrentIndex(3);
        trigger("Save");
        QCOMPARE(h->dialogs.texts(), QStringList{message});
        QCOMPARE(QApplication::focusWidget(), target);
        if (field == QLatin1String("UDLDATO"))
            QCOMPARE(tabs()->currentIndex(), 1);
        // The rejected save leaves the stored title as it was.
        QCOMPARE(column(QStringLiteral("TITEL"), m_tetris), QStringLiteral("Tetris"));
    }

    void starsAndDelete()
    {
        QVERIFY(open());
        select(QStringLiteral("Tetris"));
        clickOption(QStringLiteral("STJERNER(5)"));
        trigger("Save");
        // The fifth star option stores 5 in STJERNER.
        QCOMPARE(column(QStringLiteral("STJERNER"), m_tetris), QStringLiteral("5"));
        select(QStringLiteral("Doom"));
        // Doom has no stars stored, so the group has no checked button and checkedId is -1.
        QCOMPARE(w->findChild<QButtonGroup *>(QStringLiteral("STJERNER"))->checkedId(), -1);

        // Deleted behind the list's back: said so, and the entry goes.
        h->db.exec(QStringLiteral("DELETE FROM PPROGSPIL WHERE PSID = %1").arg(m_tetris));
        auto *list = w->findChild<QListView *>(QStringLiteral("lstNavne"));
        // Row 1 is Tetris, whose row was just deleted. Selecting it brings up the message, and the
        // list and fields catch up later, hence QTRY.
        list->setCurrentIndex(list->model()->index(1, 0));
        QCOMPARE(h->dialogs.texts(), QStringList{QStringLiteral("Spillet/programmet er blevet slettet.")});
        QTRY_COMPARE(entries(), QStringList{"Doom"});
        QTRY_COMPARE(box(QStringLiteral("TITEL"))->text(), QStringLiteral("Doom"));

        // The answer is yes to the confirmation. Deleting the last game empties the list and puts
        // the editor into Add for a new record.
        h->dialogs.answer(true);
        trigger("Delete");
        QCOMPARE(h->dialogs.texts().last(), QStringLiteral("Skal programmet/spillet slettes ?"));
        QCOMPARE(h->db.count(QStringLiteral("PPROGSPIL"), QStringLiteral("optTYPE = 1")), 0);
        QVERIFY(entries().isEmpty());
        QCOMPARE(w->editMode(), EditorBase::EditMode::Add);
    }

    // Each row gives the page in front, the widget given the focus, the widget that ends up with
    // the focus, and the page in front afterwards.
    void focusAndPages_data()
    {
        QTest::addColumn<int>("shown");
        QTest::addColumn<QString>("focused");
        QTest::addColumn<QString>("landsOn");
        QTest::addColumn<int>("pageAfter");
        QTest::newRow("processor on its page keeps the focus") << 0 << "MASKINKRAV" << "MASKINKRAV" << 0;
        // MASKINKRAV behaves differently from the other fields: while another page is in front,
        // the focus goes to a field of that page and the tabs do not turn.
        QTest::newRow("processor with page 1 in front") << 1 << "MASKINKRAV" << "UDLNAVN" << 1;
        QTest::newRow("processor with page 2 in front") << 2 << "MASKINKRAV" << "EMAIL" << 2;
        QTest::newRow("processor with page 3 in front") << 3 << "MASKINKRAV" << "BILLEDREF" << 3;
        QTest::newRow("screen turns to page 0") << 2 << "SKAERM" << "SKAERM" << 0;
        QTest::newRow("disk turns to page 0") << 1 << "HARDDISK" << "HARDDISK" << 0;
        QTest::newRow("note turns to page 1") << 0 << "NOTER" << "NOTER" << 1;
        QTest::newRow("e-mail turns to page 2") << 3 << "EMAIL" << "EMAIL" << 2;
        QTest::newRow("video turns to page 3") << 0 << "VIDEOREF" << "VIDEOREF" << 3;
    }
    void focusAndPages()
    {
        QFETCH(int, shown);
        QFETCH(QString, focused);
        QFETCH(QString, landsOn);
        QFETCH(int, pageAfter);
        QVERIFY(open());
        tabs()->setCurrentIndex(shown);
        // The focus is set on a widget that may be on a hidden page; the editor reacts to the
        // change, possibly later, so the focus widget is polled.
        w->findChild<QWidget *>(focused)->setFocus();
        QTRY_COMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), landsOn);
        QCOMPARE(tabs()->currentIndex(), pageAfter);
        // When MASKINKRAV keeps the focus, its whole text is selected.
        if (landsOn == QLatin1String("MASKINKRAV"))
            QCOMPARE(box(landsOn)->selectedText(), box(landsOn)->text());
    }

    void printAndSearch()
    {
        QVERIFY(open());
        QStringList opened;
        // Records the name of every window opened, in order, while still opening it through the
        // host.
        auto hostOpen = h->ctx.openWindow;
        h->ctx.openWindow = [&](const QString &name) {
            opened << name;
            return hostOpen(name);
        };
        trigger("Print");
        // Compares addresses: the context must hold the collection's own descriptor from describe,
        // not a copy.
        QCOMPARE(h->ctx.reportSystem, &describe(Collection::ProgramsGames));
        QCOMPARE(h->ctx.reportCaption, QStringLiteral("Fjordkisten: Udskrivningslister til Program & spil databasen"));
        trigger("Search");
        // Print opens SRAPPORT and Search opens PSSØG, in that order.
        QCOMPARE(opened, (QStringList{QStringLiteral("SRAPPORT"), QStringLiteral("PSSØG")}));
    }

    // Another window taking over leaves an entry begun as it is, in browse state.
    void leavingTheWindowKeepsTheEntry()
    {
        QVERIFY(open());
        trigger("New");
        QTest::keyClicks(box(QStringLiteral("TITEL")), QStringLiteral("Halvfærdig"));
        // Another editor takes over; qWait(0) lets the events it posts run before the checks.
        QVERIFY(h->open(QStringLiteral("TDATA")));
        QTest::qWait(0);
        // The buttons stay with the record being typed: browse buttons here
        // would offer to delete a record that is not on screen.
        QCOMPARE(w->findChild<QAction *>(QStringLiteral("Delete"))->property("tag").toString(),
                 QStringLiteral("Cancel"));
        QCOMPARE(w->editMode(), EditorBase::EditMode::Add);
        QCOMPARE(box(QStringLiteral("TITEL"))->text(), QStringLiteral("Halvfærdig"));
    }

    // The list takes the window's height; the tab control keeps its size.
    void onlyTheListGrowsWithTheWindow()
    {
        QVERIFY(open());
        auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
        QVERIFY(sub);
        // The window is first grown to at least its size hint and settled, so the heights measured
        // next belong to a layout at rest.
        sub->resize(sub->size().expandedTo(sub->sizeHint()));
        QTRY_COMPARE(sub->size(), sub->size().expandedTo(sub->sizeHint()));
        QApplication::processEvents();
        auto *list = w->findChild<QListView *>(QStringLiteral("lstNavne"));
        const int listHeight = list->height();
        const int tabHeight = tabs()->height();
        // The 90 extra pixels of height must all go to the list.
        sub->resize(sub->size() + QSize(0, 90));
        QTRY_COMPARE(list->height(), listHeight + 90);
        QCOMPARE(tabs()->height(), tabHeight);
    }

    // The main window's "Vis" menu, the start menu and the start-up setting open this editor.
    void openedFromTheMenus_data() { fjk::test::shellWays("mnuViewSpilProgramData", "cmdSpilProgram", "P/S"); }
    // Checks each way listed in the data, for PSDATA with the start-up setting value P/S.
    void openedFromTheMenus() { fjk::test::verifyOpenedThroughTheShell(*h, QStringLiteral("PSDATA"), QStringLiteral("P/S")); }
};

QTEST_MAIN(tst_PSDATA)
#include "tst_psdata.moc"
