/*
 * Picks a picture format from a file name and writes a picture to disk. saveImageFile encodes the
 * whole image into a byte array with QImageWriter and then hands the array to saveFileWhole. On
 * either failure it returns a message for the user naming the native path; on success it returns
 * nothing.
 */
#include "scan/ImageFile.h"

#include <QBuffer>
#include <QDir>
#include <QImageWriter>

#include "files/SaveFile.h"

namespace dz {

std::optional<ImageFormat> imageFormatOf(const QString& path)
{
    // Only the last path segment is tested, and case is ignored, so "SHOT.PNG" is Png; any other
    // ending leaves the choice to the caller.
    const QString name = path.section(QLatin1Char('/'), -1);
    if (name.endsWith(QLatin1String(".bmp"), Qt::CaseInsensitive)) {
        return ImageFormat::Bmp;
    }
    if (name.endsWith(QLatin1String(".png"), Qt::CaseInsensitive)) {
        return ImageFormat::Png;
    }
    return std::nullopt;
}

std::optional<QString> saveImageFile(const QString& path, const QImage& picture, ImageFormat format)
{
    // Encoded in memory first: the writer's own errors then never leave half a file behind.
    QByteArray encoded;
    {
        QBuffer buffer(&encoded);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, format == ImageFormat::Png ? "PNG" : "BMP");
        // Every picture is converted to 24-bit RGB first, dropping any alpha channel, in both
        // formats.
        if (!writer.write(picture.convertToFormat(QImage::Format_RGB888))) {
            return QStringLiteral("Cannot save the picture %1: %2")
                .arg(QDir::toNativeSeparators(path), writer.errorString());
        }
    }
    // A non-empty result is saveFileWhole's reason for failing, which goes into the message.
    const std::optional<QString> why = saveFileWhole(path, encoded);
    if (why) {
        return QStringLiteral(
                   "Cannot save the picture %1: %2\nAn earlier file of that name was left as it was; choose "
                   "another folder or name.")
            .arg(QDir::toNativeSeparators(path), *why);
    }
    return std::nullopt;
}

}  // namespace dz
