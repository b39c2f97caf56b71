// SPDX-License-Identifier: GPL-3.0-or-later
// Toolbar1, the row of picture buttons at the top of the program's windows.
#pragma once

#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QString>

#include <functional>

class QAction;
class QToolBar;
class QWidget;

namespace fjk {

// One button of Toolbar1.
struct ToolbarButton
{
    QString key{};     // object name of its action, what the window's code knows it by
    QString text{};    // what a screen reader says, and the caption where captions show
    QString picture{}; // name of its picture (Style::icon)
    QString tooltip{}; // "" = the text
    // A shortcut of the window's own, for a button no menu item reaches;
    // it works wherever the focus is in the window.
    QKeySequence shortcut{};
    bool separatorAfter = false;
    std::function<void()> clicked{}; // none: the window's answer to every button, if any
};

// The four move buttons of a record window's toolbar, in their order.
enum class RecordMove { First, Previous, Next, Last };

// Toolbar1 as made: the bar and its buttons' actions by key.
struct Toolbar
{
    QToolBar *bar = nullptr;
    QHash<QString, QAction *> actions;
};

// Makes Toolbar1 in `window` with the buttons in order. It stays where it
// is put: not movable and not floatable. Shortcuts belong to `window`.
// A button without its own `clicked` calls `clickedKey` with its key
// (windows that answer their toolbar in one function).
[[nodiscard]] Toolbar makeToolbar1(QWidget *window, const QList<ToolbarButton> &buttons,
                                   const std::function<void(const QString &key)> &clickedKey = {});

} // namespace fjk
