// SPDX-License-Identifier: GPL-3.0-or-later
// Griffith's films: which element fills which column of ours.
#include "griffithreader.h"

#include "xmlrecords.h"

#include <QRegularExpression>

namespace fjk::Exchange {

namespace {

// Griffith rates 0-10.
constexpr double RatingMaximum = 10;

// The Griffith elements that readFilm() maps into columns; the loop at its end reports these as
// used.
const QStringList &taken()
{
    static const QStringList read = {
        QStringLiteral("number"),  QStringLiteral("title"),   QStringLiteral("o_title"), QStringLiteral("director"),
        QStringLiteral("year"),    QStringLiteral("genre"),   QStringLiteral("rating"),  QStringLiteral("runtime"),
        QStringLiteral("studio"),  QStringLiteral("plot"),    QStringLiteral("notes"),   QStringLiteral("media_name"),
        QStringLiteral("site"),    QStringLiteral("cast")};
    return read;
}

bool internalField(const QString &name)
{
    // Griffith's own bookkeeping elements, which are reported neither as used nor as unused.
    return name == QLatin1String("poster_md5") || name == QLatin1String("movie_id") || name == QLatin1String("seen")
           || name == QLatin1String("loaned");
}

void readFilm(const XmlElement &movie, RecordFiller &fill)
{
    // A film without a title is named by its original title.
    QString title = movie.childText(u"title");
    if (title.isEmpty())
        title = movie.childText(u"o_title");
    fill.set(QStringLiteral("TITEL"), title);
    fill.set(QStringLiteral("NUMMER"), wholeNumber(movie.childText(u"number")));
    fill.set(QStringLiteral("INSTRUKTOR"), movie.childText(u"director"));
    fill.set(QStringLiteral("ARSTAL"), yearOf(movie.childText(u"year")));
    // "Comedy / Romance" or "Fantasy, Komödie": the first is the film's genre here.
    static const QRegularExpression genreSeparator(QStringLiteral("\\s*[/,]\\s*"));
    // An empty genre splits into no parts, and value(0) then gives an empty string.
    fill.set(QStringLiteral("GENRE"), movie.childText(u"genre").split(genreSeparator, Qt::SkipEmptyParts).value(0));
    fill.set(QStringLiteral("STJERNER"), starsOf(movie.childText(u"rating"), RatingMaximum));
    fill.set(QStringLiteral("SPILLETID"), minutesOf(movie.childText(u"runtime")));
    fill.set(QStringLiteral("PRODUCENT"), movie.childText(u"studio"));
    fill.set(QStringLiteral("MEDIE"), movie.childText(u"media_name"));
    fill.set(QStringLiteral("HJEMMESIDE"), movie.childText(u"site"));
    fill.set(QStringLiteral("NOTER"), noteOf(movie.childText(u"notes"), movie.childText(u"plot")));
    // Each line of the cast becomes one actor. "John Doe as Rick" gives NAVN "John Doe" and
    // KOMMENTAR "Rick", where mid(as + 4) passes over " as ". A line without " as " is all name,
    // and only the first " as " splits.
    const QStringList cast = movie.childText(u"cast").split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : cast) {
        const qsizetype as = line.indexOf(QLatin1String(" as "));
        fill.addChild(QStringLiteral("VMEDVIRK"),
                      {{QStringLiteral("NAVN"), as < 0 ? line : line.left(as)},
                       {QStringLiteral("KOMMENTAR"), as < 0 ? QString() : line.mid(as + 4)}});
    }
    // Every child with text is reported as used or unused; whitespace-only text counts as absent.
    for (const XmlElement &c : movie.children) {
        if (c.text.trimmed().isEmpty() || internalField(c.name))
            continue;
        if (taken().contains(c.name))
            fill.used(c.name);
        else
            fill.unused(c.name);
    }
}

} // namespace

QString GriffithReader::format() const
{
    return QStringLiteral("Griffith");
}

bool GriffithReader::recognizes(const QString &, const QByteArray &bytes) const
{
    // All three markers must be found in the head of the bytes; <o_title> sets these files apart
    // from other XML with a <root>.
    return headHolds(bytes, "<root") && headHolds(bytes, "<movie") && headHolds(bytes, "<o_title");
}

CollectionImport GriffithReader::read(const QByteArray &bytes, const QString &file, std::optional<Collection>,
                                      const Progress &progress) const
{
    CollectionImport import;
    import.file = file;
    import.format = format();
    import.collection = Collection::Video;
    RecordFiller fill(import);
    XmlReader reader(bytes, file, progress);
    // The first element must be <root>; otherwise the file is refused as not coming from Griffith.
    if (!reader.nextElement() || reader.name() != QLatin1String("root"))
        reader.fail(QStringLiteral("Filen er ikke en eksport fra Griffith."));
    while (reader.nextElement()) {
        const XmlElement element = reader.element();
        // Elements other than <movie> are passed over; each film opens a record at its line before
        // its fields are filled.
        if (element.name != QLatin1String("movie"))
            continue;
        fill.begin(element.line);
        readFilm(element, fill);
    }
    // Called once, after the last film.
    fill.finish();
    return import;
}

} // namespace fjk::Exchange
