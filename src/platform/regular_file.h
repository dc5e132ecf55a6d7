// Opening a file for reading only when it is a regular file.
//
// A source file may be replaced while a run reads it, by a directory, a
// named pipe or a device. Opening a pipe or some devices for reading waits
// for a writer, so the file is opened without waiting, its type checked on
// the open descriptor (never on the name, which may change in between), and
// only then is it made an ordinary blocking descriptor.
#pragma once

#include <cstdio>
#include <string>

namespace tlx {

// The descriptor of path opened read-only, or -1 with errno set: EISDIR for
// a directory, ENODEV for anything else that is not a regular file (a pipe,
// a device, a socket).
int OpenRegularFile(const std::string& path);

// The same as a stdio stream ("rb"), or nullptr with errno set.
std::FILE* OpenRegularStream(const std::string& path);

}  // namespace tlx
