// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to the letter to a contact.

#pragma once

#include "communication.h"

#include <QDate>
#include <QString>

#include <memory>

class QTextDocument;

namespace fjk {

// A letter to a contact: the address block, the sender's city with the date,
// the greeting and the closing, 17 lines in all.
struct LetterContent
{
    LetterRecipient to;
    QString senderName;
    QString senderCity;
    QDate date;
};

// "5. marts 2025".
[[nodiscard]] QString danishDate(const QDate &date);

// The letter as a text document; the date line is right-aligned.
[[nodiscard]] std::unique_ptr<QTextDocument> buildLetter(const LetterContent &content);

// "Brev til Anne Hansen 2025-03-05": a name for the file that stays one name
// in one folder ("/" and control characters are replaced).
[[nodiscard]] QString letterFileBase(const LetterRecipient &to, const QDate &date);

struct LetterFile
{
    QString path;  // the file written; empty on failure
    QString error; // the Danish reason when nothing was written
};

// Writes the document as OpenDocument text into `folder` (made when missing)
// under the first free name of base + ".odt", base + " (2).odt", ... It
// never replaces a file: the letter is written to a temporary file in the
// folder, which then takes the free name. On failure nothing is left behind.
[[nodiscard]] LetterFile writeLetterFile(QTextDocument &document, const QString &folder, const QString &base);

} // namespace fjk
