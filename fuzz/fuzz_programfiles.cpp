// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target: the readers of Tellico, GCstar, Data Crow and Griffith files must read any bytes or refuse them.

// Collection files come from other programs: each reader must read anything
// or refuse it with a DbError, never crash, hang or take memory without end.
// The first byte picks the reader; for Tellico its low bit also chooses
// whether the rest is the XML itself or is packed into a one-member zip
// first (so that the fuzzer reaches the XML behind libzip too).
#include "datacrowreader.h"
#include "dberror.h"
#include "gcstarreader.h"
#include "griffithreader.h"
#include "tellicoreader.h"

#include <QByteArray>

#include <zip.h>

#include <cstddef>
#include <cstdint>

namespace {

// The bytes as the one member tellico.xml of a zip made in memory.
QByteArray packed(const QByteArray &member)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *target = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_error_fini(&error);
    if (!target)
        return {};
    zip_source_keep(target);
    zip_t *archive = zip_open_from_source(target, ZIP_TRUNCATE, nullptr);
    if (!archive) {
        zip_source_free(target);
        return {};
    }
    zip_source_t *source =
        zip_source_buffer(archive, member.constData(), static_cast<zip_uint64_t>(member.size()), 0);
    if (!source || zip_file_add(archive, "tellico.xml", source, 0) < 0) {
        zip_source_free(source);
        zip_discard(archive);
        zip_source_free(target);
        return {};
    }
    QByteArray out;
    if (zip_close(archive) == 0 && zip_source_open(target) == 0) {
        char chunk[4096];
        zip_int64_t got = 0;
        while ((got = zip_source_read(target, chunk, sizeof chunk)) > 0)
            out.append(chunk, static_cast<qsizetype>(got));
        zip_source_close(target);
    } else if (archive) {
        zip_discard(archive);
    }
    zip_source_free(target);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    QByteArray bytes(reinterpret_cast<const char *>(data + 1), static_cast<qsizetype>(size - 1));
    static const fjk::Exchange::TellicoReader tellico;
    static const fjk::Exchange::GcstarReader gcstar;
    static const fjk::Exchange::DataCrowReader dataCrow;
    static const fjk::Exchange::GriffithReader griffith;
    static const fjk::Exchange::RecordReader *const readers[] = {&tellico, &gcstar, &dataCrow, &griffith};
    const int pick = (data[0] >> 1) % 4;
    if (pick == 0 && (data[0] & 1))
        bytes = packed(bytes);
    try {
        (void)readers[pick]->read(bytes, QStringLiteral("fuzz"), std::nullopt);
    } catch (const fjk::DbError &) {
    }
    return 0;
}
