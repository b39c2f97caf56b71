// SPDX-License-Identifier: GPL-3.0-or-later
// Data Crow's items: which field fills which column of ours. Referenced
// values (genres, actors, media) come as nested elements with a <name>, or
// as a "-list" text beside them.
#include "datacrowreader.h"

#include "xmlrecords.h"

#include <QRegularExpression>

namespace fjk::Exchange {

namespace {

// Data Crow rates 0-10 (or writes "8 / 10").
constexpr double RatingMaximum = 10;

std::optional<Collection> collectionOf(QStringView item)
{
    // Only these three item element names map to a collection; every other element name gives
    // nullopt, which read() uses to skip it.
    if (item == QLatin1String("movie"))
        return Collection::Video;
    if (item == QLatin1String("music-album"))
        return Collection::Music;
    if (item == QLatin1String("software"))
        return Collection::ProgramsGames;
    return std::nullopt;
}

// The names of a referenced field: <genres><genre><name>..</name></genre></genres>
// (version 5: <genres-items>), a plain text, or the "-list" text "a, b".
QStringList names(const XmlElement &item, const QString &field)
{
    // Tries the element named by field, then the same name with "-items", and returns the names of
    // the first one that yields any. If neither yields a name, it falls back to the "-list" texts.
    QStringList out;
    for (const QString &candidate : {field, field + QStringLiteral("-items")}) {
        const XmlElement *list = item.child(candidate);
        if (!list)
            continue;
        // A list element with no children but some text counts as one plain name, for example
        // <genres>Drama</genres> gives "Drama".
        if (list->children.empty() && !list->text.trimmed().isEmpty())
            out << list->text.trimmed();
        for (const XmlElement &entry : list->children) {
            // An entry gives the text of its <name> child. Only a childless entry falls back to
            // its own trimmed text, so an entry whose children lack <name> adds nothing.
            QString name = entry.childText(u"name");
            if (name.isEmpty() && entry.children.empty())
                name = entry.text.trimmed();
            if (!name.isEmpty())
                out << name;
        }
        // An element that exists but yields no names does not stop the search; the next candidate
        // is tried.
        if (!out.isEmpty())
            return out;
    }
    for (const QString &candidate : {field + QStringLiteral("-list"), field + QStringLiteral("-items-list")}) {
        const QString text = item.childText(candidate);
        // The "-list" text is split on comma plus space with empty parts dropped, so "Drama,
        // Komedie" gives two names, while "Drama,Komedie" stays one name.
        if (!text.isEmpty())
            return text.split(QStringLiteral(", "), Qt::SkipEmptyParts);
    }
    return out;
}

QString firstName(const XmlElement &item, const QString &field)
{
    // value(0) gives an empty string when the field has no names, so the column is set empty
    // rather than failing.
    return names(item, field).value(0);
}

// A playing time: version 5 counts seconds, version 4 writes "h:mm:ss".
QString minutes(const XmlElement &item)
{
    return minutesOf(item.childText(u"playlength"), true);
}

void readLoan(const XmlElement &item, RecordFiller &fill)
{
    // The loan is read only when some borrower is named; without one, neither UDLNAVN nor UDLDATO
    // is set.
    const QString borrower = joined(names(item, QStringLiteral("lend-by")));
    if (borrower.isEmpty())
        return;
    fill.set(QStringLiteral("UDLNAVN"), borrower);
    fill.set(QStringLiteral("UDLDATO"), isoDate(item.childText(u"loan-start-date")));
}

void readShared(const XmlElement &item, RecordFiller &fill)
{
    fill.set(QStringLiteral("TITEL"), item.childText(u"title"));
    fill.set(QStringLiteral("ARSTAL"), yearOf(item.childText(u"year")));
    // The rating is scaled against RatingMaximum, so a value out of 10 becomes our stars.
    fill.set(QStringLiteral("STJERNER"), starsOf(item.childText(u"rating"), RatingMaximum));
    fill.set(QStringLiteral("MEDIE"), firstName(item, QStringLiteral("storage-medium")));
    fill.set(QStringLiteral("HJEMMESIDE"), item.childText(u"webpage"));
    fill.set(QStringLiteral("NOTER"), noteOf(item.childText(u"comment"), item.childText(u"description")));
    readLoan(item, fill);
}

void readFilm(const XmlElement &item, RecordFiller &fill)
{
    readShared(item, fill);
    fill.set(QStringLiteral("GENRE"), firstName(item, QStringLiteral("genres")));
    fill.set(QStringLiteral("SPILLETID"), minutes(item));
    fill.set(QStringLiteral("INSTRUKTOR"), joined(names(item, QStringLiteral("directors"))));
    fill.set(QStringLiteral("PRODUCENT"), joined(names(item, QStringLiteral("producers"))));
    // Each actor becomes its own VMEDVIRK child row holding only NAVN, in the order names()
    // returns them.
    for (const QString &actor : names(item, QStringLiteral("actors")))
        fill.addChild(QStringLiteral("VMEDVIRK"), {{QStringLiteral("NAVN"), actor}});
}

void readAlbum(const XmlElement &item, RecordFiller &fill)
{
    readShared(item, fill);
    const QString artist = joined(names(item, QStringLiteral("artists")));
    fill.set(QStringLiteral("GRUPPE"), artist);
    fill.set(QStringLiteral("GENRE"), firstName(item, QStringLiteral("genres")));
    fill.set(QStringLiteral("PRODUCENT"), firstName(item, QStringLiteral("record-label")));

    // Version 4 lists the tracks in <music-tracks>, version 5 in <music-track-children>.
    const XmlElement *tracks = item.child(u"music-tracks");
    if (!tracks)
        tracks = item.child(u"music-track-children");
    QStringList songArtists;
    qint64 seconds = 0;
    int count = 0;
    if (tracks) {
        for (const XmlElement &track : tracks->children) {
            // Only <music-track> children are counted and read. Any other child neither takes a
            // track number nor adds to the playing time.
            if (track.name != QLatin1String("music-track"))
                continue;
            ++count;
            const QString songArtist = joined(names(track, QStringLiteral("artists")));
            songArtists << songArtist;
            const QString length = track.childText(u"playlength");
            // A track whose length cannot be read adds nothing to the total, because a negative
            // result from songSeconds is clamped to 0.
            seconds += std::max(0, songSeconds(length));
            const QString number = wholeNumber(track.childText(u"track"));
            // A track without its own number gets its position among the music-track elements, so
            // the third track read becomes "3". GRUPPE is kept only when the track's artist
            // differs from the album's, ignoring case. An empty length stays empty instead of
            // being converted.
            fill.addChild(QStringLiteral("MSANGE"),
                          {{QStringLiteral("NUMMER"), number.isEmpty() ? QString::number(count) : number},
                           {QStringLiteral("TITEL"), track.childText(u"title")},
                           {QStringLiteral("GRUPPE"),
                            songArtist.compare(artist, Qt::CaseInsensitive) ? songArtist : QString()},
                           {QStringLiteral("LAENGDE"), length.isEmpty() ? QString() : songLength(length)},
                           {QStringLiteral("TEKST"), track.childText(u"lyrics")}});
        }
    }
    // ANTALNUMRE and the summed SPILLETID are written only when tracks were read, so an album
    // without tracks leaves both unset.
    if (count > 0) {
        fill.set(QStringLiteral("ANTALNUMRE"), QString::number(count));
        if (seconds > 0)
            fill.set(QStringLiteral("SPILLETID"), QString::number((seconds + 30) / 60));
    }
    // The album kind is decided from the album artist together with every track's artist, in track
    // order.
    if (!artist.isEmpty() || count > 0)
        fill.set(QStringLiteral("optGRUPPE"), albumKind(artist, songArtists));
}

void readSoftware(const XmlElement &item, RecordFiller &fill)
{
    readShared(item, fill);
    QStringList genres = names(item, QStringLiteral("genres"));
    genres << names(item, QStringLiteral("categories"));
    // The pattern matches "game", "games" or "spil" as whole words in any case, so "Strategy
    // Games" marks a game but "Gameboy" does not.
    static const QRegularExpression game(QStringLiteral("\\b(games?|spil)\\b"), QRegularExpression::CaseInsensitiveOption);
    const bool isGame = std::any_of(genres.cbegin(), genres.cend(),
                                    [](const QString &g) { return game.match(g).hasMatch(); });
    fill.set(QStringLiteral("optTYPE"), QString::number(isGame ? GameKind : ProgramKind));
    // Genres come before categories in the combined list, so GENRE is the first genre, or the
    // first category when there is no genre.
    fill.set(QStringLiteral("GENRE"), genres.value(0));
    fill.set(QStringLiteral("VERSION"), item.childText(u"version"));
    fill.set(QStringLiteral("PLATFORM"), joined(names(item, QStringLiteral("platform"))));
    QString producer = joined(names(item, QStringLiteral("publishers")));
    if (producer.isEmpty())
        producer = joined(names(item, QStringLiteral("developers")));
    fill.set(QStringLiteral("PRODUCENT"), producer);
}

// The fields read for each kind, by their names without "-items" or "-list".
const QStringList &taken(Collection c)
{
    // These names must stay in step with the fields the read functions above look up, or
    // noteFields reports a read field as unused.
    static const QStringList shared = {QStringLiteral("title"),  QStringLiteral("year"),  QStringLiteral("rating"),
                                       QStringLiteral("storage-medium"), QStringLiteral("webpage"),
                                       QStringLiteral("comment"), QStringLiteral("description"),
                                       QStringLiteral("lend-by"), QStringLiteral("loan-start-date")};
    static const QStringList films = shared + QStringList{QStringLiteral("genres"), QStringLiteral("playlength"),
                                                          QStringLiteral("directors"), QStringLiteral("producers"),
                                                          QStringLiteral("actors")};
    static const QStringList music = shared + QStringList{QStringLiteral("artists"), QStringLiteral("genres"),
                                                          QStringLiteral("record-label"), QStringLiteral("music-tracks"),
                                                          QStringLiteral("music-track-children")};
    static const QStringList software = shared + QStringList{QStringLiteral("genres"), QStringLiteral("categories"),
                                                             QStringLiteral("version"), QStringLiteral("platform"),
                                                             QStringLiteral("publishers"), QStringLiteral("developers")};
    // Any collection other than Video or Music gets the software list.
    return c == Collection::Video ? films : c == Collection::Music ? music : software;
}

// What Data Crow keeps for itself: nothing a user would miss in the preview.
bool internalField(const QString &name)
{
    static const QStringList internal = {
        QStringLiteral("id"),      QStringLiteral("item"),      QStringLiteral("label"),     QStringLiteral("created"),
        QStringLiteral("modified"), QStringLiteral("available"), QStringLiteral("loan-status"), QStringLiteral("service"),
        QStringLiteral("service-url"), QStringLiteral("datacrow-module-index"), QStringLiteral("days"),
        QStringLiteral("days-loaned"), QStringLiteral("loan-end-date"), QStringLiteral("due-date")};
    // Besides the fixed names, every field starting with "picture-" or "user-" is treated as
    // internal.
    return internal.contains(name) || name.startsWith(QLatin1String("picture-"))
           || name.startsWith(QLatin1String("user-"));
}

void noteFields(const XmlElement &item, Collection c, RecordFiller &fill)
{
    const QStringList &read = taken(c);
    for (const XmlElement &child : item.children) {
        // Childless elements with blank text carry nothing, so they are reported neither as used
        // nor as unused.
        if (child.text.trimmed().isEmpty() && child.children.empty())
            continue;
        QString name = child.name;
        if (name.endsWith(QLatin1String("-list")))
            continue; // the same values as its list
        // Removes the six characters of "-items", so "genres-items" is matched as "genres".
        if (name.endsWith(QLatin1String("-items")))
            name.chop(6);
        if (internalField(name))
            continue;
        // The remaining fields are split into those the read functions took and those the import
        // left out.
        if (read.contains(name))
            fill.used(name);
        else
            fill.unused(name);
    }
}

} // namespace

QString DataCrowReader::format() const
{
    return QStringLiteral("Data Crow");
}

bool DataCrowReader::recognizes(const QString &, const QByteArray &bytes) const
{
    // Only the bytes decide; the path is not looked at.
    return headHolds(bytes, "<data-crow-objects");
}

CollectionImport DataCrowReader::read(const QByteArray &bytes, const QString &file, std::optional<Collection> collection,
                                      const Progress &progress) const
{
    CollectionImport import;
    import.file = file;
    import.format = format();
    RecordFiller fill(import);
    XmlReader reader(bytes, file, progress);
    // The first element must be the <data-crow-objects> root; any other start is failed with a
    // Danish message.
    if (!reader.nextElement() || reader.name() != QLatin1String("data-crow-objects"))
        reader.fail(QStringLiteral("Filen er ikke en eksport fra Data Crow."));
    std::optional<Collection> chosen;
    int otherKinds = 0;
    while (reader.nextElement()) {
        // Items stand at the top (version 4) or inside a "-items" list (version 5).
        const std::optional<Collection> kind = collectionOf(reader.name());
        // An element that is not an item kind, or that lies deeper than depth 3, is never taken as
        // an item. One at depth 3 or deeper is read and thrown away.
        if (!kind || reader.depth() > 3) {
            if (reader.depth() >= 3)
                (void)reader.element();
            continue;
        }
        if (!chosen) {
            // The user's choice when the file holds that kind, else the first kind read.
            chosen = kind;
            // A requested collection replaces the first kind read only when it is one of the three
            // kinds this reader knows. The choice is made once, at the first item.
            if (collection && collection != kind
                && (*collection == Collection::Video || *collection == Collection::Music
                    || *collection == Collection::ProgramsGames))
                chosen = collection;
            import.collection = *chosen;
        }
        // The whole item is read before its kind is compared, so an item of another kind is
        // consumed too and not visited element by element.
        const XmlElement item = reader.element();
        if (kind != chosen) {
            // Items of any kind other than the chosen one are only counted, for the note added
            // after the loop.
            ++otherKinds;
            continue;
        }
        // Each record is started with the item's line number before its fields are set.
        fill.begin(item.line);
        if (*kind == Collection::Video)
            readFilm(item, fill);
        else if (*kind == Collection::Music)
            readAlbum(item, fill);
        else
            readSoftware(item, fill);
        noteFields(item, *kind, fill);
    }
    // No item of any known kind was met, so there is no collection to import into.
    if (!chosen)
        reader.fail(QStringLiteral("Filen indeholder hverken film, musik eller software fra Data Crow."));
    fill.finish();
    // The count of skipped items is added as one Danish line, singular for one item and plural
    // otherwise.
    if (otherKinds > 0)
        import.unused << (otherKinds == 1 ? QStringLiteral("1 post af en anden slags")
                                          : QStringLiteral("%1 poster af en anden slags").arg(otherKinds));
    return import;
}

} // namespace fjk::Exchange
