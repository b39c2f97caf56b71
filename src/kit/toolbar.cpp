// SPDX-License-Identifier: GPL-3.0-or-later
// Toolbar1, the row of picture buttons at the top of the program's windows.
#include "toolbar.h"

#include "style.h"

#include <QAction>
#include <QToolBar>
#include <QWidget>

namespace fjk {

Toolbar makeToolbar1(QWidget *window, const QList<ToolbarButton> &buttons,
                     const std::function<void(const QString &key)> &clickedKey)
{
    Toolbar made;
    // The bar is a child of `window`, so the window owns it and deletes it.
    made.bar = new QToolBar(window);
    made.bar->setObjectName(QStringLiteral("Toolbar1"));
    made.bar->setMovable(false);
    made.bar->setFloatable(false);
    for (const ToolbarButton &button : buttons) {
        QAction *action = made.bar->addAction(Style::icon(button.picture), button.text);
        action->setObjectName(button.key);
        // An empty tooltip falls back to the button's text.
        action->setToolTip(button.tooltip.isEmpty() ? button.text : button.tooltip);
        if (!button.shortcut.isEmpty()) {
            action->setShortcut(button.shortcut);
            action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            // With this context Qt only fires a shortcut for an action that sits on `window`, so
            // it works wherever the focus is in that window.
            window->addAction(action);
        }
        // The button's own `clicked` wins over `clickedKey`; with neither, the button does
        // nothing.
        if (button.clicked)
            QObject::connect(action, &QAction::triggered, made.bar, [clicked = button.clicked] { clicked(); });
        else if (clickedKey)
            QObject::connect(action, &QAction::triggered, made.bar, [clickedKey, key = button.key] { clickedKey(key); });
        // With a duplicate key, the later action replaces the earlier one here.
        made.actions.insert(button.key, action);
        if (button.separatorAfter)
            made.bar->addSeparator();
    }
    return made;
}

} // namespace fjk
