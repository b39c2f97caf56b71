// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog seam: every message, question, file dialog and error dialog goes through it.

#pragma once

#include <QString>
#include <QStringList>

class QDialog;
class QWidget;

namespace fjk {

// What the error dialog shows: the number, its description and the place
// (as a rule the caption of the window whose procedure failed).
struct ErrorReport
{
    int number = 0;
    QString description;
    QString place;
};

// Answers of the error dialog.
enum class ErrorAnswer { Retry = 0, End = 2, Close = 4 };

// Answers of a question with Yes, No and Cancel.
enum class YesNoCancel { Yes, No, Cancel };

// Every modal interaction of the program goes through this interface: the real
// implementation shows Qt dialogs, tests install a scripted one that records
// each text shown and answers from a queue. No window calls QMessageBox.
class Dialogs
{
public:
    enum class Icon { None, Information, Exclamation, Critical, Question };

    virtual ~Dialogs() = default;

    // Texts are shown as plain text, never as markup: a message may carry a
    // server's reply, a file name or other outside text. `details`, when not
    // empty, is the technical text the user may unfold behind "Vis detaljer".

    // Message with an OK button. An empty title shows the program's title "Fjordkisten".
    virtual void message(const QString &text, Icon icon = Icon::None, const QString &title = {},
                         const QString &details = {}) = 0;
    // Question with Yes and No; true for Yes.
    virtual bool question(const QString &text, Icon icon = Icon::Question, const QString &title = {},
                          const QString &details = {}) = 0;
    // Question with Yes, No and Cancel; Esc and the close box give Cancel.
    virtual YesNoCancel questionYesNoCancel(const QString &text, Icon icon = Icon::Question,
                                            const QString &title = {}, const QString &details = {}) = 0;
    // Input box; cancel gives the empty text.
    virtual QString inputBox(const QString &prompt, const QString &title = {}, const QString &defaultText = {}) = 0;
    // File dialog; cancel gives the empty text. filterIndex (in/out) is 1-based.
    virtual QString openFile(const QString &title, const QString &folder, const QStringList &filters,
                             int *filterIndex = nullptr) = 0;
    // Folder dialog (a folder of audio files or pictures); cancel gives the
    // empty text. A seam that cannot choose a folder answers as a cancel.
    virtual QString openFolder(const QString & /*title*/, const QString & /*folder*/) { return {}; }
    // Save-file dialog starting at suggestedPath (a folder or a file); it asks
    // before replacing a file. Cancel gives the empty text.
    virtual QString saveFile(const QString &title, const QString &suggestedPath, const QStringList &filters) = 0;
    // The error dialog SError; returns the user's answer.
    virtual ErrorAnswer errorDialog(const ErrorReport &report) = 0;
    // Runs a modal window of the program (settings window, about box, viewer).
    // Returns QDialog's result.
    virtual int execModal(QDialog &dialog) = 0;
};

} // namespace fjk
