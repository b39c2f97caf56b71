// SPDX-License-Identifier: GPL-3.0-or-later
// The restore window behind "Gendan fra sikkerhedskopi...", reached through
// the main window's menu: what it refuses and what it moves out of the way.
#include "appcontext.h"
#include "backup.h"
#include "regularfile.h"
#include "guidrivers.h"
#include "oddfiles.h"
#include "scripteddialogs.h"
#include "settings.h"
#include "smain.h"
#include "standins.h"
#include "testdb.h"
#include "windowregistry.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QListWidget>
#include <QPushButton>
#include <QTest>


using namespace fjk;


// Each test builds its own TestDb and reaches the restore window only through
// chooseInTheRestoreWindow. The three fields at the end outlive a single test and are reset in
// init.
class TstSBackup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        test::resetSettings();
        // Clearing the scripted dialogs and dropping onModal stops answers or a handler left by
        // the previous test from acting in this one.
        m_dialogs.clear();
        m_dialogs.onModal = nullptr;
        m_registry = WindowRegistry();
        test::registerStandIns(m_registry, m_log, {QStringLiteral("TDATA")}, {}, {});
    }

    void cleanup()
    {
        // Any entry left in unexpected() fails the test, with the entries joined by '|' as the
        // message. The window check after it then needs every window to be gone.
        QVERIFY2(m_dialogs.unexpected().isEmpty(), qPrintable(m_dialogs.unexpected().join(u'|')));
        test::verifyNoWindowsLeft();
    }

    void onlyARegularFileOfSensibleSizeIsRestored_data()
    {
        QTest::addColumn<test::OddFile>("kind");
        QTest::addColumn<QString>("expected");
        QTest::newRow("mappe") << test::OddFile::Folder << "er en mappe, ikke en fil";
        QTest::newRow("fifo") << test::OddFile::Fifo << "er ikke en almindelig fil";
        QTest::newRow("for stor") << test::OddFile::Oversize << "er for stor";
    }
    // Chosen (or typed) in "Gendan fra fil...": refused with the reason before
    // anything is read from it or asked.
    void onlyARegularFileOfSensibleSizeIsRestored()
    {
        QFETCH(test::OddFile, kind);
        QFETCH(QString, expected);
        test::TestDb t;
        test::addContacts(t, 20);
        // One byte past RegularFile::DatabaseLimit, so the oversize row tests the first size that
        // must be refused.
        const QString path =
            test::makeOddFile(kind, t.folder(), QStringLiteral("valgt.MDB"), RegularFile::DatabaseLimit + 1);
        QVERIFY(!path.isEmpty());
        // Snapshot of the database file, compared byte for byte at the end to show that the
        // refusal wrote nothing.
        const QByteArray before = test::fileBytes(t.path());
        m_dialogs.answerFile(path);
        chooseInTheRestoreWindow(t, QStringLiteral("cmdRestoreFile"));

        QCOMPARE(m_dialogs.shown().size(), 3); // the window, the file dialog, the message
        const auto &said = m_dialogs.shown().at(2);
        QCOMPARE(said.kind, QStringLiteral("message"));
        QVERIFY2(said.text.contains(expected), qPrintable(said.text));
        QVERIFY2(said.text.contains(QStringLiteral("intet er ændret")), qPrintable(said.text));
        // The refusal must leave the open connection and its 20 rows in place, and no safety copy
        // may appear in the default backup folder.
        QVERIFY(t.db().isOpen());
        QCOMPARE(t.count(QStringLiteral("TPERSON")), 20);
        QVERIFY(Backup::list(Backup::defaultFolder(t.path())).isEmpty());
        // Closed first, so the byte comparison sees the file as it stands on disk.
        t.db().close();
        QVERIFY(test::fileBytes(t.path()) == before);
    }

    // A restore cut short leaves its half copy beside the file; the next
    // restore moves it aside, says so, and goes on.
    void leftoverOfAnInterruptedRestoreIsMovedAside()
    {
        test::TestDb t;
        test::addContacts(t, 20);
        // The good copy the restore will pick. The rows are then deleted, so a successful restore
        // shows as the count going back to 20.
        const QString copy = Backup::make(t.db(), Backup::defaultFolder(t.path()), false);
        t.exec(QStringLiteral("DELETE FROM TPERSON"));
        // The leftover sits beside the database under its name plus ".gendan.del". It holds the
        // first 8192 bytes of the good copy, which makes it a truncated half copy.
        const QString leftover = t.path() + QStringLiteral(".gendan.del");
        {
            QFile f(leftover);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(test::fileBytes(copy).left(8192));
        }
        // Yes to the question the restore asks before it replaces the database.
        m_dialogs.answer(true);
        chooseInTheRestoreWindow(t, QStringLiteral("cmdRestore"));

        const QString said = m_dialogs.shown().last().text;
        QVERIFY2(said.startsWith(QStringLiteral("Databasen er gendannet fra '%1'.").arg(copy)), qPrintable(said));
        QCOMPARE(t.count(QStringLiteral("TPERSON")), 20);
        // The leftover must be gone from its own name and appear exactly once under a stamped
        // name. The pattern assumes the database file is called FJKISTE.MDB and wants digit groups
        // of 4, 2, 2, 4 and 2 before ".rest".
        QVERIFY(!QFileInfo::exists(leftover));
        const QStringList aside = QDir(t.folder()).entryList({QStringLiteral("FJKISTE.MDB.gendan-*")}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        QVERIFY2(QRegularExpression(QStringLiteral("^FJKISTE\\.MDB\\.gendan-\\d{4}-\\d\\d-\\d\\d-\\d{4}-\\d\\d\\.rest$"))
                     .match(aside.first())
                     .hasMatch(),
                 qPrintable(aside.first()));
        // The message names the full path of the moved file. Its size still being 8192 shows it
        // was moved intact, not rewritten or cut.
        QVERIFY(said.contains(QDir(t.folder()).filePath(aside.first())));
        QCOMPARE(QFileInfo(QDir(t.folder()).filePath(aside.first())).size(), 8192);
    }

    // A planted file whose password check would take minutes is refused
    // with its reason, at once.
    void backupAskingForTooManyRoundsIsRefused()
    {
        test::TestDb t;
        test::addContacts(t, 20);
        const QString planted = Backup::make(t.db(), Backup::defaultFolder(t.path()), false);
        // The planted backup asks for 10,000,000 rounds. The message must quote that number with
        // Danish thousands points and the ceiling of 20.000, and it must come within three
        // seconds, long before such a check could finish.
        test::askForRounds(planted, 10'000'000);
        m_dialogs.answerFile(planted);
        QElapsedTimer clock;
        clock.start();
        chooseInTheRestoreWindow(t, QStringLiteral("cmdRestoreFile"));
        QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
        const QString said = m_dialogs.shown().last().text;
        QVERIFY2(said.contains(QLatin1String("10.000.000 gentagelser")) && said.contains(QStringLiteral("højst 20.000")),
                 qPrintable(said));
        QCOMPARE(t.count(QStringLiteral("TPERSON")), 20);
    }

private:
    // Opens "Gendan fra sikkerhedskopi..." and clicks `button` in it, the
    // newest backup selected.
    void chooseInTheRestoreWindow(test::TestDb &t, const QString &button)
    {
        // The context and main window live only for this call, so each test gets a main window on
        // its own TestDb.
        AppContext ctx(t.db(), m_dialogs);
        ctx.databaseFile = t.path();
        SMain main(ctx, m_registry);
        main.show();
        // Runs when the restore window goes modal and captures button by reference, which is why
        // it is reset after the trigger. The first row is clicked only when the list has entries,
        // because the file-chooser tests have no backups.
        m_dialogs.onModal = [&](QDialog &window) {
            auto *list = window.findChild<QListWidget *>(QStringLiteral("lstBackups"));
            if (list->count() > 0)
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
            QTest::mouseClick(window.findChild<QPushButton *>(button), Qt::LeftButton);
            return 1;
        };
        // The scripted handler runs inside this call, so every click, question and message has
        // happened by the time it returns.
        main.findChild<QAction *>(QStringLiteral("mnuFileRestore"))->trigger();
        m_dialogs.onModal = nullptr;
    }

    // Answers file choices and questions from the script and records each window shown, in order;
    // both the helper and the checks use it.
    test::ScriptedDialogs m_dialogs;
    test::CallLog m_log;
    WindowRegistry m_registry;
};

QTEST_MAIN(TstSBackup)
#include "tst_sbackup.moc"
