// SPDX-License-Identifier: GPL-3.0-or-later
// What the readers of other collection programs' XML files share: a reader
// that refuses what could cost more than the file's size (entities a file
// declares itself, nesting without end), small trees of one record each, and
// the conversions from their values to ours (years, minutes, stars, dates).
#pragma once

#include "collectionimport.h"
#include "exchangebase.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <utility>
#include <vector>

namespace fjk::Exchange {

// One element with everything inside it.
struct XmlElement
{
    QString name; // without its namespace prefix
    int line = 0;
    std::vector<std::pair<QString, QString>> attributes;
    QString text; // its own character data, untrimmed
    std::vector<XmlElement> children;

    [[nodiscard]] QString attribute(QStringView attributeName) const;
    // The first child of that name, or null.
    [[nodiscard]] const XmlElement *child(QStringView childName) const;
    // The trimmed text of the first child of that name; "" when there is none.
    [[nodiscard]] QString childText(QStringView childName) const;
};

// Reads an XML file element by element. Any fault of the file throws
// DbError naming the file and the line: bad XML, a wrong encoding, a file
// cut short, entities the file declares itself (the classic way to make a
// small file expand without end), elements nested deeper than MaxDepth.
class XmlReader
{
public:
    static constexpr int MaxDepth = 64;

    XmlReader(const QByteArray &bytes, QString file, Progress progress);
    Q_DISABLE_COPY_MOVE(XmlReader)

    // Moves to the next start tag at any depth; false at the end of the file.
    [[nodiscard]] bool nextElement();
    [[nodiscard]] QStringView name() const { return m_xml.name(); }
    [[nodiscard]] int depth() const { return m_depth; } // 1 for the root
    [[nodiscard]] int line() const { return static_cast<int>(m_xml.lineNumber()); }
    [[nodiscard]] QString attribute(QStringView attributeName) const;
    // The element at the current start tag with all it holds; the reader
    // then stands on its end tag.
    [[nodiscard]] XmlElement element();
    [[noreturn]] void fail(const QString &what) const;
    [[nodiscard]] const QString &file() const { return m_file; }

private:
    QXmlStreamReader::TokenType next();
    [[noreturn]] void failXml() const;

    QXmlStreamReader m_xml;
    QString m_file;
    Progress m_progress;
    qint64 m_total = 0;
    int m_depth = 0;
    quint32 m_tokens = 0;
};

// Whether the first bytes of a file hold `marker` (a root element's name,
// "<tellico"), so that a reader can tell its files apart without parsing.
[[nodiscard]] bool headHolds(const QByteArray &bytes, const char *marker);

// Fills one record: values are trimmed and cleaned of control characters (a
// note keeps its lines), empty ones are left out, and what was cleaned is
// noted. It also notes the outside fields read and those no field here takes,
// for the preview.
class RecordFiller
{
public:
    explicit RecordFiller(CollectionImport &import) : m_import(import) {}
    ImportRecord &begin(int line);
    // Sets `column` of the record begun last, unless the text is empty.
    void set(const QString &column, const QString &text);
    // Appends a child row; a row whose values are all empty is left out.
    void addChild(const QString &table, const std::vector<std::pair<QString, QString>> &values);
    // An outside field was read into a column, or has no column here.
    void used(const QString &outsideName);
    void unused(const QString &outsideName);
    // Copies the fields read to the import's captions and unused lists.
    void finish();

private:
    QString clean(const QString &column, const QString &text);

    CollectionImport &m_import;
    QStringList m_used;
    QSet<QString> m_usedSet;
    QStringList m_unused;
    QSet<QString> m_unusedSet;
};

// Conversions from the other programs' values to what our columns hold.
// Each gives "" for a value it cannot make sense of.

// The first year (four digits, 1800-2199) in a text: "Nov 09, 2004" -> "2004".
[[nodiscard]] QString yearOf(const QString &text);
// Whole minutes of a playing time: "102", "102 min", "1h 42m", "1:42:00"
// (h:mm:ss), "52:18" (m:ss). A bare number is minutes, or seconds when
// `bareSeconds`.
[[nodiscard]] QString minutesOf(const QString &text, bool bareSeconds = false);
// A song's length as the music editor shows it, "m:ss": "0:03:27" -> "3:27",
// "207" (seconds) -> "3:27". Anything else is kept as written.
[[nodiscard]] QString songLength(const QString &text);
// The seconds of a song's length; -1 when it is not a time.
[[nodiscard]] int songSeconds(const QString &text);
// A rating on 0..maximum (or "8 / 10") as our 1-5 stars; 0 and below is no rating.
[[nodiscard]] QString starsOf(const QString &text, double maximum);
// A date as ISO "yyyy-MM-dd" from ISO, "dd/MM/yyyy", "dd-MM-yyyy" or "dd.MM.yyyy".
[[nodiscard]] QString isoDate(const QString &text);
// A whole number, leading zeros dropped: "01" -> "1".
[[nodiscard]] QString wholeNumber(const QString &text);
// A web address without the "##Site" tail GCstar adds.
[[nodiscard]] QString webAddress(const QString &text);
// The texts that are not empty, trimmed, joined with ", ".
[[nodiscard]] QString joined(const QStringList &texts);
// A note from two texts (comments, then a description), a blank line between.
[[nodiscard]] QString noteOf(const QString &first, const QString &second);

// An album's kind (optGRUPPE): "2" (mixed) for a compilation, named so or
// with songs by more than one artist, else "1" (one group or artist).
[[nodiscard]] QString albumKind(const QString &artist, const QStringList &songArtists);

// The kind of item in the programs and games collection (optTYPE).
inline constexpr int GameKind = 1;
inline constexpr int ProgramKind = 2;

} // namespace fjk::Exchange
