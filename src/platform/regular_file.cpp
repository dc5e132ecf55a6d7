// Opening regular files for reading (see regular_file.h).
#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "text/text_helpers.h"

namespace tlx {

int OpenRegularFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  int error = 0;
  if (::fstat(fd, &st) != 0)
    error = errno;
  else if (S_ISDIR(st.st_mode))
    error = EISDIR;
  else if (!S_ISREG(st.st_mode))
    error = ENODEV;
  else if (const int flags = ::fcntl(fd, F_GETFL); flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
    error = errno;
  if (error != 0) {
    ::close(fd);
    // close may change errno, so the error saved from the first failed check is put back after it;
    // callers then see EISDIR, ENODEV or the errno of the failed fstat or fcntl.
    errno = error;
    return -1;
  }
  return fd;
}

std::FILE* OpenRegularStream(const std::string& path) {
  const int fd = OpenRegularFile(path);
  if (fd < 0) return nullptr;
  std::FILE* file = ::fdopen(fd, "rb");
  if (!file) {
    // errno is saved before close so the caller sees fdopen's error; on success the stream owns
    // fd, and fclose closes it.
    const int error = errno;
    ::close(fd);
    errno = error;
  }
  return file;
}

std::int64_t CountFileLines(const std::string& path) {
  std::FILE* f = OpenRegularStream(path);
  if (!f) return 0;
  char chunk[20480];
  // One counter spans every block read, so its state carries from one block into the next, and
  // reading stops as soon as it reports Ended.
  LineCounter counter;
  size_t n = 0;
  while (!counter.Ended && (n = std::fread(chunk, 1, sizeof chunk, f)) > 0) counter.Add(chunk, n);
  // ferror is read before fclose releases the stream; a read error gives 0 instead of a partial
  // count.
  bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) return 0;
  return counter.Total();
}

}  // namespace tlx
