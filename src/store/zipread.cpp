// SPDX-License-Identifier: GPL-3.0-or-later
// Reading one member of a zip archive in memory through libzip, never more
// than the cap, whatever sizes the archive's directory claims.
#include "zipread.h"

#include "exchangebase.h"

#include <zip.h>

#include <memory>

namespace fjk::Exchange {

namespace {

struct ArchiveCloser
{
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
struct MemberCloser
{
    void operator()(zip_file_t *member) const { zip_fclose(member); }
};

[[noreturn]] void unreadable(const QString &file, const QString &why)
{
    fail(QStringLiteral("'%1' kan ikke læses som zip-arkiv: %2 Der er intet importeret.").arg(native(file), why));
}

QString whyNotOpened(int code, const QByteArray &zip)
{
    switch (code) {
    case ZIP_ER_NOZIP:
        // A file that starts as an archive but has no directory at its end was cut short.
        return looksLikeZip(zip) ? QStringLiteral("arkivet er ødelagt eller afkortet.")
                                 : QStringLiteral("filen er ikke et zip-arkiv.");
    case ZIP_ER_INCONS:
    case ZIP_ER_EOF:
    case ZIP_ER_READ:
        return QStringLiteral("arkivet er ødelagt eller afkortet.");
    case ZIP_ER_MEMORY:
        return QStringLiteral("der er ikke hukommelse nok.");
    default:
        return QStringLiteral("arkivet er ødelagt (fejl %1).").arg(code);
    }
}

} // namespace

bool looksLikeZip(const QByteArray &bytes)
{
    return bytes.startsWith(QByteArrayLiteral("PK\x03\x04")) || bytes.startsWith(QByteArrayLiteral("PK\x05\x06"));
}

QByteArray readZipMember(const QByteArray &zip, const QStringList &members, const QString &file, qint64 maxBytes)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_buffer_create(zip.constData(), static_cast<zip_uint64_t>(zip.size()), 0, &error);
    if (!source) {
        const int code = zip_error_code_zip(&error);
        zip_error_fini(&error);
        unreadable(file, whyNotOpened(code, zip));
    }
    std::unique_ptr<zip_t, ArchiveCloser> archive(zip_open_from_source(source, ZIP_RDONLY, &error));
    if (!archive) {
        zip_source_free(source); // not taken over when the open fails
        const int code = zip_error_code_zip(&error);
        zip_error_fini(&error);
        unreadable(file, whyNotOpened(code, zip));
    }
    zip_error_fini(&error);

    zip_int64_t index = -1;
    QString found;
    for (const QString &name : members) {
        index = zip_name_locate(archive.get(), name.toUtf8().constData(), ZIP_FL_NOCASE);
        if (index >= 0) {
            found = name;
            break;
        }
    }
    if (index < 0)
        unreadable(file, QStringLiteral("arkivet indeholder ikke %1.").arg(members.join(QStringLiteral(" eller "))));

    zip_stat_t stat;
    zip_stat_init(&stat);
    const QString tooLarge =
        QStringLiteral("%1 fylder udpakket mere end %2 MB.").arg(found).arg(maxBytes / (1024 * 1024));
    if (zip_stat_index(archive.get(), static_cast<zip_uint64_t>(index), 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE)
        && stat.size > static_cast<zip_uint64_t>(maxBytes))
        unreadable(file, tooLarge);

    std::unique_ptr<zip_file_t, MemberCloser> member(zip_fopen_index(archive.get(), static_cast<zip_uint64_t>(index), 0));
    if (!member)
        unreadable(file, QStringLiteral("%1 kan ikke pakkes ud.").arg(found));

    // A member never unpacks to more than the archive claims: one that does
    // is damaged or made to hurt, and reading stops there, not at the cap.
    QByteArray bytes;
    qint64 claimed = -1;
    if (stat.valid & ZIP_STAT_SIZE) {
        claimed = static_cast<qint64>(stat.size);
        bytes.reserve(static_cast<qsizetype>(claimed));
    }
    char chunk[64 * 1024];
    for (;;) {
        const zip_int64_t got = zip_fread(member.get(), chunk, sizeof chunk);
        if (got < 0)
            unreadable(file, QStringLiteral("arkivet er ødelagt eller afkortet."));
        if (got == 0)
            break;
        if (bytes.size() + got > maxBytes)
            unreadable(file, tooLarge);
        if (claimed >= 0 && bytes.size() + got > claimed)
            unreadable(file, QStringLiteral("%1 fylder udpakket mere, end arkivet siger; arkivet er ødelagt.").arg(found));
        bytes.append(chunk, static_cast<qsizetype>(got));
    }
    return bytes;
}

} // namespace fjk::Exchange
