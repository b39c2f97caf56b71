// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target: the vCard and CSV readers must read any bytes or refuse them, never crash.

// Contacts files come from other programs: the vCard and CSV readers must
// read anything or refuse it with a DbError, never crash. The first byte
// picks the reader.
#include "dberror.h"
#include "exchange.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), static_cast<qsizetype>(size - 1));
    try {
        if (data[0] & 1)
            (void)fjk::Exchange::parseContactsVcard(bytes, QStringLiteral("fuzz.vcf"));
        else
            (void)fjk::Exchange::parseContactsCsv(bytes, QStringLiteral("fuzz.csv"));
    } catch (const fjk::DbError &) {
    }
    return 0;
}
