// The own "Open" window's rules. See open_window_rules.h.
#include "app/open_window_rules.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "app/file_utils.h"
#include "text/collate.h"

namespace tlx {

namespace {

namespace fs = std::filesystem;

// An empty path is refused outright. stat follows links, so a link to a directory counts as a
// directory.
bool IsDirectory(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string_view TrimmedBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Names that CompareNoCase calls equal are ordered by their bytes, so "README" comes before
// "Readme" and the order is fixed.
void SortNoCase(std::vector<std::string>& names) {
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const int c = CompareNoCase(a, b);
    return c != 0 ? c < 0 : a < b;
  });
}

// A directory as the window holds it: absolute, normal, without trailing "/".
std::string NormalDir(const std::string& dir) {
  // When absolute fails, the path is kept as given. lexically_normal removes "." and ".." steps,
  // so "/a/b/../c/" becomes "/a/c" once StripBackslash drops the trailing separator.
  std::error_code ec;
  fs::path path = fs::absolute(dir, ec);
  if (ec) path = dir;
  return StripBackslash(path.lexically_normal().string());
}

}  // namespace

// Each ";" segment is trimmed and tried in turn, and an empty segment matches nothing. "*.*" is
// accepted without calling MatchesWildcard, so a name without a dot matches it too. An empty
// patterns string matches no name.
bool MatchesFilePatterns(std::string_view patterns, std::string_view name) {
  while (true) {
    const std::size_t end = patterns.find(';');
    const std::string_view pattern = TrimmedBlanks(patterns.substr(0, end));
    if (pattern == "*.*" || (!pattern.empty() && MatchesWildcard(pattern, name))) return true;
    if (end == std::string_view::npos) return false;
    patterns.remove_prefix(end + 1);
  }
}

int ReadDirectoryListing(const std::string& dir, std::string_view patterns, DirectoryListing& listing) {
  listing = DirectoryListing{};
  DIR* stream = ::opendir(dir.c_str());
  // The listing is emptied first, so a failure leaves it empty. An errno of 0 becomes EIO, so a
  // failure never reads as 0.
  if (stream == nullptr) return errno != 0 ? errno : EIO;
  const std::string prefix = AddBackslash(dir);
  while (const dirent* entry = ::readdir(stream)) {
    const std::string name = entry->d_name;
    // This skips "." and ".." along with hidden names.
    if (name.empty() || name.front() == '.') continue;
    // Links are shown as what they lead to; a broken one is left out.
    struct stat st {};
    if (::stat((prefix + name).c_str(), &st) != 0) continue;
    // Directories are listed whatever the patterns say; only regular files are filtered, and other
    // kinds of entry are left out.
    if (S_ISDIR(st.st_mode))
      listing.Subdirs.push_back(name);
    else if (S_ISREG(st.st_mode) && MatchesFilePatterns(patterns, name))
      listing.Files.push_back(name);
  }
  ::closedir(stream);
  SortNoCase(listing.Subdirs);
  SortNoCase(listing.Files);
  return 0;
}

std::string InitialPattern(const FileRequest& request) {
  // A proposed name that holds "*" is used whole. Otherwise the text between the filter's first
  // and second "|" is taken, so "Text Files (*.txt)|*.txt|…" gives "*.txt".
  if (request.FileName.find('*') != std::string::npos) return request.FileName;
  const std::size_t bar = request.Filter.find('|');
  if (bar != std::string::npos) {
    const std::size_t end = request.Filter.find('|', bar + 1);
    const std::string_view pattern =
        TrimmedBlanks(std::string_view(request.Filter).substr(bar + 1, end == std::string::npos ? end : end - bar - 1));
    if (!pattern.empty()) return std::string(pattern);
  }
  return "*.*";
}

bool CanCreateNewFile(const std::string& path) {
  // O_EXCL fails when anything already exists at path, and O_NOFOLLOW fails on a link there, so
  // nothing is replaced, truncated or followed.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  // Delete the name only while it still is the file made here.
  struct stat made {}, named {};
  // If another file has taken the name since the open, that file is left in place, and the answer
  // is still true because the create succeeded.
  if (::fstat(fd, &made) == 0 && ::lstat(path.c_str(), &named) == 0 && made.st_dev == named.st_dev &&
      made.st_ino == named.st_ino)
    ::unlink(path.c_str());
  ::close(fd);
  return true;
}

std::optional<std::string> OpenWindowOkResult(const OpenWindowView& view) {
  // The checks run in this order: directory choice, list selection, typed name, then a list
  // holding one file. A typed name that begins with "*" is a pattern and falls through to the
  // later checks.
  if (view.DirectoryChoice) {
    if (view.Dir.empty()) return std::nullopt;
    return AddBackslash(view.Dir);
  }
  if (!view.SelectedFile.empty()) return AddBackslash(view.Dir) + view.SelectedFile;
  if (!view.NameText.empty() && view.NameText.front() != '*') {
    // A relative name is joined to the current directory: Dir "/work" with "new.mak" gives
    // "/work/new.mak".
    const std::string path = view.NameText.front() == '/' ? view.NameText : AddBackslash(view.Dir) + view.NameText;
    if (FileExists(path) || CanCreateNewFile(path)) return path;
    // A name typed and refused is never swapped for another file: a save
    // would go over the file the list happens to hold.
    return std::nullopt;
  }
  if (view.Files.size() == 1) return AddBackslash(view.Dir) + view.Files.front();
  return std::nullopt;
}

NameBoxAction NameBoxEnter(std::string_view text, const std::string& current_dir) {
  NameBoxAction action;
  std::string dir;
  if (text.find_first_of("*?") != std::string_view::npos) {
    const std::size_t slash = text.rfind('/');
    action.Pattern = std::string(slash == std::string_view::npos ? text : text.substr(slash + 1));
    if (slash == std::string_view::npos) {
      action.What = NameBoxAction::ApplyPattern;
      return action;
    }
    dir = slash == 0 ? "/" : std::string(text.substr(0, slash));
  } else {
    if (text.empty()) return action;
    const std::string typed(text);
    if (FileExists(typed) || (typed.front() != '/' && FileExists(AddBackslash(current_dir) + typed))) {
      action.What = NameBoxAction::PressOk;
      return action;
    }
    // Text that names no existing file is taken as a directory to go to.
    dir = typed;
  }
  // A relative directory is the current directory's when it exists there.
  if (dir.front() != '/' && IsDirectory(AddBackslash(current_dir) + dir)) dir = AddBackslash(current_dir) + dir;
  // A directory that does not exist returns a fresh action, which drops any pattern as well, so
  // nothing changes.
  if (!IsDirectory(dir)) return NameBoxAction{};
  action.What = NameBoxAction::GoToDirectory;
  action.Dir = NormalDir(dir);
  return action;
}

std::vector<DriveEntry> DriveEntries(const WinePrefix& prefix) {
  std::vector<DriveEntry> drives{{"/", "/"}};
  for (const DriveMapping& drive : prefix.Drives()) {
    // The letter is lowered by offset from 'A', so drive 'C' is shown as "c: [root]".
    const char letter = static_cast<char>(drive.Letter - 'A' + 'a');
    drives.push_back({std::string(1, letter) + ": [" + drive.Root + "]", drive.Root});
  }
  return drives;
}

std::size_t DriveIndexOf(const std::vector<DriveEntry>& drives, std::string_view dir) {
  std::size_t best = 0, best_length = 0;
  for (std::size_t i = 0; i < drives.size(); ++i) {
    const std::string& root = drives[i].Root;
    // A root holds dir only up to a component boundary: "/mnt/c" holds "/mnt/c/x" but not
    // "/mnt/cd". Since "/" holds everything, index 0 is the fallback, and the longest root that
    // holds dir wins.
    const bool holds = root == "/" || (dir.substr(0, root.size()) == root &&
                                       (dir.size() == root.size() || dir[root.size()] == '/'));
    if (holds && root.size() > best_length) {
      best = i;
      best_length = root.size();
    }
  }
  return best;
}

std::vector<DirectoryLine> DirectoryLines(std::string_view root, std::string_view dir,
                                          const std::vector<std::string>& subdirs) {
  std::vector<DirectoryLine> lines;
  std::string path(root);
  lines.push_back({path, path, 0, false});
  // The components of dir below root.
  std::string_view rest = dir.size() > root.size() ? dir.substr(root.size()) : std::string_view();
  int depth = 0;
  while (!rest.empty()) {
    while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
    if (rest.empty()) break;
    const std::size_t end = std::min(rest.find('/'), rest.size());
    path = AddBackslash(path) + std::string(rest.substr(0, end));
    lines.push_back({std::string(rest.substr(0, end)), path, ++depth, false});
    rest.remove_prefix(end);
  }
  // When dir is the root itself, the root line is the one marked current and its subdirectories
  // sit at depth 1.
  lines.back().Current = true;
  for (const std::string& name : subdirs) lines.push_back({name, AddBackslash(path) + name, depth + 1, false});
  return lines;
}

TwipsRect DialogPlaceNear(int left, int top, int width, int height, const TwipsRect& work_area) {
  constexpr int kOffset = 480;  // a third of an inch: the caller's caption stays in sight
  TwipsRect place{left + kOffset, top + kOffset, width, height};
  if (left == -1) {
    place.Left = work_area.Left + (work_area.Width - width) / 2;
    place.Top = work_area.Top + (work_area.Height - height) / 2;
  }
  // min is applied before max, so a window wider than the work area is pinned to the left edge. A
  // caller at 14000 with width 4000, in an area 14400 wide starting at 0, gets 14480, which is
  // clamped to 10400.
  place.Left = std::max(work_area.Left, std::min(place.Left, work_area.Left + work_area.Width - width));
  place.Top = std::max(work_area.Top, std::min(place.Top, work_area.Top + work_area.Height - height));
  return place;
}

}  // namespace tlx
