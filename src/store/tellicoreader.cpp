// SPDX-License-Identifier: GPL-3.0-or-later
// Tellico's collections: which of its fields fills which column of ours, and
// the loans, which Tellico keeps apart from the entries.
#include "tellicoreader.h"

#include "xmlrecords.h"
#include "zipread.h"

#include <QHash>

namespace fjk::Exchange {

namespace {

// Tellico's collection types that have a collection here.
constexpr int TellicoVideo = 3;
// Compared with the integer in the collection's type attribute; read refuses any other value.
constexpr int TellicoMusic = 4;
constexpr int TellicoGames = 11;

// Tellico's internal fields: nothing a user would miss in the preview.
bool internalField(const QString &name)
{
    // Checked against the singular name that noteFields derives, so these fields are never
    // reported as used or unused.
    return name == QLatin1String("id") || name == QLatin1String("cdate") || name == QLatin1String("mdate")
           || name == QLatin1String("loaned");
}

// A field's values: one <genre>, or <genres> around several.
QStringList values(const XmlElement &entry, const QString &field)
{
    // Example: <genre>Drama</genre> gives ["Drama"], and
    // <genres><genre>A</genre><genre>B</genre></genres> gives ["A", "B"]. Values are trimmed, and
    // empty ones are kept.
    QStringList out;
    const QString plural = field + QLatin1Char('s');
    for (const XmlElement &c : entry.children) {
        if (c.name == field) {
            out << c.text.trimmed();
        } else if (c.name == plural) {
            for (const XmlElement &v : c.children)
                if (v.name == field)
                    out << v.text.trimmed();
        }
    }
    return out;
}

// The first non-empty trimmed value; an empty QString when there is none.
QString first(const XmlElement &entry, const QString &field)
{
    for (const QString &v : values(entry, field))
        if (!v.isEmpty())
            return v;
    return {};
}

// A table field's rows: <column> elements, or "a::b::c" as older files wrote them.
QList<QStringList> tableRows(const XmlElement &entry, const QString &field)
{
    QList<QStringList> rows;
    const QString plural = field + QLatin1Char('s');
    // Column children are used first. Without any, the row's text is split at "::", so
    // "Name::Role" gives ["Name", "Role"]. A row with no text gives a single empty column.
    const auto add = [&rows](const XmlElement &row) {
        QStringList columns;
        for (const XmlElement &c : row.children)
            if (c.name == QLatin1String("column"))
                columns << c.text.trimmed();
        if (columns.isEmpty())
            columns = row.text.trimmed().split(QLatin1String("::"));
        rows << columns;
    };
    for (const XmlElement &c : entry.children) {
        if (c.name == field) {
            add(c);
        } else if (c.name == plural) {
            for (const XmlElement &row : c.children)
                if (row.name == field)
                    add(row);
        }
    }
    return rows;
}

// The state one read shares with the entry and borrower readers. fill writes into import,
// ratingMaximum starts at 5 until readFields finds a maximum, and entryIndex maps each entry id to
// its position in import.records.
struct Reading
{
    CollectionImport &import;
    RecordFiller fill;
    double ratingMaximum = 5;
    QHash<QString, int> entryIndex; // Tellico's entry id -> record
};

// Only the field named "rating" matters here. A maximum that is not a number, or is not above
// zero, keeps the previous value.
void readFields(const XmlElement &fields, Reading &r)
{
    for (const XmlElement &field : fields.children) {
        if (field.attribute(u"name") != QLatin1String("rating"))
            continue;
        for (const XmlElement &prop : field.children) {
            if (prop.attribute(u"name") == QLatin1String("maximum")) {
                bool ok = false;
                const double maximum = prop.text.trimmed().toDouble(&ok);
                if (ok && maximum > 0)
                    r.ratingMaximum = maximum;
            }
        }
    }
}

// Notes every field of the entry as read or not taken.
void noteFields(const XmlElement &entry, const QStringList &taken, RecordFiller &fill)
{
    for (const XmlElement &c : entry.children) {
        QString name = c.name;
        // A plural wrapper counts under its singular name. Example: <genres> whose first child is
        // <genre> is noted as "genre", which matches the taken list.
        if (!c.children.empty() && name.endsWith(QLatin1Char('s')) && c.children.front().name == name.chopped(1))
            name.chop(1);
        if (internalField(name))
            continue;
        // A taken field is marked used even when it is empty; an unknown field is reported only
        // when it has text or children.
        if (taken.contains(name))
            fill.used(name);
        else if (!c.text.trimmed().isEmpty() || !c.children.empty())
            fill.unused(name);
    }
}

// Each cast row gives a name from column 0 and a comment from column 1. A missing column gives an
// empty value through QStringList::value.
void readFilm(const XmlElement &entry, Reading &r)
{
    RecordFiller &fill = r.fill;
    fill.set(QStringLiteral("TITEL"), first(entry, QStringLiteral("title")));
    fill.set(QStringLiteral("GENRE"), first(entry, QStringLiteral("genre")));
    fill.set(QStringLiteral("ARSTAL"), yearOf(first(entry, QStringLiteral("year"))));
    fill.set(QStringLiteral("SPILLETID"), minutesOf(first(entry, QStringLiteral("running-time"))));
    fill.set(QStringLiteral("INSTRUKTOR"), joined(values(entry, QStringLiteral("director"))));
    fill.set(QStringLiteral("PRODUCENT"), joined(values(entry, QStringLiteral("producer"))));
    fill.set(QStringLiteral("STJERNER"), starsOf(first(entry, QStringLiteral("rating")), r.ratingMaximum));
    fill.set(QStringLiteral("MEDIE"), first(entry, QStringLiteral("medium")));
    fill.set(QStringLiteral("NOTER"), noteOf(first(entry, QStringLiteral("comments")), first(entry, QStringLiteral("plot"))));
    for (const QStringList &cast : tableRows(entry, QStringLiteral("cast")))
        fill.addChild(QStringLiteral("VMEDVIRK"), {{QStringLiteral("NAVN"), cast.value(0)},
                                                   {QStringLiteral("KOMMENTAR"), cast.value(1)}});
    noteFields(entry,
               {QStringLiteral("title"), QStringLiteral("genre"), QStringLiteral("year"), QStringLiteral("running-time"),
                QStringLiteral("director"), QStringLiteral("producer"), QStringLiteral("rating"),
                QStringLiteral("medium"), QStringLiteral("comments"), QStringLiteral("plot"), QStringLiteral("cast")},
               fill);
}

// artist is computed once and used both for the album's group and for deciding each track's group.
void readAlbum(const XmlElement &entry, Reading &r)
{
    RecordFiller &fill = r.fill;
    const QString artist = joined(values(entry, QStringLiteral("artist")));
    fill.set(QStringLiteral("TITEL"), first(entry, QStringLiteral("title")));
    fill.set(QStringLiteral("GRUPPE"), artist);
    fill.set(QStringLiteral("GENRE"), first(entry, QStringLiteral("genre")));
    fill.set(QStringLiteral("ARSTAL"), yearOf(first(entry, QStringLiteral("year"))));
    QString producer = joined(values(entry, QStringLiteral("producer")));
    // label is used only when there is no producer.
    if (producer.isEmpty())
        producer = joined(values(entry, QStringLiteral("label")));
    fill.set(QStringLiteral("PRODUCENT"), producer);
    fill.set(QStringLiteral("STJERNER"), starsOf(first(entry, QStringLiteral("rating")), r.ratingMaximum));
    fill.set(QStringLiteral("MEDIE"), first(entry, QStringLiteral("medium")));
    fill.set(QStringLiteral("NOTER"), first(entry, QStringLiteral("comments")));

    // Track rows hold the title in column 0, the artist in column 1 and the length in column 2.
    const QList<QStringList> tracks = tableRows(entry, QStringLiteral("track"));
    QStringList songArtists;
    qint64 seconds = 0;
    int number = 0;
    for (const QStringList &track : tracks) {
        const QString songArtist = track.value(1).trimmed();
        songArtists << songArtist;
        // A negative result from songSeconds counts as zero, so one bad length cannot lower the
        // total.
        seconds += std::max(0, songSeconds(track.value(2)));
        // NUMMER counts from 1 in the order the rows appear in the file, not from any number
        // stored in it.
        fill.addChild(QStringLiteral("MSANGE"),
                      {{QStringLiteral("NUMMER"), QString::number(++number)},
                       {QStringLiteral("TITEL"), track.value(0)},
                       {QStringLiteral("GRUPPE"), songArtist.compare(artist, Qt::CaseInsensitive) ? songArtist : QString()},
                       {QStringLiteral("LAENGDE"), track.value(2).trimmed().isEmpty() ? QString() : songLength(track.value(2))}});
    }
    if (!tracks.isEmpty()) {
        fill.set(QStringLiteral("ANTALNUMRE"), QString::number(tracks.size()));
        // Rounds to the nearest minute: 1250 seconds gives (1250 + 30) / 60 = 21. A total of zero
        // leaves the field empty.
        fill.set(QStringLiteral("SPILLETID"), seconds > 0 ? QString::number((seconds + 30) / 60) : QString());
    }
    if (!artist.isEmpty() || !tracks.isEmpty())
        fill.set(QStringLiteral("optGRUPPE"), albumKind(artist, songArtists));
    noteFields(entry,
               {QStringLiteral("title"), QStringLiteral("artist"), QStringLiteral("genre"), QStringLiteral("year"),
                QStringLiteral("producer"), QStringLiteral("label"), QStringLiteral("rating"), QStringLiteral("medium"),
                QStringLiteral("comments"), QStringLiteral("track")},
               fill);
}

// optTYPE is always GameKind; the publisher falls back to the developer when empty.
void readGame(const XmlElement &entry, Reading &r)
{
    RecordFiller &fill = r.fill;
    fill.set(QStringLiteral("optTYPE"), QString::number(GameKind));
    fill.set(QStringLiteral("TITEL"), first(entry, QStringLiteral("title")));
    fill.set(QStringLiteral("GENRE"), first(entry, QStringLiteral("genre")));
    fill.set(QStringLiteral("ARSTAL"), yearOf(first(entry, QStringLiteral("year"))));
    fill.set(QStringLiteral("PLATFORM"), first(entry, QStringLiteral("platform")));
    QString producer = joined(values(entry, QStringLiteral("publisher")));
    if (producer.isEmpty())
        producer = joined(values(entry, QStringLiteral("developer")));
    fill.set(QStringLiteral("PRODUCENT"), producer);
    fill.set(QStringLiteral("STJERNER"), starsOf(first(entry, QStringLiteral("rating")), r.ratingMaximum));
    fill.set(QStringLiteral("MEDIE"), first(entry, QStringLiteral("medium")));
    fill.set(QStringLiteral("NOTER"),
             noteOf(first(entry, QStringLiteral("comments")), first(entry, QStringLiteral("description"))));
    noteFields(entry,
               {QStringLiteral("title"), QStringLiteral("genre"), QStringLiteral("year"), QStringLiteral("platform"),
                QStringLiteral("publisher"), QStringLiteral("developer"), QStringLiteral("rating"),
                QStringLiteral("medium"), QStringLiteral("comments"), QStringLiteral("description")},
               fill);
}

// A borrower's loans: the entry lent (by its id) gets the name and the date.
void readBorrower(const XmlElement &borrower, Reading &r)
{
    // The name is trimmed once and given to every loan of this borrower.
    const QString name = borrower.attribute(u"name").trimmed();
    for (const XmlElement &loan : borrower.children) {
        if (loan.name != QLatin1String("loan"))
            continue;
        // Only ids of entries read so far are known. A loan with an unknown or missing entryRef is
        // skipped.
        const auto index = r.entryIndex.constFind(loan.attribute(u"entryRef").trimmed());
        if (index == r.entryIndex.cend())
            continue;
        ImportRecord &record = r.import.records[*index];
        if (record.fields.contains(QStringLiteral("UDLNAVN")))
            continue; // the first loan of an entry counts; a copy of it changes nothing
        record.fields.insert(QStringLiteral("UDLNAVN"), name);
        // The date is stored only when isoDate gives a non-empty text; otherwise the loan keeps
        // its name alone.
        const QString date = isoDate(loan.attribute(u"loanDate"));
        if (!date.isEmpty())
            record.fields.insert(QStringLiteral("UDLDATO"), date);
        r.fill.used(QStringLiteral("loan"));
    }
}

} // namespace

QString TellicoReader::format() const
{
    return QStringLiteral("Tellico");
}

// Checked in this order: the extension (any case), then a zip's member name, then the root tag in
// plain XML.
bool TellicoReader::recognizes(const QString &path, const QByteArray &bytes) const
{
    if (path.endsWith(QLatin1String(".tc"), Qt::CaseInsensitive))
        return true;
    if (looksLikeZip(bytes))
        return headHolds(bytes, "tellico.xml") || headHolds(bytes, "bookcase.xml");
    return headHolds(bytes, "<tellico");
}

// The unnamed collection argument is ignored; the type attribute in the file decides.
CollectionImport TellicoReader::read(const QByteArray &bytes, const QString &file, std::optional<Collection>,
                                     const Progress &progress) const
{
    CollectionImport import;
    import.file = file;
    import.format = format();
    // A zip is replaced by its tellico.xml or bookcase.xml member, so the loop below always parses
    // XML.
    const QByteArray xml =
        looksLikeZip(bytes) ? readZipMember(bytes, {QStringLiteral("tellico.xml"), QStringLiteral("bookcase.xml")}, file)
                            : bytes;
    XmlReader reader(xml, file, progress);
    Reading r{import, RecordFiller(import), 5, {}};
    // Zero means no collection has been read yet; entries are skipped until it changes.
    int type = 0;
    bool rootSeen = false;
    while (reader.nextElement()) {
        const QStringView name = reader.name();
        // The first element must be the root, tellico or bookcase; anything else is refused.
        if (!rootSeen) {
            if (name != QLatin1String("tellico") && name != QLatin1String("bookcase"))
                reader.fail(QStringLiteral("Filen er ikke en Tellico-samling."));
            rootSeen = true;
        } else if (name == QLatin1String("collection")) {
            if (type != 0) {
                (void)reader.element(); // a second collection in one file: only the first is read
                continue;
            }
            // A missing or non-numeric type gives 0 from toInt, which no branch accepts, so such a
            // file is refused.
            type = reader.attribute(u"type").toInt();
            if (type == TellicoVideo)
                import.collection = Collection::Video;
            else if (type == TellicoMusic)
                import.collection = Collection::Music;
            else if (type == TellicoGames)
                import.collection = Collection::ProgramsGames;
            else
                reader.fail(QStringLiteral("Samlingen er af en slags, som Fjordkisten ikke har; kun film, musik og "
                                           "videospil fra Tellico kan importeres."));
        } else if (name == QLatin1String("fields") && reader.depth() == 3) {
            readFields(reader.element(), r);
        } else if (name == QLatin1String("entry") && reader.depth() == 3 && type != 0) {
            const XmlElement entry = reader.element();
            r.fill.begin(entry.line);
            // QHash::insert replaces, so with duplicate ids a later entry wins the loans. The
            // index is the last record's position right after fill.begin.
            r.entryIndex.insert(entry.attribute(u"id").trimmed(), static_cast<int>(import.records.size() - 1));
            if (type == TellicoVideo)
                readFilm(entry, r);
            else if (type == TellicoMusic)
                readAlbum(entry, r);
            else
                readGame(entry, r);
        } else if (name == QLatin1String("borrower")) {
            readBorrower(reader.element(), r);
        } else if (reader.depth() == 3) {
            (void)reader.element(); // images, filters, macros: nothing of ours
        }
    }
    // A root with no collection in it is refused.
    if (type == 0)
        reader.fail(QStringLiteral("Filen indeholder ingen Tellico-samling."));
    // Called only after every element has been read, loans included.
    r.fill.finish();
    return import;
}

} // namespace fjk::Exchange
