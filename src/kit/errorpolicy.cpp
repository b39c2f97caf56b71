// SPDX-License-Identifier: GPL-3.0-or-later
// The error pattern: a failing step shows the error dialog, then retries, leaves or ends.

#include "errorpolicy.h"

#include "appcontext.h"
#include "database.h"
#include "dberror.h"

#include <QGuiApplication>
#include <QWidget>

namespace fjk {

BusyCursor::BusyCursor()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyCursor::~BusyCursor()
{
    if (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

void restorePointer()
{
    // Every pending hourglass goes; the BusyCursor destructors then find none.
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

ErrorAnswer ShowErrorDialog(AppContext &ctx, int number, const QString &description, const QString &place)
{
    restorePointer();
    const ErrorAnswer answer = ctx.dialogs().errorDialog(ErrorReport{number, description, place});
    // "Afslut" ends the program at once, whoever asked; it comes back only
    // when a test has replaced the ending.
    if (answer == ErrorAnswer::End && ctx.exitProgram)
        ctx.exitProgram(static_cast<int>(ErrorAnswer::End));
    return answer;
}

Procedure::Procedure(AppContext &ctx, QWidget *window, QString place, ErrorExceptions exceptions, OnClose onClose)
    : m_ctx(ctx), m_window(window), m_place(std::move(place)), m_exceptions(std::move(exceptions)), m_onClose(onClose)
{
}

bool Procedure::handle(int number, const QString &description)
{
    restorePointer();
    if (m_exceptions.leaveSilently.contains(number))
        throw LeaveProcedure{};
    if (m_exceptions.skip.contains(number))
        return false;
    switch (ShowErrorDialog(m_ctx, number, description, m_place)) {
    case ErrorAnswer::Retry:
        return true;
    case ErrorAnswer::End:
        throw LeaveProcedure{};
    case ErrorAnswer::Close:
        break;
    }
    if (m_onClose == OnClose::CloseWindow && m_window)
        m_window->close();
    throw LeaveProcedure{};
}

void Procedure::step(const std::function<void()> &statement)
{
    for (;;) {
        try {
            statement();
            return;
        } catch (const DbError &e) {
            if (!handle(e.number(), e.description()))
                return;
        } catch (const std::exception &e) {
            if (!handle(ErrorNo::EngineError, QString::fromLocal8Bit(e.what())))
                return;
        }
    }
}

bool guarded(AppContext &ctx, QWidget *window, const QString &place, const std::function<void(Procedure &)> &body,
             ErrorExceptions exceptions, OnClose onClose)
{
    Procedure procedure(ctx, window, place, std::move(exceptions), onClose);
    const qint64 changesAtStart = ctx.database().changeCount();
    try {
        // Errors outside an explicit step make the body the failing step, as
        // long as running it again cannot repeat a write: once a row has been
        // written, "Forsøg igen" only leaves the procedure.
        for (;;) {
            int number = 0;
            QString description;
            try {
                body(procedure);
                return true;
            } catch (const DbError &e) {
                number = e.number();
                description = e.description();
            } catch (const std::exception &e) {
                number = ErrorNo::EngineError;
                description = QString::fromLocal8Bit(e.what());
            }
            const bool wrote = ctx.database().changeCount() != changesAtStart;
            if (!procedure.handle(number, description) || wrote)
                return false;
        }
    } catch (const LeaveProcedure &) {
        return false;
    }
}

} // namespace fjk
