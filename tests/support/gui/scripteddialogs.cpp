// SPDX-License-Identifier: GPL-3.0-or-later
// The tests' dialog seam: records what was shown and answers from a queue.

#include "scripteddialogs.h"

#include <QDialog>

namespace fjk::test {

QStringList ScriptedDialogs::texts() const
{
    QStringList out;
    for (const Shown &s : m_shown)
        out << s.text;
    return out;
}

void ScriptedDialogs::clear()
{
    // Leftover answers are dropped along with the record, so they cannot answer the next test's
    // dialogs.
    m_shown.clear();
    m_answers.clear();
    m_unexpected.clear();
}

// Hands out the next queued answer. With the queue empty it records `what` as unexpected and
// returns an invalid QVariant, which each caller turns into its default: false, empty text, Cancel
// or Close.
QVariant ScriptedDialogs::take(const QString &what)
{
    if (m_answers.isEmpty()) {
        m_unexpected << what;
        return {};
    }
    return m_answers.dequeue();
}

void ScriptedDialogs::message(const QString &text, Icon icon, const QString &title, const QString &details)
{
    // A message is only recorded; it takes no answer from the queue.
    Shown shown{QStringLiteral("message"), text, title, icon, {}};
    shown.details = details;
    m_shown.append(shown);
}

bool ScriptedDialogs::question(const QString &text, Icon icon, const QString &title, const QString &details)
{
    Shown shown{QStringLiteral("question"), text, title, icon, {}};
    shown.details = details;
    m_shown.append(shown);
    return take(QStringLiteral("question: ") + text).toBool();
}

YesNoCancel ScriptedDialogs::questionYesNoCancel(const QString &text, Icon icon, const QString &title,
                                                  const QString &details)
{
    Shown shown{QStringLiteral("question3"), text, title, icon, {}};
    shown.details = details;
    m_shown.append(shown);
    const QVariant v = take(QStringLiteral("question3: ") + text);
    // The answer is queued as the enum's integer value; no answer gives Cancel.
    return v.isValid() ? static_cast<YesNoCancel>(v.toInt()) : YesNoCancel::Cancel;
}

QString ScriptedDialogs::inputBox(const QString &prompt, const QString &title, const QString &defaultText)
{
    Shown shown{QStringLiteral("input"), prompt, title, Icon::None, {}};
    shown.defaultText = defaultText;
    m_shown.append(shown);
    return take(QStringLiteral("input: ") + prompt).toString();
}

QString ScriptedDialogs::openFile(const QString &title, const QString &folder, const QStringList &filters,
                                  int *filterIndex)
{
    Shown shown{QStringLiteral("file"), title, title, Icon::None, {}};
    shown.folder = folder;
    shown.filters = filters;
    // Records the filter entry as it was when the dialog showed; with no pointer, 0 is recorded.
    shown.filterIndex = filterIndex ? *filterIndex : 0;
    m_shown.append(shown);
    const QVariant answer = take(QStringLiteral("file: ") + title);
    // A plain answer is the chosen path and leaves *filterIndex unchanged; a map answer can also
    // choose a filter entry.
    if (answer.typeId() != QMetaType::QVariantMap)
        return answer.toString();
    // As the real dialog: the entry changes only when a file is chosen.
    const QVariantMap chosen = answer.toMap();
    const QString path = chosen.value(QStringLiteral("path")).toString();
    const int entry = chosen.value(QStringLiteral("entry")).toInt();
    // For example, {path "a.csv", entry 2} sets *filterIndex to 2. An empty path (cancelled) or
    // entry 0 leaves it as it was.
    if (!path.isEmpty() && entry > 0 && filterIndex)
        *filterIndex = entry;
    return path;
}

QString ScriptedDialogs::openFolder(const QString &title, const QString &folder)
{
    Shown shown{QStringLiteral("folder"), title, title, Icon::None, {}};
    shown.folder = folder;
    m_shown.append(shown);
    return take(QStringLiteral("folder: ") + title).toString();
}

QString ScriptedDialogs::saveFile(const QString &title, const QString &suggestedPath, const QStringList &filters)
{
    Q_UNUSED(filters);
    // The suggested path is recorded as the text; the filters are not recorded.
    m_shown.append({QStringLiteral("save"), suggestedPath, title, Icon::None, {}});
    return take(QStringLiteral("save: ") + title).toString();
}

ErrorAnswer ScriptedDialogs::errorDialog(const ErrorReport &report)
{
    m_shown.append({QStringLiteral("error"), report.description, report.place, Icon::Critical, report});
    // onError runs before the answer is taken, so an answer it queues answers this very dialog.
    if (onError)
        onError(report);
    const QVariant v = take(QStringLiteral("error: ") + report.description);
    return v.isValid() ? static_cast<ErrorAnswer>(v.toInt()) : ErrorAnswer::Close;
}

int ScriptedDialogs::execModal(QDialog &dialog)
{
    m_shown.append({QStringLiteral("modal"), dialog.objectName(), dialog.windowTitle(), Icon::None, {}});
    // Without onModal the dialog is never executed and reads as rejected.
    if (onModal)
        return onModal(dialog);
    return QDialog::Rejected;
}

} // namespace fjk::test
