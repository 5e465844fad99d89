#pragma once
// Puts a file's written bytes on the disk before a save counts as done.

namespace dz {

// `fd` is a C runtime descriptor, as QFileDevice::handle() gives. False with errno set
// when the system could not write the file out.
bool syncToDisk(int fd);

}  // namespace dz
