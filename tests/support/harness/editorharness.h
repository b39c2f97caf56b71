// SPDX-License-Identifier: GPL-3.0-or-later
// Test harness: the editors and lookup window in an MDI area over a fresh database.

#pragma once

#include "appcontext.h"
#include "datagrid.h"
#include "editorwindows.h"
#include "guidrivers.h"
#include "mdihost.h"
#include "scripteddialogs.h"
#include "settings.h"
#include "svalgbox.h"
#include "testdb.h"
#include "windowregistry.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QMdiArea>
#include <QTest>
#include <QTimer>

#include <functional>

namespace fjk::test {

// The editor windows in an MDI area over a fresh database, with scripted dialogs.
class EditorHarness
{
public:
    EditorHarness() : ctx(db.db(), dialogs)
    {
        resetSettings();
        ctx.ownDatabaseName = defineOwnDatabase();
        registerEditorWindows(registry);
        ctx.exitProgram = [this](int code) { exitCode = code; };
        area.resize(1400, 1000);
        area.show();
        host = std::make_unique<MdiHost>(ctx, registry, &area);
    }
    ~EditorHarness()
    {
        area.closeAllSubWindows();
        host.reset();
    }

    template<typename T = QWidget>
    T *open(const QString &name)
    {
        QWidget *window = host->open(name);
        QCoreApplication::processEvents();
        return qobject_cast<T *>(window);
    }


    SVALGBOX *lookupWindow() const { return qobject_cast<SVALGBOX *>(ctx.findWindow(QStringLiteral("SVALGBOX"))); }

    // Clicks a "..." button; while the asking window waits, `inLookup` acts on
    // the lookup window. A pick still pending afterwards is ended (and noted
    // in lookupLeftPending), so a failing test never hangs in the wait.
    void whileLookupOpen(QAbstractButton *button, const std::function<void(SVALGBOX &)> &inLookup)
    {
        lookupLeftPending = false;
        QTimer::singleShot(0, &area, [this, inLookup] {
            if (SVALGBOX *box = lookupWindow())
                inLookup(*box);
            if (!ctx.lookup.Category.isEmpty()) {
                lookupLeftPending = true;
                ctx.setLookupCategory(QString());
            }
        });
        button->click();
    }

    // Picks the first row whose value begins with `value`, by double click.
    static void pick(SVALGBOX &box, const QString &value)
    {
        QLineEdit *search = fillBox(&box, QStringLiteral("SØGVÆRDI"), value);
        if (!search)
            return;
        DataGrid *grid = box.grid();
        doubleClickEntry(grid, grid->currentIndex());
    }

    TestDb db;
    ScriptedDialogs dialogs;
    AppContext ctx;
    WindowRegistry registry;
    QMdiArea area;
    std::unique_ptr<MdiHost> host;
    int exitCode = -1;
    bool lookupLeftPending = false;
};

} // namespace fjk::test
