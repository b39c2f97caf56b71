// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target: any bytes as a CSV table, mapped and made into records.

// A CSV file comes from anywhere: its encoding and separator are guessed,
// its header mapped for the collection the first byte picks, and its rows
// made into records. Anything is read or refused with a DbError, never a crash.
#include "csvmapping.h"
#include "csvrecords.h"
#include "dberror.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const auto collection = static_cast<fjk::Collection>(data[0] % fjk::CollectionCount);
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), static_cast<qsizetype>(size - 1));
    try {
        // No file name: no child files beside it are looked for.
        const fjk::Exchange::CsvTable table = fjk::Exchange::readCsvTable(bytes, QString());
        (void)fjk::Exchange::csvRecords(collection, table, fjk::Exchange::guessCsvMapping(collection, table.header));
    } catch (const fjk::DbError &) {
    }
    return 0;
}
