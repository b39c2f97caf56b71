// SPDX-License-Identifier: GPL-3.0-or-later
// Test harness: the editors with the e-mail window, browser and letter installed.

#pragma once

// The editors in an MDI area with the e-mail window, the browser and the
// letter installed, as the program installs them.
#include "editorharness.h"
#include "communicationwindows.h"
#include "memorykeyring.h"

#include <QPushButton>
#include <QTabWidget>

namespace fjk::test {

class CommHarness
{
public:
    CommHarness() : windows(editors.ctx)
    {
        editors.ctx.communication = &windows;
        editors.ctx.keyring = &keyring;
        registerCommunicationWindows(editors.registry, windows);
    }
    ~CommHarness()
    {
        editors.area.closeAllSubWindows();
        QCoreApplication::processEvents();
    }

    AppContext &ctx() { return editors.ctx; }
    ScriptedDialogs &dialogs() { return editors.dialogs; }

    // Clicks a button of an editor's tab page as a user does: its page to
    // the front, then the mouse.
    static void clickOnPage(QWidget *editor, const QString &button)
    {
        auto *push = editor->findChild<QPushButton *>(button);
        QVERIFY2(push, qPrintable(button));
        auto *tabs = editor->findChild<QTabWidget *>(QStringLiteral("SSTab1"));
        for (int i = 0; tabs && i < tabs->count(); ++i) {
            if (tabs->widget(i)->isAncestorOf(push))
                tabs->setCurrentIndex(i);
        }
        QTRY_VERIFY(push->isVisible());
        QTest::mouseClick(push, Qt::LeftButton);
        QCoreApplication::processEvents();
    }

    EditorHarness editors;
    MemoryKeyring keyring;
    CommunicationWindows windows;
};

} // namespace fjk::test
