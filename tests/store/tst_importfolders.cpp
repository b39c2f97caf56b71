// SPDX-License-Identifier: GPL-3.0-or-later
// Albums and picture groups read from folders: real music files (MP3, FLAC,
// Ogg Vorbis, M4A) and pictures made here and tagged with TagLib and Exiv2,
// as taggers and cameras leave them, read into the rows that will be stored.
#include "albumfolderreader.h"
#include "dberror.h"
#include "importreader.h"
#include "picturefolderreader.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <taglib/fileref.h>
#include <taglib/tpropertymap.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations" // Exiv2 0.27's std::auto_ptr
#include <exiv2/exiv2.hpp>
#pragma GCC diagnostic pop

#include <sys/stat.h>
#include <unistd.h>

using namespace fjk;
using namespace fjk::Exchange;

namespace {

// Appends the low `bytes` bytes of v in the chosen byte order; for example, put(b, 0x0102, 3,
// true) appends 00 01 02, and put(b, 0x0102, 3, false) appends 02 01 00.
void put(QByteArray &b, quint64 v, int bytes, bool bigEndian)
{
    for (int i = 0; i < bytes; ++i) {
        const int shift = bigEndian ? 8 * (bytes - 1 - i) : 8 * i;
        // Shifting a 64-bit value by 64 or more is undefined in C++, so bytes of a field wider
        // than 8 bytes, such as be(0, 12), are written as zero.
        b.append(shift < 64 ? char((v >> shift) & 0xff) : '\0');
    }
}
// Big-endian field of a given width, the order FLAC headers, MP4 atoms and ID3 sizes use.
QByteArray be(quint64 v, int bytes)
{
    QByteArray b;
    put(b, v, bytes, true);
    return b;
}
// Little-endian field, the order Ogg page headers and Vorbis header packets use.
QByteArray le(quint64 v, int bytes)
{
    QByteArray b;
    put(b, v, bytes, false);
    return b;
}

// On failure QVERIFY2 and QCOMPARE return from this helper only, so the calling test keeps running
// but is still marked as failed.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(f.write(bytes), bytes.size());
}

// MPEG-1 layer III at 32 kbit/s, 44.1 kHz: frames of 104 bytes, 26 ms each
// by the file's size and bit rate, as a reader without a Xing header counts.
QByteArray mp3(int milliseconds)
{
    // Only the four-byte frame header is set and the rest of each frame is zero; 104 bytes is 144
    // × 32000 / 44100 rounded down, and 26 ms approximates 1152 samples at 44.1 kHz.
    QByteArray frame(104, '\0');
    frame[0] = char(0xff);
    frame[1] = char(0xfb);
    frame[2] = char(0x10);
    frame[3] = char(0xc4); // mono
    // Integer division drops any remainder; for example, 65000 ms gives 2500 frames, and 2500 ×
    // 104 × 8 / 32000 is exactly 65 s, while 2000 ms gives 76 frames, or 1.976 s.
    return frame.repeated(milliseconds / 26);
}

// A FLAC stream's header: the length is its sample count.
QByteArray flac(int milliseconds)
{
    // Layout: the stream marker, a block header flagged as last, a 3-byte length of 34, block
    // sizes, then zero (unknown) minimum and maximum frame sizes.
    QByteArray b("fLaC");
    b += char(0x80); // STREAMINFO, the last metadata block
    b += be(34, 3);
    b += be(4096, 2) + be(4096, 2) + be(0, 3) + be(0, 3);
    // The multiplication is done in 64 bits so long lengths cannot overflow int; for example,
    // 125400 ms gives 5530140 samples.
    const quint64 samples = quint64(milliseconds) * 44100 / 1000;
    // Packs a 20-bit sample rate, channels minus one (2 channels), bits per sample minus one (16
    // bits) and the 36-bit total sample count into one 64-bit field.
    b += be((quint64(44100) << 44) | (quint64(1) << 41) | (quint64(15) << 36) | samples, 8);
    b += QByteArray(16, '\0'); // MD5 of the audio
    b += QByteArray::fromHex("fff8690800000000"); // a frame header's start
    return b;
}

// CRC-32 as Ogg pages use it: polynomial 0x04c11db7, most significant bit first, starting from
// zero with no final inversion; it is computed over the whole page with the checksum field still
// zero.
quint32 oggCrc(const QByteArray &page)
{
    quint32 crc = 0;
    for (const char c : page) {
        crc ^= quint32(uchar(c)) << 24;
        for (int i = 0; i < 8; ++i)
            crc = crc & 0x80000000u ? (crc << 1) ^ 0x04c11db7u : crc << 1;
    }
    return crc;
}

// Lays each packet out as 255-byte lacing values ended by one below 255, so a 300-byte packet
// gives 255, 45 and a 255-byte packet gives 255, 0. The segment count is a single byte, so a page
// can hold at most 255 lacing values.
QByteArray oggPage(const QList<QByteArray> &packets, int flags, quint64 granule, int sequence)
{
    QByteArray segments, body;
    for (const QByteArray &p : packets) {
        for (qsizetype left = p.size(); ; left -= 255) {
            segments += char(std::min<qsizetype>(left, 255));
            if (left < 255)
                break;
        }
        body += p;
    }
    // Header order: capture pattern, version 0, flags, granule position, a serial number shared by
    // every page built here, the page sequence, a zeroed checksum, then the lacing table and the
    // body.
    QByteArray page = "OggS" + QByteArray(1, '\0') + QByteArray(1, char(flags)) + le(granule, 8) + le(0x464a4b, 4)
                      + le(sequence, 4) + le(0, 4) + QByteArray(1, char(segments.size())) + segments + body;
    // The checksum sits at byte 22 (4 + 1 + 1 + 8 + 4 + 4). It is computed while that field is
    // zero and then written over it.
    const QByteArray crc = le(oggCrc(page), 4);
    page.replace(22, 4, crc);
    return page;
}

// Ogg Vorbis: the three header packets and one audio packet whose page
// ends at the stream's last sample.
QByteArray ogg(int milliseconds)
{
    // Identification packet: version 0, two channels, 44100 Hz, only a nominal bit rate of 128000,
    // the block-size byte, and the framing bit.
    const QByteArray id = QByteArray("\x01vorbis", 7) + le(0, 4) + QByteArray(1, 2) + le(44100, 4) + le(0, 4)
                          + le(128000, 4) + le(0, 4) + QByteArray(1, char(0xb8)) + QByteArray(1, 1);
    const QByteArray vendor("Xiph.Org libVorbis I 20200704 (Reducing Environment)");
    // Comment packet with a vendor string and zero user comments; TagLib later writes tags into
    // this packet.
    const QByteArray comment =
        QByteArray("\x03vorbis", 7) + le(vendor.size(), 4) + vendor + le(0, 4) + QByteArray(1, 1);
    // Only the type byte and "vorbis" mark this as the setup packet; the remaining 40 bytes are
    // filler.
    const QByteArray setup = QByteArray("\x05vorbis", 7) + QByteArray(40, '\x11');
    const quint64 samples = quint64(milliseconds) * 44100 / 1000;
    // Flag 2 opens the stream with the identification packet alone on its page, and flag 4 ends
    // it. The last page's granule is the sample count (59600 ms gives 2628360), from which readers
    // take the length.
    return oggPage({id}, 2, 0, 0) + oggPage({comment, setup}, 0, 0, 1) + oggPage({QByteArray(20, '\0')}, 4, samples, 2);
}

// MP4 box: a 32-bit size that counts the 8-byte header itself, the four-character type, then the
// payload; `name` must have at least four characters.
QByteArray atom(const char *name, const QByteArray &payload)
{
    return be(8 + payload.size(), 4) + QByteArray(name, 4) + payload;
}

// An M4A file as iTunes shapes one: ftyp, a moov with one sound track, mdat.
QByteArray m4a(int milliseconds)
{
    const QByteArray matrix = be(0x10000, 4) + be(0, 8) + be(0, 4) + be(0x10000, 4) + be(0, 8) + be(0x40000000, 4);
    // Version-0 movie header with a time scale of 1000 units per second, so the duration field is
    // the length in milliseconds; for example, 3000 means 3 s.
    const QByteArray mvhd = atom("mvhd", be(0, 4) + be(0, 8) + be(1000, 4) + be(milliseconds, 4) + be(0x10000, 4)
                                             + be(0x100, 2) + QByteArray(10, '\0') + matrix + QByteArray(24, '\0')
                                             + be(2, 4));
    // Flags 7 mark the track as enabled and used; track ID 1 matches the next-track ID of 2 in
    // mvhd.
    const QByteArray tkhd = atom("tkhd", be(7, 4) + be(0, 8) + be(1, 4) + be(0, 4) + be(milliseconds, 4)
                                             + QByteArray(8, '\0') + be(0, 4) + be(0x100, 2) + be(0, 2) + matrix
                                             + be(0, 8));
    // The media time scale is the sample rate, so the duration here is in samples, computed in 64
    // bits like the FLAC count.
    const QByteArray mdhd = atom("mdhd", be(0, 4) + be(0, 8) + be(44100, 4)
                                             + be(quint64(milliseconds) * 44100 / 1000, 4) + be(0x55c4, 2) + be(0, 2));
    // Handler type "soun" marks the track as audio; the 13-byte name includes its terminating
    // zero.
    const QByteArray hdlr = atom("hdlr", be(0, 4) + be(0, 4) + QByteArray("soun") + QByteArray(12, '\0')
                                             + QByteArray("SoundHandler", 13));
    // Audio sample entry: data reference 1, two channels, 16-bit samples, and the rate as 16.16
    // fixed point (44100 << 16).
    const QByteArray mp4a = atom("mp4a", QByteArray(6, '\0') + be(1, 2) + be(0, 8) + be(2, 2) + be(16, 2) + be(0, 4)
                                             + be(quint64(44100) << 16, 4));
    // Every sample table has an entry count of zero, so the track holds no samples, and the length
    // can come only from the header durations.
    const QByteArray stbl = atom("stbl", atom("stsd", be(0, 4) + be(1, 4) + mp4a) + atom("stts", be(0, 8))
                                             + atom("stsc", be(0, 8)) + atom("stsz", be(0, 12))
                                             + atom("stco", be(0, 8)));
    const QByteArray minf = atom("minf", atom("smhd", be(0, 8)) + stbl);
    const QByteArray trak = atom("trak", tkhd + atom("mdia", mdhd + hdlr + minf));
    // ftyp holds the major brand, minor version 0 and the compatible brands; mdat carries 16 zero
    // bytes.
    return atom("ftyp", QByteArray("M4A ") + be(0, 4) + QByteArray("M4A mp42isom")) + atom("moov", mvhd + trak)
           + atom("mdat", QByteArray(16, '\0'));
}

// An ID3v2.3 tag as Windows Media Player and older taggers write it: text in
// Latin-1 or UTF-16 with a byte order mark, the year in TYER, a genre by its
// number, and an ID3v1 tag at the end of the file.
QByteArray id3v23Frame(const char *id, const QString &text, bool utf16)
{
    // Encoding byte 1 with the FF FE byte order mark means little-endian UTF-16 ending in two zero
    // bytes; encoding byte 0 is Latin-1 with no terminator, so "1999" gives 5 data bytes.
    QByteArray data;
    if (utf16) {
        data = QByteArray("\x01\xff\xfe", 3);
        for (const QChar c : text)
            data += le(c.unicode(), 2);
        data += QByteArray(2, '\0');
    } else {
        data = QByteArray(1, '\0') + text.toLatin1();
    }
    // In ID3v2.3 a frame size is a plain big-endian 32-bit count of the data alone, followed by
    // two flag bytes.
    return QByteArray(id, 4) + be(data.size(), 4) + be(0, 2) + data;
}

// The tag size is synchsafe, 7 bits per byte, and excludes the 10-byte header; for example, a
// 300-byte body gives 00 00 02 2C.
QByteArray id3v23(const QByteArray &frames)
{
    const QByteArray body = frames + QByteArray(64, '\0'); // padding, as taggers leave room
    const qsizetype n = body.size();
    QByteArray size;
    for (int shift = 21; shift >= 0; shift -= 7)
        size += char((n >> shift) & 0x7f);
    return QByteArray("ID3\x03\x00\x00", 6) + size + body;
}

// ID3v1.1 layout: "TAG", fields truncated or zero-padded to 30, 30, 30 and 4 bytes, a 28-byte
// comment, a zero byte that makes the next byte a track number, then the genre byte, 128 bytes in
// all.
QByteArray id3v1(const QByteArray &title, const QByteArray &artist, const QByteArray &album, const QByteArray &year,
                 int track, int genre)
{
    auto field = [](const QByteArray &text, int width) { return text.left(width).leftJustified(width, '\0'); };
    return "TAG" + field(title, 30) + field(artist, 30) + field(album, 30) + field(year, 4) + field({}, 28)
           + QByteArray(1, '\0') + QByteArray(1, char(track)) + QByteArray(1, char(genre));
}

// A song to write: the file name's suffix picks the format, `ms` is its length.
struct Song
{
    QString file;
    int ms;
    QStringList tags; // "TITLE=...", as a tagger names them
};

// Anything not ending in mp3, flac or ogg is written as M4A. Untagged songs never reach TagLib, so
// their files keep no tag at all, which the row for untagged file names relies on.
void writeSong(const QString &folder, const Song &song)
{
    const QString path = QDir(folder).filePath(song.file);
    const QString suffix = QFileInfo(path).suffix();
    writeFile(path, suffix == QLatin1String("mp3")    ? mp3(song.ms)
                    : suffix == QLatin1String("flac") ? flac(song.ms)
                    : suffix == QLatin1String("ogg")  ? ogg(song.ms)
                                                      : m4a(song.ms));
    if (song.tags.isEmpty())
        return;
    TagLib::FileRef file(QFile::encodeName(path).constData());
    QVERIFY2(!file.isNull(), qPrintable(path));
    TagLib::PropertyMap properties;
    // The key is the text before the first '=' and the value is everything after it, so a value
    // may itself contain '='. Each entry is inserted as a one-value UTF-8 list.
    for (const QString &tag : song.tags)
        properties.insert(tag.section(QLatin1Char('='), 0, 0).toStdString(),
                          TagLib::StringList(TagLib::String(tag.section(QLatin1Char('='), 1).toStdString(),
                                                            TagLib::String::UTF8)));
    file.file()->setProperties(properties);
    QVERIFY2(file.save(), qPrintable(path));
}

struct Picture
{
    QString file;
    QSize size;
    QString taken;                   // Exif "2021:05:30 10:00:00"
    QList<QPair<QString, QString>> metadata; // Exiv2 key -> value
};

// A solid 32-bit image of the given size is saved as JPEG by Qt, then reopened with Exiv2 so its
// tags can be added and written back.
void writePicture(const QString &folder, const Picture &picture)
{
    const QString path = QDir(folder).filePath(picture.file);
    QImage image(picture.size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QVERIFY2(image.save(path, "JPG"), qPrintable(path));
    auto exiv = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
    exiv->readMetadata();
    // An empty `taken` leaves the picture without DateTimeOriginal.
    if (!picture.taken.isEmpty())
        exiv->exifData()["Exif.Photo.DateTimeOriginal"] = picture.taken.toStdString();
    for (const auto &[key, value] : picture.metadata) {
        // The key prefix picks the block: "Exif." keys go to Exif data, "Xmp." keys to XMP data,
        // and every other key to IPTC.
        if (key.startsWith(QLatin1String("Exif.")))
            exiv->exifData()[key.toStdString()] = value.toStdString();
        else if (key.startsWith(QLatin1String("Xmp.")))
            exiv->xmpData()[key.toStdString()] = value.toStdString();
        else
            exiv->iptcData()[key.toStdString()] = value.toStdString();
    }
    exiv->writeMetadata();
}

// One line per MSANGE child, as number|title|group|length, joined by newlines; an empty GRUPPE
// shows as two bars in a row in the expected strings.
QString songsText(const ImportRecord &album)
{
    QStringList rows;
    for (const ImportFields &song : album.children.value(QStringLiteral("MSANGE")))
        rows << QStringList{song.value(QStringLiteral("NUMMER")), song.value(QStringLiteral("TITEL")),
                            song.value(QStringLiteral("GRUPPE")), song.value(QStringLiteral("LAENGDE"))}
                    .join(QLatin1Char('|'));
    return rows.join(QLatin1Char('\n'));
}

// Returns the description of a DbError thrown by `step`, or an empty string when `step` finishes;
// other exception types pass through.
QString failure(const std::function<void()> &step)
{
    try {
        step();
    } catch (const DbError &e) {
        return e.description();
    }
    return {};
}

} // namespace

// Lets QList<Song> serve as a QTest data column in tracksInOrder_data.
Q_DECLARE_METATYPE(Song)

class TestImportFolders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Muting Exiv2 keeps its messages about the test pictures out of the test log.
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        // nothingToReadIsAMessage picks readers by index, so it relies on music at 0 and pictures
        // at 1.
        QCOMPARE(folderReaders().size(), 2);
        QCOMPARE(folderReaders().at(0)->collection(), Collection::Music);
        QCOMPARE(folderReaders().at(1)->collection(), Collection::Pictures);
    }

    // Three songs share album, artist, year and genre, and those values become the album's; the
    // M4A song differs and carries its own artist in its row. Its title's newline becomes a space,
    // and `cleaned` records that MSANGE.TITEL was changed.
    void albumFromEveryKindOfMusicFile()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("Forklædt som voksen"));
        QVERIFY(QDir().mkpath(folder));
        const QStringList common = {QStringLiteral("ALBUM=Forklædt som voksen"), QStringLiteral("ARTIST=Kim Larsen"),
                                    QStringLiteral("DATE=1986"), QStringLiteral("GENRE=Rock")};
        writeSong(folder, {"b.mp3", 65000, common + QStringList{"TITLE=Susan Himmelblå", "TRACKNUMBER=2/4"}});
        writeSong(folder, {"a.flac", 125400, common + QStringList{"TITLE=Jacob den glade", "TRACKNUMBER=1"}});
        writeSong(folder, {"c.ogg", 59600, common + QStringList{"TITLE=Hvor små de er", "TRACKNUMBER=3"}});
        writeSong(folder, {QStringLiteral("d.m4a"), 3000,
                           {"ALBUM=Forklædt som voksen", "ARTIST=Kim Larsen & Gasolin'", "DATE=1987", "GENRE=Pop",
                            "TITLE=Fødselsdag\nekstra linje", "TRACKNUMBER=4/4"}});
        // A text file named cover.jpg is listed among the unused names without a reason.
        writeFile(QDir(folder).filePath(QStringLiteral("cover.jpg")), "ikke et billede");
        // 3000 bytes with no frame sync carry the mp3 suffix, so the file is counted as music but
        // cannot be read.
        writeFile(QDir(folder).filePath(QStringLiteral("e ødelagt.mp3")), QByteArray(3000, 'x'));
        QVERIFY(QDir().mkpath(QDir(folder).filePath(QStringLiteral("CD2"))));

        const AlbumFolderReader reader;
        QVERIFY(reader.recognizes(folder));
        QVERIFY(!PictureFolderReader().recognizes(folder));
        QList<qint64> steps;
        // The callback returns true to go on. Here it does so only if the total is 5, the five
        // music-suffixed files, so the subfolder and cover.jpg must not be counted; calls report 0
        // before reading and then once per file.
        const CollectionImport import = reader.read(folder, [&](qint64 done, qint64 total) {
            steps << done;
            return total == 5;
        });
        QCOMPARE(steps, (QList<qint64>{0, 1, 2, 3, 4, 5}));
        QCOMPARE(import.collection, Collection::Music);
        QCOMPARE(import.records.size(), 1);
        const ImportRecord &album = import.records.first();
        QCOMPARE(album.fields.value("TITEL"), QStringLiteral("Forklædt som voksen"));
        QCOMPARE(album.fields.value("GRUPPE"), QStringLiteral("Kim Larsen"));
        QCOMPARE(album.fields.value("optGRUPPE"), QStringLiteral("1"));
        QCOMPARE(album.fields.value("ARSTAL"), QStringLiteral("1986"));
        QCOMPARE(album.fields.value("GENRE"), QStringLiteral("Rock"));
        QCOMPARE(album.fields.value("ANTALNUMRE"), QStringLiteral("4"));
        // 65 + 125.4 + 59.6 + 3 seconds: 4 minutes 13 seconds.
        QCOMPARE(album.fields.value("SPILLETID"), QStringLiteral("4"));
        // Lengths are rounded to whole seconds: 125.4 s shows as 2:05 and 59.6 s as 1:00.
        QCOMPARE(songsText(album), QStringLiteral("1|Jacob den glade||2:05\n"
                                                  "2|Susan Himmelblå||1:05\n"
                                                  "3|Hvor små de er||1:00\n"
                                                  "4|Fødselsdag ekstra linje|Kim Larsen & Gasolin'|0:03"));
        QVERIFY(album.cleaned.contains(QStringLiteral("MSANGE.TITEL")));
        QCOMPARE(import.unused, (QStringList{QStringLiteral("CD2 (en undermappe)"), QStringLiteral("cover.jpg"),
                                             QStringLiteral("e ødelagt.mp3 (ikke en musikfil, der kan læses)")}));
    }

    void tracksInOrder_data()
    {
        QTest::addColumn<QList<Song>>("songs");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("album");
        // Without tags, titles come from the file names without their suffix, ordered numerically,
        // and the album is named after the folder. Each 2000 ms MP3 is 76 frames, or 1.976 s,
        // shown as 0:02.
        QTest::newRow("uden mærker: filnavne som tal") // "2" before "10", the folder names the album
            << QList<Song>{{"10 Ti.mp3", 2000, {}}, {"2 To.mp3", 2000, {}}, {"1 En.mp3", 2000, {}}}
            << "1|1 En||0:02\n2|2 To||0:02\n3|10 Ti||0:02" << "Mappe";
        // Ordered by disc, then track, and numbered 1 to 3 across both discs.
        QTest::newRow("to plader")
            << QList<Song>{{"a.mp3", 2000, {"TITLE=B1", "DISCNUMBER=2/2", "TRACKNUMBER=1"}},
                           {"b.mp3", 2000, {"TITLE=A2", "DISCNUMBER=1/2", "TRACKNUMBER=2"}},
                           {"c.mp3", 2000, {"TITLE=A1", "DISCNUMBER=1/2", "TRACKNUMBER=1"}}}
            << "1|A1||0:02\n2|A2||0:02\n3|B1||0:02" << "Mappe";
        // The 1499 ms FLAC holds 66105 samples (1.499 s, shown as 0:01) and the 1500 ms one 66150
        // (1.5 s, shown as 0:02), so a half second rounds up. The untagged song comes last, all
        // three are renumbered 1 to 3, and the ALBUM tag names the album.
        QTest::newRow("numre med hul beholdes")
            << QList<Song>{{"x.flac", 1499, {"TITLE=Syv", "TRACKNUMBER=7", "ALBUM=Udvalgte"}},
                           {"y.flac", 1500, {"TITLE=Tre", "TRACKNUMBER=3", "ALBUM=Udvalgte"}},
                           {"z.flac", 2000, {"TITLE=Uden nummer", "ALBUM=Udvalgte"}}}
            << "1|Tre||0:02\n2|Syv||0:01\n3|Uden nummer||0:02" << "Udvalgte";
        // With only numbered songs, the tag numbers 3 and 5 are kept as they are.
        QTest::newRow("egne numre")
            << QList<Song>{{"x.ogg", 1000, {"TITLE=Fem", "TRACKNUMBER=5"}},
                           {"y.ogg", 61000, {"TITLE=Tre", "TRACKNUMBER=3"}}}
            << "3|Tre||1:01\n5|Fem||0:01" << "Mappe";
    }
    void tracksInOrder()
    {
        QFETCH(QList<Song>, songs);
        QFETCH(QString, expected);
        QFETCH(QString, album);
        QTemporaryDir dir;
        // The folder is always named "Mappe", so rows without an ALBUM tag can expect that title.
        const QString folder = dir.filePath(QStringLiteral("Mappe"));
        QVERIFY(QDir().mkpath(folder));
        for (const Song &song : songs)
            writeSong(folder, song);
        const CollectionImport import = AlbumFolderReader().read(folder);
        QCOMPARE(songsText(import.records.first()), expected);
        QCOMPARE(import.records.first().fields.value("TITEL"), album);
    }

    void id3v23AsOlderTaggersWriteIt()
    {
        QTemporaryDir dir;
        // Mixes UTF-16 and Latin-1 frames. TRCK "05/12" must yield track 5, and TCON "(17)", a
        // genre given by its ID3v1 number, must yield "Rock".
        const QByteArray first = id3v23(id3v23Frame("TIT2", QStringLiteral("Århus Stiftstidende"), true)
                                        + id3v23Frame("TPE1", QStringLiteral("Tøger Bånd"), false)
                                        + id3v23Frame("TPE2", QStringLiteral("Tøger Bånd"), false)
                                        + id3v23Frame("TALB", QStringLiteral("Søndag på Ærø"), true)
                                        + id3v23Frame("TYER", QStringLiteral("1999"), false)
                                        + id3v23Frame("TRCK", QStringLiteral("05/12"), false)
                                        + id3v23Frame("TPOS", QStringLiteral("1/1"), false)
                                        + id3v23Frame("TCON", QStringLiteral("(17)"), false))
                                 + mp3(4000);
        // The tag comes before the audio frames; 4000 ms gives 153 frames, or 3.978 s, shown as
        // 0:04.
        writeFile(dir.filePath(QStringLiteral("05 Århus.mp3")), first);
        // Only an ID3v1 tag, as old rippers left them.
        writeFile(dir.filePath(QStringLiteral("06.mp3")),
                  mp3(2000) + id3v1("Vejle Amts Folkeblad", QStringLiteral("Tøger Bånd").toLatin1(),
                                    QStringLiteral("Søndag på Ærø").toLatin1(), "1999", 6, 17));
        // The second file's Latin-1 ID3v1 fields must agree with the first file's tag for the
        // album fields to match.
        const CollectionImport import = AlbumFolderReader().read(dir.path());
        const ImportRecord &album = import.records.first();
        QCOMPARE(album.fields.value("TITEL"), QStringLiteral("Søndag på Ærø"));
        QCOMPARE(album.fields.value("GRUPPE"), QStringLiteral("Tøger Bånd"));
        QCOMPARE(album.fields.value("ARSTAL"), QStringLiteral("1999"));
        QCOMPARE(album.fields.value("GENRE"), QStringLiteral("Rock"));
        QCOMPARE(songsText(album), QStringLiteral("5|Århus Stiftstidende||0:04\n6|Vejle Amts Folkeblad||0:02"));
    }

    void mixedArtists_data()
    {
        QTest::addColumn<QString>("albumArtist");
        QTest::newRow("uden albumkunstner") << QString();
        QTest::newRow("Various Artists") << QStringLiteral("Various Artists");
    }
    // With two different ARTIST values, and whether or not both songs name "Various Artists" as
    // album artist, the album gets optGRUPPE "2" and no GRUPPE, and each row keeps its own artist.
    void mixedArtists()
    {
        QFETCH(QString, albumArtist);
        QTemporaryDir dir;
        QStringList extra;
        if (!albumArtist.isEmpty())
            extra << QStringLiteral("ALBUMARTIST=") + albumArtist;
        const QStringList first = {"TITLE=Vågner i natten", "ARTIST=TV-2", "TRACKNUMBER=1"};
        const QStringList second = {"TITLE=Kvinde min", "ARTIST=Gnags", "TRACKNUMBER=2"};
        writeSong(dir.path(), {"1.mp3", 2000, first + extra});
        writeSong(dir.path(), {"2.mp3", 2000, second + extra});
        const ImportRecord album = AlbumFolderReader().read(dir.path()).records.first();
        QCOMPARE(album.fields.value("optGRUPPE"), QStringLiteral("2"));
        QVERIFY(!album.fields.contains("GRUPPE"));
        QCOMPARE(songsText(album), QStringLiteral("1|Vågner i natten|TV-2|0:02\n2|Kvinde min|Gnags|0:02"));
    }

    void pictureGroup()
    {
        QTemporaryDir dir;
        // The folder name becomes the group's NAVN.
        const QString folder = dir.filePath(QStringLiteral("Skagen 2021"));
        QVERIFY(QDir().mkpath(folder));
        // The XMP title is expected to name this picture, not its Exif description.
        writePicture(folder, {QStringLiteral("IMG_0002.jpg"), QSize(64, 48), QStringLiteral("2021:06:03 18:30:05"),
                              {{"Xmp.dc.title", "Grenen ved solnedgang"},
                               {"Exif.Image.ImageDescription", "beskrivelse"}}});
        // A stock camera description padded with spaces yields the file's base name, IMG_0010, as
        // the picture's name.
        writePicture(folder, {QStringLiteral("IMG_0010.jpg"), QSize(48, 64), QStringLiteral("2021:05:30 10:00:00"),
                              {{"Exif.Image.ImageDescription", "OLYMPUS DIGITAL CAMERA         "}}});
        writePicture(folder, {QStringLiteral("IMG_0001.jpg"), QSize(32, 32), QString(),
                              {{"Iptc.Application2.ObjectName", "Fyret"}}});
        // An all-zero date; BILLEDDATO is still 2021-05-30, the earlier of the two real dates.
        writePicture(folder, {QStringLiteral("IMG_0003.jpg"), QSize(64, 48), QStringLiteral("0000:00:00 00:00:00"),
                              {{"Exif.Image.ImageDescription", "Sønderstrand"}}});
        // Only a JPEG start marker and a few bytes, so the file is listed as an unreadable
        // picture.
        writeFile(QDir(folder).filePath(QStringLiteral("IMG_0004.jpg")), QByteArray("\xff\xd8\xff\xe0 halvt", 10));
        writeFile(QDir(folder).filePath(QStringLiteral("noter.txt")), "husk");

        const PictureFolderReader reader;
        QVERIFY(reader.recognizes(folder));
        QVERIFY(!AlbumFolderReader().recognizes(folder));
        const CollectionImport import = reader.read(folder);
        QCOMPARE(import.collection, Collection::Pictures);
        QCOMPARE(import.records.size(), 1);
        const ImportRecord &group = import.records.first();
        QCOMPARE(group.fields.value("NAVN"), QStringLiteral("Skagen 2021"));
        QCOMPARE(group.fields.value("BILLEDDATO"), QStringLiteral("2021-05-30"));
        // Two of 64 x 48 and one turned on its side: the most common size.
        QCOMPARE(group.fields.value("OPLOSNING"), QStringLiteral("64 x 48"));
        QStringList rows;
        for (const ImportFields &p : group.children.value(QStringLiteral("BBILLED")))
            rows << p.value("NAVN") + QLatin1Char('|') + p.value("REFERENCE");
        // REFERENCE holds the absolute path of each file.
        const QString at = QDir(folder).absolutePath() + QLatin1Char('/');
        // Rows follow the file names, not the dates taken.
        QCOMPARE(rows, (QStringList{"Fyret|" + at + "IMG_0001.jpg", "Grenen ved solnedgang|" + at + "IMG_0002.jpg",
                                    "Sønderstrand|" + at + "IMG_0003.jpg", "IMG_0010|" + at + "IMG_0010.jpg"}));
        QCOMPARE(import.unused, (QStringList{QStringLiteral("noter.txt"),
                                             QStringLiteral("IMG_0004.jpg (ikke et billede, der kan læses)")}));
    }

    // Only regular files in the folder itself are read: a link out of it, a
    // FIFO or a device never is, and nothing hangs.
    void onlyRegularFilesOfTheFolder()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("album"));
        QVERIFY(QDir().mkpath(folder));
        // This song lies outside the album folder, so a link to it points out of the folder.
        writeSong(dir.path(), {"udenfor.mp3", 2000, {"TITLE=Udenfor"}});
        writeSong(folder, {"1.mp3", 2000, {"TITLE=Inde", "ALBUM=Inde"}});
        QVERIFY(QFile::link(dir.filePath("udenfor.mp3"), QDir(folder).filePath("2 link ud.mp3")));
        // A link to a file inside the folder is read as a second song with the same tags.
        QVERIFY(QFile::link(QDir(folder).filePath("1.mp3"), QDir(folder).filePath("3 link ind.mp3")));
        // Reading /dev/zero would never reach an end, and opening the FIFO for reading would block
        // until a writer appears; the 5-second limit catches either hang.
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), QDir(folder).filePath("4 nul.mp3")));
        QCOMPARE(::mkfifo(QFile::encodeName(QDir(folder).filePath("5 rør.mp3")).constData(), 0600), 0);

        QElapsedTimer timer;
        timer.start();
        const CollectionImport import = AlbumFolderReader().read(folder);
        QVERIFY(timer.elapsed() < 5000);
        QCOMPARE(songsText(import.records.first()), QStringLiteral("1|Inde||0:02\n2|Inde||0:02"));
        const QString outside = QStringLiteral(" (en genvej, der ikke peger på en fil i mappen)");
        QCOMPARE(import.unused, (QStringList{"2 link ud.mp3" + outside, "4 nul.mp3" + outside,
                                             QStringLiteral("5 rør.mp3 (ikke en almindelig fil)")}));
    }

    // Rows pick a reader by its index in folderReaders(), 0 for music and 1 for pictures; the
    // content "/" stands for a folder that does not exist.
    void nothingToReadIsAMessage_data()
    {
        QTest::addColumn<int>("reader");
        QTest::addColumn<QString>("content"); // a file name, or "" for an empty folder
        QTest::addColumn<QString>("message"); // %1: the folder
        QTest::addColumn<bool>("recognized");
        const QString noMusic = QStringLiteral(
            "Mappen '%1' rummer ingen musikfiler (MP3, FLAC, Ogg Vorbis eller M4A). Der er intet importeret.");
        const QString noPictures = QStringLiteral("Mappen '%1' rummer ingen billeder (JPEG, PNG, TIFF, WebP, GIF, BMP "
                                                  "eller råfiler). Der er intet importeret.");
        QTest::newRow("tom mappe, musik") << 0 << QString() << noMusic << false;
        QTest::newRow("tom mappe, billeder") << 1 << QString() << noPictures << false;
        QTest::newRow("kun andre filer") << 0 << QStringLiteral("noter.txt") << noMusic << false;
        // Junk bytes under a music or picture suffix make recognizes() true while read() fails
        // with the "none can be read" message.
        QTest::newRow("kun ødelagt musik")
            << 0 << QStringLiteral("x.flac")
            << QStringLiteral("Ingen af musikfilerne i mappen '%1' kan læses. Der er intet importeret.") << true;
        QTest::newRow("kun ødelagte billeder")
            << 1 << QStringLiteral("x.png")
            << QStringLiteral("Ingen af billederne i mappen '%1' kan læses. Der er intet importeret.") << true;
        QTest::newRow("ingen mappe") << 0 << QStringLiteral("/")
                                     << QStringLiteral("Mappen '%1' findes ikke. Der er intet importeret.") << false;
    }
    void nothingToReadIsAMessage()
    {
        QFETCH(int, reader);
        QFETCH(QString, content);
        QFETCH(QString, message);
        QFETCH(bool, recognized);
        QTemporaryDir dir;
        QString folder = dir.path();
        // The folder path is built inside the temporary directory but never created.
        if (content == QLatin1String("/"))
            folder = dir.filePath(QStringLiteral("findes ikke"));
        else if (!content.isEmpty())
            writeFile(dir.filePath(content), QByteArray(5000, '\x7f'));
        const FolderReader &r = *folderReaders().at(reader);
        QCOMPARE(r.recognizes(folder), recognized);
        // The message must match exactly, with the folder path put in for %1.
        QCOMPARE(failure([&] { (void)r.read(folder); }), message.arg(folder));
    }

    void cancelStopsTheReading()
    {
        QTemporaryDir dir;
        writeSong(dir.path(), {"1.mp3", 2000, {}});
        writeSong(dir.path(), {"2.mp3", 2000, {}});
        int calls = 0;
        try {
            (void)AlbumFolderReader().read(dir.path(), [&](qint64, qint64) { return ++calls < 2; });
            QFAIL("not cancelled");
        } catch (const DbError &e) {
            QCOMPARE(e.number(), ErrorNo::FileDialogCancelled);
        }
        // Exactly two calls show the reader asks nothing more after being refused.
        QCOMPARE(calls, 2);
    }

    void songLengths_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("shown");
        QTest::newRow("kort") << 3000LL << "0:03";
        // 59.6 s rounds to 60 s and carries into the minutes.
        QTest::newRow("oprundes") << 59600LL << "1:00";
        // 187.499 s rounds down to 187 s, which is 3:07.
        QTest::newRow("nedrundes") << 187499LL << "3:07";
        // 3735 s shows as 62:15, so minutes are not folded into hours.
        QTest::newRow("over en time") << 3735000LL << "62:15";
    }
    void songLengths()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, shown);
        QCOMPARE(AlbumFolderReader::songLength(ms), shown);
    }
};

QTEST_GUILESS_MAIN(TestImportFolders)
#include "tst_importfolders.moc"
