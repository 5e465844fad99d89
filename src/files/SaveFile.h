#pragma once
// Writing a file whole or not at all: memory files, tables and pictures alike.

#include <QByteArray>
#include <QString>

#include <optional>

namespace dz {

// Writes `bytes` to `path` through a temporary file that takes the old one's place only
// once it is complete and on the disk. The system's reason when it could not; then an
// earlier file of that name is as it was.
std::optional<QString> saveFileWhole(const QString& path, const char* bytes, qint64 size);
inline std::optional<QString> saveFileWhole(const QString& path, const QByteArray& bytes)
{
    return saveFileWhole(path, bytes.constData(), bytes.size());
}

}  // namespace dz
