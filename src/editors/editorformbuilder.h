// SPDX-License-Identifier: GPL-3.0-or-later
// EditorFormBuilder: makes a record editor's controls from its definition.
#pragma once

#include "editordefinition.h"
#include "toolbar.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

#include <memory>

class QButtonGroup;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QListView;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;

namespace fjk {

class AppContext;
class DataGrid;
class GridModel;
class NameListModel;

// The controls of an editor window, as the builder made them. The window
// wires them to its behaviour; the builder connects nothing.
struct EditorControls
{
    Toolbar toolbar;
    QListView *list = nullptr;            // lstNavne
    NameListModel *names = nullptr;       // its entries
    QList<QRadioButton *> sortButtons;    // optTYPE(1), optTYPE(2); none without the pair
    QTabWidget *tabs = nullptr;           // SSTab1; null without pages
    QHash<QString, QWidget *> controls;   // every named box, button, option and grid
    QHash<QString, QButtonGroup *> optionGroups;
    QHash<QString, QPair<DataGrid *, GridModel *>> grids; // child grids by control
    QHash<QString, QLabel *> lookupLabels; // bordered labels showing a looked-up value's text
};

// Lays out the window from the definition: the toolbar, the name list with
// its sort options, the frames, tab pages, fields, buttons, option groups
// and child grids.
class EditorFormBuilder
{
public:
    EditorFormBuilder(AppContext &ctx, const EditorDefinition &definition, QWidget *window);
    ~EditorFormBuilder();
    Q_DISABLE_COPY_MOVE(EditorFormBuilder)

    [[nodiscard]] EditorControls build();

private:
    struct Container;
    void buildToolbar();
    QWidget *buildLeftColumn();
    QWidget *buildRightSide();
    Container &containerFor(const FieldDef &field);
    void addField(const FieldDef &field);
    void addLooseButton(const ButtonDef &button);
    void buildOptionGroup(const OptionGroupDef &group);
    void buildChildGrid(const ChildGridDef &grid);
    QPushButton *makeButton(const ButtonDef &button, QWidget *parent);

    AppContext &m_ctx;
    const EditorDefinition &m_def;
    QWidget *m_window;
    EditorControls m_made;
    QHash<QString, std::shared_ptr<Container>> m_containers;
    QList<QGridLayout *> m_pageFrameGrids;     // frames of each tab page
    QList<QHBoxLayout *> m_pageGridRows;       // child grids of each tab page
    QHash<QHBoxLayout *, bool> m_rowStretches; // field rows: true when something in them stretches
};

} // namespace fjk
