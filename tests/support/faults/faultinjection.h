// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to the tests' failing disk: the Nth write, sync, truncate or rename fails.
#pragma once

#include <QString>
#include <QList>
#include <QStringList>

#include <functional>

namespace fjk::test::faults {

// How the counted operation fails: a full disk (SQLITE_FULL, ENOSPC) or a
// disk that stops answering (SQLITE_IOERR, EIO).
enum class Kind { DiskFull, IoError };

// Registers the failing VFS over the default one, as the default, so that
// every connection opened afterwards goes through it. Call before the first
// database is opened; calling again does nothing.
void install();

// From now on, operations are counted: every write, sync and truncate of a
// database file, and every write, sync, truncate, link and rename of a file
// beneath one of the watched folders. The `nth` one (1-based) fails; with
// `persistent`, every one after it fails as well, as on a disk that stays full.
void arm(int nth, Kind kind, bool persistent = false);
// Stops counting and failing.
void disarm();
// Operations counted since arm(); FJK_FAULTS_TRACE=1 prints each one as it is counted.
[[nodiscard]] int seen();
// The kind arm() was last given.
[[nodiscard]] Kind armedKind();
// True when arm()'s operation was reached and failed.
[[nodiscard]] bool fired();

// Files the program writes itself count only beneath these folders.
void watch(const QString &folder);
void unwatchAll();

// The injection points a sweep tries, for an operation with `points` of them:
// every one when FJK_FAULTS_FULL=1, else the first four, three in between and the last six.
[[nodiscard]] QList<int> sweep(int points);

// One write path run under the sweep: `prepare` brings back the state before
// the operation (a fresh database, the window open), `run` does it as a user
// does, `check` looks at what is left after the fault was lifted; `failed`
// says whether the injected fault was reached.
struct Step
{
    std::function<void()> prepare;
    std::function<void()> run;
    std::function<void(int nth, Kind kind, bool failed)> check;
};

// Counts the step's injection points with one clean run, then runs it once
// for each N of sweep(): odd N as a disk that stays full, even N as one I/O
// error. Returns the number of points.
int runSweep(const Step &step);

} // namespace fjk::test::faults
