// SPDX-License-Identifier: GPL-3.0-or-later
// The real dialog seam: message boxes, questions, file dialogs and the error dialog in Qt.

#include "qtdialogs.h"

#include "serror.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace fjk {

namespace {

QMessageBox::Icon boxIcon(Dialogs::Icon icon)
{
    switch (icon) {
    case Dialogs::Icon::Information:
        return QMessageBox::Information;
    case Dialogs::Icon::Exclamation:
        return QMessageBox::Warning;
    case Dialogs::Icon::Critical:
        return QMessageBox::Critical;
    case Dialogs::Icon::Question:
        return QMessageBox::Question;
    case Dialogs::Icon::None:
        break;
    }
    // Icon::None ends here too, and so does any value the switch does not name.
    return QMessageBox::NoIcon;
}

QString titleOr(const QString &title)
{
    // An empty title falls back to the program's title.
    return title.isEmpty() ? programTitle() : title;
}

// Never markup: a text may quote a server or a file. The technical details
// stay folded away behind the box's "Vis detaljer" button until asked for.
void setPlainTexts(QMessageBox &box, const QString &details)
{
    box.setTextFormat(Qt::PlainText);
    if (!details.isEmpty())
        box.setDetailedText(details);
}

} // namespace

QString programTitle()
{
    return QStringLiteral("Fjordkisten");
}

QWidget *QtDialogs::owner() const
{
    // An open modal window comes first, so a box opened from it is placed above it. Next comes the
    // main window, but only while it is visible. Otherwise the box has no parent. m_owner is a
    // QPointer, so it reads as null once the main window is gone.
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    if (m_owner && m_owner->isVisible())
        return m_owner;
    return nullptr;
}

void QtDialogs::message(const QString &text, Icon icon, const QString &title, const QString &details)
{
    QMessageBox box(boxIcon(icon), titleOr(title), text, QMessageBox::NoButton, owner());
    setPlainTexts(box, details);
    // The single OK button is both the default and the escape button, so Enter and Esc both close
    // the box.
    QPushButton *ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.exec();
}

bool QtDialogs::question(const QString &text, Icon icon, const QString &title, const QString &details)
{
    QMessageBox box(boxIcon(icon), titleOr(title), text, QMessageBox::NoButton, owner());
    setPlainTexts(box, details);
    QPushButton *yes = box.addButton(QStringLiteral("&Ja"), QMessageBox::YesRole);
    QPushButton *no = box.addButton(QStringLiteral("&Nej"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    // Esc picks "Nej", and only a click on "Ja" returns true, so closing the box in any other way
    // answers no.
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

YesNoCancel QtDialogs::questionYesNoCancel(const QString &text, Icon icon, const QString &title,
                                           const QString &details)
{
    QMessageBox box(boxIcon(icon), titleOr(title), text, QMessageBox::NoButton, owner());
    setPlainTexts(box, details);
    QPushButton *yes = box.addButton(QStringLiteral("&Ja"), QMessageBox::YesRole);
    QPushButton *no = box.addButton(QStringLiteral("&Nej"), QMessageBox::NoRole);
    QPushButton *cancel = box.addButton(QStringLiteral("Annuller"), QMessageBox::RejectRole);
    box.setDefaultButton(yes);
    // Esc maps to Cancel. Any ending other than a click on "Ja" or "Nej", such as closing the
    // window, also gives Cancel.
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == yes)
        return YesNoCancel::Yes;
    if (box.clickedButton() == no)
        return YesNoCancel::No;
    return YesNoCancel::Cancel;
}

QString QtDialogs::inputBox(const QString &prompt, const QString &title, const QString &defaultText)
{
    bool ok = false;
    const QString text =
        QInputDialog::getText(owner(), titleOr(title), prompt, QLineEdit::Normal, defaultText, &ok);
    // Cancelling gives an empty string, which the caller cannot tell apart from an accepted empty
    // entry.
    return ok ? text : QString();
}

QString QtDialogs::openFile(const QString &title, const QString &folder, const QStringList &filters,
                            int *filterIndex)
{
    QFileDialog dialog(owner(), title, folder);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // filterIndex counts from 1: a value of 2 preselects filters.at(1). A value out of range
        // leaves Qt's default filter.
        if (filterIndex && *filterIndex >= 1 && *filterIndex <= filters.size())
            dialog.selectNameFilter(filters.at(*filterIndex - 1));
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    // The filter the user chose is written back, again counting from 1, only after the dialog was
    // accepted. On cancel, *filterIndex keeps its value.
    if (filterIndex && !filters.isEmpty()) {
        const qsizetype chosen = filters.indexOf(dialog.selectedNameFilter());
        if (chosen >= 0)
            *filterIndex = static_cast<int>(chosen) + 1;
    }
    return dialog.selectedFiles().constFirst();
}

QString QtDialogs::openFolder(const QString &title, const QString &folder)
{
    QFileDialog dialog(owner(), title, folder);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString QtDialogs::saveFile(const QString &title, const QString &suggestedPath, const QStringList &filters)
{
    QFileDialog dialog(owner(), title);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    const QFileInfo suggested(suggestedPath);
    // A folder opens the dialog in that folder with no name filled in. Otherwise the dialog opens
    // in the path's folder with its file name filled in: "/a/kopi.mdb" gives the folder "/a" and
    // the name "kopi.mdb".
    if (suggested.isDir()) {
        dialog.setDirectory(suggestedPath);
    } else {
        dialog.setDirectory(suggested.absolutePath());
        dialog.selectFile(suggested.fileName());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

ErrorAnswer QtDialogs::errorDialog(const ErrorReport &report)
{
    // The previous answer goes into the dialog, and the new answer replaces it for the next error.
    SError dialog(report, m_lastAnswer, owner());
    dialog.exec();
    m_lastAnswer = dialog.answer();
    return m_lastAnswer;
}

int QtDialogs::execModal(QDialog &dialog)
{
    return dialog.exec();
}

} // namespace fjk
