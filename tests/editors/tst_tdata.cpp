// SPDX-License-Identifier: GPL-3.0-or-later
// Tests: the contacts editor and with it the record editor framework.

// The contacts editor TDATA driven through its widgets, and with it the
// record editor framework every editor shares.

#include "editorharness.h"
#include "editorbase.h"
#include "namelistmodel.h"
#include "tdata.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolBar>
#include <QtTest>

using namespace fjk;
using fjk::test::EditorHarness;

namespace {
// A small editor over the films, for what the contacts editor has no field for.
class FilmEditor final : public EditorBase
{
public:
    // Form_Load runs in the constructor body, after EditorBase has been built from the definition,
    // so the tests get a ready editor without any further call.
    FilmEditor(AppContext &ctx, QWidget *parent = nullptr) : EditorBase(ctx, definition(), parent) { Form_Load(); }
    // Its list entries fail while `failures` is above 0, counting down.
    FilmEditor(AppContext &ctx, int &failures) : EditorBase(ctx, failingEntries(failures)) { Form_Load(); }

    // Takes the plain definition and swaps in a list-entry maker that fails on demand. For
    // example, with failures at 1, the first entry made throws and leaves 0, and the next returns
    // the stored TITEL. It also sets the copy prompt and copy column, so CopyRecord can be driven
    // on this editor too.
    static EditorDefinition failingEntries(int &failures)
    {
        EditorDefinition d = definition();
        // The lambda captures the caller's counter by reference, so a test that sets it after
        // construction still steers the next entry made.
        d.newEntryText = [&failures](const RowValues &stored, const RowValues &, int) {
            if (failures > 0) {
                --failures;
                // The thrown DbError carries ErrorNo::NoCurrentRecord, which the retry test looks
                // for in the last dialog shown.
                throw DbError(ErrorNo::NoCurrentRecord, QStringLiteral("Der er ingen aktuel post."));
            }
            // The entry is read from the stored row, not from the edited values, so it matches
            // what was written.
            return stored(QStringLiteral("TITEL")).toString();
        };
        d.copyPrompt = QStringLiteral("Kopiens titel");
        d.copyColumn = QStringLiteral("TITEL");
        return d;
    }

    // Builds the film editor's definition: the VFILM table keyed by VIDEOID, with a title box, a
    // year box and one option group.
    static EditorDefinition definition()
    {
        EditorDefinition d;
        d.windowName = QStringLiteral("VDATA");
        d.collection = Collection::Video;
        d.caption = QStringLiteral("Film");
        d.table = QStringLiteral("VFILM");
        d.keyColumn = QStringLiteral("VIDEOID");
        // The list query fetches only the key and TITEL, while the dynaset query loads every
        // column; listText reads TITEL, so each entry shows just the title.
        d.listQuery = QStringLiteral("SELECT VIDEOID ,TITEL FROM VFILM ORDER BY TITEL");
        d.dynasetQuery = QStringLiteral("SELECT * FROM VFILM ORDER BY TITEL");
        d.listText = [](const RowValues &row, int) { return row(QStringLiteral("TITEL")).toString(); };
        d.frames = {{QStringLiteral("Film")}, {QStringLiteral("Stjerner"), -1, 0, 1}};
        // ARSTAL allows 4 characters, is stored and shown as a number, and takes digits only at
        // the keyboard. The option test relies on this: typing "19x8" leaves "198", and pasted
        // "ca84" is refused on save with the field's label.
        d.fields = {FieldDef{.control = QStringLiteral("TITEL"), .label = QStringLiteral("&Titel"),
                             .frame = QStringLiteral("Film")},
                    FieldDef{.control = QStringLiteral("ARSTAL"), .label = QStringLiteral("&Udg. år"),
                             .frame = QStringLiteral("Film"), .maxLength = 4, .saveMode = ToField::Number, .showMode = ToText::Number,
                             .keyFilter = KeyFilter::Digits}};
        // The three captions give buttons named STJERNER(1) to STJERNER(3). In the option test,
        // clicking STJERNER(3) stores 3 in the STJERNER column.
        d.optionGroups = {{QStringLiteral("STJERNER"), QStringLiteral("Stjerner"),
                           {QStringLiteral("*"), QStringLiteral("* *"), QStringLiteral("* * *")},
                           QStringLiteral("STJERNER")}};
        // A required-field rule on TITEL, with its message. firstRequiredField names the same box.
        d.rules = {ValidationRule::required(QStringLiteral("TITEL"), QStringLiteral("Titel skal altid udfyldes."))};
        d.firstRequiredField = QStringLiteral("TITEL");
        return d;
    }
};
} // namespace

// Each test function gets a fresh harness from init, and cleanup checks that no dialog went
// unexpected and no window was left open.
class TestTData : public QObject
{
    Q_OBJECT

private:
    // The harness is created in init and destroyed in cleanup, so no database rows, dialog answers
    // or context keys carry from one test to the next.
    std::unique_ptr<EditorHarness> h;

    // Inserts a contact straight into the table, behind the editor's back. The names are spliced
    // into the SQL text as given, so the callers here pass only names without apostrophes.
    // VALGNAVN is 'TLFPOSTNR', the same value the editor's own saves store. POSTNR defaults to an
    // empty string, not NULL.
    void addPerson(const QString &first, const QString &last, const QString &postnr = {})
    {
        h->db.exec(QStringLiteral("INSERT INTO TPERSON (FORNAVN, EFTERNAVN, POSTNR, VALGNAVN) VALUES ('%1', '%2', "
                                  "'%3', 'TLFPOSTNR')")
                       .arg(first, last, postnr));
    }
    // Opens the contacts editor through the harness and attaches a QAbstractItemModelTester to its
    // name list model. The tester turns any inconsistent model signal during the test into a
    // QtTest failure.
    TDATA *openEditor()
    {
        TDATA *w = h->open<TDATA>(QStringLiteral("TDATA"));
        // If the open failed, the pointer is null. No tester is attached, and the caller's QVERIFY
        // reports the failure.
        if (w) {
            using Tester = QAbstractItemModelTester;
            // The tester is parented to the model, so Qt deletes it together with the model.
            new Tester(w->names(), Tester::FailureReportingMode::QtTest, w->names());
        }
        return w;
    }
    // Looks a line edit up by object name. It returns null if no such child exists.
    static QLineEdit *box(QWidget *w, const char *name) { return w->findChild<QLineEdit *>(QString::fromLatin1(name)); }
    static QStringList entries(TDATA *w) { return w->names()->texts(); }
    static QString selectedText(TDATA *w)
    {
        // An index of -1 means no entry is selected. Returning an empty string avoids asking the
        // model for row -1.
        return w->selectedIndex() < 0 ? QString() : w->names()->text(w->selectedIndex());
    }
    static QAction *action(QWidget *w, const char *key) { return fjk::test::findAction(w, QString::fromLatin1(key)); }
    QString scalar(const QString &sql) { return h->db.scalar(sql).toString(); }

private Q_SLOTS:
    void init() { h = std::make_unique<EditorHarness>(); }
    void cleanup()
    {
        // Any dialog the test did not queue an answer for fails the test here, with all their
        // texts joined by " | ".
        QVERIFY2(h->dialogs.unexpected().isEmpty(), qPrintable(h->dialogs.unexpected().join(QLatin1String(" | "))));
        // The harness goes first, so the windows it owns are closed before the check that none are
        // left.
        h.reset();
        fjk::test::verifyNoWindowsLeft();
    }

    // The road of one request: an empty collection, a first name, a postal
    // code picked in the lookup window, save, delete.
    void newContactWithPostalCodeFromLookup()
    {
        // Starting with no contacts makes the editor open straight into Add mode, with the list
        // disabled and Delete working as Cancel.
        QCOMPARE(h->db.count(QStringLiteral("TPERSON")), 0);
        TDATA *w = openEditor();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Fjordkisten: Telefon & adresse databasen"));
        QCOMPARE(w->editMode(), EditorBase::EditMode::Add);
        QVERIFY(!w->findChild<QListView *>(QStringLiteral("lstNavne"))->isEnabled());
        QCOMPARE(action(w, "Delete")->property("tag").toString(), QStringLiteral("Cancel"));
        QCOMPARE(action(w, "Delete")->toolTip(), QStringLiteral("Annuler (F4)"));
        QVERIFY(!action(w, "New")->isEnabled());
        QVERIFY(action(w, "Save")->isEnabled());

        QTest::keyClicks(box(w, "FORNAVN"), QStringLiteral("Ole"));
        // The lambda runs while the lookup window is open. Picking "2000" there must fill POSTNR
        // and the town label in the editor behind it.
        h->whileLookupOpen(w->findChild<QPushButton *>(QStringLiteral("cmdPostnrHent")),
                           [](SVALGBOX &lookup) {
                               QCOMPARE(lookup.windowTitle(), QStringLiteral("Vælg Postnr."));
                               EditorHarness::pick(lookup, QStringLiteral("2000"));
                           });
        // False here means the lookup request was completed by the pick, not left hanging.
        QVERIFY(!h->lookupLeftPending);
        QCOMPARE(box(w, "POSTNR")->text(), QStringLiteral("2000"));
        QCOMPARE(w->findChild<QLabel *>(QStringLiteral("BY"))->text(), QStringLiteral("Frederiksberg"));
        // A screen reader reads the town with its caption.
        QCOMPARE(QAccessible::queryAccessibleInterface(w->findChild<QLabel *>(QStringLiteral("BY")))
                     ->text(QAccessible::Name),
                 QStringLiteral("By: Frederiksberg"));
        QVERIFY2(h->lookupWindow(), "the lookup window stays open behind");
        QCOMPARE(box(w, "FORNAVN")->text(), QStringLiteral("Ole"));

        // invokeMethod by name succeeds only if SaveRecord is a slot or invokable; otherwise it
        // returns false and the test fails here.
        QVERIFY(QMetaObject::invokeMethod(w, "SaveRecord"));
        // An untouched last-name box is stored as an empty string, which the EFTERNAVN = ''
        // condition checks.
        QCOMPARE(h->db.count(QStringLiteral("TPERSON"),
                             QStringLiteral("FORNAVN = 'Ole' AND POSTNR = '2000' AND VALGNAVN = 'TLFPOSTNR' "
                                            "AND EFTERNAVN = ''")),
                 1);
        QCOMPARE(w->editMode(), EditorBase::EditMode::Browse);
        // Entries read first name, a space, then last name. With an empty last name, that gives
        // "Ole " with a trailing blank.
        QCOMPARE(entries(w), QStringList{QStringLiteral("Ole ")});
        QCOMPARE(w->selectedIndex(), 0);
        // After the save, the new row's key becomes the context's current key for Contacts.
        QCOMPARE(h->ctx.currentKey(Collection::Contacts), h->db.scalar(QStringLiteral("SELECT PERSONID FROM TPERSON")).toInt());
        QCOMPARE(action(w, "Delete")->property("tag").toString(), QStringLiteral("Delete"));

        // Queues a yes for the next confirmation dialog. The following lines check its text and
        // the delete it allowed.
        h->dialogs.answer(true);
        QVERIFY(QMetaObject::invokeMethod(w, "DeleteRecord"));
        QCOMPARE(h->dialogs.texts().last(), QStringLiteral("Skal personen slettes ?"));
        QCOMPARE(h->db.count(QStringLiteral("TPERSON")), 0);
        QVERIFY(entries(w).isEmpty());
        // Deleting the only record brings the editor back to Add mode with cleared boxes.
        QCOMPARE(w->editMode(), EditorBase::EditMode::Add);
        QCOMPARE(box(w, "FORNAVN")->text(), QString());
    }

    void deleteAnsweredNoKeepsTheRecord()
    {
        addPerson(QStringLiteral("Bo"), QStringLiteral("Ibsen"));
        TDATA *w = openEditor();
        // With a no queued, DeleteRecord must leave both the row and its entry.
        h->dialogs.answer(false);
        w->DeleteRecord();
        QCOMPARE(h->db.count(QStringLiteral("TPERSON")), 1);
        QCOMPARE(entries(w).size(), 1);
    }

    void selectAfterDelete_data()
    {
        // Each row gives the number of entries left after a delete, the index that was removed,
        // and the index the framework must select.
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("removed");
        QTest::addColumn<int>("expected");
        // With nothing left, the result is -1. In every row, the result stays within 0 to count -
        // 1.
        QTest::newRow("list now empty") << 0 << 0 << -1;
        QTest::newRow("first of a long list") << 9 << 0 << 0;
        QTest::newRow("middle: the entry that followed") << 9 << 4 << 4;
        QTest::newRow("third from the end goes to the last") << 9 << 7 << 8;
        QTest::newRow("second from the end") << 9 << 8 << 8;
        QTest::newRow("the last one") << 9 << 9 << 8;
        QTest::newRow("one left after removing the first") << 1 << 0 << 0;
        QTest::newRow("one left after removing the second") << 1 << 1 << 0;
        QTest::newRow("two left, removed the first") << 2 << 0 << 1;
    }
    void selectAfterDelete()
    {
        QFETCH(int, count);
        QFETCH(int, removed);
        QFETCH(int, expected);
        // SelectAfterDelete is static, so the table is checked without opening any window.
        QCOMPARE(EditorBase::SelectAfterDelete(count, removed), expected);
    }

    void deletingSelectsTheNextEntry()
    {
        for (const char *name : {"Anne", "Bent", "Carl", "Dora", "Erik"})
            addPerson(QString::fromLatin1(name), QStringLiteral("X"));
        TDATA *w = openEditor();
        // The list opens on Anne, so one MoveNext lands on Bent, at index 1.
        w->MoveNext(); // Bent
        h->dialogs.answer(true);
        w->DeleteRecord();
        // Bent's removal leaves four entries, and Carl, now at index 1, is selected and loaded
        // into the boxes.
        QCOMPARE(selectedText(w), QStringLiteral("Carl X"));
        QCOMPARE(box(w, "FORNAVN")->text(), QStringLiteral("Carl"));
        w->MoveLast();
        w->MovePrevius(); // Dora, third from the end of four
        h->dialogs.answer(true);
        w->DeleteRecord();
        // Removing Dora at index 2 leaves three entries. Erik, the last at index 2, is the one
        // selected.
        QCOMPARE(selectedText(w), QStringLiteral("Erik X"));
        QCOMPARE(h->db.count(QStringLiteral("TPERSON")), 3);
    }

    void movesAtTheEndsDoNothing()
    {
        for (const char *name : {"Anne", "Bent", "Carl"})
            addPerson(QString::fromLatin1(name), QString());
        TDATA *w = openEditor();
        // The opening selection is the first entry, and an empty last name gives "Anne " with a
        // trailing blank.
        QCOMPARE(selectedText(w), QStringLiteral("Anne "));
        // Moving back from the first entry keeps it selected, just as moving on from the last
        // keeps the last.
        w->MovePrevius();
        QCOMPARE(selectedText(w), QStringLiteral("Anne "));
        w->MoveLast();
        QCOMPARE(box(w, "FORNAVN")->text(), QStringLiteral("Carl"));
        w->MoveNext();
        QCOMPARE(selectedText(w), QStringLiteral("Carl "));
        w->MoveFirst();
        w->MoveNext();
        QCOMPARE(box(w, "FORNAVN")->text(), QStringLiteral("Bent"));
        // Each move also writes the selected row's key into the context as the current Contacts
        // key.
        QCOMPARE(h->ctx.currentKey(Collection::Contacts),
                 h->db.scalar(QStringLiteral("SELECT PERSONID FROM TPERSON WHERE FORNAVN = 'Bent'")).toInt());

        // In new-record state the moves change nothing.
        w->NewRecord();
        w->MoveFirst();
        w->MoveLast();
        QCOMPARE(box(w, "FORNAVN")->text(), QString());
        QCOMPARE(w->editMode(), EditorBase::EditMode::Add);
        // The ignored moves in Add mode raise no dialog either.
        QVERIFY(h->dialogs.shown().isEmpty());
    }

    void toolbarMoveButtonsMove()
    {
        for (const char *name : {"Anne", "Bent", "Carl"})
            addPerson(QString::fromLatin1(name), QString());
        TDATA *w = openEditor();
        // The toolbar actions are found by key, including "Previus" as spelled, and must run the
        // same moves as the methods.
        fjk::test::trigger(w, QStringLiteral("Last"));
        QCOMPARE(box(w, "FORNAVN")->text(), QStringLiteral("Carl"));
        fjk::test::trigger(w, QStringLiteral("Previus"));
        QCOMPARE(box(w, "FORNAVN")->text(), QStringLiteral("Bent"));
        fjk::test::trigger(w, QStringLiteral("First"));
        fjk::test::trigger(w, QStringLiteral("Next"));
        QCOMPARE(box(w, "FORNAVN")->text(), QStringLiteral("Bent"));
    }

    void newEntriesAreAppendedUntilTheListIsFilledAgain()
    {
        addPerson(QStringLiteral("Bo"), QStringLiteral("Ibsen"));
        addPerson(QStringLiteral("Carl"), QStringLiteral("Andersen"));
        TDATA *w = openEditor();
        w->NewRecord();
        QTest::keyClicks(box(w, "FORNAVN"), QStringLiteral("Anna"));
        QTest::keyClicks(box(w, "EFTERNAVN"), QStringLiteral("Ørsted"));
        // A new record's entry is appended at the end, out of first-name order, and stays there
        // until the list is loaded again.
        w->SaveRecord();
        QCOMPARE(entries(w), (QStringList{QStringLiteral("Bo Ibsen"), QStringLiteral("Carl Andersen"),
                                          QStringLiteral("Anna Ørsted")}));
        QCOMPARE(w->selectedIndex(), 2);

        // Last names order the list; the entries still read first name first.
        w->findChild<QRadioButton *>(QStringLiteral("optTYPE(2)"))->click();
        QCOMPARE(entries(w), (QStringList{QStringLiteral("Carl Andersen"), QStringLiteral("Bo Ibsen"),
                                          QStringLiteral("Anna Ørsted")}));
        w->findChild<QRadioButton *>(QStringLiteral("optTYPE(1)"))->click();
        QCOMPARE(entries(w).first(), QStringLiteral("Anna Ørsted"));
    }

    void savingAnEditUpdatesTheEntryInPlace()
    {
        addPerson(QStringLiteral("Anne"), QStringLiteral("A"));
        addPerson(QStringLiteral("Bent"), QStringLiteral("B"));
        TDATA *w = openEditor();
        box(w, "FORNAVN")->setText(QStringLiteral("Åse"));
        // An edited entry keeps its position rather than being re-sorted. The count of 2 shows the
        // save updated the row instead of inserting one.
        w->SaveRecord();
        QCOMPARE(entries(w), (QStringList{QStringLiteral("Åse A"), QStringLiteral("Bent B")}));
        QCOMPARE(h->db.count(QStringLiteral("TPERSON"), QStringLiteral("FORNAVN = 'Åse' AND VALGNAVN = 'TLFPOSTNR'")), 1);
        QCOMPARE(h->db.count(QStringLiteral("TPERSON")), 2);
    }

    void copy_data()
    {
        // "answer" is what is typed at the first-name prompt; "stored" is the first name the copy
        // must get.
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("stored"); // "" when nothing is to be stored
        // An empty or blank answer, or one equal to the current first name, makes no copy.
        QTest::newRow("empty answer") << QString() << QString();
        QTest::newRow("blank answer") << QStringLiteral("  ") << QString();
        QTest::newRow("unchanged first name") << QStringLiteral("Bo") << QString();
        QTest::newRow("new name") << QStringLiteral("Kim") << QStringLiteral("Kim");
        // A 60-character answer is cut to 50 before it is stored.
        QTest::newRow("long answer cut to 50") << QString(60, QLatin1Char('x')) << QString(50, QLatin1Char('x'));
    }
    void copy()
    {
        QFETCH(QString, answer);
        QFETCH(QString, stored);
        addPerson(QStringLiteral("Bo"), QStringLiteral("Ibsen"), QStringLiteral("2000"));
        TDATA *w = openEditor();
        // An edit not saved goes into the copy; the source stays as stored.
        box(w, "EFTERNAVN")->setText(QStringLiteral("Holm"));
        // The text answer is queued for the copy prompt. The prompt appears once, whatever the
        // answer.
        h->dialogs.answer(answer);
        w->CopyRecord();
        QCOMPARE(h->dialogs.texts(), QStringList{QStringLiteral("Indtast nyt fornavn: ")});
        // The source row still holds Ibsen, even though the box showed Holm when the copy was
        // made.
        QCOMPARE(h->db.count(QStringLiteral("TPERSON"), QStringLiteral("FORNAVN = 'Bo' AND EFTERNAVN = 'Ibsen'")), 1);
        if (stored.isEmpty()) {
            QCOMPARE(h->db.count(QStringLiteral("TPERSON")), 1);
            QCOMPARE(entries(w).size(), 1);
            return;
        }
        QCOMPARE(h->db.count(QStringLiteral("TPERSON")), 2);
        // The copy takes the new first name, the unsaved last name Holm, the source's postal code
        // and the fixed VALGNAVN.
        QCOMPARE(h->db.count(QStringLiteral("TPERSON"),
                             QStringLiteral("FORNAVN = '%1' AND EFTERNAVN = 'Holm' AND POSTNR = '2000' "
                                            "AND VALGNAVN = 'TLFPOSTNR'")
                                 .arg(stored)),
                 1);
        // The copy's entry is selected and its record shown in Browse mode.
        QCOMPARE(selectedText(w), stored + QStringLiteral(" Holm"));
        QCOMPARE(box(w, "FORNAVN")->text(), stored);
        QCOMPARE(w->editMode(), EditorBase::EditMode::Browse);
    }

    // Returning from the lookup window runs the activation, which must
    // neither select the entry again nor clear what is being typed.
    void returningFromALookupKeepsTheFields()
    {
        TDATA *w = openEditor(); // empty collection: new-record state
        QTest::keyClicks(box(w, "EFTERNAVN"), QStringLiteral("Holm"));
        h->whileLookupOpen(w->findChild<QPushButton *>(QStringLiteral("cmdPostnrHent")),
                           [](SVALGBOX &lookup) { EditorHarness::pick(lookup, QStringLiteral("2100")); });
        // Returning from the lookup must neither reselect an entry nor clear the typed last name.
        // The skipActivate flag must be cleared again afterwards.
        QVERIFY(!h->lookupLeftPending);
        QCOMPARE(box(w, "POSTNR")->text(), QStringLiteral("2100"));
        QCOMPARE(box(w, "EFTERNAVN")->text(), QStringLiteral("Holm"));
        QCOMPARE(w->editMode(), EditorBase::EditMode::Add);
        QVERIFY(!w->skipActivate());

        // In browse state with an edit not saved.
        QTest::keyClicks(box(w, "FORNAVN"), QStringLiteral("Ida"));
        // Saving Ida puts the editor into Browse mode, so the second lookup covers a record with
        // an unsaved edit rather than a new one.
        w->SaveRecord();
        addPerson(QStringLiteral("Aage"), QStringLiteral("B"));
        box(w, "EFTERNAVN")->setText(QStringLiteral("Ny"));
        h->whileLookupOpen(w->findChild<QPushButton *>(QStringLiteral("cmdPostnrHent")),
                           [](SVALGBOX &lookup) { EditorHarness::pick(lookup, QStringLiteral("2000")); });
        QVERIFY(!h->lookupLeftPending);
        // The unsaved "Ny" survives the activation that follows the lookup, and only the postal
        // code and town change.
        QCOMPARE(box(w, "EFTERNAVN")->text(), QStringLiteral("Ny"));
        QCOMPARE(box(w, "POSTNR")->text(), QStringLiteral("2000"));
        QCOMPARE(w->findChild<QLabel *>(QStringLiteral("BY"))->text(), QStringLiteral("Frederiksberg"));
    }

    // A pick ended without a row (the lookup window closed) changes nothing,
    // not even the town label, whatever an earlier pick left in the request.
    void closingTheLookupWithoutAPickChangesNothing()
    {
        addPerson(QStringLiteral("Bo"), QStringLiteral("Ibsen"), QStringLiteral("2100"));
        TDATA *w = openEditor();
        // The stored code 2100 shows its town when the editor opens.
        QCOMPARE(w->findChild<QLabel *>(QStringLiteral("BY"))->text(), QStringLiteral("København Ø"));
        // Text left in the context's lookup request stands for an earlier pick. Closing the lookup
        // without a pick must not apply it.
        h->ctx.lookup.Text = QStringLiteral("Skagen");
        h->whileLookupOpen(w->findChild<QPushButton *>(QStringLiteral("cmdPostnrHent")),
                           [](SVALGBOX &lookup) { lookup.close(); });
        QVERIFY(!h->lookupLeftPending);
        QCOMPARE(box(w, "POSTNR")->text(), QStringLiteral("2100"));
        QCOMPARE(w->findChild<QLabel *>(QStringLiteral("BY"))->text(), QStringLiteral("København Ø"));
    }

    // The asking window closed while it waits for a pick: it goes quietly.
    void closingTheEditorDuringAPick()
    {
        TDATA *w = openEditor();
        // QPointer clears itself when the editor is destroyed, which lets the lambda see the
        // window go.
        QPointer<TDATA> editor(w);
        bool goneWhileWaiting = false;
        h->whileLookupOpen(w->findChild<QPushButton *>(QStringLiteral("cmdPostnrHent")), [&](SVALGBOX &lookup) {
            h->ctx.findWindow(QStringLiteral("TDATA"))->close();
            // Deletion may come through the event loop, so QTRY_VERIFY keeps processing events
            // until the pointer is null or the timeout passes.
            QTRY_VERIFY(!editor);
            goneWhileWaiting = true;
            lookup.close();
        });
        QVERIFY(goneWhileWaiting);
        // The editor went without any question or error dialog.
        QVERIFY(h->dialogs.shown().isEmpty());
    }

    void townFollowsThePostalCode()
    {
        TDATA *w = openEditor();
        auto *postnr = box(w, "POSTNR");
        auto *town = w->findChild<QLabel *>(QStringLiteral("BY"));
        postnr->setFocus();
        QTest::keyClicks(postnr, QStringLiteral("2200"));
        // The town is looked up when focus leaves the postal-code box. QTRY_COMPARE waits in case
        // the label is updated through queued events.
        box(w, "LAND")->setFocus();
        QTRY_COMPARE(town->text(), QStringLiteral("København N"));
        postnr->setFocus();
        postnr->setText(QStringLiteral("9999"));
        box(w, "LAND")->setFocus();
        // A code with no entry clears the town label rather than leaving the previous town.
        QTRY_COMPARE(town->text(), QString());
    }

    // F3 with the focus still in the postal-code box: the box never lost the
    // focus, yet the town shown must be that of the code stored.
    void townFollowsACodeSavedWithTheFocusInItsBox()
    {
        addPerson(QStringLiteral("Bo"), QStringLiteral("Ibsen"), QStringLiteral("2100"));
        TDATA *w = openEditor();
        auto *town = w->findChild<QLabel *>(QStringLiteral("BY"));
        QCOMPARE(town->text(), QStringLiteral("København Ø"));
        auto *postnr = box(w, "POSTNR");
        postnr->setFocus();
        // Selecting all makes the typed 2200 replace 2100. Saving via the "Save" action leaves
        // focus in the box, yet the town must follow the stored code.
        postnr->selectAll();
        QTest::keyClicks(postnr, QStringLiteral("2200"));
        fjk::test::trigger(w, QStringLiteral("Save"));
        QCOMPARE(h->db.scalar(QStringLiteral("SELECT POSTNR FROM TPERSON")).toString(), QStringLiteral("2200"));
        QCOMPARE(town->text(), QStringLiteral("København N"));
    }

    void sortOptionInNewRecordState()
    {
        addPerson(QStringLiteral("Bo"), QStringLiteral("Ibsen"));
        addPerson(QStringLiteral("Carl"), QStringLiteral("Andersen"));
        TDATA *w = openEditor();
        w->NewRecord();
        // Clicking the sort option in Add mode reloads the list and fills the boxes from its first
        // entry, Carl. The mode stays Add, with the list still disabled.
        w->findChild<QRadioButton *>(QStringLiteral("optTYPE(2)"))->click();
        QCOMPARE(entries(w).first(), QStringLiteral("Carl Andersen"));
        QCOMPARE(box(w, "FORNAVN")->text(), QStringLiteral("Carl"));
        QCOMPARE(w->editMode(), EditorBase::EditMode::Add);
        QVERIFY(!w->findChild<QListView *>(QStringLiteral("lstNavne"))->isEnabled());
        w->SaveRecord();
        // Because the mode was still Add, the save inserts a second Carl rather than updating the
        // first, giving three entries.
        QCOMPARE(h->db.count(QStringLiteral("TPERSON"), QStringLiteral("FORNAVN = 'Carl'")), 2);
        QCOMPARE(entries(w).size(), 3);
    }

    void cancelShowsTheStoredRecordAgain()
    {
        addPerson(QStringLiteral("Bo"), QStringLiteral("Ibsen"));
        TDATA *w = openEditor();
        w->NewRecord();
        box(w, "FORNAVN")->setText(QStringLiteral("Halv"));
        // In Add mode the Delete action cancels. The stored record comes back without a
        // confirmation dialog.
        fjk::test::trigger(w, QStringLiteral("Delete")); // the Cancel button in new-record state
        QCOMPARE(w->editMode(), EditorBase::EditMode::Browse);
        QCOMPARE(box(w, "FORNAVN")->text(), QStringLiteral("Bo"));
        QCOMPARE(h->db.count(QStringLiteral("TPERSON")), 1);
        QVERIFY(h->dialogs.shown().isEmpty());
    }

    void validation_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("birth");
        // Messages are listed in the order they are shown. "focus" names the box that holds focus
        // after a refused save, which is the one named by the last message.
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("focus");
        const QString nameMessage = QStringLiteral("Fornavn skal altid udfyldes.");
        const QString dateMessage = QStringLiteral("Den indtastede fødselsdato er ikke en valid dato. Eks. '01-01-1997'.");
        QTest::newRow("first name only") << QStringLiteral("Ole") << QString() << QStringList() << QString();
        QTest::newRow("with a birth date") << QStringLiteral("Ole") << QStringLiteral("05-04-1999") << QStringList()
                                           << QString();
        // Slashes are accepted as well as dashes. The date is read day first, so 05-04-1999 is
        // stored as 1999-04-05.
        QTest::newRow("date typed with slashes") << QStringLiteral("Ole") << QStringLiteral("05/04/1999")
                                                 << QStringList() << QString();
        QTest::newRow("no first name") << QString() << QString() << QStringList{nameMessage}
                                       << QStringLiteral("FORNAVN");
        // Blanks are trimmed away on save: they are no first name either.
        QTest::newRow("blanks for a first name") << QStringLiteral("   ") << QString() << QStringList{nameMessage}
                                                 << QStringLiteral("FORNAVN");
        // 31-02-1997 has the right form but no such day, so it is refused.
        QTest::newRow("31 February") << QStringLiteral("Ole") << QStringLiteral("31-02-1997")
                                     << QStringList{dateMessage} << QStringLiteral("FODSELSDATO");
        QTest::newRow("both, date last") << QString() << QStringLiteral("31-02-1997")
                                         << QStringList{nameMessage, dateMessage} << QStringLiteral("FODSELSDATO");
    }
    void validation()
    {
        QFETCH(QString, first);
        QFETCH(QString, birth);
        QFETCH(QStringList, messages);
        QFETCH(QString, focus);
        TDATA *w = openEditor();
        auto *tabs = w->findChild<QTabWidget *>(QStringLiteral("SSTab1"));
        // Page 2 is shown first, so a refused date can be seen to bring page 0, which holds the
        // birth-date box, to the front.
        tabs->setCurrentIndex(2);
        QTest::keyClicks(box(w, "FORNAVN"), first);
        QTest::keyClicks(box(w, "FODSELSDATO"), birth);
        w->SaveRecord();
        QCOMPARE(h->dialogs.texts(), messages);
        if (messages.isEmpty()) {
            // On a good save, exactly one row with FORNAVN 'Ole' exists and the mode is Browse.
            QCOMPARE(h->db.count(QStringLiteral("TPERSON"), QStringLiteral("FORNAVN = 'Ole'")), 1);
            if (!birth.isEmpty())
                QCOMPARE(h->db.scalar(QStringLiteral("SELECT FODSELSDATO FROM TPERSON")).toString(),
                         QStringLiteral("1999-04-05"));
            QCOMPARE(w->editMode(), EditorBase::EditMode::Browse);
            return;
        }
        QCOMPARE(h->db.count(QStringLiteral("TPERSON")), 0);
        QCOMPARE(w->editMode(), EditorBase::EditMode::Add);
        QCOMPARE(w->focusWidget()->objectName(), focus);
        // A refused save leaves the typed first name in its box, blanks included.
        QCOMPARE(box(w, "FORNAVN")->text(), first);
        if (!birth.isEmpty())
            QCOMPARE(tabs->currentIndex(), 0);
    }

    // Typed letters never reach the date box; pasted ones do, and the save
    // refuses them with the message, storing nothing.
    void pastedBadDateIsRefusedOnSave()
    {
        TDATA *w = openEditor();
        QTest::keyClicks(box(w, "FORNAVN"), QStringLiteral("Ole"));
        auto *date = box(w, "FODSELSDATO");
        // The date box's key filter drops the letters, so "1a2-b" becomes "12-".
        QTest::keyClicks(date, QStringLiteral("1a2-b"));
        QCOMPARE(date->text(), QStringLiteral("12-"));
        date->clear();
        QApplication::clipboard()->setText(QStringLiteral("i går"));
        // Pasting goes past the key filter, so the letters arrive and only the save can refuse
        // them.
        date->paste();
        QCOMPARE(date->text(), QStringLiteral("i går"));
        w->SaveRecord();
        QCOMPARE(h->dialogs.texts(),
                 QStringList{QStringLiteral("Den indtastede fødselsdato er ikke en valid dato. Eks. '01-01-1997'.")});
        QCOMPARE(h->db.count(QStringLiteral("TPERSON")), 0);
        // Put right, the same record saves.
        date->setText(QStringLiteral("24-12-1970"));
        w->SaveRecord();
        QCOMPARE(h->db.count(QStringLiteral("TPERSON"), QStringLiteral("FODSELSDATO = '1970-12-24'")), 1);
    }

    void apostrophesSaveShowAndLookUp()
    {
        // The doubled apostrophe in the SQL literal stores VALGALFA as O'X, giving a postal code
        // with an apostrophe and its town.
        h->db.exec(QStringLiteral("INSERT INTO SVALGBOX (VALGTYPE, VALGNAVN, VALGALFA, VALGTEKST) "
                                  "VALUES (1, 'TLFPOSTNR', 'O''X', 'Øen')"));
        TDATA *w = openEditor();
        QTest::keyClicks(box(w, "FORNAVN"), QStringLiteral("Sean"));
        QTest::keyClicks(box(w, "EFTERNAVN"), QStringLiteral("O'Brien"));
        box(w, "POSTNR")->setFocus();
        QTest::keyClicks(box(w, "POSTNR"), QStringLiteral("O'X"));
        box(w, "LAND")->setFocus();
        // Leaving the postal-code box looks the town up by a code containing an apostrophe.
        QTRY_COMPARE(w->findChild<QLabel *>(QStringLiteral("BY"))->text(), QStringLiteral("Øen"));
        w->SaveRecord();
        QCOMPARE(h->db.count(QStringLiteral("TPERSON"), QStringLiteral("EFTERNAVN = 'O''Brien' AND POSTNR = 'O''X'")), 1);
        // Read back from the database: list, fields and town.
        w->findChild<QRadioButton *>(QStringLiteral("optTYPE(2)"))->click();
        QCOMPARE(entries(w), QStringList{QStringLiteral("Sean O'Brien")});
        QCOMPARE(box(w, "EFTERNAVN")->text(), QStringLiteral("O'Brien"));
        QCOMPARE(w->findChild<QLabel *>(QStringLiteral("BY"))->text(), QStringLiteral("Øen"));

        h->whileLookupOpen(w->findChild<QPushButton *>(QStringLiteral("cmdPostnrHent")),
                           [](SVALGBOX &lookup) { EditorHarness::pick(lookup, QStringLiteral("O'")); });
        QVERIFY(!h->lookupLeftPending);
        QCOMPARE(box(w, "POSTNR")->text(), QStringLiteral("O'X"));
        QVERIFY(h->dialogs.shown().isEmpty());
    }

    void focusBringsTheFieldsPageToTheFront()
    {
        TDATA *w = openEditor();
        auto *tabs = w->findChild<QTabWidget *>(QStringLiteral("SSTab1"));
        // "&&" shows a literal ampersand in the tab text, while the single "&" marks the access
        // key.
        QCOMPARE(tabs->tabText(0), QStringLiteral("&Fødselsdato && Note"));
        QCOMPARE(tabs->tabText(2), QStringLiteral("&Multimedie"));
        tabs->setCurrentIndex(0);
        // Focusing a box on another page switches the tab widget to that page: HJEMMESIDE is on
        // page 1, LYDREF on page 2 and NOTER on page 0.
        box(w, "HJEMMESIDE")->setFocus();
        QCOMPARE(tabs->currentIndex(), 1);
        box(w, "LYDREF")->setFocus();
        QCOMPARE(tabs->currentIndex(), 2);
        w->findChild<QPlainTextEdit *>(QStringLiteral("NOTER"))->setFocus();
        QCOMPARE(tabs->currentIndex(), 0);
        // The labels are the boxes' buddies, so their access keys reach them.
        QCOMPARE(w->findChild<QLabel *>(QStringLiteral("lblFORNAVN"))->buddy(), box(w, "FORNAVN"));
        // The postal-code box takes at most 10 characters.
        QCOMPARE(box(w, "POSTNR")->maxLength(), 10);
        // The note's access key reaches the note, on the first page.
        auto *note = w->findChild<QPlainTextEdit *>(QStringLiteral("NOTER"));
        QCOMPARE(w->findChild<QLabel *>(QStringLiteral("lblNOTER"))->buddy(), note);
        QVERIFY(tabs->widget(0)->isAncestorOf(note));
    }

    void noteIsLimitedTo255Characters()
    {
        TDATA *w = openEditor();
        auto *note = w->findChild<QPlainTextEdit *>(QStringLiteral("NOTER"));
        // Even text set from code, not typed, is cut to 255 characters in the note box here.
        note->setPlainText(QString(300, QLatin1Char('n')));
        QCOMPARE(note->toPlainText().size(), 255);
    }

    // A stored value longer than its box (a long note, a name from another
    // program) is shown and saved whole; the limits hold back typing only,
    // also in the next new record.
    void longStoredValuesShowAndSaveWhole()
    {
        QString note;
        // Pieces of about 30 characters are added, with a line break after every fifth, until the
        // text reaches 2000 characters. The text is then cut to exactly 2000. It holds no
        // apostrophe, so it can be spliced into the INSERT.
        for (int i = 0; note.size() < 2000; ++i)
            note += QStringLiteral("Linje %1 med æøå og mere tekst.").arg(i) + (i % 5 == 4 ? u'\n' : u' ');
        note.truncate(2000);
        // 50 F's plus " Ærbødigst" give 60 characters, more than the first-name box's limit of 50.
        const QString first = QString(50, QLatin1Char('F')) + QStringLiteral(" Ærbødigst");
        h->db.exec(QStringLiteral("INSERT INTO TPERSON (FORNAVN, EFTERNAVN, NOTER, VALGNAVN) "
                                  "VALUES ('%1', 'Lang', '%2', 'TLFPOSTNR')")
                       .arg(first, note));
        TDATA *w = openEditor();
        auto *noteBox = w->findChild<QPlainTextEdit *>(QStringLiteral("NOTER"));
        QCOMPARE(box(w, "FORNAVN")->text(), first);
        QCOMPARE(noteBox->toPlainText(), note);

        // Typed at the end of the long texts: nothing is added.
        box(w, "FORNAVN")->setFocus();
        box(w, "FORNAVN")->end(false);
        QTest::keyClicks(box(w, "FORNAVN"), QStringLiteral("xyz"));
        // With the box already over its limit, typed characters are dropped and the stored value
        // stays as it was.
        QCOMPARE(box(w, "FORNAVN")->text(), first);
        noteBox->moveCursor(QTextCursor::End);
        QTest::keyClicks(noteBox, QStringLiteral("xyz"));
        QCOMPARE(noteBox->toPlainText(), note);

        QTest::keyClicks(box(w, "ADRESSE"), QStringLiteral("Vejen 1"));
        // Saving after an edit in another box writes the long first name and the 2000-character
        // note back whole.
        w->SaveRecord();
        QCOMPARE(scalar(QStringLiteral("SELECT FORNAVN FROM TPERSON")), first);
        QCOMPARE(scalar(QStringLiteral("SELECT NOTER FROM TPERSON")), note);
        QCOMPARE(scalar(QStringLiteral("SELECT ADRESSE FROM TPERSON")), QStringLiteral("Vejen 1"));

        // A new record after the long one: the boxes are back at their limits.
        QVERIFY(QMetaObject::invokeMethod(w, "NewRecord"));
        QTest::keyClicks(box(w, "FORNAVN"), QString(60, QLatin1Char('a')));
        // In the next new record, the first name stops at 50 characters and the note at 255.
        QCOMPARE(box(w, "FORNAVN")->text().size(), 50);
        noteBox->setFocus();
        QTest::keyClicks(noteBox, QString(260, QLatin1Char('n')));
        QCOMPARE(noteBox->toPlainText().size(), 255);
    }

    void activationSelectsTheCurrentKey()
    {
        addPerson(QStringLiteral("Anne"), QString());
        addPerson(QStringLiteral("Bent"), QString());
        TDATA *w = openEditor();
        // Writing the key into the context and then activating the editor must select and load
        // that row.
        h->ctx.setCurrentKey(Collection::Contacts,
                             h->db.scalar(QStringLiteral("SELECT PERSONID FROM TPERSON WHERE FORNAVN = 'Bent'")).toInt());
        w->Form_Activate();
        QCOMPARE(box(w, "FORNAVN")->text(), QStringLiteral("Bent"));
        // A key not in the list leaves no entry selected and the fields as they were.
        h->ctx.setCurrentKey(Collection::Contacts, 999999);
        w->Form_Activate();
        QCOMPARE(w->selectedIndex(), -1);
        QCOMPARE(box(w, "FORNAVN")->text(), QStringLiteral("Bent"));
    }

    // The search window writes the key, then opens the editor: loading the
    // list must not lose the key before the activation selects it.
    void openedForAKeyChosenElsewhere()
    {
        addPerson(QStringLiteral("Anne"), QString());
        addPerson(QStringLiteral("Bent"), QString());
        const int bent = h->db.scalar(QStringLiteral("SELECT PERSONID FROM TPERSON WHERE FORNAVN = 'Bent'")).toInt();
        // The key is set before the editor opens. Loading the list must keep it until the
        // activation selects it, so the test waits with QTRY_COMPARE.
        h->ctx.setCurrentKey(Collection::Contacts, bent);
        TDATA *w = openEditor();
        QTRY_COMPARE(box(w, "FORNAVN")->text(), QStringLiteral("Bent"));
        QCOMPARE(h->ctx.currentKey(Collection::Contacts), bent);
    }

    void entryDeletedMeanwhile()
    {
        addPerson(QStringLiteral("Anne"), QString());
        addPerson(QStringLiteral("Bent"), QString());
        TDATA *w = openEditor();
        // The row is deleted in the database while its entry is still in the list.
        h->db.exec(QStringLiteral("DELETE FROM TPERSON WHERE FORNAVN = 'Bent'"));
        w->MoveNext();
        // Moving to the missing row shows the message once, drops its entry, and shows Anne again.
        QCOMPARE(h->dialogs.texts(), QStringList{QStringLiteral("Personen er blevet slettet.")});
        QCOMPARE(entries(w), QStringList{QStringLiteral("Anne ")});
        QCOMPARE(box(w, "FORNAVN")->text(), QStringLiteral("Anne"));
    }

    // Digits only reach a number box by typing; pasted text is refused on
    // save with a message naming the field. Options store their index.
    void numberBoxesAndOptionsOfOtherEditors()
    {
        // The film editor is built directly on the stack, not through the harness, and goes out of
        // scope at the end of the test.
        FilmEditor w(h->ctx);
        w.NewRecord();
        QTest::keyClicks(box(&w, "TITEL"), QStringLiteral("Ronja"));
        auto *year = box(&w, "ARSTAL");
        QTest::keyClicks(year, QStringLiteral("19x8"));
        QCOMPARE(year->text(), QStringLiteral("198"));
        year->clear();
        QApplication::clipboard()->setText(QStringLiteral("ca84"));
        year->paste();
        w.SaveRecord();
        // The pasted year is refused on save with a message that names the field by its label,
        // without the access-key marker.
        QCOMPARE(h->dialogs.texts(), QStringList{QStringLiteral("Feltet \"Udg. år\" må kun indeholde tal.")});
        QCOMPARE(h->db.count(QStringLiteral("VFILM")), 0);
        year->setText(QStringLiteral("1984"));
        w.findChild<QRadioButton *>(QStringLiteral("STJERNER(3)"))->click();
        w.SaveRecord();
        // STJERNER(3) stores 3, and ARSTAL is compared as a number.
        QCOMPARE(h->db.count(QStringLiteral("VFILM"), QStringLiteral("TITEL = 'Ronja' AND ARSTAL = 1984 AND STJERNER = 3")), 1);
        w.NewRecord();
        // A new record clears the options. Cancelling brings the stored choice back.
        QVERIFY(!w.findChild<QRadioButton *>(QStringLiteral("STJERNER(3)"))->isChecked());
        w.CancelRecord();
        QVERIFY(w.findChild<QRadioButton *>(QStringLiteral("STJERNER(3)"))->isChecked());
    }

    void retryAfterTheWriteDoesNotWriteAgain_data()
    {
        // The two rows run the same check through a plain save of a new record and through a copy.
        QTest::addColumn<bool>("copy");
        QTest::newRow("save a new record") << false;
        QTest::newRow("copy") << true;
    }

    // The list entry of a written row fails; "Forsøg igen" makes the entry
    // again and leaves the row written once.
    void retryAfterTheWriteDoesNotWriteAgain()
    {
        QFETCH(bool, copy);
        int failures = 0;
        FilmEditor w(h->ctx, failures);
        w.NewRecord();
        QTest::keyClicks(box(&w, "TITEL"), QStringLiteral("Ronja"));
        if (copy) {
            // For the copy row, a record is saved first while failures is still 0, and the answer
            // "Ronja 2" is queued for the copy prompt.
            w.SaveRecord();
            h->dialogs.answer(QStringLiteral("Ronja 2"));
        }
        // Exactly one entry will fail. The queued Retry answer to the error dialog makes the entry
        // again, which then succeeds.
        failures = 1;
        h->dialogs.answerError(ErrorAnswer::Retry);
        if (copy)
            w.CopyRecord();
        else
            w.SaveRecord();
        // A counter at 0 shows the failing call happened and was not repeated past the single
        // failure.
        QCOMPARE(failures, 0);
        QCOMPARE(h->dialogs.shown().last().error.number, ErrorNo::NoCurrentRecord);
        // The row was written once: one row for the save, or the original plus one copy for the
        // copy.
        QCOMPARE(h->db.count(QStringLiteral("VFILM")), copy ? 2 : 1);
        const QString title = copy ? QStringLiteral("Ronja 2") : QStringLiteral("Ronja");
        QCOMPARE(h->db.count(QStringLiteral("VFILM"), QStringLiteral("TITEL = '%1'").arg(title)), 1);
        // The title appears once in the list, so the retry did not add a second entry, and that
        // entry is the selected one.
        QCOMPARE(w.names()->texts().count(title), 1);
        QCOMPARE(w.names()->text(w.selectedIndex()), title);
        QCOMPARE(w.editMode(), EditorBase::EditMode::Browse);
    }

    void printHandsTheReportRequestOver()
    {
        TDATA *w = openEditor();
        w->PrintReport();
        // The report request points at the Contacts description itself; the comparison is by
        // address.
        QCOMPARE(h->ctx.reportSystem, &describe(Collection::Contacts));
        QCOMPARE(h->ctx.reportCaption, QStringLiteral("Fjordkisten: Udskrivningslister til Telefon & Adresse databasen"));
    }
};

// QTEST_MAIN supplies main and runs every private slot of TestTData as a test. The .moc include is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestTData)
#include "tst_tdata.moc"
