// SPDX-License-Identifier: GPL-3.0-or-later
// Picture files: whether a reference names a file, and pictures read and scaled.

#include "picturefiles.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

namespace fjk {

bool referencedFileExists(const QString &path)
{
    // Empty text, a '*' or '?' wildcard, or a NUL character counts as missing without any
    // file-system lookup.
    if (path.isEmpty() || path.contains(QLatin1Char('*')) || path.contains(QLatin1Char('?'))
        || path.contains(QChar(0)))
        return false;
    const QFileInfo info(path);
    // A folder exists but is not a file, so it counts as missing.
    return info.exists() && info.isFile();
}

std::optional<QImage> readPicture(const QString &path, const QSize &fitInto, bool stretch)
{
    if (!referencedFileExists(path))
        return std::nullopt;
    QImageReader reader(path);
    // The picture is turned as its orientation data says, before any scaling is applied.
    reader.setAutoTransform(true);
    if (!reader.canRead())
        return std::nullopt;
    const QSize natural = reader.size();
    // An invalid or empty fitInto leaves the picture at its natural size.
    if (fitInto.isValid() && !fitInto.isEmpty()) {
        if (stretch) {
            reader.setScaledSize(fitInto);
        } else if (natural.isValid()
                   && (natural.width() > fitInto.width() || natural.height() > fitInto.height())) {
            // For example, 400x200 into 100x100 gives 100x50. A very thin picture such as 1000x1
            // scales to 100x0, and expandedTo raises that to 100x1 so the requested size is never
            // empty. Pictures that already fit, and those whose size the reader cannot tell, keep
            // their natural size.
            reader.setScaledSize(natural.scaled(fitInto, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
        }
    }
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    // Some readers ignore the requested size; the result still has it.
    if (fitInto.isValid() && stretch && image.size() != fitInto)
        image = image.scaled(fitInto, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

QImage errorPicture(const QString &programFolder)
{
    // An empty folder skips the file and goes straight to the drawn picture.
    if (!programFolder.isEmpty()) {
        QImageReader reader(QDir(programFolder).filePath(QStringLiteral("FEJL.BMP")));
        const QImage file = reader.read();
        if (!file.isNull())
            return file;
    }
    // A white card with a red cross and the word FEJL.
    QImage image(96, 72, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0xC0, 0, 0), 4));
    painter.drawRect(image.rect().adjusted(2, 2, -3, -3));
    painter.drawLine(12, 10, 84, 50);
    painter.drawLine(84, 10, 12, 50);
    painter.setPen(Qt::black);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(14);
    painter.setFont(font);
    painter.drawText(QRect(0, 50, 96, 20), Qt::AlignCenter, QStringLiteral("FEJL"));
    return image;
}

} // namespace fjk
