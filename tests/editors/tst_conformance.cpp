// SPDX-License-Identifier: GPL-3.0-or-later
// One table of cases over every registered editor and search window: what
// every window of the framework promises, whichever collection it shows. A
// window joins by being registered and described below; a registered window
// that is not described fails the first test.

#include "appcontext.h"
#include "appwindows.h"
#include "datagrid.h"
#include "dberror.h"
#include "editorbase.h"
#include "editorharness.h"
#include "editorwindows.h"
#include "gridmodel.h"
#include "guidrivers.h"
#include "mdihost.h"
#include "namelistmodel.h"
#include "owndbbuild.h"
#include "scripteddialogs.h"
#include "searchbase.h"
#include "searchwindows.h"
#include "smain.h"
#include "testdb.h"
#include "windowregistry.h"

#include <QAbstractButton>
#include <QAction>
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QtTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace fjk;
using namespace fjk::test;

namespace {

// What the suite needs to know of an editor beyond its registration.
struct EditorDescription
{
    QString window;
    QString table;
    QString keyColumn;
    QString requiredField;   // the box of the first field that must be filled
    QString requiredMessage; // what saving without it says
    QString copyColumn;      // the column the copy's answer goes to
    // Stores a record whose required field holds `name` (fixtures).
    std::function<void(TestDb &, const QString &name)> store;
    // Types a valid record, its required field `name`, into the editor on screen.
    std::function<void(QWidget *editor, const QString &name)> fill;
    // A grid cell that cannot be written (pasted text where a number belongs);
    // every editor with child grids names one, or says why it has none.
    QString badGrid, badField, badValue;
    QString noBadCell{};
    // The column behind the required box, when the box is not named after it.
    QString requiredColumnName{};

    [[nodiscard]] QString requiredColumn() const
    {
        return requiredColumnName.isEmpty() ? requiredField : requiredColumnName;
    }
};

struct SearchDescription
{
    QString window;
    QString editor;    // the described editor that "Vis data" opens
    QString criterion; // a box that finds records by that editor's required field
};

const QList<EditorDescription> &editorDescriptions()
{
    static const QList<EditorDescription> list{
        {QStringLiteral("TDATA"), QStringLiteral("TPERSON"), QStringLiteral("PERSONID"), QStringLiteral("FORNAVN"),
         QStringLiteral("Fornavn skal altid udfyldes."), QStringLiteral("FORNAVN"),
         [](TestDb &db, const QString &name) {
             db.exec(QStringLiteral("INSERT INTO TPERSON (FORNAVN, EFTERNAVN, VALGNAVN) VALUES ('%1', 'Holm', "
                                    "'TLFPOSTNR')")
                         .arg(name));
         },
         [](QWidget *editor, const QString &name) {
             fillBox(editor, QStringLiteral("FORNAVN"), name);
             fillBox(editor, QStringLiteral("EFTERNAVN"), QStringLiteral("Holm"));
         },
         {}, {}, {}},
        {QStringLiteral("MDATA"), QStringLiteral("MMUSIK"), QStringLiteral("MUSIKID"), QStringLiteral("TITEL"),
         QStringLiteral("Titel skal altid udfyldes."), QStringLiteral("TITEL"),
         [](TestDb &db, const QString &name) {
             db.exec(QStringLiteral("INSERT INTO MMUSIK (TITEL, GRUPPE, optGRUPPE) VALUES ('%1', 'Gruppe', 1)")
                         .arg(name));
         },
         [](QWidget *editor, const QString &name) {
             fillBox(editor, QStringLiteral("TITEL"), name);
             fillBox(editor, QStringLiteral("GRUPPE"), QStringLiteral("Gruppe"));
         },
         QStringLiteral("TDBGrid1"), QStringLiteral("NUMMER"), QStringLiteral("fire")},
        {QStringLiteral("VDATA"), QStringLiteral("VFILM"), QStringLiteral("VIDEOID"), QStringLiteral("TITEL"),
         QStringLiteral("Titel skal altid udfyldes."), QStringLiteral("TITEL"),
         [](TestDb &db, const QString &name) {
             db.exec(QStringLiteral("INSERT INTO VFILM (TITEL, NUMMER) VALUES ('%1', 7)").arg(name));
         },
         [](QWidget *editor, const QString &name) { fillBox(editor, QStringLiteral("TITEL"), name); },
         {}, {}, {}, QStringLiteral("the actors grid holds texts only")},
        {QStringLiteral("PSDATA"), QStringLiteral("PPROGSPIL"), QStringLiteral("PSID"), QStringLiteral("TITEL"),
         QStringLiteral("Titel skal altid udfyldes."), QStringLiteral("TITEL"),
         [](TestDb &db, const QString &name) {
             // Games: the kind the editor shows when it opens.
             db.exec(QStringLiteral("INSERT INTO PPROGSPIL (TITEL, optTYPE) VALUES ('%1', 1)").arg(name));
         },
         [](QWidget *editor, const QString &name) { fillBox(editor, QStringLiteral("TITEL"), name); },
         {}, {}, {}},
        {QStringLiteral("BDATA"), QStringLiteral("BBILLEDGRUPPE"), QStringLiteral("BILLEDGRUPPEID"),
         QStringLiteral("NAVN"), QStringLiteral("Navn skal altid udfyldes."), QStringLiteral("NAVN"),
         [](TestDb &db, const QString &name) {
             db.exec(QStringLiteral("INSERT INTO BBILLEDGRUPPE (NAVN) VALUES ('%1')").arg(name));
         },
         [](QWidget *editor, const QString &name) { fillBox(editor, QStringLiteral("NAVN"), name); },
         {}, {}, {}, QStringLiteral("the pictures grid holds texts only")},
        // The own database under the definition the fixture stores: box
        // FELT(1) holds column FELT1.
        {QStringLiteral("EDATA"), QStringLiteral("EDATA"), QStringLiteral("EID"), QStringLiteral("FELT(1)"),
         QStringLiteral("Dette felt skal altid udfyldes."), QStringLiteral("FELT1"),
         [](TestDb &db, const QString &name) {
             db.exec(QStringLiteral("INSERT INTO EDATA (FELT1) VALUES ('%1')").arg(name));
         },
         [](QWidget *editor, const QString &name) { fillBox(editor, QStringLiteral("FELT(1)"), name); },
         {}, {}, {}, QStringLiteral("it has no grids"), QStringLiteral("FELT1")},
    };
    return list;
}

const QList<SearchDescription> &searchDescriptions()
{
    static const QList<SearchDescription> list{
        {QStringLiteral("TSØG"), QStringLiteral("TDATA"), QStringLiteral("FORNAVN")},
        {QStringLiteral("VSØG"), QStringLiteral("VDATA"), QStringLiteral("TITEL")},
        {QStringLiteral("MSØG"), QStringLiteral("MDATA"), QStringLiteral("TITEL")},
        {QStringLiteral("PSSØG"), QStringLiteral("PSDATA"), QStringLiteral("TITEL")},
        {QStringLiteral("BSØG"), QStringLiteral("BDATA"), QStringLiteral("NAVN")},
        {QStringLiteral("ESØG"), QStringLiteral("EDATA"), QStringLiteral("FELT(1)")},
    };
    return list;
}

// Windows that are registered with the editors but are neither: the lookup window.
const QStringList notEditorsNorSearches{QStringLiteral("SVALGBOX")};

const EditorDescription *editorDescription(const QString &window)
{
    for (const EditorDescription &d : editorDescriptions()) {
        if (d.window == window)
            return &d;
    }
    return nullptr;
}

const SearchDescription *searchDescription(const QString &window)
{
    for (const SearchDescription &d : searchDescriptions()) {
        if (d.window == window)
            return &d;
    }
    return nullptr;
}

// The registered windows, editors and search windows, in the editor
// harness's MDI area over a fresh database, scripted dialogs.
struct Fixture : EditorHarness
{
    Fixture()
    {
        registerSearchWindows(registry);
        buildOwnDatabase();
    }

    // The own database as its wizard builds it, through the wizard's own
    // build: its tables and the definition in the settings. The fields are
    // those the shared fixture names: "Navn", "By" with a lookup list, and
    // "Fra" on the tab control.
    void buildOwnDatabase()
    {
        WizardInput input;
        input.databaseName = defineOwnDatabase();
        input.names[0] = QStringLiteral("Navn");
        input.maxTexts[0] = QStringLiteral("50");
        input.names[1] = QStringLiteral("By");
        input.maxTexts[1] = QStringLiteral("20");
        input.lookups[1] = true;
        input.names[9] = QStringLiteral("Fra");
        input.maxTexts[9] = QStringLiteral("10");
        if (OwnDbBuild::refusal(input))
            qFatal("fixture: the own database's definition is refused");
        OwnDbBuild::writeTables(db.db(), input);
        if (!OwnDbBuild::writeSettings(input))
            qFatal("fixture: the own database's definition was not stored");
        ctx.ownDatabaseName = input.databaseName;
    }

    // Opens a window as the program does, with every model in it under
    // Qt's model checks from here on.
    template<typename T>
    T *open(const QString &name)
    {
        QWidget *window = ctx.openWindow(name);
        if (!window || !QTest::qWaitForWindowExposed(window))
            return nullptr;
        for (QAbstractItemModel *model : window->findChildren<QAbstractItemModel *>()) {
            if (qobject_cast<GridModel *>(model) || qobject_cast<NameListModel *>(model))
                new QAbstractItemModelTester(model, QAbstractItemModelTester::FailureReportingMode::QtTest, model);
        }
        return qobject_cast<T *>(window);
    }

    [[nodiscard]] int keyOf(const EditorDescription &d, const QString &name)
    {
        return db.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = '%4'")
                             .arg(d.keyColumn, d.table, d.requiredColumn(), name))
            .toInt();
    }
    [[nodiscard]] QString requiredOf(const EditorDescription &d, int key)
    {
        return db.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = %4")
                             .arg(d.requiredColumn(), d.table, d.keyColumn)
                             .arg(key))
            .toString();
    }
};

// A database refusal of every INSERT, UPDATE or DELETE of the table's rows.
void refuse(TestDb &db, const QString &table, const char *event = "INSERT")
{
    db.exec(QStringLiteral("CREATE TRIGGER FJK_REFUSE BEFORE %1 ON %2 BEGIN SELECT RAISE(ABORT, "
                           "'afvist af prøven'); END")
                .arg(QString::fromLatin1(event), table));
}

// The writing operations of an editor, each as a user starts it, with what
// the table holds before and after it.
struct Write
{
    const char *name;
    const char *event;      // what the database sees
    QStringList stored;     // records there before
    QStringList after;      // required fields of the table's rows when it is done, sorted
};

const QList<Write> &writes()
{
    static const QList<Write> list{
        {"new", "INSERT", {}, {QStringLiteral("Anna")}},
        {"edit", "UPDATE", {QStringLiteral("Anna")}, {QStringLiteral("Berit")}},
        {"delete", "DELETE", {QStringLiteral("Anna"), QStringLiteral("Bent")}, {QStringLiteral("Bent")}},
        {"copy", "INSERT", {QStringLiteral("Anna")}, {QStringLiteral("Anna"), QStringLiteral("Kopi")}},
    };
    return list;
}

const Write *writeNamed(const QString &name)
{
    for (const Write &w : writes()) {
        if (QLatin1String(w.name) == name)
            return &w;
    }
    return nullptr;
}

// Runs the write on the editor as a user does; the error dialog it meets gets `answer`.
void runWrite(const Write &w, const EditorDescription &d, EditorBase *editor, ScriptedDialogs &dialogs,
              ErrorAnswer answer)
{
    const QString name = QLatin1String(w.name);
    if (name == QLatin1String("new"))
        d.fill(editor, QStringLiteral("Anna"));
    else if (name == QLatin1String("edit"))
        fillBox(editor, d.requiredField, QStringLiteral("Berit"));
    else if (name == QLatin1String("delete"))
        dialogs.answer(true); // the delete question
    else if (name == QLatin1String("copy"))
        dialogs.answer(QStringLiteral("Kopi")); // the copy prompt
    dialogs.answerError(answer);
    const bool saves = name == QLatin1String("new") || name == QLatin1String("edit");
    trigger(editor, saves ? QStringLiteral("Save")
                          : name == QLatin1String("delete") ? QStringLiteral("Delete") : QStringLiteral("CopyRecord"));
}

QStringList requiredFields(TestDb &db, const EditorDescription &d)
{
    QStringList out;
    for (int i = 0, n = db.count(d.table); i < n; ++i)
        out << db.scalar(QStringLiteral("SELECT %1 FROM %2 ORDER BY %1 LIMIT 1 OFFSET %3")
                             .arg(d.requiredColumn(), d.table)
                             .arg(i))
                   .toString();
    return out;
}

// A value each list gets, so that every "..." button has a row to pick.
const QString PickedValue = QStringLiteral("Zz-valg");

QStringList registeredEditors()
{
    WindowRegistry registry;
    registerEditorWindows(registry);
    QStringList names;
    for (int c = 0; c < CollectionCount; ++c) {
        const QString name = editorName(static_cast<Collection>(c));
        if (registry.contains(name))
            names << name;
    }
    return names;
}

const char *const ChildScenario = "FJK_CONFORMANCE_CHILD";
const char *const StillRunning = "still running after the error dialog";

// Run in a child process: "Afslut" in the error dialog ends the program there
// and then, as the program's own exit does. An editor meets it saving a
// record the database refuses, a search window searching a table that is gone.
int runErrorEndsChild(const QString &window)
{
    const EditorDescription *editorCase = editorDescription(window);
    const SearchDescription *searchCase = searchDescription(window);
    if (!editorCase && !searchCase)
        return 90;
    Fixture f;
    f.ctx.exitProgram = [&f](int code) {
        f.db.db().close();
        std::fflush(nullptr);
        std::_Exit(code);
    };
    f.dialogs.onError = [](const ErrorReport &report) {
        std::printf("error dialog %d: %s\n", report.number, qPrintable(report.description));
    };
    f.dialogs.answerError(ErrorAnswer::End);
    if (editorCase) {
        refuse(f.db, editorCase->table);
        auto *editor = f.open<EditorBase>(window);
        if (!editor)
            return 91;
        editorCase->fill(editor, QStringLiteral("Anna"));
        trigger(editor, QStringLiteral("Save"));
    } else {
        auto *search = f.open<SearchBase>(window);
        if (!search)
            return 91;
        const QString table = editorDescription(searchCase->editor)->table;
        f.db.exec(QStringLiteral("ALTER TABLE %1 RENAME TO FJK_GONE").arg(table));
        fillBox(search, searchCase->criterion, QStringLiteral("Anna"));
        trigger(search, QStringLiteral("Søg"));
    }
    std::printf("%s\n", StillRunning);
    return 0;
}

} // namespace

class TstConformance : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void everyRegisteredWindowIsDescribed();
    void everyControlHasAName_data();
    void everyControlHasAName();
    void accessKeysReachTheirFields_data() { everyControlHasAName_data(); }
    void accessKeysReachTheirFields();

    void editorOpens_data();
    void editorOpens();
    void requiredFieldMissingStoresNothing_data() { editorRows(); }
    void requiredFieldMissingStoresNothing();
    void saveNewAndEdited_data() { editorRows(); }
    void saveNewAndEdited();
    void copy_data() { editorRows(); }
    void copy();
    void deleteRecords_data() { editorRows(); }
    void deleteRecords();
    void moves_data() { editorRows(); }
    void moves();
    void cancelInNewRecordState_data() { editorRows(); }
    void cancelInNewRecordState();
    void entryDeletedMeanwhile_data();
    void entryDeletedMeanwhile();
    void unreadableTableClosesTheWindow_data() { editorRows(); }
    void unreadableTableClosesTheWindow();
    void refusalRetriedOnce_data() { refusalRows(); }
    void refusalRetriedOnce();
    void refusalClosesTheWindow_data() { refusalRows(); }
    void refusalClosesTheWindow();
    void errorEndsTheProgram_data();
    void errorEndsTheProgram();
    void closingWithAnUnwritableGridRow_data();
    void closingWithAnUnwritableGridRow();
    void programEndsWithAWindowThatNeverHadTheFocus_data() { errorEndsTheProgram_data(); }
    void programEndsWithAWindowThatNeverHadTheFocus();

    void searchOpens_data();
    void searchOpens();
    void searchWithoutCriteriaRunsNothing_data() { searchRows(); }
    void searchWithoutCriteriaRunsNothing();
    void showDataOpensTheEditorOnTheHit_data();
    void showDataOpensTheEditorOnTheHit();
    void showDataWhileANewRecordIsTyped_data() { searchRows(); }
    void showDataWhileANewRecordIsTyped();
    void showDataWithoutAHitDoesNothing_data() { searchRows(); }
    void showDataWithoutAHitDoesNothing();
    void clearSearch_data() { searchRows(); }
    void clearSearch();
    void searchFailure_data();
    void searchFailure();

    // Over every registered editor, described or not: the name list, the
    // lookups and the look of boxes and buttons.
    // A mouse click on the name list shows the entry clicked; a save then
    // writes that record and renames its own entry; a click beside the
    // entries leaves the record and its entry selected.
    void clickShowsTheEntryClicked_data()
    {
        QTest::addColumn<QString>("editor");
        for (const QString &name : registeredEditors())
            QTest::newRow(qPrintable(name)) << name;
    }
    void clickShowsTheEntryClicked()
    {
        QFETCH(QString, editor);
        QVERIFY(openRegisteredEditor(editor));
        for (const char *name : {"Anna", "Bent", "Carl"})
            saveNew(QString::fromLatin1(name));
        const Collection collection = m_editor->definition().collection;

        for (const auto &[index, name] : {std::pair{0, "Anna"}, {2, "Carl"}, {1, "Bent"}, {0, "Anna"}, {1, "Bent"}}) {
            clickNameEntry(index);
            QCOMPARE(box(firstField())->text(), QString::fromLatin1(name));
            QCOMPARE(m_editor->selectedIndex(), index);
            QCOMPARE(f->ctx.currentKey(collection), keyOf(QString::fromLatin1(name)));
        }

        box(firstField())->selectAll();
        QTest::keyClicks(box(firstField()), QStringLiteral("Berit"));
        action("Save")->trigger();
        QCOMPARE(count(), 3);
        QCOMPARE(count(columnOf(firstField()) + QStringLiteral(" = 'Berit'")), 1);
        QCOMPARE(count(columnOf(firstField()) + QStringLiteral(" = 'Bent'")), 0);
        QCOMPARE(entryContaining(QStringLiteral("Anna")), 0);
        QCOMPARE(entryContaining(QStringLiteral("Berit")), 1);
        QCOMPARE(entryContaining(QStringLiteral("Carl")), 2);

        // The empty part of the list below the entries.
        QListView *names = list();
        const QRect last = names->visualRect(names->model()->index(2, 0));
        QVERIFY(last.bottom() + 10 < names->viewport()->height());
        QTest::mouseClick(names->viewport(), Qt::LeftButton, {}, QPoint(last.center().x(), last.bottom() + 10));
        QCOMPARE(box(firstField())->text(), QStringLiteral("Berit"));
        QCOMPARE(m_editor->selectedIndex(), 1);

        // The keyboard goes on from the entry clicked.
        clickNameEntry(0);
        QTest::keyClick(names, Qt::Key_Down);
        QCOMPARE(box(firstField())->text(), QStringLiteral("Berit"));
        QTest::keyClick(names, Qt::Key_Down);
        QCOMPARE(box(firstField())->text(), QStringLiteral("Carl"));
        QVERIFY(f->dialogs.shown().isEmpty());
    }

    // Opening a lookup and ending it (picked or closed) leaves the editor as
    // it was: the typed fields, new-record state, buttons and list. Nothing
    // stored changes but the new record, and F4 offers to delete nothing.
    void lookupLeavesTheEditorAsItWas_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<bool>("picks");
        for (const QString &name : registeredEditors()) {
            EditorHarness probe;
            auto *editor = probe.open<EditorBase>(name);
            QVERIFY(editor);
            for (const LookupDef &lookup : editor->definition().lookups) {
                for (const bool stored : {true, false}) {
                    for (const bool picks : {true, false}) {
                        QTest::addRow("%s %s %s %s", qPrintable(name), qPrintable(lookup.button),
                                      stored ? "stored" : "empty", picks ? "pick" : "close")
                            << name << lookup.button << stored << picks;
                    }
                }
            }
        }
    }
    void lookupLeavesTheEditorAsItWas()
    {
        QFETCH(QString, editor);
        QFETCH(QString, button);
        QFETCH(bool, stored);
        QFETCH(bool, picks);
        QVERIFY(openRegisteredEditor(editor));
        LookupDef lookup;
        for (const LookupDef &l : m_editor->definition().lookups) {
            if (l.button == button)
                lookup = l;
        }
        const QString category = lookup.categoryFor(1);
        f->db.exec(QStringLiteral("INSERT INTO SVALGBOX (VALGTYPE, VALGNAVN, VALGALFA, VALGTEKST) "
                                  "VALUES (1, '%1', '%2', 'Tekst')")
                       .arg(category, PickedValue));
        const QString lookupColumn = columnOf(lookup.field);
        if (stored) {
            saveNew(QStringLiteral("Anna"));
            saveNew(QStringLiteral("Bent"));
            clickNameEntry(0);
            QCOMPARE(box(firstField())->text(), QStringLiteral("Anna"));
            action("New")->trigger();
        }
        QCOMPARE(m_editor->editMode(), EditorBase::EditMode::Add);
        QTest::keyClicks(box(firstField()), QStringLiteral("Nyt"));
        const int before = count();
        const int selected = m_editor->selectedIndex();

        bool lookupInFront = false;
        int rowsShown = -1;
        QTimer::singleShot(0, &f->area, [&] {
            SVALGBOX *lookupWindow = f->lookupWindow();
            if (!lookupWindow)
                return;
            lookupInFront = f->area.activeSubWindow() && f->area.activeSubWindow()->widget() == lookupWindow;
            rowsShown = lookupWindow->grid()->gridModel()->resultRowCount();
            if (picks)
                EditorHarness::pick(*lookupWindow, PickedValue);
            else
                lookupWindow->close();
            if (!f->ctx.lookup.Category.isEmpty()) {
                f->lookupLeftPending = true;
                f->ctx.setLookupCategory(QString());
            }
        });
        auto *dots = m_editor->findChild<QPushButton *>(button);
        QVERIFY(dots);
        QTest::mouseClick(dots, Qt::LeftButton);
        QVERIFY(!f->lookupLeftPending);
        QVERIFY2(lookupInFront, "the lookup window is the active window while it is open");
        QVERIFY(rowsShown > 0);

        // Exactly as before the lookup, with the value picked.
        QCOMPARE(m_editor->editMode(), EditorBase::EditMode::Add);
        QCOMPARE(action("Delete")->property("tag").toString(), QStringLiteral("Cancel"));
        QCOMPARE(action("Delete")->toolTip(), QStringLiteral("Annuler (F4)"));
        QVERIFY(!action("New")->isEnabled());
        QVERIFY(!list()->isEnabled());
        QCOMPARE(m_editor->selectedIndex(), selected);
        QCOMPARE(box(firstField())->text(), QStringLiteral("Nyt"));
        QCOMPARE(box(lookup.field)->text(), picks ? PickedValue : QString());
        QTRY_COMPARE(QApplication::focusWidget(), box(lookup.field));
        QCOMPARE(count(), before);

        if (picks) {
            action("Save")->trigger();
            QCOMPARE(count(), before + 1);
            QCOMPARE(count(QStringLiteral("%1 = 'Nyt' AND %2 = '%3'").arg(columnOf(firstField()), lookupColumn, PickedValue)),
                     1);
            QCOMPARE(count(QStringLiteral("%1 = '%2'").arg(lookupColumn, PickedValue)), 1);
        } else {
            // F4 while the new record is typed cancels it: no question, nothing deleted.
            action("Delete")->trigger();
            QVERIFY(f->dialogs.shown().isEmpty());
            QCOMPARE(count(), before);
            if (stored) {
                QCOMPARE(m_editor->editMode(), EditorBase::EditMode::Browse);
                QCOMPARE(box(firstField())->text(), QStringLiteral("Anna"));
            }
        }
        QVERIFY(f->dialogs.shown().isEmpty());
    }

    // Short boxes show all they can hold; the date box its ten characters.
    void shortBoxesShowWhatTheyHold_data()
    {
        QTest::addColumn<QString>("editor");
        for (const QString &name : registeredEditors())
            QTest::newRow(qPrintable(name)) << name;
    }
    void shortBoxesShowWhatTheyHold()
    {
        QFETCH(QString, editor);
        QVERIFY(openRegisteredEditor(editor));
        for (const FieldDef &field : m_editor->definition().fields) {
            QLineEdit *line = box(field.control);
            if (!line || field.maxLength <= 0 || field.maxLength > 20 || line->isReadOnly())
                continue;
            // Digits and blanks as telephone numbers and dates have them.
            const QString widest = field.keyFilter == KeyFilter::Date ? QStringLiteral("00-00-0000")
                                                        : QStringLiteral("+45 20 30 40 50 6070").left(field.maxLength);
            line->setText(widest);
            line->home(false);
            QStyleOptionFrame option;
            option.initFrom(line);
            const QRect room = line->style()->subElementRect(QStyle::SE_LineEditContents, &option, line);
            const QMargins margins = line->textMargins();
            QVERIFY2(line->fontMetrics().horizontalAdvance(widest) <= room.width() - margins.left() - margins.right() - 4,
                     qPrintable(field.control));
        }
    }

    // Enabled and disabled toolbar buttons look different.
    void toolbarPicturesShowTheirState_data()
    {
        QTest::addColumn<QString>("editor");
        for (const QString &name : registeredEditors())
            QTest::newRow(qPrintable(name)) << name;
    }
    void toolbarPicturesShowTheirState()
    {
        QFETCH(QString, editor);
        QVERIFY(openRegisteredEditor(editor));
        for (QAction *tool : m_editor->findChild<QToolBar *>(QStringLiteral("Toolbar1"))->actions()) {
            if (tool->isSeparator())
                continue;
            const QImage normal = tool->icon().pixmap(24, QIcon::Normal).toImage().convertToFormat(QImage::Format_ARGB32);
            const QImage disabled =
                tool->icon().pixmap(24, QIcon::Disabled).toImage().convertToFormat(QImage::Format_ARGB32);
            QVERIFY2(!normal.isNull() && normal.size() == disabled.size(), qPrintable(tool->objectName()));
            // The enabled picture is in colour: its most saturated pixels stand
            // out from the grey of a disabled one.
            int coloured = 0;
            for (int y = 0; y < normal.height(); ++y) {
                for (int x = 0; x < normal.width(); ++x) {
                    const QColor c = normal.pixelColor(x, y);
                    if (c.alpha() > 128 && c.hsvSaturation() > 90 && c.value() > 60)
                        ++coloured;
                }
            }
            QVERIFY2(coloured >= 8, qPrintable(tool->objectName() + QStringLiteral(": no colour")));
        }
    }

private:
    static void editorRows();
    static void refusalRows();
    static void searchRows();
    // The editor of the current row, opened over the stored `names`.
    EditorBase *openEditor(const QStringList &names = {});
    // The editor (over one stored record) or search window of the current row.
    QWidget *openAnyWindow();
    // The shown record is the list's selected entry and the stored row of the current key.
    void verifyShown(EditorBase *editor, int index);
    static void verifyState(EditorBase *editor, bool newRecord);

    std::unique_ptr<Fixture> f;
    const EditorDescription *d = nullptr;
    EditorBase *m_editor = nullptr; // the registered editor of the current row

    // An editor as the user opens it, in the active MDI area.
    EditorBase *openRegisteredEditor(const QString &name)
    {
        f->area.activateWindow();
        if (!QTest::qWaitForWindowActive(&f->area))
            return nullptr;
        m_editor = f->open<EditorBase>(name);
        return m_editor;
    }
    QAction *action(const char *key) const
    {
        return m_editor->findChild<QToolBar *>(QStringLiteral("Toolbar1"))->findChild<QAction *>(QString::fromLatin1(key));
    }
    QLineEdit *box(const QString &name) const { return m_editor->findChild<QLineEdit *>(name); }
    QListView *list() const { return m_editor->findChild<QListView *>(QStringLiteral("lstNavne")); }
    QString firstField() const { return m_editor->definition().firstRequiredField; }
    QString columnOf(const QString &control) const
    {
        for (const FieldDef &field : m_editor->definition().fields) {
            if (field.control == control)
                return field.columnName();
        }
        return control;
    }
    int count(const QString &where = {}) { return f->db.count(m_editor->definition().table, where); }
    int keyOf(const QString &name)
    {
        const EditorDefinition &d = m_editor->definition();
        return f->db
            .scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = '%4'").arg(d.keyColumn, d.table, columnOf(firstField()), name))
            .toInt();
    }

    // A new record with only its first required field, through the window.
    void saveNew(const QString &name)
    {
        if (m_editor->editMode() == EditorBase::EditMode::Browse)
            action("New")->trigger();
        QTest::keyClicks(box(firstField()), name);
        action("Save")->trigger();
        QCOMPARE(m_editor->editMode(), EditorBase::EditMode::Browse);
    }

    void clickNameEntry(int index)
    {
        QListView *names = list();
        const QModelIndex entry = names->model()->index(index, 0);
        names->scrollTo(entry);
        QTest::mouseClick(names->viewport(), Qt::LeftButton, {}, names->visualRect(entry).center());
    }

    int entryContaining(const QString &text) const
    {
        const QStringList texts = m_editor->names()->texts();
        int found = -1;
        for (int i = 0; i < texts.size(); ++i) {
            if (texts.at(i).contains(text)) {
                if (found >= 0)
                    return -2; // more than once
                found = i;
            }
        }
        return found;
    }
};

void TstConformance::init()
{
    f = std::make_unique<Fixture>();
    d = nullptr;
    m_editor = nullptr;
}

void TstConformance::cleanup()
{
    QVERIFY2(f->dialogs.unexpected().isEmpty(), qPrintable(f->dialogs.unexpected().join(QLatin1String(" | "))));
    f.reset();
    verifyNoWindowsLeft();
}

void TstConformance::editorRows()
{
    QTest::addColumn<QString>("window");
    for (const EditorDescription &e : editorDescriptions())
        QTest::newRow(qPrintable(e.window)) << e.window;
}

void TstConformance::refusalRows()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("write");
    for (const EditorDescription &e : editorDescriptions()) {
        for (const Write &w : writes())
            QTest::addRow("%s %s", qPrintable(e.window), w.name) << e.window << QString::fromLatin1(w.name);
    }
}

void TstConformance::searchRows()
{
    QTest::addColumn<QString>("window");
    for (const SearchDescription &s : searchDescriptions())
        QTest::newRow(qPrintable(s.window)) << s.window;
}

EditorBase *TstConformance::openEditor(const QStringList &names)
{
    QFETCH(QString, window);
    d = editorDescription(window);
    if (!d)
        return nullptr;
    for (const QString &name : names)
        d->store(f->db, name);
    return f->open<EditorBase>(window);
}

QWidget *TstConformance::openAnyWindow()
{
    QFETCH(QString, window);
    QFETCH(bool, filled);
    if (filled)
        editorDescription(window)->store(f->db, QStringLiteral("Anna"));
    return f->open<QWidget>(window);
}

// The controls that the browse and new-record states switch.
void TstConformance::verifyState(EditorBase *editor, bool newRecord)
{
    QCOMPARE(editor->editMode(), newRecord ? EditorBase::EditMode::Add : EditorBase::EditMode::Browse);
    QCOMPARE(editor->findChild<QListView *>(QStringLiteral("lstNavne"))->isEnabled(), !newRecord);
    for (const char *key : {"New", "First", "Previus", "Next", "Last", "CopyRecord", "Search", "Print"})
        QVERIFY2(findAction(editor, QString::fromLatin1(key))->isEnabled() == !newRecord, key);
    for (const char *key : {"Save", "Help", "Delete"})
        QVERIFY2(findAction(editor, QString::fromLatin1(key))->isEnabled(), key);
    QCOMPARE(findAction(editor, QStringLiteral("Delete"))->property("tag").toString(),
             newRecord ? QStringLiteral("Cancel") : QStringLiteral("Delete"));
    for (const DataGrid *grid : editor->findChildren<DataGrid *>())
        QVERIFY2(grid->isEnabled() == !newRecord, qPrintable(grid->objectName()));
}

void TstConformance::verifyShown(EditorBase *editor, int index)
{
    QCOMPARE(editor->selectedIndex(), index);
    const int key = f->ctx.currentKey(editor->definition().collection);
    QCOMPARE(key, editor->names()->key(index));
    QCOMPARE(editor->fieldText(d->requiredField), f->requiredOf(*d, key));
    QCOMPARE(editor->editMode(), EditorBase::EditMode::Browse);
}

void TstConformance::everyControlHasAName_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("filled");
    for (const EditorDescription &e : editorDescriptions())
        QTest::addRow("%s", qPrintable(e.window)) << e.window << true;
    for (const SearchDescription &s : searchDescriptions())
        QTest::addRow("%s", qPrintable(s.window)) << s.window << false;
}

// A screen reader names every control the keyboard reaches, on every page of
// the tab control: by its own name, its label or its text; and Tab reaches
// every control that takes focus.
void TstConformance::everyControlHasAName()
{
    QWidget *opened = openAnyWindow();
    QVERIFY(opened);
    const QStringList faults = unnamedControls(opened) + unreachableControls(opened);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1String(", "))));
}

// Alt and a label's underlined letter move the cursor to the label's field;
// where several controls share the letter, pressing it again goes on to the
// next of them until it gets there.
void TstConformance::accessKeysReachTheirFields()
{
    QWidget *opened = openAnyWindow();
    QVERIFY(opened);
    QHash<QKeySequence, int> sharing;
    for (QWidget *w : opened->findChildren<QWidget *>()) {
        QString text;
        if (auto *label = qobject_cast<QLabel *>(w))
            text = label->buddy() ? label->text() : QString();
        else if (auto *button = qobject_cast<QAbstractButton *>(w))
            text = button->text();
        const QKeySequence key = QKeySequence::mnemonic(text);
        if (!key.isEmpty() && w->isVisibleTo(opened))
            ++sharing[key];
        if (auto *tabs = qobject_cast<QTabBar *>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                ++sharing[QKeySequence::mnemonic(tabs->tabText(i))];
        }
    }
    QStringList missed;
    for (QLabel *label : opened->findChildren<QLabel *>()) {
        QWidget *buddy = label->buddy();
        if (!buddy || !label->isVisibleTo(opened) || !buddy->isEnabled())
            continue;
        const QKeySequence key = QKeySequence::mnemonic(label->text());
        if (key.isEmpty())
            continue;
        QWidget *target = buddy->focusProxy() ? buddy->focusProxy() : buddy;
        bool reached = false;
        for (int press = 0; press <= sharing.value(key) && !reached; ++press) {
            QWidget *start = QApplication::focusWidget();
            QVERIFY(start);
            QTest::keyClick(start, key[0].key(), key[0].keyboardModifiers());
            reached = QApplication::focusWidget() == target;
        }
        if (!reached)
            missed << QStringLiteral("%1 -> %2").arg(label->text(), buddy->objectName());
    }
    QVERIFY2(missed.isEmpty(), qPrintable(missed.join(QLatin1String("; "))));
}

// Every window the program registers is an editor or a search window this
// suite describes, or one it knows to be neither.
void TstConformance::everyRegisteredWindowIsDescribed()
{
    int editors = 0, searches = 0;
    for (const QString &name : f->registry.names()) {
        if (notEditorsNorSearches.contains(name))
            continue;
        std::unique_ptr<QWidget> window(f->registry.create(name, f->ctx, nullptr));
        QVERIFY2(window, qPrintable(name));
        if (auto *editor = qobject_cast<EditorBase *>(window.get())) {
            QVERIFY2(editorDescription(name), qPrintable(name + QStringLiteral(" is an editor no case describes")));
            ++editors;
            if (!editor->definition().childGrids.isEmpty())
                QVERIFY2(!editorDescription(name)->badGrid.isEmpty() || !editorDescription(name)->noBadCell.isEmpty(),
                         qPrintable(name + QStringLiteral(" has grids but no cell that cannot be written")));
        } else if (qobject_cast<SearchBase *>(window.get())) {
            const SearchDescription *s = searchDescription(name);
            QVERIFY2(s, qPrintable(name + QStringLiteral(" is a search window no case describes")));
            QVERIFY2(editorDescription(s->editor), qPrintable(s->editor));
            ++searches;
        } else {
            QFAIL(qPrintable(name + QStringLiteral(" is neither an editor nor a search window")));
        }
    }
    QCOMPARE(editors, editorDescriptions().size());
    QCOMPARE(searches, searchDescriptions().size());
}

void TstConformance::editorOpens_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("stored");
    for (const EditorDescription &e : editorDescriptions()) {
        QTest::addRow("%s empty", qPrintable(e.window)) << e.window << 0;
        QTest::addRow("%s filled", qPrintable(e.window)) << e.window << 3;
    }
}

// Empty, it waits for a new record with the cursor in the required field;
// filled, it shows the first entry.
void TstConformance::editorOpens()
{
    QFETCH(int, stored);
    const QStringList names = QStringList{QStringLiteral("Anna"), QStringLiteral("Bent"), QStringLiteral("Carl")}.mid(
        0, stored);
    EditorBase *editor = openEditor(names);
    QVERIFY(editor);
    QCOMPARE(editor->names()->count(), stored);
    QCOMPARE(f->dialogs.shown().size(), 0);
    verifyState(editor, stored == 0);
    if (stored == 0) {
        QCOMPARE(editor->fieldText(d->requiredField), QString());
        QTRY_COMPARE(QApplication::focusWidget(), editor->findChild<QWidget *>(d->requiredField));
        return;
    }
    verifyShown(editor, 0);
}

void TstConformance::requiredFieldMissingStoresNothing()
{
    EditorBase *editor = openEditor();
    QVERIFY(editor);
    d->fill(editor, QString());
    trigger(editor, QStringLiteral("Save"));
    QCOMPARE(f->dialogs.texts(), QStringList{d->requiredMessage});
    QCOMPARE(f->db.count(d->table), 0);
    QCOMPARE(editor->editMode(), EditorBase::EditMode::Add);
    QCOMPARE(editor->names()->count(), 0);
    QTRY_COMPARE(QApplication::focusWidget(), editor->findChild<QWidget *>(d->requiredField));
}

void TstConformance::saveNewAndEdited()
{
    EditorBase *editor = openEditor();
    QVERIFY(editor);
    d->fill(editor, QStringLiteral("Anna"));
    trigger(editor, QStringLiteral("Save"));
    QCOMPARE(f->db.count(d->table), 1);
    const int key = f->keyOf(*d, QStringLiteral("Anna"));
    QVERIFY(key > 0);
    QCOMPARE(editor->names()->count(), 1);
    verifyShown(editor, 0);

    fillBox(editor, d->requiredField, QStringLiteral("Berit"));
    trigger(editor, QStringLiteral("Save"));
    QCOMPARE(f->db.count(d->table), 1);
    QCOMPARE(f->requiredOf(*d, key), QStringLiteral("Berit"));
    QVERIFY2(editor->names()->text(0).contains(QStringLiteral("Berit")), qPrintable(editor->names()->text(0)));
    QCOMPARE(f->dialogs.shown().size(), 0);
}

void TstConformance::copy()
{
    EditorBase *editor = openEditor({QStringLiteral("Anna")});
    QVERIFY(editor);
    f->dialogs.answer(QStringLiteral("Kopi"));
    trigger(editor, QStringLiteral("CopyRecord"));
    QCOMPARE(f->dialogs.shown().size(), 1);
    QCOMPARE(f->dialogs.shown().first().kind, QStringLiteral("input"));
    QCOMPARE(f->db.count(d->table), 2);
    QCOMPARE(f->db.count(d->table, QStringLiteral("%1 = 'Kopi'").arg(d->copyColumn)), 1);
    QCOMPARE(f->db.count(d->table, QStringLiteral("%1 = 'Anna'").arg(d->requiredColumn())), 1);
    QCOMPARE(editor->names()->count(), 2);
    verifyShown(editor, 1);
    QCOMPARE(f->ctx.currentKey(editor->definition().collection),
             f->db.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = 'Kopi'")
                              .arg(d->keyColumn, d->table, d->copyColumn))
                 .toInt());
}

void TstConformance::deleteRecords()
{
    EditorBase *editor = openEditor({QStringLiteral("Anna"), QStringLiteral("Bent")});
    QVERIFY(editor);
    const int shown = f->ctx.currentKey(editor->definition().collection);
    f->dialogs.answer(true);
    trigger(editor, QStringLiteral("Delete"));
    QCOMPARE(f->dialogs.shown().size(), 1);
    QCOMPARE(f->dialogs.shown().first().kind, QStringLiteral("question"));
    QCOMPARE(f->db.count(d->table), 1);
    QCOMPARE(f->db.count(d->table, QStringLiteral("%1 = %2").arg(d->keyColumn).arg(shown)), 0);
    QCOMPARE(editor->names()->count(), 1);
    verifyShown(editor, 0);

    // The last one gone: a new record waits.
    f->dialogs.answer(true);
    trigger(editor, QStringLiteral("Delete"));
    QCOMPARE(f->db.count(d->table), 0);
    QCOMPARE(editor->names()->count(), 0);
    QCOMPARE(editor->editMode(), EditorBase::EditMode::Add);
    QCOMPARE(editor->fieldText(d->requiredField), QString());
}

void TstConformance::moves()
{
    EditorBase *editor = openEditor({QStringLiteral("Anna"), QStringLiteral("Bent"), QStringLiteral("Carl")});
    QVERIFY(editor);
    const QList<std::pair<const char *, int>> steps{{"Last", 2}, {"Next", 2},  {"Previus", 1},
                                                    {"First", 0}, {"Previus", 0}, {"Next", 1}};
    for (const auto &[button, index] : steps) {
        trigger(editor, QString::fromLatin1(button));
        verifyShown(editor, index);
        if (QTest::currentTestFailed())
            qWarning("after %s", button);
    }
    // In new-record state the moves, called by name as the main window's
    // F5 to F8 call them, change nothing.
    trigger(editor, QStringLiteral("New"));
    d->fill(editor, QStringLiteral("Dora"));
    for (const char *move : {"MoveFirst", "MovePrevius", "MoveNext", "MoveLast"})
        QVERIFY(QMetaObject::invokeMethod(editor, move));
    verifyState(editor, true);
    QCOMPARE(editor->fieldText(d->requiredField), QStringLiteral("Dora"));
    QCOMPARE(f->dialogs.shown().size(), 0);
}

// F4 in new-record state drops what was typed and shows the stored record again.
void TstConformance::cancelInNewRecordState()
{
    EditorBase *editor = openEditor({QStringLiteral("Anna")});
    QVERIFY(editor);
    trigger(editor, QStringLiteral("New"));
    verifyState(editor, true);
    QCOMPARE(editor->fieldText(d->requiredField), QString());
    d->fill(editor, QStringLiteral("Halv"));
    trigger(editor, QStringLiteral("Delete"));
    verifyState(editor, false);
    verifyShown(editor, 0);
    QCOMPARE(editor->fieldText(d->requiredField), QStringLiteral("Anna"));
    QCOMPARE(f->db.count(d->table), 1);

    // The list read again meanwhile (an import): cancelling still shows the
    // record whose entry stays selected, not the first one.
    d->store(f->db, QStringLiteral("Bent"));
    QVERIFY(QMetaObject::invokeMethod(editor, "ReloadNames"));
    trigger(editor, QStringLiteral("Last"));
    verifyShown(editor, 1);
    trigger(editor, QStringLiteral("New"));
    d->fill(editor, QStringLiteral("Halv"));
    QVERIFY(QMetaObject::invokeMethod(editor, "ReloadNames"));
    trigger(editor, QStringLiteral("Delete"));
    verifyState(editor, false);
    verifyShown(editor, 1);
    QCOMPARE(editor->fieldText(d->requiredField), QStringLiteral("Bent"));
    QCOMPARE(f->dialogs.shown().size(), 0);
}

// A record deleted behind the window's back: said so, its entry goes, the next one shows.
void TstConformance::entryDeletedMeanwhile_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("how");
    for (const EditorDescription &e : editorDescriptions()) {
        for (const char *how : {"Next", "click", "Down", "set current"})
            QTest::addRow("%s %s", qPrintable(e.window), how) << e.window << QString::fromLatin1(how);
    }
}

// A record deleted elsewhere, reached from the toolbar, by a click on its
// entry or by the arrow key in the list: said so, and the entry goes. The
// list is told of the removal only after it has finished telling of the
// selection, so the view holds no index past its rows (Qt warns of one when
// the next entry goes).
void TstConformance::entryDeletedMeanwhile()
{
    QFETCH(QString, how);
    QTest::failOnWarning(QRegularExpression(QStringLiteral("Invalid index")));
    EditorBase *editor = openEditor({QStringLiteral("Anna"), QStringLiteral("Bent")});
    QVERIFY(editor);
    const int gone = editor->names()->key(1);
    f->db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = %3").arg(d->table, d->keyColumn).arg(gone));
    auto *list = editor->findChild<QListView *>(QStringLiteral("lstNavne"));
    if (how == QLatin1String("Next")) {
        trigger(editor, QStringLiteral("Next"));
    } else if (how == QLatin1String("click")) {
        clickEntry(list, 1);
    } else if (how == QLatin1String("Down")) {
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Down);
    } else {
        // As an assistive tool or a script may select it.
        list->setCurrentIndex(list->model()->index(1, 0));
    }
    QCOMPARE(f->dialogs.shown().size(), 1);
    QCOMPARE(f->dialogs.shown().first().kind, QStringLiteral("message"));
    QTRY_COMPARE(editor->names()->count(), 1);
    QCOMPARE(editor->names()->indexOfKey(gone), -1);
    verifyShown(editor, 0);

    // The last entry goes as well, deleted from the window.
    f->dialogs.answer(true);
    trigger(editor, QStringLiteral("Delete"));
    QTRY_COMPARE(editor->names()->count(), 0);
    QCOMPARE(editor->editMode(), EditorBase::EditMode::Add);
}

// A table that cannot be read: the error dialog with the window's caption,
// and "Luk funktion" leaves no window behind.
void TstConformance::unreadableTableClosesTheWindow()
{
    QFETCH(QString, window);
    d = editorDescription(window);
    f->db.exec(QStringLiteral("ALTER TABLE %1 RENAME TO FJK_GONE").arg(d->table));
    f->dialogs.answerError(ErrorAnswer::Close);
    QWidget *opened = f->ctx.openWindow(window);
    QCOMPARE(f->dialogs.shown().size(), 1);
    QCOMPARE(f->dialogs.shown().first().kind, QStringLiteral("error"));
    QVERIFY(errorNumber(f->dialogs.shown().first()) != 0);
    QVERIFY(!f->dialogs.shown().first().error.place.isEmpty());
    QVERIFY(!opened);
    QTRY_VERIFY(!f->host->find(window));
    QVERIFY(f->area.subWindowList().isEmpty());
}

// "Forsøg igen" runs the refused write once more: done once, no duplicate row.
void TstConformance::refusalRetriedOnce()
{
    QFETCH(QString, write);
    const Write *w = writeNamed(write);
    EditorBase *editor = openEditor(w->stored);
    QVERIFY(editor);
    refuse(f->db, d->table, w->event);
    f->dialogs.onError = [this](const ErrorReport &) { f->db.exec(QStringLiteral("DROP TRIGGER FJK_REFUSE")); };
    runWrite(*w, *d, editor, f->dialogs, ErrorAnswer::Retry);

    QCOMPARE(f->dialogs.pendingAnswers(), 0);
    const ScriptedDialogs::Shown &shown = f->dialogs.shown().last();
    QCOMPARE(shown.kind, QStringLiteral("error"));
    QVERIFY2(shown.text.contains(QStringLiteral("afvist af prøven")), qPrintable(shown.text));
    QVERIFY(errorNumber(shown) != 0);
    QCOMPARE(shown.error.place, editor->windowTitle());
    QCOMPARE(std::count_if(f->dialogs.shown().cbegin(), f->dialogs.shown().cend(),
                           [](const ScriptedDialogs::Shown &x) { return x.kind == QLatin1String("error"); }),
             1);
    QCOMPARE(requiredFields(f->db, *d), w->after);
    QCOMPARE(editor->names()->count(), w->after.size());
    QVERIFY(f->host->find(d->window));
    verifyShown(editor, editor->selectedIndex());
}

void TstConformance::refusalClosesTheWindow()
{
    QFETCH(QString, write);
    const Write *w = writeNamed(write);
    EditorBase *editor = openEditor(w->stored);
    QVERIFY(editor);
    refuse(f->db, d->table, w->event);
    QStringList before = w->stored;
    before.sort();
    runWrite(*w, *d, editor, f->dialogs, ErrorAnswer::Close);
    QCOMPARE(f->dialogs.pendingAnswers(), 0);
    QCOMPARE(f->dialogs.shown().last().kind, QStringLiteral("error"));
    QTRY_VERIFY(!f->host->find(d->window));
    QCOMPARE(requiredFields(f->db, *d), before);
    QCOMPARE(f->exitCode, -1);
}

// In a child process, as "Afslut" ends the whole program.
void TstConformance::errorEndsTheProgram_data()
{
    editorRows();
    for (const SearchDescription &search : searchDescriptions())
        QTest::newRow(qPrintable(search.window)) << search.window;
}

void TstConformance::errorEndsTheProgram()
{
    QFETCH(QString, window);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(ChildScenario), QStringLiteral("error-ends:") + window);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForStarted());
    QVERIFY(child.waitForFinished(120000));
    const QString out = QString::fromLocal8Bit(child.readAllStandardOutput());
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QVERIFY2(out.contains(QStringLiteral("error dialog")), qPrintable(out));
    QVERIFY2(!out.contains(QLatin1String(StillRunning)), qPrintable(out));
    QCOMPARE(child.exitCode(), static_cast<int>(ErrorAnswer::End));
}

// The main window closed while another program is in front (from the task
// bar): every window closes, the active one among them, although none of its
// controls ever had the focus. What the MDI area tells a window that has
// closed (the activation moving on) finds nothing left to run on.
void TstConformance::programEndsWithAWindowThatNeverHadTheFocus()
{
    QFETCH(QString, window);
    if (const EditorDescription *editor = editorDescription(window))
        editor->store(f->db, QStringLiteral("Anna"));
    else
        editorDescription(searchDescription(window)->editor)->store(f->db, QStringLiteral("Anna"));
    WindowRegistry registry;
    registerAppWindows(registry);
    registerEditorWindows(registry);
    registerSearchWindows(registry);
    AppContext ctx(f->db.db(), f->dialogs);
    ctx.ownDatabaseName = f->ctx.ownDatabaseName;
    ctx.exitProgram = [](int) {};
    SMain main(ctx, registry);
    main.resize(1400, 1000);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QWidget otherProgram;
    otherProgram.show();
    otherProgram.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&otherProgram));

    QPointer<QWidget> opened = ctx.openWindow(window);
    QVERIFY(opened);
    QCOMPARE(main.host().activeChild(), opened.data());
    QVERIFY(!opened->isAncestorOf(QApplication::focusWidget()));

    f->dialogs.answer(true);
    QVERIFY(main.close());
    QCOMPARE(f->dialogs.texts(), QStringList{QStringLiteral("Skal Fjordkisten afsluttes")});
    QTRY_VERIFY(!opened);
}

void TstConformance::closingWithAnUnwritableGridRow_data()
{
    QTest::addColumn<QString>("window");
    for (const EditorDescription &e : editorDescriptions()) {
        if (!e.badGrid.isEmpty())
            QTest::newRow(qPrintable(e.window + u' ' + e.badGrid)) << e.window;
    }
}

// The close is refused with the grid's message; what was typed stays.
void TstConformance::closingWithAnUnwritableGridRow()
{
    EditorBase *editorWindow = openEditor({QStringLiteral("Anna")});
    QVERIFY(editorWindow);
    auto *grid = editorWindow->findChild<DataGrid *>(d->badGrid);
    QVERIFY(grid);
    if (auto *tabs = editorWindow->findChild<QTabWidget *>(QStringLiteral("SSTab1"))) {
        for (int page = 0; page < tabs->count(); ++page) {
            if (tabs->widget(page)->isAncestorOf(grid))
                tabs->setCurrentIndex(page);
        }
    }
    GridModel *model = grid->gridModel();
    const int row = model->rowCount() - 1;
    QVERIFY(model->isNewRow(row));
    const QModelIndex cell = model->index(row, model->columnForField(d->badField));
    grid->setFocus();
    grid->setCurrentIndex(cell);
    // Pasted into the open cell, as typing refuses what the column cannot hold.
    grid->edit(cell);
    auto *editor = qobject_cast<QLineEdit *>(grid->indexWidget(cell));
    QVERIFY(editor);
    QApplication::clipboard()->setText(d->badValue);
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Return);
    QVERIFY(model->isDirty(row));

    auto *sub = qobject_cast<QMdiSubWindow *>(editorWindow->parentWidget());
    QVERIFY(sub);
    sub->close();
    QCoreApplication::processEvents();
    QVERIFY(f->host->find(d->window));
    QVERIFY(editorWindow->isVisible());
    QCOMPARE(f->dialogs.shown().size(), 1);
    QCOMPARE(f->dialogs.shown().first().kind, QStringLiteral("message"));
    QCOMPARE(lastErrorNumber(f->dialogs), ErrorNo::TypeMismatch);
    QVERIFY2(f->dialogs.texts().first().contains(d->badValue), qPrintable(f->dialogs.texts().first()));
    QVERIFY(model->isDirty(row));
    QCOMPARE(cell.data().toString(), d->badValue);

    // Put right, the window closes with the row written.
    model->revertRow(row);
    sub->close();
    QTRY_VERIFY(!f->host->find(d->window));
}

void TstConformance::searchOpens_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("stored");
    for (const SearchDescription &s : searchDescriptions()) {
        QTest::addRow("%s empty", qPrintable(s.window)) << s.window << 0;
        QTest::addRow("%s filled", qPrintable(s.window)) << s.window << 2;
    }
}

// It opens with empty criteria and runs nothing until asked.
void TstConformance::searchOpens()
{
    QFETCH(QString, window);
    QFETCH(int, stored);
    const SearchDescription *s = searchDescription(window);
    const EditorDescription *e = editorDescription(s->editor);
    for (int i = 0; i < stored; ++i)
        e->store(f->db, QStringLiteral("Navn%1").arg(i));
    auto *search = f->open<SearchBase>(window);
    QVERIFY(search);
    QCOMPARE(search->objectName(), window);
    QCOMPARE(search->gridModel()->resultRowCount(), 0);
    QCOMPARE(search->lastQuery(), QString());
    QCOMPARE(search->criterion(s->criterion)->text(), QString());
    QCOMPARE(f->dialogs.shown().size(), 0);
}

// Also when the grid shows an earlier result: it stays.
void TstConformance::searchWithoutCriteriaRunsNothing()
{
    QFETCH(QString, window);
    const SearchDescription *s = searchDescription(window);
    const EditorDescription *e = editorDescription(s->editor);
    e->store(f->db, QStringLiteral("Anna"));
    auto *search = f->open<SearchBase>(window);
    QVERIFY(search);
    trigger(search, QStringLiteral("Søg"));
    QTest::keyClick(search->criterion(s->criterion), Qt::Key_Return);
    QCOMPARE(search->lastQuery(), QString());
    QCOMPARE(search->gridModel()->resultRowCount(), 0);

    fillBox(search, s->criterion, QStringLiteral("Anna"));
    trigger(search, QStringLiteral("Søg"));
    const QString query = search->lastQuery();
    QCOMPARE(search->gridModel()->resultRowCount(), 1);
    QLineEdit *box = fillBox(search, s->criterion, QString());
    QTest::keyClick(box, Qt::Key_Return);
    trigger(search, QStringLiteral("Søg"));
    QCOMPARE(search->lastQuery(), query);
    QCOMPARE(search->gridModel()->resultRowCount(), 1);
    QCOMPARE(f->dialogs.shown().size(), 0);
}

void TstConformance::showDataOpensTheEditorOnTheHit_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("doubleClick");
    QTest::addColumn<bool>("editorOpen"); // already open on another record
    for (const SearchDescription &s : searchDescriptions()) {
        QTest::addRow("%s button", qPrintable(s.window)) << s.window << false << false;
        QTest::addRow("%s double click", qPrintable(s.window)) << s.window << true << false;
        QTest::addRow("%s editor open", qPrintable(s.window)) << s.window << false << true;
    }
}

void TstConformance::showDataOpensTheEditorOnTheHit()
{
    QFETCH(QString, window);
    QFETCH(bool, doubleClick);
    QFETCH(bool, editorOpen);
    const SearchDescription *s = searchDescription(window);
    d = editorDescription(s->editor);
    for (const char *name : {"Anna", "Bent", "Carl"})
        d->store(f->db, QString::fromLatin1(name));
    const int bent = f->keyOf(*d, QStringLiteral("Bent"));
    if (editorOpen) {
        auto *editor = f->open<EditorBase>(s->editor);
        QVERIFY(editor);
        QVERIFY(editor->fieldText(d->requiredField) != QLatin1String("Bent"));
    }
    auto *search = f->open<SearchBase>(window);
    QVERIFY(search);
    fillBox(search, s->criterion, QStringLiteral("Bent"));
    trigger(search, QStringLiteral("Søg"));
    QCOMPARE(search->gridModel()->resultRowCount(), 1);
    int column = 0;
    while (search->grid()->isColumnHidden(column))
        ++column;
    QCOMPARE(f->host->find(s->editor) != nullptr, editorOpen);
    if (doubleClick) {
        doubleClickEntry(search->grid(), search->gridModel()->index(0, column));
    } else {
        clickEntry(search->grid(), 0, column);
        trigger(search, QStringLiteral("Open"));
    }

    auto *editor = qobject_cast<EditorBase *>(f->host->find(s->editor));
    QVERIFY(editor);
    QCOMPARE(f->host->activeChild(), editor);
    QCOMPARE(f->ctx.currentKey(editor->definition().collection), bent);
    QTRY_COMPARE(editor->fieldText(d->requiredField), QStringLiteral("Bent"));
    verifyShown(editor, editor->names()->indexOfKey(bent));
    QCOMPARE(f->dialogs.shown().size(), 0);
}

// The editor holds a new record being typed when the search window shows
// another record in it: the record found is shown, the one being typed is
// dropped as unsaved edits are, and a save then never stores a copy of the
// record shown.
void TstConformance::showDataWhileANewRecordIsTyped()
{
    QFETCH(QString, window);
    const SearchDescription *s = searchDescription(window);
    d = editorDescription(s->editor);
    for (const char *name : {"Anna", "Bent"})
        d->store(f->db, QString::fromLatin1(name));
    auto *editor = f->open<EditorBase>(s->editor);
    QVERIFY(editor);
    trigger(editor, QStringLiteral("New"));
    d->fill(editor, QStringLiteral("Xenia"));
    auto *search = f->open<SearchBase>(window);
    QVERIFY(search);
    // Back in the editor without another record asked for: it goes on as it was.
    f->area.setActiveSubWindow(qobject_cast<QMdiSubWindow *>(editor->parentWidget()));
    QTRY_COMPARE(f->host->activeChild(), editor);
    QCOMPARE(editor->fieldText(d->requiredField), QStringLiteral("Xenia"));
    QCOMPARE(editor->editMode(), EditorBase::EditMode::Add);
    QCOMPARE(f->dialogs.shown().size(), 0);
    f->area.setActiveSubWindow(qobject_cast<QMdiSubWindow *>(search->parentWidget()));
    QTRY_COMPARE(f->host->activeChild(), search);

    fillBox(search, s->criterion, QStringLiteral("Bent"));
    trigger(search, QStringLiteral("Søg"));
    QCOMPARE(search->gridModel()->resultRowCount(), 1);
    int column = 0;
    while (search->grid()->isColumnHidden(column))
        ++column;
    doubleClickEntry(search->grid(), search->gridModel()->index(0, column));
    QTRY_COMPARE(f->host->activeChild(), editor);
    QCOMPARE(editor->fieldText(d->requiredField), QStringLiteral("Bent"));
    QCOMPARE(editor->editMode(), EditorBase::EditMode::Browse);
    verifyState(editor, false);
    // Saving now writes what the window shows, once.
    trigger(editor, QStringLiteral("Save"));
    QCOMPARE(requiredFields(f->db, *d), (QStringList{QStringLiteral("Anna"), QStringLiteral("Bent")}));
    QCOMPARE(f->dialogs.shown().size(), 0);
}

void TstConformance::showDataWithoutAHitDoesNothing()
{
    QFETCH(QString, window);
    const SearchDescription *s = searchDescription(window);
    d = editorDescription(s->editor);
    d->store(f->db, QStringLiteral("Anna"));
    auto *search = f->open<SearchBase>(window);
    QVERIFY(search);
    const Collection collection = search->config().collection;
    f->ctx.setCurrentKey(collection, 77);
    trigger(search, QStringLiteral("Open")); // no search yet
    fillBox(search, s->criterion, QStringLiteral("Ingen sådan"));
    trigger(search, QStringLiteral("Søg"));
    QCOMPARE(search->gridModel()->resultRowCount(), 0);
    trigger(search, QStringLiteral("Open"));
    QCOMPARE(f->ctx.currentKey(collection), 77);
    QVERIFY(!f->host->find(s->editor));
    QCOMPARE(f->dialogs.shown().size(), 0);
}

// "Rens skærm": criteria and result gone, the cursor in the first criterion.
void TstConformance::clearSearch()
{
    QFETCH(QString, window);
    const SearchDescription *s = searchDescription(window);
    editorDescription(s->editor)->store(f->db, QStringLiteral("Anna"));
    auto *search = f->open<SearchBase>(window);
    QVERIFY(search);
    fillBox(search, s->criterion, QStringLiteral("Anna"));
    trigger(search, QStringLiteral("Søg"));
    QCOMPARE(search->gridModel()->resultRowCount(), 1);
    trigger(search, QStringLiteral("Clear"));
    for (int i = 0; search->criterionAt(i); ++i)
        QCOMPARE(search->criterionAt(i)->text(), QString());
    QCOMPARE(search->gridModel()->resultRowCount(), 0);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(search->criterionAt(0)));
    QCOMPARE(f->dialogs.shown().size(), 0);
}

void TstConformance::searchFailure_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("retry");
    for (const SearchDescription &s : searchDescriptions()) {
        QTest::addRow("%s Forsøg igen", qPrintable(s.window)) << s.window << true;
        QTest::addRow("%s Luk funktion", qPrintable(s.window)) << s.window << false;
    }
}

// A search the database cannot run (its table is gone): the error dialog
// with the window's caption; "Forsøg igen" runs it again, "Luk funktion"
// closes the window.
void TstConformance::searchFailure()
{
    QFETCH(QString, window);
    QFETCH(bool, retry);
    const SearchDescription *s = searchDescription(window);
    d = editorDescription(s->editor);
    d->store(f->db, QStringLiteral("Anna"));
    auto *search = f->open<SearchBase>(window);
    QVERIFY(search);
    const QString caption = search->windowTitle();
    f->db.exec(QStringLiteral("ALTER TABLE %1 RENAME TO FJK_GONE").arg(d->table));
    f->dialogs.onError = [this](const ErrorReport &) {
        f->db.exec(QStringLiteral("ALTER TABLE FJK_GONE RENAME TO %1").arg(d->table));
    };
    f->dialogs.answerError(retry ? ErrorAnswer::Retry : ErrorAnswer::Close);
    fillBox(search, s->criterion, QStringLiteral("Anna"));
    trigger(search, QStringLiteral("Søg"));
    QCOMPARE(f->dialogs.shown().size(), 1);
    QCOMPARE(f->dialogs.shown().first().kind, QStringLiteral("error"));
    QCOMPARE(f->dialogs.shown().first().error.place, caption);
    QVERIFY(errorNumber(f->dialogs.shown().first()) != 0);
    if (retry) {
        QVERIFY(f->host->find(window));
        QCOMPARE(search->gridModel()->resultRowCount(), 1);
    } else {
        QTRY_VERIFY(!f->host->find(window));
    }
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString scenario = qEnvironmentVariable(ChildScenario);
    if (scenario.startsWith(QLatin1String("error-ends:")))
        return runErrorEndsChild(scenario.section(u':', 1));
    TstConformance test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_conformance.moc"
