// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to the many-line text box with a length limit on typing.

#pragma once

#include <QPlainTextEdit>

namespace fjk {

// A text box of several lines with a vertical scroll bar and a length limit
// on what is typed or pasted. A text the program puts in (a stored note)
// stays whole however long it is, and may be edited within its own length.
class NoteBox final : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit NoteBox(QWidget *parent = nullptr);

    void setMaxLength(int length);
    [[nodiscard]] int maxLength() const { return m_maxLength; }
    // Shows the text whole; what is typed afterwards is held to the longer
    // of the limit and this text's length.
    void setTextWhole(const QString &text);

private:
    void enforceLimit();

    int m_maxLength = 0;
    int m_wholeLength = 0; // of the text put in by the program
    bool m_cutting = false;
    QString m_accepted; // the text as it stood within the limit
};

} // namespace fjk
