// SPDX-License-Identifier: GPL-3.0-or-later
// The vCard codec's small parts: unfolding as address books fold, folding as
// the standard asks, and a property's name, parameters and value.
#include "vcardcodec.h"

#include "dberror.h"

#include <QStringDecoder>
#include <QTest>

using namespace fjk;
using namespace fjk::Exchange;

// Checks unfolding raw bytes into logical lines with the line each starts on, folding a line back
// under the length limit, splitting a property into name, types and value, and splitting a
// structured value.
class TstVcardCodec : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void unfoldJoinsWhatBelongsTogether_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QList<int>>("numbers");
        // A bare LF also ends a line, and each line is numbered from 1.
        QTest::newRow("kun LF") << QByteArray("BEGIN:VCARD\nN:Bo;Anne\nEND:VCARD")
                                << QStringList{"BEGIN:VCARD", "N:Bo;Anne", "END:VCARD"} << QList<int>{1, 2, 3};
        // A line starting with a blank or a tab continues the one before with that blank dropped:
        // "en " + "lang " + "note"; N:Bo begins on the fourth line.
        QTest::newRow("mellemrum og tab") << QByteArray("NOTE:en \r\n lang \r\n\tnote\r\nN:Bo")
                                          << QStringList{"NOTE:en lang note", "N:Bo"} << QList<int>{1, 4};
        // A leading byte order mark is dropped before the first line is read.
        QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF" "BEGIN:VCARD\r\n")
                                         << QStringList{"BEGIN:VCARD"} << QList<int>{1};
        QTest::newRow("tomme linjer") << QByteArray("\r\nN:Bo\r\n \r\n\r\nEND:VCARD\r\n")
                                      << QStringList{"N:Bo", "END:VCARD"} << QList<int>{2, 5};
        // Under quoted-printable an = at the end of a line joins the next line, even one with no
        // leading blank; the = is removed but the value stays encoded.
        QTest::newRow("quoted-printable blødt linjeskift")
            << QByteArray("NOTE;ENCODING=QUOTED-PRINTABLE:f=C3=B8rst=\r\ne=\r\nslut\r\nN:Bo")
            << QStringList{"NOTE;ENCODING=QUOTED-PRINTABLE:f=C3=B8rsteslut", "N:Bo"} << QList<int>{1, 4};
        // The parameter is only read before the colon: "=" at the end of a
        // plain value is text, and so is the word in the value.
        QTest::newRow("lighedstegn uden quoted-printable") << QByteArray("NOTE:a=\r\nN:Bo")
                                                           << QStringList{"NOTE:a=", "N:Bo"} << QList<int>{1, 2};
        QTest::newRow("ordet står i værdien") << QByteArray("NOTE:QUOTED-PRINTABLE=\r\nN:Bo")
                                              << QStringList{"NOTE:QUOTED-PRINTABLE=", "N:Bo"} << QList<int>{1, 2};
        // Folded before the colon, the parameter still counts.
        QTest::newRow("parameter foldet") << QByteArray("NOTE;ENCODING=QUOTED-PRI\r\n NTABLE:a=\r\nb\r\nN:Bo")
                                          << QStringList{"NOTE;ENCODING=QUOTED-PRINTABLE:ab", "N:Bo"}
                                          << QList<int>{1, 4};
    }
    void unfoldJoinsWhatBelongsTogether()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        QFETCH(QList<int>, numbers);
        QStringList texts;
        QList<int> starts;
        for (const VcardLine &line : unfoldVcard(bytes)) {
            texts << QString::fromUtf8(line.text);
            // line.line is the line on which the logical line started, not where it ended.
            starts << line.line;
        }
        QCOMPARE(texts, lines);
        QCOMPARE(starts, numbers);
    }

    void foldKeepsLinesShortAndCharactersWhole_data()
    {
        QTest::addColumn<QString>("line");
        // "NOTE:" plus 70 letters is exactly 75 octets and should fit; one more letter in the next
        // row forces a fold.
        QTest::newRow("75 oktetter") << QStringLiteral("NOTE:") + QString(70, u'a');
        QTest::newRow("76 oktetter") << QStringLiteral("NOTE:") + QString(71, u'a');
        QTest::newRow("lang") << QStringLiteral("NOTE:") + QString(400, u'a');
        // ø is two bytes in UTF-8, so a cut must fall between characters, not at a fixed byte
        // count.
        QTest::newRow("to-byte tegn") << QStringLiteral("NOTE:") + QString(100, u'ø');
        QTest::newRow("tre-byte tegn") << QStringLiteral("NOTE:") + QString(60, u'€');
        QString emoji;
        for (int i = 0; i < 40; ++i)
            emoji += QString::fromUtf8("\xF0\x9F\x8E\xB5");
        // The extra x puts the four-byte characters at 6 + 4k bytes; 75 - 6 = 69 is not a multiple
        // of 4, so a plain cut at 75 would split one.
        QTest::newRow("fire-byte tegn") << QStringLiteral("NOTE:x") + emoji;
    }
    void foldKeepsLinesShortAndCharactersWhole()
    {
        QFETCH(QString, line);
        const QByteArray folded = foldVcardLine(line).toUtf8();
        QVERIFY(folded.endsWith("\r\n"));
        // The final CRLF is removed before splitting, and each piece loses the \r left before its
        // \n.
        for (const QByteArray &physical : folded.chopped(2).split('\n')) {
            const QByteArray piece = physical.endsWith('\r') ? physical.chopped(1) : physical;
            // A continuation piece includes its leading blank in the 75 octets.
            QVERIFY2(piece.size() <= 75, piece.constData());
            // A fresh decoder per piece means each piece must be whole UTF-8 by itself.
            QStringDecoder decoder(QStringDecoder::Utf8);
            (void)decoder.decode(piece);
            QVERIFY2(!decoder.hasError(), "a character was cut in two");
        }
        // Unfolding the folded text must give one line equal to the original.
        const QList<VcardLine> back = unfoldVcard(folded);
        QCOMPARE(back.size(), 1);
        QCOMPARE(QString::fromUtf8(back.first().text), line);
    }

    void propertyNameParametersAndValue_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("types");
        QTest::addColumn<QString>("value");
        // A group prefix like "item2." is dropped and types come back in lower case.
        QTest::newRow("gruppe") << QByteArray("item2.TEL;TYPE=WORK:1") << "TEL" << QStringList{"work"} << "1";
        // vCard 2.1 writes bare parameters, and they count as types.
        QTest::newRow("vCard 2.1 uden TYPE=") << QByteArray("TEL;WORK;FAX:2") << "TEL" << QStringList{"work", "fax"} << "2";
        // A quoted, comma-separated type list is split and trimmed, and the property name is
        // upper-cased.
        QTest::newRow("typer i citat") << QByteArray("tel;type=\"home, cell\":3") << "TEL" << QStringList{"home", "cell"} << "3";
        // Only the first colon ends the parameters; later colons belong to the value.
        QTest::newRow("kolon i værdien") << QByteArray("URL:https://x.dk:8080/") << "URL" << QStringList{}
                                         << "https://x.dk:8080/";
        // A bare QUOTED-PRINTABLE is listed among the types, while the value comes back decoded as
        // UTF-8 text.
        QTest::newRow("quoted-printable 2.1") << QByteArray("N;QUOTED-PRINTABLE;CHARSET=UTF-8:S=C3=B8ren")
                                              << "N" << QStringList{"quoted-printable"} << QString::fromUtf8("Søren");
        // ENCODING=b is not a type; the base64 value is returned as written.
        QTest::newRow("billede i base64") << QByteArray("PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQ") << "PHOTO"
                                          << QStringList{"jpeg"} << "/9j/4AAQ";
    }
    void propertyNameParametersAndValue()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, name);
        QFETCH(QStringList, types);
        QFETCH(QString, value);
        // The line number given in is carried through unchanged into the property.
        const VcardProperty property = parseVcardProperty(VcardLine{7, text}, true, QStringLiteral("k.vcf"));
        QCOMPARE(property.name, name);
        QCOMPARE(property.types(), types);
        QCOMPARE(property.value, value);
        QCOMPARE(property.line, 7);
    }

    // A file that is not UTF-8 and names no character set is Windows-1252.
    void unlabelledTextOutsideUtf8IsWindows1252()
    {
        // The two high bytes are not valid UTF-8, so the value must be decoded as Windows-1252 to
        // match the expected names.
        const VcardProperty property =
            parseVcardProperty(VcardLine{3, QByteArray("N:S\xF8rensen;\xC5se")}, false, QStringLiteral("k.vcf"));
        QCOMPARE(vcardComponents(property.value), (QStringList{QStringLiteral("Sørensen"), QStringLiteral("Åse")}));
    }

    void structuredValueSplitsAtUnescapedSemicolons_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("parts");
        // Trailing empty parts are kept: four semicolons give five parts.
        QTest::newRow("almindelig") << "Bo;Anne;;;" << QStringList{"Bo", "Anne", "", "", ""};
        // A backslash before a semicolon keeps it inside its part and is itself removed.
        QTest::newRow("semikolon i en del") << "Vej 1\\;2;Hellerup" << QStringList{"Vej 1;2", "Hellerup"};
        QTest::newRow("komma og linjeskift") << "a\\, b\\nc;d\\\\" << QStringList{"a, b\nc", "d\\"};
    }
    void structuredValueSplitsAtUnescapedSemicolons()
    {
        QFETCH(QString, value);
        QFETCH(QStringList, parts);
        QCOMPARE(vcardComponents(value), parts);
    }
};

QTEST_GUILESS_MAIN(TstVcardCodec)
#include "tst_vcardcodec.moc"
