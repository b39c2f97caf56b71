// SPDX-License-Identifier: GPL-3.0-or-later
// EditorFormBuilder: makes a record editor's controls from its definition.
#include "editorformbuilder.h"

#include "datagrid.h"
#include "gridmodel.h"
#include "namelistmodel.h"
#include "notebox.h"
#include "style.h"
#include "toolbar.h"
#include "widgethelpers.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <utility>

namespace fjk {

// A frame or a tab page that holds rows of fields: label | box and what follows it.
struct EditorFormBuilder::Container
{
    // The frame or page widget that parents every control placed in this container.
    QWidget *widget = nullptr;
    // Column 0 holds the labels and column 1 the row layouts; rowsLayout lets column 1 take all
    // the extra width.
    QGridLayout *grid = nullptr;
    // The next free grid row; addField, addLooseButton and buildOptionGroup each take rows from
    // here.
    int nextRow = 0;
    // The row a following sameRow field joins; it stays null until the first row is made, so such
    // a field starts a new row instead.
    QHBoxLayout *lastRow = nullptr;
};

namespace {

// Keys the containers by page and frame title. Frames outside the tabs use page -1, and a page's
// frameless area uses an empty title: page 2 with no frame gives "2|", and an outer frame
// "Kontakt" gives "-1|Kontakt".
QString containerKey(int page, const QString &frame)
{
    return QString::number(page) + QLatin1Char('|') + frame;
}

// Captions of option buttons and check boxes read like the field labels.
void styleCaption(QWidget *widget)
{
    // Both colours are set: labels draw with WindowText, while radio buttons and check boxes draw
    // their captions with ButtonText.
    widget->setFont(Style::labelFont());
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, Style::labelWhite());
    palette.setColor(QPalette::ButtonText, Style::labelWhite());
    widget->setPalette(palette);
}

// Used for the unit text that follows a box in its row.
QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    styleCaption(label);
    return label;
}

// Boxes and buttons of a row are as tall as the program's text boxes have
// always been (285 twips), which keeps the window within its size.
int rowHeight()
{
    return twipsY(285);
}

// The layout is given its parent here, so it becomes that widget's layout at once.
QGridLayout *rowsLayout(QWidget *parent)
{
    auto *grid = new QGridLayout(parent);
    grid->setContentsMargins(twipsX(60), twipsY(15), twipsX(60), twipsY(45));
    grid->setHorizontalSpacing(twipsX(75));
    grid->setVerticalSpacing(twipsY(15));
    grid->setColumnStretch(1, 1);
    return grid;
}

// Keys and picture names are Latin-1, while tooltips are read as UTF-8 because they hold Danish
// letters.
ToolbarButton toolButton(const char *key, const char *tooltip, const char *picture, bool separatorAfter = false)
{
    ToolbarButton button{QString::fromLatin1(key), QString::fromUtf8(tooltip), QString::fromLatin1(picture)};
    button.separatorAfter = separatorAfter;
    return button;
}

// The eleven standard buttons come first, in this fixed order; the definition's extra buttons
// follow Print.
QList<ToolbarButton> toolButtons(const EditorDefinition &def)
{
    QList<ToolbarButton> buttons{
        toolButton("Help", "Hjælp (F1)", "help"),
        toolButton("New", "Opret ny (F2)", "new"),
        toolButton("Save", "Gem (F3)", "save"),
        toolButton("Delete", "Slet (F4)", "delete", true),
        toolButton("First", "Første (F5)", "first"),
        toolButton("Previus", "Forrige (F6)", "previous"),
        toolButton("Next", "Næste (F7)", "next"),
        toolButton("Last", "Sidste (F8)", "last", true),
        toolButton("CopyRecord", "Kopier aktuelle", "copy", true),
        toolButton("Search", "Søg efter person", "search", true),
        toolButton("Print", "Udskriv (Ctrl+P)", "print"),
    };
    // Extras are added in definition order and do not set separatorAfter.
    for (const ToolButtonDef &extra : def.extraToolButtons)
        buttons.append({extra.key, extra.tooltip, extra.picture});
    return buttons;
}

} // namespace

// The context and definition are held by reference, so both must outlive the builder; the window
// receives the layouts and becomes the parent of everything made.
EditorFormBuilder::EditorFormBuilder(AppContext &ctx, const EditorDefinition &definition, QWidget *window)
    : m_ctx(ctx), m_def(definition), m_window(window)
{
}

EditorFormBuilder::~EditorFormBuilder() = default;

// Builds the toolbar on top, then a body row with the fixed-width name column on the left and the
// right side, which takes the spare width.
EditorControls EditorFormBuilder::build()
{
    m_window->setObjectName(m_def.windowName);
    m_window->setWindowTitle(m_def.caption);
    Style::applyWindow(m_window);

    // Zero margins let the toolbar run edge to edge across the window.
    auto *root = new QVBoxLayout(m_window);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    buildToolbar();
    root->addWidget(m_made.toolbar.bar);

    auto *body = new QHBoxLayout;
    body->setContentsMargins(twipsX(60), twipsY(45), twipsX(60), twipsY(45));
    body->setSpacing(twipsX(60));
    // The stretch of 1 gives the body all the height below the toolbar.
    root->addLayout(body, 1);
    body->addWidget(buildLeftColumn());
    body->addWidget(buildRightSide(), 1);
    // Moves the collected controls out to the caller and leaves m_made empty.
    return std::exchange(m_made, {});
}

void EditorFormBuilder::buildToolbar()
{
    m_made.toolbar = makeToolbar1(m_window, toolButtons(m_def));
    m_made.toolbar.bar->setFixedHeight(twipsY(420));
    // Tags the Delete action so that code reading its "tag" property can recognise it.
    m_made.toolbar.actions.value(QStringLiteral("Delete"))->setProperty("tag", QStringLiteral("Delete"));
}

// The name column is 2595 twips wide. The sort frame appears only when the definition has sort
// options, and the list takes the rest of the height.
QWidget *EditorFormBuilder::buildLeftColumn()
{
    auto *column = new QWidget(m_window);
    column->setFixedWidth(twipsX(2595));
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(twipsY(60));

    if (!m_def.sortOptions.isEmpty()) {
        QGroupBox *frame = Style::frame(m_def.sortFrameTitle, column);
        auto *row = new QHBoxLayout(frame);
        row->setContentsMargins(twipsX(30), twipsY(15), twipsX(30), twipsY(30));
        row->setSpacing(twipsX(60));
        for (int i = 0; i < m_def.sortOptions.size(); ++i) {
            auto *option = new QRadioButton(m_def.sortOptions.at(i).label, frame);
            // Names are one-based (optTYPE(1), optTYPE(2)), matching the values sortOption
            // returns; checking the first makes the list start in the first order.
            option->setObjectName(QStringLiteral("optTYPE(%1)").arg(i + 1));
            styleCaption(option);
            option->setChecked(i == 0);
            row->addWidget(option);
            m_made.sortButtons.append(option);
        }
        row->addStretch(1);
        layout->addWidget(frame);
    }

    // The model is parented to the window, not the column. The view is read-only with single
    // selection, and EditorBase reads the first selected row as the entry.
    m_made.names = new NameListModel(m_window);
    m_made.list = new QListView(column);
    m_made.list->setObjectName(QStringLiteral("lstNavne"));
    m_made.list->setAccessibleName(QStringLiteral("Navneliste"));
    m_made.list->setModel(m_made.names);
    m_made.list->setUniformItemSizes(true);
    m_made.list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_made.list->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(m_made.list, 1);
    return column;
}

// Containers must exist before any field is added, because containerFor stops the program when
// none matches. Frames outside the tabs go first, then the pages and their frames, then the fields
// and other controls.
QWidget *EditorFormBuilder::buildRightSide()
{
    auto *side = new QWidget(m_window);
    auto *grid = new QGridLayout(side);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(twipsY(45));

    // These track how far the outer frames reach, so the tabs go below all of them and span every
    // column. With no frames the tabs land in row 0; a frame at row 1 with rowSpan 2 puts them in
    // row 3.
    int lastRow = -1;
    int columns = 1;
    for (const FrameDef &frame : std::as_const(m_def.frames)) {
        if (frame.page >= 0)
            continue;
        QGroupBox *box = Style::frame(frame.title, side);
        grid->addWidget(box, frame.row, frame.column, frame.rowSpan, frame.columnSpan);
        auto container = std::make_shared<Container>();
        container->widget = box;
        container->grid = rowsLayout(box);
        // QHash::insert replaces any earlier entry, so of two outer frames with one title, fields
        // go to the later one.
        m_containers.insert(containerKey(-1, frame.title), container);
        lastRow = qMax(lastRow, frame.row + frame.rowSpan - 1);
        columns = qMax(columns, frame.column + frame.columnSpan);
    }

    if (!m_def.pages.isEmpty()) {
        m_made.tabs = new QTabWidget(side);
        m_made.tabs->setObjectName(QStringLiteral("SSTab1"));
        // Every page's tab stays in sight; long captions widen the window instead.
        m_made.tabs->setUsesScrollButtons(false);
        // Tabs are drawn light: their captions keep the dark text, not the window's white.
        QPalette tabText = m_made.tabs->tabBar()->palette();
        // Copies the application's own text colours, which undoes the white that
        // Style::applyWindow gives the window.
        tabText.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::WindowText));
        tabText.setColor(QPalette::ButtonText, QApplication::palette().color(QPalette::ButtonText));
        m_made.tabs->tabBar()->setPalette(tabText);
        for (int page = 0; page < m_def.pages.size(); ++page) {
            // The page is made without a parent; addTab reparents it into the tab widget.
            auto *widget = new QWidget;
            Style::applyWindow(widget);
            auto *layout = new QVBoxLayout(widget);
            layout->setContentsMargins(twipsX(45), twipsY(45), twipsX(45), twipsY(45));
            layout->setSpacing(twipsY(30));

            // Fields on this page with no frame go here, above the page's frames, with no margins
            // of their own.
            auto direct = std::make_shared<Container>();
            direct->widget = new QWidget(widget);
            direct->grid = rowsLayout(direct->widget);
            direct->grid->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(direct->widget);
            m_containers.insert(containerKey(page, {}), direct);

            auto *frames = new QGridLayout;
            frames->setSpacing(twipsY(60));
            layout->addLayout(frames);
            frames->setContentsMargins(0, 0, 0, 0);
            frames->setSpacing(twipsY(15));
            // Both lists are indexed by page number because they are appended in page order.
            m_pageFrameGrids.append(frames);
            // The stretch of 1 lets the page's child grids fill the height left below its fields
            // and frames.
            auto *grids = new QHBoxLayout;
            layout->addLayout(grids, 1);
            m_pageGridRows.append(grids);
            m_made.tabs->addTab(widget, m_def.pages.at(page));
        }
        // Page frames are added only after all pages exist; a frame whose page is beyond the page
        // count gets no container.
        for (const FrameDef &frame : std::as_const(m_def.frames)) {
            if (frame.page < 0 || frame.page >= m_def.pages.size())
                continue;
            QWidget *pageWidget = m_made.tabs->widget(frame.page);
            QGroupBox *box = Style::frame(frame.title, pageWidget);
            m_pageFrameGrids.at(frame.page)->addWidget(box, frame.row, frame.column, frame.rowSpan, frame.columnSpan);
            auto container = std::make_shared<Container>();
            container->widget = box;
            container->grid = rowsLayout(box);
            m_containers.insert(containerKey(frame.page, frame.title), container);
        }
    }

    // Buttons that name a field are left out of the loose-button loop, because addField places
    // them after that field.
    for (const FieldDef &field : std::as_const(m_def.fields))
        addField(field);
    for (const ButtonDef &button : std::as_const(m_def.buttons)) {
        if (button.besideField.isEmpty())
            addLooseButton(button);
    }
    for (const OptionGroupDef &group : std::as_const(m_def.optionGroups))
        buildOptionGroup(group);
    for (const ChildGridDef &childGrid : std::as_const(m_def.childGrids))
        buildChildGrid(childGrid);

    // Rows whose boxes keep their width stay at the left.
    for (auto it = m_rowStretches.cbegin(); it != m_rowStretches.cend(); ++it) {
        if (!it.value())
            it.key()->addStretch(1);
    }
    // A page without a grid keeps its rows at the top.
    for (int page = 0; page < m_pageGridRows.size(); ++page) {
        if (m_pageGridRows.at(page)->count() == 0)
            static_cast<QVBoxLayout *>(m_made.tabs->widget(page)->layout())->addStretch(1);
    }

    if (m_made.tabs)
        grid->addWidget(m_made.tabs, lastRow + 1, 0, 1, columns);
    // With tabGrows the tab row takes the spare height; otherwise the empty row below everything
    // does, so frames and tabs keep their size at the top. With lastRow 2 the tabs sit in row 3,
    // and either row 3 or row 4 stretches.
    grid->setRowStretch(m_made.tabs && m_def.tabGrows ? lastRow + 1 : lastRow + 2, 1);
    return side;
}

// Looks for the exact page and frame first, then the same frame title outside the tabs. When
// neither exists, qFatal ends the program, so no return is needed after it.
EditorFormBuilder::Container &EditorFormBuilder::containerFor(const FieldDef &field)
{
    if (auto it = m_containers.find(containerKey(field.page, field.frame)); it != m_containers.end())
        return **it;
    if (auto it = m_containers.find(containerKey(-1, field.frame)); it != m_containers.end())
        return **it;
    qFatal("Editor %s: no frame or page for %s", qPrintable(m_def.windowName), qPrintable(field.control));
}

QPushButton *EditorFormBuilder::makeButton(const ButtonDef &button, QWidget *parent)
{
    auto *push = new QPushButton(button.caption, parent);
    push->setObjectName(button.control);
    push->setFixedHeight(rowHeight());
    push->setToolTip(button.tooltip);
    // The width given, or more where the caption needs it ("..." keeps it).
    if (button.widthTwips > 0 && button.caption == QLatin1String("..."))
        push->setFixedWidth(twipsX(button.widthTwips) + 8);
    else if (button.widthTwips > 0)
        push->setMinimumWidth(qMax(twipsX(button.widthTwips), push->sizeHint().width()));
    // A "..." caption says nothing, so its tooltip serves as the accessible name.
    if (button.caption == QLatin1String("..."))
        push->setAccessibleName(button.tooltip);
    m_made.controls.insert(button.control, push);
    return push;
}

// The box is made by kind and registered, then placed in a new grid row or the container's last
// row. Its unit label, lookup buttons and text labels, and its side buttons follow in that order
// in the same row.
void EditorFormBuilder::addField(const FieldDef &field)
{
    Container &container = containerFor(field);
    QWidget *parent = container.widget;

    QWidget *box = nullptr;
    bool stretches = false;
    switch (field.kind) {
    case FieldDef::Kind::Line: {
        auto *line = new QLineEdit(parent);
        line->setFixedHeight(rowHeight());
        if (field.keyFilter != KeyFilter::None)
            installKeyFilter(line, field.keyFilter);
        // The limit holds back what is typed or pasted; a stored value longer
        // than it is shown and saved whole (the boxes are filled through
        // setTextWhole), else opening and saving a record would cut it.
        if (const int limit = field.typingLimit > 0 ? field.typingLimit : field.maxLength; limit > 0)
            limitTyping(line, limit);
        if (field.selectAll)
            installSelectAllOnFocus(line);
        // An explicit width wins. Otherwise a box with maxLength up to 20 is sized from the style
        // for maxLength+1 zeros plus 60 twips (maxLength 10 measures "00000000000"), and any
        // longer box stretches.
        if (field.widthTwips > 0) {
            line->setFixedWidth(twipsX(field.widthTwips));
        } else if (field.maxLength > 0 && field.maxLength <= 20) {
            // Short boxes show all they can hold (telephone numbers, dates),
            // with a character's room to spare.
            QStyleOptionFrame option;
            option.initFrom(line);
            const QSize text(line->fontMetrics().horizontalAdvance(QString(field.maxLength + 1, QLatin1Char('0'))),
                             line->fontMetrics().height());
            line->setFixedWidth(line->style()->sizeFromContents(QStyle::CT_LineEdit, &option, text, line).width()
                                + twipsX(60));
        } else {
            stretches = true;
        }
        box = line;
        break;
    }
    case FieldDef::Kind::Note: {
        auto *note = new NoteBox(parent);
        note->setMaxLength(field.maxLength);
        // A note is at least two lines tall plus 120 twips of padding, and it always stretches.
        note->setMinimumHeight(note->fontMetrics().lineSpacing() * 2 + twipsY(120));
        box = note;
        stretches = true;
        break;
    }
    case FieldDef::Kind::Check:
        // The check box has no caption of its own; field.label shows to its left like any other
        // label.
        box = new QCheckBox(parent);
        break;
    }
    box->setObjectName(field.control);
    m_made.controls.insert(field.control, box);

    QHBoxLayout *row = nullptr;
    // sameRow joins the row only when one exists. A label added here sits inline before the box
    // and is not named "lbl" plus the control.
    if (field.sameRow && container.lastRow) {
        row = container.lastRow;
        if (!field.label.isEmpty())
            row->addWidget(Style::fieldLabel(field.label, box, parent));
    } else {
        // Takes the next grid row and reserves it for this field.
        const int line = container.nextRow++;
        if (!field.label.isEmpty()) {
            QLabel *label = Style::fieldLabel(field.label, box, parent);
            label->setObjectName(QStringLiteral("lbl") + field.control);
            // A note is taller than a line, so its label sits at the top beside it.
            container.grid->addWidget(label, line, 0,
                                      field.kind == FieldDef::Kind::Note ? Qt::AlignTop : Qt::AlignVCenter);
        } else if (!field.frame.isEmpty()) {
            // A field with no label in a named frame takes the frame's title as its accessible
            // name.
            box->setAccessibleName(withoutAccessMarks(field.frame));
        }
        row = new QHBoxLayout;
        row->setSpacing(twipsX(60));
        container.grid->addLayout(row, line, 1);
        container.lastRow = row;
        // The row starts as not stretching until something that stretches is added to it.
        m_rowStretches.insert(row, false);
    }
    row->addWidget(box, stretches ? 1 : 0);
    if (field.hidden) {
        box->hide();
        // Only labels made in a new grid row carry the "lbl" name, so an inline sameRow label
        // stays visible.
        if (auto *label = container.widget->findChild<QLabel *>(QStringLiteral("lbl") + field.control))
            label->hide();
    }
    if (stretches)
        m_rowStretches[row] = true;

    if (!field.unit.isEmpty())
        row->addWidget(plainLabel(field.unit, parent));
    for (const LookupDef &lookup : std::as_const(m_def.lookups)) {
        if (lookup.field != field.control)
            continue;
        auto *button = new QPushButton(parent);
        setUpLookupButton(*button, lookup);
        // The button is 255 twips plus 8 pixels wide and as tall as a row; setUpLookupButton gives
        // it the rest.
        button->setFixedSize(twipsX(255) + 8, rowHeight());
        m_made.controls.insert(lookup.button, button);
        row->addWidget(button);
        QLabel *caption = nullptr;
        // When a text label is made, its caption and the label follow the button; the label takes
        // the spare width and makes the row stretch.
        if (QLabel *text = makeLookupTextLabel(lookup, parent, &caption)) {
            text->setFixedHeight(rowHeight());
            row->addWidget(caption);
            row->addWidget(text, 1);
            m_rowStretches[row] = true;
            m_made.lookupLabels.insert(lookup.textLabel, text);
            m_made.controls.insert(lookup.textLabel, text);
        }
    }
    // Buttons whose besideField names this field go at the end of its row, in definition order.
    for (const ButtonDef &button : std::as_const(m_def.buttons)) {
        if (button.besideField == field.control)
            row->addWidget(makeButton(button, parent));
    }
}

// The button gets a row of its own in column 1 with no label. It becomes lastRow, so a following
// sameRow field joins it.
void EditorFormBuilder::addLooseButton(const ButtonDef &button)
{
    FieldDef where;
    where.frame = button.frame;
    where.page = button.page;
    Container &container = containerFor(where);
    auto *row = new QHBoxLayout;
    row->addWidget(makeButton(button, container.widget));
    container.grid->addLayout(row, container.nextRow++, 1);
    container.lastRow = row;
    m_rowStretches.insert(row, false);
}

void EditorFormBuilder::buildOptionGroup(const OptionGroupDef &group)
{
    // Only the frame is set, so the group's page is whatever FieldDef gives by default.
    FieldDef where;
    where.frame = group.frame;
    Container &container = containerFor(where);
    // Parented to the window, since a QButtonGroup is not a widget.
    auto *buttons = new QButtonGroup(m_window);
    buttons->setObjectName(group.control);
    m_made.optionGroups.insert(group.control, buttons);
    const int count = static_cast<int>(group.labels.size());
    const int firstRow = container.nextRow;
    // Button ids run from 1 to count and match the "control(i)" names. accessibleNames may be
    // shorter than labels, leaving the remaining options without one.
    for (int i = 1; i <= count; ++i) {
        auto *option = new QRadioButton(group.labels.at(i - 1), container.widget);
        option->setObjectName(QStringLiteral("%1(%2)").arg(group.control).arg(i));
        if (i <= group.accessibleNames.size())
            option->setAccessibleName(group.accessibleNames.at(i - 1));
        styleCaption(option);
        buttons->addButton(option, i);
        m_made.controls.insert(option->objectName(), option);
        // bottomUp reverses the order: with count 3 and firstRow 5, option 1 goes to row 7 and
        // option 3 to row 5.
        const int line = group.bottomUp ? firstRow + count - i : firstRow + i - 1;
        container.grid->addWidget(option, line, 0, 1, 2);
    }
    // All the group's rows are reserved here; lastRow is left as it was.
    container.nextRow += count;
}

void EditorFormBuilder::buildChildGrid(const ChildGridDef &def)
{
    // A grid with no tabs or an out-of-range page is not built and appears in neither grids nor
    // controls.
    if (!m_made.tabs || def.page < 0 || def.page >= m_pageGridRows.size())
        return;
    auto *model = new GridModel(&m_ctx.database(), m_window);
    model->setColumns(def.columns);
    model->setAllowAddNew(true);
    model->setAllowUpdate(true);
    model->setAllowDelete(true);
    auto *grid = new DataGrid(m_ctx, m_made.tabs->widget(def.page));
    grid->setObjectName(def.control);
    grid->setToolTip(def.tooltip);
    // A grid alone on its page is named as the page is, unless named here.
    grid->setAccessibleName(!def.accessibleName.isEmpty() ? def.accessibleName
                                                          : withoutAccessMarks(m_made.tabs->tabText(def.page)).trimmed());
    grid->setGridModel(model);
    grid->setFitColumns(true);
    // Key filters are defined per field name and mapped here to the model's column for that field.
    for (const auto &[field, filter] : def.keyFilters)
        grid->setColumnKeyFilter(model->columnForField(field), filter);
    grid->setColumnAfterWrite(def.focusFieldAfterWrite);
    // Stretch 1 lets grids that share a page split its width.
    m_pageGridRows.at(def.page)->addWidget(grid, 1);
    m_made.grids.insert(def.control, {grid, model});
    m_made.controls.insert(def.control, grid);
}

} // namespace fjk
