// SPDX-License-Identifier: GPL-3.0-or-later
// The letter to a contact, written as an OpenDocument text and opened.

#include "letter.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>

#include <cerrno>

namespace fjk {

// Builds the date from the day number, ". ", the month name from the table, a space and the year:
// 5 March 2025 gives "5. marts 2025".
QString danishDate(const QDate &date)
{
    // Spelt out here, not taken from the locale: the letter reads the same
    // on every machine.
    static const char *const months[] = {"januar", "februar", "marts",     "april",   "maj",      "juni",
                                         "juli",   "august",  "september", "oktober", "november", "december"};
    // An invalid QDate reports month 0, which would index the table at -1; the empty result leaves
    // the letter's date line as just "City, den ".
    if (!date.isValid())
        return {};
    return QString::number(date.day()) + QStringLiteral(". ") + QString::fromLatin1(months[date.month() - 1])
           + u' ' + QString::number(date.year());
}

std::unique_ptr<QTextDocument> buildLetter(const LetterContent &c)
{
    const QString firstName = c.to.firstName;
    const QStringList lines = {
        firstName + u' ' + c.to.lastName,
        c.to.address,
        c.to.postalCode + u' ' + c.to.city,
        QString(),
        QString(),
        c.senderCity + QStringLiteral(", den ") + danishDate(c.date),
        QString(),
        QString(),
        QStringLiteral("Hej ") + firstName + u'!',
        QString(),
        QString(),
        QString(),
        QString(),
        QString(),
        QStringLiteral("Med venlig hilsen"),
        QString(),
        c.senderName,
    };
    // Index 5 is the sixth entry, "senderCity, den date", the one line that is right-aligned.
    constexpr int DateLine = 5; // line 6

    auto document = std::make_unique<QTextDocument>();
    QTextCursor cursor(document.get());
    QTextBlockFormat left;
    // AlignAbsolute keeps left and right as they are, even for right-to-left text.
    left.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    for (int i = 0; i < lines.size(); ++i) {
        const QTextBlockFormat &format = i == DateLine ? right : left;
        // A new document already holds one empty block, so the first line takes that block's
        // format; inserting a block here would leave an empty first paragraph.
        if (i == 0)
            cursor.setBlockFormat(format);
        else
            cursor.insertBlock(format);
        cursor.insertText(lines.at(i));
    }
    return document;
}

QString letterFileBase(const LetterRecipient &to, const QDate &date)
{
    // simplified() turns tabs and runs of spaces into one space and trims the ends, so a recipient
    // with no names gives an empty name and the file base "Brev 2025-03-05".
    QString name = (to.firstName + u' ' + to.lastName).simplified();
    // One name in one folder: no folder separators, no control characters.
    for (QChar &ch : name) {
        if (ch == u'/' || ch == u'\\' || ch.unicode() < 0x20 || ch.unicode() == 0x7f)
            ch = u'-';
    }
    // The name alone is capped at 100 characters; the date and any " (n).odt" are added after it.
    name.truncate(100);
    const QString day = date.toString(QStringLiteral("yyyy-MM-dd"));
    return name.isEmpty() ? QStringLiteral("Brev ") + day : QStringLiteral("Brev til ") + name + u' ' + day;
}

LetterFile writeLetterFile(QTextDocument &document, const QString &folder, const QString &base)
{
    const QString shownFolder = QDir::toNativeSeparators(folder);
    // mkpath() also succeeds when the folder already exists; the isDir() check rejects a path that
    // names a file.
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir())
        return {{}, QStringLiteral("Mappen \"%1\" kan ikke oprettes.").arg(shownFolder)};

    // The temporary file sits in the target folder, so the later rename stays within one folder
    // and the letter gets its name only once it is fully written.
    QTemporaryFile temp(QDir(folder).filePath(QStringLiteral(".brev-XXXXXX.odt")));
    if (!temp.open())
        return {{}, QStringLiteral("Der kan ikke skrives i mappen \"%1\".").arg(shownFolder)};
    // Said right after the failing call, while errno still tells why.
    const auto notWritten = [&shownFolder] {
        if (errno == ENOSPC)
            return LetterFile{{}, QStringLiteral("Der er ikke plads på disken til brevet i mappen \"%1\".").arg(shownFolder)};
        return LetterFile{{}, QStringLiteral("Brevet kunne ikke skrives i mappen \"%1\".").arg(shownFolder)};
    };
    // Cleared first, so an ENOSPC left over from an earlier call is not reported as this write's
    // reason.
    errno = 0;
    QTextDocumentWriter writer(&temp, QByteArrayLiteral("odf"));
    // flush() makes buffered write errors appear here rather than being lost.
    if (!writer.write(&document) || !temp.flush())
        return notWritten();
    temp.close();
    // close() writes out what is still buffered, so its failure shows only in error().
    if (temp.error() != QFileDevice::NoError)
        return notWritten();

    const QDir dir(folder);
    // Tries "base.odt", then "base (2).odt" up to "base (1000).odt", skipping names already taken.
    for (int n = 1; n <= 1000; ++n) {
        // Joined, not formatted: a "%1" in a contact's name is just text.
        const QString name = n == 1 ? base + QStringLiteral(".odt")
                                    : base + QStringLiteral(" (") + QString::number(n) + QStringLiteral(").odt");
        const QString target = dir.filePath(name);
        if (QFileInfo::exists(target))
            continue;
        // rename() never replaces a file that appeared in the meantime.
        errno = 0;
        if (temp.rename(target)) {
            // Without this, QTemporaryFile's destructor would delete the file under its new name.
            temp.setAutoRemove(false);
            return {target, {}};
        }
        if (errno == ENOSPC)
            return {{}, QStringLiteral("Der er ikke plads på disken til brevet \"%1\".").arg(QDir::toNativeSeparators(target))};
        // If the target exists now, another file took the name between the check and the rename,
        // and the next number is tried; otherwise the rename failed for another reason.
        if (!QFileInfo::exists(target))
            return {{}, QStringLiteral("Brevet kunne ikke gemmes som \"%1\".").arg(QDir::toNativeSeparators(target))};
    }
    // On every failed return the temporary file is still set to auto-remove and goes away with
    // `temp`.
    return {{}, QStringLiteral("Der er ikke noget ledigt filnavn til brevet i mappen \"%1\".").arg(shownFolder)};
}

} // namespace fjk
