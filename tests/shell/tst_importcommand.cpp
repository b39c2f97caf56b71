// SPDX-License-Identifier: GPL-3.0-or-later
// Tests: `fjordkisten --import`, the real program run as a script runs it,
// without a display, and the rows it leaves in the database.

#include "database.h"
#include "settings.h"
#include "testdb.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTest>

#include <unistd.h>

using namespace fjk;

namespace {

// Runs the built program as a child process with `--import` and checks its exit code, its standard
// output and error, and the rows it left in the test database. Each test function, and each data
// row, gets a fresh TestDb, a hard link or copy of the program beside the database, and a private
// home with an owner-only runtime folder. init closes the test's own connection so the child can
// open the file, and count reopens and closes it around every query. importRun strips the display
// and XDG variables so the child has no display and resolves its folders under the private home.
const QString Fixtures = QStringLiteral(FJK_TEST_DATA "/import");
// The same password opens the file in count and in the second Database that databaseInUse holds
// open against the child.
const QString Password = QString::fromLatin1(Settings::DatabasePassword.defaultValue);

// What one run printed and how it ended.
struct Run
{
    // Stays -1 when the child did not start, timed out or crashed, so no comparison with 0, 1 or 2
    // can pass by accident.
    int exitCode = -1;
    QString out;
    QString err;
};

// QVERIFY and QCOMPARE return from this helper only; the calling test still goes on, but it is
// already marked as failed.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // A short write would leave a truncated fixture, so the byte count must match exactly.
    QCOMPARE(f.write(bytes), bytes.size());
}

} // namespace

class TstImportCommand : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_t = std::make_unique<test::TestDb>();
        // The program in a folder of its own with its database beside it,
        // the way a copy run from the user's own folder finds its file.
        const QString program = m_t->folder() + QStringLiteral("/FJKISTE");
        // A hard link is tried first; when linking fails, for example across file systems, a plain
        // copy takes its place.
        if (::link(FJK_PROGRAM, QFile::encodeName(program).constData()) != 0)
            QVERIFY(QFile::copy(QStringLiteral(FJK_PROGRAM), program));
        m_program = program;
        m_home = m_t->folder() + QStringLiteral("/home");
        // The runtime folder is set to owner-only access, as XDG_RUNTIME_DIR requires; the lock
        // file in databaseInUse lives here.
        QVERIFY(QDir().mkpath(m_home + QStringLiteral("/runtime")));
        QFile::setPermissions(m_home + QStringLiteral("/runtime"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // Closed so that the child is the only one with the file open; count opens it again just
        // long enough to count.
        m_t->db().close();
    }

    void cleanup() { m_t.reset(); }

    // A phone's vCard: imported, summed up in Danish, exit 0. Run again the
    // same cards are duplicates and skipped, unless asked for.
    void importsAndSkipsDuplicates()
    {
        const QString path = Fixtures + QStringLiteral("/telefon.vcf");
        // The first run uses the separate-argument form, the second `--import=` together with an
        // explicit collection, so both spellings are exercised.
        Run run = importRun({QStringLiteral("--import"), path});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.startsWith(QStringLiteral("3 af 3 poster er importeret fra '%1' (vCard) til \"Telefon & adresse\".")
                                        .arg(path)),
                 qPrintable(run.out));
        QVERIFY2(run.out.contains(QLatin1String("Linje 1, Adresse: \"Fjordvej 7")), qPrintable(run.out));
        QCOMPARE(run.err, QString());
        QCOMPARE(count(QStringLiteral("TPERSON")), 3);

        run = importRun({QStringLiteral("--import=") + path, QStringLiteral("--samling"), QStringLiteral("kontakter")});
        QCOMPARE(run.exitCode, 0);
        // The row count staying at 3 confirms that the second run wrote nothing.
        QVERIFY2(run.out.startsWith(QLatin1String("0 af 3 poster er importeret")), qPrintable(run.out));
        QVERIFY2(run.out.contains(QStringLiteral("De mulige dubletter er sprunget over (--ogsaa-dubletter tager dem med):\n"
                                                 "  Linje 1: Åse Sørensen\n")),
                 qPrintable(run.out));
        QCOMPARE(count(QStringLiteral("TPERSON")), 3);

        run = importRun({QStringLiteral("--import"), path, QStringLiteral("--ogsaa-dubletter")});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.startsWith(QLatin1String("3 af 3 poster er importeret")), qPrintable(run.out));
        // With the flag, the same three cards are added again: 3 + 3 = 6 rows.
        QCOMPARE(count(QStringLiteral("TPERSON")), 6);
    }

    // A spreadsheet of films: the collection is the user's word.
    void csvIntoTheChosenCollection()
    {
        const QString path = m_t->folder() + QStringLiteral("/film.csv");
        // Semicolon-separated with CRLF line ends, a header row with a non-ASCII column name, and
        // two data rows.
        writeFile(path, "Titel;Årstal;Genre\r\nMatador;1978;Drama\r\nOlsen-banden;1968;Komedie\r\n");
        const Run run = importRun({QStringLiteral("--import"), path, QStringLiteral("--samling=video")});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.contains(QLatin1String("til \"Videofilm\"")), qPrintable(run.out));
        // Only one of the two films is checked, by title and year, in the collection's own table.
        QCOMPARE(count(QStringLiteral("VFILM"), QStringLiteral("TITEL = 'Olsen-banden' AND ARSTAL = 1968")), 1);
        // Confirms that nothing fell through to the contacts table when another collection was
        // named.
        QCOMPARE(count(QStringLiteral("TPERSON")), 0);
    }

    // Other collection programs' files say their collection themselves: the
    // films with their actors, the albums with their songs land where they belong.
    void otherProgramsFiles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("collection");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("child");
        QTest::newRow("GCstar film") << "gcstar-films.gcs" << "Videofilm" << "VFILM" << "VMEDVIRK";
        QTest::newRow("Tellico musik") << "tellico-music.xml" << "Musik" << "MMUSIK" << "MSANGE";
    }

    void otherProgramsFiles()
    {
        QFETCH(QString, file);
        QFETCH(QString, collection);
        QFETCH(QString, table);
        QFETCH(QString, child);
        // No `--samling` is given, so the collection has to come from the file itself.
        const Run run = importRun({QStringLiteral("--import"), QStringLiteral(FJK_PROGRAM_FILES "/") + file});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.contains(QStringLiteral("til \"%1\"").arg(collection)), qPrintable(run.out));
        // Each fixture file is expected to yield exactly two main records and at least one child
        // row.
        QCOMPARE(count(table), 2);
        QVERIFY(count(child) > 0);
        QCOMPARE(count(QStringLiteral("TPERSON")), 0);
    }

    // Refused: a Danish message on standard error naming the file, nothing written, exit 1.
    void refusedWritesNothing_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("expected");
        // The third line opens a quote that is never closed, which is why the expected message
        // names that line.
        const QByteArray broken("Fornavn;Efternavn\r\nAnne;Bo\r\nCarl;\"Dam\r\n");
        QTest::newRow("åbent citat") << QStringList{QStringLiteral("--import"), QStringLiteral("@")} << broken
                                     << "Linje 3";
        QTest::newRow("ukendt samling") << QStringList{QStringLiteral("--import"), QStringLiteral("@"),
                                                       QStringLiteral("--samling"), QStringLiteral("frimærker")}
                                        << QByteArray("Fornavn\r\nAnne\r\n") << "Samlingen 'frimærker' kendes ikke.";
        // A device path, so the file written for this row is never read.
        QTest::newRow("en enhed") << QStringList{QStringLiteral("--import"), QStringLiteral("/dev/zero")} << QByteArray()
                                  << "er ikke en almindelig fil";
        QTest::newRow("ingen fil") << QStringList{QStringLiteral("--import")} << QByteArray()
                                   << "Skriv den fil eller mappe, der skal importeres";
        QTest::newRow("ingen egen database") << QStringList{QStringLiteral("--import"), QStringLiteral("@"),
                                                            QStringLiteral("--samling=egen")}
                                             << QByteArray("Navn;By\r\nAnne;Ry\r\n") << "Der er ingen egen database endnu.";
        // "@-mappe" becomes the empty folder created next to the CSV file in refusedWritesNothing.
        QTest::newRow("tom mappe") << QStringList{QStringLiteral("--import"), QStringLiteral("@-mappe")} << QByteArray()
                                   << "indeholder ingen filer, programmet kan importere";
    }
    void refusedWritesNothing()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, content);
        QFETCH(QString, expected);
        const QString path = m_t->folder() + QStringLiteral("/kontakter.csv");
        // Every row writes the file and creates the folder, whether or not its arguments point at
        // them.
        writeFile(path, content);
        QVERIFY(QDir().mkpath(path + QStringLiteral("-mappe")));
        // Every "@" in any argument becomes the CSV path; none of the other arguments contains
        // one.
        arguments.replaceInStrings(QStringLiteral("@"), path);
        const Run run = importRun(arguments);
        QCOMPARE(run.exitCode, 1);
        // A refusal must print nothing on standard output, only on standard error.
        QCOMPARE(run.out, QString());
        QVERIFY2(run.err.contains(expected), qPrintable(run.err));
        QCOMPARE(count(QStringLiteral("TPERSON")), 0);
    }

    // The database cannot be had: the program itself runs (its lock), or
    // another program holds the file. Exit 2, nothing written.
    void databaseInUse_data()
    {
        QTest::addColumn<bool>("programRuns");
        QTest::newRow("programmet kører") << true;
        QTest::newRow("filen er åben i et andet program") << false;
    }
    void databaseInUse()
    {
        QFETCH(bool, programRuns);
        // This lock sits under the runtime folder that importRun hands the child as
        // XDG_RUNTIME_DIR.
        QLockFile running(m_home + QStringLiteral("/runtime/FJKISTE.lock"));
        // Opened only in the second row; in the first row it stays closed and close at the end has
        // nothing to do.
        Database other;
        if (programRuns)
            QVERIFY(running.tryLock(0));
        else
            other.open(m_t->path(), Password);
        const Run run = importRun({QStringLiteral("--import"), Fixtures + QStringLiteral("/telefon.vcf")});
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.out, QString());
        QVERIFY2(run.err.contains(programRuns ? QStringLiteral("Fjordkisten kører allerede")
                                              : QStringLiteral("Databasen kan ikke åbnes")),
                 qPrintable(run.err));
        // Released before count, which must open the file itself.
        other.close();
        running.unlock();
        QCOMPARE(count(QStringLiteral("TPERSON")), 0);
    }

private:
    // Runs the program with `arguments` without a display: a window, or
    // even a GUI application, would fail to start.
    Run importRun(const QStringList &arguments)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "DISPLAY", "WAYLAND_DISPLAY",
                                 "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(name));
        // With the XDG variables removed, the child derives its data, config and cache folders
        // from this HOME.
        env.insert(QStringLiteral("HOME"), m_home);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home + QStringLiteral("/runtime"));
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(m_program, arguments);
        Run run;
        // 10 s to start and 60 s to finish; on timeout the child is killed and reaped, and the Run
        // stays at exit code -1 with empty output.
        if (!process.waitForStarted(10000) || !process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished();
            return run;
        }
        // A crash counts as -1 even though exitCode would still return a number.
        run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        // Decoded as UTF-8 so that the Danish letters in the messages compare correctly.
        run.out = QString::fromUtf8(process.readAllStandardOutput());
        run.err = QString::fromUtf8(process.readAllStandardError());
        return run;
    }

    // Open, count, close: the child never finds the test holding the file between runs. An empty
    // where counts every row.
    int count(const QString &table, const QString &where = {})
    {
        m_t->db().open(m_t->path(), Password);
        const int n = m_t->count(table, where);
        m_t->db().close();
        return n;
    }

    std::unique_ptr<test::TestDb> m_t;
    QString m_program;
    QString m_home;
};

QTEST_GUILESS_MAIN(TstImportCommand)
#include "tst_importcommand.moc"
