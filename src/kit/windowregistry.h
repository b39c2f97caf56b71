// SPDX-License-Identifier: GPL-3.0-or-later
// The registry of windows by name, filled by each window library.

#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace fjk {

class AppContext;

// Window names -> factories. Each window library registers its windows by
// name; the main window creates children through it, so a window built later
// plugs in by registering, and a name not registered opens nothing.
class WindowRegistry final
{
public:
    // Makes the window (not shown). parent is the MDI area's owner or null.
    using Factory = std::function<QWidget *(AppContext &ctx, QWidget *parent)>;

    void add(const QString &name, Factory factory) { m_factories.insert(name, std::move(factory)); }
    // The library that has the lookup window says how it opens, for the
    // list of a category (see AppContext::openLookupWindow).
    using LookupOpener = std::function<QWidget *(AppContext &ctx, const QString &category)>;
    void setLookupWindow(LookupOpener opener) { m_lookupOpener = std::move(opener); }
    [[nodiscard]] QWidget *openLookupWindow(AppContext &ctx, const QString &category) const
    {
        return m_lookupOpener ? m_lookupOpener(ctx, category) : nullptr;
    }
    [[nodiscard]] bool contains(const QString &name) const { return m_factories.contains(name); }
    // Every registered name, sorted (tests run their cases over each window).
    [[nodiscard]] QStringList names() const
    {
        QStringList out = m_factories.keys();
        out.sort();
        return out;
    }
    [[nodiscard]] QWidget *create(const QString &name, AppContext &ctx, QWidget *parent) const
    {
        auto it = m_factories.constFind(name);
        return it == m_factories.cend() ? nullptr : (*it)(ctx, parent);
    }

private:
    QHash<QString, Factory> m_factories;
    LookupOpener m_lookupOpener;
};

} // namespace fjk
