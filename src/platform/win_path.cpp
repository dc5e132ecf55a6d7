// Windows paths from project files. See win_path.h.
#include "platform/win_path.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

namespace tlx {

namespace {

namespace fs = std::filesystem;

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Adds a "/" only when dir lacks one at its end: Join("/x", "a") is "/x/a", Join("/", "a") is
// "/a", and an empty dir gives "/a".
std::string Join(const std::string& dir, std::string_view name) {
  std::string out = dir;
  if (out.empty() || out.back() != '/') out += '/';
  out += name;
  return out;
}

// The absolute dir without its last component ("/" stays "/").
std::string Climb(const std::string& dir) {
  // Example: "/a/b" gives "/a"; "/a" and "/" find their slash at 0 and give "/", so ".." can never
  // climb past the root.
  size_t slash = dir.rfind('/');
  if (slash == 0 || slash == std::string::npos) return "/";
  return dir.substr(0, slash);
}

// Falls back to "/" when the working directory cannot be read, so callers always get an absolute
// start.
std::string CurrentDirectory() {
  std::error_code ec;
  fs::path cwd = fs::current_path(ec);
  return ec ? std::string("/") : cwd.string();
}

// Unicode code points of Windows-1252 bytes 0x80 to 0x9F (0 where the code
// page has no character).
constexpr char32_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Code points below 0x80 and from 0xA0 to 0xFF keep their value as the byte; any other one is
// searched for in the table, where index i stands for byte 0x80 + i, and the zero entries never
// match.
bool CodePointToWindows1252(char32_t cp, char* out) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
    *out = static_cast<char>(cp);
    return true;
  }
  for (int i = 0; i < 32; ++i) {
    if (kHighControls[i] != 0 && kHighControls[i] == cp) {
      *out = static_cast<char>(0x80 + i);
      return true;
    }
  }
  return false;
}

// True for any non-ASCII byte; a name without one reads the same in UTF-8 and Windows-1252, so it
// needs no second form.
bool HasHighBytes(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

}  // namespace

// ansi is cleared first; on a false return it holds the bytes converted before the failure.
bool Utf8ToWindows1252(std::string_view utf8, std::string* ansi) {
  ansi->clear();
  for (size_t i = 0; i < utf8.size();) {
    auto lead = static_cast<unsigned char>(utf8[i]);
    // The number of continuation bytes the lead byte announces; a stray continuation byte or a
    // lead of 0xF8 or above gives -1.
    int extra = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : (lead & 0xF8) == 0xF0 ? 3 : -1;
    // Fewer than extra bytes remain after the lead: "\xC3" alone has 1 byte left with extra 1, so
    // it fails here.
    if (extra < 0 || utf8.size() - i <= static_cast<size_t>(extra)) return false;
    char32_t cp = extra == 0 ? lead : extra == 1 ? (lead & 0x1F) : extra == 2 ? (lead & 0x0F) : (lead & 0x07);
    for (int k = 1; k <= extra; ++k) {
      auto c = static_cast<unsigned char>(utf8[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      // Example: C3 A7 starts at 0x03 from the lead, then (0x03 << 6) | 0x27 = 0xE7.
      cp = (cp << 6) | (c & 0x3F);
    }
    // Overlong forms are not UTF-8.
    if ((extra == 1 && cp < 0x80) || (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000)) return false;
    char byte;
    if (!CodePointToWindows1252(cp, &byte)) return false;
    *ansi += byte;
    i += 1 + extra;
  }
  return true;
}

// Listings are cached by the exact dir string. The entry is made before listing, so a directory
// that cannot be read is cached as empty and is not read again; references stay valid because
// unordered_map keeps them across inserts.
const WinPathResolver::Listing& WinPathResolver::List(const std::string& dir) {
  auto found = listings_.find(dir);
  if (found != listings_.end()) return found->second;
  Listing& listing = listings_[dir];
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    listing.names.push_back(it->path().filename().string());
  // Sorting serves both the binary search in MatchComponent and the first-wins rule of the maps
  // below.
  std::sort(listing.names.begin(), listing.names.end());
  // emplace ignores a key already present, so with DATA.TXT, Data.txt and data.txt, "DATA.TXT"
  // sorts first ('A' 0x41 < 'a' 0x61) and answers every other case spelling.
  for (const std::string& name : listing.names) {
    listing.by_name.emplace(name, name);  // keeps the first in byte order
    std::string ansi;
    // Only non-ASCII names that convert are added, keyed by their Windows-1252 bytes; as with
    // by_name, the first in byte order wins.
    if (HasHighBytes(name) && Utf8ToWindows1252(name, &ansi)) listing.by_ansi.emplace(ansi, name);
  }
  return listing;
}

// Tries the exact name, then by_name, then by_ansi; with no match, the component comes back as
// written.
std::string WinPathResolver::MatchComponent(const std::string& dir, const std::string& component) {
  const Listing& listing = List(dir);
  if (std::binary_search(listing.names.begin(), listing.names.end(), component)) return component;
  if (auto it = listing.by_name.find(component); it != listing.by_name.end()) return it->second;
  // Only a component with high bytes can be Windows-1252 text that differs from its UTF-8 name.
  if (HasHighBytes(component))
    if (auto it = listing.by_ansi.find(component); it != listing.by_ansi.end()) return it->second;
  return component;
}

// Example: a drive rooted at "/p" holds "/p" and "/p/Res" but not "/proj", because the next
// character must be "/". If canonicalizing fails, base is empty and no drive other than "/" holds
// it.
std::string WinPathResolver::DriveRootHolding(std::string_view base_dir) {
  std::error_code ec;
  std::string base = fs::weakly_canonical(fs::path(base_dir.empty() ? CurrentDirectory() : std::string(base_dir)), ec)
                         .string();
  std::string best = "/";
  for (const DriveMapping& drive : prefix_.Drives()) {
    const std::string& root = drive.Root;
    bool holds = root == "/" || base == root || (base.size() > root.size() && base.compare(0, root.size(), root) == 0 &&
                                                base[root.size()] == '/');
    // best starts as "/" and only a strictly longer root replaces it, so among equal lengths the
    // earlier drive is kept.
    if (holds && root.size() > best.size()) best = root;
  }
  return best;
}

std::string WinPathResolver::Resolve(std::string_view win_path, std::string_view base_dir) {
  std::string path(win_path);
  std::replace(path.begin(), path.end(), '\\', '/');
  if (path.empty()) return path;

  std::string current;
  size_t pos = 0;
  // "C:VB\x" has no separator after the colon; pos 2 still starts its components at the drive
  // root.
  if (path.size() >= 2 && IsLetter(path[0]) && path[1] == ':') {
    current = prefix_.DriveRoot(path[0]);
    if (current.empty()) return path;
    pos = 2;
  } else if (path.size() >= 2 && path[0] == '/' && path[1] == '/') {
    return path;
  } else if (win_path[0] == '\\') {
    current = DriveRootHolding(base_dir);
  } else if (path[0] == '/') {
    current = "/";
  } else {
    // A relative base is taken from the current directory, and its trailing slashes are trimmed so
    // Join adds exactly one.
    current = base_dir.empty() ? CurrentDirectory() : std::string(base_dir);
    if (current.front() != '/') current = Join(CurrentDirectory(), current);
    while (current.size() > 1 && current.back() == '/') current.pop_back();
  }

  while (pos < path.size()) {
    size_t slash = path.find('/', pos);
    if (slash == std::string::npos) slash = path.size();
    std::string component = path.substr(pos, slash - pos);
    // pos may pass path.size() after the last component, which ends the loop.
    pos = slash + 1;
    // Empty components come from doubled or trailing separators.
    if (component.empty() || component == ".") continue;
    // Climbs textually, out of missing or linked components alike; "NoDir\..\forms" comes back to
    // the base.
    if (component == "..") {
      current = Climb(current);
      continue;
    }
    // A directory that does not exist lists as empty, so each later component is kept as written.
    current = Join(current, MatchComponent(current, component));
  }
  // current already ends in "/" only when it is the root.
  if (path.back() == '/' && current.back() != '/') current += '/';
  return current;
}

namespace {

// The path with its links and "." and ".." steps resolved as far as it exists.
std::string CanonicalOf(std::string_view native) {
  std::string path(native);
  std::error_code ec;
  const std::string canonical = fs::weakly_canonical(fs::path(path), ec).string();
  // On error or an empty result the path stays as given; either way trailing slashes are trimmed.
  if (!ec && !canonical.empty()) path = canonical;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// The deepest drive of the prefix that holds the canonical path; null when
// none does.
const DriveMapping* DriveHolding(const std::string& path, const WinePrefix& prefix) {
  // A root of "/" holds every path; otherwise the same boundary rule as DriveRootHolding, with
  // ties keeping the earlier drive.
  const DriveMapping* best = nullptr;
  for (const DriveMapping& drive : prefix.Drives()) {
    const std::string& root = drive.Root;
    const bool holds = root == "/" || path == root ||
                       (path.size() > root.size() && path.compare(0, root.size(), root) == 0 && path[root.size()] == '/');
    if (holds && (!best || root.size() > best->Root.size())) best = &drive;
  }
  return best;
}

}  // namespace

std::string PathFromDir(std::string_view native, std::string_view dir, const WinePrefix& prefix) {
  const std::string path = CanonicalOf(native), from = CanonicalOf(dir);
  const DriveMapping* drive = DriveHolding(path, prefix);
  // Pointers into the same Drives() vector, so equality means the same drive; when the path has no
  // drive, it is written relative.
  if (drive && drive != DriveHolding(from, prefix)) return WindowsPathOf(path, prefix);
  std::string relative = fs::path(path).lexically_relative(fs::path(from)).string();
  if (relative.empty()) relative = ".";
  // Example: "../Lib/x.tlb" becomes "..\Lib\x.tlb".
  std::replace(relative.begin(), relative.end(), '/', '\\');
  return relative;
}

std::string WindowsPathOf(std::string_view native, const WinePrefix& prefix) {
  std::string path(native);
  if (path.empty() || path.front() != '/') return path;
  // Canonical, so links resolve the way the canonical drive roots do.
  path = CanonicalOf(path);
  const DriveMapping* best = DriveHolding(path, prefix);
  if (!best) return std::string(native);
  // For the root itself, min(size, root + 1) leaves rest empty: "/w/drive_c" becomes "C:\".
  std::string rest = best->Root == "/" ? path.substr(1) : path.substr(std::min(path.size(), best->Root.size() + 1));
  std::replace(rest.begin(), rest.end(), '/', '\\');
  return std::string(1, best->Letter) + ":\\" + rest;
}

std::string ResolveWinPath(std::string_view win_path, std::string_view base_dir, const WinePrefix& prefix) {
  WinPathResolver resolver(prefix);
  return resolver.Resolve(win_path, base_dir);
}

}  // namespace tlx
