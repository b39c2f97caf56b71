// SPDX-License-Identifier: GPL-3.0-or-later
// The tests' failing disk: a VFS over SQLite's default one, and the C library's
// write, sync, truncate, link and rename replaced for files beneath watched folders.

#include "faultinjection.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

namespace fjk::test::faults {

namespace {

// Gates all counting: while it is false, hit() counts nothing and watchedPath and watchedFd call
// no path watched, so the C library replacements pass straight through.
std::atomic<bool> g_armed{false};
// Operations counted since the last arm(); hit() increments it before comparing, so the first
// counted operation is number 1.
std::atomic<int> g_seen{0};
// The 1-based operation to fail; runSweep arms with INT_MAX for its counting run, a number never
// reached, so that run fails nothing.
std::atomic<int> g_nth{0};
std::atomic<bool> g_fired{false};
// When set, every operation after the nth fails too, not just the nth.
std::atomic<bool> g_persistent{false};
std::atomic<Kind> g_kind{Kind::DiskFull};

// Guards g_watched, which watch() and unwatchAll() change while the replaced C library calls may
// read it from any thread.
std::mutex g_watchMutex;
QList<QByteArray> g_watched;

// Calls made by SQLite's own VFS below ours are counted once, by ours.
thread_local int t_insideVfs = 0;

// While an instance lives on a thread, watchedFd and the rename and link replacements ignore that
// thread's calls. An xWrite already counted by our VFS is then not counted a second time when the
// default VFS calls write() beneath it.
struct InsideVfs
{
    InsideVfs() { ++t_insideVfs; }
    ~InsideVfs() { --t_insideVfs; }
};

// Counts one operation; true when it is to fail.
bool hit(const char *what = "sqlite")
{
    if (!g_armed.load())
        return false;
    // The increment and read are one atomic step. With nth 3, operations 1 and 2 pass and only 3
    // fails; with persistent set, 3, 4, 5 and every later one fail.
    const int n = ++g_seen;
    if (qEnvironmentVariableIsSet("FJK_FAULTS_TRACE"))
        qInfo("operation %d: %s", n, what);
    if (n == g_nth.load() || (g_persistent.load() && n > g_nth.load())) {
        // Lets fired() tell the test that the armed point was reached; arm() clears it again.
        g_fired = true;
        return true;
    }
    return false;
}

bool watchedPath(const char *path)
{
    if (!path || !g_armed.load())
        return false;
    QByteArray absolute(path);
    // A relative path is joined to the current directory so it can be compared with the absolute
    // folders watch() stores; if getcwd fails, the path counts as unwatched.
    if (!absolute.startsWith('/')) {
        char cwd[PATH_MAX];
        if (!::getcwd(cwd, sizeof cwd))
            return false;
        absolute = QByteArray(cwd) + '/' + absolute;
    }
    const std::lock_guard lock(g_watchMutex);
    // True when the path begins with the bytes of any watched folder.
    return std::any_of(g_watched.cbegin(), g_watched.cend(),
                       [&](const QByteArray &folder) { return absolute.startsWith(folder); });
}

bool watchedFd(int fd)
{
    // Calls made inside the VFS are left to its own counting. Any other descriptor is turned back
    // into a path through the Linux /proc/self/fd link.
    if (fd < 0 || !g_armed.load() || t_insideVfs > 0)
        return false;
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[PATH_MAX];
    // readlink writes no terminator, so one byte is kept free for it; a failed or empty result
    // counts as unwatched.
    const ssize_t n = ::readlink(link, target, sizeof target - 1);
    if (n <= 0)
        return false;
    target[n] = '\0';
    return watchedPath(target);
}

int fileErrno()
{
    // The errno for replaced writes, truncates, renames and links; the sync replacements use EIO
    // whatever the kind.
    return g_kind.load() == Kind::DiskFull ? ENOSPC : EIO;
}

// ---- the VFS ----

sqlite3_vfs *g_real = nullptr;
// Filled by install() and registered as the default VFS.
sqlite3_vfs g_vfs{};

// SQLite allocates szOsFile bytes per open file, and install() sets that to this struct plus the
// default VFS's file size. The real file therefore lives right after it in the same block. base
// must come first so SQLite's pointer can be cast to FaultFile.
struct FaultFile
{
    sqlite3_file base;
    sqlite3_file *real;
};

sqlite3_file *real(sqlite3_file *f)
{
    return reinterpret_cast<FaultFile *>(f)->real;
}

// A full disk gives SQLITE_FULL; otherwise the caller's extended I/O error code is returned.
int failure(int ioerr)
{
    return g_kind.load() == Kind::DiskFull ? SQLITE_FULL : ioerr;
}

int xClose(sqlite3_file *f)
{
    InsideVfs inside;
    sqlite3_file *r = real(f);
    // If the real open left no methods, there is nothing to close. Clearing our own pMethods marks
    // this file closed.
    const int rc = r->pMethods ? r->pMethods->xClose(r) : SQLITE_OK;
    f->pMethods = nullptr;
    return rc;
}
int xRead(sqlite3_file *f, void *buf, int amount, sqlite3_int64 offset)
{
    InsideVfs inside;
    return real(f)->pMethods->xRead(real(f), buf, amount, offset);
}
int xWrite(sqlite3_file *f, const void *buf, int amount, sqlite3_int64 offset)
{
    // The count comes before InsideVfs, so the write is counted here exactly once. A failure
    // returns without touching the real file, which stays as it was.
    if (hit())
        return failure(SQLITE_IOERR_WRITE);
    InsideVfs inside;
    return real(f)->pMethods->xWrite(real(f), buf, amount, offset);
}
int xTruncate(sqlite3_file *f, sqlite3_int64 size)
{
    if (hit())
        return failure(SQLITE_IOERR_TRUNCATE);
    InsideVfs inside;
    return real(f)->pMethods->xTruncate(real(f), size);
}
int xSync(sqlite3_file *f, int flags)
{
    if (hit())
        return failure(SQLITE_IOERR_FSYNC);
    InsideVfs inside;
    return real(f)->pMethods->xSync(real(f), flags);
}
int xFileSize(sqlite3_file *f, sqlite3_int64 *size)
{
    InsideVfs inside;
    return real(f)->pMethods->xFileSize(real(f), size);
}
int xLock(sqlite3_file *f, int level)
{
    InsideVfs inside;
    return real(f)->pMethods->xLock(real(f), level);
}
int xUnlock(sqlite3_file *f, int level)
{
    InsideVfs inside;
    return real(f)->pMethods->xUnlock(real(f), level);
}
int xCheckReservedLock(sqlite3_file *f, int *out)
{
    InsideVfs inside;
    return real(f)->pMethods->xCheckReservedLock(real(f), out);
}
int xFileControl(sqlite3_file *f, int op, void *arg)
{
    InsideVfs inside;
    return real(f)->pMethods->xFileControl(real(f), op, arg);
}
int xSectorSize(sqlite3_file *f)
{
    InsideVfs inside;
    return real(f)->pMethods->xSectorSize(real(f));
}
int xDeviceCharacteristics(sqlite3_file *f)
{
    InsideVfs inside;
    return real(f)->pMethods->xDeviceCharacteristics(real(f));
}
int xShmMap(sqlite3_file *f, int page, int size, int extend, void volatile **out)
{
    InsideVfs inside;
    return real(f)->pMethods->xShmMap(real(f), page, size, extend, out);
}
int xShmLock(sqlite3_file *f, int offset, int n, int flags)
{
    InsideVfs inside;
    return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}
void xShmBarrier(sqlite3_file *f)
{
    InsideVfs inside;
    real(f)->pMethods->xShmBarrier(real(f));
}
int xShmUnmap(sqlite3_file *f, int deleteFlag)
{
    InsideVfs inside;
    return real(f)->pMethods->xShmUnmap(real(f), deleteFlag);
}
int xFetch(sqlite3_file *f, sqlite3_int64 offset, int amount, void **out)
{
    InsideVfs inside;
    return real(f)->pMethods->xFetch(real(f), offset, amount, out);
}
int xUnfetch(sqlite3_file *f, sqlite3_int64 offset, void *p)
{
    InsideVfs inside;
    return real(f)->pMethods->xUnfetch(real(f), offset, p);
}

// A version 3 table, with shared memory and memory mapping. Every entry forwards to the real file;
// only xWrite, xTruncate and xSync count operations.
const sqlite3_io_methods g_methods = {3,          xClose,          xRead,       xWrite,    xTruncate,
                                      xSync,      xFileSize,       xLock,       xUnlock,   xCheckReservedLock,
                                      xFileControl, xSectorSize,   xDeviceCharacteristics, xShmMap,
                                      xShmLock,   xShmBarrier,     xShmUnmap,   xFetch,    xUnfetch};

int xOpen(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *f, int flags, int *outFlags)
{
    auto *file = reinterpret_cast<FaultFile *>(f);
    // The real file's storage starts directly after FaultFile, in the space install() reserved
    // through szOsFile.
    file->real = reinterpret_cast<sqlite3_file *>(file + 1);
    file->base.pMethods = nullptr;
    int rc;
    {
        InsideVfs inside;
        rc = g_real->xOpen(g_real, name, file->real, flags, outFlags);
    }
    // Our methods are set only when the default VFS set its own, so the forwarders never reach a
    // real file that has no method table.
    if (file->real->pMethods)
        file->base.pMethods = &g_methods;
    return rc;
}
int xDelete(sqlite3_vfs *, const char *name, int syncDir)
{
    InsideVfs inside;
    return g_real->xDelete(g_real, name, syncDir);
}
int xAccess(sqlite3_vfs *, const char *name, int flags, int *out)
{
    InsideVfs inside;
    return g_real->xAccess(g_real, name, flags, out);
}
int xFullPathname(sqlite3_vfs *, const char *name, int n, char *out)
{
    return g_real->xFullPathname(g_real, name, n, out);
}
void *xDlOpen(sqlite3_vfs *, const char *name)
{
    return g_real->xDlOpen(g_real, name);
}
void xDlError(sqlite3_vfs *, int n, char *out)
{
    g_real->xDlError(g_real, n, out);
}
void (*xDlSym(sqlite3_vfs *, void *handle, const char *symbol))(void)
{
    return g_real->xDlSym(g_real, handle, symbol);
}
void xDlClose(sqlite3_vfs *, void *handle)
{
    g_real->xDlClose(g_real, handle);
}
int xRandomness(sqlite3_vfs *, int n, char *out)
{
    return g_real->xRandomness(g_real, n, out);
}
int xSleep(sqlite3_vfs *, int micro)
{
    return g_real->xSleep(g_real, micro);
}
int xCurrentTime(sqlite3_vfs *, double *out)
{
    return g_real->xCurrentTime(g_real, out);
}
int xGetLastError(sqlite3_vfs *, int n, char *out)
{
    // The default VFS may leave xGetLastError unset; then 0 is returned and no error text is
    // given.
    return g_real->xGetLastError ? g_real->xGetLastError(g_real, n, out) : 0;
}
int xCurrentTimeInt64(sqlite3_vfs *, sqlite3_int64 *out)
{
    return g_real->xCurrentTimeInt64(g_real, out);
}

// Finds the C library's definition behind this program's own through RTLD_NEXT. Each replacement
// caches the result in a function-local static, which is initialised once even across threads.
template<typename F>
F next(const char *name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

} // namespace

void install()
{
    // g_real doubles as the installed flag, so a second call returns at once.
    if (g_real)
        return;
    // Initialising first makes sure the default VFS is registered before sqlite3_vfs_find asks for
    // it.
    sqlite3_initialize();
    g_real = sqlite3_vfs_find(nullptr);
    g_vfs.iVersion = 2;
    // Each open file needs room for FaultFile followed by the real file (see xOpen).
    g_vfs.szOsFile = static_cast<int>(sizeof(FaultFile)) + g_real->szOsFile;
    g_vfs.mxPathname = g_real->mxPathname;
    g_vfs.zName = "fjkfaults";
    g_vfs.xOpen = xOpen;
    g_vfs.xDelete = xDelete;
    g_vfs.xAccess = xAccess;
    g_vfs.xFullPathname = xFullPathname;
    g_vfs.xDlOpen = xDlOpen;
    g_vfs.xDlError = xDlError;
    g_vfs.xDlSym = xDlSym;
    g_vfs.xDlClose = xDlClose;
    g_vfs.xRandomness = xRandomness;
    g_vfs.xSleep = xSleep;
    g_vfs.xCurrentTime = xCurrentTime;
    g_vfs.xGetLastError = xGetLastError;
    g_vfs.xCurrentTimeInt64 = xCurrentTimeInt64;
    // The 1 makes it the default, so connections opened afterwards go through it.
    sqlite3_vfs_register(&g_vfs, 1);
}

void arm(int nth, Kind kind, bool persistent)
{
    g_seen = 0;
    g_fired = false;
    g_nth = nth;
    g_kind = kind;
    g_persistent = persistent;
    // Armed is set last, so counting begins only after the counter, nth, kind and persistence are
    // in place.
    g_armed = true;
}

void disarm()
{
    g_armed = false;
}

int seen()
{
    return g_seen.load();
}

Kind armedKind()
{
    return g_kind.load();
}

bool fired()
{
    return g_fired.load();
}

void watch(const QString &folder)
{
    QByteArray path = QFile::encodeName(QFileInfo(folder).absoluteFilePath());
    // Also the folder as the kernel names it (a temporary folder may lie behind a link).
    const QByteArray canonical = QFile::encodeName(QFileInfo(folder).canonicalFilePath());
    const std::lock_guard lock(g_watchMutex);
    g_watched << path;
    // canonicalFilePath is empty for a folder that does not exist yet; then only the absolute path
    // is watched.
    if (!canonical.isEmpty() && canonical != path)
        g_watched << canonical;
}

void unwatchAll()
{
    const std::lock_guard lock(g_watchMutex);
    g_watched.clear();
}

QList<int> sweep(int points)
{
    QList<int> ns;
    if (qEnvironmentVariableIntValue("FJK_FAULTS_FULL") == 1) {
        for (int n = 1; n <= points; ++n)
            ns << n;
        return ns;
    }
    // The first writes (journal, first pages), a spread through the middle and
    // the last six (the commit's syncs, a file's contents, its links and rename).
    for (int n : {1, 2, 3, 4, points / 4, points / 2, (3 * points) / 4, points - 5, points - 4, points - 3,
                  points - 2, points - 1, points}) {
        if (n >= 1 && n <= points && !ns.contains(n))
            ns << n;
    }
    // For small totals the candidates come out of order. With 8 points they give 1,2,3,4,6,5,7,8,
    // so 6 would come before 5 without sorting.
    std::sort(ns.begin(), ns.end());
    return ns;
}

int runSweep(const Step &step)
{
    step.prepare();
    // A clean counting run: nothing fails, and seen() afterwards is the number of injection
    // points. check gets N 0 and failed false to tell it apart from the faulted runs.
    arm(INT_MAX, Kind::IoError);
    step.run();
    const int points = seen();
    disarm();
    step.check(0, Kind::IoError, false);
    for (const int n : sweep(points)) {
        step.prepare();
        // With 20 points, N 5 is a full disk that fails operations 5 through 20 with SQLITE_FULL
        // or ENOSPC. N 10 fails only the tenth, with an SQLITE_IOERR code or EIO.
        const Kind kind = n % 2 == 1 ? Kind::DiskFull : Kind::IoError;
        if (qEnvironmentVariableIsSet("FJK_FAULTS_VERBOSE"))
            qInfo("N=%d of %d (%s)", n, points, kind == Kind::DiskFull ? "disk full" : "I/O error");
        arm(n, kind, kind == Kind::DiskFull);
        step.run();
        // Disarming before check keeps the check's own file access from being counted or failed.
        disarm();
        step.check(n, kind, fired());
    }
    return points;
}

} // namespace fjk::test::faults

// ---- the C library, for files the program writes itself ----
// The test program's own definitions come before the C library's, also for
// calls made from Qt; each passes on to the next definition.

using namespace fjk::test::faults;

extern "C" {

ssize_t write(int fd, const void *buf, size_t n)
{
    static const auto real = next<ssize_t (*)(int, const void *, size_t)>("write");
    // Descriptors 0 to 2 are skipped, so output on the standard streams is never counted or
    // failed.
    if (fd > 2 && watchedFd(fd) && hit("write")) {
        errno = fileErrno();
        return -1;
    }
    return real(fd, buf, n);
}

ssize_t writev(int fd, const struct iovec *iov, int count)
{
    static const auto real = next<ssize_t (*)(int, const struct iovec *, int)>("writev");
    if (fd > 2 && watchedFd(fd) && hit("writev")) {
        errno = fileErrno();
        return -1;
    }
    return real(fd, iov, count);
}

int fsync(int fd)
{
    static const auto real = next<int (*)(int)>("fsync");
    // A sync fails with EIO even when a full disk is armed.
    if (watchedFd(fd) && hit("fsync")) {
        errno = EIO;
        return -1;
    }
    return real(fd);
}

int fdatasync(int fd)
{
    static const auto real = next<int (*)(int)>("fdatasync");
    if (watchedFd(fd) && hit("fdatasync")) {
        errno = EIO;
        return -1;
    }
    return real(fd);
}

int ftruncate(int fd, off_t length)
{
    static const auto real = next<int (*)(int, off_t)>("ftruncate");
    if (watchedFd(fd) && hit("ftruncate")) {
        errno = fileErrno();
        return -1;
    }
    return real(fd, length);
}

int rename(const char *from, const char *to)
{
    static const auto real = next<int (*)(const char *, const char *)>("rename");
    // Either end being watched counts, so moving a file into or out of a watched folder is
    // counted; the link replacements look only at the new name.
    if (t_insideVfs == 0 && (watchedPath(to) || watchedPath(from)) && hit("rename")) {
        errno = fileErrno();
        return -1;
    }
    return real(from, to);
}

int renameat(int fromDir, const char *from, int toDir, const char *to)
{
    static const auto real = next<int (*)(int, const char *, int, const char *)>("renameat");
    if (t_insideVfs == 0 && (watchedPath(to) || watchedPath(from)) && hit("renameat")) {
        errno = fileErrno();
        return -1;
    }
    return real(fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char *from, int toDir, const char *to, unsigned int flags)
{
    static const auto real = next<int (*)(int, const char *, int, const char *, unsigned int)>("renameat2");
    if (t_insideVfs == 0 && (watchedPath(to) || watchedPath(from)) && hit("renameat2")) {
        errno = fileErrno();
        return -1;
    }
    return real(fromDir, from, toDir, to, flags);
}

int link(const char *from, const char *to)
{
    static const auto real = next<int (*)(const char *, const char *)>("link");
    if (t_insideVfs == 0 && watchedPath(to) && hit("link")) {
        errno = fileErrno();
        return -1;
    }
    return real(from, to);
}

int linkat(int fromDir, const char *from, int toDir, const char *to, int flags)
{
    static const auto real = next<int (*)(int, const char *, int, const char *, int)>("linkat");
    if (t_insideVfs == 0 && watchedPath(to) && hit("linkat")) {
        errno = fileErrno();
        return -1;
    }
    return real(fromDir, from, toDir, to, flags);
}

} // extern "C"
