// Files written whole or not at all (see staged_file.h).
#include "platform/staged_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tlx {

namespace {

// The permission bits a file created the ordinary way gets.
mode_t CreationMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Copies the whole of source to the end of out; the errno of a failure.
int CopyInto(const std::string& source, std::FILE* out) {
  std::FILE* in = std::fopen(source.c_str(), "rb");
  if (!in) return errno;
  char buffer[65536];
  int error = 0;
  for (;;) {
    const std::size_t got = std::fread(buffer, 1, sizeof buffer, in);
    if (got > 0 && std::fwrite(buffer, 1, got, out) != got) {
      error = errno != 0 ? errno : EIO;
      break;
    }
    if (got < sizeof buffer) {
      if (std::ferror(in)) error = errno != 0 ? errno : EIO;
      break;
    }
  }
  std::fclose(in);
  return error;
}

}  // namespace

int StageFile(const std::string& path, bool keep_content, StagedFile& staged) {
  staged = StagedFile{};
  staged.Path = path;
  struct stat st;
  staged.Existed = ::stat(path.c_str(), &st) == 0;
  if (staged.Existed && S_ISDIR(st.st_mode)) return EISDIR;
  if (staged.Existed && !S_ISREG(st.st_mode)) {
    // A device or a pipe is written to directly; nothing takes its place.
    staged.File = std::fopen(path.c_str(), keep_content ? "ab" : "wb");
    return staged.File ? 0 : errno;
  }
  const std::size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string temp = dir + "." + name + ".tlx-XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return errno;
  ::fchmod(fd, staged.Existed ? (st.st_mode & 07777) : CreationMode());
  staged.TempPath = temp;
  staged.File = ::fdopen(fd, "wb");
  if (!staged.File) {
    const int error = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    return error;
  }
  if (keep_content && staged.Existed) {
    if (const int error = CopyInto(path, staged.File); error != 0) {
      DiscardStaged(staged);
      return error;
    }
  }
  return 0;
}

int CloseStaged(StagedFile& staged) {
  if (!staged.File) return 0;
  int error = 0;
  if (std::fflush(staged.File) != 0) error = errno;
  if (error == 0 && ::fsync(::fileno(staged.File)) != 0 && errno != EINVAL && errno != EROFS) error = errno;
  if (std::fclose(staged.File) != 0 && error == 0) error = errno;
  staged.File = nullptr;
  return error;
}

int CommitStaged(StagedFile& staged, const std::string& aside) {
  if (staged.TempPath.empty()) return 0;
  int error = 0;
  if (!aside.empty() && std::rename(staged.Path.c_str(), aside.c_str()) != 0) error = errno;
  if (error == 0 && std::rename(staged.TempPath.c_str(), staged.Path.c_str()) != 0) error = errno;
  if (error != 0) DiscardStaged(staged);
  return error;
}

void DiscardStaged(StagedFile& staged) {
  if (staged.File) std::fclose(staged.File);
  staged.File = nullptr;
  if (!staged.TempPath.empty()) ::unlink(staged.TempPath.c_str());
}

int WriteFileWhole(const std::string& path, std::string_view text) {
  return WriteFileWhole(path, [text](std::FILE* file) {
    errno = 0;
    return std::fwrite(text.data(), 1, text.size(), file) == text.size() ? 0 : (errno != 0 ? errno : EIO);
  });
}

int WriteFileWhole(const std::string& path, const std::function<int(std::FILE*)>& write) {
  StagedFile staged;
  if (const int error = StageFile(path, false, staged); error != 0) return error;
  int error = 0;
  try {
    error = write(staged.File);
  } catch (...) {
    DiscardStaged(staged);
    throw;
  }
  const int close_error = CloseStaged(staged);
  if (error == 0) error = close_error;
  if (error != 0) {
    DiscardStaged(staged);
    return error;
  }
  return CommitStaged(staged);
}

int WriteChunk(std::FILE* file, std::string& text) {
  errno = 0;
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size() && std::fflush(file) == 0;
  const int error = written ? 0 : (errno != 0 ? errno : EIO);
  if (written && !text.empty()) {
    // Not a regular file (a pipe, a device): nothing to start.
    const off_t end = ::ftello(file);
    if (end >= static_cast<off_t>(text.size()))
      ::sync_file_range(::fileno(file), end - static_cast<off_t>(text.size()), static_cast<off_t>(text.size()),
                        SYNC_FILE_RANGE_WRITE);
  }
  text.clear();
  return error;
}

}  // namespace tlx
