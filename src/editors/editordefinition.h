// SPDX-License-Identifier: GPL-3.0-or-later
// What an editor is made of: fields, frames, buttons, lookups, child grids and queries.

#pragma once

#include "appcontext.h"
#include "convert.h"
#include "gridmodel.h"
#include "lookuppick.h"
#include "widgethelpers.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

namespace fjk {

// Reads a column of a row by name: the stored row, or the boxes of the window.
using RowValues = std::function<QVariant(const QString &column)>;

// One box of the record, in the order ShowRecord fills and SaveRecord stores.
struct FieldDef
{
    enum class Kind { Line, Note, Check };

    QString control{};       // object name of the box
    QString label{};         // caption with its access key; "" for none
    QString frame{};         // title of the frame holding it; "" = straight on its tab page
    int page = -1;         // page of SSTab1, -1 when not on the tab control
    int maxLength = 50;    // 0 = no limit
    std::optional<ToField> saveMode = ToField::Text; // nullopt = not stored
    std::optional<ToText> showMode = ToText::Text;   // nullopt = not shown
    KeyFilter keyFilter = KeyFilter::None;           // while typing
    QString column{};        // "" = the control's name
    Kind kind = Kind::Line;
    bool selectAll = true;  // selects its whole text when it gets the focus
    bool switchPage = true; // brings its page to the front when it gets the focus
    QString unit{};           // text after the box ("min.")
    bool sameRow = false;   // after the previous field, on its row
    int widthTwips = 0;     // 0 = from the max length
    // Not shown (label and box hidden), yet shown into and stored from like
    // the others: the own database's fields without a name keep their values.
    bool hidden = false;
    // A limit on typing only, below maxLength: what is put into the box
    // (a stored value, a lookup pick) stays whole. 0 = none.
    int typingLimit = 0;

    [[nodiscard]] QString columnName() const { return column.isEmpty() ? control : column; }
};

// A titled frame: on the right side of the window (page -1, placed in a grid
// of rows and columns above SSTab1) or on a tab page.
struct FrameDef
{
    QString title{};
    int page = -1;
    int row = 0;
    int column = 0;
    int rowSpan = 1;
    int columnSpan = 1;
};

// A push button: beside a field (after it on its row), else on its own row
// of a frame or a page.
struct ButtonDef
{
    QString control{};
    QString caption{};
    QString tooltip{};
    QString besideField{};
    QString frame{};
    int page = -1;
    int widthTwips = 0;
};

// Option buttons standing for a small number stored in a column (the stars).
// Options are named control + "(i)", i from 1.
struct OptionGroupDef
{
    QString control{};
    QString frame{};
    QStringList labels{};
    QString column{};
    bool bottomUp = false; // option 1 at the bottom
    QStringList accessibleNames{}; // what a screen reader says for each option, where the labels do not tell
};

// One rule of ValidateRecord.
struct ValidationRule
{
    QString control{};
    std::function<bool(const QString &text)> fails{};
    QString message{};
    int page = -1; // SSTab1 switches to it before the message

    static ValidationRule required(const QString &control, const QString &message);
    static ValidationRule validDate(const QString &control, const QString &message, int page = -1);
};

// A part of a list text: a column's text, or its number (null counts as 0)
// in a digit pattern such as "000#": "0" shows a digit or a zero, "#" a
// digit or nothing, so 7 gives "0007", 12345 "12345" and 0 "000".
struct ListTextPart
{
    QString column{};
    QString numberPattern{};
    bool asStored = false; // the text with its blanks, as stored
};

// The number in a pattern of "0" and "#" digit places (see ListTextPart).
[[nodiscard]] QString formatDigits(qint64 number, const QString &pattern);
// The same, appended to UTF-8 text (the pattern in Latin-1).
void appendDigits(QByteArray &out, qint64 number, QByteArrayView pattern);
// A part's text of a value: a stored one or a box's.
[[nodiscard]] QString listPartText(const ListTextPart &part, const QVariant &value);
// A list text of the parts joined by the separator, for stored rows and boxes alike.
[[nodiscard]] std::function<QString(const RowValues &row, int sortOption)>
listTextOf(const QList<ListTextPart> &parts, const QString &separator = QStringLiteral(" "));

// One choice of the optTYPE pair: its label and the two queries it selects.
struct EditorSortOption
{
    QString label{};
    QString listQuery{};
    QString dynasetQuery{};
};

// The words the definitions are written in.
// A text box of a frame, or of a tab page.
[[nodiscard]] FieldDef textField(const char *control, const char *label, const QString &frame, int maxLength,
                                 int page = -1);
// A box of digits, stored and shown as a number.
[[nodiscard]] FieldDef numberField(const char *control, const char *label, const QString &frame, int maxLength,
                                   int page = -1);
// The field on the row of the one before it.
[[nodiscard]] FieldDef sameRow(FieldDef field);
// The star options' labels, "*" to "* * * * *", and what a screen reader says for each.
[[nodiscard]] QStringList starLabels();
[[nodiscard]] QStringList starNames();
// The name list's query: the columns (the key, then those of the entries'
// text) from the table, then the rest (filter, order).
[[nodiscard]] QString namesQuery(const QString &table, const QStringList &columns, const QString &rest);
// The records' query: whole rows of the table, then the rest.
[[nodiscard]] QString recordsQuery(const QString &table, const QString &rest);
// An optTYPE choice whose two queries share their rest.
[[nodiscard]] EditorSortOption sortedBy(const QString &label, const QString &table, const QStringList &columns,
                                        const QString &rest);

// A grid of child rows on a tab page, bound to the shown record by its key.
struct ChildGridDef
{
    QString control{};
    int page = 0;
    QString parentKeyColumn{};  // set from the selected entry before a row is written
    QString queryHead{};        // followed by the parent key in decimal
    QString queryTail{};
    QList<GridColumn> columns{};
    QList<QPair<QString, KeyFilter>> keyFilters{}; // field -> filter while typing
    QString focusFieldAfterWrite{};          // current column after a row is written
    std::function<void(RowBuffer &)> beforeUpdate{};
    bool selectFirstRow = false; // its first row becomes current when a record's rows are shown
    QString tooltip{};
    QString accessibleName{};
};

// A control that comes first on the tab control: while another page shows,
// it hands the focus to that page's first field (targets[page], "" = keep it).
struct TabRedirect
{
    QString control{};
    QStringList targets{};
};

struct ToolButtonDef
{
    QString key{};
    QString tooltip{};
    QString picture{};
};

// Everything that differs between the editors.
struct EditorDefinition
{
    enum class LostFocus { ToggleButtonsSave, CancelRecord };
    using EntryText = std::function<QString(const RowValues &stored, const RowValues &boxes, int sortOption)>;

    QString windowName{};
    Collection collection = Collection::Contacts;
    QString caption{};
    int widthTwips = 8595;
    int heightTwips = 6280;
    QString table{};
    QString keyColumn{};

    // The optTYPE pair; without it the list has one order and the two queries below.
    QString sortFrameTitle{};
    QList<EditorSortOption> sortOptions{};
    QString listQuery{};
    QString dynasetQuery{};
    // Set when the optTYPE pair chooses a kind of record (its queries filter
    // by it) rather than an order: the column holding the kind. Records saved
    // or copied take the kind shown; choosing a kind ends new-record state and,
    // when that kind has no records, starts a new record of it.
    QString kindColumn{};

    std::function<QString(const RowValues &row, int sortOption)> listText{};
    // The parts listText is made of, when it is (see listedAs): the name list
    // reads them straight from its rows.
    QList<ListTextPart> listParts{};
    QString listSeparator{};
    EntryText newEntryText{};    // entry after saving a new record; default: listText of the stored row
    EntryText copyEntryText{};   // entry after a copy; default: newEntryText
    EntryText editedEntryText{}; // entry after saving an edit; default: listText of the boxes

    QList<FrameDef> frames{};
    QStringList pages{};
    bool tabGrows = false; // SSTab1 takes the window's extra height (editors with grids)
    QList<FieldDef> fields{};
    QList<ButtonDef> buttons{};
    QList<LookupDef> lookups{};
    QList<OptionGroupDef> optionGroups{};
    QList<QPair<QString, QVariant>> fixedColumns{}; // stored on every save and copy
    QStringList storeOrder{}; // columns in the order a save stores them, where not the fields' order
    QList<ValidationRule> rules{};
    QList<ChildGridDef> childGrids{};
    QList<TabRedirect> redirects{};
    QList<ToolButtonDef> extraToolButtons{};
    // The Internet page's buttons and their boxes (set by addInternetPage):
    // the framework answers them itself, in every editor.
    QString mailButton{};
    QString mailBox{};
    QString browseButton{};
    QString browseBox{};
    int mediaPage = -1;             // page of the "&Multimedie" references, -1 = none
    QString mediaPictureButton{};   // its picture pick button

    QString firstRequiredField{};
    QString deleteQuestion{};
    QString deletedMessage{};
    QString copyPrompt{};
    QString copyColumn{};
    int copyLength = 50;
    QString reportCaption{};
    LostFocus onLostFocus = LostFocus::ToggleButtonsSave;
    bool cancelOnUnload = false;

    // The list text of these parts, for stored rows and boxes alike.
    void listedAs(const QList<ListTextPart> &parts, const QString &separator = QStringLiteral(" "));
    // The common "&Internet" page: e-mail and home page, each in its frame with its button.
    void addInternetPage(int page, const QString &emailBox = QStringLiteral("EMAIL"),
                         const QString &homeBox = QStringLiteral("HJEMMESIDE"),
                         const QString &mailButton = QStringLiteral("cmdMail"),
                         const QString &browseButton = QStringLiteral("cmdInternet"),
                         const QString &mailTooltip = QStringLiteral("Send E-mail"));
    // The common "&Multimedie" page: picture, video clip and sound references.
    void addMediaPage(int page, const QString &pictureButton = QStringLiteral("cmsBilledeHent"),
                      const QString &videoTooltip = QStringLiteral("Hent videoklip reference"));
};

} // namespace fjk
