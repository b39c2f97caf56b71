// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to the error pattern and the hourglass.

#pragma once

#include "dialogs.h"

#include <QList>
#include <QString>

#include <functional>

class QWidget;

namespace fjk {

class AppContext;

// Errors a procedure handles itself before the error dialog is shown.
struct ErrorExceptions
{
    QList<int> leaveSilently; // leave the procedure without a word (380 in the moves)
    QList<int> skip;          // skip the failing step and go on (384 in the lookup window)
};

// What "Luk funktion" does: close the window (the rule) or only leave the procedure.
enum class OnClose { CloseWindow, LeaveOnly };

// Thrown inside a guarded procedure to leave it; caught by guarded().
struct LeaveProcedure
{
};

// Hourglass while it lives; nests.
class BusyCursor final
{
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

// Drops every hourglass: done before any message or dialog.
void restorePointer();

// One procedure running under the error pattern.
class Procedure final
{
public:
    Procedure(AppContext &ctx, QWidget *window, QString place, ErrorExceptions exceptions, OnClose onClose);

    // Runs one step. On an error: normal pointer; the exceptions; else the
    // error dialog with the place. "Forsøg igen" runs this step again,
    // "Luk funktion" leaves the procedure (throws LeaveProcedure),
    // "Afslut" ends the program through AppContext::exitProgram.
    void step(const std::function<void()> &statement);

    [[nodiscard]] AppContext &context() const noexcept { return m_ctx; }
    [[nodiscard]] QWidget *window() const noexcept { return m_window; }
    [[nodiscard]] const QString &place() const noexcept { return m_place; }

    // Shared by step() and guarded(): reports one caught error and returns
    // true when the statement is to run again.
    bool handle(int number, const QString &description);

private:
    AppContext &m_ctx;
    QWidget *m_window;
    QString m_place;
    ErrorExceptions m_exceptions;
    OnClose m_onClose;
};

// Runs a procedure under the error pattern. Errors thrown outside a step make
// the whole body the failing step, unless the body has written to the
// database by then: "Forsøg igen" then leaves the procedure rather than write
// twice. Returns false when the procedure was left ("Luk funktion", "Afslut",
// a silent exception or such a retry); on "Luk funktion" the window is closed
// unless onClose says otherwise.
bool guarded(AppContext &ctx, QWidget *window, const QString &place, const std::function<void(Procedure &)> &body,
             ErrorExceptions exceptions = {}, OnClose onClose = OnClose::CloseWindow);

// ShowErrorDialog: reports the error through the dialog seam and returns the
// answer. On "Afslut" it ends the program through AppContext::exitProgram
// (so End comes back only when that was replaced, as in tests).
ErrorAnswer ShowErrorDialog(AppContext &ctx, int number, const QString &description, const QString &place);

} // namespace fjk
