// SPDX-License-Identifier: GPL-3.0-or-later
// Tests: backups of the database file and putting them back.

#include "backup.h"
#include "database.h"
#include "recordset.h"
#include "settings.h"
#include "testdb.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include <sqlite3.h>

using namespace fjk;

namespace {

// The one password used to open, check, prune and restore every file here; the checks in the first
// test must pass with it on copies of the test database, so it matches the one those files are
// made with.
const QString Password = QStringLiteral("svale38");

// Runs f and returns the description of the DbError it throws, or an empty string if f returns
// normally, so a test can both assert that a call failed and read its message. Exceptions of other
// types are not caught here.
QString describe(const std::function<void()> &f)
{
    try {
        f();
    } catch (const DbError &e) {
        return e.description();
    }
    return {};
}

// Inserts count rows with first names numbered from `from` upward: from 800 and count 5 give Ærlig
// 800 to Ærlig 804. The doubled quote in 'Ø''Hara' is SQL quoting and stores Ø'Hara.
void addContacts(test::TestDb &t, int from, int count)
{
    // One transaction: a commit each would wait for the disk every time.
    t.exec(QStringLiteral("BEGIN"));
    for (int i = from; i < from + count; ++i)
        t.exec(QStringLiteral("INSERT INTO TPERSON (FORNAVN, EFTERNAVN) VALUES ('Ærlig %1', 'Ø''Hara')").arg(i));
    t.exec(QStringLiteral("COMMIT"));
}

// Breaks a file the way a failing disk does: a page in the middle overwritten.
void damage(const QString &path)
{
    // Page 0, which holds the SQLite header, is never written, so the file keeps looking like a
    // database and the fault sits in its content pages.
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    const qint64 size = f.size();
    QVERIFY(size > 8 * 4096);
    // Every third 4096-byte page from page 2, and never the last page: a 10-page file (40960
    // bytes) gets pages 2, 5 and 8, since page 9 fails page * 4096 < 36864. The size check above
    // makes sure at least pages 2 and 5 are hit.
    for (qint64 page = 2; page * 4096 < size - 4096; page += 3) {
        f.seek(page * 4096);
        f.write(QByteArray(4096, '\x5a'));
    }
}

// Opens the file through a separate Database, so it is meant for backups and kept copies and not
// for the file a TestDb holds open, which the first test shows is locked to a second opener.
int countIn(const QString &path, const QString &table)
{
    Database db;
    db.open(path, Password);
    Snapshot rows(db, QStringLiteral("SELECT COUNT(*) FROM ") + table);
    return rows.value(0).toInt();
}

} // namespace

class TestBackup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Clears remembered settings so that a backup folder chosen in an earlier run does not change
    // where defaultFolder and folder point.
    void initTestCase() { test::resetSettings(); }

    // A backup taken while a record is being edited holds every saved row and opens.
    void backupWhileEditingHoldsSavedRows()
    {
        test::TestDb t;
        addContacts(t, 0, 300);
        Dynaset set(t.db(), QStringLiteral("SELECT * FROM TPERSON ORDER BY PERSONID"));
        // An edit is left pending while the backup is taken; the copy must still hold exactly the
        // 300 saved rows.
        set.edit();
        set.setValue(QStringLiteral("FORNAVN"), QStringLiteral("Ikke gemt"));
        const QString folder = Backup::defaultFolder(t.path());
        const QString made = Backup::make(t.db(), folder, false);
        QCOMPARE(QFileInfo(made).absolutePath(), QDir(t.folder()).filePath(QStringLiteral("Sikkerhedskopier")));
        QVERIFY(QFileInfo(made).fileName().startsWith(QLatin1String("FJKISTE-")));
        // The backup must have no read permission for group or others.
        QCOMPARE(QFileInfo(made).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
        QCOMPARE(Backup::check(made, Password), QString());
        QCOMPARE(countIn(made, QStringLiteral("TPERSON")), 300);
        // No ".del" file may be left beside the finished backup.
        QVERIFY(!QFileInfo::exists(made + QStringLiteral(".del")));
        // The program's own file is still locked to others.
        Database other;
        QVERIFY(!describe([&] { other.open(t.path(), Password); }).isEmpty());
        // Ends the pending edit before the record set and the test database go out of scope.
        set.cancelUpdate();
    }

    void backupFolderThatCannotBeWritten()
    {
        test::TestDb t;
        // A folder that can never be made: its parent is a file.
        QFile blocker(QDir(t.folder()).filePath(QStringLiteral("fil")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        const QString locked = blocker.fileName() + QStringLiteral("/kopier");
        const QString message = describe([&] { Backup::make(t.db(), locked, false); });
        QVERIFY2(message.contains(QDir::toNativeSeparators(locked)), qPrintable(message));
        // Nor a target in a folder that is not there.
        const QString target = QDir(t.folder()).filePath(QStringLiteral("findes-ikke/kopi.MDB"));
        const QString second = describe([&] { Backup::copyTo(t.db(), target); });
        QVERIFY2(second.contains(QLatin1String("kan ikke skrives")), qPrintable(second));
    }

    void cancelLeavesNothing()
    {
        test::TestDb t;
        addContacts(t, 0, 2000);
        const QString folder = QDir(t.folder()).filePath(QStringLiteral("kopier"));
        int calls = 0;
        QVERIFY(!describe([&] {
                     // The callback returns false on its first call (++calls is 1, and 1 < 1 is
                     // false), which cancels the backup; the cancel must raise a DbError and leave
                     // no file in the folder.
                     Backup::make(t.db(), folder, false, [&](qint64, qint64) { return ++calls < 1; });
                 }).isEmpty());
        QVERIFY(QDir(folder).entryList(QDir::Files).isEmpty());
    }

    void automaticBackupsKeepTheLastTen()
    {
        test::TestDb t;
        const QString folder = QDir(t.folder()).filePath(QStringLiteral("kopier"));
        QDir().mkpath(folder);
        // Thirteen empty automatic backups dated 1 to 13 January 2026 plus one manual one from
        // 2025. Pruning to ten removes 1 to 3 January and leaves the manual file alone, so 11
        // remain, listed newest first.
        for (int i = 0; i < 13; ++i) {
            QFile f(QDir(folder).filePath(Backup::fileName(QDateTime(QDate(2026, 1, 1 + i), QTime(10, 0)), true)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        const QString manual = QDir(folder).filePath(Backup::fileName(QDateTime(QDate(2025, 1, 1), QTime(9, 0)), false));
        QFile m(manual);
        QVERIFY(m.open(QIODevice::WriteOnly));
        Backup::pruneAutomatic(folder, Password, 10);
        const QStringList left = Backup::list(folder);
        QCOMPARE(left.size(), 11);
        QVERIFY(left.contains(manual));
        QVERIFY(left.first().contains(QLatin1String("2026-01-13")));
        QVERIFY(!left.join(QLatin1Char(' ')).contains(QLatin1String("2026-01-03")));
    }

    void folderIsRemembered()
    {
        test::resetSettings();
        // With nothing remembered, the folder is Sikkerhedskopier beside the database file; a set
        // folder overrides it, and it is set back to empty so it does not carry into later tests.
        QCOMPARE(Backup::folder(QStringLiteral("/data/FJKISTE.MDB")), QStringLiteral("/data/Sikkerhedskopier"));
        Backup::setFolder(QStringLiteral("/mnt/usb/kopier"));
        QCOMPARE(Backup::folder(QStringLiteral("/data/FJKISTE.MDB")), QStringLiteral("/mnt/usb/kopier"));
        Backup::setFolder(QString());
    }

    void checkNamesTheFault_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("expected");
        // Each row names how the file is broken and the Danish phrase that the fault text from
        // check must contain.
        QTest::newRow("beskadiget") << "damaged" << "beskadiget";
        QTest::newRow("ikke sqlite") << "text" << "ikke en database fra Fjordkisten";
        QTest::newRow("fremmed skema") << "foreign" << "tabellen TPERSON mangler";
        QTest::newRow("anden adgangskode") << "password" << "anden adgangskode";
        QTest::newRow("mangler") << "missing" << "blev ikke fundet";
    }
    void checkNamesTheFault()
    {
        QFETCH(QString, kind);
        QFETCH(QString, expected);
        test::TestDb t;
        addContacts(t, 0, 800);
        const QString path = QDir(t.folder()).filePath(QStringLiteral("kopi.MDB"));
        // The damaged and password cases start from a real copy; text writes 5000 bytes of 'x',
        // foreign makes an SQLite file with only a table ANDET, and missing makes no file at all.
        if (kind == QLatin1String("damaged") || kind == QLatin1String("password")) {
            Backup::copyTo(t.db(), path);
            if (kind == QLatin1String("damaged"))
                damage(path);
            else
                QVERIFY(Backup::check(path, QStringLiteral("forkert")).contains(expected));
        } else if (kind == QLatin1String("text")) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(5000, 'x'));
        } else if (kind == QLatin1String("foreign")) {
            sqlite3 *raw = nullptr;
            sqlite3_open(QFile::encodeName(path).constData(), &raw);
            sqlite3_exec(raw, "CREATE TABLE ANDET (A)", nullptr, nullptr, nullptr);
            sqlite3_close(raw);
        }
        const QString fault = kind == QLatin1String("password") ? Backup::check(path, QStringLiteral("forkert"))
                                                                : Backup::check(path, Password);
        QVERIFY2(fault.contains(expected), qPrintable(fault));
        // Whatever the fault, the message must name the file in native separators.
        QVERIFY(fault.contains(QDir::toNativeSeparators(path)));
    }

    void restoreOfDamagedCopyIsRefused()
    {
        test::TestDb t;
        addContacts(t, 0, 800);
        const QString folder = Backup::defaultFolder(t.path());
        const QString copy = Backup::make(t.db(), folder, false);
        damage(copy);
        addContacts(t, 800, 5);
        // The bytes of the live file before the restore, compared afterwards to prove the refused
        // restore wrote nothing to it.
        const QByteArray before = [&] {
            QFile f(t.path());
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        const QString message =
            describe([&] { Backup::restore(t.db(), t.path(), copy, folder, Password); });
        QVERIFY2(message.contains(QLatin1String("beskadiget")), qPrintable(message));
        QVERIFY(t.db().isOpen());
        QCOMPARE(t.count(QStringLiteral("TPERSON")), 805);
        QFile f(t.path());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
        // Only the damaged copy is in the folder: the refusal comes before the current file is
        // kept.
        QCOMPARE(Backup::list(folder).size(), 1); // no copy of the current file was made
    }

    void restoreOfGoodCopyBringsItsRowsBack()
    {
        test::TestDb t;
        addContacts(t, 0, 10);
        const QString folder = Backup::defaultFolder(t.path());
        const QString copy = Backup::make(t.db(), folder, false);
        // At backup time the copy has 10 rows; deleting PERSONID 1 to 5 and adding 3 leaves 8 in
        // the live file, so after the restore it holds 10 again and the kept file holds 8.
        t.exec(QStringLiteral("DELETE FROM TPERSON WHERE PERSONID <= 5"));
        addContacts(t, 100, 3);
        const QString kept = Backup::restore(t.db(), t.path(), copy, folder, Password).kept;
        QVERIFY(t.db().isOpen());
        QCOMPARE(t.count(QStringLiteral("TPERSON")), 10);
        QCOMPARE(t.count(QStringLiteral("TPERSON"), QStringLiteral("PERSONID <= 5")), 5);
        // The file before the restore is kept as a backup, and it holds the rows of then.
        QVERIFY(Backup::list(folder).contains(kept));
        QCOMPARE(Backup::check(kept, Password), QString());
        QCOMPARE(countIn(kept, QStringLiteral("TPERSON")), 8);
        QVERIFY(QFileInfo::exists(copy));
        // No ".gendan" file may be left beside the database after the restore.
        QVERIFY(!QFileInfo::exists(t.path() + QStringLiteral(".gendan")));
    }

    void quickCheckFindsDamageAndNewestGoodBackup()
    {
        test::TestDb t;
        addContacts(t, 0, 800);
        const QString folder = Backup::defaultFolder(t.path());
        QCOMPARE(Backup::quickCheck(t.db()), QString());
        const QString good = Backup::make(t.db(), folder, true);
        const QString path = t.path();
        // The test's connection is closed so that the file can be damaged and opened again through
        // a separate Database.
        t.db().close();
        damage(path);
        Database db;
        QString fault;
        // The damage may surface when opening or only in quickCheck; either way fault must end up
        // non-empty.
        try {
            db.open(path, Password);
            fault = Backup::quickCheck(db);
        } catch (const DbError &e) {
            fault = e.description();
        }
        QVERIFY(!fault.isEmpty());
        QCOMPARE(Backup::newestGood(folder, Password), good);
        // The file kept from before the restore goes into the same backup folder.
        QCOMPARE(QFileInfo(Backup::restore(db, path, good, folder, Password).kept).absolutePath(), folder);
        QCOMPARE(Backup::quickCheck(db), QString());
        Snapshot rows(db, QStringLiteral("SELECT COUNT(*) FROM TPERSON"));
        QCOMPARE(rows.value(0).toInt(), 800);
    }

    // Once the newer automatic backups are damaged, the newest good one is
    // the one a restore needs, however old it is.
    void pruningKeepsTheNewestGoodBackup()
    {
        test::TestDb t;
        addContacts(t, 0, 800);
        const QString folder = QDir(t.folder()).filePath(QStringLiteral("kopier"));
        QDir().mkpath(folder);
        // One good automatic backup from January, then eleven damaged ones from 1 to 11 February.
        // Prepending keeps the list newest first, so damaged.first() is always the one just made.
        const QString good = QDir(folder).filePath(Backup::fileName(QDateTime(QDate(2026, 1, 1), QTime(9, 0)), true));
        Backup::copyTo(t.db(), good);
        QStringList damaged;
        for (int i = 0; i < 11; ++i) {
            damaged.prepend(QDir(folder).filePath(Backup::fileName(QDateTime(QDate(2026, 2, 1 + i), QTime(9, 0)), true)));
            Backup::copyTo(t.db(), damaged.first());
            test::damageRows(damaged.first());
        }
        // Pruning to ten drops the 1 February copy but keeps the January one, the newest that
        // passes the check, even though ten newer files exist.
        Backup::pruneAutomatic(folder, Password, 10);
        // The ten newest stay, the eleventh goes, and so does nothing good.
        QCOMPARE(Backup::list(folder), damaged.mid(0, 10) + QStringList{good});
        QCOMPARE(Backup::check(good, Password), QString());
    }

    // The copy that goes in is checked, not only the file it was made from:
    // here the backup changes under the copy (a sync tool, a failing stick).
    void restoreChecksTheCopyItPutsIn()
    {
        test::TestDb t;
        // 30000 rows make the backup larger than 1 MiB plus 128 KiB, as the check below requires.
        addContacts(t, 0, 30000);
        const QString folder = Backup::defaultFolder(t.path());
        const QString copy = Backup::make(t.db(), folder, false);
        // Larger than the first piece copied, so that the change lands in the copy.
        QVERIFY2(QFileInfo(copy).size() > (1 << 20) + 128 * 1024, qPrintable(QString::number(QFileInfo(copy).size())));
        addContacts(t, 30000, 5);
        bool changed = false;
        // On the first progress report only, writes 64 KiB of 0x5a into the backup starting 4096
        // bytes past what has been copied so far, so the change falls in the part still to be
        // copied; the callback always returns true, so the restore is never cancelled.
        const auto changeTheRest = [&](qint64 done, qint64) {
            if (!changed) {
                QFile f(copy);
                if (f.open(QIODevice::ReadWrite)) {
                    f.seek(done + 4096);
                    f.write(QByteArray(64 * 1024, '\x5a'));
                }
                changed = true;
            }
            return true;
        };
        QString details;
        QString message;
        try {
            Backup::restore(t.db(), t.path(), copy, folder, Password, changeTheRest);
        } catch (const DbError &e) {
            message = e.description();
            details = e.details();
        }
        QVERIFY(changed);
        // The message must say the copy is damaged and that nothing was changed ("Intet er
        // ændret").
        QVERIFY2(message.contains(QLatin1String("beskadiget")) && message.contains(QStringLiteral("Intet er ændret")),
                 qPrintable(message));
        QVERIFY(message.contains(QDir::toNativeSeparators(copy)));
        QVERIFY(!details.isEmpty());
        QVERIFY(t.db().isOpen());
        QCOMPARE(Backup::quickCheck(t.db()), QString());
        // The live file still holds all 30005 rows, so the restore left it as it was.
        QCOMPARE(t.count(QStringLiteral("TPERSON")), 30005);
        QVERIFY(!QFileInfo::exists(t.path() + QStringLiteral(".gendan")));
        QCOMPARE(Backup::list(folder), QStringList{copy}); // nothing of the current file was kept: nothing changed
    }

    void tooManyRoundsAreRefusedAtOnce_data()
    {
        // Counts up to 20000 are accepted and anything above is refused at once, before any work
        // on the password: 20001 and ten million must both fail fast.
        QTest::addColumn<qint64>("rounds");
        QTest::addColumn<bool>("refused");
        QTest::newRow("det vi skriver") << qint64(10'000) << false;
        QTest::newRow("loftet") << qint64(20'000) << false;
        QTest::newRow("over loftet") << qint64(20'001) << true;
        QTest::newRow("ti millioner") << qint64(10'000'000) << true;
    }
    void tooManyRoundsAreRefusedAtOnce()
    {
        QFETCH(qint64, rounds);
        QFETCH(bool, refused);
        test::TestDb t;
        const QString path = QDir(t.folder()).filePath(QStringLiteral("kopi.MDB"));
        Backup::copyTo(t.db(), path);
        // The copy is set up through test::askForRounds with the given round count before check
        // and open read it.
        test::askForRounds(path, rounds);
        QElapsedTimer clock;
        clock.start();
        const QString fault = Backup::check(path, Password);
        const QString opened = describe([&] {
            Database db;
            db.open(path, Password);
        });
        // A hang check: ten million rounds take many seconds.
        QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
        if (refused) {
            for (const QString &text : {fault, opened}) {
                // Both check and open must give the same refusal, with the limit written in the
                // Danish style as 20.000.
                QVERIFY2(text.contains(QStringLiteral("højst 20.000")), qPrintable(text));
                QVERIFY(text.contains(QDir::toNativeSeparators(path)));
            }
        } else {
            // The verifier was made with 10.000 rounds: any other count is a wrong password, not a refusal.
            QVERIFY2(!fault.contains(QStringLiteral("højst")), qPrintable(fault));
            QVERIFY2(!opened.contains(QStringLiteral("højst")), qPrintable(opened));
        }
    }
};

// Runs the tests with a non-GUI application object.
QTEST_GUILESS_MAIN(TestBackup)
#include "tst_backup.moc"
