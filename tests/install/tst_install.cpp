// SPDX-License-Identifier: GPL-3.0-or-later
// Tests: the program installed into a temporary prefix and started there.

#include "database.h"
#include "recordset.h"
#include "settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

using namespace fjk;

namespace {

// The default password of the setting, used for every open of the program's file in these tests.
const QString Password = QString::fromLatin1(Settings::DatabasePassword.defaultValue);

// True while a running program holds the file. It keeps the file locked for
// its whole life; we look at SQLite's lock bytes without taking any lock
// ourselves, so the program's own open is never disturbed by the probe.
bool heldByProgram(const QString &path)
{
    // A file not made yet counts as not held, so the QTRY polls keep waiting.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return false;
    // F_GETLK only asks which lock would block this read lock over the range; it takes none.
    struct flock probe = {};
    probe.l_type = F_RDLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = 0x40000002; // SQLite's shared-lock range
    probe.l_len = 510;
    // A read probe is blocked only by a write lock, so true means another process holds a write
    // lock over the whole shared range.
    const bool held = ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type == F_WRLCK;
    ::close(fd);
    return held;
}

// The installed or copied program, started as a user would, with a home
// folder of its own and no screen.
class Program
{
public:
    Program(const QString &executable, const QString &home)
    {
        // The runtime folder is made and limited to the owner, as XDG requires of XDG_RUNTIME_DIR.
        QDir().mkpath(home + QStringLiteral("/runtime"));
        QFile::setPermissions(home + QStringLiteral("/runtime"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // With the XDG variables removed, data, config and cache paths fall back under the new
        // HOME, which is where userFile looks.
        for (const char *name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_DIRS"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        m_process.setProcessEnvironment(env);
        // The program's stderr goes to the test's own output.
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(executable, {});
    }
    // The destructor stops the program, so a check that fails early still kills it.
    ~Program() { stop(); }
    Program(const Program &) = delete;
    Program &operator=(const Program &) = delete;

    bool started() { return m_process.waitForStarted(10000); }
    bool running() const { return m_process.state() == QProcess::Running; }
    // Kill, not a clean exit: the tests only need the file the program made and locked.
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();
        m_process.waitForFinished(10000);
    }

private:
    QProcess m_process;
};

int count(const QString &path, const QString &sql)
{
    // A connection of its own for each query, so each count reads the file fresh.
    Database db;
    db.open(path, Password);
    Snapshot rows(db, sql);
    // -1 when the query gives no row.
    return rows.eof() ? -1 : rows.value(0).toInt();
}

} // namespace

// initTestCase installs once into m_dir, and the test slots share its prefix and home in declared
// order: secondStartUsesTheSameFile needs the user file the first test makes.
class TstInstall : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void installedCopyMakesTheUsersFile();
    void secondStartUsesTheSameFile();
    void portableCopyUsesTheFileBesideIt();

private:
    QTemporaryDir m_dir;
    QString prefix() const { return m_dir.path() + QStringLiteral("/prefix"); }
    QString home() const { return m_dir.path() + QStringLiteral("/home"); }
    QString userFile() const { return home() + QStringLiteral("/.local/share/FJKISTE/FJKISTE.MDB"); }
};

void TstInstall::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    // Runs cmake --install on the build folder into the temporary prefix, with up to 120 s
    // allowed.
    install.start(QStringLiteral(FJK_CMAKE_COMMAND),
                  {QStringLiteral("--install"), QStringLiteral(FJK_BUILD_DIR), QStringLiteral("--prefix"), prefix()});
    QVERIFY(install.waitForFinished(120000));
    // The merged output of the install is the failure text.
    QVERIFY2(install.exitCode() == 0, install.readAll().constData());
}

void TstInstall::installedCopyMakesTheUsersFile()
{
    const QString shared = prefix() + QStringLiteral("/share/fjordkisten");
    QVERIFY(QFileInfo::exists(shared + QStringLiteral("/help/index.html")));
    QVERIFY(QFileInfo::exists(shared + QStringLiteral("/FJKISTE-skabelon.MDB")));
    QVERIFY(QFileInfo(prefix() + QStringLiteral("/bin/fjordkisten")).isExecutable());

    Program program(prefix() + QStringLiteral("/bin/fjordkisten"), home());
    QVERIFY(program.started());
    // Waits up to 30 s for the program to hold the user file, which shows it made and opened it.
    QTRY_VERIFY_WITH_TIMEOUT(heldByProgram(userFile()), 30000);
    QVERIFY(program.running());
    program.stop();

    // Group and others may not read the new file.
    QCOMPARE(QFile::permissions(userFile()) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    QVERIFY(count(userFile(), QStringLiteral("SELECT COUNT(*) FROM SVALGBOX")) > 1000); // seed rows and postal codes
    // The file starts with no contacts.
    QCOMPARE(count(userFile(), QStringLiteral("SELECT COUNT(*) FROM TPERSON")), 0);
    // Nothing was written into the installed tree.
    QVERIFY(!QFileInfo::exists(prefix() + QStringLiteral("/bin/FJKISTE.MDB")));
}

void TstInstall::secondStartUsesTheSameFile()
{
    {
        Database db;
        db.open(userFile(), Password);
        // Written while no program runs; the later count shows the second start kept this row and
        // did not copy the template over it.
        db.execNative(QStringLiteral("INSERT INTO TPERSON (FORNAVN) VALUES ('Søren')"));
    }
    Program program(prefix() + QStringLiteral("/bin/fjordkisten"), home());
    QVERIFY(program.started());
    QTRY_VERIFY_WITH_TIMEOUT(heldByProgram(userFile()), 30000);
    program.stop();
    QCOMPARE(count(userFile(), QStringLiteral("SELECT COUNT(*) FROM TPERSON WHERE FORNAVN = 'Søren'")), 1);
}

void TstInstall::portableCopyUsesTheFileBesideIt()
{
    const QString folder = m_dir.path() + QStringLiteral("/portable");
    QVERIFY(QDir().mkpath(folder));
    // A copy of the built program with the template beside it under the name the program looks
    // for.
    QVERIFY(QFile::copy(QStringLiteral(FJK_PROGRAM), folder + QStringLiteral("/FJKISTE")));
    QVERIFY(QFile::copy(prefix() + QStringLiteral("/share/fjordkisten/FJKISTE-skabelon.MDB"),
                        folder + QStringLiteral("/FJKISTE.MDB")));
    // Only the owner may read and write the portable copy's file.
    QFile::setPermissions(folder + QStringLiteral("/FJKISTE.MDB"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    // A fresh home, so a user data folder made by this start would be plain to see.
    const QString otherHome = m_dir.path() + QStringLiteral("/home2");
    Program program(folder + QStringLiteral("/FJKISTE"), otherHome);
    QVERIFY(program.started());
    QTRY_VERIFY_WITH_TIMEOUT(heldByProgram(folder + QStringLiteral("/FJKISTE.MDB")), 30000);
    program.stop();
    // The portable start must make no user data folder.
    QVERIFY(!QFileInfo::exists(otherHome + QStringLiteral("/.local/share/FJKISTE")));
}

QTEST_GUILESS_MAIN(TstInstall)
#include "tst_install.moc"
