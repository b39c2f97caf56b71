// SPDX-License-Identifier: GPL-3.0-or-later
// How backups are named to the user.
#include "backupcaptions.h"

#include "dialogparts.h"

#include <QDateTime>
#include <QFileInfo>

namespace fjk {

QString backupCaption(const QString &path)
{
    // FJKISTE-yyyy-MM-dd-HHmm-ss[-auto|-foer-gendannelse|-foer-fletning].MDB
    const QString name = QFileInfo(path).completeBaseName();
    const QDateTime when = QDateTime::fromString(name.mid(8, 18), QStringLiteral("yyyy-MM-dd-HHmm-ss"));
    QString caption = when.isValid() ? when.toString(QStringLiteral("dd-MM-yyyy HH:mm:ss")) : name;
    if (name.endsWith(QLatin1String("-auto")))
        caption += QStringLiteral("  (automatisk)");
    else if (name.endsWith(QLatin1String("-foer-gendannelse")))
        caption += QStringLiteral("  (før gendannelse)");
    else if (name.endsWith(QLatin1String("-foer-fletning")))
        caption += QStringLiteral("  (før fletning)");
    return caption;
}

// Told after a restore that found the leftover of an interrupted one.
QString movedAsideNote(const Backup::Restored &restored)
{
    if (restored.movedAside.isEmpty())
        return {};
    return QStringLiteral("\nEn rest fra en tidligere gendannelse, der blev afbrudt, er flyttet til '%1'; den kan "
                          "slettes.")
        .arg(shownPath(restored.movedAside));
}

} // namespace fjk
