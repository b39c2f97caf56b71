// SPDX-License-Identifier: GPL-3.0-or-later
// Loading the folder readers' metadata plugin and walking a folder's files;
// see foldertags.h. The files are opened with POSIX calls so that the checks
// are made on the descriptor that is read.
#include "foldertags.h"

#include "exchangebase.h"

#include <QCollator>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPluginLoader>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fjk::Exchange {

namespace {

// Far more than an album or a film roll; a folder beyond it is not one.
constexpr int MaxEntries = 20000;

// Returns null and sets `problem` in three cases: the plugin file is missing, the loader fails, or
// the loaded object is not a FolderTags. Checking the file first gives a clear message instead of
// the loader's own text.
const FolderTags *loadFolderTags(QString &problem)
{
    // The program's plugins lie in ../lib/fjordkisten/plugins of its own
    // folder, in the build tree as installed.
    const QString path = QDir::cleanPath(QCoreApplication::applicationDirPath()
                                         + QStringLiteral("/../lib/fjordkisten/plugins/foldertags.so"));
    if (!QFileInfo(path).isFile()) {
        problem = QStringLiteral("Programdelen '%1', som læser musik- og billedfiler, findes ikke. "
                                 "Programmet er ikke installeret rigtigt.")
                      .arg(native(path));
        return nullptr;
    }
    QPluginLoader loader(path);
    QObject *root = loader.instance();
    // qobject_cast gives null when the plugin's root object does not carry this FolderTags
    // interface.
    const auto *tags = root ? qobject_cast<FolderTags *>(root) : nullptr;
    if (!tags)
        problem = QStringLiteral("Programdelen '%1', som læser musik- og billedfiler, kan ikke indlæses: %2")
                      .arg(native(path), root ? QStringLiteral("den hører til en anden udgave af programmet.")
                                              : loader.errorString());
    return tags;
}

// Only the suffix is lower-cased, so the list must hold lower-case suffixes. "Photo.JPG" then
// matches "jpg".
bool hasSuffix(const QFileInfo &info, const QStringList &suffixes)
{
    return suffixes.contains(info.suffix().toLower());
}

} // namespace

// The plugin is loaded only once. A failure is remembered, and every later call throws the same
// message without trying again.
const FolderTags &folderTags()
{
    static QString problem;
    static const FolderTags *tags = loadFolderTags(problem);
    if (!tags)
        fail(problem);
    return *tags;
}

QList<FolderFile> folderFiles(const QString &folder, const QStringList &suffixes, QStringList &unused)
{
    const QFileInfo folderInfo(folder);
    if (!folderInfo.isDir())
        fail(QStringLiteral("Mappen '%1' findes ikke. Der er intet importeret.").arg(native(folder)));
    // The canonical path resolves links, so link targets can be compared against it below.
    const QString root = folderInfo.canonicalFilePath();
    const QDir dir(root);
    if (!dir.isReadable())
        fail(QStringLiteral("Mappen '%1' kan ikke læses: du har ikke adgang til den. Der er intet importeret.")
                 .arg(native(folder)));

    // QDir::System also returns broken links and special files, so they are reported to the user
    // rather than dropped without a word. The listing is sorted below.
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    // The size limit is checked before the entries are walked, so an oversized folder fails at
    // once.
    if (entries.size() > MaxEntries)
        fail(QStringLiteral("Mappen '%1' rummer %2 filer; en mappe med et album eller billeder rummer højst %3. "
                            "Der er intet importeret.")
                 .arg(native(folder), QLocale(QLocale::Danish).toString(entries.size()),
                      QLocale(QLocale::Danish).toString(MaxEntries)));

    QList<FolderFile> files;
    QStringList others;
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        // Hidden entries are skipped without being reported in `unused`.
        if (name.startsWith(QLatin1Char('.')))
            continue;
        if (entry.isSymLink()) {
            // A link is followed only to a file in this same folder.
            const QString target = entry.canonicalFilePath();
            // canonicalFilePath is empty for a broken link. A link that points to anything other
            // than an entry directly in this folder is listed as unused.
            if (target.isEmpty() || QFileInfo(target).absolutePath() != root) {
                others << QStringLiteral("%1 (en genvej, der ikke peger på en fil i mappen)").arg(name);
                continue;
            }
        }
        // isDir follows links, so a link to a folder inside this folder is reported as a
        // subfolder.
        if (entry.isDir()) {
            others << QStringLiteral("%1 (en undermappe)").arg(name);
            continue;
        }
        if (!hasSuffix(entry, suffixes)) {
            others << name;
            continue;
        }
        // A device, FIFO or socket with an accepted suffix is rejected here.
        if (!entry.isFile()) {
            others << QStringLiteral("%1 (ikke en almindelig fil)").arg(name);
            continue;
        }
        // A link is stored under its target's path, which lets openRegular open it with
        // O_NOFOLLOW. The name shown is still the link's own.
        files.append({entry.isSymLink() ? entry.canonicalFilePath() : entry.absoluteFilePath(), name});
    }

    QCollator byName{QLocale(QLocale::Danish)};
    byName.setNumericMode(true);
    byName.setCaseSensitivity(Qt::CaseInsensitive);
    // Numeric mode puts "2.jpg" before "10.jpg". Names that the case-insensitive collator sees as
    // equal, such as "a.jpg" and "A.jpg", are ordered by their code points, so the order is always
    // the same.
    std::sort(files.begin(), files.end(), [&](const FolderFile &a, const FolderFile &b) {
        const int order = byName.compare(a.name, b.name);
        return order != 0 ? order < 0 : a.name < b.name;
    });
    std::sort(others.begin(), others.end(),
              [&](const QString &a, const QString &b) { return byName.compare(a, b) < 0; });
    // Appended, so anything the caller already had in `unused` is kept.
    unused << others;
    return files;
}

// Counts only up to `enough`: with enough = 1 the loop stops at the first match. A missing folder
// gives 0. Without QDir::Hidden, hidden files are not counted.
int countFiles(const QString &folder, const QStringList &suffixes, int enough)
{
    int count = 0;
    QDir dir(folder);
    if (!dir.exists())
        return 0;
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo &entry : entries) {
        if (hasSuffix(entry, suffixes) && ++count >= enough)
            break;
    }
    return count;
}

// Returns -1 when the open fails or the path is not a regular file. Otherwise it returns a
// descriptor that the caller owns and must close.
int openRegular(const FolderFile &file, qint64 &size)
{
    // O_NONBLOCK: a FIFO put in the file's place meanwhile must not hang the
    // import; O_NOFOLLOW: the path is already the link's checked target.
    const int fd = ::open(QFile::encodeName(file.path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return -1;
    struct stat st {};
    // The check is made on the open descriptor itself, so a file swapped after the listing is
    // judged by what is actually being read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    // Non-blocking mode is cleared so later reads block normally. If F_GETFL fails, the flags are
    // left as they are.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    size = st.st_size;
    return fd;
}

// Control characters and the Unicode line and paragraph separators become spaces. For example,
// "Side A\tB\n" gives "Side A B". Only when something was replaced is the inner whitespace
// collapsed and the column added to `cleaned`, once; clean text keeps its double spaces.
QString oneLine(const QString &text, const QString &column, QStringList &cleaned)
{
    QString line = text;
    bool changed = false;
    for (QChar &c : line) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator) {
            c = QLatin1Char(' ');
            changed = true;
        }
    }
    line = line.trimmed();
    if (changed) {
        line = line.simplified();
        if (!cleaned.contains(column))
            cleaned << column;
    }
    return line;
}

} // namespace fjk::Exchange
