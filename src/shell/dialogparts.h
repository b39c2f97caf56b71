// SPDX-License-Identifier: GPL-3.0-or-later
// Small parts the backup, export and import windows are built of: a button
// that Return does not press, a labelled row, a path as the user's system
// writes it.
#pragma once

#include <QString>

class QFormLayout;
class QPushButton;
class QWidget;

namespace fjk {

class AppContext;
class DbError;

// A button named `name` that Return presses only when the window names it
// its default.
[[nodiscard]] QPushButton *dialogButton(const char *name, const QString &caption, QWidget *parent);
// A row of `form`: the caption as the field's buddy label, and (without
// "&" and ":") as its accessible name.
void addLabelledRow(QFormLayout *form, const QString &caption, QWidget *field);
// A path as the user's system writes it, for messages.
[[nodiscard]] QString shownPath(const QString &path);
// What stopped an export or import, told as the windows tell it: a file
// dialog the user closed is information, anything else an error.
void tellExchangeFailure(AppContext &ctx, const DbError &e);

} // namespace fjk
