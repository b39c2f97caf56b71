// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to the drivers the window tests share.

#pragma once

// Drivers the window tests share: they act on the real widgets as a user
// does, and a helper that cannot find its widget fails the running test.

#include "scripteddialogs.h"

#include <QModelIndex>
#include <QString>

#include <functional>

class QAbstractItemView;
class QAction;
class QLineEdit;
class QWidget;

namespace fjk {
class DataGrid;
}

namespace fjk::test {

// The toolbar button or menu item of `window` named `name` (its objectName), or null.
[[nodiscard]] QAction *findAction(const QWidget *window, const QString &name);
// Triggers that button or item; a missing or disabled one fails the test.
void trigger(const QWidget *window, const QString &name);

// Fills the text box named `name` as a user does: focus, select all, type the
// text (Delete when it is empty). Returns the box, or null (failing the test).
QLineEdit *fillBox(const QWidget *window, const QString &name, const QString &text);

// Types into the grid's current cell: the first key opens the cell's editor,
// the rest go to it key by key. The cell stays open, as it does for a user
// who has not moved on yet (Return or Tab would move the cursor).
void typeIntoCell(DataGrid *grid, const QString &text);
// The same into the cell of `row` and `field`, which is made current first.
void typeIntoCell(DataGrid *grid, int row, const QString &field, const QString &text);

// Clicks (or double-clicks, after a first click) the entry at the centre of its visualRect.
void clickEntry(QAbstractItemView *view, const QModelIndex &index);
void clickEntry(QAbstractItemView *view, int row, int column = 0);
void doubleClickEntry(QAbstractItemView *view, const QModelIndex &index);

// The error number of a failure the dialogs recorded: the error dialog's
// number, or the number a message ends with ("... kolonnen \"Nr.\". 13").
// 0 when it carries none.
[[nodiscard]] int errorNumber(const ScriptedDialogs::Shown &shown);
// That of the last failure shown (error dialog or numbered message); 0 when none.
[[nodiscard]] int lastErrorNumber(const ScriptedDialogs &dialogs);

// For cleanup(): fails the test when a top-level window or a modal dialog is
// still open, naming it, and hides it so the next test starts clean.
void verifyNoWindowsLeft();

// Runs `open` (which shows a modal dialog and waits in it) and, as soon as a
// modal dialog shows, `act` on it. False (with a warning saying why) when no
// modal dialog showed within `timeoutMs`, or when `act` left it open: the
// dialog is then rejected, so the test fails instead of waiting for ever.
[[nodiscard]] bool whileModal(const std::function<void()> &open, const std::function<void(QWidget *modal)> &act,
                              int timeoutMs = 5000);

// The controls of `window` the keyboard reaches, and the buttons of its
// toolbars, that a screen reader cannot name (no accessible name, label or
// text), on every page of its tab controls, as "objectName (class)". Turns
// the pages back as they were.
[[nodiscard]] QStringList unnamedControls(QWidget *window);

// The controls of `window` that take focus, shown and enabled, which Tab
// never reaches from its first control (they are off the window's focus
// chain), on every page of its tab controls, as "objectName (class)".
// Controls in a workspace child window count as that window's own.
[[nodiscard]] QStringList unreachableControls(QWidget *window);

} // namespace fjk::test
