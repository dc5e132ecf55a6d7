// File and path utilities. See file_utils.h.
#include "app/file_utils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <vector>

#include "app/app_state.h"
#include "platform/regular_file.h"
#include "text/collate.h"

namespace tlx {

namespace {

namespace fs = std::filesystem;

const char* const kWhoops = "Whoops!";
const char* const kPleaseConfirm = "Please Confirm";

// True when stat succeeds; on failure errno is left as stat set it, which callers read for their
// error.
bool StatPath(const std::string& path, struct stat* st) { return ::stat(path.c_str(), st) == 0; }

bool IsDirectory(const std::string& path) {
  struct stat st;
  return StatPath(path, &st) && S_ISDIR(st.st_mode);
}

// The error for errno_value on path: a missing file whose directory is
// missing too is "Path not found" rather than "File not found".
RunTimeError PathError(int errno_value, const std::string& path) {
  if (errno_value == ENOENT) {
    std::string dir = ParentPath(path, 1);
    if (!dir.empty() && !IsDirectory(dir)) return RunTimeError(76, "Path not found");
  }
  return FileError(errno_value);
}

// --- MyOpen ---

struct OpenAttempt {
  int flags;
  const char* stdio_mode;
};

// O_ACCMODE masks the access bits, so write-only and read-write both count as writing.
bool Writes(const OpenAttempt& a) { return (a.flags & O_ACCMODE) != O_RDONLY; }

// The attempts for a mode and access, in the order they are tried.
std::vector<OpenAttempt> OpenAttempts(OpenMode mode, OpenAccess access) {
  const OpenAttempt read{O_RDONLY, "rb"};
  const OpenAttempt write{O_WRONLY | O_CREAT, "wb"};  // fdopen never truncates
  const OpenAttempt read_write{O_RDWR | O_CREAT, "r+b"};
  switch (mode) {
    case OpenMode::Input: return {read};
    // Output truncates and Append writes at the end; both create a missing file.
    case OpenMode::Output: return {{O_WRONLY | O_CREAT | O_TRUNC, "wb"}};
    case OpenMode::Append: return {{O_WRONLY | O_CREAT | O_APPEND, "ab"}};
    case OpenMode::Binary:
    case OpenMode::Random: break;
  }
  switch (access) {
    case OpenAccess::Read: return {read};
    case OpenAccess::Write: return {write};
    case OpenAccess::ReadWrite: return {read_write};
    case OpenAccess::Default: break;
  }
  // Default access for Binary and Random: read-write, then write, then read, each tried only when
  // the one before is refused.
  return {read_write, write, read};
}

// Opens path with attempt; the file or nullptr with *error set.
std::FILE* OpenOnce(const std::string& path, const OpenAttempt& attempt, int* error) {
  // A file to be read must be a regular one: a pipe or device put in its
  // place is refused instead of waited on.
  int fd = Writes(attempt) ? ::open(path.c_str(), attempt.flags | O_CLOEXEC, 0666) : OpenRegularFile(path);
  // The errno of open or OpenRegularFile is passed to the caller, who turns it into a run-time
  // error.
  if (fd < 0) {
    *error = errno;
    return nullptr;
  }
  struct stat st;
  // A directory can be opened for reading, so it is refused here as EISDIR, which FileError
  // reports as 75.
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    *error = EISDIR;
    return nullptr;
  }
  std::FILE* file = ::fdopen(fd, attempt.stdio_mode);
  // On success fdopen owns fd; on failure the descriptor is closed here.
  if (!file) {
    *error = errno;
    ::close(fd);
  }
  return file;
}

// A regular file without the owner's write permission: what Windows calls
// read-only, and refuses to every writer.
bool IsReadOnlyFile(const std::string& path) {
  struct stat st;
  return StatPath(path, &st) && S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0;
}

bool AddOwnerWrite(const std::string& path) {
  struct stat st;
  // Keeps the existing permission bits and adds only the owner's write bit.
  return StatPath(path, &st) && ::chmod(path.c_str(), (st.st_mode & 07777) | S_IWUSR) == 0;
}

// One round of MyOpen: every attempt of the mode in turn, with the read-only
// recovery (once per MyOpen call, tracked by *recovered).
std::FILE* TryOpen(const std::string& path, OpenMode mode, OpenAccess access, bool* recovered, int* error) {
  std::vector<OpenAttempt> attempts = OpenAttempts(mode, access);
  // Checked once per round, before any attempt. Default access on a read-only file: read-write and
  // write are skipped and read opens it. Output on one: its single attempt writes, so the owner's
  // write bit is added first.
  bool read_only = IsReadOnlyFile(path);
  for (size_t i = 0; i < attempts.size(); ++i) {
    const OpenAttempt& attempt = attempts[i];
    bool last = i + 1 == attempts.size();
    if (Writes(attempt) && read_only) {
      if (!last) continue;  // the default access settles for reading
      // The write bit is added once per MyOpen call; if the file is read-only again on a retry the
      // round fails with EACCES.
      if (*recovered) {
        *error = EACCES;
        return nullptr;
      }
      *recovered = true;
      if (!AddOwnerWrite(path)) {
        *error = errno;
        return nullptr;
      }
    }
    std::FILE* file = OpenOnce(path, attempt, error);
    if (file) return file;
    // A permission refusal moves on to the next attempt; any other error, or a refusal on the last
    // attempt, ends the round with *error set.
    if (!last && (*error == EACCES || *error == EPERM || *error == EROFS)) continue;
    return nullptr;
  }
  return nullptr;
}

// --- ValidatePath ---

// The characters a typed path may hold: the program's set with "/" for the
// separator; letters in either case. The accented letters are accepted in
// their UTF-8 form, the encoding of Linux file names.
bool IsLegalAscii(unsigned char c) {
  // Lower-case letters are checked by range in the next line, so the set lists only upper case.
  static constexpr std::string_view kLegal =
      " +[]=,;:/!#$%&'()-0123456789@ABCDEFGHIJKLMNOPQRSTUVWXYZ^_`{}~.";
  if (c >= 'a' && c <= 'z') return true;
  return kLegal.find(static_cast<char>(c)) != std::string_view::npos;
}

// ü ä ö Ä Ö Ü ß: 0xC3 followed by one of these.
bool IsLegalAccentTail(unsigned char c) {
  return c == 0xBC || c == 0xA4 || c == 0xB6 || c == 0x84 || c == 0x96 || c == 0x9C || c == 0x9F;
}

bool HasOnlyLegalCharacters(std::string_view path) {
  for (size_t i = 0; i < path.size(); ++i) {
    auto c = static_cast<unsigned char>(path[i]);
    if (c < 0x80) {
      if (!IsLegalAscii(c)) return false;
    } else if (c == 0xC3 && i + 1 < path.size() && IsLegalAccentTail(static_cast<unsigned char>(path[i + 1]))) {
      ++i;
    } else {
      return false;
    }
  }
  return true;
}

std::string TrimBlanks(std::string_view text) {
  // Only spaces are trimmed; a tab stays and then fails the character check.
  size_t begin = text.find_first_not_of(' ');
  if (begin == std::string_view::npos) return "";
  size_t end = text.find_last_not_of(' ');
  return std::string(text.substr(begin, end - begin + 1));
}

std::string CurrentDirectory() {
  std::error_code ec;
  fs::path cwd = fs::current_path(ec);
  // An error gives "", which ValidatePath reports as an illegal drive letter.
  return ec ? std::string() : cwd.string();
}

// Always returns false so callers can return its result; the message gains a final '.'.
bool Refuse(App& app, Host& host, const std::string& message) {
  if (app.options.ErrorBeep) host.Beep();
  host.MessageBox(message + ".", MsgIcon::Exclamation, MsgButtons::OK, kWhoops);
  return false;
}

// Creates dir one level at a time from the root down; a level that exists as
// a directory counts as created.
bool CreateLevels(const std::string& dir) {
  // Starting the search at 1 skips the leading '/': "/a/b/c" creates "/a", "/a/b", then "/a/b/c"
  // on the last pass, when slash is npos and substr takes the whole string.
  for (size_t slash = dir.find('/', 1);; slash = dir.find('/', slash + 1)) {
    std::string level = dir.substr(0, slash);
    // A failing mkdir still counts if the level is a directory afterwards, e.g. created meanwhile
    // by someone else.
    if (!IsDirectory(level) && ::mkdir(level.c_str(), 0777) != 0 && !IsDirectory(level)) return false;
    if (slash == std::string::npos) return true;
  }
}

}  // namespace

// --- Path texts ---

std::string AddBackslash(std::string_view dir) {
  // e.g. "" gives "/", "/a" gives "/a/", "/a/" is unchanged.
  std::string out(dir);
  if (out.empty() || out.back() != '/') out += '/';
  return out;
}

std::string StripBackslash(std::string_view dir) {
  // A lone "/" is kept so the root stays a path; only one '/' is removed, so "/a//" gives "/a/".
  if (dir.size() > 1 && dir.back() == '/') dir.remove_suffix(1);
  return std::string(dir);
}

// n is how many characters to drop from the directory part kept with its slash: "/a/b.txt" with 0
// gives "/a/", with 1 "/a"; a negative n counts as its absolute value; no '/' or dropping all
// gives "".
std::string ParentPath(std::string_view path, int n) {
  size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return "";
  size_t keep = slash + 1;
  size_t drop = static_cast<size_t>(n < 0 ? -static_cast<long long>(n) : n);
  return drop >= keep ? std::string() : std::string(path.substr(0, keep - drop));
}

std::string FileNamePart(std::string_view path) {
  size_t slash = path.rfind('/');
  // No '/': the whole path is the name; "/a/" gives "".
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// e.g. "/d/r.txt" with ".lst" gives "/d/r.lst"; an empty ext keeps "txt"; a name without a dot and
// an empty ext gives just the name.
std::string WithExtension(std::string_view path, std::string_view ext) {
  std::string dir = ParentPath(path, 0);
  std::string name = FileNamePart(path);
  size_t dot = name.rfind('.');
  std::string base = dot == std::string::npos ? name : name.substr(0, dot);
  std::string own_ext = dot == std::string::npos ? std::string() : name.substr(dot + 1);
  if (!ext.empty() && ext.front() == '.') ext.remove_prefix(1);
  std::string new_ext = ext.empty() ? own_ext : std::string(ext);
  if (new_ext.empty()) return dir + base;
  return dir + base + "." + new_ext;
}

std::string ResolveProjectDir(std::string_view project_dir, std::string_view dir) {
  constexpr std::string_view kAlias = "$Project";
  // Only a dir beginning with the alias is rewritten; trailing '/' of project_dir are dropped
  // because the rest of dir brings its own: "/src/proj/" and "$Project/reports/" give
  // "/src/proj/reports/".
  if (!StartsWithNoCase(dir, kAlias)) return std::string(dir);
  while (!project_dir.empty() && project_dir.back() == '/') project_dir.remove_suffix(1);
  return std::string(project_dir) + std::string(dir.substr(kAlias.size()));
}

// --- Files ---

bool FileExists(const std::string& path) noexcept {
  try {
    if (path.empty()) return false;
    size_t n = path.size();
    // A last name of NUL after '/' or '\\' reports whether the entry before it exists, of any
    // type, an empty one being taken as "/".
    if (n >= 4 && (path[n - 4] == '/' || path[n - 4] == '\\') && EqualsNoCase(std::string_view(path).substr(n - 3), "NUL")) {
      std::string entry = path.substr(0, n - 4);
      if (entry.empty()) entry = "/";
      struct stat st;
      return StatPath(entry, &st);
    }
    char last = path.back();
    // Names ending in '.', a separator or ':' are never files; otherwise only a regular file
    // counts, so a directory gives false.
    if (last == '.' || last == '/' || last == '\\' || last == ':') return false;
    struct stat st;
    return StatPath(path, &st) && S_ISREG(st.st_mode);
  } catch (...) {
    // The function is noexcept, so an exception such as a failed allocation becomes false.
    return false;
  }
}

RunTimeError FileError(int errno_value) {
  // errno values become the run-time number and text the trap shows; anything unlisted is 75.
  switch (errno_value) {
    case ENOENT: return RunTimeError(53, "File not found");
    case ENOTDIR: return RunTimeError(76, "Path not found");
    case EEXIST:
    case ENOTEMPTY: return RunTimeError(58, "File already exists");
    case ENOSPC:
    case EDQUOT: return RunTimeError(61, "Disk full");
    case EMFILE:
    case ENFILE: return RunTimeError(67, "Too many files");
    case ENAMETOOLONG:
    case EINVAL: return RunTimeError(52, "Bad file name or number");
    case EXDEV: return RunTimeError(74, "Can't rename with different drive");
    case EIO: return RunTimeError(57, "Device I/O error");
    default: return RunTimeError(75, "Path/File access error");
  }
}

void DeleteIfExists(const std::string& path) {
  // A missing path, or a directory, is left alone because FileExists is false for both.
  if (FileExists(path)) DeleteFile(path);
}

void DeleteFile(const std::string& path) {
  if (::unlink(path.c_str()) != 0) throw PathError(errno, path);
}

void RenameFile(const std::string& old_path, const std::string& new_path) {
  struct stat st;
  // An existing target, even a link that points nowhere (lstat), is refused as 58 before anything
  // moves.
  if (::lstat(new_path.c_str(), &st) == 0) throw FileError(EEXIST);
  if (::rename(old_path.c_str(), new_path.c_str()) == 0) return;
  int error = errno;
  // Only a cross-device rename of an existing regular file falls back to copying and then deleting
  // the source.
  if (error != EXDEV || !FileExists(old_path)) throw PathError(error, old_path);
  std::error_code ec;
  fs::copy_file(old_path, new_path, ec);
  if (ec) throw PathError(ec.value(), new_path);
  DeleteFile(old_path);
}

void MakeDirectory(const std::string& path) {
  if (::mkdir(path.c_str(), 0777) == 0) return;
  int error = errno;
  // An existing path is reported as 75 instead of the 58 FileError would give for EEXIST.
  if (error == EEXIST) throw RunTimeError(75, "Path/File access error");
  throw PathError(error, path);
}

void CopyFile(const std::string& source, const std::string& target) {
  // A read-only target first gets the owner's write bit so the overwrite can replace it.
  if (IsReadOnlyFile(ShortPath(target)) && !AddOwnerWrite(ShortPath(target))) throw PathError(errno, target);
  struct stat st;
  if (!StatPath(source, &st)) throw PathError(errno, source);
  // Only a regular source is copied; anything else is reported as 75.
  if (!S_ISREG(st.st_mode)) throw FileError(EACCES);
  std::error_code ec;
  fs::copy_file(source, target, fs::copy_options::overwrite_existing, ec);
  if (ec) throw PathError(ec.value(), target);
}

std::time_t FileDate(const std::string& path) {
  struct stat st;
  if (!StatPath(path, &st)) throw PathError(errno, path);
  return st.st_mtime;
}

std::int64_t FileLength(const std::string& path) {
  struct stat st;
  if (!StatPath(path, &st)) throw PathError(errno, path);
  return static_cast<std::int64_t>(st.st_size);
}

// Paths are returned unchanged.
std::string ShortPath(const std::string& path) { return path; }

// --- Opening files ---

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
  // Self-move does nothing; otherwise this handle's file is closed first and the other handle is
  // left empty.
  if (this != &other) {
    Close();
    file_ = other.file_;
    other.file_ = nullptr;
  }
  return *this;
}

bool FileHandle::Close() {
  // An empty handle closes successfully; file_ is cleared even when fclose fails, so a second
  // Close does nothing.
  if (!file_) return true;
  bool ok = std::fclose(file_) == 0;
  file_ = nullptr;
  return ok;
}

FileHandle MyOpen(App& app, Host& host, const std::string& path, OpenMode mode, OpenAccess access) {
  // Lives across Retry rounds, so the owner's write bit is added at most once per call.
  bool recovered = false;
  for (;;) {
    int error = 0;
    if (std::FILE* file = TryOpen(path, mode, access, &recovered, &error)) return FileHandle(file);
    // The last attempt's errno picks the number: ENOENT in a missing directory gives 76, in an
    // existing one 53; the path is passed to the trap as its code line.
    RunTimeError failure = PathError(error, path);
    ErrorDetails details{failure.number(), failure.what()};
    switch (ErrorTrap(app, host, details, "FileName=" + path, "MyOpen")) {
      case TrapChoice::Retry: continue;
      // Ignore and Abort both return an empty handle; only Abort sets AbortFlag.
      case TrapChoice::Ignore: return FileHandle();
      case TrapChoice::Abort: app.AbortFlag = true; return FileHandle();
    }
  }
}

// --- Typed paths ---

bool ValidatePath(App& app, Host& host, const std::string& typed, bool is_file) {
  std::string path = TrimBlanks(typed);
  if (path.empty())
    return Refuse(app, host, std::string("Please specify a directory") + (is_file ? " and file name" : ""));
  if (!HasOnlyLegalCharacters(path)) return Refuse(app, host, path + " contains illegal characters");
  // A relative path is made absolute from the working directory: "out/a.txt" in "/home/u" becomes
  // "/home/u/out/a.txt".
  if (path.front() != '/') {
    std::string cwd = CurrentDirectory();
    if (cwd.empty() || cwd.front() != '/') return Refuse(app, host, "Path contains an illegal drive letter");
    path = AddBackslash(cwd) + path;
  }
  // Checked after joining, so an empty component anywhere, e.g. "/a//b", is refused.
  if (path.find("//") != std::string::npos) return Refuse(app, host, StripBackslash(path) + " is not a valid path/file spec");
  if (path == "/") {
    if (is_file) return Refuse(app, host, "Please specify a file name");
    return true;
  }

  // For a file, the parent without its '/': "/a/b/c.txt" gives "/a/b"; "/x.txt" gives "", which is
  // accepted. A directory path is itself without a trailing '/'.
  std::string dir = is_file ? ParentPath(path, 1) : StripBackslash(path);
  if (dir.empty() || IsDirectory(dir)) return true;

  if (app.options.ErrorBeep) host.Beep();
  // With NoStop nothing is asked and the missing directory is created.
  if (!app.options.NoStop &&
      host.MessageBox(dir + " does not exist; attempt to create it?", MsgIcon::Question, MsgButtons::YesNo,
                      kPleaseConfirm) != MsgResult::Yes)
    return false;
  if (!CreateLevels(dir)) return Refuse(app, host, "Error Attempting to Create " + dir);
  return true;
}

std::string AskForFile(App& app, Host& host, int files_index, bool store) {
  // The words are picked by files_index - FileVB3; the range check below keeps that index from
  // going below 0.
  static const char* const kVersionWords[] = {"3", "4 16 Bit", "4 32 Bit", "5"};
  if (files_index < FileVB3 || files_index > FileVB5) return "";
  const std::string& current = app.options.Files[files_index];
  FileRequest request;
  request.Title = std::string("Specify VB") + kVersionWords[files_index - FileVB3] + " Executable File";
  // The dialog starts in the stored entry's directory only when that entry holds a '/'.
  if (current.find('/') != std::string::npos) request.StartDir = StripBackslash(ParentPath(current, 0));
  request.Filter = "EXE Files (*.exe)|*.exe";
  std::string chosen = host.ChooseFile(request);
  // A cancelled answer never overwrites the stored entry; with store false the choice is only
  // returned.
  if (!chosen.empty() && store) app.options.Files[files_index] = chosen;
  return chosen;
}

}  // namespace tlx
