// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to the program's look and the twips helper.

#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QString>

class QGroupBox;
class QLabel;
class QWidget;

namespace fjk {

// Sizes in twips (1440 to the inch) -> pixels at the screen's logical DPI.
[[nodiscard]] int twipsX(int twips);
[[nodiscard]] int twipsY(int twips);
[[nodiscard]] inline int twips(int t) { return twipsX(t); }
[[nodiscard]] int pixelsToTwipsX(int pixels);
[[nodiscard]] int pixelsToTwipsY(int pixels);

// The look of the program: dark blue windows and frames, white bold field
// labels, light-yellow frame titles.
namespace Style {

[[nodiscard]] QColor windowBlue();        // &H00C00000&
[[nodiscard]] QColor frameTitleYellow();  // &H0080FFFF&
[[nodiscard]] QColor labelWhite();
[[nodiscard]] QFont labelFont();          // "MS Sans Serif" 8.25 bold, or the nearest we have

// Dark blue background for a window (or any container).
void applyWindow(QWidget *window);
// A field label: white bold text with its "&" access key; the label becomes
// the buddy of `buddy`, so Alt+letter focuses the box and the box gets the
// label's text as its accessible name.
QLabel *fieldLabel(const QString &caption, QWidget *buddy, QWidget *parent);
// A frame with a light-yellow title on dark blue.
QGroupBox *frame(const QString &title, QWidget *parent);
// A bordered read-only label (the town beside a postal code).
QLabel *borderedLabel(QWidget *parent, const QString &objectName);

// Toolbar and window pictures by meaning ("help", "new", "save", "delete",
// "cancel", "first", "previous", "next", "last", "copy", "search", "print",
// "clear", "open", "quit", "retry", "close", "contacts", "video", "music",
// "games", "pictures", "wizard", "own"; also "program" (the program's own
// picture), "settings", "mail", "web", "play", "stop", "show", "slideshow",
// "cut", "paste", "home"). From the installed icon theme, with
// the style's standard pictures as fallback.
[[nodiscard]] QIcon icon(const QString &meaning);

} // namespace Style

// A caption as a screen reader or a message names it: the access-key marks
// gone, "&&" shown as one "&".
[[nodiscard]] QString withoutAccessMarks(const QString &caption);
// A text the user gave (the own database's name) put into a caption with
// access keys: each "&" doubled, so it shows as itself.
[[nodiscard]] QString literalAmpersands(const QString &text);

} // namespace fjk
