// Refusing a second instance: a lock file in the user's runtime directory.
//
// The lock is held per options file, so unattended runs with different
// options files can run side by side, while two programs that would both
// write the same options file at exit cannot.
#pragma once

#include <string>

namespace tlx {

struct InstanceLock {
  int fd = -1;
  std::string path;
};

// The lock file for an options file: $XDG_RUNTIME_DIR/trimlex (else
// /tmp/trimlex-<uid>), named after a hash of the options file's absolute path.
std::string InstanceLockPath(const std::string& options_file);

// Takes the lock. False when another running instance holds it. When the
// lock file cannot be created at all the program is not refused (true, and
// lock.fd stays -1).
bool AcquireInstanceLock(const std::string& options_file, InstanceLock& lock);
void ReleaseInstanceLock(InstanceLock& lock);

}  // namespace tlx
