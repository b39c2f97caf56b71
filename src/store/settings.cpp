// SPDX-License-Identifier: GPL-3.0-or-later
// The per-user settings store: sections, keys and their defaults.

#include "settings.h"

#include "dberror.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <cerrno>

namespace fjk::Settings {

static QString &overridePath()
{
    static QString path;
    return path;
}

void setFilePathOverride(const QString &path)
{
    overridePath() = path;
}

QString filePath()
{
    if (!overridePath().isEmpty())
        return overridePath();
    // One INI file per user in the configuration folder, named after the program.
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return base + QStringLiteral("/FJKISTE/FJKISTE.conf");
}

static QString keyPath(const char *section, const QString &name)
{
    return QString::fromLatin1(section) + QLatin1Char('/') + name;
}

QString read(const char *section, const QString &name)
{
    QSettings s(filePath(), QSettings::IniFormat);
    return s.value(keyPath(section, name), QString()).toString();
}

// Takes effect at once, as the windows expect; a failed write is an error,
// not a setting that only looks saved.
static void syncOrRaise(QSettings &s)
{
    errno = 0;
    s.sync();
    // QSettings keeps no reason; errno still holds the one of the write that failed.
    if (s.status() != QSettings::NoError && errno == ENOSPC)
        throw DbError(ErrorNo::PathFileAccess,
                      QStringLiteral("Der er ikke plads på disken til indstillingerne i filen '%1'. De er ikke gemt.")
                          .arg(QDir::toNativeSeparators(s.fileName())));
    if (s.status() != QSettings::NoError)
        throw DbError(ErrorNo::PathFileAccess,
                      QStringLiteral("Indstillingerne kan ikke gemmes i filen '%1'.")
                          .arg(QDir::toNativeSeparators(s.fileName())));
}

void write(const char *section, const QString &name, const QString &value)
{
    QSettings s(filePath(), QSettings::IniFormat);
    s.setValue(keyPath(section, name), value);
    syncOrRaise(s);
}

void write(const QList<QPair<Key, QString>> &values)
{
    QSettings s(filePath(), QSettings::IniFormat);
    for (const auto &[key, value] : values)
        s.setValue(keyPath(key.section, QString::fromLatin1(key.name)), value);
    syncOrRaise(s);
}

bool contains(const char *section, const QString &name)
{
    QSettings s(filePath(), QSettings::IniFormat);
    return s.contains(keyPath(section, name));
}

bool writeAll(const char *section, const QList<QPair<QString, QString>> &values)
{
    if (!writable())
        return false;
    QSettings s(filePath(), QSettings::IniFormat);
    for (const auto &[name, value] : values)
        s.setValue(keyPath(section, name), value);
    s.sync();
    if (s.status() != QSettings::NoError)
        return false;
    // Read back: a store that silently kept nothing is no success either.
    QSettings check(filePath(), QSettings::IniFormat);
    for (const auto &[name, value] : values) {
        if (check.value(keyPath(section, name)).toString() != value)
            return false;
    }
    return true;
}

bool writable()
{
    QSettings s(filePath(), QSettings::IniFormat);
    if (!s.isWritable())
        return false;
    // A file not made yet: its folder must take it.
    const QFileInfo file(filePath());
    if (file.exists())
        return file.isWritable();
    QDir folder = file.absoluteDir();
    if (!folder.exists() && !folder.mkpath(QStringLiteral(".")))
        return false;
    return QFileInfo(folder.absolutePath()).isWritable();
}

QString read(const Key &key)
{
    QSettings s(filePath(), QSettings::IniFormat);
    return s.value(keyPath(key.section, QString::fromLatin1(key.name)), QString::fromUtf8(key.defaultValue)).toString();
}

void write(const Key &key, const QString &value)
{
    write(key.section, QString::fromLatin1(key.name), value);
}

} // namespace fjk::Settings
