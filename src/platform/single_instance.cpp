// The single-instance lock. See single_instance.h.
#include "platform/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace tlx {

namespace {

std::string LockDirectory() {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
    return std::string(runtime) + "/trimlex";
  return "/tmp/trimlex-" + std::to_string(::geteuid());
}

// FNV-1a: a stable name for the same text.
unsigned long long Fnv1a(const std::string& text) {
  unsigned long long h = 1469598103934665603ull;
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

// The lock directory is made by this user, and used only while it is a
// real directory (no symbolic link) that this user owns and nobody else
// may write into. Empty when it is fine, else why not.
std::string CheckLockDirectory(const std::string& dir) {
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return dir + " cannot be created: " + std::strerror(errno);
  struct stat st;
  if (::lstat(dir.c_str(), &st) != 0) return dir + ": " + std::strerror(errno);
  if (!S_ISDIR(st.st_mode)) return dir + " is not a directory";
  if (st.st_uid != ::geteuid()) return dir + " belongs to another user";
  if ((st.st_mode & 022) != 0) return dir + " may be written by other users";
  return "";
}

}  // namespace

std::string InstanceLockPath(const std::string& options_file) {
  std::error_code ec;
  std::string real = std::filesystem::weakly_canonical(std::filesystem::absolute(options_file, ec), ec).string();
  if (ec) real = options_file;
  char name[40];
  std::snprintf(name, sizeof name, "/instance-%016llx.lock", Fnv1a(real));
  return LockDirectory() + name;
}

std::string InstanceFileLockPath(const std::string& options_file) {
  struct stat st;
  if (::stat(options_file.c_str(), &st) != 0) return "";
  char name[64];
  std::snprintf(name, sizeof name, "/file-%llx-%llx.lock", static_cast<unsigned long long>(st.st_dev),
                static_cast<unsigned long long>(st.st_ino));
  return LockDirectory() + name;
}

namespace {

enum class Taken { Yes, Held, Failed };

// Opens and locks one lock file of the checked directory. Never through a
// link: neither a symbolic one (O_NOFOLLOW) nor a hard one to some other
// file (a second name).
Taken TakeLockFile(const std::string& path, int& fd, std::string& problem) {
  fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    problem = path + ": " + std::strerror(errno);
    return Taken::Failed;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || st.st_nlink != 1) {
    problem = path + " is not a lock file of this user";
    ::close(fd);
    fd = -1;
    return Taken::Failed;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    fd = -1;
    return Taken::Held;
  }
  std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd, 0) == 0) (void)!::write(fd, pid.data(), pid.size());
  return Taken::Yes;
}

}  // namespace

bool AcquireInstanceLock(const std::string& options_file, InstanceLock& lock) {
  lock.path = InstanceLockPath(options_file);
  lock.problem = CheckLockDirectory(std::filesystem::path(lock.path).parent_path().string());
  if (!lock.problem.empty()) return true;
  Taken taken = TakeLockFile(lock.path, lock.fd, lock.problem);
  if (taken == Taken::Yes) {
    if (const std::string file_lock = InstanceFileLockPath(options_file); !file_lock.empty())
      taken = TakeLockFile(file_lock, lock.file_fd, lock.problem);
  }
  if (taken == Taken::Held) {
    ReleaseInstanceLock(lock);
    return false;
  }
  return true;
}

void ReleaseInstanceLock(InstanceLock& lock) {
  for (int* fd : {&lock.fd, &lock.file_fd}) {
    if (*fd >= 0) {
      ::flock(*fd, LOCK_UN);
      ::close(*fd);
    }
    *fd = -1;
  }
}

}  // namespace tlx
