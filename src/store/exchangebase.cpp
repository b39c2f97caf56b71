// SPDX-License-Identifier: GPL-3.0-or-later
// The failures shared by the readers and writers of outside files.
#include "exchangebase.h"

#include "dberror.h"
#include "regularfile.h"

#include <QDir>

namespace fjk::Exchange {

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Every failure raised here has the number EngineError, so only the text tells one failure from
// another.
void fail(const QString &text)
{
    throw DbError(ErrorNo::EngineError, text);
}

void cancelled()
{
    throw DbError(ErrorNo::FileDialogCancelled, QStringLiteral("Afbrudt. Der er intet skrevet."));
}

void badLine(const QString &path, int line, const QString &what)
{
    // A single arg call fills %2 and %3, so a '%' inside the path or the message is not taken as a
    // placeholder.
    throw DbError(ErrorNo::TypeMismatch,
                  QStringLiteral("Linje %1 i '%2': %3 Der er intet importeret.").arg(line).arg(native(path), what));
}

QByteArray readImportFile(const QString &path)
{
    QByteArray bytes;
    // An empty problem string means the file was read successfully.
    const QString problem = RegularFile::read(path, RegularFile::ImportLimit, bytes);
    if (!problem.isEmpty())
        fail(problem);
    return bytes;
}

} // namespace fjk::Exchange
