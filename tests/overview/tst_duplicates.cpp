// SPDX-License-Identifier: GPL-3.0-or-later
// "Redigér > Find dubletter" through the main window: the groups each
// collection finds (and the near misses it must not), opening a record, and
// a merge that keeps every child row once, after a backup.
#include "appcontext.h"
#include "backup.h"
#include "backupcaptions.h"
#include "editorwindows.h"
#include "guidrivers.h"
#include "recordset.h"
#include "scripteddialogs.h"
#include "sdubletter.h"
#include "settings.h"
#include "smain.h"
#include "mdihost.h"
#include "testdb.h"
#include "windowregistry.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <memory>

using namespace fjk;

namespace {

// The program's main window over a fresh database, with the real editors
// and the duplicates window.
struct Shell
{
    // Registration runs before AppContext and SMain are built, so the main window finds the
    // editors and the duplicates window already in the registry it is given; db and dialogs,
    // declared first, already exist when the context is made from them.
    Shell()
    {
        registerEditorWindows(registry);
        registerDuplicatesWindow(registry);
        ctx = std::make_unique<AppContext>(db.db(), dialogs);
        main = std::make_unique<SMain>(*ctx, registry);
        main->show();
    }
    // The main window goes first, so it and its child windows are destroyed while the context,
    // registry and database they refer to still exist.
    ~Shell() { main.reset(); }

    // Opens the editor of the collection whose editor is `editor` through its
    // View menu, then "Redigér > Find dubletter" from it.
    SDubletter *findFrom(const QString &editor)
    {
        // Returns null both for an unknown editor name and when the View-menu action did not leave
        // that editor as the active child, so a test stops at its QVERIFY instead of searching the
        // wrong collection.
        const CollectionDescriptor *c = collectionByEditor(editor);
        if (!c)
            return nullptr;
        // The descriptor's menu entry carries the object name of the View-menu action that opens
        // this collection's editor.
        main->findChild<QAction *>(c->menu.data)->trigger();
        if (main->host().activeChild() == nullptr || main->host().activeChild()->objectName() != editor)
            return nullptr;
        // Triggered while the editor is the active child; the tests expect the window to search
        // that editor's collection.
        main->findChild<QAction *>(QStringLiteral("mnuEditDuplicates"))->trigger();
        // Looked up by object name among the main window's descendants; null when no duplicates
        // window was opened.
        return main->findChild<SDubletter *>(QStringLiteral("SDubletter"));
    }

    // Members are built in declaration order and destroyed in reverse, so the context is made
    // after the database and dialogs it uses, and the main window after the context and registry.
    test::TestDb db;
    test::ScriptedDialogs dialogs;
    WindowRegistry registry;
    std::unique_ptr<AppContext> ctx;
    std::unique_ptr<SMain> main;
};

// Texts of the list's rows in display order; an empty list gives an empty QStringList.
QStringList entries(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

} // namespace

class TstDuplicates : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each test starts from reset settings, with ShowMenu stored as the string "False".
    void init()
    {
        test::resetSettings();
        Settings::write(Settings::ShowMenu, QStringLiteral("False"));
    }
    // Runs after the test's Shell has gone out of scope, so any window still open at that point
    // fails the test.
    void cleanup() { test::verifyNoWindowsLeft(); }

    // Each row gives the editor's object name, SQL that fills its collection, and the list texts
    // expected in their order.
    void groupsOfEachCollection_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QStringList>("expected");
        // Contacts group on name, ignoring case, accents and outer blanks, plus a phone number or
        // e-mail in common: 1 and 2 share the digits 12345678 (one with +45), 3 and 4 share an
        // e-mail in another case. 5 and 6 have different numbers, 7 and 8 differ in ø against o, 9
        // and 10 in the first name, and 11 has no number at all. René comes before Åse, because å
        // sorts last.
        QTest::newRow("kontakter: navn og telefon eller e-mail")
            << "TDATA"
            << "INSERT INTO TPERSON (PERSONID, FORNAVN, EFTERNAVN, TLFNRPRIVAT, MOBILNRFIRMA, EMAIL) VALUES "
               "(1, 'Åse', 'Bødker', '12 34 56 78', NULL, NULL), (2, 'åse', 'BØDKER', NULL, '+45 12345678', NULL),"
               "(3, 'René', 'Hansen', NULL, NULL, 'rene@example.dk'), (4, 'Rene', ' Hansen', NULL, NULL, 'RENE@Example.dk'),"
               "(5, 'Per', 'Olsen', '11111111', NULL, NULL), (6, 'Per', 'Olsen', '22222222', NULL, NULL),"
               "(7, 'Søren', 'Lund', '33333333', NULL, NULL), (8, 'Soren', 'Lund', '33333333', NULL, NULL),"
               "(9, 'Anna', 'Berg', '44444444', NULL, NULL), (10, 'Anne', 'Berg', '44444444', NULL, NULL),"
               "(11, 'Per', 'Olsen', NULL, NULL, NULL)"
            << QStringList{QStringLiteral("René Hansen  (2 poster)"), QStringLiteral("Åse Bødker  (2 poster)")};
        // Films group on trimmed title, ignoring case, plus year: 1 and 2 match, 3 has another
        // year, 5 has no year and so does not join 4, and the empty titles 6 and 7 are never
        // grouped. 8 and 9 both lack a year and still group; their label then shows no year.
        QTest::newRow("film: titel og år")
            << "VDATA"
            << "INSERT INTO VFILM (VIDEOID, TITEL, ARSTAL) VALUES (1, 'Cirkus', 1998), (2, '  cirkus ', 1998),"
               "(3, 'Cirkus', 2001), (4, 'Jagten', 2012), (5, 'Jagten', NULL), (6, '', 1998), (7, '', 1998),"
               "(8, 'Festen', NULL), (9, 'FESTEN', NULL)"
            << QStringList{QStringLiteral("Cirkus (1998)  (2 poster)"), QStringLiteral("Festen  (2 poster)")};
        // The artist is matched ignoring case and doubled spaces, so 'kim  larsen' joins 'Kim
        // Larsen'; the same title by Gasolin stays out.
        QTest::newRow("album: titel og kunstner")
            << "MDATA"
            << "INSERT INTO MMUSIK (MUSIKID, TITEL, GRUPPE, optGRUPPE) VALUES (1, 'Midt om natten', 'Kim Larsen', 1),"
               "(2, 'Midt om Natten', 'kim  larsen', 1), (3, 'Midt om natten', 'Gasolin', 1)"
            << QStringList{QStringLiteral("Midt om natten - Kim Larsen  (2 poster)")};
        // optTYPE does not split a group: 4 is of type 1 and still joins 1 and 2, giving three
        // records, while 3 has another version.
        QTest::newRow("programmer: titel og version")
            << "PSDATA"
            << "INSERT INTO PPROGSPIL (PSID, optTYPE, TITEL, VERSION) VALUES (1, 2, 'Office', '2003'),"
               "(2, 2, 'office', '2003'), (3, 2, 'Office', '2007'), (4, 1, 'Office', '2003')"
            << QStringList{QStringLiteral("Office 2003  (3 poster)")};
        // Picture groups are grouped when they hold the same file, with '/./' in the path not
        // counting, so groups 1 and 2 meet over 2.jpg. Groups 4 and 5 have similar names but no
        // file in common and stay out.
        QTest::newRow("billeder: samme fil")
            << "BDATA"
            << "INSERT INTO BBILLEDGRUPPE (BILLEDGRUPPEID, NAVN) VALUES (1, 'Ferie'), (2, 'Ferie kopi'), (3, 'Andet'),"
               "(4, 'Skolen'), (5, 'Skolen igen');"
               "INSERT INTO BBILLED (BILLEDGRUPPEID, REFERENCE, NAVN) VALUES (1, '/billeder/ferie/1.jpg', 'a'),"
               "(1, '/billeder/ferie/2.jpg', 'b'), (2, '/billeder/ferie/./2.jpg', 'b'), (3, '/andet/1.jpg', 'a'),"
               "(4, '/skole/1.jpg', ''), (5, '/skole/2.jpg', '')"
            << QStringList{QStringLiteral("Ferie  (2 poster)")};
    }
    // The window opened from an editor searches that editor's collection; the
    // near misses of each row (same title, other year; same name, no number
    // in common; ø against o) are not in the list.
    void groupsOfEachCollection()
    {
        QFETCH(QString, editor);
        QFETCH(QString, fixture);
        QFETCH(QStringList, expected);
        Shell s;
        s.db.exec(fixture);
        SDubletter *window = s.findFrom(editor);
        QVERIFY(window);
        // The window's collection is the one whose descriptor names this editor.
        QCOMPARE(window->collection(), collectionByEditor(editor)->id);
        auto *list = window->findChild<QListWidget *>(QStringLiteral("lstGrupper"));
        // Exactly the expected groups in this order; any near miss in the fixture would add an
        // extra entry.
        QCOMPARE(entries(list), expected);

        // The first group's records side by side, the first one marked as kept.
        auto *sheet = window->findChild<QTableView *>(QStringLiteral("grdPoster"));
        // The tester checks the model's consistency for as long as it lives, which is to the end
        // of this test.
        QAbstractItemModelTester tester(sheet->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The sheet has one column per record key of the first group.
        QCOMPARE(sheet->model()->columnCount(), static_cast<int>(window->groups().first().keys.size()));
        // The header of column 0 carries the group's first key with the kept marker, so the first
        // record is the default keep.
        QCOMPARE(sheet->model()->headerData(0, Qt::Horizontal).toString(),
                 QStringLiteral("Nr. %1 (beholdes)").arg(window->groups().first().keys.first()));
        // Finding the groups shows no dialog.
        QVERIFY(s.dialogs.shown().isEmpty());
    }

    // keep is the key of the record that survives; each query in queries is paired with the text
    // at the same index in expected.
    void mergeKeepsEveryChildRowOnce_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<int>("keep");
        QTest::addColumn<QStringList>("queries");
        QTest::addColumn<QStringList>("expected");
        // Keeping 2: its NULL address is filled from 1, while its 'Danmark' stays because 1's
        // empty LAND does not count as a value; 1 is deleted. The phone numbers match once the
        // spaces are ignored.
        QTest::newRow("kontakter")
            << "TDATA"
            << "INSERT INTO TPERSON (PERSONID, FORNAVN, EFTERNAVN, TLFNRPRIVAT, ADRESSE, LAND) VALUES "
               "(1, 'Åse', 'Bødker', '12345678', 'Vej 1', ''), (2, 'ÅSE', 'Bødker', '12 34 56 78', NULL, 'Danmark')"
            << 2 << QStringList{"SELECT group_concat(PERSONID || ':' || ADRESSE || ':' || LAND) FROM TPERSON"}
            << QStringList{"2:Vej 1:Danmark"};
        // Keeping 3: Ole appears on 1 and 3 with the same comment and stays once; Bodil and 'bodil
        // ' become one 'Bodil'; the two Ib rows become one. All three actors end on film 3, and
        // its empty GENRE is filled with 1's 'Drama'.
        QTest::newRow("film og skuespillere")
            << "VDATA"
            << "INSERT INTO VFILM (VIDEOID, TITEL, ARSTAL, GENRE) VALUES (1, 'Cirkus', 1998, 'Drama'),"
               "(2, 'Cirkus', 1998, NULL), (3, 'CIRKUS', 1998, '');"
               "INSERT INTO VMEDVIRK (VIDEOID, NAVN, KOMMENTAR) VALUES (1, 'Ole', 'hovedrolle'), (1, 'Bodil', NULL),"
               "(2, 'bodil ', NULL), (2, 'Ib', NULL), (3, 'Ib', NULL), (3, 'Ole', 'hovedrolle')"
            << 3
            << QStringList{"SELECT group_concat(NAVN, '|') FROM (SELECT NAVN FROM VMEDVIRK ORDER BY NAVN)",
                           "SELECT group_concat(DISTINCT VIDEOID) FROM VMEDVIRK",
                           "SELECT group_concat(VIDEOID || ':' || GENRE) FROM VFILM"}
            << QStringList{"Bodil|Ib|Ole", "3", "3:Drama"};
        // Keeping 2: song 2 is on both albums and keeps 2's spelling 'joanna', while 1's song 1
        // moves to album 2. Kim's 'sang' and 'Sang' are one soloist, but Bent's bass and guitar
        // differ and both stay. Album 3 by Gasolin is not in the group, so it is left alone.
        QTest::newRow("album, sange og solister")
            << "MDATA"
            << "INSERT INTO MMUSIK (MUSIKID, TITEL, GRUPPE, optGRUPPE) VALUES (1, 'Kalenderen', 'Kim Larsen', 1),"
               "(2, 'Kalenderen', 'Kim Larsen', 1), (3, 'Kalenderen', 'Gasolin', 1);"
               "INSERT INTO MSANGE (MUSIKID, NUMMER, TITEL) VALUES (1, 1, 'Susan Himmelblå'), (1, 2, 'Joanna'),"
               "(2, 2, 'joanna'), (2, 3, 'Ud i det blå'), (3, 1, 'Anden sang');"
               "INSERT INTO MSOLISTER (MUSIKID, NAVN, INSTRUMENT) VALUES (1, 'Kim', 'sang'), (2, 'Kim', 'Sang'),"
               "(2, 'Bent', 'guitar'), (1, 'Bent', 'bas')"
            << 2
            << QStringList{"SELECT group_concat(MUSIKID || ' ' || NUMMER || ' ' || TITEL, '|') FROM "
                           "(SELECT * FROM MSANGE ORDER BY MUSIKID, NUMMER)",
                           "SELECT group_concat(NAVN || ' ' || INSTRUMENT, '|') FROM "
                           "(SELECT * FROM MSOLISTER WHERE MUSIKID = 2 ORDER BY NAVN, INSTRUMENT)",
                           "SELECT group_concat(MUSIKID) FROM MMUSIK"}
            << QStringList{"2 1 Susan Himmelblå|2 2 joanna|2 3 Ud i det blå|3 1 Anden sang",
                           "Bent bas|Bent guitar|Kim Sang", "2,3"};
        // Keeping 1: '/b//b.jpg' is the same file as '/b/b.jpg' and is dropped, '/b/c.jpg' moves
        // to group 1, and group 1's NULL MEDIE is filled with 'CD'. Sorted by path this gives a,
        // b, c.
        QTest::newRow("billedgrupper og billeder")
            << "BDATA"
            << "INSERT INTO BBILLEDGRUPPE (BILLEDGRUPPEID, NAVN, MEDIE) VALUES (1, 'Ferie', NULL), (2, 'Ferie 2', 'CD');"
               "INSERT INTO BBILLED (BILLEDGRUPPEID, REFERENCE, NAVN) VALUES (1, '/b/a.jpg', 'a'), (1, '/b/b.jpg', 'b'),"
               "(2, '/b//b.jpg', 'b igen'), (2, '/b/c.jpg', 'c')"
            << 1
            << QStringList{"SELECT group_concat(BILLEDGRUPPEID || ' ' || NAVN, '|') FROM "
                           "(SELECT * FROM BBILLED ORDER BY REFERENCE)",
                           "SELECT group_concat(BILLEDGRUPPEID || ':' || MEDIE) FROM BBILLEDGRUPPE"}
            << QStringList{"1 a|1 b|1 c", "1:CD"};
    }
    // The user picks the record to keep with the keyboard and merges: every
    // child row once, the rows both had only once, empty fields filled, the
    // others gone, no broken reference, the editor closed, and a backup of
    // the file as it was.
    void mergeKeepsEveryChildRowOnce()
    {
        QFETCH(QString, editor);
        QFETCH(QString, fixture);
        QFETCH(int, keep);
        QFETCH(QStringList, queries);
        QFETCH(QStringList, expected);
        Shell s;
        s.db.exec(fixture);
        const CollectionDescriptor *c = collectionByEditor(editor);
        // The row count before the merge, compared at the end with the backup copy.
        const int before = s.db.count(c->table);
        SDubletter *window = s.findFrom(editor);
        QVERIFY(window);
        // Each merge fixture holds exactly one group.
        QCOMPARE(window->groups().size(), 1);

        auto *keepBox = window->findChild<QComboBox *>(QStringLiteral("cboBehold"));
        keepBox->setFocus();
        // At most five Down presses, so the loop ends even if keep is never offered; the QCOMPARE
        // below then fails.
        for (int i = 0; i < 5 && keepBox->currentData().toInt() != keep; ++i)
            QTest::keyClick(keepBox, Qt::Key_Down);
        QCOMPARE(keepBox->currentData().toInt(), keep);
        auto *sheet = window->findChild<QTableView *>(QStringLiteral("grdPoster"));
        // The combo's index and the sheet's column refer to the same record, so the header of the
        // chosen column now carries the kept marker.
        QCOMPARE(sheet->model()->headerData(keepBox->currentIndex(), Qt::Horizontal).toString(),
                 QStringLiteral("Nr. %1 (beholdes)").arg(keep));

        // Yes to the confirmation that the merge asks before it starts.
        s.dialogs.answer(true);
        QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("cmdFlet")), Qt::LeftButton);

        QVERIFY2(s.dialogs.unexpected().isEmpty(), qPrintable(s.dialogs.unexpected().join(u'|')));
        // Exactly two dialogs, the question and the result; an error or any further question would
        // change this count.
        QCOMPARE(s.dialogs.shown().size(), 2);
        const QString asked = s.dialogs.shown().at(0).text;
        QVERIFY2(asked.contains(QStringLiteral("flettes til posten nr. %1").arg(keep)), qPrintable(asked));
        // The question also says the collection's windows are closed first, which is checked below
        // by the editor being gone.
        QVERIFY2(asked.contains(QStringLiteral("Vinduerne for %1 lukkes først.").arg(c->name)), qPrintable(asked));
        QVERIFY2(s.dialogs.shown().at(1).text.startsWith(QStringLiteral("Gruppen er flettet til posten nr. %1").arg(keep)),
                 qPrintable(s.dialogs.shown().at(1).text));

        for (int i = 0; i < queries.size(); ++i)
            QCOMPARE(s.db.scalar(queries.at(i)).toString(), expected.at(i));
        QCOMPARE(s.db.scalar(QStringLiteral("SELECT COUNT(*) FROM pragma_foreign_key_check")).toInt(), 0);
        // The kept record remains, exactly once.
        QCOMPARE(s.db.count(c->table, QStringLiteral("%1 = %2").arg(c->key).arg(keep)), 1);
        // After the merge the window holds no groups.
        QVERIFY(window->groups().isEmpty());
        // The editor had records loaded that the merge deleted, so it must no longer be open.
        QVERIFY2(!s.main->host().find(editor), "the editor showed records that are gone");

        // The backup holds the file as it was before the merge.
        const QStringList backups = Backup::list(Backup::folder(s.db.path()));
        // The merge made exactly one backup in the database's backup folder.
        QCOMPARE(backups.size(), 1);
        QVERIFY2(backups.first().endsWith(QLatin1String("-foer-fletning.MDB")), qPrintable(backups.first()));
        QVERIFY2(backupCaption(backups.first()).endsWith(QStringLiteral("(før fletning)")),
                 qPrintable(backupCaption(backups.first())));
        // The result message names the backup file.
        QVERIFY2(s.dialogs.shown().at(1).text.contains(QFileInfo(backups.first()).fileName()),
                 qPrintable(s.dialogs.shown().at(1).text));
        const QString password = Settings::read(Settings::DatabasePassword);
        // The backup is opened and checked with the same stored password as the database.
        QCOMPARE(Backup::check(backups.first(), password), QString());
        Database copy;
        copy.open(backups.first(), password);
        // The copy still has every record that existed before the merge, so it was taken before
        // any delete.
        QCOMPARE(sqlite3Count(copy, c->table), before);
    }

    // Answered No, nothing changes and no backup is made.
    void mergeAnsweredNoChangesNothing()
    {
        // Two equal films, with an actor on the one that a merge would delete.
        Shell s;
        s.db.exec(QStringLiteral("INSERT INTO VFILM (VIDEOID, TITEL, ARSTAL) VALUES (1, 'Cirkus', 1998), (2, 'Cirkus', 1998);"
                                 "INSERT INTO VMEDVIRK (VIDEOID, NAVN) VALUES (2, 'Ib')"));
        SDubletter *window = s.findFrom(QStringLiteral("VDATA"));
        QVERIFY(window);
        s.dialogs.answer(false);
        QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("cmdFlet")), Qt::LeftButton);
        // Only the question was shown; after No there is no result message.
        QCOMPARE(s.dialogs.shown().size(), 1);
        QCOMPARE(s.db.count(QStringLiteral("VFILM")), 2);
        QCOMPARE(s.db.count(QStringLiteral("VMEDVIRK"), QStringLiteral("VIDEOID = 2")), 1);
        QVERIFY(Backup::list(Backup::folder(s.db.path())).isEmpty());
        // The editor stays open, since closing it happens only once the merge goes ahead.
        QVERIFY(s.main->host().find(QStringLiteral("VDATA")));
    }

    // No backup, no merge: a folder that cannot be made stops it with a
    // message, and every record and child row stays where it was.
    void noBackupNoMerge()
    {
        Shell s;
        s.db.exec(QStringLiteral("INSERT INTO VFILM (VIDEOID, TITEL, ARSTAL) VALUES (1, 'Cirkus', 1998), (2, 'Cirkus', 1998);"
                                 "INSERT INTO VMEDVIRK (VIDEOID, NAVN) VALUES (2, 'Ib')"));
        // A plain file named "fil" stands where the backup folder's parent directory would be
        // needed, so "fil/kopier" cannot be created.
        QFile blocker(QDir(s.db.folder()).filePath(QStringLiteral("fil")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        Backup::setFolder(blocker.fileName() + QStringLiteral("/kopier"));
        SDubletter *window = s.findFrom(QStringLiteral("VDATA"));
        QVERIFY(window);
        s.dialogs.answer(true);
        QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("cmdFlet")), Qt::LeftButton);
        // The question, then the message that the backup failed; no result message follows.
        QCOMPARE(s.dialogs.shown().size(), 2);
        QVERIFY2(s.dialogs.shown().at(1).text.startsWith(
                     QStringLiteral("Sikkerhedskopien før fletningen kunne ikke tages, så intet er flettet.")),
                 qPrintable(s.dialogs.shown().at(1).text));
        // Both films and the actor on film 2 are untouched.
        QCOMPARE(s.db.count(QStringLiteral("VFILM")), 2);
        QCOMPARE(s.db.count(QStringLiteral("VMEDVIRK"), QStringLiteral("VIDEOID = 2")), 1);
        // The group is still listed, so the user can try again.
        QCOMPARE(window->groups().size(), 1);
    }

    // A merge that fails half way (the delete refused) is undone whole: the
    // actors moved before it are back with their film. "Luk funktion" closes the window.
    void aFailedMergeChangesNothing()
    {
        // The trigger aborts every DELETE on VFILM, so the merge fails after the actors have
        // already been moved and genre filled but before film 2 can be deleted.
        Shell s;
        s.db.exec(QStringLiteral("INSERT INTO VFILM (VIDEOID, TITEL, ARSTAL, GENRE) VALUES (1, 'Cirkus', 1998, NULL),"
                                 "(2, 'Cirkus', 1998, 'Drama');"
                                 "INSERT INTO VMEDVIRK (VIDEOID, NAVN) VALUES (2, 'Ib'), (2, 'Ole');"
                                 "CREATE TRIGGER NEJ BEFORE DELETE ON VFILM BEGIN SELECT RAISE(ABORT, 'nej'); END"));
        SDubletter *window = s.findFrom(QStringLiteral("VDATA"));
        QVERIFY(window);
        s.dialogs.answer(true);
        // The error dialog is answered with Close, which is expected to close the duplicates
        // window.
        s.dialogs.answerError(ErrorAnswer::Close);
        QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("cmdFlet")), Qt::LeftButton);
        QVERIFY2(s.dialogs.unexpected().isEmpty(), qPrintable(s.dialogs.unexpected().join(u'|')));
        // The error is reported with "Find dubletter" as its place.
        QCOMPARE(s.dialogs.shown().last().kind, QStringLiteral("error"));
        QCOMPARE(s.dialogs.shown().last().error.place, QStringLiteral("Find dubletter"));
        // Both actors are back on film 2; group_concat joins with a comma by default.
        QCOMPARE(s.db.scalar(QStringLiteral("SELECT group_concat(VIDEOID || NAVN) FROM "
                                            "(SELECT * FROM VMEDVIRK ORDER BY NAVN)")).toString(),
                 QStringLiteral("2Ib,2Ole"));
        // Film 1 is the default keep, and its NULL genre, filled during the merge, is back to
        // NULL.
        QVERIFY(s.db.scalar(QStringLiteral("SELECT GENRE FROM VFILM WHERE VIDEOID = 1")).isNull());
        QCOMPARE(s.db.count(QStringLiteral("VFILM")), 2);
        // QTRY_VERIFY keeps processing events while it polls, so a window closed later by the
        // event loop is still seen as gone.
        QTRY_VERIFY(!s.main->host().find(QStringLiteral("SDubletter")));
    }

    // Enter on a record's column opens it in its editor, which shows it.
    void enterOpensTheRecordInItsEditor()
    {
        Shell s;
        // 1 and 3 form the only group; 'Andet' stays out.
        s.db.exec(QStringLiteral("INSERT INTO VFILM (VIDEOID, TITEL, ARSTAL) VALUES (1, 'Cirkus', 1998), "
                                 "(2, 'Andet', 2000), (3, 'CIRKUS', 1998)"));
        SDubletter *window = s.findFrom(QStringLiteral("VDATA"));
        QVERIFY(window);
        auto *sheet = window->findChild<QTableView *>(QStringLiteral("grdPoster"));
        sheet->setFocus();
        // Right moves from the column of record 1 to that of record 3.
        QTest::keyClick(sheet, Qt::Key_Right);
        QTest::keyClick(sheet, Qt::Key_Return);
        // Opening the record makes 3 the context's current video key.
        QCOMPARE(s.ctx->currentKey(Collection::Video), 3);
        QWidget *editor = s.main->host().activeChild();
        QVERIFY(editor);
        QCOMPARE(editor->objectName(), QStringLiteral("VDATA"));
        // QTRY_COMPARE lets the editor finish loading the record before its title is read.
        QTRY_COMPARE(editor->findChild<QLineEdit *>(QStringLiteral("TITEL"))->text(), QStringLiteral("CIRKUS"));
    }

    // Opened by itself, the window offers the collections to choose from; every
    // control is named for a screen reader and reached with Tab.
    void reachableAndNamed()
    {
        // Two equal programs, but no contacts.
        Shell s;
        s.db.exec(QStringLiteral("INSERT INTO PPROGSPIL (PSID, optTYPE, TITEL, VERSION) VALUES (1, 2, 'Word', '6'), "
                                 "(2, 2, 'Word', '6')"));
        // Opened from the main window with no editor active, the window starts on Contacts.
        s.main->findChild<QAction *>(QStringLiteral("mnuEditDuplicates"))->trigger();
        auto *window = s.main->findChild<SDubletter *>(QStringLiteral("SDubletter"));
        QVERIFY(window);
        QCOMPARE(window->collection(), Collection::Contacts);
        auto *list = window->findChild<QListWidget *>(QStringLiteral("lstGrupper"));
        // There are no contacts, so the list is empty and there is nothing to merge.
        QCOMPARE(list->count(), 0);
        QVERIFY(!window->findChild<QPushButton *>(QStringLiteral("cmdFlet"))->isEnabled());
        auto *choice = window->findChild<QComboBox *>(QStringLiteral("cboSamling"));
        choice->setFocus();
        // From Contacts, three Down presses reach programs and games, and choosing it searches
        // again at once.
        QTest::keyClick(choice, Qt::Key_Down);
        QTest::keyClick(choice, Qt::Key_Down);
        QTest::keyClick(choice, Qt::Key_Down);
        QCOMPARE(window->collection(), Collection::ProgramsGames);
        QCOMPARE(entries(list), QStringList{QStringLiteral("Word 6  (2 poster)")});
        // Both helpers list offending controls, so empty lists mean every control is named and
        // reached with Tab.
        QCOMPARE(test::unnamedControls(window), QStringList());
        QCOMPARE(test::unreachableControls(window), QStringList());
    }

private:
    // Counts the rows of a table in any open Database, such as the backup copy, which the TestDb
    // helpers do not reach.
    static int sqlite3Count(Database &db, const QString &table)
    {
        Snapshot rows(db, QStringLiteral("SELECT COUNT(*) AS N FROM ") + table);
        return rows.value(0).toInt();
    }
};

QTEST_MAIN(TstDuplicates)
#include "tst_duplicates.moc"
