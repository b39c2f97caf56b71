// SPDX-License-Identifier: GPL-3.0-or-later
// The interface every reader of an outside file implements, and the list of
// readers the import chooses from. A new kind of file is one new reader (a
// file pair of its own) and one line in importReaders().
#pragma once

#include "collectionimport.h"
#include "contactfields.h"
#include "exchangebase.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace fjk::Exchange {

// One kind of file: from its bytes to the rows of one collection, without
// writing anything. Linear in its input and bounded in memory; what it
// cannot read throws DbError naming the file and the line.
class ImportReader
{
public:
    virtual ~ImportReader() = default;
    // The collection the rows are for, by its main table ("TPERSON").
    [[nodiscard]] virtual QString table() const = 0;
    // Whether a file is of this kind, by its name or its first bytes.
    [[nodiscard]] virtual bool recognizes(const QString &path, const QByteArray &bytes) const = 0;
    // `file` names the file in messages.
    [[nodiscard]] virtual ContactImport read(const QByteArray &bytes, const QString &file,
                                             const Progress &progress = {}) const = 0;
};

// One kind of file read into the records of any collection, without writing
// anything. Linear in its input and bounded in memory; what it cannot read
// throws DbError naming the file and the line. This replaces ImportReader
// once every reader hands over CollectionImport.
class RecordReader
{
public:
    virtual ~RecordReader() = default;
    // What the preview calls the file: "Tellico", "vCard", "CSV".
    [[nodiscard]] virtual QString format() const = 0;
    // Whether a file is of this kind, by its name or its first bytes.
    [[nodiscard]] virtual bool recognizes(const QString &path, const QByteArray &bytes) const = 0;
    // `collection` is the user's choice where the file does not say it; a
    // reader of one collection only ignores it. `file` names the file in messages.
    [[nodiscard]] virtual CollectionImport read(const QByteArray &bytes, const QString &file,
                                                std::optional<Collection> collection,
                                                const Progress &progress = {}) const = 0;
};

// Reads a folder (an album of audio files, a group of pictures).
class FolderReader
{
public:
    virtual ~FolderReader() = default;
    [[nodiscard]] virtual Collection collection() const = 0;
    // Whether the folder holds files of this kind.
    [[nodiscard]] virtual bool recognizes(const QString &folder) const = 0;
    [[nodiscard]] virtual CollectionImport read(const QString &folder, const Progress &progress = {}) const = 0;
};

// Every file reader, the most particular first; the last one takes any file.
[[nodiscard]] const QList<const RecordReader *> &recordReaders();
// Every folder reader.
[[nodiscard]] const QList<const FolderReader *> &folderReaders();

// Every reader, the most particular first; the last one takes any file.
[[nodiscard]] const QList<const ImportReader *> &importReaders();
// The first reader that recognizes the file.
[[nodiscard]] const ImportReader &importReaderFor(const QString &path, const QByteArray &bytes);

} // namespace fjk::Exchange
