// Windows paths from project files, turned into native paths.
//
// A project file names its files the Windows way: "Forms\Main.frm",
// "..\Common\Util.bas", "C:\VB\COMDLG.VBX", "\Shared\Lib.bas". A checked-out
// project on Linux rarely matches those names in case, so every component is
// looked up, without regard to case, in the directory that exists:
//
//   - "\" and "/" both separate components; "" and "." are skipped and ".."
//     climbs (textually, as Windows does).
//   - A relative path starts at the base directory (the project's).
//   - "X:" starts at the drive's directory in the Wine prefix (dosdevices).
//     A drive the prefix does not map, and a "\\server\share" path, are kept
//     as written with "/" separators.
//   - A path that begins with a single "\" starts at the root of the drive
//     holding the base directory ("/" when no drive of the prefix holds it);
//     one that begins with "/" is already native.
//   - Each component takes the directory entry of exactly its name, else the
//     first entry (in byte order of the names) equal to it ignoring case,
//     else the first whose UTF-8 name, read as Windows-1252 (the code page
//     project files are written in), is equal to it ignoring case. With no
//     such entry the component is kept as written, so a missing file can be
//     reported by the name the project gives it.
//
// The resolver remembers each directory's listing, so a project's hundreds
// of entries in a handful of directories cost a handful of listings. Make a
// new resolver for each reading of a project; it does not see files created
// after a directory was listed.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/wine_prefix.h"
#include "text/collate.h"

namespace tlx {

class WinPathResolver {
 public:
  explicit WinPathResolver(WinePrefix prefix = WinePrefix()) : prefix_(std::move(prefix)) {}

  // win_path as a native path. base_dir is native ("" for the current
  // directory). A trailing separator of win_path is kept as "/".
  std::string Resolve(std::string_view win_path, std::string_view base_dir);

 private:
  struct Listing {
    std::unordered_map<std::string, std::string, NoCaseHash, NoCaseEqual> by_name;  // first in byte order
    std::unordered_map<std::string, std::string, NoCaseHash, NoCaseEqual> by_ansi;  // UTF-8 names as Windows-1252
    std::vector<std::string> names;  // sorted
  };

  const Listing& List(const std::string& dir);
  std::string MatchComponent(const std::string& dir, const std::string& component);
  std::string DriveRootHolding(std::string_view base_dir);

  WinePrefix prefix_;
  std::unordered_map<std::string, Listing> listings_;
};

// One conversion with a resolver of its own.
std::string ResolveWinPath(std::string_view win_path, std::string_view base_dir, const WinePrefix& prefix);

// A native path as the Windows programs of the prefix see it: the drive
// whose directory holds it (the deepest one), a colon and the rest with "\"
// separators ("/home/me/out" is "Z:\home\me\out" when Z: is the root).
// A path no drive of the prefix holds, and every path without a prefix,
// comes back as it is.
std::string WindowsPathOf(std::string_view native, const WinePrefix& prefix);

// A native path as a file in the native directory dir names it, the way VB
// writes paths into a project file: relative with "\" separators
// ("..\Lib\x.tlb", "Res\x.RES", "." for dir itself) when the drive of the
// prefix that holds dir also holds the path (the deepest one of each), and
// wherever it lies when no drive holds it (a Linux machine has one root);
// by its Windows drive ("D:\Lib\x.tlb") when another drive holds it. Never
// a native path.
std::string PathFromDir(std::string_view native, std::string_view dir, const WinePrefix& prefix);

// The Windows-1252 bytes of a UTF-8 text; false when the text is not UTF-8 or
// holds a character the code page lacks.
bool Utf8ToWindows1252(std::string_view utf8, std::string* ansi);

}  // namespace tlx
