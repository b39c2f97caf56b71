// SPDX-License-Identifier: GPL-3.0-or-later
// What the folder readers need from a music or picture file's own metadata,
// and the plugin that reads it (TagLib, Exiv2), loaded the first import of a
// folder so that a start maps neither library. Also the walk of a folder.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QtPlugin>

namespace fjk::Exchange {

// The tags of one music file. `readable` is false for a file that is not a
// music file of a kind the plugin knows, or is damaged.
struct AudioTags
{
    bool readable = false;
    QString title;
    QString artist;
    QString albumArtist;
    QString album;
    QString genre;
    int year = 0;
    int track = 0;
    int disc = 0;
    qint64 lengthMs = 0;
};

// What a picture says of itself. `readable` as for AudioTags.
struct PictureTags
{
    bool readable = false;
    int width = 0;
    int height = 0;
    QDateTime taken;  // when it was taken, by the camera's clock; invalid when not known
    QString title;    // its own title or description; empty when it has none
};

// Implemented by the plugin. Both take an open regular file and neither keeps
// it; neither throws.
class FolderTags
{
public:
    virtual ~FolderTags() = default;
    // `fd` is open for reading; the plugin reads only what the tags need.
    [[nodiscard]] virtual AudioTags readAudio(int fd) const = 0;
    // `data` is the whole file (mapped, so only what is read is loaded).
    [[nodiscard]] virtual PictureTags readPicture(const uchar *data, qint64 size) const = 0;
};

// The plugin, loaded at the first call and kept; throws DbError with a
// Danish message when it is missing or cannot be loaded.
[[nodiscard]] const FolderTags &folderTags();

// One file of a folder that may be read: the path to open (a link inside the
// folder resolved) and the name the user sees.
struct FolderFile
{
    QString path;
    QString name;
};

// The files directly in `folder` whose suffix (lower case, without the dot)
// is one of `suffixes`, in the order a person sorts names ("2" before "10").
// Hidden files are passed over. What is not read (a subfolder, a link out of
// the folder, a device or FIFO, a file of another kind) is listed in
// `unused`. Throws DbError when the folder cannot be read or holds more
// entries than a folder of an album or pictures ever does.
[[nodiscard]] QList<FolderFile> folderFiles(const QString &folder, const QStringList &suffixes, QStringList &unused);

// How many files directly in `folder` have one of `suffixes`, counting at
// most `enough`.
[[nodiscard]] int countFiles(const QString &folder, const QStringList &suffixes, int enough);

// Opens `file` for reading when it is (still) a regular file; -1 otherwise.
[[nodiscard]] int openRegular(const FolderFile &file, qint64 &size);

// A one-line value from a tag: control characters and line breaks become
// spaces, the ends are trimmed. Adds `column` to `cleaned` when it changed
// more than the ends.
[[nodiscard]] QString oneLine(const QString &text, const QString &column, QStringList &cleaned);

} // namespace fjk::Exchange

#define FJK_FOLDERTAGS_IID "dk.fjordkisten.FolderTags/1"
Q_DECLARE_INTERFACE(fjk::Exchange::FolderTags, FJK_FOLDERTAGS_IID)
