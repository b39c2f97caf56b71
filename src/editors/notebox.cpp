// SPDX-License-Identifier: GPL-3.0-or-later
// A text box of several lines with a scroll bar and a length limit on typing and pasting.

#include "notebox.h"

#include <QTextCursor>
#include <QTextDocument>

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

void NoteBox::setTextWhole(const QString &text)
{
    m_cutting = true;
    setPlainText(text);
    m_cutting = false;
    m_accepted = toPlainText();
    m_wholeLength = static_cast<int>(m_accepted.size());
}

// What was just typed or pasted gives way, as in a one-line box: the text
// already there stays whole, also the part after the cursor.
void NoteBox::enforceLimit()
{
    if (m_cutting)
        return;
    const QString text = toPlainText();
    const int room = qMax(m_maxLength, m_wholeLength);
    const qsizetype excess = text.size() - room;
    if (m_maxLength <= 0 || excess <= 0) {
        m_accepted = text;
        return;
    }
    // The part put in: what lies between the text the two have in common
    // at the front and at the end.
    const qsizetype shorter = qMin(text.size(), m_accepted.size());
    qsizetype front = 0;
    while (front < shorter && text.at(front) == m_accepted.at(front))
        ++front;
    qsizetype back = 0;
    while (back < shorter - front && text.at(text.size() - 1 - back) == m_accepted.at(m_accepted.size() - 1 - back))
        ++back;
    const qsizetype addedEnd = text.size() - back;
    QTextCursor cut(document());
    if (addedEnd - front >= excess) {
        cut.setPosition(static_cast<int>(addedEnd - excess));
        cut.setPosition(static_cast<int>(addedEnd), QTextCursor::KeepAnchor);
    } else {
        cut.setPosition(room);
        cut.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    }
    m_cutting = true;
    // One step with the change it trims, for the undo.
    cut.joinPreviousEditBlock();
    cut.removeSelectedText();
    cut.endEditBlock();
    m_cutting = false;
    m_accepted = toPlainText();
}

} // namespace fjk
