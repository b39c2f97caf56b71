// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to the many-line text box with a length limit.

#pragma once

#include <QPlainTextEdit>

namespace fjk {

// A text box of several lines with a vertical scroll bar and a length limit,
// also for pasted text.
class NoteBox final : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit NoteBox(QWidget *parent = nullptr);

    void setMaxLength(int length);
    [[nodiscard]] int maxLength() const { return m_maxLength; }

private:
    void enforceLimit();

    int m_maxLength = 0;
    bool m_cutting = false;
    QString m_accepted; // the text as it stood within the limit
};

} // namespace fjk
