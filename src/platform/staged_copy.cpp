// A group of files written all or nothing (see staged_copy.h).
#include "platform/staged_copy.h"

#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

namespace tlx {

namespace {

// The signals whose handler removes staged files (staged_file.cpp) wait
// while an object of this lives, and come when it ends.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&set, signal_number);
    ::pthread_sigmask(SIG_BLOCK, &set, &old_);
  }
  ~SignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &old_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t old_;
};

// A free name beside path for the file there while the copy takes its
// place: ".name.tlx-PID-XXXXXX", as a temporary file is named, so that one
// left by a run killed outright is removed by the next run.
int AsideName(const std::string& path, std::string& aside) {
  const std::size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  aside = dir + "." + name + ".tlx-" + std::to_string(::getpid()) + "-XXXXXX";
  const int fd = ::mkstemp(aside.data());
  if (fd < 0) return errno;
  ::close(fd);
  return 0;
}

std::string DirOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

}  // namespace

StagedCopy::StagedCopy(StagedCopy&& other) noexcept
    : entries_(std::move(other.entries_)),
      index_(std::move(other.index_)),
      dirs_(std::move(other.dirs_)),
      disk_(std::move(other.disk_)) {
  other.entries_.clear();
  other.index_.clear();
  other.dirs_.clear();
}

StagedCopy& StagedCopy::operator=(StagedCopy&& other) noexcept {
  if (this != &other) {
    Discard();
    entries_ = std::move(other.entries_);
    index_ = std::move(other.index_);
    dirs_ = std::move(other.dirs_);
    disk_ = std::move(other.disk_);
    other.entries_.clear();
    other.index_.clear();
    other.dirs_.clear();
  }
  return *this;
}

StagedCopy::~StagedCopy() { Discard(); }

int StagedCopy::Stage(const std::string& path, const std::function<int(std::FILE*)>& write) {
  if (!disk_) disk_ = std::make_unique<FileSystemSync>(DirOf(path));
  StagedFile staged;
  int error = StageFile(path, false, staged);
  if (error == 0 && staged.TempPath.empty()) {
    // A device or a pipe at the final place: nothing a copy may write to.
    DiscardStaged(staged);
    error = EEXIST;
  }
  if (error == 0) {
    staged.Sync = false;
    error = FillStaged(staged, write);
  }
  const auto found = index_.find(path);
  if (error != 0) {
    DiscardStaged(staged);
    if (found != index_.end()) {
      // No longer staged: the entry stays in the order with nothing to put in place.
      DiscardStaged(entries_[found->second].File);
      entries_[found->second].File = StagedFile{};
      index_.erase(found);
    }
    return error;
  }
  if (found != index_.end()) {
    DiscardStaged(entries_[found->second].File);
    entries_[found->second].File = std::move(staged);
  } else {
    index_.emplace(path, entries_.size());
    entries_.push_back(Entry{path, std::move(staged)});
  }
  return 0;
}

int StagedCopy::Stage(const std::string& path, std::string_view text) {
  return Stage(path, [text](std::FILE* file) {
    errno = 0;
    return std::fwrite(text.data(), 1, text.size(), file) == text.size() ? 0 : (errno != 0 ? errno : EIO);
  });
}

void StagedCopy::MadeDirectory(const std::string& dir) {
  dirs_.push_back(MadeDir{dir, RemoveDirectoryOnSignal(dir)});
}

std::vector<std::string> StagedCopy::Paths() const {
  std::vector<std::string> paths;
  for (const Entry& entry : entries_)
    if (!entry.File.TempPath.empty()) paths.push_back(entry.Path);
  return paths;
}

int StagedCopy::Commit(const std::string& last) {
  std::vector<std::size_t> order;
  std::size_t last_index = entries_.size();
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].File.TempPath.empty()) continue;
    if (!last.empty() && entries_[i].Path == last)
      last_index = i;
    else
      order.push_back(i);
  }
  if (last_index < entries_.size()) order.push_back(last_index);
  if (disk_ && !order.empty()) {
    if (const int error = disk_->Sync(); error != 0) {
      Discard();
      return error;
    }
  }

  struct Placed {
    std::size_t Index;
    std::string Aside;  // where the file it replaced waits; "" when there was none
  };
  std::vector<Placed> placed;
  int error = 0;
  {
    SignalsHeld held;
    for (std::size_t index : order) {
      Entry& entry = entries_[index];
      Placed done{index, ""};
      struct stat st;
      if (::lstat(entry.Path.c_str(), &st) == 0) {
        error = AsideName(entry.Path, done.Aside);
        if (error == 0 && std::rename(entry.Path.c_str(), done.Aside.c_str()) != 0) {
          error = errno;
          ::unlink(done.Aside.c_str());
        }
        if (error != 0) break;
      }
      if (std::rename(entry.File.TempPath.c_str(), entry.Path.c_str()) != 0) {
        error = errno;
        if (!done.Aside.empty()) std::rename(done.Aside.c_str(), entry.Path.c_str());
        break;
      }
      // Moved: the temporary name is gone, and the signal handler must not
      // look for it.
      entry.File.TempPath.clear();
      DiscardStaged(entry.File);
      placed.push_back(std::move(done));
    }
    if (error != 0) {
      // Every file put in place goes again; what it replaced comes back.
      for (auto it = placed.rbegin(); it != placed.rend(); ++it) {
        const std::string& path = entries_[it->Index].Path;
        if (it->Aside.empty())
          ::unlink(path.c_str());
        else
          std::rename(it->Aside.c_str(), path.c_str());
      }
    } else {
      for (const Placed& done : placed)
        if (!done.Aside.empty()) ::unlink(done.Aside.c_str());
    }
  }
  if (error != 0) {
    Discard();
    return error;
  }
  entries_.clear();
  index_.clear();
  for (const MadeDir& dir : dirs_) ForgetOnSignal(dir.Slot);
  dirs_.clear();
  disk_.reset();
  return 0;
}

void StagedCopy::Discard() {
  for (Entry& entry : entries_) DiscardStaged(entry.File);
  entries_.clear();
  index_.clear();
  for (auto it = dirs_.rbegin(); it != dirs_.rend(); ++it) {
    ::rmdir(it->Path.c_str());
    ForgetOnSignal(it->Slot);
  }
  dirs_.clear();
  disk_.reset();
}

}  // namespace tlx
