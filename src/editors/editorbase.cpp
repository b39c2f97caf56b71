// SPDX-License-Identifier: GPL-3.0-or-later
// EditorBase: the record editor window, its load, toolbar, activation, lookups and events.
#include "editorbase.h"

#include "appcontext.h"
#include "datagrid.h"
#include "dialogs.h"
#include "errorpolicy.h"
#include "lookuppick.h"
#include "mediaservices.h"
#include "namelistmodel.h"
#include "recordset.h"
#include "style.h"
#include "widgethelpers.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTabWidget>

namespace fjk {

EditorBase::EditorBase(AppContext &ctx, EditorDefinition definition, QWidget *parent)
    : QWidget(parent), m_ctx(ctx), m_def(std::move(definition))
{
    m_form = EditorFormBuilder(m_ctx, m_def, this).build();
    m_list = m_form.list;
    m_names = m_form.names;
    wireControls();
    bindChildGrids();
    attachMediaPage();
    // Rows imported into this collection join the list; what is shown stays.
    connect(&m_ctx, &AppContext::rowsImported, this, [this](Collection c) {
        if (c == m_def.collection)
            ReloadNames();
    });
}

EditorBase::~EditorBase() = default;

bool EditorBase::run(const std::function<void(Procedure &)> &body, bool movesAndResize)
{
    // An unloaded window has no record set: what still reaches it while it
    // closes (the MDI area telling of the activation moving on, a focus
    // leaving a box) finds nothing to work on.
    if (m_unloaded)
        return false;
    ErrorExceptions exceptions;
    if (movesAndResize)
        exceptions.leaveSilently = {ErrorNo::InvalidPropertyValue};
    return guarded(m_ctx, this, windowTitle(), body, exceptions);
}

void EditorBase::wireControls()
{
    for (auto it = m_form.toolbar.actions.cbegin(); it != m_form.toolbar.actions.cend(); ++it) {
        const QString key = it.key();
        connect(it.value(), &QAction::triggered, this, [this, key] { toolbarClicked(key); });
    }
    for (int i = 0; i < m_form.sortButtons.size(); ++i) {
        connect(m_form.sortButtons.at(i), &QRadioButton::clicked, this, [this, i] {
            // A click on the option already chosen changes nothing.
            if (m_sortChoice == i + 1 || !sortOptionChanging(i + 1))
                return;
            m_sortChoice = i + 1;
            optTypeClicked(i + 1);
        });
    }

    // Which control of this window had the focus last (see Form_LostFocus).
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (now && isAncestorOf(now))
            m_lastFocus = now;
    });
    // The selection, not the current entry: a mouse click makes the entry
    // current before it selects it.
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &EditorBase::listSelectionChanged);

    for (const ButtonDef &button : std::as_const(m_def.buttons)) {
        if (auto *push = qobject_cast<QAbstractButton *>(control(button.control))) {
            const QString name = button.control;
            connect(push, &QAbstractButton::clicked, this, [this, name] {
                if (!internetButtonClicked(name))
                    buttonClicked(name);
            });
        }
    }
    for (const LookupDef &lookup : std::as_const(m_def.lookups)) {
        if (auto *button = qobject_cast<QAbstractButton *>(control(lookup.button)))
            connect(button, &QAbstractButton::clicked, this, [this, &lookup] { lookupClicked(lookup); });
    }
    for (auto it = m_form.optionGroups.cbegin(); it != m_form.optionGroups.cend(); ++it) {
        const QString name = it.key();
        connect(it.value(), &QButtonGroup::idClicked, this, [this, name](int id) { optionClicked(name, id); });
    }

    // Focus moving in and out of the boxes: page switches, tab redirects,
    // lookup labels (see eventFilter).
    for (const FieldDef &field : std::as_const(m_def.fields)) {
        if (QWidget *box = control(field.control))
            box->installEventFilter(this);
    }
    for (const TabRedirect &redirect : std::as_const(m_def.redirects)) {
        if (QWidget *widget = control(redirect.control))
            widget->installEventFilter(this);
    }
}

// ---- load and activation ---------------------------------------------------

void EditorBase::Form_Load()
{
    const bool loaded = guarded(
        m_ctx, this, windowTitle(),
        [this](Procedure &) {
            BusyCursor busy;
            setWindowSizeTwips(this, m_def.widthTwips, m_def.heightTwips);
            // A record chosen in the search window before this window existed
            // is the one its first activation shows, not the first entry that
            // loading the list shows meanwhile.
            const int chosen = m_ctx.currentKey(m_def.collection);
            FillNameList();
            if (chosen != 0)
                m_ctx.setCurrentKey(m_def.collection, chosen);
            ToggleButtonsSave();
            m_skipActivate = false;
        },
        {}, OnClose::LeaveOnly);
    // "Luk funktion" while loading: the window closes before it is shown,
    // so the host never shows or activates it.
    if (!loaded)
        close();
}

void EditorBase::PrintReport()
{
    if (m_unloaded)
        return;
    m_ctx.reportSystem = &describe(m_def.collection);
    m_ctx.reportCaption = reportCaption();
    if (m_ctx.openWindow)
        m_ctx.openWindow(QStringLiteral("SRAPPORT"));
}

void EditorBase::ToggleButtonsNew()
{
    m_list->setEnabled(false);
    for (const char *key : {"New", "First", "Previus", "Next", "Last", "CopyRecord", "Search", "Print"})
        m_form.toolbar.actions.value(QString::fromLatin1(key))->setEnabled(false);
    QAction *del = m_form.toolbar.actions.value(QStringLiteral("Delete"));
    del->setProperty("tag", QStringLiteral("Cancel"));
    del->setIcon(Style::icon(QStringLiteral("cancel")));
    del->setToolTip(QStringLiteral("Annuler (F4)"));
    del->setText(del->toolTip());
    for (const auto &grid : std::as_const(m_form.grids))
        grid.first->setEnabled(false);
    afterToggle(true);
}

void EditorBase::ToggleButtonsSave()
{
    m_list->setEnabled(true);
    for (const char *key : {"New", "First", "Previus", "Next", "Last", "CopyRecord", "Search", "Print"})
        m_form.toolbar.actions.value(QString::fromLatin1(key))->setEnabled(true);
    QAction *del = m_form.toolbar.actions.value(QStringLiteral("Delete"));
    del->setProperty("tag", QStringLiteral("Delete"));
    del->setIcon(Style::icon(QStringLiteral("delete")));
    del->setToolTip(QStringLiteral("Slet (F4)"));
    del->setText(del->toolTip());
    for (const auto &grid : std::as_const(m_form.grids))
        grid.first->setEnabled(true);
    afterToggle(false);
}

void EditorBase::Form_Activate()
{
    if (m_unloaded)
        return;
    run([this](Procedure &) {
        if (!m_skipActivate && commitChildRows()) {
            if (m_names->count() == 0 && fieldText(m_def.firstRequiredField).isEmpty()) {
                NewRecord();
            } else if (const int key = m_ctx.currentKey(m_def.collection); key != 0) {
                leaveNewRecordFor(key);
                SelectCurrentKey();
            }
        }
    });
    afterActivate();
    m_skipActivate = false;
}

void EditorBase::Form_LostFocus()
{
    // Only the window itself losing the focus counts; while one of its
    // controls had the focus it is the control that loses it. (The MDI area
    // takes the focus from a window it deactivates, so the control is the
    // one remembered.) The window's own lookup never counts: the lookup
    // ends with the window as it was. A window that has unloaded takes no
    // more events.
    if (m_unloaded || m_lookupOpen || m_lastFocus)
        return;
    if (m_def.onLostFocus == EditorDefinition::LostFocus::CancelRecord)
        CancelRecord();
    else if (m_editMode != EditMode::Add) // browse buttons for a record being typed would offer to delete another
        ToggleButtonsSave();
}

void EditorBase::lookupClicked(const LookupDef &lookup)
{
    run([this, &lookup](Procedure &) {
        QPointer<EditorBase> self(this);
        m_skipActivate = true;
        m_lookupOpen = true;
        // A lookup that ends any way at all ends the waiting.
        const auto lookupOver = qScopeGuard([self] {
            if (self)
                self->m_lookupOpen = false;
        });
        const LookupResult result =
            pickIntoBox(m_ctx, this, m_def.windowName, lookup, sortOption(),
                        qobject_cast<QLineEdit *>(control(lookup.field)), m_form.lookupLabels.value(lookup.textLabel));
        if (!result.askerGone && self && !result.opened)
            m_skipActivate = false;
    });
}

void EditorBase::toolbarClicked(const QString &key)
{
    if (key == QLatin1String("Help")) {
        if (m_ctx.showHelp)
            m_ctx.showHelp(m_def.windowName.toLower());
    } else if (key == QLatin1String("New")) {
        NewRecord();
    } else if (key == QLatin1String("Save")) {
        SaveRecord();
    } else if (key == QLatin1String("Delete")) {
        if (m_form.toolbar.actions.value(key)->property("tag").toString() == QLatin1String("Delete"))
            DeleteRecord();
        else
            CancelRecord();
    } else if (runMoveButton(this, key)) {
        // moved through the operation of the same name
    } else if (key == QLatin1String("CopyRecord")) {
        CopyRecord();
    } else if (key == QLatin1String("Search")) {
        if (m_ctx.openWindow)
            m_ctx.openWindow(searchName(m_def.collection));
    } else if (key == QLatin1String("Print")) {
        PrintReport();
    } else {
        toolButtonClicked(key);
    }
}

// ---- window events ---------------------------------------------------------

void EditorBase::Form_Unload()
{
    if (m_def.cancelOnUnload)
        CancelRecord();
    m_unloaded = true;
    m_dynaset.reset();
    if (m_media)
        m_media->closePlayer();
}

// Every editor with the "&Multimedie" page gets its buttons from the media component.
void EditorBase::attachMediaPage()
{
    if (m_def.mediaPage < 0 || !m_ctx.media)
        return;
    const auto box = [this](const char *name) { return qobject_cast<QLineEdit *>(control(QString::fromLatin1(name))); };
    const auto button = [this](const QString &name) { return qobject_cast<QAbstractButton *>(control(name)); };
    MediaPageControls page;
    page.picture = box("BILLEDREF");
    page.video = box("VIDEOREF");
    page.sound = box("LYDREF");
    page.pickPicture = button(m_def.mediaPictureButton);
    page.pickVideo = button(QStringLiteral("cmdVideoklipHent"));
    page.pickSound = button(QStringLiteral("cmdLydHent"));
    page.showPicture = button(QStringLiteral("cmdBilledeShow"));
    page.playVideo = button(QStringLiteral("cmdVideoklipKør"));
    page.playSound = button(QStringLiteral("cmdLydSpil"));
    m_media = m_ctx.media->attachPage(*this, page);
}

void EditorBase::closeEvent(QCloseEvent *event)
{
    // Rows typed into a grid are written before the window goes; one that
    // cannot be written keeps the window open with its message shown.
    for (const auto &grid : std::as_const(m_form.grids)) {
        if (!grid.first->commitCurrentRow()) {
            event->ignore();
            return;
        }
    }
    Form_Unload();
    QWidget::closeEvent(event);
}

void EditorBase::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_placed)
        return;
    m_placed = true;
    // Once the MDI area has placed the new window: its size, centred.
    QMetaObject::invokeMethod(
        this,
        [this] {
            setWindowSizeTwips(this, m_def.widthTwips, m_def.heightTwips);
            // With the fonts at hand the controls may need more room than
            // that size; squeezed below it they would overlap.
            QWidget *outer = qobject_cast<QMdiSubWindow *>(parentWidget()) ? parentWidget() : this;
            outer->resize(outer->size().expandedTo(outer->minimumSizeHint()));
            CenterOnScreen(this);
        },
        Qt::QueuedConnection);
}

bool EditorBase::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut))
        return QWidget::eventFilter(watched, event);
    const QString name = widget->objectName();
    if (event->type() == QEvent::FocusIn && m_form.tabs) {
        for (const TabRedirect &redirect : std::as_const(m_def.redirects)) {
            const int page = m_form.tabs->currentIndex();
            if (redirect.control != name || page >= redirect.targets.size() || redirect.targets.at(page).isEmpty())
                continue;
            if (QWidget *target = control(redirect.targets.at(page)); target && target != widget) {
                QMetaObject::invokeMethod(target, qOverload<>(&QWidget::setFocus), Qt::QueuedConnection);
                return false;
            }
        }
        const FieldDef *field = fieldByControl(name);
        if (field && field->page >= 0 && field->switchPage)
            m_form.tabs->setCurrentIndex(field->page);
    } else if (event->type() == QEvent::FocusOut) {
        for (const LookupDef &lookup : std::as_const(m_def.lookups)) {
            if (lookup.field == name && !lookup.textLabel.isEmpty())
                run([&](Procedure &) { refreshLookupLabel(lookup); });
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace fjk
