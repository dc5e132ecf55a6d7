// Refusing a second instance: a lock file in the user's runtime directory.
//
// The lock is held per options file, so unattended runs with different
// options files can run side by side, while two programs that would both
// write the same options file at exit cannot.
#pragma once

#include <string>

namespace tlx {

struct InstanceLock {
  int fd = -1;       // the lock of the options file's real path
  int file_fd = -1;  // the lock of the file itself (device and inode), when it exists
  std::string path;
  std::string problem;  // why no lock could be taken; empty when fd holds it or another instance does
};

// The lock files for an options file, in $XDG_RUNTIME_DIR/trimlex (else
// /tmp/trimlex-<uid>): one named after a hash of its real path (every
// symbolic link to it finds that one), and when the file exists one named
// after its device and inode (every hard link finds that one). An instance
// holds both; a second one is refused when either is held.
std::string InstanceLockPath(const std::string& options_file);
std::string InstanceFileLockPath(const std::string& options_file);  // "" when the file does not exist

// Takes the lock. False when another running instance holds it. The lock
// directory is created with mode 0700 and used only while it is a directory
// of this user that nobody else may write into; the lock file is never
// opened through a symbolic link and must be a regular file of this user
// with one name. When no lock can be taken safely the program is not
// refused: true, and lock.problem says why.
bool AcquireInstanceLock(const std::string& options_file, InstanceLock& lock);
void ReleaseInstanceLock(InstanceLock& lock);

}  // namespace tlx
