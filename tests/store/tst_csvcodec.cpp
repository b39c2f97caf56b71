// SPDX-License-Identifier: GPL-3.0-or-later
// The CSV codec's small parts: records and their line numbers as other
// programs end their lines, and fields that come back as they went.
#include "csvcodec.h"

#include <QTest>

using namespace fjk::Exchange;

// Checks the CSV helpers one at a time: parseCsv, which splits text into records and remembers
// where each record starts; csvField, which writes one field; decodeAnyText, which turns file
// bytes into text; and detectSeparator, which guesses the field separator.
class TstCsvCodec : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row gives the input text, the records expected with their fields joined by "|", and the
    // line each record starts on, counting from 1.
    void recordsAndTheirLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("records"); // fields joined by "|"
        QTest::addColumn<QList<int>>("lines");
        QTest::newRow("CRLF") << "a;b\r\nc;d\r\n" << QStringList{"a|b", "c|d"} << QList<int>{1, 2};
        QTest::newRow("kun CR") << "a;b\rc;d" << QStringList{"a|b", "c|d"} << QList<int>{1, 2};
        QTest::newRow("tomme linjer") << "\r\na\r\n\r\nb" << QStringList{"a", "b"} << QList<int>{2, 4};
        QTest::newRow("linjeskift i citat") << "\"x\r\ny\";z\r\nw" << QStringList{"x\r\ny|z", "w"} << QList<int>{1, 3};
        // A separator at the end of a line leaves an empty last field, so a line holding only ";"
        // gives two empty fields.
        QTest::newRow("tomt sidste felt") << "a;\r\n;" << QStringList{"a|", "|"} << QList<int>{1, 2};
        QTest::newRow("tomt felt i citat") << "\"\"" << QStringList{""} << QList<int>{1};
        // A quote inside an unquoted field is text, as spreadsheets read it.
        QTest::newRow("citat midt i") << "5\" disk;b" << QStringList{"5\" disk|b"} << QList<int>{1};
    }
    void recordsAndTheirLines()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, records);
        QFETCH(QList<int>, lines);
        QStringList got;
        QList<int> starts;
        // The record's fields are joined with the same "|" the data rows use, so a whole record
        // compares as one string.
        for (const CsvRecord &record : parseCsv(text, QStringLiteral("k.csv"))) {
            got << record.fields.join(QLatin1Char('|'));
            starts << record.line;
        }
        QCOMPARE(got, records);
        QCOMPARE(starts, lines);
    }

    // "quoted" says whether csvField must wrap the text in quotes. Separators, quotes, line breaks
    // and spaces at either end are wrapped so they survive parsing; plain and empty text are
    // written bare.
    void fieldComesBackAsItWent_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("quoted");
        QTest::newRow("almindelig") << "Anne" << false;
        QTest::newRow("semikolon") << "a;b" << true;
        QTest::newRow("citat") << "5\" disk" << true;
        QTest::newRow("linjeskift") << "to\nlinjer" << true;
        QTest::newRow("mellemrum foran") << " Anne" << true;
        QTest::newRow("mellemrum bagved") << "Anne " << true;
        QTest::newRow("tom") << "" << false;
    }
    void fieldComesBackAsItWent()
    {
        QFETCH(QString, text);
        QFETCH(bool, quoted);
        // Round trip: the encoded field gets a second field "x" and a line end, and must parse
        // back into exactly one record whose first field equals the input.
        const QString field = csvField(text);
        QCOMPARE(field.startsWith(QLatin1Char('"')), quoted);
        const QList<CsvRecord> back = parseCsv(field + QStringLiteral(";x\r\n"), QStringLiteral("k.csv"));
        QCOMPARE(back.size(), 1);
        QCOMPARE(back.first().fields, (QStringList{text, QStringLiteral("x")}));
    }

    // Files from anywhere: the byte order mark says UTF-8 or UTF-16; without
    // one, what is not UTF-8 is what Danish Windows saves.
    void encodingsAreFound_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("encoding");
        const QString text = QStringLiteral("Søren;Ærø €");
        QTest::newRow("utf-8 med bom") << QByteArray("\xEF\xBB\xBF") + text.toUtf8() << "UTF-8";
        QTest::newRow("utf-8 uden bom") << text.toUtf8() << "UTF-8";
        // The UTF-16 rows are built by hand, each starting with its byte order mark. Little-endian
        // puts the low byte of each character first and big-endian the high byte first.
        QByteArray le("\xFF\xFE");
        QByteArray be("\xFE\xFF");
        for (QChar c : text) {
            le += char(c.unicode() & 0xFF);
            le += char(c.unicode() >> 8);
            be += char(c.unicode() >> 8);
            be += char(c.unicode() & 0xFF);
        }
        QTest::newRow("utf-16 le") << le << "UTF-16";
        QTest::newRow("utf-16 be") << be << "UTF-16";
        // This row has no byte order mark and is not valid UTF-8, so the decoder has to fall back
        // to Windows-1252.
        QTest::newRow("windows-1252") << QByteArray("S\xF8ren;\xC6r\xF8 \x80") << "Windows-1252";
    }
    void encodingsAreFound()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, encoding);
        QString found;
        // Every row must decode to the same text. The name of the encoding that was used comes
        // back through the out parameter.
        QCOMPARE(decodeAnyText(bytes, QStringLiteral("k.csv"), &found), QStringLiteral("Søren;Ærø €"));
        QCOMPARE(found, encoding);
    }

    void separatorIsFound_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QChar>("separator");
        // The second line also contains a comma, but the expected answer is still ";", the
        // separator that splits the header.
        QTest::newRow("semikolon") << "Fornavn;Efternavn;By\r\nA,B;C;D" << QChar(';');
        QTest::newRow("komma") << "First Name,Last Name,\"Notes; more\"\nA,B,C" << QChar(',');
        QTest::newRow("tabulator") << "Titel\tÅr\tNote, kort\n" << QChar('\t');
        // Text with no separator at all falls back to ";".
        QTest::newRow("én kolonne") << "Titel\nA" << QChar(';');
        QTest::newRow("komma i citat tæller ikke") << "\"a,b,c\";d" << QChar(';');
    }
    void separatorIsFound()
    {
        QFETCH(QString, text);
        QFETCH(QChar, separator);
        QCOMPARE(detectSeparator(text), separator);
        // Parsing with the detected separator should split the first record into more than one
        // field, except in the single-column row, where one field is correct.
        QCOMPARE(parseCsv(text, QStringLiteral("k.csv"), separator).first().fields.size() > 1,
                 text.startsWith(QLatin1String("Titel\nA")) ? false : true);
    }
};

QTEST_GUILESS_MAIN(TstCsvCodec)
#include "tst_csvcodec.moc"
