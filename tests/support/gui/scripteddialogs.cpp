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
    m_shown.clear();
    m_answers.clear();
    m_unexpected.clear();
}

QVariant ScriptedDialogs::take(const QString &what)
{
    if (m_answers.isEmpty()) {
        m_unexpected << what;
        return {};
    }
    return m_answers.dequeue();
}

void ScriptedDialogs::message(const QString &text, Icon icon, const QString &title)
{
    m_shown.append({QStringLiteral("message"), text, title, icon, {}});
}

bool ScriptedDialogs::question(const QString &text, Icon icon, const QString &title)
{
    m_shown.append({QStringLiteral("question"), text, title, icon, {}});
    return take(QStringLiteral("question: ") + text).toBool();
}

YesNoCancel ScriptedDialogs::questionYesNoCancel(const QString &text, Icon icon, const QString &title)
{
    m_shown.append({QStringLiteral("question3"), text, title, icon, {}});
    const QVariant v = take(QStringLiteral("question3: ") + text);
    return v.isValid() ? static_cast<YesNoCancel>(v.toInt()) : YesNoCancel::Cancel;
}

QString ScriptedDialogs::inputBox(const QString &prompt, const QString &title, const QString &defaultText)
{
    Q_UNUSED(defaultText);
    m_shown.append({QStringLiteral("input"), prompt, title, Icon::None, {}});
    return take(QStringLiteral("input: ") + prompt).toString();
}

QString ScriptedDialogs::openFile(const QString &title, const QString &folder, const QStringList &filters,
                                  int *filterIndex)
{
    Q_UNUSED(folder);
    Q_UNUSED(filters);
    Q_UNUSED(filterIndex);
    m_shown.append({QStringLiteral("file"), title, title, Icon::None, {}});
    return take(QStringLiteral("file: ") + title).toString();
}

QString ScriptedDialogs::saveFile(const QString &title, const QString &suggestedPath, const QStringList &filters)
{
    Q_UNUSED(filters);
    m_shown.append({QStringLiteral("save"), suggestedPath, title, Icon::None, {}});
    return take(QStringLiteral("save: ") + title).toString();
}

ErrorAnswer ScriptedDialogs::errorDialog(const ErrorReport &report)
{
    m_shown.append({QStringLiteral("error"), report.description, report.place, Icon::Critical, report});
    if (onError)
        onError(report);
    const QVariant v = take(QStringLiteral("error: ") + report.description);
    return v.isValid() ? static_cast<ErrorAnswer>(v.toInt()) : ErrorAnswer::Close;
}

int ScriptedDialogs::execModal(QDialog &dialog)
{
    m_shown.append({QStringLiteral("modal"), dialog.objectName(), dialog.windowTitle(), Icon::None, {}});
    if (onModal)
        return onModal(dialog);
    return QDialog::Rejected;
}

} // namespace fjk::test
