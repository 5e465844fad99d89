#include "files/SaveFile.h"

#include <QSaveFile>

#include <cerrno>
#include <cstring>

#include "platform/FileSync.h"

namespace dz {

std::optional<QString> saveFileWhole(const QString& path, const char* bytes, qint64 size)
{
    QSaveFile file(path);
    // Unbuffered, so that a write the disk takes only in part is seen here and not lost in a
    // later flush; and synced, so that the file that takes the old one's place is whole.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        return file.errorString();
    }
    for (qint64 done = 0; done < size;) {
        const qint64 n = file.write(bytes + done, size - done);
        if (n <= 0) {
            return file.errorString();
        }
        done += n;
    }
    if (!syncToDisk(file.handle())) {
        return QString::fromLocal8Bit(std::strerror(errno));
    }
    if (!file.commit()) {
        return file.errorString();
    }
    return std::nullopt;
}

}  // namespace dz
