// SPDX-License-Identifier: GPL-3.0-or-later
// Contacts from vCards: each property to the field it fills, and what only
// the end of a card decides (a name from FN alone, the work address).
#include "contactvcardreader.h"

#include "collection.h"
#include "columncaptions.h"
#include "vcardcodec.h"

#include <QDate>
#include <QStringDecoder>

#include <utility>

namespace fjk::Exchange {

namespace {

// The card being read, with what only its end decides.
struct CardReading
{
    ContactRow card;
    int line = 0;
    QString formatted;      // FN, used when N gives no name
    QString workAddress[3]; // street, postal code, country: used when there is no home address
    bool homeAddress = false;
};

void readName(const QString &value, ContactRow &card)
{
    const QStringList n = vcardComponents(value);
    card.fields[C_EFTERNAVN] = n.value(0).trimmed();
    QString first = n.value(1).trimmed();
    if (!n.value(2).trimmed().isEmpty())
        first += QLatin1Char(' ') + n.value(2).trimmed();
    card.fields[C_FORNAVN] = first;
}

// The first home address (or one without a type) is the contact's; a work
// address is kept in case no other comes.
void readAddress(const VcardProperty &property, CardReading &reading)
{
    const QStringList a = vcardComponents(property.value);
    QStringList street;
    for (int i : {0, 1, 2})
        if (!a.value(i).trimmed().isEmpty())
            street << a.value(i).trimmed();
    QString *into[3] = {&reading.card.fields[C_ADRESSE], &reading.card.fields[C_POSTNR], &reading.card.fields[C_LAND]};
    if (property.types().contains(QStringLiteral("work"))) {
        into[0] = &reading.workAddress[0];
        into[1] = &reading.workAddress[1];
        into[2] = &reading.workAddress[2];
    } else if (reading.homeAddress) {
        return;
    } else {
        reading.homeAddress = true;
    }
    *into[0] = street.join(QStringLiteral(", "));
    *into[1] = a.value(5).trimmed();
    *into[2] = a.value(6).trimmed();
}

void readPhone(const VcardProperty &property, ContactRow &card)
{
    QString number = vcardUnescape(property.value).trimmed();
    if (number.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive))
        number = number.mid(4);
    const QStringList types = property.types();
    const bool work = types.contains(QStringLiteral("work"));
    // Home phone, fax, mobile, then the same three at work.
    const int kind = types.contains(QStringLiteral("fax")) ? 1
                     : (types.contains(QStringLiteral("cell")) || types.contains(QStringLiteral("mobile"))) ? 2
                                                                                                          : 0;
    int column = C_TLFNRPRIVAT + kind + (work ? 3 : 0);
    // A second number of the same kind goes to the other place when that is free.
    if (!card.fields.at(column).isEmpty()) {
        column = C_TLFNRPRIVAT + kind + (work ? 0 : 3);
        if (!card.fields.at(column).isEmpty())
            return;
    }
    card.fields[column] = number;
}

void readBirthday(const VcardProperty &property, ContactRow &card, const QString &path)
{
    QString text = vcardUnescape(property.value).trimmed();
    if (const qsizetype t = text.indexOf(QLatin1Char('T')); t > 0)
        text = text.left(t);
    if (text.startsWith(QLatin1String("--")))
        return; // a birthday without a year cannot be stored as a date
    QDate date;
    if (text.size() == 8 && !text.contains(QLatin1Char('-')))
        date = QDate::fromString(text, QStringLiteral("yyyyMMdd"));
    else
        date = QDate::fromString(text, Qt::ISODate);
    if (!date.isValid())
        badLine(path, property.line, QStringLiteral("'%1' er ikke en gyldig fødselsdato.").arg(text));
    card.fields[C_FODSELSDATO] = date.toString(Qt::ISODate);
}

// The first of several (e-mail, home page) is the one kept.
void readFirst(const QString &value, QString &field)
{
    if (field.isEmpty())
        field = vcardUnescape(value).trimmed();
}

// A photo kept as a link (a file or a web address) becomes the contact's
// picture reference; one held in the card itself is left out.
void readPhotoReference(const VcardProperty &property, ContactRow &card)
{
    if (!property.params.value(QStringLiteral("ENCODING")).isEmpty() || !card.fields.at(C_BILLEDREF).isEmpty())
        return;
    const QString value = vcardUnescape(property.value).trimmed();
    if (value.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)
        || value.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        || value.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        card.fields[C_BILLEDREF] = value;
}

void readProperty(const VcardProperty &property, CardReading &reading, const QString &path)
{
    ContactRow &card = reading.card;
    const QString &name = property.name;
    if (name == QLatin1String("N"))
        readName(property.value, card);
    else if (name == QLatin1String("FN"))
        reading.formatted = vcardUnescape(property.value).trimmed();
    else if (name == QLatin1String("ADR"))
        readAddress(property, reading);
    else if (name == QLatin1String("TEL"))
        readPhone(property, card);
    else if (name == QLatin1String("EMAIL"))
        readFirst(property.value, card.fields[C_EMAIL]);
    else if (name == QLatin1String("URL"))
        readFirst(property.value, card.fields[C_HJEMMESIDE]);
    else if (name == QLatin1String("NOTE"))
        card.fields[C_NOTER] = vcardUnescape(property.value);
    else if (name == QLatin1String("BDAY"))
        readBirthday(property, card, path);
    else if (name == QLatin1String("PHOTO"))
        readPhotoReference(property, card);
}

// Only a formatted name: its last word is taken as the last name.
void nameFromFormatted(CardReading &reading)
{
    ContactRow &card = reading.card;
    if (const QString clean = withoutControls(reading.formatted, false); clean != reading.formatted) {
        reading.formatted = clean;
        card.cleaned << QStringLiteral("FORNAVN");
    }
    const QStringList words = reading.formatted.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() > 1) {
        card.fields[C_EFTERNAVN] = words.last();
        card.fields[C_FORNAVN] = words.mid(0, words.size() - 1).join(QLatin1Char(' '));
    } else {
        card.fields[C_FORNAVN] = reading.formatted;
    }
}

ContactRow finishCard(CardReading &reading, const QString &path)
{
    ContactRow &card = reading.card;
    const QString *work = reading.workAddress;
    if (!reading.homeAddress && (!work[0].isEmpty() || !work[1].isEmpty() || !work[2].isEmpty())) {
        card.fields[C_ADRESSE] = work[0];
        card.fields[C_POSTNR] = work[1];
        card.fields[C_LAND] = work[2];
    }
    // Cleaned before the names are looked at (a name of control characters is
    // no name), and after the work address is in place, which is cleaned too.
    cleanControls(card);
    if (card.fields.at(C_FORNAVN).trimmed().isEmpty() && card.fields.at(C_EFTERNAVN).trimmed().isEmpty())
        nameFromFormatted(reading);
    if (card.fields.at(C_FORNAVN).trimmed().isEmpty()) {
        // A card with only a last name or a company keeps it as the first name.
        if (!card.fields.at(C_EFTERNAVN).trimmed().isEmpty())
            card.fields[C_FORNAVN] = std::exchange(card.fields[C_EFTERNAVN], QString());
        else
            badLine(path, reading.line, QStringLiteral("vCard'et har intet navn."));
    }
    card.line = reading.line;
    return card;
}

// A file that is UTF-8 throughout (the rule) needs no check line by line.
bool isUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    (void)decoder.decode(bytes);
    return !decoder.hasError();
}

} // namespace

QString ContactVcardReader::table() const
{
    return describe(Collection::Contacts).table;
}

bool ContactVcardReader::recognizes(const QString &path, const QByteArray &bytes) const
{
    return path.endsWith(QLatin1String(".vcf"), Qt::CaseInsensitive)
           || path.endsWith(QLatin1String(".vcard"), Qt::CaseInsensitive)
           || bytes.left(64).toUpper().contains("BEGIN:VCARD");
}

ContactImport ContactVcardReader::read(const QByteArray &bytes, const QString &path, const Progress &progress) const
{
    ContactImport result;
    result.file = path;
    const bool allUtf8 = isUtf8(bytes);
    bool filled[ContactColumnCount] = {};
    CardReading reading;
    bool inCard = false;
    const qint64 total = bytes.count('\n') + 1;
    forEachVcardLine(bytes, [&](const VcardLine &line) {
        const VcardProperty property = parseVcardProperty(line, allUtf8, path);
        if (property.name == QLatin1String("BEGIN")) {
            if (inCard || property.value.trimmed().compare(QLatin1String("VCARD"), Qt::CaseInsensitive) != 0)
                badLine(path, property.line, QStringLiteral("et vCard begynder, før det forrige er slut."));
            inCard = true;
            reading = CardReading();
            reading.line = property.line;
            return;
        }
        if (!inCard)
            badLine(path, property.line, QStringLiteral("linjen står uden for et vCard (BEGIN:VCARD mangler)."));
        if (property.name != QLatin1String("END")) {
            readProperty(property, reading, path);
            return;
        }
        inCard = false;
        if (result.rows.size() >= VcardCardLimit)
            badLine(path, property.line, QStringLiteral("filen har mere end %1 vCards.").arg(VcardCardLimit));
        result.rows << finishCard(reading, path);
        for (int c = 0; c < ContactColumnCount; ++c)
            filled[c] = filled[c] || !result.rows.last().fields.at(c).isEmpty();
        // Progress by the bytes read: the lines are not counted beforehand.
        if (progress && result.rows.size() % 1000 == 0 && !progress(line.line, total))
            cancelled();
    });
    if (inCard)
        badLine(path, reading.line, QStringLiteral("vCard'et slutter aldrig (END:VCARD mangler)."));
    if (result.rows.isEmpty())
        fail(QStringLiteral("Filen '%1' indeholder ingen vCards.").arg(native(path)));
    for (int c = 0; c < ContactColumnCount; ++c)
        if (filled[c])
            result.captions << columnCaption(contactColumns().at(c));
    return result;
}

QString VcardRecordReader::format() const
{
    return QStringLiteral("vCard");
}

bool VcardRecordReader::recognizes(const QString &path, const QByteArray &bytes) const
{
    return ContactVcardReader().recognizes(path, bytes);
}

CollectionImport VcardRecordReader::read(const QByteArray &bytes, const QString &file, std::optional<Collection>,
                                         const Progress &progress) const
{
    CollectionImport import = collectionImportOf(ContactVcardReader().read(bytes, file, progress));
    import.format = format();
    return import;
}

} // namespace fjk::Exchange
