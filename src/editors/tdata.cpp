// SPDX-License-Identifier: GPL-3.0-or-later
// The contacts editor's definition: fields, lists and queries, and its window.

#include "tdata.h"

#include "communication.h"
#include "convert.h"

#include <QLabel>

namespace fjk {

namespace {

// These titles are used twice: once to declare the frames and once to place each field, so a
// field's frame must match one of these strings exactly. "&&" puts a single ampersand in the
// caption instead of marking an access key.
const QString NameFrame = QStringLiteral("Navn && Adresse");
const QString PrivateFrame = QStringLiteral("Privat");
const QString WorkFrame = QStringLiteral("Firma");

} // namespace

// Builds the whole editor description as a plain value. Because it is static and needs no window,
// the constructor can hand it to EditorBase before anything else runs.
EditorDefinition TDATA::makeDefinition()
{
    EditorDefinition d;
    // The window name, table and key all come from the Contacts descriptor, so they agree with
    // every other use of describe(Collection::Contacts).
    const CollectionDescriptor &collection = describe(Collection::Contacts);
    d.windowName = collection.editorWindow;
    d.collection = collection.id;
    d.caption = QStringLiteral("Fjordkisten: Telefon & adresse databasen");
    d.widthTwips = 8595;
    d.heightTwips = 6280;
    d.table = collection.table;
    d.keyColumn = collection.key;

    d.sortFrameTitle = QStringLiteral("Sorter efter");
    // Both sort orders read the same three columns, the key and the two names, and differ only in
    // their ORDER BY.
    const QStringList listed = {d.keyColumn, QStringLiteral("FORNAVN"), QStringLiteral("EFTERNAVN")};
    d.sortOptions = {
        sortedBy(QStringLiteral("Fornavn"), d.table, listed, QStringLiteral("ORDER BY FORNAVN")),
        sortedBy(QStringLiteral("Efternavn"), d.table, listed, QStringLiteral("ORDER BY EFTERNAVN")),
    };
    d.listedAs({{.column = QStringLiteral("FORNAVN"), .asStored = true},
                {.column = QStringLiteral("EFTERNAVN"), .asStored = true}});
    // A new entry: the first name as stored, the last name as typed.
    d.newEntryText = [](const RowValues &stored, const RowValues &boxes, int) {
        // The int argument is not used. For example, a stored FORNAVN "Anne" and a typed EFTERNAVN
        // "Holm" give "Anne Holm".
        return stored(QStringLiteral("FORNAVN")).toString() + QLatin1Char(' ')
               + boxes(QStringLiteral("EFTERNAVN")).toString();
    };

    // The name frame carries two more values that the private and work frames leave out.
    d.frames = {{NameFrame, -1, 0, 0, 1, 2}, {PrivateFrame, -1, 1, 0}, {WorkFrame, -1, 1, 1}};
    // The order of the pages fixes their indexes: 0 is birth date and note, 1 is Internet, 2 is
    // multimedia. The .page values, addMediaPage, addInternetPage and the date rule all refer to
    // these indexes.
    d.pages = {QStringLiteral("&Fødselsdato && Note"), QStringLiteral("&Internet"), QStringLiteral("&Multimedie")};

    d.fields = {
        textField("FORNAVN", "&Fornavn", NameFrame, 50),
        textField("EFTERNAVN", "&Efternavn", NameFrame, 50),
        textField("ADRESSE", "&Adresse", NameFrame, 50),
        textField("POSTNR", "&Postnr.", NameFrame, 10),
        textField("LAND", "&Land", NameFrame, 50),
        textField("TLFNRPRIVAT", "&Telefon nr.", PrivateFrame, 20),
        textField("FAXNRPRIVAT", "&Fax nr.", PrivateFrame, 20),
        textField("MOBILNRPRIVAT", "&Mobil nr.", PrivateFrame, 20),
        textField("TLFNRFIRMA", "&Telefon nr.", WorkFrame, 20),
        textField("FAXNRFIRMA", "&Fax nr.", WorkFrame, 20),
        textField("MOBILNRFIRMA", "&Mobil nr.", WorkFrame, 20),
        FieldDef{.control = QStringLiteral("FODSELSDATO"), .label = QStringLiteral("&Fødselsdato"), .page = 0,
                 .maxLength = 10, .saveMode = ToField::Date, .showMode = ToText::Date, .keyFilter = KeyFilter::Date},
        // The note only brings its page to the front; its text is not selected.
        FieldDef{.control = QStringLiteral("NOTER"), .label = QStringLiteral("&Note"), .page = 0, .maxLength = 255,
                 .kind = FieldDef::Kind::Note, .selectAll = false},
    };
    // The index 2 matches "&Multimedie" and the index 1 matches "&Internet" in d.pages above.
    d.addMediaPage(2);
    d.addInternetPage(1);
    // prepend puts the Word button ahead of every button the definition already holds.
    d.buttons.prepend(ButtonDef{QStringLiteral("cmdWord"), QStringLiteral("Overfør adresse til &Word"), {},
                                QStringLiteral("FODSELSDATO")});
    // The list has one entry per page, in page order (three pages, three entries), and the first
    // entry is empty.
    d.redirects = {{QStringLiteral("FODSELSDATO"), {QString(), QStringLiteral("EMAIL"), QStringLiteral("BILLEDREF")}}};

    // The button fills POSTNR from the lookup list TLFPOSTNR, and the label BY beside it shows the
    // town; cmdWord_Click later reads that label.
    LookupDef postnr = lookupButton("cmdPostnrHent", "Hent postnr.", "POSTNR", "TLFPOSTNR", "Postnr.");
    postnr.textLabel = QStringLiteral("BY");
    postnr.textLabelCaption = QStringLiteral("By");
    d.lookups = {postnr};
    // Every contact carries the lookup category of its postal code.
    d.fixedColumns = {{QStringLiteral("VALGNAVN"), TextToField(QStringLiteral("TLFPOSTNR"), ToField::Text)}};

    // The last argument of validDate is the page of the date field: 0 here for FODSELSDATO, and 1
    // in the video editor for UDLDATO.
    d.rules = {
        ValidationRule::required(QStringLiteral("FORNAVN"), QStringLiteral("Fornavn skal altid udfyldes.")),
        ValidationRule::validDate(QStringLiteral("FODSELSDATO"),
                                  QStringLiteral("Den indtastede fødselsdato er ikke en valid dato. Eks. '01-01-1997'."),
                                  0),
    };

    // This is the same field that the required rule above checks.
    d.firstRequiredField = QStringLiteral("FORNAVN");
    d.deleteQuestion = QStringLiteral("Skal personen slettes ?");
    d.deletedMessage = QStringLiteral("Personen er blevet slettet.");
    d.copyPrompt = QStringLiteral("Indtast nyt fornavn: ");
    d.copyColumn = QStringLiteral("FORNAVN");
    // The limit of 50 matches the length given to FORNAVN in its text field.
    d.copyLength = 50;
    d.reportCaption = fjk::reportCaption(collection.id);
    // On losing focus this editor uses ToggleButtonsSave, while the video editor cancels the
    // record.
    d.onLostFocus = EditorDefinition::LostFocus::ToggleButtonsSave;
    return d;
}

TDATA::TDATA(AppContext &ctx, QWidget *parent) : EditorBase(ctx, makeDefinition(), parent)
{
    // Form_Load runs only after EditorBase has been built with the definition.
    Form_Load();
}

void TDATA::buttonClicked(const QString &control)
{
    // Only cmdWord is handled here; clicks on any other control do nothing in this method.
    if (control == QLatin1String("cmdWord"))
        cmdWord_Click();
}

void TDATA::cmdWord_Click()
{
    // Without an installed communication object, for example in a test that does not set one, the
    // button does nothing.
    if (!context().communication)
        return;
    // The boxes as they are shown, saved or not.
    const auto *city = qobject_cast<QLabel *>(this->control(QStringLiteral("BY")));
    const LetterRecipient to{fieldText(QStringLiteral("FORNAVN")), fieldText(QStringLiteral("EFTERNAVN")),
                             fieldText(QStringLiteral("ADRESSE")), fieldText(QStringLiteral("POSTNR")),
                             city ? city->text() : QString()};
    context().communication->writeLetter(*this, to);
}

} // namespace fjk
