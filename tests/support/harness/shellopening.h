// SPDX-License-Identifier: GPL-3.0-or-later
// Test driver: an editor opened through the main window's menu, start menu or start-up.

#pragma once

// How an editor is reached through the main window: its "Vis" menu item,
// its start-menu button, or the start-up setting that opens it at once.

#include "appwindows.h"
#include "editorharness.h"
#include "editorwindows.h"
#include "settings.h"
#include "smain.h"

#include <QAction>
#include <QPushButton>
#include <QtTest>

namespace fjk::test {

// The three ways as data rows: the menu item's and the button's object
// names, and the start-up setting's value.
inline void shellWays(const char *menuItem, const char *startButton, const char *showDb)
{
    QTest::addColumn<QString>("way");
    QTest::newRow("Vis menu") << QString::fromLatin1(menuItem);
    QTest::newRow("start menu") << QString::fromLatin1(startButton);
    QTest::newRow("ShowDB") << QString::fromLatin1(showDb);
}

// Opens the main window over the harness's database and reaches `window`
// the way of the current row (a start-up setting opens it with the main window).
inline void verifyOpenedThroughTheShell(EditorHarness &h, const QString &window, const QString &showDb)
{
    QFETCH(QString, way);
    WindowRegistry registry;
    registerAppWindows(registry);
    registerEditorWindows(registry);
    AppContext ctx(h.db.db(), h.dialogs);
    if (way == showDb)
        Settings::write(Settings::ShowDB, way);
    SMain main(ctx, registry);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QCOMPARE(main.findChild<QWidget *>(window) != nullptr, way == showDb);
    if (auto *item = main.findChild<QAction *>(way))
        item->trigger();
    else if (auto *button = main.findChild<QPushButton *>(way))
        QTest::mouseClick(button, Qt::LeftButton);
    QTRY_VERIFY(main.findChild<QWidget *>(window));
}

} // namespace fjk::test
