// SPDX-License-Identifier: GPL-3.0-or-later
// Finding and loading the program's plugins; see pluginloader.h.

#include "pluginloader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>

namespace fjk {

QString pluginFolderOf(const QString &programFolder)
{
    return QDir::cleanPath(programFolder + QStringLiteral("/../lib/fjordkisten/plugins"));
}

QString defaultPluginFolder()
{
    return pluginFolderOf(QCoreApplication::applicationDirPath());
}

QObject *loadPlugin(const QString &folder, const QString &name, PluginProblem &problem)
{
    const QString path = QDir(folder).filePath(name + QStringLiteral(".so"));
    if (!QFileInfo(path).isFile()) {
        problem = {QStringLiteral("programdelen \"%1\" findes ikke. Programmet er ikke installeret rigtigt.")
                       .arg(QDir::toNativeSeparators(path)),
                   {}};
        return nullptr;
    }
    // The loader keeps the library loaded: a plugin's objects outlive any
    // one window, and Qt hands every loader of one file the same root object.
    QPluginLoader loader(path);
    QObject *root = loader.instance();
    if (!root)
        problem = {QStringLiteral("programdelen \"%1\" kan ikke indlæses.").arg(QDir::toNativeSeparators(path)),
                   loader.errorString()};
    return root;
}

} // namespace fjk
