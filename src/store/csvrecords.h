// SPDX-License-Identifier: GPL-3.0-or-later
// The records of any collection made from a CSV table and its column
// mapping (csvmapping.h), with the child files our export writes beside it;
// and the reader that takes any file as CSV.
#pragma once

#include "csvmapping.h"
#include "importreader.h"

namespace fjk::Exchange {

// The records the rows of `table` give when its columns fill the targets of
// `mapping` (one per column of the header). Dates, numbers and yes/no are
// checked and stored as the program stores them; a row without the
// collection's required field, or with a value that is no date or number,
// throws DbError naming the file and the line. When a column is the file's
// record number (CsvRecordNumber), the rows of the child files beside it
// ("<name>-sange.csv") come with their record. Nothing is shortened here.
[[nodiscard]] CollectionImport csvRecords(Collection collection, const CsvTable &table, const QStringList &mapping,
                                          const Progress &progress = {});

// Any file as CSV, whatever its separator and encoding: the collection is
// the user's choice, else the one the header names most columns of.
class CsvRecordReader final : public RecordReader
{
public:
    [[nodiscard]] QString format() const override;
    // Any file: this is the reader of last resort.
    [[nodiscard]] bool recognizes(const QString &path, const QByteArray &bytes) const override;
    [[nodiscard]] CollectionImport read(const QByteArray &bytes, const QString &file,
                                        std::optional<Collection> collection,
                                        const Progress &progress = {}) const override;
};

} // namespace fjk::Exchange
