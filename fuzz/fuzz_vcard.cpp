// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target: any bytes as vCards, read into the records of contacts.

// Folded lines, quoted-printable soft breaks, character sets and broken
// cards: the reader reads them or refuses them with a DbError, never crashes.
#include "contactvcardreader.h"
#include "dberror.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    try {
        (void)fjk::Exchange::VcardRecordReader().read(bytes, QStringLiteral("fuzz.vcf"), std::nullopt);
    } catch (const fjk::DbError &) {
    }
    return 0;
}
