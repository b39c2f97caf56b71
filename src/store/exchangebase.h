// SPDX-License-Identifier: GPL-3.0-or-later
// What every reader and writer of outside files shares: the progress callback
// and the Danish failures they throw. No format is known here.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace fjk::Exchange {

// Called now and then with the rows done so far and the rows in all; false cancels.
using Progress = std::function<bool(qint64 done, qint64 total)>;

// A path as the user's system writes it, for messages.
[[nodiscard]] QString native(const QString &path);

// Throws DbError with `text`.
[[noreturn]] void fail(const QString &text);
// Throws DbError(FileDialogCancelled): the user stopped it and nothing is written.
[[noreturn]] void cancelled();
// Throws DbError naming the file and the line, and that nothing was imported.
[[noreturn]] void badLine(const QString &path, int line, const QString &what);

// The bytes of a regular file of a sane size (RegularFile::ImportLimit): a
// device, a FIFO or a folder throws a message instead of a hang or a program
// out of memory.
[[nodiscard]] QByteArray readImportFile(const QString &path);

} // namespace fjk::Exchange
