// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to the key filters and box helpers.

#pragma once

#include <QChar>
#include <QString>

#include <functional>

class QLineEdit;
class QObject;
class QWidget;

namespace fjk {

class AppContext;

// Which typed characters a box lets in. Backspace always passes.
enum class KeyFilter {
    None = 0,   // every key
    Digits = 1, // digits
    Date = 2,   // digits, "-" and "/"
    Decimal = 3 // digits, and a comma only when the text holds no comma yet
                // (also when that comma is selected)
};

// Whether a typed character passes the filter.
[[nodiscard]] bool keyPasses(QChar key, KeyFilter filter, const QString &text);

// Makes a line edit (or a combo box's line edit) refuse keys that do not pass:
// a refused key inserts nothing. Pasted text is not filtered.
void installKeyFilter(QWidget *box, KeyFilter filter);

// Limits what the user types or pastes into a line edit to `limit`
// characters, while a text put into it by the program (a stored value, a
// lookup pick) stays whole: a longer value can be shortened, not lengthened.
// Texts the program puts into such a box go through setTextWhole.
void limitTyping(QLineEdit *box, int limit);
void setTextWhole(QLineEdit *box, const QString &text);

// Refuses every typed key (a combo box used only through its list).
void refuseTyping(QWidget *box);

// Selects the box's whole text.
void SelectAllText(QLineEdit *box);
// Makes the box select its whole text whenever it gets the focus.
void installSelectAllOnFocus(QLineEdit *box);

// Empties every text box and bordered label of the window and clears its
// check boxes; option buttons, lists, combo boxes and grids are left alone.
void ClearForm(QWidget *window);

// Centres a window in the main window's inner area (its position ignored),
// or on the screen. A window inside an MDI area is moved as its sub-window.
void CenterInMainWindow(QWidget *window, const AppContext &ctx);
void CenterOnScreen(QWidget *window);

// The four move buttons of a toolbar ("First", "Previus", "Next", "Last")
// run the window's operation of the same meaning (MoveFirst, ...), called by
// name. False when the key is not a move button.
bool runMoveButton(QObject *window, const QString &key);

// Closes a window, with its MDI sub-window when it has one.
void closeWithFrame(QWidget *window);

// Sets a window's outer size in twips (the MDI sub-window when there is one).
void setWindowSizeTwips(QWidget *window, int widthTwips, int heightTwips);

// For a window's first showEvent: once the MDI area has placed it (queued),
// gives it its size in twips, runs `adjust` (a window that grows to fit or
// takes the focus), and centres it in the main window. Later shows do nothing.
void placeOnFirstShow(QWidget *window, const AppContext &ctx, int widthTwips, int heightTwips,
                      std::function<void()> adjust = {});

} // namespace fjk
