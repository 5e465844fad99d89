/*
 * Forces a descriptor's written bytes onto the disk: fsync on POSIX, and FlushFileBuffers on the
 * descriptor's system handle on Windows, where each failure is turned into an errno code.
 */
#include "platform/FileSync.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#include <cerrno>
#else
#include <unistd.h>
#endif

namespace dz {

bool syncToDisk(int fd)
{
#ifdef _WIN32
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (handle == INVALID_HANDLE_VALUE) {
        errno = EBADF;
        return false;
    }
    if (!FlushFileBuffers(handle)) {
        errno = EIO;
        return false;
    }
    return true;
#else
    return ::fsync(fd) == 0;
#endif
}

}  // namespace dz
