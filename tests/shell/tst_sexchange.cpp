// SPDX-License-Identifier: GPL-3.0-or-later
// Tests: the export, import and backup windows.

#include "appcontext.h"
#include "backup.h"
#include "editorbase.h"
#include "editorwindows.h"
#include "guidrivers.h"
#include "mdihost.h"
#include "namelistmodel.h"
#include "oddfiles.h"
#include "scripteddialogs.h"
#include "settings.h"
#include "sbackup.h"
#include "sexport.h"
#include "simport.h"
#include "smain.h"
#include "standins.h"
#include "startup.h"
#include "testdb.h"
#include "windowregistry.h"

#include "exchange.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <sys/stat.h>

using namespace fjk;

namespace {

// Overwrites the data of five pages near the end of a file, in 4096-byte pages, so a backup still
// opens but its rows fail. Example: a 100-page file gets pages 94 to 98 overwritten, while page 99
// and everything before 94 stay as they were.
void damage(const QString &path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    // Rows' pages near the end; the schema and the password verifier stay readable.
    const qint64 pages = f.size() / 4096;
    // Fewer than 11 pages would push the loop into the first pages, so the test that calls this
    // fills the database with 800 contacts.
    QVERIFY(pages > 10);
    for (qint64 page = pages - 6; page < pages - 1; ++page) {
        // Each page keeps its first 8 bytes and gets 4000 bytes overwritten after them.
        f.seek(page * 4096 + 8);
        f.write(QByteArray(4000, '\x5a'));
    }
}

void addPhonedContacts(test::TestDb &t, int count)
{
    // One transaction around the inserts, so all rows are committed at once. Row i gets first name
    // "Åse i" and phone "86 12 i", so row 1 is "Åse 1" with "86 12 1".
    t.exec(QStringLiteral("BEGIN"));
    for (int i = 0; i < count; ++i)
        t.exec(QStringLiteral("INSERT INTO TPERSON (FORNAVN, EFTERNAVN, TLFNRPRIVAT) VALUES ('Åse %1', 'Bødker', '86 12 %1')").arg(i));
    t.exec(QStringLiteral("COMMIT"));
}

// The messages and questions shown, without the modal windows.
QStringList said(const test::ScriptedDialogs &dialogs)
{
    QStringList out;
    // Keeps every shown entry except those of kind "modal", in the order they were shown.
    for (const auto &s : dialogs.shown())
        if (s.kind != QLatin1String("modal"))
            out << s.text;
    return out;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Fails the test unless every byte was written.
    QCOMPARE(f.write(bytes), bytes.size());
}

// The permission bits of a file ("600").
QString mode(const QString &path)
{
    // Masking with 0777 and printing in base 8 turns owner read/write, group read and other read
    // into "644". When stat fails the text "mangler" comes back, so a comparison fails with a
    // readable value instead of a number.
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("mangler");
    return QString::number(st.st_mode & 0777, 8);
}

// Every stored contact as one text, in key order; Null and "" alike.
QStringList storedContacts(test::TestDb &t)
{
    QStringList exprs;
    // Every contact column is wrapped in ifnull, and the wrapped columns are joined with '|' into
    // one text per row. The rows are then joined with character 30 and split on it again. With no
    // rows, group_concat gives NULL, which reads back as a single empty entry.
    for (const QString &c : Exchange::contactColumns())
        exprs << QStringLiteral("ifnull(%1,'')").arg(c);
    return t.scalar(QStringLiteral("SELECT group_concat(r, char(30)) FROM (SELECT ") + exprs.join(QStringLiteral("||'|'||"))
                    + QStringLiteral(" AS r FROM TPERSON ORDER BY PERSONID)"))
        .toString()
        .split(QChar(30));
}

// The texts of one column of the import window's preview.
QStringList previewColumn(QDialog &window, const QString &caption)
{
    auto *preview = window.findChild<QTableWidget *>(QStringLiteral("grdPreview"));
    QStringList out;
    // Scans every column whose header equals caption. With no match the list is empty; with two
    // matches their cells follow one another.
    for (int c = 0; c < preview->columnCount(); ++c) {
        if (preview->horizontalHeaderItem(c)->text() != caption)
            continue;
        for (int r = 0; r < preview->rowCount(); ++r)
            out << preview->item(r, c)->text();
    }
    return out;
}

// The entries of a list of the window, or a text saying it has no such list.
QStringList entries(QDialog &window, const char *list)
{
    QStringList out;
    // A missing list yields "(ingen name)" rather than a crash, so a comparison against the
    // expected entries fails with that text.
    if (auto *widget = window.findChild<QListWidget *>(QLatin1String(list)))
        for (int i = 0; i < widget->count(); ++i)
            out << widget->item(i)->text();
    else
        out << QStringLiteral("(ingen %1)").arg(QLatin1String(list));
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

    // Fails the test if unexpected() holds anything, with the entries joined by '|'. Unlike the
    // restore-window tests, no window check follows here.
    void cleanup() { QVERIFY2(m_dialogs.unexpected().isEmpty(), qPrintable(m_dialogs.unexpected().join(u'|'))); }

    void backupThenRestoreThroughTheMenu()
    {
        test::TestDb t;
        addPhonedContacts(t, 20);
        AppContext ctx(t.db(), m_dialogs);
        ctx.databaseFile = t.path();
        SMain main(ctx, m_registry);
        main.show();
        // Sikkerhedskopi: the folder offered is the default beside the file.
        m_dialogs.onModal = [&](QDialog &window) {
            auto *folder = window.findChild<QLineEdit *>(QStringLiteral("txtFolder"));
            // QCOMPARE and QVERIFY return from the function they sit in, which cannot be the
            // int-returning handler. Wrapping them in a void lambda that is called at once lets
            // them fail the test; the handler then goes on to its click.
            [&] {
                QCOMPARE(folder->text(), Backup::defaultFolder(t.path()));
                const QStringList faults = test::unnamedControls(&window) + test::unreachableControls(&window);
                QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1String(", "))));
            }();
            QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("cmdBackup")), Qt::LeftButton);
            // Right after the click the window's list must already show the one new backup.
            [&] { QCOMPARE(window.findChild<QListWidget *>(QStringLiteral("lstBackups"))->count(), 1); }();
            return 1;
        };
        main.findChild<QAction *>(QStringLiteral("mnuFileBackup"))->trigger();
        QVERIFY2(said(m_dialogs).value(0).startsWith(QLatin1String("Sikkerhedskopien er gemt som")),
                 qPrintable(said(m_dialogs).join(u'|')));
        // Emptying the table makes the restore visible as the count going back to 20.
        t.exec(QStringLiteral("DELETE FROM TPERSON"));

        // Gendan: an open window is closed, the rows come back.
        main.host().open(QStringLiteral("TDATA"));
        // One contact window is open, so the test can see the restore close it.
        QCOMPARE(main.mdiArea()->subWindowList().size(), 1);
        // Cleared so that said() now holds only what the restore shows, and the yes below answers
        // the restore's question.
        m_dialogs.clear();
        m_dialogs.answer(true);
        m_dialogs.onModal = [&](QDialog &window) {
            auto *list = window.findChild<QListWidget *>(QStringLiteral("lstBackups"));
            // No count check first: the list holds at least the backup made above.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
            QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("cmdRestore")), Qt::LeftButton);
            return 1;
        };
        main.findChild<QAction *>(QStringLiteral("mnuFileRestore"))->trigger();
        QVERIFY2(said(m_dialogs).last().startsWith(QLatin1String("Databasen er gendannet fra")),
                 qPrintable(said(m_dialogs).join(u'|')));
        // The subwindow closes only after events are processed, so the count is polled rather than
        // read once.
        QTRY_COMPARE(main.mdiArea()->subWindowList().size(), 0);
        QCOMPARE(t.count(QStringLiteral("TPERSON")), 20);
        // The window listed one backup before the restore and two after it, so the restore itself
        // adds one.
        QCOMPARE(Backup::list(Backup::defaultFolder(t.path())).size(), 2);
    }

    void damagedBackupIsRefusedInTheWindow()
    {
        test::TestDb t;
        // 800 contacts make the backup large enough for damage() to have more than ten pages.
        addPhonedContacts(t, 800);
        AppContext ctx(t.db(), m_dialogs);
        ctx.databaseFile = t.path();
        const QString made = Backup::make(t.db(), Backup::defaultFolder(t.path()), false);
        damage(made);
        SBackup window(ctx, [] { return true; });
        // Called directly, without the menu or a modal script, so the refusal is the only dialog
        // shown.
        window.restoreFromFile(made);
        QCOMPARE(said(m_dialogs).size(), 1);
        QVERIFY2(said(m_dialogs).value(0).contains(QLatin1String("beskadiget")), qPrintable(said(m_dialogs).value(0)));
        QVERIFY(said(m_dialogs).value(0).contains(QStringLiteral("intet er ændret")));
        // The damaged backup must leave the rows untouched, and the message must say nothing was
        // changed.
        QCOMPARE(t.count(QStringLiteral("TPERSON")), 800);
    }

    void importShowsPreviewAndDuplicates()
    {
        test::TestDb t;
        addPhonedContacts(t, 3);
        AppContext ctx(t.db(), m_dialogs);
        ctx.databaseFile = t.path();
        const QString path = QDir(t.folder()).filePath(QStringLiteral("nye.csv"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A UTF-8 byte-order mark and CRLF line ends, as spreadsheet programs write them. "Åse
        // 1;Bødker;86121" meets the stored "Åse 1 Bødker" whose phone is "86 12 1", and the test
        // expects it listed as a duplicate. The unknown column "Farve" must be named in the info
        // label.
        f.write("\xEF\xBB\xBF" "Fornavn;Efternavn;Telefon privat;Farve\r\n"
                "Åse 1;Bødker;86121;blå\r\nNy;Person;12345678;rød\r\n");
        f.close();
        SMain main(ctx, m_registry);
        m_dialogs.onModal = [&](QDialog &window) {
            // Shown as the user sees it: Return goes to the window's default button.
            window.show();
            [&] { QVERIFY(QTest::qWaitForWindowExposed(&window)); }();
            auto *file = window.findChild<QLineEdit *>(QStringLiteral("txtFile"));
            file->setFocus();
            QTest::keyClicks(file, path);
            // Return in the file box reads the file, because the window is shown and Return goes
            // to its default button.
            QTest::keyClick(file, Qt::Key_Return);
            auto *preview = window.findChild<QTableWidget *>(QStringLiteral("grdPreview"));
            [&] {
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
        // One new row is imported and the matching row is skipped, so 3 becomes 4.
        QCOMPARE(said(m_dialogs).value(0), QStringLiteral("1 kontakt er importeret; 1 mulig dublet er sprunget over."));
        QCOMPARE(t.count(QStringLiteral("TPERSON")), 4);
    }

    // The contact window open during an import lists the new rows; what it
    // shows (an edit, a record being typed) stays and is saved where it belongs.
    void importWhileTheContactWindowIsOpen_data()
    {
        QTest::addColumn<bool>("typingNew");
        QTest::newRow("rettelse skrevet") << false;
        QTest::newRow("ny post skrevet") << true;
    }
    void importWhileTheContactWindowIsOpen()
    {
        QFETCH(bool, typingNew);
        test::TestDb t;
        addPhonedContacts(t, 3);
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
        // The PERSONID of the record the editor shows, found by its first name, so the edit can be
        // traced to that row afterwards.
        const int shown = t.scalar(QStringLiteral("SELECT PERSONID FROM TPERSON WHERE FORNAVN = '%1'")
                                       .arg(editor->fieldText(QStringLiteral("FORNAVN")))).toInt();
        // In the "ny post" row the typing goes into a new, unsaved record; otherwise it edits the
        // shown one.
        if (typingNew)
            editor->NewRecord();
        auto *first = editor->findChild<QLineEdit *>(QStringLiteral("FORNAVN"));
        first->clear();
        QTest::keyClicks(first, QStringLiteral("Ida"));
        m_dialogs.onModal = [&](QDialog &window) {
            // Sets the text directly and presses Læs, rather than typing and pressing Return as
            // readInImportWindow does.
            window.findChild<QLineEdit *>(QStringLiteral("txtFile"))->setText(path);
            QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("cmdRead")), Qt::LeftButton);
            QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("cmdImport")), Qt::LeftButton);
            return 1;
        };
        main.findChild<QAction *>(QStringLiteral("mnuFileImport"))->trigger();
        // Simulates coming back to the editor after the import window closes.
        editor->Form_Activate(); // back in the window
        // The file's "Åse 1" row is a duplicate, so only "Ny Person" is added and the name list
        // must pick it up. The typed "Ida" must survive that refresh.
        QCOMPARE(t.count(QStringLiteral("TPERSON")), 4);
        QCOMPARE(editor->names()->count(), 4);
        QCOMPARE(first->text(), QStringLiteral("Ida"));
        editor->SaveRecord();
        // Saving adds a fifth row for a new record. For an edit it stays at four and lands on the
        // record that was shown.
        QCOMPARE(t.count(QStringLiteral("TPERSON")), typingNew ? 5 : 4);
        QCOMPARE(t.count(QStringLiteral("TPERSON"), QStringLiteral("FORNAVN = 'Ida'")), 1);
        if (!typingNew)
            QCOMPARE(t.scalar(QStringLiteral("SELECT FORNAVN FROM TPERSON WHERE PERSONID = %1").arg(shown)).toString(),
                     QStringLiteral("Ida"));
        QCOMPARE(editor->names()->count(), typingNew ? 5 : 4);
        // Closes the editor while main, ctx and the database are still alive.
        main.mdiArea()->closeAllSubWindows();
    }

    void exportThroughTheMenu()
    {
        test::TestDb t;
        addPhonedContacts(t, 5);
        AppContext ctx(t.db(), m_dialogs);
        ctx.databaseFile = t.path();
        SMain main(ctx, m_registry);
        const QString path = QDir(t.folder()).filePath(QStringLiteral("ud.vcf"));
        m_dialogs.onModal = [&](QDialog &window) {
            auto *format = window.findChild<QComboBox *>(QStringLiteral("cboFormat"));
            [&] {
                QCOMPARE(format->count(), 2);
                const QStringList faults = test::unnamedControls(&window) + test::unreachableControls(&window);
                QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1String(", "))));
            }();
            // Index 1 is the vCard format; the export must then hold one BEGIN:VCARD per contact,
            // five in all.
            format->setCurrentIndex(1);
            auto *file = window.findChild<QLineEdit *>(QStringLiteral("txtFile"));
            file->setText(path);
            QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("cmdExport")), Qt::LeftButton);
            return 1;
        };
        main.findChild<QAction *>(QStringLiteral("mnuFileExport"))->trigger();
        // The path in the message uses the platform's native separators.
        QCOMPARE(said(m_dialogs).value(0), QStringLiteral("Eksporten er gemt i %1.").arg(QDir::toNativeSeparators(path)));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll().count("BEGIN:VCARD"), 5);
    }

    // The open database file is never the export's file, whatever is answered.
    void exportRefusesTheDatabaseFile()
    {
        test::TestDb t;
        addPhonedContacts(t, 5);
        AppContext ctx(t.db(), m_dialogs);
        ctx.databaseFile = t.path();
        SExport window(ctx);
        window.findChild<QLineEdit *>(QStringLiteral("txtFile"))->setText(t.path());
        // A yes is queued, so even agreeing to replace cannot turn the database file into the
        // export's target.
        m_dialogs.answer(true);
        QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("cmdExport")), Qt::LeftButton);
        QCOMPARE(said(m_dialogs).size(), 1);
        QVERIFY2(said(m_dialogs).value(0).contains(QLatin1String("er selve databasefilen")),
                 qPrintable(said(m_dialogs).value(0)));
        QCOMPARE(t.count(QStringLiteral("TPERSON")), 5);
        // An empty result from Backup::quickCheck is expected: the refused export must leave the
        // database sound.
        QCOMPARE(Backup::quickCheck(t.db()), QString());
        // Drops what is left of the script, including the unused yes, before cleanup inspects it.
        m_dialogs.clear();
    }

    // A collection with child rows writes a second file beside the one named:
    // that one is not replaced unasked either.
    void exportAsksBeforeReplacingTheChildFile()
    {
        test::TestDb t;
        // One album with optGRUPPE set, which gives the export a child file named after the main
        // one: "ud.csv" gets "ud-sange.csv" beside it.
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

        // A no to replacing the child file must stop the whole export. The main file must not be
        // created and the child must keep its "behold" content.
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
        // The replace question comes first and the success message second, so the message is
        // checked at index 1.
        QVERIFY2(said(m_dialogs).value(1).startsWith(QLatin1String("Eksporten er gemt i")), qPrintable(said(m_dialogs).join(u'|')));
        QVERIFY(QFileInfo::exists(path));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QVERIFY(kept.readAll() != QByteArray("behold"));
    }

    // A vCard value soft-broken over a megabyte of quoted-printable lines
    // reads in a moment (a hang check; the benchmark measures it).
    void softLineBreaksReadWithoutFreezingTheWindow()
    {
        test::TestDb t;
        AppContext ctx(t.db(), m_dialogs);
        SMain main(ctx, m_registry);
        QByteArray card = "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Bo;Anne\r\nX-NOTAT;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:";
        // Every chunk ends in '=', a quoted-printable soft line break, so the whole megabyte of
        // chunks is one continued X-NOTAT value. It is followed by "slut" and a mobile number that
        // must still be read.
        while (card.size() < 1024 * 1024)
            card += "=C3=86bler og p=C3=A6rer=\r\n";
        card += "slut\r\nTEL;CELL:20 30 40 50\r\nEND:VCARD\r\n";
        const QString path = QDir(t.folder()).filePath(QStringLiteral("bløde.vcf"));
        writeFile(path, card);
        QElapsedTimer timer;
        timer.start();
        readInImportWindow(main, path, [&](QDialog &window) {
            // The bound is loose, twenty seconds: it catches a hang, not a slow read.
            QVERIFY2(timer.elapsed() < 20000, qPrintable(QString::number(timer.elapsed())));
            QCOMPARE(previewColumn(window, QStringLiteral("Fornavn")), QStringList{QStringLiteral("Anne")});
            QCOMPARE(previewColumn(window, QStringLiteral("Mobil privat")), QStringList{QStringLiteral("20 30 40 50")});
        });
        // Reading the file must show no message at all.
        QCOMPARE(said(m_dialogs), QStringList());
    }

    // A cell a spreadsheet would run as a formula starts with an apostrophe;
    // reading the file back takes it away again, so every value returns as it was.
    void csvExportGuardsFormulasAndImportRestoresThem()
    {
        test::TestDb t;
        t.exec(QStringLiteral("INSERT INTO TPERSON (FORNAVN, EFTERNAVN, ADRESSE, LAND, TLFNRPRIVAT, MOBILNRPRIVAT, "
                              "TLFNRFIRMA, NOTER, EMAIL, VALGNAVN) VALUES ('=HYPERLINK(\"http://x.example\";\"Klik\")', "
                              "'@SUM(A1)', '-2+3', '''=ikke en formel', '+45 12 34 56 78', '+4512345678', "
                              "'-', char(9) || '=1+1' || char(10) || 'og mere', '''mig''@example.dk', 'TLFPOSTNR')"));
        t.exec(QStringLiteral("INSERT INTO TPERSON (FORNAVN, EFTERNAVN, TLFNRPRIVAT, VALGNAVN) "
                              "VALUES ('Åse', 'Bødker', '86 12 34 56', 'TLFPOSTNR')"));
        const QStringList before = storedContacts(t);
        AppContext ctx(t.db(), m_dialogs);
        SMain main(ctx, m_registry);
        const QString path = QDir(t.folder()).filePath(QStringLiteral("kontakter.csv"));
        m_dialogs.onModal = [&](QDialog &window) {
            test::fillBox(&window, QStringLiteral("txtFile"), path);
            QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("cmdExport")), Qt::LeftButton);
            return 1;
        };
        main.findChild<QAction *>(QStringLiteral("mnuFileExport"))->trigger();
        QCOMPARE(said(m_dialogs), QStringList{QStringLiteral("Eksporten er gemt i %1.").arg(QDir::toNativeSeparators(path))});
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        // An apostrophe is put before values starting with '+', '-', '=', '@' or an apostrophe.
        // The stored "'=ikke en formel" is written as "''=ikke en formel", so reading strips
        // exactly one apostrophe and gets it back.
        QVERIFY2(text.contains(QLatin1String(";''=ikke en formel;'+45 12 34 56 78;;'+4512345678;'-;")), qPrintable(text));
        // The hyperlink value holds ';' and quotes, so it is written quoted with its quotes
        // doubled, after the guarding apostrophe.
        QVERIFY2(text.contains(QLatin1String("\r\n1;\"'=HYPERLINK(\"\"http://x.example\"\";\"\"Klik\"\")\";'@SUM(A1);'-2+3;")),
                 qPrintable(text));
        // No parsed cell may start with '=', '+', '-', '@', a tab or a carriage return.
        for (const Exchange::CsvRecord &record : Exchange::parseCsv(text, path))
            for (const QString &cell : record.fields)
                QVERIFY2(cell.isEmpty() || !QStringLiteral("=+-@\t\r").contains(cell.front()), qPrintable(cell));

        t.exec(QStringLiteral("DELETE FROM TPERSON"));
        readInImportWindow(main, path, [&](QDialog &window) {
            QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("cmdImport")), Qt::LeftButton);
        });
        QCOMPARE(said(m_dialogs).last(), QStringLiteral("2 kontakter er importeret."));
        // The round trip must give back every column of both contacts exactly as stored before the
        // export.
        QCOMPARE(storedContacts(t), before);
    }

    // Only a regular file of a sane size is read; anything else gets a
    // message at once (a FIFO used to hang the window, a device to fill the
    // memory). A folder is read as an album or a picture group.
    void importRefusesWhatIsNotARegularFile_data()
    {
        QTest::addColumn<test::OddFile>("kind");
        QTest::addColumn<QString>("expected");
        QTest::newRow("enhed") << test::OddFile::Device << "er ikke en almindelig fil og kan ikke læses.";
        QTest::newRow("fifo") << test::OddFile::Fifo << "er ikke en almindelig fil og kan ikke læses.";
        QTest::newRow("findes ikke") << test::OddFile::Missing << "kan ikke læses: filen findes ikke.";
        // Sizes are in MB with a Danish decimal comma: 300 MiB against a limit of 256.
        QTest::newRow("for stor") << test::OddFile::Oversize << "er for stor (300,0 MB); der kan højst læses 256,0 MB.";
    }
    void importRefusesWhatIsNotARegularFile()
    {
        QFETCH(test::OddFile, kind);
        QFETCH(QString, expected);
        test::TestDb t;
        AppContext ctx(t.db(), m_dialogs);
        SMain main(ctx, m_registry);
        // The size, 300 MiB, is for the oversize row; the small CSV text is the content the file
        // is given.
        const QString path = test::makeOddFile(kind, t.folder(), QStringLiteral("kontakter.csv"), 300LL * 1024 * 1024,
                                               "Fornavn\r\nAnne\r\n");
        QVERIFY(!path.isEmpty());
        readInImportWindow(main, path, [&](QDialog &window) {
            const QString info = window.findChild<QLabel *>(QStringLiteral("lblInfo"))->text();
            QVERIFY2(info.endsWith(expected), qPrintable(info));
            // The refusal shows in the info label, Importer is disabled, and one message names the
            // path and ends with the same reason.
            QVERIFY(!window.findChild<QPushButton *>(QStringLiteral("cmdImport"))->isEnabled());
        });
        QCOMPARE(said(m_dialogs).size(), 1);
        QVERIFY2(said(m_dialogs).value(0).contains(path) && said(m_dialogs).value(0).endsWith(expected),
                 qPrintable(said(m_dialogs).value(0)));
        QCOMPARE(t.count(QStringLiteral("TPERSON")), 0);
    }

    // A folder, a FIFO or a device typed as the export's file is refused
    // before anything is asked or written.
    void exportRefusesAFolderAFifoOrADevice_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("expected");
        QTest::newRow("mappe") << "mappe" << "er en mappe. Skriv navnet på den fil, der skal eksporteres til.";
        QTest::newRow("fifo") << "fifo" << "er ikke en almindelig fil og kan ikke bruges til eksporten. Vælg et andet filnavn.";
        QTest::newRow("enhed") << "/dev/null" << "er ikke en almindelig fil og kan ikke bruges til eksporten. Vælg et andet filnavn.";
    }
    void exportRefusesAFolderAFifoOrADevice()
    {
        QFETCH(QString, kind);
        QFETCH(QString, expected);
        test::TestDb t;
        addPhonedContacts(t, 2);
        AppContext ctx(t.db(), m_dialogs);
        SMain main(ctx, m_registry);
        // "mappe" uses the test folder itself, "fifo" is made in it, and "/dev/null" is used as
        // written.
        QString path = kind == QLatin1String("mappe") ? t.folder() : kind;
        if (kind == QLatin1String("fifo")) {
            path = test::makeOddFile(test::OddFile::Fifo, t.folder(), QStringLiteral("rør"));
            QVERIFY(!path.isEmpty());
        }
        const auto everything = [&] {
            // Lists hidden and system entries too, so any temporary or partial file left by the
            // export would change the listing.
            return QDir(t.folder()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
        };
        const QStringList before = everything();
        m_dialogs.onModal = [&](QDialog &window) {
            test::fillBox(&window, QStringLiteral("txtFile"), path);
            QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("cmdExport")), Qt::LeftButton);
            return 1;
        };
        main.findChild<QAction *>(QStringLiteral("mnuFileExport"))->trigger();
        // The message is the quoted native path, one space and the reason.
        QCOMPARE(said(m_dialogs), QStringList{QStringLiteral("'%1' ").arg(QDir::toNativeSeparators(path)) + expected});
        // The target must still exist and still not be a regular file.
        QVERIFY(QFileInfo(path).exists() && !QFileInfo(path).isFile());
        QCOMPARE(everything(), before);
    }

    // An export holds the same private data as the database: owner only,
    // also when it replaces a file others could read.
    void exportFilesAreForTheOwnerOnly_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("replace");
        QTest::newRow("csv") << "TPERSON" << 0 << "ud.csv" << false;
        QTest::newRow("vcard") << "TPERSON" << 1 << "ud.vcf" << false;
        QTest::newRow("musik med sange og solister") << "MMUSIK" << 0 << "ud.csv" << false;
        QTest::newRow("erstatter en fil alle kan læse") << "TPERSON" << 0 << "ud.csv" << true;
    }
    void exportFilesAreForTheOwnerOnly()
    {
        QFETCH(QString, table);
        QFETCH(int, format);
        QFETCH(QString, name);
        QFETCH(bool, replace);
        test::TestDb t;
        addPhonedContacts(t, 3);
        // An album with one song, so the MMUSIK row writes three files: the main one and its two
        // child files.
        t.exec(QStringLiteral("INSERT INTO MMUSIK (MUSIKID, TITEL) VALUES (1, 'Gold')"));
        t.exec(QStringLiteral("INSERT INTO MSANGE (MUSIKID, NUMMER, TITEL) VALUES (1, 1, 'Waterloo')"));
        AppContext ctx(t.db(), m_dialogs);
        SMain main(ctx, m_registry);
        const QString path = QDir(t.folder()).filePath(name);
        if (replace) {
            writeFile(path, "gammel");
            // Makes the old file owner read/write, group read and other read, checked as "644",
            // and queues a yes to replacing it.
            QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                                    | QFileDevice::ReadOther));
            QCOMPARE(mode(path), QStringLiteral("644"));
            m_dialogs.answer(true);
        }
        m_dialogs.onModal = [&](QDialog &window) {
            auto *collection = window.findChild<QComboBox *>(QStringLiteral("cboCollection"));
            collection->setCurrentIndex(collection->findData(table));
            window.findChild<QComboBox *>(QStringLiteral("cboFormat"))->setCurrentIndex(format);
            test::fillBox(&window, QStringLiteral("txtFile"), path);
            QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("cmdExport")), Qt::LeftButton);
            return 1;
        };
        main.findChild<QAction *>(QStringLiteral("mnuFileExport"))->trigger();
        QVERIFY2(said(m_dialogs).last().startsWith(QLatin1String("Eksporten er gemt i")), qPrintable(said(m_dialogs).join(u'|')));
        const QStringList files = QDir(t.folder()).entryList({QStringLiteral("ud*")}, QDir::Files);
        QCOMPARE(files.size(), table == QLatin1String("MMUSIK") ? 3 : 1);
        for (const QString &file : files)
            QCOMPARE(file + QLatin1Char(' ') + mode(QDir(t.folder()).filePath(file)), file + QStringLiteral(" 600"));
    }

    // Names and addresses are one line in the window and in a letter: line
    // breaks become spaces and control characters go; a note keeps its lines.
    // The window lists what it cleaned before anything is written.
    void importCleansControlCharacters_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("note");
        QTest::addColumn<int>("line");
        // The literal holds a NUL byte, which the const char * constructor would stop at. The
        // explicit length keeps it: sizeof counts the terminating NUL, hence the - 1.
        const QByteArray csv("\xEF\xBB\xBF" "Fornavn;Efternavn;Adresse;Note\r\n"
                             "Carl;Dam;Gade 2;ren\r\n"
                             "\"Anne\r\nMarie\";Bo\0gaard;\"Vej 1\tst.\";\"Første linje\r\nAnden\x01 linje\"\r\n",
                             sizeof("\xEF\xBB\xBF" "Fornavn;Efternavn;Adresse;Note\r\n"
                                    "Carl;Dam;Gade 2;ren\r\n"
                                    "\"Anne\r\nMarie\";Bo\0gaard;\"Vej 1\tst.\";\"Første linje\r\nAnden\x01 linje\"\r\n") - 1);
        // The CSV note keeps its CRLF and loses only the \x01, and "Linje 3" is the line where
        // Anne's record starts.
        QTest::newRow("csv") << "rod.csv" << csv << "Første linje\r\nAnden linje" << 3;
        // In the vCard rows, escaped \n in the name and address becomes a space, \x07 and \x1b go,
        // and the note gets a real newline. "Linje 6" is the second card's BEGIN line.
        QTest::newRow("vcard") << "rod.vcf"
                               << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Carl Dam\r\nN:Dam;Carl;;;\r\nEND:VCARD\r\n"
                                             "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Anne Marie Bogaard\r\nN:Bo\x07gaard;Anne\\nMarie;;;\r\n"
                                             "ADR;TYPE=home:;;Vej 1\\nst.;Ry;;8680;Danmark\r\n"
                                             "NOTE:Første linje\\nAnden\x1b linje\r\nEND:VCARD\r\n")
                               << "Første linje\nAnden linje" << 6;
        // A card with only a work address (as address books write a company's)
        // gets that address, cleaned the same way.
        QTest::newRow("vcard, kun arbejdsadresse")
            << "rod.vcf"
            << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Carl Dam\r\nN:Dam;Carl;;;\r\nEND:VCARD\r\n"
                          "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Anne Marie Bogaard\r\nN:Bo\x07gaard;Anne\\nMarie;;;\r\n"
                          "ADR;TYPE=work:;;Vej 1\\nst.;Ry;;8680;Danmark\r\n"
                          "NOTE:Første linje\\nAnden\x1b linje\r\nEND:VCARD\r\n")
            << "Første linje\nAnden linje" << 6;
    }
    void importCleansControlCharacters()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, note);
        QFETCH(int, line);
        test::TestDb t;
        AppContext ctx(t.db(), m_dialogs);
        SMain main(ctx, m_registry);
        const QString path = QDir(t.folder()).filePath(name);
        writeFile(path, content);
        readInImportWindow(main, path, [&](QDialog &window) {
            // The window lists the cleaned record and its four cleaned fields before anything is
            // written, and mentions the removal in its info label.
            QCOMPARE(entries(window, "lstCleaned"),
                     QStringList{QStringLiteral("Linje %1: Anne Marie Bogaard (Fornavn, Efternavn, Adresse, Note)").arg(line)});
            const QString info = window.findChild<QLabel *>(QStringLiteral("lblInfo"))->text();
            QVERIFY2(info.contains(QLatin1String("fjernet")), qPrintable(info));
            QCOMPARE(previewColumn(window, QStringLiteral("Fornavn")),
                     (QStringList{QStringLiteral("Carl"), QStringLiteral("Anne Marie")}));
            QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("cmdImport")), Qt::LeftButton);
        });
        QCOMPARE(said(m_dialogs).last(), QStringLiteral("2 kontakter er importeret."));
        // The stored row shows the cleaning: the line break in the first name became a space, the
        // tab or escaped line break in the address became a space, and the control character in
        // the surname was dropped.
        QCOMPARE(t.count(QStringLiteral("TPERSON"), QStringLiteral("FORNAVN = 'Anne Marie' AND EFTERNAVN = 'Bogaard' "
                                                                   "AND ADRESSE = 'Vej 1 st.'")),
                 1);
        QCOMPARE(t.scalar(QStringLiteral("SELECT NOTER FROM TPERSON WHERE FORNAVN = 'Anne Marie'")).toString(), note);
    }

    // Contacts without a phone number are the same when their names are:
    // the same card imported twice does not double.
    void phonelessContactsImportedTwiceAreDuplicates()
    {
        test::TestDb t;
        t.exec(QStringLiteral("INSERT INTO TPERSON (FORNAVN, EFTERNAVN) VALUES ('Carl', 'Dam')"));
        AppContext ctx(t.db(), m_dialogs);
        SMain main(ctx, m_registry);
        const QString path = QDir(t.folder()).filePath(QStringLiteral("kort.vcf"));
        // The first two cards have the same name in different case and no phone. The third is a
        // Carl Dam with a phone, while the stored Carl Dam has none.
        writeFile(path, "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Bo;Anne;;;\r\nEMAIL:anne@example.dk\r\nEND:VCARD\r\n"
                        "BEGIN:VCARD\r\nVERSION:3.0\r\nN:BO;ANNE;;;\r\nEND:VCARD\r\n"
                        // A number on one side only: may well be another Carl Dam.
                        "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Dam;Carl;;;\r\nTEL;TYPE=cell:20 30 40 50\r\nEND:VCARD\r\n");
        const auto importAll = [&](const QStringList &duplicates) {
            readInImportWindow(main, path, [&](QDialog &window) {
                QCOMPARE(entries(window, "lstDuplicates"), duplicates);
                QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("cmdImport")), Qt::LeftButton);
            });
        };
        importAll({QStringLiteral("Linje 6: ANNE BO")});
        QCOMPARE(said(m_dialogs).last(), QStringLiteral("2 kontakter er importeret; 1 mulig dublet er sprunget over."));
        QCOMPARE(t.count(QStringLiteral("TPERSON")), 3);
        m_dialogs.clear();
        // Second import: all three cards now match stored rows, Carl Dam included, since a Carl
        // Dam with that phone now exists. Nothing is added, and the lines listed are each card's
        // BEGIN line.
        importAll({QStringLiteral("Linje 1: Anne Bo"), QStringLiteral("Linje 6: ANNE BO"), QStringLiteral("Linje 10: Carl Dam")});
        QCOMPARE(said(m_dialogs).last(), QStringLiteral("0 kontakter er importeret; 3 mulige dubletter er sprunget over."));
        QCOMPARE(t.count(QStringLiteral("TPERSON")), 3);
    }

    // The name offered is clean, also for an own database whose name holds
    // a slash; it sits in the home folder.
    void exportOffersACleanFileName_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("expected");
        QTest::newRow("kontakter") << "TPERSON" << "fjordkisten-telefon-adresse.csv";
        QTest::newRow("spil") << "PPROGSPIL" << "fjordkisten-spil-og-programmer.csv";
        // The test expects "Vin & øl/../2024" to become "vin-øl-2024". It is lower-cased, the
        // ampersand, dots and slashes are gone, and each gap between words is a single hyphen.
        // Every name sits in the home folder.
        QTest::newRow("egen database") << "EDATA" << "fjordkisten-vin-øl-2024.csv";
    }
    void exportOffersACleanFileName()
    {
        QFETCH(QString, table);
        QFETCH(QString, expected);
        test::TestDb t;
        AppContext ctx(t.db(), m_dialogs);
        ctx.ownDatabaseName = QStringLiteral("Vin & øl/../2024");
        SExport window(ctx);
        auto *collection = window.findChild<QComboBox *>(QStringLiteral("cboCollection"));
        collection->setCurrentIndex(collection->findData(table));
        QCOMPARE(window.findChild<QLineEdit *>(QStringLiteral("txtFile"))->text(), QDir(QDir::homePath()).filePath(expected));
    }

    // Choosing another format changes the extension of the file typed, not
    // its folder or name; another collection keeps a name the user typed.
    void exportFormatChangesOnlyTheExtension()
    {
        test::TestDb t;
        AppContext ctx(t.db(), m_dialogs);
        SMain main(ctx, m_registry);
        const QString typed = QDir(t.folder()).filePath(QStringLiteral("mine kontakter.csv"));
        m_dialogs.onModal = [&](QDialog &window) {
            window.show();
            [&] { QVERIFY(QTest::qWaitForWindowExposed(&window)); }();
            QLineEdit *file = test::fillBox(&window, QStringLiteral("txtFile"), typed);
            auto *format = window.findChild<QComboBox *>(QStringLiteral("cboFormat"));
            format->setFocus();
            // Down selects vCard and Up goes back to CSV; only the extension of the typed path may
            // change.
            QTest::keyClick(format, Qt::Key_Down);
            [&] { QCOMPARE(file->text(), QDir(t.folder()).filePath(QStringLiteral("mine kontakter.vcf"))); }();
            QTest::keyClick(format, Qt::Key_Up);
            [&] { QCOMPARE(file->text(), typed); }();
            QTest::keyClick(format, Qt::Key_Down);
            auto *collection = window.findChild<QComboBox *>(QStringLiteral("cboCollection"));
            collection->setFocus();
            // Down on the collection picks one that offers only CSV. The typed name must be kept
            // and turned back to ".csv", with no offered name replacing it.
            QTest::keyClick(collection, Qt::Key_Down); // Videofilm: CSV only
            [&] { QCOMPARE(file->text(), typed); }();
            return 1;
        };
        main.findChild<QAction *>(QStringLiteral("mnuFileExport"))->trigger();
        // Changing format and collection must show no message at all.
        QCOMPARE(said(m_dialogs), QStringList());
    }

    // "Gennemse..." picks the file in a save-file dialog, reached by its
    // access key; a name without extension gets the format's.
    void exportBrowsePicksTheFile()
    {
        test::TestDb t;
        addPhonedContacts(t, 2);
        AppContext ctx(t.db(), m_dialogs);
        SMain main(ctx, m_registry);
        const QString chosen = QDir(t.folder()).filePath(QStringLiteral("valgt"));
        // The queued path is the save dialog's answer. It has no extension, so the window must add
        // ".csv".
        m_dialogs.answer(chosen);
        m_dialogs.onModal = [&](QDialog &window) {
            window.show();
            [&] {
                QVERIFY(QTest::qWaitForWindowExposed(&window));
                window.activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(&window));
                QVERIFY(window.findChild<QPushButton *>(QStringLiteral("cmdBrowse")));
                const QStringList faults = test::unnamedControls(&window) + test::unreachableControls(&window);
                QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1String(", "))));
            }();
            // The access key clicks the button a moment later, as a user sees it pressed.
            QTest::keyClick(&window, Qt::Key_G, Qt::AltModifier);
            auto *file = window.findChild<QLineEdit *>(QStringLiteral("txtFile"));
            [&] {
                // Polled, because the access key presses the button only after events are
                // processed. The save dialog must be the second window shown and must be offered
                // the default name in the home folder.
                QTRY_COMPARE(m_dialogs.shown().size(), 2);
                QCOMPARE(m_dialogs.shown().value(1).kind, QStringLiteral("save"));
                QCOMPARE(m_dialogs.shown().value(1).text,
                         QDir(QDir::homePath()).filePath(QStringLiteral("fjordkisten-telefon-adresse.csv")));
                QCOMPARE(file->text(), chosen + QStringLiteral(".csv"));
            }();
            if (file->text() != chosen + QStringLiteral(".csv"))
                return 1; // never write the suggested file into the home folder
            QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("cmdExport")), Qt::LeftButton);
            return 1;
        };
        main.findChild<QAction *>(QStringLiteral("mnuFileExport"))->trigger();
        QCOMPARE(said(m_dialogs).last(),
                 QStringLiteral("Eksporten er gemt i %1.").arg(QDir::toNativeSeparators(chosen + QStringLiteral(".csv"))));
    }

    // The preview shows a birth date as every window of the program does.
    void importPreviewShowsDatesAsTheProgramDoes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        // The file gives one date day-month-year and one in ISO form. The vCard row uses the
        // compact eight-digit and the ISO form. Both must appear day-month-year in the preview.
        QTest::newRow("csv") << "d.csv" << QByteArray("Fornavn;Fødselsdato\r\nAnne;05-04-1965\r\nBo;1970-12-31\r\n");
        QTest::newRow("vcard") << "d.vcf" << QByteArray("BEGIN:VCARD\r\nN:;Anne;;;\r\nBDAY:19650405\r\nEND:VCARD\r\n"
                                                          "BEGIN:VCARD\r\nN:;Bo;;;\r\nBDAY:1970-12-31\r\nEND:VCARD\r\n");
    }
    void importPreviewShowsDatesAsTheProgramDoes()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        test::TestDb t;
        AppContext ctx(t.db(), m_dialogs);
        SMain main(ctx, m_registry);
        const QString path = QDir(t.folder()).filePath(name);
        writeFile(path, content);
        readInImportWindow(main, path, [&](QDialog &window) {
            QCOMPARE(previewColumn(window, QStringLiteral("Fødselsdato")),
                     (QStringList{QStringLiteral("05-04-1965"), QStringLiteral("31-12-1970")}));
            QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("cmdImport")), Qt::LeftButton);
        });
        // Stored dates are in ISO form, so the imported birth date is found by its ISO value.
        QCOMPARE(t.count(QStringLiteral("TPERSON"), QStringLiteral("FODSELSDATO = '1965-04-05'")), 1);
    }

    // A file whose first page is gone does not even open; a good backup is offered.
    void unopenableFileAtStartIsOfferedTheNewestGoodBackup()
    {
        test::TestDb t;
        addPhonedContacts(t, 50);
        // The backup the offer should find, taken while the file is still whole.
        const QString good = Backup::make(t.db(), Backup::defaultFolder(t.path()), true);
        const QString path = t.path();
        t.db().close();
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        // Overwriting the first 4096 bytes makes opening throw DbError, which is the failure the
        // offer follows.
        f.write(QByteArray(4096, '\x5a'));
        f.close();
        QVERIFY_THROWS_EXCEPTION(DbError, t.db().open(path, QStringLiteral("svale38")));
        AppContext ctx(t.db(), m_dialogs);
        // Yes to the offer of restoring the newest good backup.
        m_dialogs.answer(true);
        offerRestoreAfterFailedOpen(ctx, path);
        QVERIFY2(said(m_dialogs).value(0).contains(QStringLiteral("kan ikke åbnes")), qPrintable(said(m_dialogs).join(u'|')));
        // The database must be open again with its 50 rows, and the backup it came from must still
        // be in place.
        QVERIFY(t.db().isOpen());
        QCOMPARE(t.count(QStringLiteral("TPERSON")), 50);
        QVERIFY(QFileInfo::exists(good));
    }

private:
    // Opens Filer > Importer..., reads `path` as a user does (types it and
    // presses Return) and hands the window to `look` before it closes.
    void readInImportWindow(SMain &main, const QString &path, const std::function<void(QDialog &)> &look)
    {
        // Captures path and look by reference; both live until trigger returns, and onModal is
        // cleared after that so no later modal window runs this handler.
        m_dialogs.onModal = [&](QDialog &window) {
            window.show();
            [&] { QVERIFY(QTest::qWaitForWindowExposed(&window)); }();
            auto *file = window.findChild<QLineEdit *>(QStringLiteral("txtFile"));
            file->setFocus();
            QTest::keyClicks(file, path);
            // With the window shown, Return goes to its default button, which reads the file; look
            // then sees the result.
            QTest::keyClick(file, Qt::Key_Return);
            look(window);
            return 1;
        };
        main.findChild<QAction *>(QStringLiteral("mnuFileImport"))->trigger();
        m_dialogs.onModal = nullptr;
    }

    // Answers file choices and questions from the script and records each window and message
    // shown, in order, for said() and the checks.
    test::ScriptedDialogs m_dialogs;
    test::CallLog m_log;
    WindowRegistry m_registry;
};

QTEST_MAIN(TstSExchange)
#include "tst_sexchange.moc"
