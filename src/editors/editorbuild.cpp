// EditorBase: making the window's controls from the editor's definition.

#include "editorbase.h"

#include "datagrid.h"
#include "dberror.h"
#include "gridmodel.h"
#include "namelistmodel.h"
#include "notebox.h"
#include "style.h"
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

namespace fjk {

// A frame or a tab page that holds rows of fields: label | box and what follows it.
struct EditorBase::Container
{
    // The frame or page widget that becomes the parent of every label, box and button placed in
    // this container.
    QWidget *widget = nullptr;
    QGridLayout *grid = nullptr;
    // Next free row of `grid`. Each new field row takes one, and an option group takes as many as
    // it has options.
    int nextRow = 0;
    // Row layout of the last field placed here. A field marked sameRow joins it instead of
    // starting a row, and so do its unit, lookup and buttons.
    QHBoxLayout *lastRow = nullptr;
};

namespace {

// Page -1 stands for frames outside the tabs, and an empty frame for a page's own rows. For
// example, page 2 with frame "Adresse" gives "2|Adresse", and page 0 with no frame gives "0|".
QString containerKey(int page, const QString &frame)
{
    return QString::number(page) + QLatin1Char('|') + frame;
}

// Captions of option buttons and check boxes read like the field labels.
void styleCaption(QWidget *widget)
{
    // Both roles are set: WindowText colours plain labels and ButtonText colours the captions of
    // option buttons and check boxes, so either kind of widget ends up with the label white.
    widget->setFont(Style::labelFont());
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, Style::labelWhite());
    palette.setColor(QPalette::ButtonText, Style::labelWhite());
    widget->setPalette(palette);
}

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

QGridLayout *rowsLayout(QWidget *parent)
{
    auto *grid = new QGridLayout(parent);
    // Outer margins of a container's rows in twips. Only column 1 (the boxes) is given a stretch,
    // so column 0 keeps the width of its widest label.
    grid->setContentsMargins(twipsX(60), twipsY(15), twipsX(60), twipsY(45));
    grid->setHorizontalSpacing(twipsX(75));
    grid->setVerticalSpacing(twipsY(15));
    grid->setColumnStretch(1, 1);
    return grid;
}

struct ToolButton
{
    const char *key;
    const char *tooltip;
    const char *picture;
    bool separatorAfter;
};

// The order here is the toolbar's order from left to right. separatorAfter puts a separator after
// Delete, Last, CopyRecord and Search.
const ToolButton toolButtons[] = {
    {"Help", "Hjælp (F1)", "help", false},
    {"New", "Opret ny (F2)", "new", false},
    {"Save", "Gem (F3)", "save", false},
    {"Delete", "Slet (F4)", "delete", true},
    {"First", "Første (F5)", "first", false},
    {"Previus", "Forrige (F6)", "previous", false},
    {"Next", "Næste (F7)", "next", false},
    {"Last", "Sidste (F8)", "last", true},
    {"CopyRecord", "Kopier aktuelle", "copy", true},
    {"Search", "Søg efter person", "search", true},
    {"Print", "Udskriv (Ctrl+P)", "print", false},
};

} // namespace

// The toolbar runs across the top. Below it, the left column (sort options and name list) keeps
// its fixed width, and the right side takes all remaining width through stretch 1.
void EditorBase::buildWindow()
{
    setObjectName(m_def.windowName);
    setWindowTitle(m_def.caption);
    Style::applyWindow(this);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    // Must run before the next line, because it is what creates m_toolbar.
    buildToolbar();
    root->addWidget(m_toolbar);

    auto *body = new QHBoxLayout;
    body->setContentsMargins(twipsX(60), twipsY(45), twipsX(60), twipsY(45));
    body->setSpacing(twipsX(60));
    root->addLayout(body, 1);
    body->addWidget(buildLeftColumn());
    body->addWidget(buildRightSide(), 1);
}

void EditorBase::buildToolbar()
{
    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("Toolbar1"));
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    m_toolbar->setFixedHeight(twipsY(420));
    // Each action is stored in m_actions under its key. The key is captured by value, so its
    // triggered signal reaches toolbarClicked with that same key.
    const auto add = [this](const QString &key, const QString &tooltip, const QString &picture) {
        QAction *action = m_toolbar->addAction(Style::icon(picture), tooltip);
        action->setObjectName(key);
        action->setToolTip(tooltip);
        m_actions.insert(key, action);
        connect(action, &QAction::triggered, this, [this, key] { toolbarClicked(key); });
    };
    for (const ToolButton &b : toolButtons) {
        add(QString::fromLatin1(b.key), QString::fromUtf8(b.tooltip), QString::fromLatin1(b.picture));
        if (b.separatorAfter)
            m_toolbar->addSeparator();
    }
    // The table above always adds "Delete", so this lookup always finds an action to give the
    // "tag" property to.
    m_actions.value(QStringLiteral("Delete"))->setProperty("tag", QStringLiteral("Delete"));
    // Buttons of the definition follow the built-in ones, with no separator in between.
    for (const ToolButtonDef &extra : std::as_const(m_def.extraToolButtons))
        add(extra.key, extra.tooltip, extra.picture);
}

QWidget *EditorBase::buildLeftColumn()
{
    auto *column = new QWidget(this);
    column->setFixedWidth(twipsX(2595));
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(twipsY(60));

    // The sort frame is made only when the definition has sort options. With none, m_sortButtons
    // stays empty.
    if (!m_def.sortOptions.isEmpty()) {
        QGroupBox *frame = Style::frame(m_def.sortFrameTitle, column);
        auto *row = new QHBoxLayout(frame);
        row->setContentsMargins(twipsX(30), twipsY(15), twipsX(30), twipsY(30));
        row->setSpacing(twipsX(60));
        for (int i = 0; i < m_def.sortOptions.size(); ++i) {
            auto *option = new QRadioButton(m_def.sortOptions.at(i).label, frame);
            // Names and option numbers count from 1, so with two options the names are optTYPE(1)
            // and optTYPE(2).
            option->setObjectName(QStringLiteral("optTYPE(%1)").arg(i + 1));
            styleCaption(option);
            // The first option starts checked, which matches m_sortChoice's initial value of 1.
            option->setChecked(i == 0);
            row->addWidget(option);
            m_sortButtons.append(option);
            connect(option, &QRadioButton::clicked, this, [this, i] {
                // A click on the option already chosen changes nothing.
                if (m_sortChoice == i + 1 || !sortOptionChanging(i + 1))
                    return;
                // m_sortChoice only changes once sortOptionChanging has agreed. When it refuses,
                // the choice stays as it was, and so does the grid row it is guarding.
                m_sortChoice = i + 1;
                optTypeClicked(i + 1);
            });
        }
        row->addStretch(1);
        layout->addWidget(frame);
    }

    // Which control of this window had the focus last (see Form_LostFocus).
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        // Focus moving to another window is ignored, so m_lastFocus keeps this window's last
        // control. Being a QPointer, it becomes null if that control is destroyed.
        if (now && isAncestorOf(now))
            m_lastFocus = now;
    });

    m_names = new NameListModel(this);
    m_list = new QListView(column);
    m_list->setObjectName(QStringLiteral("lstNavne"));
    m_list->setAccessibleName(QStringLiteral("Navneliste"));
    m_list->setModel(m_names);
    m_list->setUniformItemSizes(true);
    // Entries cannot be edited in place; the list only selects records.
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // The selection, not the current entry: a mouse click makes the entry
    // current before it selects it.
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &EditorBase::listSelectionChanged);
    // Stretch 1 lets the list fill the column's height below the sort frame.
    layout->addWidget(m_list, 1);
    return column;
}

QWidget *EditorBase::buildRightSide()
{
    auto *side = new QWidget(this);
    auto *grid = new QGridLayout(side);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(twipsY(45));

    // lastRow stays -1 when every frame lies on a tab page. columns starts at 1 so that the tabs
    // span at least one column.
    int lastRow = -1;
    int columns = 1;
    for (const FrameDef &frame : std::as_const(m_def.frames)) {
        // Frames on tab pages are placed once their pages exist, further down.
        if (frame.page >= 0)
            continue;
        QGroupBox *box = Style::frame(frame.title, side);
        grid->addWidget(box, frame.row, frame.column, frame.rowSpan, frame.columnSpan);
        auto container = std::make_shared<Container>();
        container->widget = box;
        container->grid = rowsLayout(box);
        m_containers.insert(containerKey(-1, frame.title), container);
        // Tracks the lowest row and the widest column used by the frames. For example, a frame at
        // row 1 with rowSpan 2 and column 1 with columnSpan 1 gives lastRow 2 and columns 2.
        lastRow = qMax(lastRow, frame.row + frame.rowSpan - 1);
        columns = qMax(columns, frame.column + frame.columnSpan);
    }

    if (!m_def.pages.isEmpty()) {
        m_tabs = new QTabWidget(side);
        m_tabs->setObjectName(QStringLiteral("SSTab1"));
        // Every page's tab stays in sight; long captions widen the window instead.
        m_tabs->setUsesScrollButtons(false);
        // Tabs are drawn light: their captions keep the dark text, not the window's white.
        QPalette tabText = m_tabs->tabBar()->palette();
        // The tab bar takes the application's text colours rather than the window's, as the
        // comment above explains.
        tabText.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::WindowText));
        tabText.setColor(QPalette::ButtonText, QApplication::palette().color(QPalette::ButtonText));
        m_tabs->tabBar()->setPalette(tabText);
        for (int page = 0; page < m_def.pages.size(); ++page) {
            // Made without a parent; addTab below puts it into the tab widget.
            auto *widget = new QWidget;
            Style::applyWindow(widget);
            auto *layout = new QVBoxLayout(widget);
            layout->setContentsMargins(twipsX(45), twipsY(45), twipsX(45), twipsY(45));
            layout->setSpacing(twipsY(30));

            // Fields of this page that name no frame go here, above the page's frames, under the
            // key "page|".
            auto direct = std::make_shared<Container>();
            direct->widget = new QWidget(widget);
            direct->grid = rowsLayout(direct->widget);
            // No margins of its own, because the page's layout already supplies them.
            direct->grid->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(direct->widget);
            m_containers.insert(containerKey(page, {}), direct);

            auto *frames = new QGridLayout;
            frames->setSpacing(twipsY(60));
            layout->addLayout(frames);
            frames->setContentsMargins(0, 0, 0, 0);
            frames->setSpacing(twipsY(15));
            // Appended in page order, so at(frame.page) further down finds the grid of the right
            // page.
            m_pageFrameGrids.append(frames);
            // The page's last row, with stretch 1, holds its child grids, which take the height
            // left over.
            auto *grids = new QHBoxLayout;
            layout->addLayout(grids, 1);
            m_pageGridRows.append(grids);
            m_tabs->addTab(widget, m_def.pages.at(page));
        }
        for (const FrameDef &frame : std::as_const(m_def.frames)) {
            // Frames whose page number has no tab are skipped.
            if (frame.page < 0 || frame.page >= m_def.pages.size())
                continue;
            QWidget *pageWidget = m_tabs->widget(frame.page);
            QGroupBox *box = Style::frame(frame.title, pageWidget);
            m_pageFrameGrids.at(frame.page)->addWidget(box, frame.row, frame.column, frame.rowSpan, frame.columnSpan);
            auto container = std::make_shared<Container>();
            container->widget = box;
            container->grid = rowsLayout(box);
            m_containers.insert(containerKey(frame.page, frame.title), container);
        }
    }

    // Fields are built only after every container exists, because containerFor stops the program
    // when a field names a frame or page that has none.
    for (const FieldDef &field : std::as_const(m_def.fields))
        addField(field);
    // Buttons with besideField are placed by addField at the end of that field's row. Only the
    // others get a row of their own here.
    for (const ButtonDef &button : std::as_const(m_def.buttons)) {
        if (button.besideField.isEmpty())
            addLooseButton(button);
    }
    for (const OptionGroupDef &group : std::as_const(m_def.optionGroups))
        buildOptionGroup(group);
    for (const ChildGridDef &childGrid : std::as_const(m_def.childGrids))
        buildChildGrid(childGrid);
    // Redirected controls are found by name and handed to this window's eventFilter. A name that
    // matches no control is passed over.
    for (const TabRedirect &redirect : std::as_const(m_def.redirects)) {
        if (QWidget *widget = control(redirect.control))
            widget->installEventFilter(this);
    }

    // Rows whose boxes keep their width stay at the left.
    for (auto it = m_rowStretches.cbegin(); it != m_rowStretches.cend(); ++it) {
        // A row holding only fixed-width widgets gets a trailing stretch, so its widgets stay at
        // the left instead of spreading out.
        if (!it.value())
            it.key()->addStretch(1);
    }
    // A page without a grid keeps its rows at the top.
    for (int page = 0; page < m_pageGridRows.size(); ++page) {
        // A count of 0 means buildChildGrid added no grid to this page. The page layout is the
        // QVBoxLayout made above, so the cast holds.
        if (m_pageGridRows.at(page)->count() == 0)
            static_cast<QVBoxLayout *>(m_tabs->widget(page)->layout())->addStretch(1);
    }

    // The tabs go in the row below the lowest frame and span every frame column. For example, with
    // lastRow 2 and columns 2 they sit at row 3, columns 0 to 1.
    if (m_tabs)
        grid->addWidget(m_tabs, lastRow + 1, 0, 1, columns);
    // With tabGrows, the tabs' row takes the spare height. Otherwise an empty row below the tabs
    // (or below the frames) takes it, keeping both at their natural height. For example, with
    // lastRow -1 and tabs present, the stretch goes to row 0 or to row 1.
    grid->setRowStretch(m_tabs && m_def.tabGrows ? lastRow + 1 : lastRow + 2, 1);
    return side;
}

EditorBase::Container &EditorBase::containerFor(const FieldDef &field)
{
    // The field's own page with its frame is tried first, then the same frame outside the tabs. A
    // field on page 1 in frame "X" tries "1|X" and then "-1|X".
    if (auto it = m_containers.find(containerKey(field.page, field.frame)); it != m_containers.end())
        return **it;
    if (auto it = m_containers.find(containerKey(-1, field.frame)); it != m_containers.end())
        return **it;
    // qFatal ends the program, so a definition naming a frame that was never made fails while the
    // window is being built.
    qFatal("Editor %s: no frame or page for %s", qPrintable(m_def.windowName), qPrintable(field.control));
}

QPushButton *EditorBase::makeButton(const ButtonDef &button, QWidget *parent)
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
    if (button.caption == QLatin1String("..."))
        push->setAccessibleName(button.tooltip);
    m_controls.insert(button.control, push);
    const QString name = button.control;
    // Mail and browser buttons are handled inside this class. internetButtonClicked returns false
    // for every other button, and those go to the buttonClicked hook.
    connect(push, &QPushButton::clicked, this, [this, name] {
        if (!internetButtonClicked(name))
            buttonClicked(name);
    });
    return push;
}

void EditorBase::addField(const FieldDef &field)
{
    Container &container = containerFor(field);
    QWidget *parent = container.widget;

    QWidget *box = nullptr;
    bool stretches = false;
    switch (field.kind) {
    case FieldDef::Kind::Line: {
        auto *line = new QLineEdit(parent);
        line->setFixedHeight(rowHeight());
        // A maxLength of 0 or less leaves QLineEdit's own limit in place.
        if (field.maxLength > 0)
            line->setMaxLength(field.maxLength);
        if (field.keyFilter != KeyFilter::None)
            installKeyFilter(line, field.keyFilter);
        if (field.typingLimit > 0)
            limitTyping(line, field.typingLimit);
        if (field.selectAll)
            installSelectAllOnFocus(line);
        // An explicit width wins. Otherwise a box holding at most 20 characters is sized to its
        // content, and any longer box stretches.
        if (field.widthTwips > 0) {
            line->setFixedWidth(twipsX(field.widthTwips));
        } else if (field.maxLength > 0 && field.maxLength <= 20) {
            // Short boxes show all they can hold (telephone numbers, dates),
            // with a character's room to spare.
            QStyleOptionFrame option;
            option.initFrom(line);
            // The box is sized for one character more than maxLength, as zeros. For example,
            // maxLength 8 measures "000000000", the style adds its frame, and 60 twips are added
            // on top.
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
        // Room for two lines of text plus 120 twips of padding.
        note->setMinimumHeight(note->fontMetrics().lineSpacing() * 2 + twipsY(120));
        box = note;
        stretches = true;
        break;
    }
    case FieldDef::Kind::Check:
        box = new QCheckBox(parent);
        break;
    }
    box->setObjectName(field.control);
    // Every box passes its events through this window's eventFilter.
    box->installEventFilter(this);
    m_controls.insert(field.control, box);

    QHBoxLayout *row = nullptr;
    // sameRow only takes effect when the container already has a row. The first field of a
    // container always starts a new row.
    if (field.sameRow && container.lastRow) {
        row = container.lastRow;
        if (!field.label.isEmpty())
            row->addWidget(Style::fieldLabel(field.label, box, parent));
    } else {
        const int line = container.nextRow++;
        if (!field.label.isEmpty()) {
            QLabel *label = Style::fieldLabel(field.label, box, parent);
            // Only labels in column 0 get the "lbl" name. The hidden-field code below finds them
            // by it; a sameRow field's label has no such name and is not found there.
            label->setObjectName(QStringLiteral("lbl") + field.control);
            container.grid->addWidget(label, line, 0,
                                      field.kind == FieldDef::Kind::Note ? Qt::AlignTop : Qt::AlignVCenter);
        } else if (!field.frame.isEmpty()) {
            // A field with no label but inside a frame takes the frame's title, without its access
            // marks, as its accessible name.
            box->setAccessibleName(withoutAccessMarks(field.frame));
        }
        row = new QHBoxLayout;
        row->setSpacing(twipsX(60));
        container.grid->addLayout(row, line, 1);
        container.lastRow = row;
        // Set to false for now; it becomes true as soon as a stretching widget is added to the
        // row.
        m_rowStretches.insert(row, false);
    }
    row->addWidget(box, stretches ? 1 : 0);
    if (field.hidden) {
        box->hide();
        // findChild searches the container widget recursively, so the label is found wherever the
        // grid has put it.
        if (auto *label = container.widget->findChild<QLabel *>(QStringLiteral("lbl") + field.control))
            label->hide();
    }
    if (stretches)
        m_rowStretches[row] = true;

    if (!field.unit.isEmpty())
        row->addWidget(plainLabel(field.unit, parent));
    // Each lookup bound to this field adds a button after the unit. When the lookup has a text
    // label, it also adds a caption and that label, which stretches and so keeps the row from
    // getting a trailing stretch.
    for (const LookupDef &lookup : std::as_const(m_def.lookups)) {
        if (lookup.field != field.control)
            continue;
        auto *button = new QPushButton(parent);
        setUpLookupButton(*button, lookup);
        button->setFixedSize(twipsX(255) + 8, rowHeight());
        m_controls.insert(lookup.button, button);
        // The click passes this lookup's definition from m_def.lookups to lookupClicked.
        connect(button, &QPushButton::clicked, this, [this, &lookup] { lookupClicked(lookup); });
        row->addWidget(button);
        QLabel *caption = nullptr;
        // Returns null when the lookup shows no text. Otherwise it also fills in `caption`, which
        // goes before the text.
        if (QLabel *text = makeLookupTextLabel(lookup, parent, &caption)) {
            text->setFixedHeight(rowHeight());
            row->addWidget(caption);
            row->addWidget(text, 1);
            m_rowStretches[row] = true;
            m_lookupLabels.insert(lookup.textLabel, text);
            m_controls.insert(lookup.textLabel, text);
        }
    }
    for (const ButtonDef &button : std::as_const(m_def.buttons)) {
        if (button.besideField == field.control)
            row->addWidget(makeButton(button, parent));
    }
}

void EditorBase::addLooseButton(const ButtonDef &button)
{
    FieldDef where;
    where.frame = button.frame;
    where.page = button.page;
    Container &container = containerFor(where);
    auto *row = new QHBoxLayout;
    row->addWidget(makeButton(button, container.widget));
    // The button goes in column 1, the boxes' column, on a row of its own.
    container.grid->addLayout(row, container.nextRow++, 1);
    container.lastRow = row;
    m_rowStretches.insert(row, false);
}

void EditorBase::buildOptionGroup(const OptionGroupDef &group)
{
    FieldDef where;
    where.frame = group.frame;
    Container &container = containerFor(where);
    auto *buttons = new QButtonGroup(this);
    buttons->setObjectName(group.control);
    m_optionGroups.insert(group.control, buttons);
    // Buttons get ids 1..count, the same numbering that selectedOption and optionClicked use.
    const int count = static_cast<int>(group.labels.size());
    const int firstRow = container.nextRow;
    for (int i = 1; i <= count; ++i) {
        auto *option = new QRadioButton(group.labels.at(i - 1), container.widget);
        option->setObjectName(QStringLiteral("%1(%2)").arg(group.control).arg(i));
        if (i <= group.accessibleNames.size())
            option->setAccessibleName(group.accessibleNames.at(i - 1));
        styleCaption(option);
        buttons->addButton(option, i);
        m_controls.insert(option->objectName(), option);
        // With bottomUp, option 1 comes last. For example, with count 3 and firstRow 4, options 1,
        // 2 and 3 sit on rows 6, 5 and 4; otherwise on rows 4, 5 and 6.
        const int line = group.bottomUp ? firstRow + count - i : firstRow + i - 1;
        // Each option spans both the label column and the box column.
        container.grid->addWidget(option, line, 0, 1, 2);
    }
    container.nextRow += count;
    const QString name = group.control;
    connect(buttons, &QButtonGroup::idClicked, this, [this, name](int id) { optionClicked(name, id); });
}

void EditorBase::buildChildGrid(const ChildGridDef &def)
{
    // A child grid is only built on an existing tab page. A definition without tabs, or with an
    // out-of-range page, gets no grid.
    if (!m_tabs || def.page < 0 || def.page >= m_pageGridRows.size())
        return;
    // Each grid has its own model on the application's database, which may add, change and delete
    // rows.
    auto *model = new GridModel(&m_ctx.database(), this);
    model->setColumns(def.columns);
    model->setAllowAddNew(true);
    model->setAllowUpdate(true);
    model->setAllowDelete(true);
    const QString parentKey = def.parentKeyColumn;
    const auto extra = def.beforeUpdate;
    // Every row written belongs to the record on screen, whatever the list
    // shows selected; without one there is nothing for it to belong to.
    model->beforeUpdate = [this, parentKey, extra](RowBuffer &row) {
        // While a new record is being typed, or none is shown, m_shownKey is 0. Writing a row then
        // fails with NotUpdatable and the message the user sees.
        if (m_shownKey == 0)
            throw DbError(ErrorNo::NotUpdatable,
                          QStringLiteral("Rækken kan først gemmes, når posten, den hører til, er gemt."));
        // The parent key is always set to the record on screen, which overrides whatever the row
        // held before.
        row.setValue(parentKey, m_shownKey);
        // The definition's own step runs after the parent key is set, so it sees that key.
        if (extra)
            extra(row);
    };
    auto *grid = new DataGrid(m_ctx, m_tabs->widget(def.page));
    grid->setObjectName(def.control);
    grid->setToolTip(def.tooltip);
    // A grid alone on its page is named as the page is, unless named here.
    grid->setAccessibleName(!def.accessibleName.isEmpty() ? def.accessibleName
                                                          : withoutAccessMarks(m_tabs->tabText(def.page)).trimmed());
    grid->setGridModel(model);
    grid->setFitColumns(true);
    for (const auto &[field, filter] : def.keyFilters)
        grid->setColumnKeyFilter(model->columnForField(field), filter);
    grid->setColumnAfterWrite(def.focusFieldAfterWrite);
    // Stretch 1 within the page's bottom row. This addition is what the count() check in
    // buildRightSide looks for.
    m_pageGridRows.at(def.page)->addWidget(grid, 1);
    // Grid and model are kept together under the control's name, and the grid is also listed among
    // the controls by that name.
    m_grids.insert(def.control, {grid, model});
    m_controls.insert(def.control, grid);
}

} // namespace fjk
