// Files written whole or not at all (see staged_file.h).
#include "platform/staged_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <atomic>
#include <mutex>
#include <new>
#include <string_view>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

namespace tlx {

namespace {

// --- Temporary files removed on a signal ---
//
// The handler may only use what is safe in a signal handler: it unlinks the
// files of the table below, removes its directories (deepest first) and then
// dies of the signal as it would have without the handler. A slot is filled
// before its file is created and emptied after the file has been renamed or
// removed, so the handler never removes a finished file.
//
// The table grows in chunks that are never freed, so that a copy of many
// files keeps every one of them; the handler walks the chunks it finds
// linked at the moment it runs.

constexpr int kChunkSlots = 64;
enum SlotUse : int { kFree = 0, kFile = 1, kDirectory = 2 };

struct TempChunk {
  char* paths[kChunkSlots] = {};
  std::size_t capacity[kChunkSlots] = {};
  volatile std::sig_atomic_t used[kChunkSlots] = {};
  std::atomic<TempChunk*> next{nullptr};
};

TempChunk g_first_chunk;
std::mutex g_slot_lock;  // between threads that take and release slots; never taken by the handler

constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP};

void RemoveTempFilesAndDie(int signal_number) {
  for (TempChunk* chunk = &g_first_chunk; chunk; chunk = chunk->next.load(std::memory_order_acquire))
    for (int i = 0; i < kChunkSlots; ++i)
      if (chunk->used[i] == kFile) ::unlink(chunk->paths[i]);
  // A directory empties when the ones below it are gone: passes until one
  // removes nothing.
  for (bool removed = true; removed;) {
    removed = false;
    for (TempChunk* chunk = &g_first_chunk; chunk; chunk = chunk->next.load(std::memory_order_acquire))
      for (int i = 0; i < kChunkSlots; ++i)
        if (chunk->used[i] == kDirectory && ::rmdir(chunk->paths[i]) == 0) {
          chunk->used[i] = kFree;
          removed = true;
        }
  }
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
}

// Installs the handler once, for the signals whose default action ends the
// process; a signal the process was told to ignore (nohup) stays ignored.
void InstallCleanupHandler() {
  static std::once_flag installed;
  std::call_once(installed, [] {
    for (int signal_number : kCleanupSignals) {
      struct sigaction old {};
      if (::sigaction(signal_number, nullptr, &old) != 0 || old.sa_handler != SIG_DFL) continue;
      struct sigaction action {};
      action.sa_handler = RemoveTempFilesAndDie;
      sigemptyset(&action.sa_mask);
      ::sigaction(signal_number, &action, nullptr);
    }
  });
}

TempChunk* ChunkOf(int slot) {
  TempChunk* chunk = &g_first_chunk;
  for (int n = slot / kChunkSlots; n > 0 && chunk; --n) chunk = chunk->next.load(std::memory_order_acquire);
  return chunk;
}

// Enters path into a free slot as a file or a directory; -1 when no memory
// is left for it (the path is then written without the protection).
int TakeTempSlot(const std::string& path, SlotUse use = kFile) {
  InstallCleanupHandler();
  std::lock_guard<std::mutex> guard(g_slot_lock);
  int base = 0;
  TempChunk* chunk = &g_first_chunk;
  for (;;) {
    for (int i = 0; i < kChunkSlots; ++i) {
      if (chunk->used[i] != kFree) continue;
      if (chunk->capacity[i] < path.size() + 1) {
        char* buffer = new (std::nothrow) char[path.size() + 1];
        if (!buffer) return -1;
        delete[] chunk->paths[i];
        chunk->paths[i] = buffer;
        chunk->capacity[i] = path.size() + 1;
      }
      std::memcpy(chunk->paths[i], path.c_str(), path.size() + 1);
      chunk->used[i] = use;
      return base + i;
    }
    base += kChunkSlots;
    TempChunk* next = chunk->next.load(std::memory_order_acquire);
    if (!next) {
      next = new (std::nothrow) TempChunk;
      if (!next) return -1;
      chunk->next.store(next, std::memory_order_release);
    }
    chunk = next;
  }
}

// The path of a taken slot, replaced by one of the same length (the name
// mkstemp chose for the template).
void SetTempSlotPath(int slot, const std::string& path) {
  if (slot < 0) return;
  std::lock_guard<std::mutex> guard(g_slot_lock);
  TempChunk* chunk = ChunkOf(slot);
  const int i = slot % kChunkSlots;
  if (chunk && path.size() + 1 <= chunk->capacity[i]) std::memcpy(chunk->paths[i], path.c_str(), path.size() + 1);
}

void ReleaseTempSlot(int slot) {
  if (slot < 0) return;
  std::lock_guard<std::mutex> guard(g_slot_lock);
  if (TempChunk* chunk = ChunkOf(slot)) chunk->used[slot % kChunkSlots] = kFree;
}

// The temporary name of a file staged for name in dir: ".name.tlx-PID-XXXXXX".
std::string TempPrefix(const std::string& name) { return "." + name + ".tlx-"; }

// The temporary files of processes that are gone, found in each directory
// by the name they were staged for. A directory is read once per process,
// not once for every file staged there, so that writing many files into one
// directory stays linear.
struct StaleFiles {
  std::mutex lock;
  std::unordered_map<std::string, std::unordered_map<std::string, std::vector<std::string>>> by_dir;
};

StaleFiles& Stale() {
  static StaleFiles stale;
  return stale;
}

// The name a temporary file was staged for, when it is one of a process
// that is gone: ".name.tlx-PID-XXXXXX".
bool StaleTempFile(const char* file, std::string& name) {
  const std::string_view text(file);
  const std::size_t tag = text.rfind(".tlx-");
  if (text.size() < 2 || text[0] != '.' || tag == std::string_view::npos || tag < 1) return false;
  const char* digits = file + tag + 5;
  char* end = nullptr;
  const long pid = std::strtol(digits, &end, 10);
  if (pid <= 0 || end == digits || *end != '-') return false;
  if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) return false;
  name.assign(text.substr(1, tag - 1));
  return true;
}

// Removes the temporary files staged for name in dir by processes of this
// user that are gone (killed before they could remove them).
void RemoveStaleTempFiles(const std::string& dir, const std::string& name) {
  StaleFiles& stale = Stale();
  std::lock_guard<std::mutex> guard(stale.lock);
  auto [entry, first_time] = stale.by_dir.try_emplace(dir);
  auto& by_name = entry->second;
  if (first_time) {
    if (DIR* d = ::opendir(dir.empty() ? "." : dir.c_str())) {
      std::string staged_for;
      while (const dirent* file = ::readdir(d))
        if (StaleTempFile(file->d_name, staged_for)) by_name[staged_for].emplace_back(file->d_name);
      ::closedir(d);
    }
  }
  const auto found = by_name.find(name);
  if (found == by_name.end()) return;
  for (const std::string& file : found->second) {
    const std::string path = dir + file;
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()) ::unlink(path.c_str());
  }
  by_name.erase(found);
}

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

int RemoveDirectoryOnSignal(const std::string& dir) { return TakeTempSlot(dir, kDirectory); }

void ForgetOnSignal(int slot) { ReleaseTempSlot(slot); }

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
  RemoveStaleTempFiles(dir, name);
  std::string temp = dir + TempPrefix(name) + std::to_string(::getpid()) + "-XXXXXX";
  // The slot holds the template's length already, so the name mkstemp
  // chooses is written into it in place.
  staged.Slot = TakeTempSlot(temp);
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    const int error = errno;
    ReleaseTempSlot(staged.Slot);
    staged.Slot = -1;
    return error;
  }
  SetTempSlotPath(staged.Slot, temp);
  ::fchmod(fd, staged.Existed ? (st.st_mode & 07777) : CreationMode());
  // A replaced file keeps its group where the owner may give it.
  if (staged.Existed && st.st_gid != ::getegid()) (void)!::fchown(fd, static_cast<uid_t>(-1), st.st_gid);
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
  if (error == 0 && staged.Sync && ::fsync(::fileno(staged.File)) != 0 && errno != EINVAL && errno != EROFS)
    error = errno;
  if (std::fclose(staged.File) != 0 && error == 0) error = errno;
  staged.File = nullptr;
  return error;
}

namespace {

// --- Large files replaced ---
//
// Renaming a file over a large one gives the old one's space back within
// the rename, which takes a while on some file systems (a twentieth of a
// second for 150 MB on ext4). Holding the old file open across the rename
// leaves that work to the last close, which a thread of its own does.

constexpr off_t kLargeFile = 8 << 20;

// An open descriptor of the regular file at path when it is large and has
// no other name, -1 otherwise (no file, a link, a small file).
int HoldLargeFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1 || st.st_size < kLargeFile) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Closes fd on a thread of its own, or here when none can be started.
void LetGoInTheBackground(int fd) {
  try {
    std::thread([fd] { ::close(fd); }).detach();
  } catch (const std::system_error&) {
    ::close(fd);
  }
}

}  // namespace

int CommitStaged(StagedFile& staged, const std::string& aside) {
  if (staged.TempPath.empty()) return 0;
  int error = 0;
  if (!aside.empty() && std::rename(staged.Path.c_str(), aside.c_str()) != 0) error = errno;
  const int replaced = aside.empty() ? HoldLargeFile(staged.Path) : -1;
  if (error == 0 && std::rename(staged.TempPath.c_str(), staged.Path.c_str()) != 0) error = errno;
  if (error != 0) {
    if (replaced >= 0) ::close(replaced);
    DiscardStaged(staged);
    return error;
  }
  if (replaced >= 0) LetGoInTheBackground(replaced);
  ReleaseTempSlot(staged.Slot);
  staged.Slot = -1;
  return 0;
}

void DiscardStaged(StagedFile& staged) {
  if (staged.File) std::fclose(staged.File);
  staged.File = nullptr;
  if (!staged.TempPath.empty()) ::unlink(staged.TempPath.c_str());
  ReleaseTempSlot(staged.Slot);
  staged.Slot = -1;
}

int WriteFileWhole(const std::string& path, std::string_view text, FileSync sync) {
  return WriteFileWhole(
      path,
      [text](std::FILE* file) {
        errno = 0;
        return std::fwrite(text.data(), 1, text.size(), file) == text.size() ? 0 : (errno != 0 ? errno : EIO);
      },
      sync);
}

FileSystemSync::FileSystemSync(const std::string& dir) {
  fd_ = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) open_error_ = errno;
}

FileSystemSync::~FileSystemSync() {
  if (fd_ >= 0) ::close(fd_);
}

int FileSystemSync::Sync() {
  if (fd_ < 0) return open_error_;
  return ::syncfs(fd_) == 0 ? 0 : errno;
}

int FillStaged(StagedFile& staged, const std::function<int(std::FILE*)>& write) {
  int error = 0;
  try {
    error = write(staged.File);
  } catch (...) {
    DiscardStaged(staged);
    throw;
  }
  const int close_error = CloseStaged(staged);
  if (error == 0) error = close_error;
  if (error != 0) DiscardStaged(staged);
  return error;
}

int WriteFileWhole(const std::string& path, const std::function<int(std::FILE*)>& write, FileSync sync) {
  StagedFile staged;
  if (const int error = StageFile(path, false, staged); error != 0) return error;
  staged.Sync = sync == FileSync::Now;
  if (const int error = FillStaged(staged, write); error != 0) return error;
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
