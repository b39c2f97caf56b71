// SPDX-License-Identifier: GPL-3.0-or-later
// GCstar's items: which attribute or nested list fills which column of ours.
#include "gcstarreader.h"

#include "xmlrecords.h"

namespace fjk::Exchange {

namespace {

// Which kind of GCstar collection the file holds. It is set once in read() from the root's type
// attribute, and it picks both the item reader and the list of fields counted as taken.
enum class Kind { Films, Music, Games };

// GCstar rates 0-10 in all three collections.
constexpr double RatingMaximum = 10;

// What GCstar keeps for itself: nothing a user would miss in the preview.
bool internalField(const QString &name)
{
    // Built once. Names match exactly and case-sensitively. noteFields passes over these, so they
    // are listed neither as used nor as unused.
    static const QStringList internal = {QStringLiteral("id"),        QStringLiteral("gcsautoid"),
                                         QStringLiteral("added"),     QStringLiteral("favourite"),
                                         QStringLiteral("borrowings"), QStringLiteral("unique"),
                                         QStringLiteral("tags"),      QStringLiteral("lendDate")};
    return internal.contains(name);
}

// An item's value: the attribute, or a child element of that name.
QString value(const XmlElement &item, const QString &field)
{
    // The attribute wins over a child element of the same name. Only the attribute's text is
    // trimmed here.
    for (const auto &[key, text] : item.attributes)
        if (key == field)
            return text.trimmed();
    return item.childText(field);
}

// A list's rows of columns: <field><line><col>..</col></line></field>. Older
// files wrote a list as one text, "a, b (role)": each part then is one row.
QList<QStringList> rows(const XmlElement &item, const QString &field)
{
    QList<QStringList> out;
    // The nested form is taken only when the child exists and has child elements. A child holding
    // only text falls through to the comma split below. Once the nested form is taken, the result
    // is returned even when no <line> matched, so it can be empty.
    if (const XmlElement *list = item.child(field); list && !list->children.empty()) {
        for (const XmlElement &line : list->children) {
            if (line.name != QLatin1String("line"))
                continue;
            QStringList cols;
            for (const XmlElement &col : line.children)
                if (col.name == QLatin1String("col"))
                    cols << col.text.trimmed();
            // A <line> without any <col> still adds a row, an empty one; firstOfList and actorOf
            // read its columns with value(), which gives empty text.
            out << cols;
        }
        return out;
    }
    const QString text = value(item, field);
    // SkipEmptyParts drops the empty parts of "a,,b", and the check below drops parts of only
    // spaces. For example, "Anna, Bo (Far)" gives the rows {"Anna"} and {"Bo (Far)"}.
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!part.trimmed().isEmpty())
            out << QStringList{part.trimmed()};
    return out;
}

// The first column of the first row where that column is not empty, so a genre list " , Drama"
// gives "Drama". Empty text when no row has one.
QString firstOfList(const XmlElement &item, const QString &field)
{
    for (const QStringList &row : rows(item, field))
        if (!row.value(0).isEmpty())
            return row.value(0);
    return {};
}

// An actor from an old-style list, "Name (Role)", split in two.
QStringList actorOf(const QStringList &row)
{
    // Only a one-column row ending in ')' is split; nested rows already carry name and role and
    // pass through unchanged.
    if (row.size() != 1 || !row.front().endsWith(QLatin1Char(')')))
        return row;
    const QString &text = row.front();
    // The last '(' is used, so "Bo (Jr.) (Far)" gives name "Bo (Jr.)" and role "Far". For "Bo
    // (Far)", open is 3: left(3) trimmed is "Bo", and mid(4) "Far)" chopped by one is "Far".
    const qsizetype open = text.lastIndexOf(QLatin1Char('('));
    // A text with no '(' or one starting with '(' has no name before the role, and stays whole.
    if (open <= 0)
        return row;
    return {text.left(open).trimmed(), text.mid(open + 1).chopped(1).trimmed()};
}

void readLoan(const XmlElement &item, RecordFiller &fill)
{
    const QString borrower = value(item, QStringLiteral("borrower"));
    // An empty borrower or "none", in any case, means the item is not lent, and neither loan
    // column is set.
    if (borrower.isEmpty() || borrower.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0)
        return;
    fill.set(QStringLiteral("UDLNAVN"), borrower);
    // lendDate is read only here, and internalField hides it from noteFields.
    fill.set(QStringLiteral("UDLDATO"), isoDate(value(item, QStringLiteral("lendDate"))));
}

void readFilm(const XmlElement &item, RecordFiller &fill)
{
    fill.set(QStringLiteral("TITEL"), value(item, QStringLiteral("title")));
    fill.set(QStringLiteral("GENRE"), firstOfList(item, QStringLiteral("genre")));
    fill.set(QStringLiteral("ARSTAL"), yearOf(value(item, QStringLiteral("date"))));
    fill.set(QStringLiteral("SPILLETID"), minutesOf(value(item, QStringLiteral("time"))));
    fill.set(QStringLiteral("INSTRUKTOR"), value(item, QStringLiteral("director")));
    fill.set(QStringLiteral("PRODUCENT"), value(item, QStringLiteral("producer")));
    fill.set(QStringLiteral("STJERNER"), starsOf(value(item, QStringLiteral("rating")), RatingMaximum));
    fill.set(QStringLiteral("MEDIE"), value(item, QStringLiteral("format")));
    fill.set(QStringLiteral("NOTER"),
             noteOf(value(item, QStringLiteral("comment")), value(item, QStringLiteral("synopsis"))));
    fill.set(QStringLiteral("HJEMMESIDE"), webAddress(value(item, QStringLiteral("webPage"))));
    readLoan(item, fill);
    // Each actor row becomes one VMEDVIRK child. value(1) is empty when the row had no role, so
    // the KOMMENTAR is empty then.
    for (const QStringList &row : rows(item, QStringLiteral("actors"))) {
        const QStringList actor = actorOf(row);
        fill.addChild(QStringLiteral("VMEDVIRK"),
                      {{QStringLiteral("NAVN"), actor.value(0)}, {QStringLiteral("KOMMENTAR"), actor.value(1)}});
    }
}

void readAlbum(const XmlElement &item, RecordFiller &fill)
{
    const QString artist = value(item, QStringLiteral("artist"));
    fill.set(QStringLiteral("TITEL"), value(item, QStringLiteral("title")));
    fill.set(QStringLiteral("GRUPPE"), artist);
    fill.set(QStringLiteral("GENRE"), firstOfList(item, QStringLiteral("genre")));
    fill.set(QStringLiteral("ARSTAL"), yearOf(value(item, QStringLiteral("release"))));
    QString producer = value(item, QStringLiteral("producer"));
    // The label is used only when there is no producer.
    if (producer.isEmpty())
        producer = value(item, QStringLiteral("label"));
    fill.set(QStringLiteral("PRODUCENT"), producer);
    fill.set(QStringLiteral("STJERNER"), starsOf(value(item, QStringLiteral("rating")), RatingMaximum));
    fill.set(QStringLiteral("MEDIE"), value(item, QStringLiteral("format")));
    fill.set(QStringLiteral("NOTER"), value(item, QStringLiteral("comments")));
    fill.set(QStringLiteral("HJEMMESIDE"), webAddress(value(item, QStringLiteral("web"))));
    readLoan(item, fill);

    // Each track is a row of number, title and length.
    const QList<QStringList> tracks = rows(item, QStringLiteral("tracks"));
    // The sum of the track lengths; it is used only when the item has no "running" value of its
    // own.
    qint64 seconds = 0;
    int position = 0;
    for (const QStringList &track : tracks) {
        // A 1-based place among all track rows, so a third row without a number of its own is
        // numbered "3".
        ++position;
        const QString number = wholeNumber(track.value(0));
        // A negative result from songSeconds adds nothing to the sum.
        seconds += std::max(0, songSeconds(track.value(2)));
        fill.addChild(QStringLiteral("MSANGE"),
                      {{QStringLiteral("NUMMER"), number.isEmpty() ? QString::number(position) : number},
                       {QStringLiteral("TITEL"), track.value(1)},
                       {QStringLiteral("LAENGDE"), track.value(2).isEmpty() ? QString() : songLength(track.value(2))}});
    }
    QString running = minutesOf(value(item, QStringLiteral("running")));
    // The sum is rounded to whole minutes: 2689 s gives (2689 + 30) / 60 = 45, and 89 s gives 1.
    if (running.isEmpty() && seconds > 0)
        running = QString::number((seconds + 30) / 60);
    fill.set(QStringLiteral("SPILLETID"), running);
    // Every track row counts, including rows without a title.
    if (!tracks.isEmpty())
        fill.set(QStringLiteral("ANTALNUMRE"), QString::number(tracks.size()));
    if (!artist.isEmpty())
        fill.set(QStringLiteral("optGRUPPE"), albumKind(artist, {}));
}

void readGame(const XmlElement &item, RecordFiller &fill)
{
    // Each item in a GCgames file is filed with the type GameKind in the ProgramsGames collection.
    fill.set(QStringLiteral("optTYPE"), QString::number(GameKind));
    fill.set(QStringLiteral("TITEL"), value(item, QStringLiteral("name")));
    fill.set(QStringLiteral("GENRE"), firstOfList(item, QStringLiteral("genre")));
    fill.set(QStringLiteral("ARSTAL"), yearOf(value(item, QStringLiteral("released"))));
    fill.set(QStringLiteral("PLATFORM"), value(item, QStringLiteral("platform")));
    QString producer = value(item, QStringLiteral("editor"));
    // The developer is used only when there is no editor.
    if (producer.isEmpty())
        producer = value(item, QStringLiteral("developer"));
    fill.set(QStringLiteral("PRODUCENT"), producer);
    fill.set(QStringLiteral("STJERNER"), starsOf(value(item, QStringLiteral("rating")), RatingMaximum));
    fill.set(QStringLiteral("NOTER"),
             noteOf(value(item, QStringLiteral("comments")), value(item, QStringLiteral("description"))));
    fill.set(QStringLiteral("HJEMMESIDE"), webAddress(value(item, QStringLiteral("web"))));
    readLoan(item, fill);
}

// The GCstar names each reader asks for. They must match the names passed to value, rows and
// firstOfList in readFilm, readAlbum and readGame, or noteFields lists a field wrongly as used or
// unused.
const QStringList &taken(Kind kind)
{
    static const QStringList films = {
        QStringLiteral("title"),  QStringLiteral("genre"),   QStringLiteral("date"),    QStringLiteral("time"),
        QStringLiteral("director"), QStringLiteral("producer"), QStringLiteral("rating"), QStringLiteral("format"),
        QStringLiteral("comment"), QStringLiteral("synopsis"), QStringLiteral("webPage"), QStringLiteral("borrower"),
        QStringLiteral("actors")};
    static const QStringList music = {
        QStringLiteral("title"),   QStringLiteral("artist"), QStringLiteral("genre"),    QStringLiteral("release"),
        QStringLiteral("producer"), QStringLiteral("label"), QStringLiteral("rating"),   QStringLiteral("format"),
        QStringLiteral("comments"), QStringLiteral("web"),   QStringLiteral("borrower"), QStringLiteral("tracks"),
        QStringLiteral("running")};
    static const QStringList games = {
        QStringLiteral("name"),     QStringLiteral("genre"),  QStringLiteral("released"), QStringLiteral("platform"),
        QStringLiteral("editor"),   QStringLiteral("developer"), QStringLiteral("rating"), QStringLiteral("comments"),
        QStringLiteral("description"), QStringLiteral("web"), QStringLiteral("borrower")};
    return kind == Kind::Films ? films : kind == Kind::Music ? music : games;
}

// Notes the item's fields with a value as read or not taken.
void noteFields(const XmlElement &item, Kind kind, RecordFiller &fill)
{
    const QStringList &read = taken(kind);
    // Fields without a value, and GCstar's internal ones, are not noted at all. The others go to
    // fill as used when this kind reads them, and as unused otherwise.
    const auto note = [&](const QString &name, bool hasValue) {
        if (!hasValue || internalField(name))
            return;
        if (read.contains(name))
            fill.used(name);
        else
            fill.unused(name);
    };
    for (const auto &[key, text] : item.attributes)
        note(key, !text.trimmed().isEmpty() && text != QLatin1String("none") && text != QLatin1String("0"));
    for (const XmlElement &c : item.children)
        note(c.name, !c.text.trimmed().isEmpty() || !c.children.empty());
}

} // namespace

QString GcstarReader::format() const
{
    return QStringLiteral("GCstar");
}

bool GcstarReader::recognizes(const QString &path, const QByteArray &bytes) const
{
    // Either the ".gcs" suffix in any case, or headHolds finding type="GC in the bytes.
    return path.endsWith(QLatin1String(".gcs"), Qt::CaseInsensitive) || headHolds(bytes, "type=\"GC");
}

// The collection asked for is not named and not read; the file's type decides.
CollectionImport GcstarReader::read(const QByteArray &bytes, const QString &file, std::optional<Collection>,
                                    const Progress &progress) const
{
    CollectionImport import;
    import.file = file;
    import.format = format();
    RecordFiller fill(import);
    XmlReader reader(bytes, file, progress);
    // The root must be <collection>; otherwise the reader fails with a Danish message.
    if (!reader.nextElement() || reader.name() != QLatin1String("collection"))
        reader.fail(QStringLiteral("Filen er ikke en GCstar-samling."));
    const QString type = reader.attribute(u"type");
    // Films is only the starting value; each known type sets the kind and the collection, and any
    // other type fails.
    Kind kind = Kind::Films;
    if (type == QLatin1String("GCfilms")) {
        import.collection = Collection::Video;
    } else if (type == QLatin1String("GCmusics")) {
        import.collection = Collection::Music;
        kind = Kind::Music;
    } else if (type == QLatin1String("GCgames")) {
        import.collection = Collection::ProgramsGames;
        kind = Kind::Games;
    } else {
        reader.fail(QStringLiteral("Samlingen (%1) er af en slags, som Fjordkisten ikke har; kun film, musik og "
                                   "spil fra GCstar kan importeres.")
                        .arg(type.left(40)));
    }
    while (reader.nextElement()) {
        // Only elements directly under the root <collection> are looked at; deeper ones are
        // skipped here.
        if (reader.depth() != 2)
            continue;
        const XmlElement item = reader.element();
        if (item.name != QLatin1String("item"))
            continue; // <information> and the like
        // Each item starts a record, tagged with the item's line in the file.
        fill.begin(item.line);
        if (kind == Kind::Films)
            readFilm(item, fill);
        else if (kind == Kind::Music)
            readAlbum(item, fill);
        else
            readGame(item, fill);
        // Run after the item reader, for the same record.
        noteFields(item, kind, fill);
    }
    // fill.finish() closes the last record begun.
    fill.finish();
    return import;
}

} // namespace fjk::Exchange
