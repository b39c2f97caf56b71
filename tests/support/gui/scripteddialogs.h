// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to the tests' scripted dialog seam.

#pragma once

#include "dialogs.h"

#include <QList>
#include <QQueue>
#include <QString>
#include <QVariant>

#include <functional>

namespace fjk::test {

// Dialogs for tests: records every text shown and answers from a queue.
// A dialog with no queued answer is recorded as unexpected and answered with
// a harmless default (No, empty text, Close), so a test never hangs on it;
// checkNoUnexpected() then fails the test.
class ScriptedDialogs final : public Dialogs
{
public:
    struct Shown
    {
        QString kind; // "message", "question", "question3", "input", "file", "folder", "save", "error", "modal"
        QString text; // message / prompt / error description
        QString title;
        Icon icon = Icon::None;
        ErrorReport error; // for kind "error"
        // File dialogs: the start folder, the filters and the entry it opened on.
        QString folder{};
        QStringList filters{};
        int filterIndex = 0;
        QString defaultText{}; // input boxes
        QString details{};     // the folded technical text of a message or question
    };

    // Answers, used in order: bool for question, QString for input/file,
    // ErrorAnswer for error dialogs, int for modal windows. Messages take none.
    void answer(const QVariant &value) { m_answers.enqueue(value); }
    void answerError(ErrorAnswer a) { m_answers.enqueue(QVariant::fromValue(static_cast<int>(a))); }
    // The answer of a Yes/No/Cancel question; one not queued is answered Cancel.
    void answerYesNoCancel(YesNoCancel a) { m_answers.enqueue(QVariant::fromValue(static_cast<int>(a))); }
    // Answers a file dialog with a path chosen under filter entry `entry`
    // (1-based; 0 leaves the entry as it opened). An empty path is Cancel.
    void answerFile(const QString &path, int entry = 0)
    {
        m_answers.enqueue(QVariantMap{{QStringLiteral("path"), path}, {QStringLiteral("entry"), entry}});
    }
    // Called with the dialog when a modal window runs (before its result is taken).
    std::function<int(QDialog &)> onModal;
    // Called when the error dialog shows, before its answer is taken (a test
    // lifts the fault it injected, so that "Forsøg igen" succeeds).
    std::function<void(const ErrorReport &)> onError;

    [[nodiscard]] const QList<Shown> &shown() const { return m_shown; }
    [[nodiscard]] QStringList texts() const;   // texts of everything shown, in order
    [[nodiscard]] QStringList unexpected() const { return m_unexpected; }
    [[nodiscard]] int pendingAnswers() const { return m_answers.size(); }
    void clear();

    void message(const QString &text, Icon icon, const QString &title, const QString &details) override;
    bool question(const QString &text, Icon icon, const QString &title, const QString &details) override;
    YesNoCancel questionYesNoCancel(const QString &text, Icon icon, const QString &title,
                                    const QString &details) override;
    QString inputBox(const QString &prompt, const QString &title, const QString &defaultText) override;
    QString openFile(const QString &title, const QString &folder, const QStringList &filters,
                     int *filterIndex) override;
    // Recorded with kind "folder", the start folder in `folder`; answered by a QString.
    QString openFolder(const QString &title, const QString &folder) override;
    // Recorded with kind "save", the suggested path as its text.
    QString saveFile(const QString &title, const QString &suggestedPath, const QStringList &filters) override;
    ErrorAnswer errorDialog(const ErrorReport &report) override;
    int execModal(QDialog &dialog) override;

private:
    QVariant take(const QString &what);

    QList<Shown> m_shown;
    QQueue<QVariant> m_answers;
    QStringList m_unexpected;
};

} // namespace fjk::test
