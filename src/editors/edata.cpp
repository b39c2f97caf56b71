// SPDX-License-Identifier: GPL-3.0-or-later
// The own database's editor: twelve fields under the names given in the wizard.

#include "edata.h"

#include "owndbload.h"
#include "settings.h"
#include "style.h"
#include "widgethelpers.h"

#include <QTabBar>
#include <QTabWidget>

namespace fjk {

int EDATA::boxWidthTwips(int storedMax)
{
    const int max = storedMax == 0 ? OwnDbDefinition::ColumnLength : storedMax;
    if (max >= 25)
        return 4095;
    if (max < 5)
        return 800;
    return 150 * max;
}

EditorDefinition EDATA::makeDefinition(const OwnDbDefinition &own, const QString &databaseName)
{
    EditorDefinition d;
    const CollectionDescriptor &collection = describe(Collection::Own);
    d.windowName = collection.editorWindow;
    d.collection = collection.id;
    d.caption = QStringLiteral("Fjordkisten: ") + databaseName;
    d.widthTwips = 8595;
    d.heightTwips = 6280;
    d.table = collection.table;
    d.keyColumn = collection.key;
    d.listQuery = namesQuery(d.table, {d.keyColumn, QStringLiteral("FELT1")}, QStringLiteral("ORDER BY FELT1"));
    d.dynasetQuery = recordsQuery(d.table, QStringLiteral("ORDER BY FELT1"));
    d.listedAs({{QStringLiteral("FELT1")}});

    const QString fieldsFrame;
    d.frames = {{fieldsFrame, -1, 0, 0}};
    // The first page holds fields 9 to 12; its caption is blank.
    d.pages = {QStringLiteral("       "), QStringLiteral("&Note"), QStringLiteral("&Internet"),
               QStringLiteral("&Multimedie")};

    for (const OwnDbField &f : own.fields) {
        const QString control = QStringLiteral("FELT(%1)").arg(f.number);
        FieldDef field;
        field.control = control;
        field.column = QStringLiteral("FELT%1").arg(f.number);
        field.frame = fieldsFrame;
        field.page = f.number <= 8 ? -1 : 0;
        // The column's length: a lower maximum limits typing only, so that a
        // value stored under a higher one is shown and saved whole.
        field.maxLength = OwnDbDefinition::ColumnLength;
        field.hidden = !f.named();
        if (f.named()) {
            field.label = QStringLiteral("&") + literalAmpersands(f.name);
            if (f.maxLength() < OwnDbDefinition::ColumnLength)
                field.typingLimit = f.maxLength();
            field.widthTwips = boxWidthTwips(f.storedMax());
        } else {
            field.label = QStringLiteral("Felt 1");
            field.widthTwips = 4095;
        }
        if (f.number >= 9) {
            // They come first on the tab control and turn no page: while
            // another page shows, the focus goes on to that page's first field.
            field.switchPage = false;
            d.redirects.append({control, {QString(), QStringLiteral("NOTER"), QStringLiteral("EMAIL"),
                                          QStringLiteral("BILLEDREF")}});
        }
        d.fields.append(field);
        if (f.named() && f.lookup) {
            d.lookups.append(LookupDef{.button = QStringLiteral("cmdFELT(%1)").arg(f.number),
                                       .tooltip = QStringLiteral("Hent ") + f.name,
                                       .field = control,
                                       .category = QStringLiteral("EDATA%1").arg(f.number),
                                       .captionWord = f.name,
                                       .passValue = false});
        }
    }
    d.fields.append(FieldDef{.control = QStringLiteral("NOTER"), .label = QStringLiteral("&Note"), .page = 1,
                             .maxLength = 255, .kind = FieldDef::Kind::Note, .selectAll = false});
    d.addInternetPage(2);
    d.addMediaPage(3, QStringLiteral("cmdBilledeHent"));
    d.storeOrder.clear();
    for (int n = 1; n <= OwnDbDefinition::FieldCount; ++n)
        d.storeOrder << QStringLiteral("FELT%1").arg(n);
    d.storeOrder << QStringLiteral("NOTER") << QStringLiteral("EMAIL") << QStringLiteral("HJEMMESIDE")
                 << QStringLiteral("BILLEDREF") << QStringLiteral("VIDEOREF") << QStringLiteral("LYDREF");

    d.extraToolButtons = {{QStringLiteral("Rediger"), QStringLiteral("Redigér database"), QStringLiteral("wizard")}};

    d.rules = {ValidationRule::required(QStringLiteral("FELT(1)"), QStringLiteral("Dette felt skal altid udfyldes."))};
    d.firstRequiredField = QStringLiteral("FELT(1)");
    d.deleteQuestion = QStringLiteral("Skal posten slettes ?");
    d.deletedMessage = QStringLiteral("Posten er blevet slettet.");
    d.copyPrompt = QStringLiteral("Indtast nyt ") + own.field(1).name + QStringLiteral(": ");
    d.copyColumn = QStringLiteral("FELT1");
    d.copyLength = 50;
    d.onLostFocus = EditorDefinition::LostFocus::ToggleButtonsSave;
    return d;
}

// The definition is read once, when the window loads, under the error
// pattern with the window's caption.
EDATA::EDATA(AppContext &ctx, QWidget *parent)
    : EDATA(ctx, readOwnDbDefinition(ctx, QStringLiteral("Fjordkisten: ") + ctx.ownDatabaseName), parent)
{
}

EDATA::EDATA(AppContext &ctx, const std::optional<OwnDbDefinition> &own, QWidget *parent)
    : EditorBase(ctx, makeDefinition(own.value_or(OwnDbDefinition::read()), ctx.ownDatabaseName), parent),
      m_namedCount(own ? own->namedCount() : 0)
{
    // The fields' page has a blank title; a screen reader still names it.
    if (tabs())
        tabs()->tabBar()->setAccessibleTabName(0, QStringLiteral("Felter"));
    // "Luk funktion" on a definition that could not be read.
    if (!own) {
        close();
        return;
    }
    // The definition is read when the window loads: a rebuilt one shows at the next opening.
    connect(&ctx, &AppContext::ownDatabaseRebuilt, this, [this] { closeWithFrame(this); });
    Form_Load();
}

void EDATA::afterActivate()
{
    if (skipActivate() || !tabs())
        return;
    // Few fields: the blank first page would show nothing worth seeing.
    if (m_namedCount < 9 && tabs()->currentIndex() == 0)
        tabs()->setCurrentIndex(1);
    else if (m_namedCount >= 9)
        tabs()->setCurrentIndex(0);
}

void EDATA::toolButtonClicked(const QString &key)
{
    if (key != QLatin1String("Rediger"))
        return;
    // The editor stays usable while the wizard is open.
    if (context().openModeless)
        context().openModeless(QStringLiteral("EWIZARD"));
}

QString EDATA::reportCaption() const
{
    return QStringLiteral("Fjordkisten: Udskrivningslister til ") + Settings::read(Settings::DbNavn);
}

} // namespace fjk
