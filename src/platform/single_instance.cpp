// The single-instance lock. See single_instance.h.
#include "platform/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace tlx {

std::string InstanceLockPath(const std::string& options_file) {
  std::string dir;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
    dir = std::string(runtime) + "/trimlex";
  else
    dir = "/tmp/trimlex-" + std::to_string(getuid());
  std::error_code ec;
  std::string absolute = std::filesystem::absolute(options_file, ec).lexically_normal().string();
  if (ec) absolute = options_file;
  // FNV-1a: a stable name for the same options file.
  unsigned long long h = 1469598103934665603ull;
  for (unsigned char c : absolute) {
    h ^= c;
    h *= 1099511628211ull;
  }
  char name[40];
  std::snprintf(name, sizeof name, "/instance-%016llx.lock", h);
  return dir + name;
}

bool AcquireInstanceLock(const std::string& options_file, InstanceLock& lock) {
  lock.path = InstanceLockPath(options_file);
  std::string dir = std::filesystem::path(lock.path).parent_path().string();
  mkdir(dir.c_str(), 0700);
  lock.fd = open(lock.path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lock.fd < 0) return true;
  if (flock(lock.fd, LOCK_EX | LOCK_NB) != 0) {
    close(lock.fd);
    lock.fd = -1;
    return false;
  }
  std::string pid = std::to_string(getpid()) + "\n";
  if (ftruncate(lock.fd, 0) == 0) (void)!write(lock.fd, pid.data(), pid.size());
  return true;
}

void ReleaseInstanceLock(InstanceLock& lock) {
  if (lock.fd >= 0) {
    flock(lock.fd, LOCK_UN);
    close(lock.fd);
  }
  lock.fd = -1;
}

}  // namespace tlx
