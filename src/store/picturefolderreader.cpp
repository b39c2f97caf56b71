// SPDX-License-Identifier: GPL-3.0-or-later
// A picture group from a folder of pictures; see picturefolderreader.h. The
// metadata is read by the folder plugin (foldertags.h) from the mapped file,
// so only the parts it reads are loaded, never the whole picture.
#include "picturefolderreader.h"

#include "albumfolderreader.h"
#include "foldertags.h"
#include "regularfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <unistd.h>

namespace fjk::Exchange {

namespace {

PictureTags readPicture(const FolderTags &plugin, const FolderFile &file, QString &problem)
{
    qint64 size = 0;
    // size is filled alongside the descriptor; a negative descriptor is taken as a file that
    // cannot be opened.
    const int fd = openRegular(file, size);
    if (fd < 0) {
        problem = QStringLiteral("kan ikke åbnes");
        return {};
    }
    // Files over the import limit are refused before any mapping. The descriptor is still unowned
    // here, so it is closed by hand.
    if (size > RegularFile::ImportLimit) {
        ::close(fd);
        problem = QStringLiteral("for stor");
        return {};
    }
    QFile mapped;
    // An empty file cannot be mapped and counts as unreadable. Once open succeeds, AutoCloseHandle
    // hands the descriptor to mapped, which closes it; only this failure branch closes it
    // directly.
    if (size == 0 || !mapped.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        problem = QStringLiteral("ikke et billede, der kan læses");
        return {};
    }
    // A failed map leaves data null and the tags empty, hence unreadable. The mapping lives only
    // as long as mapped, so the plugin reads it before this function returns.
    const uchar *data = mapped.map(0, size);
    PictureTags tags = data ? plugin.readPicture(data, size) : PictureTags{};
    if (!tags.readable)
        problem = QStringLiteral("ikke et billede, der kan læses");
    return tags;
}

} // namespace

const QStringList &PictureFolderReader::suffixes()
{
    static const QStringList list = {
        QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("tif"),
        QStringLiteral("tiff"), QStringLiteral("webp"), QStringLiteral("gif"), QStringLiteral("bmp"),
        QStringLiteral("dng"), QStringLiteral("cr2"), QStringLiteral("nef"), QStringLiteral("arw"),
        QStringLiteral("orf"), QStringLiteral("rw2")};
    return list;
}

bool PictureFolderReader::recognizes(const QString &folder) const
{
    // Pictures must outnumber files with the album reader's suffixes, so a tie is not recognized.
    // Both counts are made with the same limit, Enough.
    constexpr int Enough = 50;
    const int pictures = countFiles(folder, suffixes(), Enough);
    return pictures > countFiles(folder, AlbumFolderReader::suffixes(), Enough);
}

CollectionImport PictureFolderReader::read(const QString &folder, const Progress &progress) const
{
    CollectionImport import;
    import.collection = Collection::Pictures;
    import.file = folder;
    import.format = QStringLiteral("Mappe med billeder");

    // import.unused goes to folderFiles, and below it also collects each picture that cannot be
    // read, as "name (reason)".
    const QList<FolderFile> files = folderFiles(folder, suffixes(), import.unused);
    if (files.isEmpty())
        fail(QStringLiteral("Mappen '%1' rummer ingen billeder (JPEG, PNG, TIFF, WebP, GIF, BMP eller råfiler). "
                            "Der er intet importeret.")
                 .arg(native(folder)));
    const FolderTags &plugin = folderTags();

    ImportRecord group;
    QList<ImportFields> &pictures = group.children[QStringLiteral("BBILLED")];
    QDate earliest;
    // Sizes counted as the longer side by the shorter: a picture turned on
    // its side is taken with the same camera setting.
    QHash<QString, int> sizeCounts;
    QString commonSize;
    int commonCount = 0;

    const qint64 total = files.size();
    for (qint64 i = 0; i < total; ++i) {
        // progress is optional. When it is given, a false answer cancels, and it is called once
        // more with total, total after the loop.
        if (progress && !progress(i, total))
            cancelled();
        const FolderFile &file = files.at(i);
        QString problem;
        const PictureTags tags = readPicture(plugin, file, problem);
        if (!tags.readable) {
            import.unused << QStringLiteral("%1 (%2)").arg(file.name, problem);
            continue;
        }
        ImportFields picture;
        picture[QStringLiteral("REFERENCE")] = native(QDir(QFileInfo(folder).absoluteFilePath()).filePath(file.name));
        const QString title = oneLine(tags.title, QStringLiteral("BBILLED.NAVN"), group.cleaned);
        // Without a title of its own a picture is named after its file without the last suffix:
        // "IMG_0042.JPG" becomes "IMG_0042".
        picture[QStringLiteral("NAVN")] = title.isEmpty() ? QFileInfo(file.name).completeBaseName() : title;
        pictures.append(picture);

        // The group's date is the earliest date taken among the pictures that carry one; pictures
        // without a date do not count.
        if (tags.taken.isValid() && (!earliest.isValid() || tags.taken.date() < earliest))
            earliest = tags.taken.date();
        // Longer side first, so 3000 x 4000 and 4000 x 3000 both count as "4000 x 3000".
        const QString size = QStringLiteral("%1 x %2").arg(std::max(tags.width, tags.height))
                                 .arg(std::min(tags.width, tags.height));
        // The most common size wins, and on a tie the size that reached the count first keeps it.
        // With sizes A, B, B, A, B reaches 2 first, and A's second count never exceeds it.
        const int count = ++sizeCounts[size];
        if (count > commonCount) {
            commonSize = size;
            commonCount = count;
        }
    }
    if (progress && !progress(total, total))
        cancelled();
    // Reached when there are files but none of them is readable; each one is then only listed in
    // import.unused.
    if (pictures.isEmpty())
        fail(QStringLiteral("Ingen af billederne i mappen '%1' kan læses. Der er intet importeret.")
                 .arg(native(folder)));

    // Taking the absolute path first makes dirName() give the folder's real name even for ".".
    const QString name = QDir(QFileInfo(folder).absoluteFilePath()).dirName();
    group.fields[QStringLiteral("NAVN")] = oneLine(name, QStringLiteral("NAVN"), group.cleaned);
    if (earliest.isValid())
        group.fields[QStringLiteral("BILLEDDATO")] = earliest.toString(Qt::ISODate);
    // OPLOSNING is always set: commonSize cannot be empty here, because at least one readable
    // picture was counted.
    group.fields[QStringLiteral("OPLOSNING")] = commonSize;

    import.captions = {QStringLiteral("NAVN"), QStringLiteral("BILLEDDATO"), QStringLiteral("OPLOSNING"),
                       QStringLiteral("BBILLED.REFERENCE"), QStringLiteral("BBILLED.NAVN")};
    import.records.append(group);
    return import;
}

} // namespace fjk::Exchange
