// SPDX-License-Identifier: GPL-3.0-or-later
// The interface every reader of an outside file implements, and the list of
// readers the import chooses from. A new kind of file is one new reader (a
// file pair of its own) and one line in importReaders().
#pragma once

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

// Every reader, the most particular first; the last one takes any file.
[[nodiscard]] const QList<const ImportReader *> &importReaders();
// The first reader that recognizes the file.
[[nodiscard]] const ImportReader &importReaderFor(const QString &path, const QByteArray &bytes);

} // namespace fjk::Exchange
