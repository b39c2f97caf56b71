// SPDX-License-Identifier: GPL-3.0-or-later
// Tests: importing every collection: other programs' files, our own export
// round-tripped, long values shortened, duplicates, lookup lists, all or nothing.

#include "collectionimport.h"
#include "csvmapping.h"
#include "contactvcardreader.h"
#include "csvrecords.h"
#include "database.h"
#include "exchange.h"
#include "fieldlimits.h"
#include "testdb.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>

#include <sys/stat.h>

using namespace fjk;
using Exchange::CollectionImport;

namespace {

// Folder of the import fixtures, joined at compile time from the FJK_TEST_DATA macro. The trailing
// slash lets tests append a bare file name, as Data + "google.csv", and
// garbledFilesAreReadOrRefused lists every file in it.
const QString Data = QStringLiteral(FJK_TEST_DATA "/contacts/");

// Runs f and returns the description of a DbError it throws, or an empty string when f returns
// normally. Other exceptions are not caught, so tests read a non-empty result as "refused with a
// message".
QString errorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const DbError &e) {
        return e.description();
    }
    return {};
}

// Writes bytes to path, replacing any earlier content. A failed open is recorded by QVERIFY, which
// returns from this helper only, so the caller carries on with the failure already logged.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The QFile closes when it leaves scope, so the bytes are complete on disk before the caller
    // reads the file back.
    f.write(bytes);
}

// Reads, shortens, finds duplicates and writes, as the import window does.
int importAll(test::TestDb &t, const QString &path, std::optional<Collection> collection = {})
{
    // An empty collection lets readImport recognize the collection from the file itself;
    // badInputNamesFileAndLine passes one to force it.
    CollectionImport import = Exchange::readImport(path, collection);
    Exchange::shortenLongValues(import);
    Exchange::findDuplicates(t.db(), import);
    // Returns the number of records stored. duplicatesByEachCollectionsRule shows that this count
    // leaves out the records listed in import.duplicates.
    return Exchange::writeImport(t.db(), import, false);
}

// Every row of a collection as text, in key order, without keys; each child
// row after the position of its parent. Null and "" alike.
QStringList rowsOf(test::TestDb &t, Collection collection)
{
    // describe gives the main table, its key column and its child tables with their key columns.
    const CollectionDescriptor &c = describe(collection);
    QStringList out;
    // Builds one string per table: every row becomes position|col1|col2|..., rows are joined with
    // char(30) in the given order, then rejoined with newlines and prefixed with "TABLE:". An
    // empty table yields a NULL group_concat, so it appears as just "TABLE:".
    const auto dump = [&t, &out](const QString &table, const QString &position, const QString &order) {
        QStringList exprs;
        // ifnull maps NULL to '' so a NULL that comes back as an empty field still compares equal,
        // as the comment above the function states.
        for (const Exchange::StoredColumn &column : Exchange::storedColumns(table))
            exprs << QStringLiteral("ifnull(%1,'')").arg(column.name);
        // char(30) is used as the row separator because note columns carry their own line breaks,
        // which would make a newline split unreliable. Each row's position expression comes first,
        // then the columns.
        const QString sql = QStringLiteral("SELECT group_concat(r, char(30)) FROM (SELECT %1 || '|' || %2 AS r FROM %3 x "
                                           "ORDER BY %4)")
                                .arg(position, exprs.join(QStringLiteral("||'|'||")), table, order);
        out << table + QLatin1Char(':') + t.scalar(sql).toString().split(QChar(30)).join(QStringLiteral("\n"));
    };
    // Main rows get the literal '' as their position, so each of them starts with "|" and they are
    // ordered by the collection's key.
    dump(c.table, QStringLiteral("''"), c.key);
    for (const CollectionChild &child : c.children) {
        // The position is the 1-based rank of the child's parent among the parent rows, not its
        // key. Example: with films keyed 3, 8 and 11, an actor row with VIDEOID 8 gets position 2.
        // This keeps the dump the same after an import into a fresh file, where the keys may be
        // given out anew.
        const QString position = QStringLiteral("(SELECT count(*) FROM %1 p WHERE p.%2 <= x.%3)").arg(c.table, c.key, child.key);
        // Rows are sorted by parent rank, then by rowid, so children of one parent keep their
        // insertion order.
        dump(child.table, position, position + QStringLiteral(", x.rowid"));
    }
    return out;
}

// Rows of each collection with what an export must carry whole: separators,
// quotes, line breaks in notes, formula signs, æøå, dates, numbers, yes/no.
void fill(test::TestDb &t, Collection collection)
{
    // Each case fills one collection with one fully filled row and one or more mostly NULL rows,
    // so the round trip checks both full and empty fields.
    switch (collection) {
    case Collection::Contacts:
        // The second contact has only a first name. '-1' as a phone number starts with a sign that
        // spreadsheets read as a formula, and the note mixes "\n" and "\r\n" line breaks with
        // quotes and a semicolon.
        t.exec(QStringLiteral(
            "INSERT INTO TPERSON (PERSONID, FORNAVN, EFTERNAVN, ADRESSE, POSTNR, LAND, TLFNRPRIVAT, MOBILNRFIRMA, "
            "FODSELSDATO, NOTER, EMAIL, HJEMMESIDE, BILLEDREF, VALGNAVN) VALUES "
            "(4, 'Søren', 'O''Brien; Å\"sen\"', 'Ågade 1, 2. tv.', '8600', 'Danmark', '+45 86 10 20 30', '-1', "
            "'1968-03-29', 'Linje ét;\n\"citat\"\r\nsidste', 's@example.dk', 'https://example.dk/?a=1;b=2', "
            "'/billeder/søren.jpg', 'TLFPOSTNR'), (9, 'Åse', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
            "NULL, NULL, 'TLFPOSTNR')"));
        break;
    case Collection::Video:
        // Film 11 has no child rows at all, and '=film.mp4' starts with a formula sign.
        t.exec(QStringLiteral(
            "INSERT INTO VFILM (VIDEOID, TITEL, GENRE, ARSTAL, SPILLETID, INSTRUKTOR, PRODUCENT, STJERNER, MEDIE, "
            "NUMMER, STARTPOS, SLUTPOS, LONGPLAY, UDLNAVN, UDLDATO, NOTER, VIDEOREF) VALUES "
            "(3, 'Babettes gæstebud', 'Drama', 1987, 102, 'Gabriel Axel', 'Just Betzer', 5, 'DVD', 12, 0, 102, 1, "
            "'Ib; nabo', '2024-05-01', 'Set to gange\r\n\"fin\"', '=film.mp4'), "
            "(8, 'Flammen & Citronen', 'Krigsfilm', 2008, NULL, NULL, NULL, NULL, 'Blu-ray', NULL, NULL, NULL, 0, "
            "NULL, NULL, NULL, NULL), (11, 'Uden skuespillere', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
            "NULL, NULL, NULL, NULL, NULL, NULL)"));
        // Film 3 gets two actors and film 8 gets two, one of them with a NULL comment. Because
        // rowsOf dumps by parent rank, these come back in the same order after import.
        t.exec(QStringLiteral("INSERT INTO VMEDVIRK (VIDEOID, NAVN, KOMMENTAR) VALUES (3, 'Stéphane Audran', 'Babette'), "
                              "(3, 'Bodil Kjer', 'Filippa; søster'), (8, 'Thure Lindhardt', 'Flammen'), "
                              "(8, 'Mads Mikkelsen', NULL)"));
        break;
    case Collection::Music:
        // 'Gasolin''' is SQL quoting, so the stored group name ends in an apostrophe.
        t.exec(QStringLiteral(
            "INSERT INTO MMUSIK (MUSIKID, TITEL, GRUPPE, optGRUPPE, GENRE, ARSTAL, ANTALNUMRE, SPILLETID, PRODUCENT, "
            "STJERNER, MEDIE, NUMMER, UDLDATO, NOTER) VALUES "
            "(2, 'Kys bruden', 'Gasolin''', 1, 'Rock', 1975, 3, 38, 'Roy Thomas Baker', 4, 'LP', 7, NULL, 'Første; "
            "side\nAnden side'), (6, 'Dansktop 1', NULL, 2, 'Dansktop', 1999, 2, NULL, NULL, NULL, 'CD', NULL, "
            "'2023-12-24', NULL)"));
        // Music has two child tables, songs and soloists. Both albums get rows in both tables, so
        // each child file must be matched to the right parent.
        t.exec(QStringLiteral("INSERT INTO MSANGE (MUSIKID, NUMMER, TITEL, GRUPPE, LAENGDE, TEKST) VALUES "
                              "(2, 1, 'Kvinde min', NULL, '3:20', NULL), (2, 2, 'Sirenesang \"live\"', NULL, '4:02', 'B-side'), "
                              "(6, 1, 'Ved landsbyens gadekær', 'Kim Larsen', '2:59', NULL)"));
        t.exec(QStringLiteral("INSERT INTO MSOLISTER (MUSIKID, NAVN, INSTRUMENT, TEKST) VALUES "
                              "(2, 'Kim Larsen', 'Guitar', 'Sang'), (6, 'Ib Jensen', 'Harmonika', NULL)"));
        break;
    case Collection::ProgramsGames:
        t.exec(QStringLiteral(
            "INSERT INTO PPROGSPIL (PSID, optTYPE, TITEL, VERSION, GENRE, ARSTAL, PLATFORM, ANDETKRAV, MASKINKRAV, "
            "SKAERM, RAM, HARDDISK, PRODUCENT, STJERNER, MEDIE, NUMMER, ANTAL, UDLNAVN, UDLDATO, NOTER) VALUES "
            "(1, 1, 'Hugo', '2.0', 'Eventyr', 1996, 'Windows 95', 'Lydkort', 'Pentium', 'SVGA', 8, 30, 'ITE', 3, 'CD', 4, "
            "1, NULL, NULL, NULL), (2, 2, 'Tekstbehandling', '+7', 'Kontor', 2001, 'Linux', NULL, NULL, NULL, 64, 200, "
            "NULL, NULL, NULL, NULL, 2, 'Bo', '2020-01-31', 'Licens; 2 brugere')"));
        break;
    case Collection::Pictures:
        t.exec(QStringLiteral("INSERT INTO BBILLEDGRUPPE (BILLEDGRUPPEID, NAVN, BILLEDDATO, MEDIE, OPLOSNING, NOTER) VALUES "
                              "(5, 'Sommer på Ærø', '2023-07-14', 'Digital', '4000x3000', 'Regn; sol\n og blæst'), "
                              "(6, 'Jul', NULL, NULL, NULL, NULL)"));
        t.exec(QStringLiteral("INSERT INTO BBILLED (BILLEDGRUPPEID, REFERENCE, NAVN) VALUES "
                              "(5, '/billeder/ærø/001.jpg', 'Færgen'), (5, '/billeder/ærø/002.jpg', NULL), "
                              "(6, '/billeder/jul/træ.png', 'Træet; pyntet')"));
        break;
    // EDATA is only usable after test::defineOwnDatabase, which ownExportRoundTrips calls for this
    // collection. '@1850' starts with a formula sign, while '1901' is text that looks like a
    // number.
    case Collection::Own:
        t.exec(QStringLiteral("INSERT INTO EDATA (EID, FELT1, FELT2, FELT10, NOTER) VALUES "
                              "(3, 'Kande', 'Ry', '1901', 'Arvet\nfra mormor'), (4, 'Fad; stort', NULL, '@1850', NULL)"));
        break;
    }
}

} // namespace

class TestImport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Starts the run from default settings, so nothing stored by an earlier run affects the tests.
    void initTestCase() { test::resetSettings(); }

    // The lengths the editor windows' boxes hold.
    void fieldLimitsAreTheEditorsBoxes_data()
    {
        // A limit of 0 stands for a column with no length limit, as for notes, dates, years, song
        // titles and the unknown column in the last row.
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("limit");
        QTest::newRow("fornavn") << "TPERSON" << "FORNAVN" << 50;
        QTest::newRow("postnr") << "TPERSON" << "POSTNR" << 10;
        QTest::newRow("telefon") << "TPERSON" << "MOBILNRFIRMA" << 20;
        // The lower-case table and column names still give 100, so the lookup ignores case.
        QTest::newRow("e-mail") << "tperson" << "email" << 100;
        QTest::newRow("kontaktnote") << "TPERSON" << "NOTER" << 0;
        QTest::newRow("fødselsdato") << "TPERSON" << "FODSELSDATO" << 0;
        QTest::newRow("filmmedie") << "VFILM" << "MEDIE" << 20;
        QTest::newRow("årstal") << "VFILM" << "ARSTAL" << 0;
        QTest::newRow("musikgenre") << "MMUSIK" << "GENRE" << 30;
        QTest::newRow("sangtitel") << "MSANGE" << "TITEL" << 0;
        QTest::newRow("version") << "PPROGSPIL" << "VERSION" << 10;
        QTest::newRow("skærm") << "PPROGSPIL" << "SKAERM" << 10;
        QTest::newRow("opløsning") << "BBILLEDGRUPPE" << "OPLOSNING" << 30;
        QTest::newRow("eget felt") << "EDATA" << "FELT12" << 50;
        QTest::newRow("ukendt") << "VFILM" << "FORNAVN" << 0;
    }
    void fieldLimitsAreTheEditorsBoxes()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(int, limit);
        QCOMPARE(Exchange::fieldLimit(table, column), limit);
    }

    // Export, import into an empty file: the same rows, children with their parents.
    void ownExportRoundTrips_data()
    {
        // Adds one row per collection that collections() reports. The id is stored as int and cast
        // back in the test.
        QTest::addColumn<int>("collection");
        for (const CollectionDescriptor &c : collections())
            QTest::newRow(qPrintable(c.table)) << static_cast<int>(c.id);
    }
    void ownExportRoundTrips()
    {
        QFETCH(int, collection);
        const auto id = static_cast<Collection>(collection);
        // Settings are reset both before and after, because defineOwnDatabase changes them for the
        // Own row and the later tests must not see that.
        test::resetSettings();
        if (id == Collection::Own)
            test::defineOwnDatabase();
        test::TestDb source;
        fill(source, id);
        // The export goes into the source database's own folder, so it does not outlive the
        // TestDb.
        const QString path = QDir(source.folder()).filePath(QStringLiteral("eksport.csv"));
        Exchange::exportCsv(source.db(), describe(id).table, path);
        // rowsOf also covers the child tables, so this round trip passes only if the children are
        // exported and read back with their parents.
        const QStringList before = rowsOf(source, id);

        test::TestDb target;
        // Recognized without being told which collection the file is.
        CollectionImport import = Exchange::readImport(path);
        // readImport gets no collection here, so the collection and the program's own CSV format
        // must both be recognized from the exported file alone.
        QCOMPARE(import.collection, id);
        QCOMPARE(import.format, QStringLiteral("CSV (Fjordkisten)"));
        Exchange::shortenLongValues(import);
        // Values that came from the program's own tables already fit its limits, so nothing is
        // shortened.
        QVERIFY(import.shortened.isEmpty());
        Exchange::findDuplicates(target.db(), import);
        // The target is empty, so nothing can be a duplicate.
        QVERIFY(import.duplicates.isEmpty());
        // Every record read must be stored. records.size() is cast to int to match the return
        // type.
        QCOMPARE(Exchange::writeImport(target.db(), import, false), static_cast<int>(import.records.size()));
        QCOMPARE(rowsOf(target, id), before);
        test::resetSettings();
    }

    void googleContactsCsv()
    {
        test::TestDb t;
        // A contact export from another program, recognized without being told the collection.
        const CollectionImport import = Exchange::readImport(Data + QStringLiteral("google.csv"));
        QCOMPARE(import.format, QStringLiteral("CSV (Google Kontakter)"));
        QCOMPARE(import.records.size(), 3);
        const Exchange::ImportFields &ase = import.records.at(0).fields;
        QCOMPARE(ase.value("FORNAVN"), QStringLiteral("Åse Marie"));
        QCOMPARE(ase.value("EFTERNAVN"), QStringLiteral("Bødker"));
        QCOMPARE(ase.value("ADRESSE"), QStringLiteral("Strandvejen 12, 1. th."));
        QCOMPARE(ase.value("POSTNR"), QStringLiteral("2900"));
        QCOMPARE(ase.value("MOBILNRPRIVAT"), QStringLiteral("+45 20 30 40 50"));
        QCOMPARE(ase.value("TLFNRPRIVAT"), QStringLiteral("39 62 11 22"));
        QCOMPARE(ase.value("EMAIL"), QStringLiteral("ase@example.dk"));
        QCOMPARE(ase.value("FODSELSDATO"), QStringLiteral("1968-03-29"));
        QCOMPARE(ase.value("NOTER"), QStringLiteral("Mødt på kurset i Ry\nRinger om aftenen"));
        QCOMPARE(ase.value("HJEMMESIDE"), QStringLiteral("https://example.dk/aase"));
        // A company without a person keeps its name as the contact's.
        QCOMPARE(import.records.at(1).fields.value("FORNAVN"), QStringLiteral("Rørlægger Hansen ApS"));
        QCOMPARE(import.records.at(1).fields.value("TLFNRFIRMA"), QStringLiteral("70 10 20 30"));
        const Exchange::ImportFields &jens = import.records.at(2).fields;
        QCOMPARE(jens.value("FAXNRFIRMA"), QStringLiteral("86 12 34 57"));
        QCOMPARE(jens.value("MOBILNRPRIVAT"), QStringLiteral("21 43 65 87"));
        QVERIFY(!jens.contains("FODSELSDATO")); // a birthday without a year
        // Columns the mapping does not use are listed by their header in import.unused.
        QVERIFY(import.unused.contains(QStringLiteral("Labels")));
        // importAll reads the file again on its own and writes it into the database.
        QCOMPARE(importAll(t, Data + QStringLiteral("google.csv")), 3);
        // Imported contacts carry VALGNAVN 'TLFPOSTNR', the same value fill gives its contacts.
        QCOMPARE(t.count(QStringLiteral("TPERSON"), QStringLiteral("FORNAVN = 'Åse Marie' AND VALGNAVN = 'TLFPOSTNR'")), 1);
    }

    void outlookAndThunderbirdCsv_data()
    {
        // Each row checks one field of the first record, so one file appears in several rows.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("records");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        QTest::newRow("outlook engelsk, dato") << "outlook-en.csv" << "CSV (Outlook)" << 2 << "Søren" << "FODSELSDATO" << "1968-03-04";
        QTest::newRow("outlook engelsk, firmaadresse") << "outlook-en.csv" << "CSV (Outlook)" << 2 << "Søren" << "ADRESSE" << "Havnegade 3";
        // Line breaks inside a note keep their "\r\n" as written in the file.
        QTest::newRow("outlook engelsk, note") << "outlook-en.csv" << "CSV (Outlook)" << 2 << "Søren" << "NOTER" << "Kunde siden 2001.\r\nSpørg efter Søren – ikke receptionen.";
        QTest::newRow("outlook engelsk, fax") << "outlook-en.csv" << "CSV (Outlook)" << 2 << "Søren" << "FAXNRFIRMA" << "33 12 34 57";
        QTest::newRow("outlook dansk, mellemnavn") << "outlook-da.csv" << "CSV (Outlook)" << 1 << "Åse Marie" << "EFTERNAVN" << "Bødker";
        QTest::newRow("outlook dansk, dato") << "outlook-da.csv" << "CSV (Outlook)" << 1 << "Åse Marie" << "FODSELSDATO" << "1968-03-29";
        QTest::newRow("outlook dansk, mobil") << "outlook-da.csv" << "CSV (Outlook)" << 1 << "Åse Marie" << "MOBILNRPRIVAT" << "20 30 40 50";
        QTest::newRow("outlook dansk, hjemmeside") << "outlook-da.csv" << "CSV (Outlook)" << 1 << "Åse Marie" << "HJEMMESIDE" << "https://example.dk/aase";
        QTest::newRow("thunderbird, fødselsdag i dele") << "thunderbird.csv" << "CSV (Thunderbird)" << 2 << "Jens Ole" << "FODSELSDATO" << "1971-06-12";
        QTest::newRow("thunderbird, arbejdsadresse") << "thunderbird.csv" << "CSV (Thunderbird)" << 2 << "Jens Ole" << "POSTNR" << "8680";
        QTest::newRow("thunderbird, mobil") << "thunderbird.csv" << "CSV (Thunderbird)" << 2 << "Jens Ole" << "MOBILNRPRIVAT" << "+45-21-43-65-87";
        // The row name says this file is in Windows-1252, yet it is recognized as the program's
        // own CSV format.
        QTest::newRow("excel dansk, windows-1252") << "excel-da.csv" << "CSV (Fjordkisten)" << 2 << "Bent" << "EFTERNAVN" << "Ærø";
        QTest::newRow("excel dansk, note i citat") << "excel-da.csv" << "CSV (Fjordkisten)" << 2 << "Bent" << "NOTER" << "Bror til Åse;\r\nhar båd";
        // A date written with dots must come out in year-month-day form, here 1950-02-01.
        QTest::newRow("excel dansk, punktumsdato") << "excel-da.csv" << "CSV (Fjordkisten)" << 2 << "Bent" << "FODSELSDATO" << "1950-02-01";
    }
    void outlookAndThunderbirdCsv()
    {
        QFETCH(QString, file);
        QFETCH(QString, format);
        QFETCH(int, records);
        QFETCH(QString, first);
        QFETCH(QString, column);
        QFETCH(QString, value);
        // No collection is given, so every one of these files must be recognized as contacts.
        const CollectionImport import = Exchange::readImport(Data + file);
        QCOMPARE(import.collection, Collection::Contacts);
        QCOMPARE(import.format, format);
        QCOMPARE(import.records.size(), records);
        QCOMPARE(import.records.at(0).fields.value(QStringLiteral("FORNAVN")), first);
        QCOMPARE(import.records.at(0).fields.value(column), value);
    }

    // Someone known only by an e-mail address is kept by it, not refused.
    void contactWithoutNameIsKeptByItsAddress()
    {
        test::TestDb t;
        const QString path = QDir(t.folder()).filePath(QStringLiteral("andre.csv"));
        // Row 1 has only an e-mail address and row 2 only a mobile number under these headers.
        writeFile(path, "First Name,Last Name,E-mail 1 - Label,E-mail 1 - Value,Phone 1 - Label,Phone 1 - Value\n"
                        ",,* Other,ukendt@example.dk,,\n,,,,Mobile,+45 20 20 20 20\n");
        const CollectionImport import = Exchange::readImport(path);
        QCOMPARE(import.records.size(), 2);
        // With no name, the first name falls back to the e-mail address.
        QCOMPARE(import.records.at(0).fields.value("FORNAVN"), QStringLiteral("ukendt@example.dk"));
        // The phone number both becomes the first name and stays in its phone column, as the next
        // check shows.
        QCOMPARE(import.records.at(1).fields.value("FORNAVN"), QStringLiteral("+45 20 20 20 20"));
        QCOMPARE(import.records.at(1).fields.value("MOBILNRPRIVAT"), QStringLiteral("+45 20 20 20 20"));
    }

    // Where a file has both, the home address is the contact's.
    void homeAddressWinsOverWork()
    {
        const CollectionImport import = Exchange::readImport(Data + QStringLiteral("outlook-en.csv"));
        // The second record is the one that has both a home and a work address in the file.
        const Exchange::ImportFields &mette = import.records.at(1).fields;
        QCOMPARE(mette.value("ADRESSE"), QStringLiteral("Vestergade 7, 2. tv."));
        QVERIFY(!mette.contains("FODSELSDATO")); // Outlook's 0/0/00
        const CollectionImport thunderbird = Exchange::readImport(Data + QStringLiteral("thunderbird.csv"));
        // The second record of the other file checks how its name is split into first and last
        // name.
        QCOMPARE(thunderbird.records.at(1).fields.value("FORNAVN"), QStringLiteral("Fru"));
        QCOMPARE(thunderbird.records.at(1).fields.value("EFTERNAVN"), QStringLiteral("Ødegaard"));
    }

    void spreadsheetOfFilmsAddsItsGenresAndMedia()
    {
        test::TestDb t;
        CollectionImport import = Exchange::readImport(Data + QStringLiteral("excel-film.csv"));
        QCOMPARE(import.collection, Collection::Video);
        // The third argument is true here, and the lookup-list counts below are checked after this
        // call. It returns the number of films stored, 2.
        QCOMPARE(Exchange::writeImport(t.db(), import, true), 2);
        QCOMPARE(t.count(QStringLiteral("VFILM"), QStringLiteral("TITEL = 'Babettes gæstebud' AND ARSTAL = 1987")), 1);
        // "Krigsfilm" is new, "Drama" and "DVD" were there, "Blu-ray" may be.
        QCOMPARE(t.count(QStringLiteral("SVALGBOX"), QStringLiteral("VALGNAVN = 'VIDEOGENRE' AND VALGALFA = 'Krigsfilm' AND VALGTYPE = 1")), 1);
        // A genre that was already in the list is not added again, so there is exactly one entry.
        QCOMPARE(t.count(QStringLiteral("SVALGBOX"), QStringLiteral("VALGNAVN = 'VIDEOGENRE' AND VALGALFA = 'Drama'")), 1);
        QCOMPARE(t.count(QStringLiteral("SVALGBOX"), QStringLiteral("VALGNAVN = 'VIDEOMEDIE' AND VALGALFA = 'Blu-ray'")), 1);
        // A second import adds no list entry twice, whatever its case.
        import.records[1].fields[QStringLiteral("GENRE")] = QStringLiteral("KRIGSFILM");
        QCOMPARE(Exchange::writeImport(t.db(), import, true), 2);
        // Still one entry, in its first spelling, so the list match ignores case.
        QCOMPARE(t.count(QStringLiteral("SVALGBOX"), QStringLiteral("VALGNAVN = 'VIDEOGENRE' AND VALGALFA = 'Krigsfilm'")), 1);
    }

    // The mapping the window shows can be changed and the records made again.
    void changedMappingRebuildsTheRecords()
    {
        QFile f(Data + QStringLiteral("excel-film.csv"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // readCsvTable works from the raw bytes and the file name, and reports the encoding and
        // separator it found.
        const Exchange::CsvTable table = Exchange::readCsvTable(f.readAll(), f.fileName());
        QCOMPARE(table.encoding, QStringLiteral("Windows-1252"));
        QCOMPARE(table.separator, QLatin1Char(';'));
        // The mapping holds one target column per header position, in header order.
        QStringList mapping = Exchange::guessCsvMapping(Collection::Video, table.header);
        QCOMPARE(mapping, (QStringList{"TITEL", "GENRE", "ARSTAL", "INSTRUKTOR", "MEDIE", "NOTER"}));
        // An empty string drops a column: position 3 is the director column.
        mapping[3] = QString();
        // Position 5 is sent to PRODUCENT, so the text from that column lands in the producer
        // field, as checked below.
        mapping[5] = QStringLiteral("PRODUCENT");
        // csvRecords rebuilds the records from the table already read, without reading the file
        // again.
        const CollectionImport import = Exchange::csvRecords(Collection::Video, table, mapping);
        QVERIFY(!import.records.at(0).fields.contains(QStringLiteral("INSTRUKTOR")));
        QCOMPARE(import.records.at(0).fields.value(QStringLiteral("PRODUCENT")), QStringLiteral("Oscar for bedste udenlandske film"));
        // Only the dropped column's header is listed as unused. The remapped column is still used.
        QCOMPARE(import.unused, QStringList{QStringLiteral("Instruktør")});
        const QList<Exchange::CsvTarget> targets = Exchange::csvTargets(Collection::Video);
        // The first target offered is the "ignore" choice. The others pair a column with the
        // caption shown for it.
        QCOMPARE(targets.first().caption, QStringLiteral("(ignorér)"));
        QVERIFY(std::any_of(targets.cbegin(), targets.cend(), [](const auto &t) { return t.column == "INSTRUKTOR" && t.caption == "Instruktør"; }));
    }

    void phoneVcards()
    {
        test::TestDb t;
        // A version 2.1 card file. Phone numbers keep the digits as written in the card, with no
        // spaces added.
        CollectionImport v21 = Exchange::readImport(Data + QStringLiteral("telefon-21.vcf"));
        QCOMPARE(v21.format, QStringLiteral("vCard"));
        QCOMPARE(v21.records.size(), 2);
        const Exchange::ImportFields &ase = v21.records.at(0).fields;
        QCOMPARE(ase.value("FORNAVN"), QStringLiteral("Åse Marie"));
        QCOMPARE(ase.value("EFTERNAVN"), QStringLiteral("Bødker"));
        QCOMPARE(ase.value("ADRESSE"), QStringLiteral("Strandvejen 12, 1. th."));
        QCOMPARE(ase.value("MOBILNRPRIVAT"), QStringLiteral("+4520304050"));
        QCOMPARE(ase.value("FAXNRFIRMA"), QStringLiteral("33123457"));
        // The note is long, so only its start and end are compared.
        QVERIFY(ase.value("NOTER").startsWith(QStringLiteral("Mødt på kurset i Ry i 2015. Hun har lovet at sende opskriften på rødgrød med fløde")));
        QVERIFY(ase.value("NOTER").endsWith(QStringLiteral("i Hellerup IK om onsdagen.")));
        QVERIFY(!ase.contains("BILLEDREF")); // the photo held in the card
        QCOMPARE(v21.records.at(1).fields.value("TLFNRFIRMA"), QStringLiteral("70102030"));

        // A version 3.0 card file.
        CollectionImport v30 = Exchange::readImport(Data + QStringLiteral("telefon-30.vcf"));
        QCOMPARE(v30.records.size(), 2);
        const Exchange::ImportFields &mette = v30.records.at(0).fields;
        QCOMPARE(mette.value("ADRESSE"), QStringLiteral("Vestergade 7, 2. tv."));
        QCOMPARE(mette.value("EMAIL"), QStringLiteral("mette@example.dk"));
        QCOMPARE(mette.value("FODSELSDATO"), QStringLiteral("1975-01-01"));
        // A blank line inside the note survives as two newlines.
        QVERIFY(mette.value("NOTER").endsWith(QStringLiteral("om onsdagen.\n\nAnden linje.")));
        // A photo given as a link is kept as BILLEDREF, while the photo embedded in the 2.1 card
        // above is not.
        QCOMPARE(v30.records.at(1).fields.value("BILLEDREF"), QStringLiteral("https://lh3.googleusercontent.com/contacts/lis.jpg"));
    }

    // Nothing is refused for being long: a note keeps every character, a
    // one-line value is cut at a word boundary and listed with its line.
    void longValuesAreShortenedNotRefused()
    {
        test::TestDb t;
        CollectionImport import = Exchange::readImport(Data + QStringLiteral("telefon-30.vcf"));
        const QString note = import.records.at(0).fields.value(QStringLiteral("NOTER"));
        // The note is longer than 255 characters, so it shows that notes have no limit.
        QVERIFY(note.size() > 255);
        const QString url = import.records.at(0).fields.value(QStringLiteral("HJEMMESIDE"));
        import.records[0].fields[QStringLiteral("ADRESSE")] = QStringLiteral("Den gamle præstegård bag kirken ved enden af Vestergade");
        Exchange::shortenLongValues(import);
        // Exactly two values are listed: the address and the home page. The long note is not among
        // them.
        QCOMPARE(import.shortened.size(), 2);
        // Finds the listed value for a column, or returns a default-built ShortenedValue when none
        // was listed.
        const auto byColumn = [&import](const QString &column) {
            for (const Exchange::ShortenedValue &s : std::as_const(import.shortened))
                if (s.column == column)
                    return s;
            return Exchange::ShortenedValue{};
        };
        const Exchange::ShortenedValue address = byColumn(QStringLiteral("ADRESSE"));
        // The address keeps its first 44 characters, up to "af". The cut falls at the last space
        // that fits rather than inside the final word.
        QCOMPARE(address.after, QStringLiteral("Den gamle præstegård bag kirken ved enden af"));
        // line is 1 for the first card in the file.
        QCOMPARE(address.line, 1);
        QCOMPARE(address.table, QStringLiteral("TPERSON"));
        const Exchange::ShortenedValue home = byColumn(QStringLiteral("HJEMMESIDE"));
        QCOMPARE(home.before, url);
        // The home-page link has no spaces, so it is cut at exactly 100 characters, and before
        // keeps the full value.
        QCOMPARE(home.after, url.left(100));
        QCOMPARE(Exchange::writeImport(t.db(), import, true), 2);
        // The note is stored whole, with every character.
        QCOMPARE(t.scalar(QStringLiteral("SELECT NOTER FROM TPERSON WHERE FORNAVN = 'Mette'")).toString(), note);
        QCOMPARE(t.scalar(QStringLiteral("SELECT length(HJEMMESIDE) FROM TPERSON WHERE FORNAVN = 'Mette'")).toInt(), 100);
        // The old contact path stores the same, rather than refusing the file.
        test::TestDb old;
        // readContactsVcard and importContacts are the older contact-only path. It is given the
        // 2.1 file and must also store the long note rather than refuse the file.
        const Exchange::ContactImport contacts = Exchange::readContactsVcard(Data + QStringLiteral("telefon-21.vcf"));
        QCOMPARE(Exchange::importContacts(old.db(), contacts, true), 2);
        QVERIFY(old.scalar(QStringLiteral("SELECT length(NOTER) FROM TPERSON WHERE FORNAVN = 'Åse Marie'")).toInt() > 255);
    }

    void duplicatesByEachCollectionsRule_data()
    {
        QTest::addColumn<int>("collection");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("csv");
        QTest::addColumn<QList<int>>("duplicates");
        // Duplicate indices are 0-based record positions. Record 0 matches the stored film
        // regardless of case, including æøå. Record 2 repeats record 1 within the same file, so it
        // counts too.
        QTest::newRow("film: titel og år") << int(Collection::Video)
            << "INSERT INTO VFILM (TITEL, ARSTAL) VALUES ('Ærø-filmen', 1999)"
            << "Titel;Årstal\r\næRØ-FILMEN;1999\r\nÆrø-filmen;2001\r\nÆrø-filmen;2001\r\n" << QList<int>{0, 2};
        // The group name is compared without regard to case. A different group makes a new album.
        QTest::newRow("musik: titel og gruppe") << int(Collection::Music)
            << "INSERT INTO MMUSIK (TITEL, GRUPPE) VALUES ('Kys bruden', 'Gasolin''')"
            << "Titel;Gruppe\r\nkys bruden;GASOLIN'\r\nKys bruden;Kim Larsen\r\n" << QList<int>{0};
        // The same title with a different version is not a duplicate.
        QTest::newRow("programmer: titel og version") << int(Collection::ProgramsGames)
            << "INSERT INTO PPROGSPIL (optTYPE, TITEL, VERSION) VALUES (1, 'Hugo', '2')"
            << "Titel;Version\r\nHugo;2\r\nHugo;3\r\n" << QList<int>{0};
        // Pictures match by name only, so the date column does not matter.
        QTest::newRow("billeder: navn") << int(Collection::Pictures)
            << "INSERT INTO BBILLEDGRUPPE (NAVN) VALUES ('Jul')"
            << "Navn;Dato\r\njul;24-12-2020\r\nPåske;\r\n" << QList<int>{0};
        // 39621122 matches the stored '+45 39 62 11 22' although it is written without spaces or
        // country code. Row 1 has another number and row 2 has none, so neither counts.
        QTest::newRow("kontakter: navn og telefon") << int(Collection::Contacts)
            << "INSERT INTO TPERSON (FORNAVN, EFTERNAVN, TLFNRPRIVAT) VALUES ('Åse', 'Bødker', '+45 39 62 11 22')"
            << "Fornavn;Efternavn;Telefon firma\r\nåse;bødker;39621122\r\nÅse;Bødker;11111111\r\nÅse;Bødker;\r\n"
            << QList<int>{0};
    }
    void duplicatesByEachCollectionsRule()
    {
        QFETCH(int, collection);
        QFETCH(QString, stored);
        QFETCH(QString, csv);
        QFETCH(QList<int>, duplicates);
        test::TestDb t;
        t.exec(stored);
        const QString path = QDir(t.folder()).filePath(QStringLiteral("liste.csv"));
        writeFile(path, csv.toUtf8());
        // The collection is forced here, because some headers alone would not show it.
        CollectionImport import = Exchange::readImport(path, static_cast<Collection>(collection));
        Exchange::findDuplicates(t.db(), import);
        QCOMPARE(import.duplicates, duplicates);
        // before is 1, the row inserted from stored.
        const int before = t.count(describe(static_cast<Collection>(collection)).table);
        // Records marked as duplicates are skipped, and the rest are all stored.
        QCOMPARE(Exchange::writeImport(t.db(), import, false), import.records.size() - duplicates.size());
        QCOMPARE(t.count(describe(static_cast<Collection>(collection)).table),
                 before + import.records.size() - duplicates.size());
    }

    // What cannot be read is named by file and line; nothing is written.
    void badInputNamesFileAndLine_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("collection");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ikke et tal") << "film.csv" << QByteArray("Titel;Årstal\r\nA;1999\r\nB;ca. 2000\r\n") << int(Collection::Video) << "Linje 3 i '%1': 'ca. 2000' i kolonnen \"Årstal\" er ikke et tal.";
        // The month has no such day, so the date is refused even though its form is right.
        QTest::newRow("ikke en dato") << "k.csv" << QByteArray("First Name,Birthday\nAnne,1990-02-30\n") << int(Collection::Contacts) << "Linje 2 i '%1': '1990-02-30' i kolonnen \"Fødselsdato\" er ikke en gyldig dato";
        QTest::newRow("titel mangler") << "film.csv" << QByteArray("Titel;Genre\r\nA;Drama\r\n;Drama\r\n") << int(Collection::Video) << "Linje 3 i '%1': titel skal altid udfyldes.";
        QTest::newRow("ingen kendt kolonne") << "x.csv" << QByteArray("Foo;Bar\r\n1;2\r\n") << int(Collection::Video) << "Linje 1 i '%1': ingen kolonne har en overskrift, programmet kender (f.eks. \"Titel\").";
        QTest::newRow("for mange felter") << "k.csv" << QByteArray("Fornavn;Efternavn\r\nA;B;C\r\n") << int(Collection::Contacts) << "Linje 2 i '%1': linjen har 3 kolonner, men overskriften har kun 2.";
        // An unclosed quote is reported on the line where the field starts.
        QTest::newRow("citat slutter aldrig") << "k.csv" << QByteArray("Fornavn,Efternavn\n\"Anne,Bo\n") << int(Collection::Contacts) << "Linje 2 i '%1': et felt i anførselstegn slutter aldrig.";
        // The explicit length 9 takes the literal's closing NUL, so after the 2-byte mark there
        // are 7 bytes, an odd count that cannot form whole UTF-16 units.
        QTest::newRow("utf-16 i stykker") << "k.csv" << QByteArray("\xFF\xFE" "F\0o\0r\0", 9) << int(Collection::Contacts) << "Filen '%1' siger, den er skrevet i UTF-16";
        QTest::newRow("for mange kolonner") << "k.csv" << QByteArray("Fornavn;") + QByteArray(5000, ';') << int(Collection::Contacts) << "Linje 1 i '%1': linjen har mere end 1000 kolonner.";
        QTest::newRow("barn uden forælder") << "musik.csv" << QByteArray("\xEF\xBB\xBFNr.;Titel\r\n1;A\r\n") << int(Collection::Music) << "Linje 2 i '%2': rækken hører til nr. 7, som ikke findes i '%1'.";
    }
    void badInputNamesFileAndLine()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(int, collection);
        QFETCH(QString, expected);
        test::TestDb t;
        const QString path = QDir(t.folder()).filePath(name);
        writeFile(path, content);
        // The song file is written in every row, beside whatever file the row imports. The music
        // row expects an error naming it.
        const QString child = QDir(t.folder()).filePath(QStringLiteral("musik-sange.csv"));
        writeFile(child, "Nr.;Nummer;Titel\r\n7;1;Sang\r\n");
        const QString message = errorOf([&] { importAll(t, path, static_cast<Collection>(collection)); });
        // Paths are put into the expected text in native form, as the messages print them.
        expected.replace(QLatin1String("%1"), QDir::toNativeSeparators(path));
        expected.replace(QLatin1String("%2"), QDir::toNativeSeparators(child));
        // The expected text may be only part of the message. On failure the whole message is
        // printed.
        QVERIFY2(message.contains(expected), qPrintable(message));
        // An import that fails stores nothing in the main table.
        QCOMPARE(t.count(describe(static_cast<Collection>(collection)).table), 0);
    }

    // Control characters (NUL among them) go; a note keeps its lines.
    void controlCharactersAreTakenOut()
    {
        // The process id in the name keeps two concurrent runs from sharing this file in the
        // system temp folder.
        const QString path = QDir::temp().filePath(QStringLiteral("fjk-nul-%1.csv").arg(QCoreApplication::applicationPid()));
        // The explicit length of 26 keeps the embedded NUL bytes, which a plain C-string
        // constructor would stop at.
        writeFile(path, QByteArray("Titel;Note\r\nA\0B;x\0y\r\n\"z\"\r\n", 26));
        const CollectionImport import = Exchange::readImport(path, Collection::Video);
        // The file is removed before the checks, so a failing QCOMPARE does not leave it behind.
        QFile::remove(path);
        QCOMPARE(import.records.at(0).fields.value("TITEL"), QStringLiteral("AB"));
        QCOMPARE(import.records.at(0).fields.value("NOTER"), QStringLiteral("xy"));
        // cleaned lists the columns that had characters taken out. It is sorted because its order
        // is not part of the check.
        QStringList cleaned = import.records.at(0).cleaned;
        cleaned.sort();
        QCOMPARE(cleaned, (QStringList{"NOTER", "TITEL"}));
    }

    // Hostile cards are read in time proportional to their size or refused
    // with the line; the benchmark measures the megabyte cases.
    void hostileVcards_data()
    {
        QTest::addColumn<QByteArray>("card");
        QTest::addColumn<QString>("result"); // the note read, or the start of the message
        // A quoted-printable note made of 100000 soft line breaks, each "=" at a line end, with
        // "x" at the very end, so the whole value decodes to "x".
        QByteArray bare = "BEGIN:VCARD\r\nN:Bo;Anne\r\nNOTE;ENCODING=QUOTED-PRINTABLE:";
        for (int i = 0; i < 100000; ++i)
            bare += "=\r\n";
        bare += "x\r\nEND:VCARD\r\n";
        QTest::newRow("100.000 bløde linjeskift") << bare << "x";
        // The explicit length keeps the NUL inside the note, which must come out as "ab".
        QTest::newRow("NUL i noten") << QByteArray("BEGIN:VCARD\r\nN:Bo;Anne\r\nNOTE:a\0b\r\nEND:VCARD\r\n", 40) << "ab";
        QTest::newRow("quoted-printable i stykker") << QByteArray("BEGIN:VCARD\r\nN:Bo;Anne\r\nNOTE;QUOTED-PRINTABLE:=ZZ\r\nEND:VCARD\r\n")
                                                   << "Linje 3 i 'h.vcf': værdien er ikke gyldig quoted-printable.";
        QTest::newRow("kun BEGIN") << QByteArray(50000, '\n') + "BEGIN:VCARD\r\n" << "Linje 50001 i 'h.vcf': vCard'et slutter aldrig";
    }
    void hostileVcards()
    {
        QFETCH(QByteArray, card);
        QFETCH(QString, result);
        QString got;
        try {
            // records.value(0) returns an empty record when the card gives none, so got is then an
            // empty string rather than an out-of-range access.
            got = Exchange::VcardRecordReader().read(card, QStringLiteral("h.vcf"), std::nullopt)
                      .records.value(0).fields.value(QStringLiteral("NOTER"));
        } catch (const DbError &e) {
            got = e.description();
        }
        // result is either the decoded note or the start of the expected error message, so
        // startsWith covers both.
        QVERIFY2(got.startsWith(result), qPrintable(got));
    }

    // Every fixture garbled a few thousand ways (bytes changed, cut, doubled):
    // each is read or refused with a message, never a crash or a hang.
    void garbledFilesAreReadOrRefused()
    {
        // A fixed seed makes every run produce the same garbled files, so a failure can be
        // reproduced.
        QRandomGenerator random(26);
        const QStringList files = QDir(Data).entryList(QDir::Files);
        // At least 8 fixtures must be found, so the loop cannot pass by reading nothing.
        QVERIFY(files.size() >= 8);
        int refused = 0;
        for (const QString &name : files) {
            QFile f(Data + name);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray original = f.readAll();
            // Each file gets 150 variants, and each variant starts again from the unchanged bytes.
            for (int round = 0; round < 150; ++round) {
                QByteArray bytes = original;
                // Each variant gets 1 to 5 changes, each at a random position in the current
                // bytes.
                for (int n = random.bounded(1, 6); n > 0; --n) {
                    const int at = random.bounded(static_cast<int>(bytes.size()));
                    switch (random.bounded(4)) {
                    case 0: bytes[at] = static_cast<char>(random.bounded(256)); break;
                    case 1: bytes.truncate(at); break;
                    // Doubles a slice of 1 to 39 bytes at the position. mid stops at the end of
                    // the array.
                    case 2: bytes.insert(at, bytes.mid(at, random.bounded(1, 40))); break;
                    // Inserts the first 1 to 8 bytes of a fixed string of separators, quotes, line
                    // breaks, a NUL and a lone lead byte.
                    default: bytes.insert(at, "\"=\r\n;,\0\xC3", random.bounded(1, 9)); break;
                    }
                    // A truncate at 0 can empty the array. Putting back one byte keeps the next
                    // random.bounded call within a non-empty range.
                    if (bytes.isEmpty())
                        bytes = "x";
                }
                try {
                    if (name.endsWith(QLatin1String(".vcf"))) {
                        (void)Exchange::VcardRecordReader().read(bytes, name, std::nullopt);
                    } else {
                        // CSV files go through the same steps as the import window: read the
                        // table, guess the collection (contacts when none is found), guess the
                        // mapping, build the records.
                        const Exchange::CsvTable table = Exchange::readCsvTable(bytes, QString());
                        const auto collection = Exchange::guessCsvCollection(table.header).value_or(Collection::Contacts);
                        (void)Exchange::csvRecords(collection, table, Exchange::guessCsvMapping(collection, table.header));
                    }
                } catch (const DbError &e) {
                    // A refusal must always carry a message.
                    QVERIFY(!e.description().isEmpty());
                    ++refused;
                }
            }
        }
        // At least one variant must be refused, which shows the changes reach the error paths.
        QVERIFY(refused > 0);
    }

    void onlyRegularFilesAreRead()
    {
        // The temporary folder and the pipe in it are removed when dir leaves scope.
        QTemporaryDir dir;
        const QString fifo = dir.filePath(QStringLiteral("rør.csv"));
        // mkfifo creates a named pipe with no writer. readImport must refuse it with a message
        // rather than read from it.
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QVERIFY(!errorOf([&] { (void)Exchange::readImport(fifo); }).isEmpty());
        // /dev/zero is a device that never ends, and it must be refused too.
        QVERIFY(!errorOf([&] { (void)Exchange::readImport(QStringLiteral("/dev/zero")); }).isEmpty());
        // A folder is refused with a message containing "Mappen".
        QVERIFY(errorOf([&] { (void)Exchange::readImport(dir.path()); }).contains(QStringLiteral("Mappen")));
    }

    // A cancel after some records were written leaves none, children neither.
    void cancelWritesNothing()
    {
        test::TestDb t;
        QByteArray main = "Nr.;Titel\r\n";
        QByteArray actors = "Nr.;Navn\r\n";
        // 1200 films, each with one actor row in the sibling file.
        for (int i = 1; i <= 1200; ++i) {
            main += QByteArray::number(i) + ";Film " + QByteArray::number(i) + "\r\n";
            actors += QByteArray::number(i) + ";Skuespiller\r\n";
        }
        writeFile(QDir(t.folder()).filePath(QStringLiteral("film.csv")), main);
        writeFile(QDir(t.folder()).filePath(QStringLiteral("film-medvirkende.csv")), actors);
        const CollectionImport import = Exchange::readImport(QDir(t.folder()).filePath(QStringLiteral("film.csv")), Collection::Video);
        // The last film carries its one VMEDVIRK child, which shows the sibling file was matched
        // to film.csv.
        QCOMPARE(import.records.at(1199).children.value(QStringLiteral("VMEDVIRK")).size(), 1);
        QVERIFY(!errorOf([&] {
                     // The callback returns false once done reaches 900, which stops the write
                     // partway. writeImport then throws a DbError, so errorOf returns a message.
                     Exchange::writeImport(t.db(), import, true, [](qint64 done, qint64) { return done < 900; });
                 }).isEmpty());
        // Neither films nor actors remain, so the rows written before the stop are all taken back.
        QCOMPARE(t.count(QStringLiteral("VFILM")), 0);
        QCOMPARE(t.count(QStringLiteral("VMEDVIRK")), 0);
    }
};

// Runs the tests with a QCoreApplication and no GUI, which is enough for applicationPid and the
// file tests.
QTEST_GUILESS_MAIN(TestImport)
#include "tst_import.moc"
