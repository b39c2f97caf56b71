#include "notebox.h"

#include <QTextCursor>

namespace fjk {

NoteBox::NoteBox(QWidget *parent) : QPlainTextEdit(parent)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, &NoteBox::enforceLimit);
}

void NoteBox::setMaxLength(int length)
{
    m_maxLength = length;
    enforceLimit();
}

void NoteBox::enforceLimit()
{
    if (m_cutting || m_maxLength <= 0)
        return;
    const QString text = toPlainText();
    if (text.size() <= m_maxLength)
        return;
    m_cutting = true;
    const int position = qMin(textCursor().position(), m_maxLength);
    setPlainText(text.left(m_maxLength));
    QTextCursor cursor = textCursor();
    cursor.setPosition(position);
    setTextCursor(cursor);
    m_cutting = false;
}

} // namespace fjk
