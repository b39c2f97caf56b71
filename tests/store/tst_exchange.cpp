// SPDX-License-Identifier: GPL-3.0-or-later
// Tests: CSV and vCard export, and contacts imported from other programs' files.

#include "exchange.h"
#include "database.h"
#include "testdb.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace fjk;

namespace {

// Runs f and returns the description of the DbError it throws, or an empty string when f finishes
// without one; any other exception type passes through. Tests use it to assert on the user-facing
// message text and on whether a call failed at all.
QString describe(const std::function<void()> &f)
{
    try {
        f();
    } catch (const DbError &e) {
        return e.description();
    }
    return {};
}

// Writes the bytes exactly as given, with no text encoding, so tests can hand readers files that
// are not valid UTF-8. The file is flushed and closed when f leaves scope.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Every stored contact as one text, in key order; Null and "" alike.
QStringList contacts(test::TestDb &t)
{
    // Wraps each contact column in ifnull so NULL and '' compare equal, joins the columns of a row
    // with '|' and the rows with char(30), the ASCII record separator. Example: two rows (Anne,
    // NULL) and (Bo, x) give "Anne|" RS "Bo|x", which splits back into two entries. An empty table
    // makes group_concat yield NULL, which toString turns into "", so the result is one empty
    // entry rather than an empty list.
    QStringList out;
    // Only the columns Exchange itself treats as contact fields are compared, so any other column
    // is ignored by the round-trip checks.
    const QStringList columns = Exchange::contactColumns();
    QStringList exprs;
    for (const QString &c : columns)
        exprs << QStringLiteral("ifnull(%1,'')").arg(c);
    const QString all = t.scalar(QStringLiteral("SELECT group_concat(r, char(30)) FROM (SELECT ")
                                 + exprs.join(QStringLiteral("||'|'||"))
                                 + QStringLiteral(" AS r FROM TPERSON ORDER BY PERSONID)"))
                            .toString();
    return all.split(QChar(30));
}

// Builds contacts whose text holds every case CSV and vCard quoting must survive: semicolons,
// double quotes, apostrophes, commas, CRLF and LF inside a note, a trailing space and non-ASCII
// letters.
void fillAwkwardContacts(test::TestDb &t, int count)
{
    // The SVALGBOX row lets the export look up the town for postcode 8600 through VALGNAVN
    // 'TLFPOSTNR'.
    t.exec(QStringLiteral("INSERT INTO SVALGBOX (VALGTYPE, VALGNAVN, VALGALFA, VALGTEKST) VALUES (1, 'TLFPOSTNR', '8600', 'Silkeborg')"));
    // One transaction around the loop, so the many inserts are committed together.
    t.exec(QStringLiteral("BEGIN"));
    for (int i = 0; i < count; ++i) {
        // Apostrophes are doubled for the SQL literal, so 'O''Brien' stores O'Brien. Each seventh
        // contact (i % 7 == 0) gets a NULL birthday; the rest get 1940-01-01 plus 17 days per
        // index, e.g. i = 1 gives 1940-01-18.
        t.exec(QStringLiteral("INSERT INTO TPERSON (FORNAVN, EFTERNAVN, ADRESSE, POSTNR, LAND, TLFNRPRIVAT, "
                              "MOBILNRFIRMA, FODSELSDATO, NOTER, EMAIL, HJEMMESIDE, VALGNAVN) VALUES "
                              "('Søren %1', 'O''Brien; Å\"sen\"', 'Ågade %1, 2. tv.', '8600', 'Danmark', "
                              "'86 %2', '+45 %3', %4, 'Linje ét;\n\"citat\" og ''apostrof''\r\nsidste linje %1 ', "
                              "'s%1@example.dk', 'https://example.dk/?a=1;b=2', 'TLFPOSTNR')")
                   .arg(i)
                   .arg(100000 + i)
                   .arg(200000 + i)
                   .arg(i % 7 == 0 ? QStringLiteral("NULL")
                                   : QStringLiteral("'%1'").arg(QDate(1940, 1, 1).addDays(i * 17).toString(Qt::ISODate))));
    }
    t.exec(QStringLiteral("COMMIT"));
}

} // namespace

class TestExchange : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Starts from default settings, so captions and field names are the built-in ones.
    void initTestCase() { test::resetSettings(); }

    // Round-trips 1000 contacts through CSV and requires every compared field to come back
    // unchanged.
    void csvExportThenImportGivesTheSameRows()
    {
        test::TestDb t;
        fillAwkwardContacts(t, 1000);
        const QStringList before = contacts(t);
        const QString path = QDir(t.folder()).filePath(QStringLiteral("kontakter.csv"));
        // The export returns the list of files it wrote; contacts have no child rows, so only the
        // main file is expected.
        QCOMPARE(Exchange::exportCsv(t.db(), QStringLiteral("TPERSON"), path), QStringList{path});
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // The file must begin with the UTF-8 byte order mark and use semicolons between captions.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBFNr.;Fornavn;Efternavn;Adresse;Postnr.;By;Land;"));
        // The By column is filled from the postcode lookup set up in fillAwkwardContacts.
        QVERIFY(bytes.contains(";8600;Silkeborg;Danmark;"));
        t.exec(QStringLiteral("DELETE FROM TPERSON"));
        Exchange::ContactImport import = Exchange::readContactsCsv(path);
        QCOMPARE(import.rows.size(), 1000);
        // The key column and the looked-up town are not written back, so the reader reports them
        // as unused rather than failing.
        QCOMPARE(import.unused, (QStringList{QStringLiteral("Nr."), QStringLiteral("By")}));
        // The table was emptied just before, so no imported row can match an existing one.
        Exchange::findDuplicates(t.db(), import);
        QVERIFY(import.duplicates.isEmpty());
        QCOMPARE(Exchange::importContacts(t.db(), import, false), 1000);
        // Exact equality here requires the CSV to keep the CRLF, the quotes and the trailing space
        // inside NOTER.
        QCOMPARE(contacts(t), before);
        // Each imported row gets VALGNAVN back, although the file has no such column.
        QCOMPARE(t.count(QStringLiteral("TPERSON"), QStringLiteral("VALGNAVN = 'TLFPOSTNR'")), 1000);
    }

    void vcardExportThenImportGivesTheSameRows()
    {
        test::TestDb t;
        fillAwkwardContacts(t, 200);
        // Filling the remaining phone and fax fields exercises every telephone column. Trimming
        // NOTER keeps the comparison independent of whether leading or trailing whitespace
        // survives a vCard round trip.
        t.exec(QStringLiteral("UPDATE TPERSON SET FAXNRPRIVAT = '11', TLFNRFIRMA = '22', FAXNRFIRMA = '33', "
                              "MOBILNRPRIVAT = '44', NOTER = trim(NOTER)"));
        const QString path = QDir(t.folder()).filePath(QStringLiteral("kontakter.vcf"));
        Exchange::exportVcard(t.db(), path);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // vCard 4.0 with CRLF line ends.
        QVERIFY(bytes.startsWith("BEGIN:VCARD\r\nVERSION:4.0\r\n"));
        // ADR keeps the vCard field order (box, extended, street, town, region, postcode,
        // country); the comma in the street is escaped as "\," and the town comes from the
        // postcode lookup.
        QVERIFY(bytes.contains("ADR;TYPE=home:;;Ågade 0\\, 2. tv.;Silkeborg;;8600;Danmark\r\n"));
        // Each piece still ends in '\r' after splitting on '\n', so 76 allows 75 characters of
        // content, the vCard folding limit.
        for (const QByteArray &line : bytes.split('\n'))
            QVERIFY2(line.size() <= 76, line.constData());
        // Only the vCard fields travel; the media references stay behind.
        const QStringList before = contacts(t);
        t.exec(QStringLiteral("DELETE FROM TPERSON"));
        Exchange::ContactImport import = Exchange::readContactsVcard(path);
        // With true every read row is imported; findDuplicates is not called here.
        QCOMPARE(Exchange::importContacts(t.db(), import, true), 200);
        QStringList after = contacts(t);
        // NOTER mixes LF and CRLF, so both sides are normalised to LF before comparing, and either
        // line-end form is accepted after the vCard trip.
        for (QString &row : after)
            row.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        QStringList expected = before;
        for (QString &row : expected)
            row.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        QCOMPARE(after, expected);
    }

    void addressBookVcardImports()
    {
        test::TestDb t;
        Exchange::ContactImport import = Exchange::readContactsVcard(QStringLiteral(FJK_TEST_DATA "/adressebog.vcf"));
        // The address-book file holds three cards, read in file order.
        QCOMPARE(import.rows.size(), 3);
        const auto &ase = import.rows.at(0);
        QCOMPARE(ase.value("FORNAVN"), QStringLiteral("Åse Marie"));
        QCOMPARE(ase.value("EFTERNAVN"), QStringLiteral("Bødker"));
        QCOMPARE(ase.value("ADRESSE"), QStringLiteral("Strandvejen 12, 1. th."));
        QCOMPARE(ase.value("POSTNR"), QStringLiteral("2900"));
        QCOMPARE(ase.value("LAND"), QStringLiteral("Danmark"));
        QCOMPARE(ase.value("TLFNRPRIVAT"), QStringLiteral("+45 39 62 11 22"));
        QCOMPARE(ase.value("MOBILNRPRIVAT"), QStringLiteral("20 30 40 50"));
        QCOMPARE(ase.value("TLFNRFIRMA"), QStringLiteral("33 12 34 56"));
        QCOMPARE(ase.value("FAXNRFIRMA"), QStringLiteral("33 12 34 57"));
        QCOMPARE(ase.value("EMAIL"), QStringLiteral("ase@example.dk"));
        QCOMPARE(ase.value("FODSELSDATO"), QStringLiteral("1968-03-29"));
        QCOMPARE(ase.value("HJEMMESIDE"), QStringLiteral("https://example.dk/aase"));
        // A multi-line note keeps its CRLF line break inside the stored text.
        QCOMPARE(ase.value("NOTER"), QStringLiteral("Mødt på kurset i Ry\r\nRinger om aftenen; ikke før kl. 18."));
        const auto &jens = import.rows.at(1);
        QCOMPARE(jens.value("FORNAVN"), QStringLiteral("Jens Ole"));
        QCOMPARE(jens.value("MOBILNRPRIVAT"), QStringLiteral("+45-21-43-65-87"));
        QCOMPARE(jens.value("TLFNRFIRMA"), QStringLiteral("70 10 20 30"));
        QCOMPARE(jens.value("EMAIL"), QStringLiteral("jok@firma.example"));
        // A card without a birthday yields an empty string, not an error.
        QCOMPARE(jens.value("FODSELSDATO"), QString());
        // The folded NOTE lines must be joined back into one line before the escaped newline is
        // turned into a line break.
        QCOMPARE(jens.value("NOTER"), QStringLiteral("Lang note der er foldet over flere linjer, som adressebøger gør det "
                                                     "når en linje bliver længere end 75 tegn.\nAnden linje."));
        const auto &mette = import.rows.at(2);
        QCOMPARE(mette.value("EFTERNAVN"), QStringLiteral("Sørensen"));
        QCOMPARE(mette.value("TLFNRPRIVAT"), QStringLiteral("86 12 34 56"));
        QCOMPARE(mette.value("TLFNRFIRMA"), QStringLiteral("86 12 34 99"));
        QCOMPARE(mette.value("FODSELSDATO"), QStringLiteral("1975-01-01"));
        QCOMPARE(Exchange::importContacts(t.db(), import, false), 3);
        // The birthday is stored in ISO form, so the stored row can be matched with a plain string
        // comparison.
        QCOMPARE(t.count(QStringLiteral("TPERSON"), QStringLiteral("FORNAVN = 'Åse Marie' AND FODSELSDATO = '1968-03-29'")), 1);
    }

    // Older address books write their own code page; Windows-1252 has
    // letters where Latin-1 has control codes (and is often labelled as it).
    void legacyCharsetsAreDecoded_data()
    {
        QTest::addColumn<QByteArray>("charset");
        QTest::newRow("windows-1252") << QByteArray("WINDOWS-1252");
        // Both labels must give the same text, so text labelled ISO-8859-1 is decoded as
        // Windows-1252.
        QTest::newRow("latin1 som er windows-1252") << QByteArray("ISO-8859-1");
    }
    void legacyCharsetsAreDecoded()
    {
        QFETCH(QByteArray, charset);
        // The literal is split after each hex escape, so a following character can never be read
        // as part of the escape; "\x92B" would form one longer escape because B is a hex digit.
        const Exchange::ContactImport import = Exchange::parseContactsVcard(
            "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=" + charset + ":O\x92" "Brien;S\xF8" "ren\r\nNOTE;CHARSET=" + charset
                + ":Skylder 20 \x80 \x96 \x84tak\x93\r\nEND:VCARD\r\n",
            QStringLiteral("gammel.vcf"));
        QCOMPARE(import.rows.size(), 1);
        // All three fields must come out with the typographic characters, matching for both
        // charset rows.
        QCOMPARE(import.rows.at(0).value("EFTERNAVN"), QStringLiteral("O\u2019Brien"));
        QCOMPARE(import.rows.at(0).value("FORNAVN"), QStringLiteral("Søren"));
        QCOMPARE(import.rows.at(0).value("NOTER"), QStringLiteral("Skylder 20 \u20AC \u2013 \u201Etak\u201C"));
    }

    void duplicatesAreFoundAndSkipped()
    {
        test::TestDb t;
        // Mette is stored with her number in MOBILNRPRIVAT and hyphens, while the file holds it as
        // a company phone with spaces; the match must ignore both punctuation and which phone
        // column holds it.
        t.exec(QStringLiteral("INSERT INTO TPERSON (FORNAVN, EFTERNAVN, MOBILNRPRIVAT) VALUES ('Mette', 'Sørensen', '86-12-34-99')"));
        t.exec(QStringLiteral("INSERT INTO TPERSON (FORNAVN, EFTERNAVN, TLFNRPRIVAT) VALUES ('Jens Ole', 'Kjærgaard', '11 11 11 11')"));
        Exchange::ContactImport import = Exchange::readContactsVcard(QStringLiteral(FJK_TEST_DATA "/adressebog.vcf"));
        Exchange::findDuplicates(t.db(), import);
        // Mette shares a number (other punctuation); Jens has the same name but no number in common.
        QCOMPARE(import.duplicates, QList<int>{2});
        // With false the rows listed in duplicates are skipped: three read, one skipped, two
        // written.
        QCOMPARE(Exchange::importContacts(t.db(), import, false), 2);
        QCOMPARE(t.count(QStringLiteral("TPERSON"), QStringLiteral("EFTERNAVN = 'Sørensen'")), 1);
        // The same import object imported again with true writes all three rows, including Mette,
        // giving two Sørensen rows.
        QCOMPARE(Exchange::importContacts(t.db(), import, true), 3);
        QCOMPARE(t.count(QStringLiteral("TPERSON"), QStringLiteral("EFTERNAVN = 'Sørensen'")), 2);
    }

    void badInputNamesFileAndLineAndWritesNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("expected");
        const QByteArray header = "Fornavn;Efternavn;Fødselsdato;Note\r\n";
        QTest::newRow("komma") << "k.csv" << QByteArray("Fornavn,Efternavn\r\nA,B\r\n") << "Linje 1 i '%1': felterne er ikke adskilt med semikolon";
        QTest::newRow("for få kolonner") << "k.csv" << header + "Anne;Bo;01-01-1990;x\r\nBent;Berg\r\n" << "Linje 3 i '%1': linjen har 2 kolonner";
        QTest::newRow("dato findes ikke") << "k.csv" << header + "Anne;Bo;\"28-02-1990\";\"to\r\nlinjer\"\r\nCarl;Dam;31-02-2001;\r\n" << "Linje 4 i '%1': '31-02-2001' er ikke en gyldig dato";
        // An unclosed quote is reported at the line where the quoted field starts.
        QTest::newRow("citat slutter aldrig") << "k.csv" << header + "Anne;Bo;;\"ingen ende\r\n" << "Linje 2 i '%1': et felt i anførselstegn";
        // The byte 0xF8 alone is not valid UTF-8; this error names the file but no line.
        QTest::newRow("ikke utf-8") << "k.csv" << header + "S\xf8ren;Bo;;\r\n" << "'%1' er ikke skrevet i UTF-8";
        QTest::newRow("vcard brudt linje") << "k.vcf" << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Bo;Anne;;;\r\nhalv linje uden kolon\r\nEND:VCARD\r\n") << "Linje 4 i '%1': linjen er ikke en vCard-linje";
        // The charset name is shown in lower case in the message.
        QTest::newRow("ukendt tegnsæt") << "k.vcf" << QByteArray("BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=KOI8-R:Bo;Anne\r\nEND:VCARD\r\n") << "Linje 3 i '%1': tegnsættet 'koi8-r' kendes ikke";
        QTest::newRow("ukendt kodning") << "k.vcf" << QByteArray("BEGIN:VCARD\r\nN;ENCODING=UUENCODE:Bo;Anne\r\nEND:VCARD\r\n") << "Linje 2 i '%1': kodningen 'uuencode' kendes ikke";
        QTest::newRow("vcard uden ende") << "k.vcf" << QByteArray("BEGIN:VCARD\r\nN:Bo;Anne;;;\r\nBEGIN:VCARD\r\n") << "Linje 3 i '%1': et vCard begynder";
        QTest::newRow("fødselsdag findes ikke") << "k.vcf" << QByteArray("BEGIN:VCARD\r\nN:Bo;Anne;;;\r\nBDAY:1990-02-30\r\nEND:VCARD\r\n") << "Linje 3 i '%1': '1990-02-30' er ikke en gyldig fødselsdato";
    }
    void badInputNamesFileAndLineAndWritesNothing()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, expected);
        test::TestDb t;
        const QString path = QDir(t.folder()).filePath(name);
        writeFile(path, content);
        // Reading and importing both run inside describe, so an error from either step is caught
        // and its text returned.
        const QString message = describe([&] {
            Exchange::ContactImport import = name.endsWith(QLatin1String(".csv")) ? Exchange::readContactsCsv(path)
                                                                                   : Exchange::readContactsVcard(path);
            Exchange::importContacts(t.db(), import, true);
        });
        // The message carries the path with native separators, so the expected text is built the
        // same way.
        QVERIFY2(message.contains(expected.arg(QDir::toNativeSeparators(path))), qPrintable(message));
        // A rejected file leaves the table empty; no row is written before the error.
        QCOMPARE(t.count(QStringLiteral("TPERSON")), 0);
    }

    // Files from spreadsheets and from programs that guard cells against
    // formulas the way ours does: one guarding apostrophe goes, nothing else.
    void formulaGuardIsTakenAwayOnRead_data()
    {
        QTest::addColumn<QByteArray>("cell");
        QTest::addColumn<QString>("stored");
        QTest::newRow("regneark, nummer som tekst") << QByteArray("+45 12 34 56 78") << "+45 12 34 56 78";
        QTest::newRow("beskyttet nummer") << QByteArray("'+45 12 34 56 78") << "+45 12 34 56 78";
        // The CSV cell is quoted with doubled inner quotes; after unquoting it starts with the
        // guard apostrophe, which is then removed.
        QTest::newRow("beskyttet formel i citat") << QByteArray("\"'=HYPERLINK(\"\"x\"\";\"\"y\"\")\"") << "=HYPERLINK(\"x\";\"y\")";
        // Taken together these rows require a leading apostrophe to be removed only when a +, = or
        // second apostrophe follows it; before a letter or on its own it stays.
        QTest::newRow("apostrof i teksten") << QByteArray("'t Hooft") << "'t Hooft";
        QTest::newRow("apostrof før formel") << QByteArray("''=1+1") << "'=1+1";
        QTest::newRow("kun apostrof") << QByteArray("'") << "'";
    }
    void formulaGuardIsTakenAwayOnRead()
    {
        QFETCH(QByteArray, cell);
        QFETCH(QString, stored);
        const Exchange::ContactImport import =
            Exchange::parseContactsCsv("Fornavn;Efternavn\r\nAnne;" + cell + "\r\n", QStringLiteral("ark.csv"));
        QCOMPARE(import.rows.size(), 1);
        QCOMPARE(import.rows.at(0).value(QStringLiteral("EFTERNAVN")), stored);
    }

    // A spreadsheet saves rows that were only formatted as separators alone.
    void blankSpreadsheetRowsAreSkipped()
    {
        test::TestDb t;
        const QString path = QDir(t.folder()).filePath(QStringLiteral("regneark.csv"));
        // The BOM is accepted. Rows made only of separators and spaces (";;" and " ; ;") are
        // dropped, the trailing one included.
        writeFile(path, "\xEF\xBB\xBF" "Fornavn;Efternavn;Note\r\nAnne;Bo;x\r\n;;\r\n ; ;\r\nCarl;Dam;\r\n;;\r\n");
        const Exchange::ContactImport import = Exchange::readContactsCsv(path);
        QCOMPARE(import.rows.size(), 2);
        // Carl keeps his physical line number: header 1, Anne 2, blanks 3 and 4, Carl 5.
        QCOMPARE(import.rows.at(1).line, 5);
        QCOMPARE(Exchange::importContacts(t.db(), import, true), 2);
    }

    // The own database's columns carry the names the user gave its fields.
    void ownDatabaseExportHasTheFieldNames()
    {
        test::resetSettings();
        // Gives the own database named fields; resetSettings at the end keeps those names from
        // reaching other tests.
        test::defineOwnDatabase();
        test::TestDb t;
        t.exec(QStringLiteral("INSERT INTO EDATA (EID, FELT1, FELT2, FELT10) VALUES (3, 'Kande', 'Ry', '1901')"));
        const QString path = QDir(t.folder()).filePath(QStringLiteral("samling.csv"));
        Exchange::exportCsv(t.db(), QStringLiteral("EDATA"), path);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = f.readAll().split('\n');
        // Fields without a user name keep their column names, such as FELT3, FELT9 and FELT11.
        QVERIFY2(lines.value(0).startsWith("\xEF\xBB\xBFNr.;Navn;By;FELT3;"), lines.value(0).constData());
        QVERIFY2(lines.value(0).contains(";FELT9;Fra;FELT11;"), lines.value(0).constData());
        // The key EID is written first, under Nr.
        QVERIFY(lines.value(1).startsWith("3;Kande;Ry;"));
        test::resetSettings();
    }

    void childRowsGoToASecondFileAndCancelWritesNothing()
    {
        test::TestDb t;
        // The semicolon in the title forces the CSV field into quotes.
        t.exec(QStringLiteral("INSERT INTO MMUSIK (MUSIKID, TITEL, UDLDATO) VALUES (7, 'Æbler; pærer', '2001-02-03')"));
        t.exec(QStringLiteral("INSERT INTO MSANGE (MUSIKID, NUMMER, TITEL) VALUES (7, 1, 'Første \"sang\"')"));
        t.exec(QStringLiteral("INSERT INTO MSOLISTER (MUSIKID, NAVN) VALUES (7, 'Ib')"));
        const QString path = QDir(t.folder()).filePath(QStringLiteral("musik.csv"));
        // The album gives three files: the main one plus one each for songs and soloists.
        const QStringList files = Exchange::exportCsv(t.db(), QStringLiteral("MMUSIK"), path);
        QCOMPARE(files.size(), 3);
        QFile main(path);
        QVERIFY(main.open(QIODevice::ReadOnly));
        QVERIFY(main.readAll().contains("7;\"Æbler; pærer\";"));
        QFile songs(files.at(1));
        QVERIFY(songs.fileName().endsWith(QLatin1String("musik-sange.csv")));
        QVERIFY(songs.open(QIODevice::ReadOnly));
        // Inner quotes are doubled, and the NULL Gruppe, Længde and Tekst become empty trailing
        // fields.
        QCOMPARE(songs.readAll(), QByteArray("\xEF\xBB\xBFNr.;Nummer;Titel;Gruppe;Længde;Tekst\r\n7;1;\"Første \"\"sang\"\"\";;;\r\n"));

        // 1500 films make the export long enough for the progress callback to be called.
        t.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1500) "
                              "INSERT INTO VFILM (TITEL) SELECT 'Film ' || i FROM n"));
        const QString films = QDir(t.folder()).filePath(QStringLiteral("film.csv"));
        const QString message = describe([&] {
            // The callback returns false, which cancels the export and makes it throw a DbError.
            Exchange::exportCsv(t.db(), QStringLiteral("VFILM"), films, [](qint64, qint64) { return false; });
        });
        QVERIFY(!message.isEmpty());
        // After a cancel no file starting with "film" may remain, not even a partial main file.
        QCOMPARE(QDir(t.folder()).entryList({QStringLiteral("film*")}, QDir::Files), QStringList());
    }

    void importCancelWritesNothing()
    {
        test::TestDb t;
        QByteArray csv = "Fornavn;Efternavn\r\n";
        // 2500 rows so the import is still running when the callback starts returning false at
        // 1500.
        for (int i = 0; i < 2500; ++i)
            csv += "Anne;Bo " + QByteArray::number(i) + "\r\n";
        const QString path = QDir(t.folder()).filePath(QStringLiteral("mange.csv"));
        writeFile(path, csv);
        const Exchange::ContactImport import = Exchange::readContactsCsv(path);
        QVERIFY(!describe([&] {
                     // The callback returns true until 1500 rows are done, then false; the import
                     // must throw and roll back everything it had written.
                     Exchange::importContacts(t.db(), import, true, [](qint64 done, qint64) { return done < 1500; });
                 }).isEmpty());
        QCOMPARE(t.count(QStringLiteral("TPERSON")), 0);
    }
};

QTEST_GUILESS_MAIN(TestExchange)
#include "tst_exchange.moc"
