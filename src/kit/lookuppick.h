// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to a pick from a lookup list.

#pragma once

#include <QString>
#include <QStringList>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QObject;
class QWidget;

namespace fjk {

class AppContext;

// A "..." button beside a box that asks the lookup window for a value of it:
// an editor's definition and a search window's criterion say it alike.
struct LookupDef
{
    QString button{};           // object name of the button ("cmdPostnrHent")
    QString tooltip{};          // also what a screen reader says for it
    QString field{};            // object name of the box it fills
    QString category{};         // the list (VALGNAVN)
    QString captionWord{};      // the word naming the list ("Postnr.")
    QString textLabel{};        // bordered label showing the value's text ("BY"), "" for none
    QString textLabelCaption{}; // caption before that label ("By")
    bool passValue = true;      // hand the box's text to the lookup window, else ""
    // The list by the choice of the window's option pair (1, 2, ...) at the
    // moment it is needed, where the choice decides it; else `category`.
    QStringList categoryByOption{};

    // The list to ask for while `option` (1-based, 0 = no option pair) is chosen.
    [[nodiscard]] QString categoryFor(int option) const;
};

// A lookup from text literals: names in Latin-1, the tooltip and word in UTF-8.
[[nodiscard]] LookupDef lookupButton(const char *button, const char *tooltip, const char *field,
                                     const char *category, const char *word, bool passValue = true);

// What an asking window hands the lookup window.
struct LookupPick
{
    QString caller;   // the asking window's name ("TDATA", "VSØG", ...)
    QString category; // the list (VALGNAVN)
    QString value;    // the field's current text, or "" where the window passes none
    QString caption;  // the word naming the list ("Postnr.")
};

struct LookupResult
{
    bool opened = false;      // the lookup window could be opened
    bool transferred = false; // the user picked a row (double click)
    bool askerGone = false;   // the asking window was closed while it waited
    QString value;            // the picked VALGALFA
    QString text;             // the picked VALGTEKST
};

// The pick protocol: fills ctx.lookup, opens the lookup window through
// ctx.openLookupWindow and waits, handling events, until the lookup window
// ends the pick by emptying the category (a transfer, closing it, or leaving
// it). Only a transfer gives a value: a pick ended otherwise leaves the
// asking field and its label as they were. `asker` is the asking window:
// when it is closed during the wait the result says so and the caller must
// not touch it any more.
[[nodiscard]] LookupResult askLookup(AppContext &ctx, QObject *asker, const LookupPick &pick);

// The lookup window's transfer: value and text into the request, the
// category emptied, so that the waiting window goes on at once.
void completeLookup(AppContext &ctx, const QString &value, const QString &text);

// Finds the text of a value in a list: true when found; ctx.lookup.Text
// becomes the text (trimmed), or "" when there is none.
bool LookupText(AppContext &ctx, int listType, const QString &category, const QString &value);

// The "..." button and text label of a lookup, as every window shows them.
// The window places them and connects the button's click to pickIntoBox.
void setUpLookupButton(QAbstractButton &button, const LookupDef &lookup);
// The bordered text label and, in *caption, its caption, which is the
// label's buddy so that a screen reader reads "By: Aarhus C". Null when the
// lookup shows no text.
[[nodiscard]] QLabel *makeLookupTextLabel(const LookupDef &lookup, QWidget *parent, QLabel **caption);

// The "..." button's click, the same in every window: asks for a value of
// `box` from the list of `option` (see LookupDef::categoryFor), handing over
// the box's text where the lookup says so. A row picked goes into the box
// whole and its text into `textLabel` (may be null); the box gets the focus
// back. Nothing is touched when the asker was closed during the wait.
LookupResult pickIntoBox(AppContext &ctx, QWidget *asker, const QString &caller, const LookupDef &lookup,
                         int option, QLineEdit *box, QLabel *textLabel);

// The text label's part: the text of the box's value in the list of
// `option`, empty for an empty box or a value not in the list.
void showLookupText(AppContext &ctx, const LookupDef &lookup, int option, const QLineEdit *box, QLabel *textLabel);

} // namespace fjk
