// SPDX-License-Identifier: GPL-3.0-or-later
// What the editors ask of e-mail, the browser and the letter, implemented by the media library.

#pragma once

#include <QString>

class QWidget;

namespace fjk {

// The contact a letter goes to: the texts of the contacts editor's boxes as
// they are shown, saved or not.
struct LetterRecipient
{
    QString firstName;
    QString lastName;
    QString address;
    QString postalCode;
    QString city;
};

// What the editors ask of the e-mail window, the browser window and the
// letter. The media library implements it and the program installs it in the
// context, so every editor with the Internet page reaches these windows
// without knowing them. Null in tests that do not need them: the buttons then
// do nothing.
class Communication
{
public:
    virtual ~Communication() = default;

    // Opens the e-mail window for this address (or brings the open one forward).
    virtual void sendMail(const QString &address) = 0;
    // Shows `owner`'s own browser window at the address: made at the first
    // call, later only brought forward.
    virtual void showHomePage(QWidget &owner, const QString &address) = 0;
    // Writes a letter to the contact and opens it; `editor` is where its
    // questions and messages belong.
    virtual void writeLetter(QWidget &editor, const LetterRecipient &to) = 0;
};

} // namespace fjk
