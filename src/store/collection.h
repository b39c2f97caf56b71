// SPDX-License-Identifier: GPL-3.0-or-later
// What every collection is, written once: its tables, its windows, its names in
// the menus and on the report dialog. Every list of collections reads this one.
#pragma once

#include <QList>
#include <QString>

#include <array>

namespace fjk {

// A collection by its place in the table below (and in the menus).
enum class Collection { Contacts = 0, Video, Music, ProgramsGames, Pictures, Own };
inline constexpr int CollectionCount = 6;

// A table whose rows belong to one row of the collection's main table.
struct CollectionChild
{
    QString table;      // "MSANGE"
    QString key;        // its column holding the parent's key
    QString fileSuffix; // the export file beside the parent's ("<name>-sange.csv")
};

// The View menu's submenu of a collection: the object names the program and
// its help refer to, and its caption.
struct CollectionMenuNames
{
    QString menu;    // "mnuViewTLF"
    QString caption; // "&TLF. && Adresse databasen"
    QString data;    // its "&Vis data" item: "mnuViewTLFData"
    QString search;  // its "&Søgning" item
    QString reports; // its "&Udskrivning" item
};

struct CollectionDescriptor
{
    Collection id;
    QString table;            // main table: "TPERSON"
    QString key;              // its key column: "PERSONID"
    QList<CollectionChild> children;
    QString name;             // the Danish name import and export show: "Telefon & adresse"
    QString editorWindow;     // "TDATA"; also the report catalogue's SYSTEMNAVN
    QString searchWindow;     // "TSØG"
    QString icon;             // the style's icon name
    QString startValue;       // the "StartUp"/"ShowDB" value that opens the editor at start
    // The report dialog's caption is "Fjordkisten: Udskrivningslister til "
    // followed by this and " databasen"; empty for the own database, whose
    // name the user gives.
    QString reportTitle;
    CollectionMenuNames menu;

    // The selection formula's field for one record: "{TPERSON.PERSONID} = ".
    [[nodiscard]] QString reportKeyField() const;
};

// Every collection, in menu order (index = Collection).
[[nodiscard]] const std::array<CollectionDescriptor, CollectionCount> &collections();
[[nodiscard]] const CollectionDescriptor &describe(Collection c);
// The collection whose editor has that window name, or null.
[[nodiscard]] const CollectionDescriptor *collectionByEditor(const QString &editorWindow);
// The collection whose main table that is (any case), or null.
[[nodiscard]] const CollectionDescriptor *collectionByTable(const QString &table);

// The window name of each collection's editor and search window.
[[nodiscard]] QString editorName(Collection c);
[[nodiscard]] QString searchName(Collection c);

// "Fjordkisten: Udskrivningslister til Videofilm databasen"; for the own
// database the name passed.
[[nodiscard]] QString reportCaption(Collection c, const QString &ownDatabaseName = {});

} // namespace fjk
