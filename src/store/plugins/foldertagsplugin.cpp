// SPDX-License-Identifier: GPL-3.0-or-later
// The plugin behind the folder readers: a music file's tags through TagLib,
// a picture's size, date and title through Exiv2. Loaded the first time a
// folder is imported; it reaches the program only through foldertags.h.
#include "foldertags.h"

#include <QObject>

#include <taglib/audioproperties.h>
#include <taglib/fileref.h>
#include <taglib/tag.h>
#include <taglib/tfilestream.h>
#include <taglib/tpropertymap.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations" // Exiv2 0.27's std::auto_ptr
#include <exiv2/exiv2.hpp>
#pragma GCC diagnostic pop

#include <map>

#include <unistd.h>

namespace fjk::Exchange {

namespace {

QString text(const TagLib::String &s)
{
    // to8Bit(true) yields UTF-8, so non-ASCII tag text survives; surrounding spaces are trimmed.
    return QString::fromStdString(s.to8Bit(true)).trimmed();
}

// "3", "3/12": the number before a slash.
int leadingNumber(const TagLib::PropertyMap &properties, const char *key)
{
    const auto it = properties.find(key);
    if (it == properties.end() || it->second.isEmpty())
        return 0;
    const QString value = text(it->second.front());
    // Only the first value of the property counts. "3/12" gives 3; a missing key, an empty value
    // or text without a leading number gives 0.
    return value.section(QLatin1Char('/'), 0, 0).trimmed().toInt();
}

QString firstOf(const TagLib::PropertyMap &properties, const char *key)
{
    const auto it = properties.find(key);
    return it == properties.end() || it->second.isEmpty() ? QString() : text(it->second.front());
}

// Exif and IPTC texts may end in NULs or spaces.
QString tagText(const std::string &s)
{
    QString t = QString::fromStdString(s);
    // Trailing NULs are removed one by one before trimming, because trimmed() does not remove NUL
    // characters.
    while (!t.isEmpty() && (t.back().isNull() || t.back().isSpace()))
        t.chop(1);
    return t.trimmed();
}

// What cameras write as the description when the user wrote none.
bool isCameraFiller(const QString &title)
{
    // The whole title must equal a filler, ignoring case; a longer title that only contains one is
    // kept.
    static const char *const fillers[] = {"OLYMPUS DIGITAL CAMERA", "SONY DSC", "DIGITAL CAMERA", "DCIM",
                                          "SAMSUNG", "Default", "Exif_JPEG_PICTURE", "KONICA MINOLTA DIGITAL CAMERA",
                                          "Created with GIMP", "Image", "LEAD Technologies Inc. V1.01"};
    for (const char *filler : fillers)
        if (title.compare(QLatin1String(filler), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// "2019:07:14 18:30:05" (Exif) or "2019-07-14T18:30:05" (XMP).
QDateTime takenAt(const QString &value)
{
    // Only the first 19 characters count, so any fraction or time zone is dropped. In "2019:07:14
    // 18:30:05" the colons at 4 and 7 and the space at 10 are replaced, giving
    // "2019-07-14T18:30:05".
    QString v = value.left(19);
    if (v.size() >= 10 && v.at(4) == QLatin1Char(':') && v.at(7) == QLatin1Char(':')) {
        v[4] = QLatin1Char('-');
        v[7] = QLatin1Char('-');
    }
    // Position 10 is set to 'T' whatever it held, so an XMP value that already has 'T' is
    // unchanged.
    if (v.size() > 10)
        v[10] = QLatin1Char('T');
    QDateTime when = QDateTime::fromString(v, Qt::ISODate);
    // When the time part does not parse, the date alone is tried, at midnight.
    if (!when.isValid())
        when = QDateTime(QDate::fromString(v.left(10), Qt::ISODate), QTime(0, 0));
    // Invalid results, and dates in the year 1800 or earlier, give an invalid QDateTime, which the
    // readers treat as no date.
    return when.isValid() && when.date().year() > 1800 ? when : QDateTime();
}

class FolderTagsPlugin final : public QObject, public FolderTags
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID FJK_FOLDERTAGS_IID)
    Q_INTERFACES(fjk::Exchange::FolderTags)

public:
    FolderTagsPlugin()
    {
        // Exiv2 writes its warnings to stderr; a damaged file is reported by
        // the import instead.
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        // Exiv2's XMP parser is initialized once, here, before any picture is read.
        Exiv2::XmpParser::initialize();
    }

    AudioTags readAudio(int fd) const override
    {
        AudioTags tags;
        try {
            // The stream closes its own copy of the descriptor.
            const int own = ::dup(fd);
            // The caller keeps fd open. When the duplicate cannot be made, or the stream cannot
            // open it, empty tags come back.
            if (own < 0)
                return tags;
            // The second argument opens the stream read-only.
            TagLib::FileStream stream(own, true);
            if (!stream.isOpen()) {
                ::close(own);
                return tags;
            }
            // Without a name the kind of file is told by its content.
            TagLib::FileRef file(&stream, true, TagLib::AudioProperties::Fast);
            // readable is set only once TagLib accepts the file; a file without any tag is still
            // readable, with empty fields.
            if (file.isNull() || !file.file()->isValid())
                return tags;
            tags.readable = true;
            if (const TagLib::Tag *tag = file.tag()) {
                tags.title = text(tag->title());
                tags.artist = text(tag->artist());
                tags.album = text(tag->album());
                tags.genre = text(tag->genre());
                tags.year = static_cast<int>(tag->year());
                tags.track = static_cast<int>(tag->track());
            }
            const TagLib::PropertyMap properties = file.file()->properties();
            tags.albumArtist = firstOf(properties, "ALBUMARTIST");
            tags.disc = leadingNumber(properties, "DISCNUMBER");
            // A track of 0 in the basic tag falls back to the TRACKNUMBER property, so "5/14"
            // gives 5.
            if (tags.track == 0)
                tags.track = leadingNumber(properties, "TRACKNUMBER");
            if (const TagLib::AudioProperties *audio = file.audioProperties())
                tags.lengthMs = audio->lengthInMilliseconds();
        } catch (...) {
            // Any exception resets every field, so a half-read file comes back unreadable instead
            // of partly filled.
            tags = {};
        }
        return tags;
    }

    PictureTags readPicture(const uchar *data, qint64 size) const override
    {
        PictureTags tags;
        try {
            // Exiv2 reads the mapped bytes directly; a null image means it knows no format for
            // them.
            Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(data, static_cast<long>(size));
            if (!image.get())
                return tags;
            image->readMetadata();
            tags.width = image->pixelWidth();
            tags.height = image->pixelHeight();
            const Exiv2::ExifData &exif = image->exifData();
            const Exiv2::XmpData &xmp = image->xmpData();
            const Exiv2::IptcData &iptc = image->iptcData();
            // When the image itself gives no size, the Exif pixel dimensions are used, and only
            // when both are present.
            if (tags.width <= 0 || tags.height <= 0) {
                const auto w = exif.findKey(Exiv2::ExifKey("Exif.Photo.PixelXDimension"));
                const auto h = exif.findKey(Exiv2::ExifKey("Exif.Photo.PixelYDimension"));
                if (w != exif.end() && h != exif.end()) {
                    tags.width = static_cast<int>(w->toLong());
                    tags.height = static_cast<int>(h->toLong());
                }
            }
            // Readable needs a positive width and height. Dates and titles are still read, but the
            // picture folder reader drops unreadable pictures.
            tags.readable = tags.width > 0 && tags.height > 0;

            for (const char *key : {"Exif.Photo.DateTimeOriginal", "Exif.Photo.DateTimeDigitized"}) {
                const auto it = exif.findKey(Exiv2::ExifKey(key));
                // The assignment inside the condition keeps the first key whose value parses, so
                // an unparsable DateTimeOriginal falls through to DateTimeDigitized.
                if (it != exif.end() && (tags.taken = takenAt(tagText(it->toString()))).isValid())
                    break;
            }
            // XMP's date is consulted only when neither Exif date gave one.
            if (!tags.taken.isValid()) {
                const auto it = xmp.findKey(Exiv2::XmpKey("Xmp.exif.DateTimeOriginal"));
                if (it != xmp.end())
                    tags.taken = takenAt(tagText(it->toString()));
            }

            // A title of its own first, then a description.
            if (const auto it = xmp.findKey(Exiv2::XmpKey("Xmp.dc.title")); it != xmp.end())
                tags.title = tagText(it->toString(0));
            // Each later source is read only while the title is still empty: IPTC object name,
            // then Exif description, then XMP description. toString(0) takes the first entry of an
            // XMP value.
            if (tags.title.isEmpty())
                if (const auto it = iptc.findKey(Exiv2::IptcKey("Iptc.Application2.ObjectName")); it != iptc.end())
                    tags.title = tagText(it->toString());
            if (tags.title.isEmpty())
                if (const auto it = exif.findKey(Exiv2::ExifKey("Exif.Image.ImageDescription")); it != exif.end())
                    tags.title = tagText(it->toString());
            if (tags.title.isEmpty())
                if (const auto it = xmp.findKey(Exiv2::XmpKey("Xmp.dc.description")); it != xmp.end())
                    tags.title = tagText(it->toString(0));
            // The filler test runs on whichever text was chosen, and clears it.
            if (isCameraFiller(tags.title))
                tags.title.clear();
        } catch (...) {
            // As with audio, an exception leaves default tags, which read as not readable.
            tags = {};
        }
        return tags;
    }
};

} // namespace

} // namespace fjk::Exchange

#include "foldertagsplugin.moc"
