#pragma once

#include <QString>

class QObject;

namespace fjk {

class AppContext;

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

// The pick protocol: fills ctx.lookup, opens "SVALGBOX" and waits, handling
// events, until the lookup window ends the pick by emptying the category
// (a transfer, closing it, or leaving it). Only a transfer gives a value:
// a pick ended otherwise leaves the asking field and its label as they were.
// `asker` is the asking window: when it is closed during the wait the
// result says so and the caller must not touch it any more.
[[nodiscard]] LookupResult askLookup(AppContext &ctx, QObject *asker, const LookupPick &pick);

// The lookup window's transfer: value and text into the request, the
// category emptied, so that the waiting window goes on at once.
void completeLookup(AppContext &ctx, const QString &value, const QString &text);

// Finds the text of a value in a list: true when found; ctx.lookup.Text
// becomes the text (trimmed), or "" when there is none.
bool LookupText(AppContext &ctx, int listType, const QString &category, const QString &value);

} // namespace fjk
