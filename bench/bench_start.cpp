// SPDX-License-Identifier: GPL-3.0-or-later
// The real program started as a user starts it, straight into an editor over
// 100,000 records: the CPU time and the peak resident memory of its process
// (as the kernel accounts them for a child that has ended) from the start to
// the editor on screen. The program is told by its hidden "--start-report"
// to say when the start is on screen and to end when its input closes.
//
// FJK_BENCH_RECORDS=<n> measures a smaller file (a quick run in CI). The
// program starts offscreen unless QT_QPA_PLATFORM names a platform: under
// xvfb-run or on a desktop, QT_QPA_PLATFORM=xcb measures what a user's start
// costs with a display (the OpenGL driver is loaded only there).

#include "benchsupport.h"
#include "database.h"
#include "dbbuilder.h"
#include "settings.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cerrno>
#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

using namespace fjk;

constexpr int Records = 100000;
constexpr int StartTimeoutMs = 120000;


// Films with one actor each.
void fillFilms(Database &db, int count)
{
    db.execNative(QStringLiteral("BEGIN"));
    bench::Statement film = bench::prepare(
        db, "INSERT INTO VFILM (TITEL, GENRE, ARSTAL, NUMMER, STJERNER, LONGPLAY, MEDIE) VALUES (?, 'Drama', ?, ?, ?, 0, 'DVD')");
    bench::Statement actor = bench::prepare(db, "INSERT INTO VMEDVIRK (VIDEOID, NAVN, KOMMENTAR) VALUES (?, ?, '')");
    for (int i = 1; i <= count; ++i) {
        const QByteArray title = QStringLiteral("Film nummer %1").arg(i).toUtf8();
        sqlite3_bind_text(film.get(), 1, title.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(film.get(), 2, 1950 + i % 70);
        sqlite3_bind_int(film.get(), 3, i % 10000);
        sqlite3_bind_int(film.get(), 4, i % 5 + 1);
        bench::stepReset(db, film.get());
        const QByteArray name = QStringLiteral("Skuespiller %1").arg(i % 997).toUtf8();
        sqlite3_bind_int64(actor.get(), 1, sqlite3_last_insert_rowid(db.handle()));
        sqlite3_bind_text(actor.get(), 2, name.constData(), -1, SQLITE_TRANSIENT);
        bench::stepReset(db, actor.get());
    }
    db.execNative(QStringLiteral("COMMIT"));
}

// A copy of the program in a folder of its own with a filled database file
// beside it (the portable layout), a home and settings that start it into
// one editor without the start menu (or, for a new user's start, into the
// start menu alone).
class ProgramCopy
{
public:
    ProgramCopy(const std::function<void(Database &)> &fill, const QString &startEditor, bool startMenu = false)
    {
        program = m_dir.filePath(QStringLiteral("FJKISTE"));
        // A hard link costs nothing; a copy where the folders lie on two file systems.
        if (::link(FJK_PROGRAM, QFile::encodeName(program).constData()) != 0)
            QFile::copy(QStringLiteral(FJK_PROGRAM), program);
        const QString file = m_dir.filePath(QStringLiteral("FJKISTE.MDB"));
        const QString password = QString::fromLatin1(Settings::DatabasePassword.defaultValue);
        buildDatabaseFile(file, password, QStringLiteral(FJK_DATA_DIR));
        {
            Database db;
            db.open(file, password);
            fill(db);
        }
        for (const char *folder : {"home", "config", "data", "cache", "runtime"})
            QDir().mkpath(m_dir.filePath(QString::fromLatin1(folder)));
        QFile::setPermissions(m_dir.filePath(QStringLiteral("runtime")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        Settings::setFilePathOverride(m_dir.filePath(QStringLiteral("config/FJKISTE/FJKISTE.conf")));
        Settings::write({{Settings::ShowDB, startEditor},
                         {Settings::ShowMenu, startMenu ? QStringLiteral("True") : QStringLiteral("False")}});
        Settings::setFilePathOverride(QString());
    }

    [[nodiscard]] std::vector<std::string> environment() const
    {
        std::vector<std::string> env;
        const auto set = [&env](const char *name, const QString &value) {
            env.push_back(std::string(name) + '=' + QFile::encodeName(value).toStdString());
        };
        for (char **e = environ; *e; ++e) {
            const std::string entry(*e);
            if (entry.rfind("HOME=", 0) != 0 && entry.rfind("XDG_", 0) != 0)
                env.push_back(entry);
        }
        set("HOME", m_dir.filePath(QStringLiteral("home")));
        set("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("config")));
        set("XDG_DATA_HOME", m_dir.filePath(QStringLiteral("data")));
        set("XDG_CACHE_HOME", m_dir.filePath(QStringLiteral("cache")));
        set("XDG_RUNTIME_DIR", m_dir.filePath(QStringLiteral("runtime")));
        // Offscreen unless the run names a platform (xcb under a desktop or Xvfb).
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            set("QT_QPA_PLATFORM", QStringLiteral("offscreen"));
        return env;
    }

    QString program;

private:
    QTemporaryDir m_dir;
};

struct StartUsage
{
    double cpuSeconds = 0;
    double peakMegabytes = 0;
    std::string error;
};

// One start until the program says it is on screen; then its input is
// closed and it ends. The figures are the kernel's for that child.
StartUsage startOnce(const ProgramCopy &copy)
{
    StartUsage usage;
    int toChild[2];
    int fromChild[2];
    if (::pipe2(toChild, O_CLOEXEC) != 0 || ::pipe2(fromChild, O_CLOEXEC) != 0) {
        usage.error = "pipe";
        return usage;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
    // The platform's notes ("does not support raise()") would bury the figures.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const std::string program = QFile::encodeName(copy.program).toStdString();
    std::string option = "--start-report";
    char *argv[] = {const_cast<char *>(program.c_str()), option.data(), nullptr};
    std::vector<std::string> env = copy.environment();
    std::vector<char *> envp;
    for (std::string &e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(toChild[0]);
    ::close(fromChild[1]);
    if (spawned != 0) {
        ::close(toChild[1]);
        ::close(fromChild[0]);
        usage.error = "the program could not be started";
        return usage;
    }

    std::string line;
    pollfd out{fromChild[0], POLLIN, 0};
    while (line.find('\n') == std::string::npos) {
        if (::poll(&out, 1, StartTimeoutMs) <= 0) {
            ::kill(pid, SIGKILL);
            usage.error = "no start report";
            break;
        }
        char buffer[256];
        const ssize_t n = ::read(fromChild[0], buffer, sizeof buffer);
        if (n <= 0) {
            usage.error = "the program ended before its start report";
            break;
        }
        line.append(buffer, static_cast<size_t>(n));
    }
    if (usage.error.empty() && line.rfind("started", 0) != 0)
        usage.error = "unexpected report: " + line;
    ::close(toChild[1]);
    char rest[256];
    while (::read(fromChild[0], rest, sizeof rest) > 0) {
    }
    ::close(fromChild[0]);

    int status = 0;
    rusage used{};
    while (::wait4(pid, &status, 0, &used) < 0 && errno == EINTR) {
    }
    usage.cpuSeconds = static_cast<double>(used.ru_utime.tv_sec + used.ru_stime.tv_sec)
                       + static_cast<double>(used.ru_utime.tv_usec + used.ru_stime.tv_usec) / 1e6;
    usage.peakMegabytes = static_cast<double>(used.ru_maxrss) / 1024.0; // kilobytes on Linux
    return usage;
}

// Each iteration's time is the program's CPU time; the counters give it
// and the peak memory of the largest start.
void measureStarts(benchmark::State &state, const ProgramCopy &copy)
{
    double cpu = 0;
    double peak = 0;
    for (auto _ : state) {
        const StartUsage usage = startOnce(copy);
        if (!usage.error.empty()) {
            state.SkipWithError(usage.error.c_str());
            return;
        }
        cpu += usage.cpuSeconds;
        peak = std::max(peak, usage.peakMegabytes);
        state.SetIterationTime(usage.cpuSeconds);
    }
    state.counters["cpu_s"] = cpu / static_cast<double>(state.iterations());
    state.counters["peak_rss_MB"] = peak;
}

std::unique_ptr<ProgramCopy> g_empty;
std::unique_ptr<ProgramCopy> g_contacts;
std::unique_ptr<ProgramCopy> g_films;

// The start a new user sees: an empty file, the start menu.
void BM_StartOnEmptyFile(benchmark::State &state)
{
    if (!g_empty)
        g_empty = std::make_unique<ProgramCopy>([](Database &) {}, QString(), true);
    measureStarts(state, *g_empty);
}
BENCHMARK(BM_StartOnEmptyFile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_StartIntoContactsEditor100k(benchmark::State &state)
{
    if (!g_contacts) {
        const int count = bench::records(Records);
        g_contacts = std::make_unique<ProgramCopy>(
            [count](Database &db) { bench::fillContacts(db, count, bench::numberedContact); }, QStringLiteral("TLF"));
    }
    state.counters["records"] = bench::records(Records);
    measureStarts(state, *g_contacts);
}
BENCHMARK(BM_StartIntoContactsEditor100k)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_StartIntoVideoEditor100k(benchmark::State &state)
{
    if (!g_films) {
        const int count = bench::records(Records);
        g_films = std::make_unique<ProgramCopy>([count](Database &db) { fillFilms(db, count); },
                                                QStringLiteral("Video"));
    }
    state.counters["records"] = bench::records(Records);
    measureStarts(state, *g_films);
}
BENCHMARK(BM_StartIntoVideoEditor100k)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_empty.reset();
    g_contacts.reset();
    g_films.reset();
    return 0;
}
