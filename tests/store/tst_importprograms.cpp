// SPDX-License-Identifier: GPL-3.0-or-later
// Tests: films, albums and games read from Tellico, GCstar, Data Crow and Griffith files, and hostile files refused.

#include "collectionimport.h"
#include "dberror.h"
#include "importreader.h"
#include "xmlrecords.h"
#include "zipread.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <zip.h>

using namespace fjk;
using namespace fjk::Exchange;

namespace {

// How long a refusal may take at most: generous, only a guard against a
// reader that works its way through a bomb. The figures are in the bench.
constexpr qint64 RefusalBoundMs = 5000;

QByteArray fixture(const QString &name)
{
    QFile f(QStringLiteral(FJK_TEST_DATA "/programs/") + name);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("fixture %s missing", qPrintable(name));
    return f.readAll();
}

// A zip as Tellico writes its ".tc" files, made with libzip from members in memory.
QByteArray zipped(const QList<std::pair<QByteArray, QByteArray>> &members)
{
    // The temporary directory and the archive in it are removed when this function returns, so the
    // finished zip is read back into memory before that happens.
    QTemporaryDir dir;
    const QByteArray path = dir.filePath(QStringLiteral("samling.tc")).toLocal8Bit();
    int error = 0;
    // ZIP_TRUNCATE empties any existing file of that name, so each call starts from an empty
    // archive; on failure libzip leaves its error code in error.
    zip_t *archive = zip_open(path.constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        qFatal("zip_open: %d", error);
    for (const auto &[name, bytes] : members) {
        // The last argument 0 tells libzip not to free the buffer, so it reads straight from each
        // member's QByteArray. Those bytes must stay alive until zip_close, which holds because
        // the caller keeps members for the whole call.
        zip_source_t *source = zip_source_buffer(archive, bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0);
        if (!source || zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8) < 0)
            qFatal("zip_file_add: %s", zip_strerror(archive));
    }
    // libzip compresses and writes the members only at zip_close, so a failed write shows up here
    // rather than at zip_file_add.
    if (zip_close(archive) != 0)
        qFatal("zip_close failed");
    QFile f(QString::fromLocal8Bit(path));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("zip not written");
    return f.readAll();
}

// Wraps XML as the single member "tellico.xml" of a zip, the layout a ".tc" file has; cases that
// need a zip without that member call zipped directly.
QByteArray tellicoFile(const QByteArray &xml)
{
    return zipped({{"tellico.xml", xml}});
}

// Asks each registered reader in turn and returns the first that claims the file by path and
// contents, so the order of recordReaders decides when two could match; null when none does.
const RecordReader *readerFor(const QString &path, const QByteArray &bytes)
{
    for (const RecordReader *reader : recordReaders())
        if (reader->recognizes(path, bytes))
            return reader;
    return nullptr;
}

// Reads the bytes with the reader readerFor picks and passes the optional collection choice
// through; when no reader recognizes the file it throws a DbError numbered 0.
CollectionImport readAs(const QString &path, const QByteArray &bytes, std::optional<Collection> collection = {})
{
    const RecordReader *reader = readerFor(path, bytes);
    if (!reader)
        throw DbError(0, QStringLiteral("no reader for ") + path);
    return reader->read(bytes, path, collection);
}

// A record's fields as "COLUMN=value" in column order, for one comparison.
QStringList fieldsOf(const ImportRecord &record)
{
    QStringList out;
    for (auto it = record.fields.cbegin(); it != record.fields.cend(); ++it)
        out << it.key() + QLatin1Char('=') + it.value();
    // Sorting makes the result independent of the order in which the map yields its keys, so an
    // expected list is simply written in sorted order.
    out.sort();
    return out;
}

// A record's child rows of one table as "COLUMN=value|COLUMN=value" each.
QStringList childrenOf(const ImportRecord &record, const QString &table)
{
    QStringList out;
    // value() on a missing table gives an empty list, so a record without that child table yields
    // an empty QStringList rather than an error.
    for (const ImportFields &row : record.children.value(table)) {
        QStringList cells;
        for (auto it = row.cbegin(); it != row.cend(); ++it)
            cells << it.key() + QLatin1Char('=') + it.value();
        // Cells are sorted within a row, but rows keep their order, so a test checks the order of
        // cast members or tracks while ignoring the order of columns inside each one.
        cells.sort();
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

QByteArray zeros(qint64 size)
{
    // Zeros compress to almost nothing, which lets a member far above the unpacked-size cap fit in
    // a small archive.
    return QByteArray(static_cast<qsizetype>(size), '\0');
}

// Sets the unpacked size the archive claims for its (one) member, in the local
// header and the central directory, as a bomb that hides its size would.
void understate(QByteArray &zip, quint32 size)
{
    // Writes size as four little-endian bytes, the byte order zip headers use.
    const auto put = [&zip, size](qsizetype at) {
        for (int i = 0; i < 4; ++i)
            zip[at + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
    };
    // Finds the local file header and the central directory entry by their signatures; with one
    // member there is one of each, and the central directory comes after the data.
    const qsizetype local = zip.indexOf(QByteArrayLiteral("PK\x03\x04"));
    const qsizetype central = zip.indexOf(QByteArrayLiteral("PK\x01\x02"));
    QVERIFY(local >= 0 && central > local);
    // The uncompressed size sits 22 bytes into a local header and 24 bytes into a central
    // directory entry. Both are overwritten so the two records agree, and the lie shows only when
    // the member is unpacked.
    put(local + 22);
    put(central + 24);
}

} // namespace

class TestImportPrograms : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void recognizes_data();
    void recognizes();
    void tellicoFilms();
    void tellicoAlbums();
    void tellicoGamesFromPlainXml();
    void gcstar();
    void dataCrow();
    void griffith();
    void lineBreaksInOneLineFields();
    void conversions_data();
    void conversions();
    void hostile_data();
    void hostile();
    void cancelStopsReading();

private:
    // Built once in initTestCase and copied by hostile_data, which runs later.
    QByteArray m_bomb; // a zip whose one member unpacks to more than the cap
};

void TestImportPrograms::initTestCase()
{
    // The member is 1 MiB of zeros beyond ZipMemberLimit, so it only just passes the cap.
    // initTestCase runs before any data function, so m_bomb is ready when hostile_data needs it.
    m_bomb = zipped({{"tellico.xml", zeros(ZipMemberLimit + 1024 * 1024)}});
    // Checks that the archive stays under 1 MiB although its member unpacks past the cap, the
    // mismatch between file size and unpacked size that the bomb cases rely on.
    QVERIFY(m_bomb.size() < 1024 * 1024);
}

void TestImportPrograms::recognizes_data()
{
    // Each row gives a file name, its bytes and the format name the chosen reader must report.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("format");

    QTest::newRow("tellico zip") << "film.tc" << tellicoFile(fixture(QStringLiteral("tellico-video.xml"))) << "Tellico";
    // The same zip under a ".zip" name must reach the same reader, and the next rows do the same
    // for XML under other names, so recognition cannot rest on the extension alone.
    QTest::newRow("tellico zip, other name")
        << "kopi.zip" << tellicoFile(fixture(QStringLiteral("tellico-video.xml"))) << "Tellico";
    QTest::newRow("tellico xml") << "spil.xml" << fixture(QStringLiteral("tellico-games.xml")) << "Tellico";
    QTest::newRow("gcstar") << "film.gcs" << fixture(QStringLiteral("gcstar-films.gcs")) << "GCstar";
    QTest::newRow("gcstar, other name") << "musik.xml" << fixture(QStringLiteral("gcstar-music.gcs")) << "GCstar";
    // Both exports share one file name, so only their contents can set them apart from the other
    // XML rows.
    QTest::newRow("data crow 4") << "export.xml" << fixture(QStringLiteral("datacrow-movies.xml")) << "Data Crow";
    QTest::newRow("data crow 5") << "export.xml" << fixture(QStringLiteral("datacrow-music5.xml")) << "Data Crow";
    QTest::newRow("griffith") << "griffith.xml" << fixture(QStringLiteral("griffith.xml")) << "Griffith";
    QTest::newRow("csv") << "film.csv" << QByteArray("TITEL;ARSTAL\nFesten;1998\n") << "CSV";
    QTest::newRow("vcard") << "a.vcf" << QByteArray("BEGIN:VCARD\nVERSION:3.0\nFN:A\nEND:VCARD\n") << "vCard";
    // No program's reader takes it: it falls to the CSV reader of last resort.
    QTest::newRow("other xml") << "a.xml" << QByteArray("<?xml version=\"1.0\"?><root><book/></root>") << "CSV";
}

void TestImportPrograms::recognizes()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, format);
    // A null reader compares as an empty string, so a file no reader takes fails the row with a
    // readable mismatch instead of a crash.
    const RecordReader *reader = readerFor(path, bytes);
    QCOMPARE(reader ? reader->format() : QString(), format);
}

void TestImportPrograms::tellicoFilms()
{
    const CollectionImport import =
        readAs(QStringLiteral("/hjem/lis/film.tc"), tellicoFile(fixture(QStringLiteral("tellico-video.xml"))),
               Collection::Music); // the file says what it holds; the choice is not asked
    // Music was passed in, but the type stated in the file decides.
    QCOMPARE(import.collection, Collection::Video);
    QCOMPARE(import.format, QStringLiteral("Tellico"));
    QCOMPARE(import.records.size(), 2);

    const ImportRecord &festen = import.records.at(0);
    // The record carries its line number in the source XML, 30 for the first entry of this
    // fixture; editing the fixture moves it.
    QCOMPARE(festen.line, 30);
    QCOMPARE(fieldsOf(festen),
             (QStringList{"ARSTAL=1998", "GENRE=Drama", "INSTRUKTOR=Thomas Vinterberg", "MEDIE=DVD",
                          "NOTER=Købt i Føtex.\nSe den igen til jul.\n\nHelge fylder 60 år, og familien samles på "
                          "hotellet.",
                          "PRODUCENT=Birgitte Hald", "SPILLETID=105", "STJERNER=4", "TITEL=Festen",
                          "UDLDATO=2024-03-01", "UDLNAVN=Søren Ågård"}));
    QCOMPARE(childrenOf(festen, QStringLiteral("VMEDVIRK")),
             (QStringList{"KOMMENTAR=Christian|NAVN=Ulrich Thomsen", "KOMMENTAR=Helge|NAVN=Henning Moritzen",
                          "KOMMENTAR=Helene|NAVN=Paprika Steen"}));

    const ImportRecord &olsen = import.records.at(1);
    // The second film is rated 5 and not lent, so the loan field is absent altogether rather than
    // present and empty.
    QCOMPARE(olsen.fields.value(QStringLiteral("STJERNER")), QStringLiteral("5"));
    QVERIFY(!olsen.fields.contains(QStringLiteral("UDLNAVN")));
    // The second cast row has only a name, so its child row has no KOMMENTAR key at all.
    QCOMPARE(childrenOf(olsen, QStringLiteral("VMEDVIRK")),
             (QStringList{"KOMMENTAR=Egon Olsen|NAVN=Ove Sprogøe", "NAVN=Morten Grunwald"}));

    // captions and unused are filled per import, not per record; unused holds the source fields no
    // column took, here only one.
    QVERIFY(import.captions.contains(QStringLiteral("cast")));
    QVERIFY(import.captions.contains(QStringLiteral("loan")));
    QCOMPARE(import.unused, QStringList{QStringLiteral("certification")});
}

void TestImportPrograms::tellicoAlbums()
{
    const CollectionImport import =
        readAs(QStringLiteral("musik.tc"), tellicoFile(fixture(QStringLiteral("tellico-music.xml"))));
    QCOMPARE(import.collection, Collection::Music);
    QCOMPARE(import.records.size(), 2);

    // Rated 8 of the file's 10: four of our five stars. 4:12 + 3:05 + 5:40 is 12:57.
    const ImportRecord &gnags = import.records.at(0);
    QCOMPARE(fieldsOf(gnags),
             (QStringList{"ANTALNUMRE=3", "ARSTAL=1984", "GENRE=Pop/rock", "GRUPPE=Gnags", "MEDIE=Compact Disc",
                          "NOTER=Originaludgaven.", "PRODUCENT=Genlyd", "SPILLETID=13", "STJERNER=4",
                          "TITEL=Kald det kærlighed", "optGRUPPE=1"}));
    QCOMPARE(childrenOf(gnags, QStringLiteral("MSANGE")),
             (QStringList{"LAENGDE=4:12|NUMMER=1|TITEL=Under bøgen", "LAENGDE=3:05|NUMMER=2|TITEL=Safari",
                          "LAENGDE=5:40|NUMMER=3|TITEL=Slingrer ned ad Vestergade"}));

    const ImportRecord &mixed = import.records.at(1);
    // The single-artist album has optGRUPPE 1; this mixed one has 2 and gives each track its own
    // GRUPPE. Its second track has no length, so it has no LAENGDE.
    QCOMPARE(mixed.fields.value(QStringLiteral("optGRUPPE")), QStringLiteral("2"));
    QCOMPARE(mixed.fields.value(QStringLiteral("UDLNAVN")), QStringLiteral("Mette Jørgensen"));
    QCOMPARE(mixed.fields.value(QStringLiteral("UDLDATO")), QStringLiteral("2023-12-24"));
    QCOMPARE(childrenOf(mixed, QStringLiteral("MSANGE")),
             (QStringList{"GRUPPE=Bjarne Liller|LAENGDE=3:01|NUMMER=1|TITEL=Hvorfor er lykken så lunefuld",
                          "GRUPPE=Kandis|NUMMER=2|TITEL=Skuldrene på ryggen"}));
}

void TestImportPrograms::tellicoGamesFromPlainXml()
{
    // Unzipped XML under an ".xml" name is read by the same reader as the zipped files, and the
    // file's collection type gives the games collection.
    const CollectionImport import = readAs(QStringLiteral("spil.xml"), fixture(QStringLiteral("tellico-games.xml")));
    QCOMPARE(import.collection, Collection::ProgramsGames);
    QCOMPARE(import.records.size(), 1);
    QCOMPARE(fieldsOf(import.records.at(0)),
             (QStringList{"ARSTAL=1997", "GENRE=Platform", "NOTER=Troldens eventyr på junglefloden.",
                          "PLATFORM=PlayStation", "PRODUCENT=ITE Media", "STJERNER=2", "TITEL=Hugo: Jungle Island",
                          "optTYPE=1"}));
    QCOMPARE(import.unused, QStringList{QStringLiteral("completed")});
}

void TestImportPrograms::gcstar()
{
    const CollectionImport films = readAs(QStringLiteral("film.gcs"), fixture(QStringLiteral("gcstar-films.gcs")));
    QCOMPARE(films.collection, Collection::Video);
    QCOMPARE(films.records.size(), 2);
    QCOMPARE(fieldsOf(films.records.at(0)),
             (QStringList{"ARSTAL=2013", "GENRE=Drama", "HJEMMESIDE=https://www.imdb.com/title/tt2106476/",
                          "INSTRUKTOR=Thomas Vinterberg", "MEDIE=Blu-ray",
                          "NOTER=Stærk film & god snak bagefter.\n\nEn pædagog bliver uskyldigt anklaget.",
                          "SPILLETID=115", "STJERNER=5", "TITEL=Jagten", "UDLDATO=2024-03-14", "UDLNAVN=Jens Ærø"}));
    QCOMPARE(childrenOf(films.records.at(0), QStringLiteral("VMEDVIRK")),
             (QStringList{"KOMMENTAR=Lucas|NAVN=Mads Mikkelsen", "KOMMENTAR=Theo|NAVN=Thomas Bo Larsen"}));
    // Not rated (0) and not lent ("none"): nothing stored for either.
    QCOMPARE(fieldsOf(films.records.at(1)),
             (QStringList{"ARSTAL=1978", "INSTRUKTOR=Erik Balling", "MEDIE=DVD", "SPILLETID=150", "TITEL=Matador"}));
    // Source fields with no matching column, such as image and country, are reported in unused
    // rather than dropped silently.
    QVERIFY(films.unused.contains(QStringLiteral("image")));
    QVERIFY(films.unused.contains(QStringLiteral("country")));

    const CollectionImport music = readAs(QStringLiteral("musik.gcs"), fixture(QStringLiteral("gcstar-music.gcs")));
    QCOMPARE(music.collection, Collection::Music);
    QCOMPARE(fieldsOf(music.records.at(0)),
             (QStringList{"ANTALNUMRE=3", "ARSTAL=1983", "GENRE=Rock", "GRUPPE=Kim Larsen",
                          "HJEMMESIDE=http://www.discogs.com/release/1234", "MEDIE=Vinyl",
                          "NOTER=Lidt ridset på side B.", "PRODUCENT=Medley", "SPILLETID=40", "STJERNER=3",
                          "TITEL=Midt om natten", "optGRUPPE=1"}));
    QCOMPARE(childrenOf(music.records.at(0), QStringLiteral("MSANGE")),
             (QStringList{"LAENGDE=4:33|NUMMER=1|TITEL=Midt om natten", "LAENGDE=3:49|NUMMER=2|TITEL=Papirsklip",
                          "LAENGDE=2:07|NUMMER=3|TITEL=Susan Himmelblå"}));

    const CollectionImport games = readAs(QStringLiteral("spil.gcs"), fixture(QStringLiteral("gcstar-games.gcs")));
    QCOMPARE(games.collection, Collection::ProgramsGames);
    QCOMPARE(fieldsOf(games.records.at(0)),
             (QStringList{"ARSTAL=2018", "GENRE=Sandkasse", "HJEMMESIDE=https://www.mobygames.com/game/minecraft",
                          "NOTER=Byg og overlev i en verden af klodser.", "PLATFORM=Nintendo Switch",
                          "PRODUCENT=Mojang Studios", "STJERNER=5", "TITEL=Minecraft", "UDLDATO=2024-05-01",
                          "UDLNAVN=Oskar", "optTYPE=1"}));
}

void TestImportPrograms::dataCrow()
{
    // The fixture's loan date of 2024-02-29 checks that a leap day survives date conversion.
    const CollectionImport films =
        readAs(QStringLiteral("export.xml"), fixture(QStringLiteral("datacrow-movies.xml")));
    QCOMPARE(films.collection, Collection::Video);
    QCOMPARE(films.format, QStringLiteral("Data Crow"));
    QCOMPARE(fieldsOf(films.records.at(0)),
             (QStringList{"ARSTAL=2007", "GENRE=Crime", "HJEMMESIDE=https://www.dr.dk/", "INSTRUKTOR=Birger Larsen",
                          "MEDIE=DVD", "NOTER=En kriminalkommissær på sin sidste dag.", "SPILLETID=118", "STJERNER=4",
                          "TITEL=Forbrydelsen", "UDLDATO=2024-02-29", "UDLNAVN=Bodil Østergaard"}));
    QCOMPARE(childrenOf(films.records.at(0), QStringLiteral("VMEDVIRK")),
             (QStringList{"NAVN=Sofie Gråbøl", "NAVN=Lars Mikkelsen"}));

    const CollectionImport music =
        readAs(QStringLiteral("export.xml"), fixture(QStringLiteral("datacrow-music5.xml")));
    QCOMPARE(music.collection, Collection::Music);
    QCOMPARE(music.records.size(), 1);
    // SPILLETID=5 agrees with the two track lengths below, 3:55 + 1:05 = 5:00.
    QCOMPARE(fieldsOf(music.records.at(0)),
             (QStringList{"ANTALNUMRE=2", "ARSTAL=2001", "GENRE=Folk", "GRUPPE=Tina Dickow", "MEDIE=CD",
                          "SPILLETID=5", "STJERNER=3", "TITEL=Dage og nætter & andre sange", "optGRUPPE=1"}));
    QCOMPARE(childrenOf(music.records.at(0), QStringLiteral("MSANGE")),
             (QStringList{"LAENGDE=3:55|NUMMER=1|TITEL=Count To Ten", "LAENGDE=1:05|NUMMER=2|TITEL=Welcome Back Colour"}));

    const CollectionImport software =
        readAs(QStringLiteral("export.xml"), fixture(QStringLiteral("datacrow-software.xml")));
    QCOMPARE(software.collection, Collection::ProgramsGames);
    // This software record gets optTYPE 2, while the next record in the same file gets 1, so the
    // type is decided per record.
    QCOMPARE(fieldsOf(software.records.at(0)),
             (QStringList{"ARSTAL=2022", "GENRE=Office", "MEDIE=Download", "NOTER=Kontorpakke.", "PLATFORM=Linux",
                          "PRODUCENT=The Document Foundation", "STJERNER=5", "TITEL=LibreOffice", "VERSION=7.4",
                          "optTYPE=2"}));
    QCOMPARE(software.records.at(1).fields.value(QStringLiteral("optTYPE")), QStringLiteral("1"));

    // Films and albums in one file: the user's choice takes the albums, the film is counted aside.
    QByteArray both = fixture(QStringLiteral("datacrow-movies.xml"));
    const QByteArray album = fixture(QStringLiteral("datacrow-music5.xml"));
    // Cuts the first album element out of the music export. The 14 added is the length of
    // "</music-album>", so the closing tag is included in the cut.
    const qsizetype from = album.indexOf("<music-album>");
    const qsizetype to = album.indexOf("</music-album>") + 14;
    // Inserts the album just before the root's closing tag, giving one export that holds films and
    // an album.
    both.insert(both.indexOf("</data-crow-objects>"), album.mid(from, to - from));
    // With Music chosen, only the album becomes a record, and the film is reported in unused as a
    // count instead.
    const CollectionImport chosen = readAs(QStringLiteral("export.xml"), both, Collection::Music);
    QCOMPARE(chosen.collection, Collection::Music);
    QCOMPARE(chosen.records.size(), 1);
    QCOMPARE(chosen.records.at(0).fields.value(QStringLiteral("GRUPPE")), QStringLiteral("Tina Dickow"));
    QVERIFY(chosen.unused.contains(QStringLiteral("1 post af en anden slags")));
}

void TestImportPrograms::griffith()
{
    const CollectionImport import = readAs(QStringLiteral("griffith.xml"), fixture(QStringLiteral("griffith.xml")));
    QCOMPARE(import.collection, Collection::Video);
    QCOMPARE(import.records.size(), 2);
    // NOTER gathers the language and colour values under their labels, ahead of the plot, with
    // blank lines between the parts.
    QCOMPARE(fieldsOf(import.records.at(0)),
             (QStringList{"ARSTAL=2000", "GENRE=Comedy", "HJEMMESIDE=http://www.imdb.com/title/tt0236027",
                          "INSTRUKTOR=Anders Thomas Jensen", "MEDIE=DVD",
                          "NOTER=Language: \nDanish\n\nColor: \nColor\n\nFire småkriminelle flygter til landet og "
                          "åbner en restaurant.",
                          "NUMMER=12", "PRODUCENT=Zentropa", "SPILLETID=109", "STJERNER=4",
                          "TITEL=Flickering Lights"}));
    // The fourth actor has no role, so no KOMMENTAR; the other rows keep the file's order.
    QCOMPARE(childrenOf(import.records.at(0), QStringLiteral("VMEDVIRK")),
             (QStringList{"KOMMENTAR=Torkild|NAVN=Søren Pilmark", "KOMMENTAR=Peter|NAVN=Ulrich Thomsen",
                          "KOMMENTAR=Arne|NAVN=Mads Mikkelsen", "NAVN=Nikolaj Lie Kaas"}));
    // No title of its own: the original title stands in.
    QCOMPARE(import.records.at(1).fields.value(QStringLiteral("TITEL")), QStringLiteral("Adams æbler"));
    QVERIFY(import.unused.contains(QStringLiteral("country")));
}

void TestImportPrograms::lineBreaksInOneLineFields()
{
    // A title broken over lines (as &#10; or a tab) becomes one line and is
    // noted; a note keeps its lines.
    const QByteArray gcs = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<collection type=\"GCfilms\">\n"
                           " <item title=\"Den&#10;skaldede&#9;frække\" director=\"Bo\">\n"
                           "  <comment>Første linje\nAnden linje</comment>\n  <actors><line><col>Ib\nHansen</col>"
                           "<col>Far</col></line></actors>\n </item>\n</collection>\n";
    const CollectionImport import = readAs(QStringLiteral("brud.gcs"), gcs);
    const ImportRecord &film = import.records.at(0);
    QCOMPARE(film.fields.value(QStringLiteral("TITEL")), QStringLiteral("Den skaldede frække"));
    QCOMPARE(film.fields.value(QStringLiteral("NOTER")), QStringLiteral("Første linje\nAnden linje"));
    QCOMPARE(childrenOf(film, QStringLiteral("VMEDVIRK")), QStringList{QStringLiteral("KOMMENTAR=Far|NAVN=Ib Hansen")});
    // cleaned names each one-line field that had to be changed, with child fields prefixed by
    // their table, as in "VMEDVIRK.NAVN". NOTER is not listed because notes may keep their lines.
    QCOMPARE(film.cleaned, (QStringList{QStringLiteral("TITEL"), QStringLiteral("VMEDVIRK.NAVN")}));
}

void TestImportPrograms::conversions_data()
{
    // Each row names a conversion, the input text and the expected output; an empty expected value
    // means the input is rejected.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");

    QTest::newRow("year alone") << "year" << "1982" << "1982";
    QTest::newRow("year in a date") << "year" << "Nov 09, 2004" << "2004";
    QTest::newRow("year dd/mm/yyyy") << "year" << "25/04/2001" << "2001";
    // A bare five-digit number yields no year rather than part of one.
    QTest::newRow("no year") << "year" << "12345" << "";
    QTest::newRow("minutes bare") << "minutes" << "102" << "102";
    QTest::newRow("minutes with unit") << "minutes" << "102 min" << "102";
    // 1 h 42 m gives 60 + 42 = 102 minutes.
    QTest::newRow("hours and minutes") << "minutes" << "1h 42m" << "102";
    // With three parts, the first is hours and seconds are dropped: 1:42:00 gives 102.
    QTest::newRow("h:mm:ss") << "minutes" << "1:42:00" << "102";
    // With two parts, the first counts as minutes, so 52:18 gives 52 and not 52 hours.
    QTest::newRow("album m:ss") << "minutes" << "52:18" << "52";
    QTest::newRow("not a time") << "minutes" << "lang" << "";
    // An hour count too large to convert yields empty instead of a wrapped number.
    QTest::newRow("minutes out of range") << "minutes" << "99999999999h 5m" << "";
    // With the seconds flag, 10140 / 60 = 169 minutes.
    QTest::newRow("seconds") << "seconds" << "10140" << "169";
    // The largest qint64 value of seconds is rejected, not passed on.
    QTest::newRow("seconds out of range") << "seconds" << "9223372036854775807" << "";
    QTest::newRow("length m:ss") << "length" << "5:17" << "5:17";
    QTest::newRow("length h:mm:ss") << "length" << "0:03:27" << "3:27";
    // A bare number counts as seconds: 207 s is 3 min 27 s.
    QTest::newRow("length seconds") << "length" << "207" << "3:27";
    // Hours are folded into minutes: 1 h 2 min gives 62:03.
    QTest::newRow("length long") << "length" << "1:02:03" << "62:03";
    // Text that is not a time is kept unchanged, unlike minutesOf, which returns empty for it.
    QTest::newRow("length text kept") << "length" << "ca. 3 min" << "ca. 3 min";
    // The rows fit halving and rounding half up: 7 → 3.5 → 4, 1 → 0.5 → 1, 8 → 4 and 10 → 5.
    QTest::newRow("stars of 10") << "stars10" << "7" << "4";
    QTest::newRow("stars lowest") << "stars10" << "1" << "1";
    QTest::newRow("stars top") << "stars10" << "10" << "5";
    // 0 means unrated and gives no stars rather than zero.
    QTest::newRow("stars unrated") << "stars10" << "0" << "";
    QTest::newRow("stars with scale") << "stars10" << "8 / 10" << "4";
    QTest::newRow("stars of 5") << "stars5" << "3" << "3";
    // Values above the scale are clamped to 5, even 1e308.
    QTest::newRow("stars too high") << "stars5" << "9" << "5";
    QTest::newRow("stars far too high") << "stars5" << "1e308" << "5";
    QTest::newRow("date iso") << "date" << "2012-10-12" << "2012-10-12";
    // Day-first dates with slashes or dots become ISO, and single-digit day and month are padded.
    QTest::newRow("date gcstar") << "date" << "14/03/2024" << "2024-03-14";
    QTest::newRow("date danish") << "date" << "1.5.2024" << "2024-05-01";
    // There is no 31 February, so the date is rejected rather than rolled into March.
    QTest::newRow("date impossible") << "date" << "31/02/2024" << "";
}

void TestImportPrograms::conversions()
{
    QFETCH(QString, kind);
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QString got;
    // Any kind not listed above falls through to isoDate; "date" is the only such kind in the
    // data.
    if (kind == QLatin1String("year"))
        got = yearOf(input);
    else if (kind == QLatin1String("minutes"))
        got = minutesOf(input);
    else if (kind == QLatin1String("seconds"))
        got = minutesOf(input, true);
    else if (kind == QLatin1String("length"))
        got = songLength(input);
    else if (kind == QLatin1String("stars10"))
        got = starsOf(input, 10);
    else if (kind == QLatin1String("stars5"))
        got = starsOf(input, 5);
    else
        got = isoDate(input);
    QCOMPARE(got, expected);
}

void TestImportPrograms::hostile_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");

    // Fixtures are read and bombs built once here and shared by the rows below.
    const QByteArray tellico = tellicoFile(fixture(QStringLiteral("tellico-video.xml")));
    QByteArray lyingBomb = m_bomb;
    // The copy claims 4096 bytes unpacked while it holds far more, so a size check based on the
    // headers alone lets it through.
    understate(lyingBomb, 4096);
    const QByteArray gcs = fixture(QStringLiteral("gcstar-films.gcs"));

    // The message column holds a fragment that must appear in the error text; hostile checks
    // containment, not equality.
    QTest::newRow("zip bomb") << "bombe.tc" << m_bomb << "fylder udpakket mere end 64 MB";
    QTest::newRow("zip bomb hiding its size") << "bombe.tc" << lyingBomb << "mere, end arkivet siger";
    // Half a zip loses the central directory stored at its end.
    QTest::newRow("zip cut short") << "halv.tc" << tellico.left(tellico.size() / 2) << "ødelagt eller afkortet";
    QTest::newRow("zip without tellico.xml")
        << "andet.tc" << zipped({{"noget.xml", "<a/>"}}) << "arkivet indeholder ikke tellico.xml";
    // The expected refusal is about XML, so a ".tc" that is not a zip is tried as plain XML.
    QTest::newRow("tc that is no zip") << "tekst.tc" << QByteArray("Det her er ikke en samling.")
                                       << "ikke gyldig XML";

    // The entity "a" is 20 characters, and each of b to k holds ten references to the one before
    // it, so &k; would expand to 20 × 10^10 characters. The expected refusal targets any entity
    // declarations, so no expansion has to start.
    QByteArray laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE tellico [\n<!ENTITY a \"hahahahahahahahahaha\">\n";
    for (char c = 'b'; c <= 'k'; ++c)
        laughs += QByteArray("<!ENTITY ") + c + " \"" + QByteArray("&").append(char(c - 1)).append(';').repeated(10)
                  + "\">\n";
    laughs += "]>\n<tellico xmlns=\"http://periapsis.org/tellico/\"><collection type=\"3\"><entry id=\"1\">"
              "<title>&k;</title></entry></collection></tellico>\n";
    QTest::newRow("xml bomb") << "latter.tc" << tellicoFile(laughs) << "egne XML-entiteter";
    // An external SYSTEM entity gets the same refusal as internal ones, so the referenced file is
    // never opened.
    QTest::newRow("external entity")
        << "ekstern.gcs"
        << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE collection [<!ENTITY pw SYSTEM \"file:///etc/passwd\">]>\n"
                      "<collection type=\"GCfilms\"><item title=\"&pw;\"/></collection>\n")
        << "egne XML-entiteter";

    QByteArray deep = "<?xml version=\"1.0\"?>\n<tellico xmlns=\"http://periapsis.org/tellico/\">"
                      "<collection type=\"3\">";
    // 200000 unclosed entry elements. The expected message names the depth limit, so depth must be
    // caught long before the missing end of input is noticed.
    deep += QByteArray("<entry>").repeated(200000);
    QTest::newRow("deep nesting") << "dyb.tc" << tellicoFile(deep) << "mere end 64 lag";

    QByteArray nul = gcs;
    // The explicit length of 17 keeps the embedded NUL, which a plain C string literal would cut
    // off; the expected message names the line where it sits.
    nul.replace("Thomas Vinterberg", QByteArray("Thomas\0Vinterberg", 17));
    QTest::newRow("NUL") << "nul.gcs" << nul << "Linje 14";
    QByteArray latin1 = gcs;
    // \xC6 followed by "r", and a lone \xF8, are not valid UTF-8 sequences, so decoding has to
    // fail.
    latin1.replace("Jens Ærø", "Jens \xC6r\xF8");
    QTest::newRow("bad encoding") << "tegn.gcs" << latin1 << "passer til dens tegnsæt";
    // The file is cut just before the cast element, in the middle of the first item.
    QTest::newRow("cut short") << "halv.gcs" << gcs.left(gcs.indexOf("<actors>")) << "afkortet";
    // Both files state a collection type outside films, music and games, so they are refused by
    // kind even though they are well formed.
    QTest::newRow("books from tellico")
        << "bøger.tc"
        << tellicoFile("<?xml version=\"1.0\"?><tellico xmlns=\"http://periapsis.org/tellico/\" syntaxVersion=\"11\">"
                       "<collection type=\"2\" title=\"Bøger\"/></tellico>")
        << "kun film, musik og videospil";
    QTest::newRow("coins from gcstar") << "mønter.gcs"
                                       << QByteArray("<?xml version=\"1.0\"?><collection type=\"GCcoins\"></collection>")
                                       << "kun film, musik og spil";
}

void TestImportPrograms::hostile()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    // The timer covers recognition and the read, so a reader that grinds through a bomb fails on
    // time even if it refuses the file in the end.
    QElapsedTimer timer;
    timer.start();
    QString description;
    // A file that reads without throwing leaves description empty, which then fails the message
    // checks.
    try {
        (void)readAs(path, bytes);
    } catch (const DbError &e) {
        description = e.description();
    }
    QVERIFY2(timer.elapsed() < RefusalBoundMs, qPrintable(QString::number(timer.elapsed())));
    QVERIFY2(description.contains(message), qPrintable(description));
    // Every refusal must name the file and end with the common sentence saying nothing was
    // imported, besides the reason it gives.
    QVERIFY2(description.contains(path), qPrintable(description));
    QVERIFY2(description.contains(QStringLiteral("Der er intet importeret.")), qPrintable(description));
}

void TestImportPrograms::cancelStopsReading()
{
    QByteArray xml = "<?xml version=\"1.0\"?><tellico xmlns=\"http://periapsis.org/tellico/\"><collection type=\"3\">";
    // 3000 entries give the reader enough work to report progress more than twice.
    for (int i = 0; i < 3000; ++i)
        xml += "<entry id=\"" + QByteArray::number(i) + "\"><title>Film</title><casts><cast><column>A</column>"
               "<column>B</column></cast></casts></entry>";
    xml += "</collection></tellico>";
    int calls = 0;
    // The callback returns whether to go on. The first call returns true and the second returns
    // false because calls has reached 2. done <= total also stops reading if a report ever goes
    // past the total.
    const Progress stop = [&calls](qint64 done, qint64 total) {
        ++calls;
        return done <= total && calls < 2;
    };
    int number = 0;
    // The name ends in ".tc" but the bytes are plain XML, so readerFor must pick the reader by
    // contents; no collection is chosen.
    try {
        (void)readerFor(QStringLiteral("a.tc"), xml)->read(xml, QStringLiteral("a.tc"), std::nullopt, stop);
    } catch (const DbError &e) {
        number = e.number();
    }
    // Cancelling must surface as a DbError numbered FileDialogCancelled, and calls staying at 2
    // shows the reader asked no more after being told to stop.
    QCOMPARE(number, ErrorNo::FileDialogCancelled);
    QCOMPARE(calls, 2);
}

// Runs the tests without a GUI application object; the moc include is needed because the Q_OBJECT
// class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestImportPrograms)
#include "tst_importprograms.moc"
