// Opening a file for reading only when it is a regular file, and counting
// the lines of one.
//
// A source file may be replaced while a run reads it, by a directory, a
// named pipe or a device. Opening a pipe or some devices for reading waits
// for a writer, so the file is opened without waiting, its type checked on
// the open descriptor (never on the name, which may change in between), and
// only then is it made an ordinary blocking descriptor.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace tlx {

// The descriptor of path opened read-only, or -1 with errno set: EISDIR for
// a directory, ENODEV for anything else that is not a regular file (a pipe,
// a device, a socket).
int OpenRegularFile(const std::string& path);

// The same as a stdio stream ("rb"), or nullptr with errno set.
std::FILE* OpenRegularStream(const std::string& path);

// The number of lines of a file: its line ends (CR LF, LF or CR) counted in
// blocks, plus one for a last line without a line end whose last character is
// not a control character; a Ctrl-Z byte ends the file. 0 when the file
// cannot be read. Counted in 64 bits: files above 2 GiB are counted too.
std::int64_t CountFileLines(const std::string& path);

}  // namespace tlx
