/*
 * Drives the backup, restore, import and export windows through the main window's menu actions,
 * each test against its own fresh test database. A test fills TPERSON or MMUSIK with SQL and
 * builds an AppContext on that database and the scripted dialogs. It then either triggers a menu
 * action and drives the modal window it opens from the onModal callback, or builds the window
 * itself and clicks its buttons. Every message and question is recorded by ScriptedDialogs and
 * read back through said(), and row counts afterwards show what was or was not written. A dialog
 * the script did not expect fails the test in cleanup.
 */
#include "appcontext.h"
#include "backup.h"
#include "editorbase.h"
#include "editorwindows.h"
#include "guidrivers.h"
#include "mdihost.h"
#include "namelistmodel.h"
#include "scripteddialogs.h"
#include "settings.h"
#include "sexchange.h"
#include "smain.h"
#include "standins.h"
#include "testdb.h"
#include "windowregistry.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace fjk;

namespace {

// Treats the file as 4096-byte pages and fills 4000 bytes, starting 8 bytes into the page, in each
// of the five pages before the last one. A 100-page file gets pages 94 to 98 overwritten, while
// the first pages and the last one stay as they were.
void damage(const QString &path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    // Rows' pages near the end; the schema and the password verifier stay readable.
    const qint64 pages = f.size() / 4096;
    // More than 10 pages keeps the damaged range well clear of the file's first pages, so the file
    // still opens and only the rows are hit.
    QVERIFY(pages > 10);
    for (qint64 page = pages - 6; page < pages - 1; ++page) {
        f.seek(page * 4096 + 8);
        f.write(QByteArray(4000, '\x5a'));
    }
}

// Inserts `count` contacts in one transaction, numbered from 0. With a count of 3 the rows are
// "Åse 0" to "Åse 2", all with the surname "Bødker", and the import tests rely on "Åse 1;Bødker"
// already being there.
void addContacts(test::TestDb &t, int count)
{
    t.exec(QStringLiteral("BEGIN"));
    for (int i = 0; i < count; ++i)
        t.exec(QStringLiteral("INSERT INTO TPERSON (FORNAVN, EFTERNAVN, TLFNRPRIVAT) VALUES ('Åse %1', 'Bødker', '86 12 %1')").arg(i));
    t.exec(QStringLiteral("COMMIT"));
}

// The messages and questions shown, without the modal windows.
QStringList said(const test::ScriptedDialogs &dialogs)
{
    QStringList out;
    // Order is kept, so value(0) is the first message shown and last() the latest.
    for (const auto &s : dialogs.shown())
        if (s.kind != QLatin1String("modal"))
            out << s.text;
    return out;
}

} // namespace

// The windows behind "Sikkerhedskopi...", "Gendan fra sikkerhedskopi...",
// "Eksporter..." and "Importer...", reached through the main window's menu.
class TstSExchange : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        test::resetSettings();
        m_dialogs.clear();
        m_dialogs.onModal = nullptr;
        m_registry = WindowRegistry();
        test::registerStandIns(m_registry, m_log, {QStringLiteral("TDATA")}, {}, {});
    }

    // Runs after every test, so a message or question the test did not script makes that test fail
    // and lists the texts joined by '|'.
    void cleanup() { QVERIFY2(m_dialogs.unexpected().isEmpty(), qPrintable(m_dialogs.unexpected().join(u'|'))); }

    // Backs up 20 contacts, deletes them all and restores them, using only the menu and the
    // windows it opens. After the restore the default folder lists two backups, one more than the
    // backup step made.
    void backupThenRestoreThroughTheMenu()
    {
        test::TestDb t;
        addContacts(t, 20);
        AppContext ctx(t.db(), m_dialogs);
        ctx.databaseFile = t.path();
        SMain main(ctx, m_registry);
        main.show();
        // Sikkerhedskopi: the folder offered is the default beside the file.
        m_dialogs.onModal = [&](QDialog &window) {
            auto *folder = window.findChild<QLineEdit *>(QStringLiteral("txtFolder"));
            // QCOMPARE and QVERIFY return from the function they are in when they fail. Wrapping
            // them in a lambda that returns nothing lets them be used inside a callback that must
            // return an int.
            [&] {
                QCOMPARE(folder->text(), Backup::defaultFolder(t.path()));
                const QStringList faults = test::unnamedControls(&window) + test::unreachableControls(&window);
                QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1String(", "))));
            }();
            QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("cmdBackup")), Qt::LeftButton);
            // A single entry shows that the click wrote exactly one backup into the folder
            // offered.
            [&] { QCOMPARE(window.findChild<QListWidget *>(QStringLiteral("lstBackups"))->count(), 1); }();
            return 1;
        };
        main.findChild<QAction *>(QStringLiteral("mnuFileBackup"))->trigger();
        QVERIFY2(said(m_dialogs).value(0).startsWith(QLatin1String("Sikkerhedskopien er gemt som")),
                 qPrintable(said(m_dialogs).join(u'|')));
        t.exec(QStringLiteral("DELETE FROM TPERSON"));

        // Gendan: an open window is closed, the rows come back.
        main.host().open(QStringLiteral("TDATA"));
        QCOMPARE(main.mdiArea()->subWindowList().size(), 1);
        m_dialogs.clear();
        // The clear drops the backup step's messages. Answering yes lets the restore get past its
        // question.
        m_dialogs.answer(true);
        m_dialogs.onModal = [&](QDialog &window) {
            auto *list = window.findChild<QListWidget *>(QStringLiteral("lstBackups"));
            // Clicks the centre of the first item through the viewport, so it is selected the way
            // a user's click would select it.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
            QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("cmdRestore")), Qt::LeftButton);
            return 1;
        };
        main.findChild<QAction *>(QStringLiteral("mnuFileRestore"))->trigger();
        QVERIFY2(said(m_dialogs).last().startsWith(QLatin1String("Databasen er gendannet fra")),
                 qPrintable(said(m_dialogs).join(u'|')));
        // QTRY_COMPARE retries until the count matches or its timeout runs out, because the open
        // window may close only after pending events are handled.
        QTRY_COMPARE(main.mdiArea()->subWindowList().size(), 0);
        QCOMPARE(t.count(QStringLiteral("TPERSON")), 20);
        QCOMPARE(Backup::list(Backup::defaultFolder(t.path())).size(), 2);
    }

    void damagedBackupIsRefusedInTheWindow()
    {
        test::TestDb t;
        // With 800 rows the backup file is large enough for damage() to pass its check of more
        // than 10 pages.
        addContacts(t, 800);
        AppContext ctx(t.db(), m_dialogs);
        ctx.databaseFile = t.path();
        const QString made = Backup::make(t.db(), Backup::defaultFolder(t.path()), false);
        damage(made);
        SBackup window(ctx, [] { return true; });
        // The damaged backup must be refused with exactly one message that says the backup is
        // damaged and that nothing was changed. All 800 rows must still be there.
        window.restoreFromFile(made);
        QCOMPARE(said(m_dialogs).size(), 1);
        QVERIFY2(said(m_dialogs).value(0).contains(QLatin1String("beskadiget")), qPrintable(said(m_dialogs).value(0)));
        QVERIFY(said(m_dialogs).value(0).contains(QStringLiteral("intet er ændret")));
        QCOMPARE(t.count(QStringLiteral("TPERSON")), 800);
    }

    void importShowsPreviewAndDuplicates()
    {
        test::TestDb t;
        addContacts(t, 3);
        AppContext ctx(t.db(), m_dialogs);
        ctx.databaseFile = t.path();
        const QString path = QDir(t.folder()).filePath(QStringLiteral("nye.csv"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The three bytes before the header are the UTF-8 byte order mark. Fields are separated by
        // ';' and rows end in CRLF. "Farve" has no column in the contact table, so the info label
        // must name it.
        f.write("\xEF\xBB\xBF" "Fornavn;Efternavn;Telefon privat;Farve\r\n"
                "Åse 1;Bødker;86121;blå\r\nNy;Person;12345678;rød\r\n");
        f.close();
        SMain main(ctx, m_registry);
        m_dialogs.onModal = [&](QDialog &window) {
            // Shown as the user sees it: Return goes to the window's default button.
            window.show();
            // The window must be exposed before keys are typed, or the key events would not reach
            // its controls.
            [&] { QVERIFY(QTest::qWaitForWindowExposed(&window)); }();
            auto *file = window.findChild<QLineEdit *>(QStringLiteral("txtFile"));
            file->setFocus();
            QTest::keyClicks(file, path);
            // The preview checks below only pass if Return really started the reading of the file.
            QTest::keyClick(file, Qt::Key_Return);
            auto *preview = window.findChild<QTableWidget *>(QStringLiteral("grdPreview"));
            [&] {
                // Two rows are read. "Åse 1 Bødker" matches an existing contact and is listed as a
                // possible duplicate, while "Ny" is new.
                QCOMPARE(preview->rowCount(), 2);
                QCOMPARE(preview->item(1, 0)->text(), QStringLiteral("Ny"));
                QCOMPARE(window.findChild<QListWidget *>(QStringLiteral("lstDuplicates"))->count(), 1);
                QVERIFY(window.findChild<QLabel *>(QStringLiteral("lblInfo"))->text().contains(QLatin1String("Farve")));
                QCOMPARE(t.count(QStringLiteral("TPERSON")), 3); // nothing written before "Importer"
                const QStringList faults = test::unnamedControls(&window) + test::unreachableControls(&window);
                QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1String(", "))));
            }();
            QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("cmdImport")), Qt::LeftButton);
            return 1;
        };
        main.findChild<QAction *>(QStringLiteral("mnuFileImport"))->trigger();
        // Of the two rows, one is imported and one is skipped as a duplicate, so 3 contacts become
        // 4.
        QCOMPARE(said(m_dialogs).value(0), QStringLiteral("1 kontakter er importeret; 1 mulige dubletter er sprunget over."));
        QCOMPARE(t.count(QStringLiteral("TPERSON")), 4);
    }

    // The contact window open during an import lists the new rows; what it
    // shows (an edit, a record being typed) stays and is saved where it belongs.
    void importWhileTheContactWindowIsOpen_data()
    {
        // Runs once with an edit to the record on display, and once with a new record being typed.
        QTest::addColumn<bool>("typingNew");
        QTest::newRow("rettelse skrevet") << false;
        QTest::newRow("ny post skrevet") << true;
    }
    void importWhileTheContactWindowIsOpen()
    {
        QFETCH(bool, typingNew);
        test::TestDb t;
        addContacts(t, 3);
        AppContext ctx(t.db(), m_dialogs);
        ctx.databaseFile = t.path();
        const QString path = QDir(t.folder()).filePath(QStringLiteral("nye.csv"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Fornavn;Efternavn;Telefon privat\r\nÅse 1;Bødker;86121\r\nNy;Person;12345678\r\n");
        f.close();
        WindowRegistry registry;
        registerEditorWindows(registry);
        SMain main(ctx, registry);
        main.show();
        auto *editor = qobject_cast<EditorBase *>(main.host().open(QStringLiteral("TDATA")));
        QVERIFY(editor);
        QCOMPARE(editor->names()->count(), 3);
        // Finds the id of the record on display by its first name. The names "Åse 0" to "Åse 2"
        // are unique, so the query matches one row.
        const int shown = t.scalar(QStringLiteral("SELECT PERSONID FROM TPERSON WHERE FORNAVN = '%1'")
                                       .arg(editor->fieldText(QStringLiteral("FORNAVN")))).toInt();
        if (typingNew)
            editor->NewRecord();
        auto *first = editor->findChild<QLineEdit *>(QStringLiteral("FORNAVN"));
        first->clear();
        QTest::keyClicks(first, QStringLiteral("Ida"));
        m_dialogs.onModal = [&](QDialog &window) {
            window.findChild<QLineEdit *>(QStringLiteral("txtFile"))->setText(path);
            QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("cmdRead")), Qt::LeftButton);
            QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("cmdImport")), Qt::LeftButton);
            return 1;
        };
        main.findChild<QAction *>(QStringLiteral("mnuFileImport"))->trigger();
        // The import runs while the editor is not the active window. Activating it again must
        // reload the list without losing what was typed.
        editor->Form_Activate(); // back in the window
        QCOMPARE(t.count(QStringLiteral("TPERSON")), 4);
        QCOMPARE(editor->names()->count(), 4);
        QCOMPARE(first->text(), QStringLiteral("Ida"));
        editor->SaveRecord();
        // Saving adds a fifth row only when a new record was typed. Otherwise it changes the row
        // on display, which the check on `shown` below confirms.
        QCOMPARE(t.count(QStringLiteral("TPERSON")), typingNew ? 5 : 4);
        QCOMPARE(t.count(QStringLiteral("TPERSON"), QStringLiteral("FORNAVN = 'Ida'")), 1);
        if (!typingNew)
            QCOMPARE(t.scalar(QStringLiteral("SELECT FORNAVN FROM TPERSON WHERE PERSONID = %1").arg(shown)).toString(),
                     QStringLiteral("Ida"));
        QCOMPARE(editor->names()->count(), typingNew ? 5 : 4);
        // Closes the editor before the main window goes away, so the pending edit is not left to
        // the window's own closing.
        main.mdiArea()->closeAllSubWindows();
    }

    void exportThroughTheMenu()
    {
        test::TestDb t;
        addContacts(t, 5);
        AppContext ctx(t.db(), m_dialogs);
        ctx.databaseFile = t.path();
        SMain main(ctx, m_registry);
        const QString path = QDir(t.folder()).filePath(QStringLiteral("ud.vcf"));
        m_dialogs.onModal = [&](QDialog &window) {
            auto *format = window.findChild<QComboBox *>(QStringLiteral("cboFormat"));
            [&] {
                // The format box offers two formats. Index 1, together with the .vcf file name,
                // makes the test expect one "BEGIN:VCARD" for each of the 5 contacts.
                QCOMPARE(format->count(), 2);
                const QStringList faults = test::unnamedControls(&window) + test::unreachableControls(&window);
                QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1String(", "))));
            }();
            format->setCurrentIndex(1);
            auto *file = window.findChild<QLineEdit *>(QStringLiteral("txtFile"));
            file->setText(path);
            QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("cmdExport")), Qt::LeftButton);
            return 1;
        };
        main.findChild<QAction *>(QStringLiteral("mnuFileExport"))->trigger();
        // The message names the path with the platform's own separators, so the expected text is
        // built the same way.
        QCOMPARE(said(m_dialogs).value(0), QStringLiteral("Eksporten er gemt i %1.").arg(QDir::toNativeSeparators(path)));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll().count("BEGIN:VCARD"), 5);
    }

    // The open database file is never the export's file, whatever is answered.
    void exportRefusesTheDatabaseFile()
    {
        test::TestDb t;
        addContacts(t, 5);
        AppContext ctx(t.db(), m_dialogs);
        ctx.databaseFile = t.path();
        SExport window(ctx);
        window.findChild<QLineEdit *>(QStringLiteral("txtFile"))->setText(t.path());
        // Yes is given to any question, so the refusal cannot depend on an answer to a question
        // about replacing the file.
        m_dialogs.answer(true);
        QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("cmdExport")), Qt::LeftButton);
        // Exactly one message, naming the file as the database itself. The rows and the database's
        // quick check then show that the file was not touched.
        QCOMPARE(said(m_dialogs).size(), 1);
        QVERIFY2(said(m_dialogs).value(0).contains(QLatin1String("er selve databasefilen")),
                 qPrintable(said(m_dialogs).value(0)));
        QCOMPARE(t.count(QStringLiteral("TPERSON")), 5);
        QCOMPARE(Backup::quickCheck(t.db()), QString());
        m_dialogs.clear();
    }

    // A collection with child rows writes a second file beside the one named:
    // that one is not replaced unasked either.
    void exportAsksBeforeReplacingTheChildFile()
    {
        test::TestDb t;
        // A music collection with one row makes the export write a second file for the songs. For
        // "ud.csv" that file is "ud-sange.csv", which the test creates first with known content.
        t.exec(QStringLiteral("INSERT INTO MMUSIK (TITEL, GRUPPE, optGRUPPE) VALUES ('Gold', 'Abba', 1)"));
        AppContext ctx(t.db(), m_dialogs);
        ctx.databaseFile = t.path();
        const QString path = QDir(t.folder()).filePath(QStringLiteral("ud.csv"));
        const QString songs = QDir(t.folder()).filePath(QStringLiteral("ud-sange.csv"));
        QFile kept(songs);
        QVERIFY(kept.open(QIODevice::WriteOnly));
        kept.write("behold");
        kept.close();
        SExport window(ctx);
        auto *collection = window.findChild<QComboBox *>(QStringLiteral("cboCollection"));
        collection->setCurrentIndex(collection->findData(QStringLiteral("MMUSIK")));
        window.findChild<QLineEdit *>(QStringLiteral("txtFile"))->setText(path);
        auto *exportButton = window.findChild<QPushButton *>(QStringLiteral("cmdExport"));

        // Answering no to replacing the songs file must stop the whole export. Only that question
        // is shown, the main file is never created, and the songs file keeps its content.
        m_dialogs.answer(false);
        QTest::mouseClick(exportButton, Qt::LeftButton);
        QCOMPARE(said(m_dialogs),
                 QStringList{QStringLiteral("Filen '%1' findes allerede. Skal den erstattes?").arg(QDir::toNativeSeparators(songs))});
        QVERIFY(!QFileInfo::exists(path));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("behold"));
        kept.close();

        m_dialogs.clear();
        m_dialogs.answer(true);
        QTest::mouseClick(exportButton, Qt::LeftButton);
        // value(0) is the same question, answered yes this time, and value(1) is the success
        // message. The songs file has been replaced.
        QVERIFY2(said(m_dialogs).value(1).startsWith(QLatin1String("Eksporten er gemt i")), qPrintable(said(m_dialogs).join(u'|')));
        QVERIFY(QFileInfo::exists(path));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QVERIFY(kept.readAll() != QByteArray("behold"));
    }

    // A file whose first page is gone does not even open; a good backup is offered.
    void unopenableFileAtStartIsOfferedTheNewestGoodBackup()
    {
        test::TestDb t;
        addContacts(t, 50);
        // The good backup is made before the damage. Afterwards it must still exist, since the
        // restore may not use it up.
        const QString good = Backup::make(t.db(), Backup::defaultFolder(t.path()), true);
        const QString path = t.path();
        t.db().close();
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        // Overwrites the first 4096 bytes of the closed file, so the open below must throw
        // DbError.
        f.write(QByteArray(4096, '\x5a'));
        f.close();
        QVERIFY_THROWS_EXCEPTION(DbError, t.db().open(path, QStringLiteral("svale38")));
        AppContext ctx(t.db(), m_dialogs);
        m_dialogs.answer(true);
        // Answering yes to the offer restores the newest good backup. The database is then open
        // again with all 50 contacts.
        offerRestoreAfterFailedOpen(ctx, path);
        QVERIFY2(said(m_dialogs).value(0).contains(QStringLiteral("kan ikke åbnes")), qPrintable(said(m_dialogs).join(u'|')));
        QVERIFY(t.db().isOpen());
        QCOMPARE(t.count(QStringLiteral("TPERSON")), 50);
        QVERIFY(QFileInfo::exists(good));
    }

private:
    // Shared by every test in this class and reset in init(). Each test's onModal callback drives
    // the modal window that the triggered action opens.
    test::ScriptedDialogs m_dialogs;
    test::CallLog m_log;
    WindowRegistry m_registry;
};

QTEST_MAIN(TstSExchange)
#include "tst_sexchange.moc"
