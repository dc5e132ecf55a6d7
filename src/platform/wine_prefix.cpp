// The Wine prefix. See wine_prefix.h.
#include "platform/wine_prefix.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>

namespace tlx {

namespace {

namespace fs = std::filesystem;

// An empty path, or one whose status cannot be read, is not a directory.
bool IsDir(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_directory(path, ec);
}

std::string EnvValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// A lone "/" is kept, so the root is never emptied.
std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// ASCII only; any other byte is returned unchanged.
char UpperLetter(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

WineEnvironment ProcessWineEnvironment() { return {EnvValue("WINEPREFIX"), EnvValue("HOME")}; }

// An empty root means no prefix, and no drives are read.
WinePrefix::WinePrefix(std::string root) : root_(WithoutTrailingSlash(std::move(root))) {
  if (root_.empty()) return;
  // dosdevices holds "c:" links to drive directories; "c::" names raw devices.
  std::error_code ec;
  std::string dosdevices = root_ + "/dosdevices";
  for (fs::directory_iterator it(dosdevices, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    // Skips every name that is not a letter plus a colon, such as "c::" devices.
    if (name.size() != 2 || name[1] != ':' || !IsLetter(name[0])) continue;
    std::error_code ec2;
    fs::path target = fs::canonical(it->path(), ec2);
    // Broken links and targets that are not directories are left out, so each Root is an existing
    // canonical directory.
    if (ec2 || !fs::is_directory(target, ec2)) continue;
    drives_.push_back({UpperLetter(name[0]), target.string()});
  }
  // A prefix without dosdevices still has its C: drive.
  if (drives_.empty() && IsDir(root_ + "/drive_c")) {
    std::error_code ec2;
    fs::path target = fs::canonical(root_ + "/drive_c", ec2);
    if (!ec2) drives_.push_back({'C', target.string()});
  }
  std::sort(drives_.begin(), drives_.end(),
            [](const DriveMapping& a, const DriveMapping& b) { return a.Letter < b.Letter; });
}

WinePrefix WinePrefix::Find(const WineEnvironment& env) {
  // A set $WINEPREFIX that is not a directory gives no prefix; ~/.wine is not tried then.
  if (!env.WinePrefix.empty()) return IsDir(env.WinePrefix) ? WinePrefix(env.WinePrefix) : WinePrefix();
  if (env.Home.empty()) return WinePrefix();
  std::string home_prefix = WithoutTrailingSlash(env.Home) + "/.wine";
  return IsDir(home_prefix) ? WinePrefix(home_prefix) : WinePrefix();
}

std::string WinePrefix::WindowsDir() const {
  std::string dir = root_ + "/drive_c/windows";
  // Found() is checked first because with an empty root the path would start at "/drive_c".
  return Found() && IsDir(dir) ? dir : "";
}

std::string WinePrefix::SystemDir() const {
  std::string dir = root_ + "/drive_c/windows/system32";
  return Found() && IsDir(dir) ? dir + "/" : "";
}

std::string WinePrefix::RegistryFile() const {
  std::error_code ec;
  std::string file = root_ + "/system.reg";
  return Found() && fs::is_regular_file(file, ec) ? file : "";
}

std::string WinePrefix::DriveRoot(char letter) const {
  // Either case of a letter finds its drive, since drives are stored upper case.
  char upper = UpperLetter(letter);
  for (const DriveMapping& drive : drives_)
    if (drive.Letter == upper) return drive.Root;
  return "";
}

}  // namespace tlx
