// SPDX-License-Identifier: GPL-3.0-or-later
// A file an export writes: whole or not at all, and for the owner only.
#include "outfile.h"

#include "exchangebase.h"

#include <QFileInfo>

#include <cerrno>

namespace fjk::Exchange {

OutFile::OutFile(const QString &path) : m_file(path)
{
    if (const QString problem = exportTargetProblem(path); !problem.isEmpty())
        fail(problem);
    if (!m_file.open(QIODevice::WriteOnly))
        fail(QStringLiteral("Filen '%1' kan ikke skrives.").arg(native(path)));
    // An export holds the same private data as the database: the owner's
    // only, also when it replaces a file others could read. Set before a
    // byte is written; the rename at commit keeps it.
    if (!m_file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        fail(QStringLiteral("Filen '%1' kan ikke gøres privat, så den skrives ikke.").arg(native(path)));
}

void OutFile::write(const QString &text)
{
    m_buffer += text.toUtf8();
    if (m_buffer.size() > (1 << 20))
        flush();
}

// Said right after the failing call, while errno still tells why.
static QString unfinished(const QString &path)
{
    if (errno == ENOSPC)
        return QStringLiteral("Der er ikke plads på disken til filen '%1'. Den er ikke skrevet.").arg(native(path));
    return QStringLiteral("Filen '%1' kunne ikke skrives færdig; måske er disken fuld.").arg(native(path));
}

void OutFile::flush()
{
    errno = 0;
    if (m_file.write(m_buffer) != m_buffer.size())
        fail(unfinished(m_file.fileName()));
    m_buffer.clear();
}

void OutFile::commit()
{
    flush();
    errno = 0;
    if (!m_file.commit())
        fail(unfinished(m_file.fileName()));
}

QString exportTargetProblem(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() || info.isFile())
        return {};
    if (info.isDir())
        return QStringLiteral("'%1' er en mappe. Skriv navnet på den fil, der skal eksporteres til.").arg(native(path));
    return QStringLiteral("'%1' er ikke en almindelig fil og kan ikke bruges til eksporten. Vælg et andet filnavn.")
        .arg(native(path));
}

} // namespace fjk::Exchange
