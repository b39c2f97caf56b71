// SPDX-License-Identifier: GPL-3.0-or-later
// The per-user settings store: sections, keys and their defaults.

#include "settings.h"

#include "dberror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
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

using KeyValues = QList<QPair<QString, QString>>; // full key path, value

static QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

static bool fileHolds(const QString &path, const KeyValues &values)
{
    QSettings check(path, QSettings::IniFormat);
    for (const auto &[key, value] : values) {
        if (check.value(key).toString() != value)
            return false;
    }
    return true;
}

// QSettings can report a sync as done when the write of the contents failed
// and left an empty file in place of the settings: the file is read back, and
// when it lacks the values the bytes it held before are put back.
static bool keptOrPutBack(const QString &path, const QByteArray &before, bool existed, const KeyValues &values)
{
    if (fileHolds(path, values))
        return true;
    if (!existed) {
        QFile::remove(path);
        return false;
    }
    QSaveFile back(path);
    if (back.open(QIODevice::WriteOnly) && back.write(before) == before.size())
        back.commit();
    return false;
}

// Takes effect at once, as the windows expect; a failed write is an error,
// not a setting that only looks saved.
static void syncOrRaise(QSettings &s, const KeyValues &values)
{
    const QByteArray before = fileBytes(s.fileName());
    const bool existed = QFileInfo::exists(s.fileName());
    errno = 0;
    s.sync();
    // QSettings keeps no reason; errno still holds the one of the write that failed.
    if (s.status() != QSettings::NoError && errno == ENOSPC)
        throw DbError(ErrorNo::PathFileAccess,
                      QStringLiteral("Der er ikke plads på disken til indstillingerne i filen '%1'. De er ikke gemt.")
                          .arg(QDir::toNativeSeparators(s.fileName())));
    if (s.status() != QSettings::NoError || !keptOrPutBack(s.fileName(), before, existed, values))
        throw DbError(ErrorNo::PathFileAccess,
                      QStringLiteral("Indstillingerne kan ikke gemmes i filen '%1'.")
                          .arg(QDir::toNativeSeparators(s.fileName())));
}

void write(const char *section, const QString &name, const QString &value)
{
    QSettings s(filePath(), QSettings::IniFormat);
    s.setValue(keyPath(section, name), value);
    syncOrRaise(s, {{keyPath(section, name), value}});
}

void write(const QList<QPair<Key, QString>> &values)
{
    QSettings s(filePath(), QSettings::IniFormat);
    KeyValues written;
    for (const auto &[key, value] : values) {
        written.append({keyPath(key.section, QString::fromLatin1(key.name)), value});
        s.setValue(written.last().first, value);
    }
    syncOrRaise(s, written);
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
    const QByteArray before = fileBytes(filePath());
    const bool existed = QFileInfo::exists(filePath());
    QSettings s(filePath(), QSettings::IniFormat);
    KeyValues written;
    for (const auto &[name, value] : values) {
        written.append({keyPath(section, name), value});
        s.setValue(written.last().first, value);
    }
    s.sync();
    if (s.status() != QSettings::NoError)
        return false;
    // Read back: a store that silently kept nothing is no success either.
    return keptOrPutBack(filePath(), before, existed, written);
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
