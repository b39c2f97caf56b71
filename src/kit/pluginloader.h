// SPDX-License-Identifier: GPL-3.0-or-later
// Finding and loading the program's plugins: the heavy parts (the web
// engine, the media framework) that are loaded the first time a user opens them.
#pragma once

#include <QObject>
#include <QString>

namespace fjk {

// The plugin folder of a program whose executable lies in `programFolder`:
// <programFolder>/../lib/fjordkisten/plugins. The build tree (bin/, tests/,
// bench/) and an installed program (<prefix>/bin) have the same layout, so
// each finds its plugins without any setting.
[[nodiscard]] QString pluginFolderOf(const QString &programFolder);
// The running program's plugin folder.
[[nodiscard]] QString defaultPluginFolder();

// Why a plugin could not be had: a Danish reason to follow "... kan ikke
// åbnes: ", and the loader's own technical text for "Vis detaljer".
struct PluginProblem
{
    QString reason;
    QString details;
};

// The root object of the plugin `name` ("webengine" is webengine.so) in
// `folder`, loaded at the first call and kept for the program's life; null
// with `problem` filled when it is missing or cannot be loaded.
[[nodiscard]] QObject *loadPlugin(const QString &folder, const QString &name, PluginProblem &problem);

// The same, as the interface the plugin must implement.
template<typename Interface>
[[nodiscard]] Interface *loadPluginAs(const QString &folder, const QString &name, PluginProblem &problem)
{
    QObject *root = loadPlugin(folder, name, problem);
    if (!root)
        return nullptr;
    auto *plugin = qobject_cast<Interface *>(root);
    if (!plugin)
        problem = {QStringLiteral("programdelen \"%1\" hører til en anden udgave af programmet.").arg(name),
                   QStringLiteral("%1 does not implement %2").arg(name, QLatin1String(qobject_interface_iid<Interface *>()))};
    return plugin;
}

} // namespace fjk
