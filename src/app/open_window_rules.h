// What the program's own "Open" window decides, apart from how it looks.
//
// The window (ui/open_window.h) has a drive list, a directory list, a file
// list filtered by a pattern and a file-name box. Everything it decides
// without asking Qt lives here, so each rule can be checked on its own:
//
//   - Patterns: "*.mak;*.vbp" (blanks after ";" allowed) matches file names
//     without regard to case; "*.*" matches every name, dot or no dot.
//   - Listings: the subdirectories and matching files of a directory, each
//     sorted without regard to case; names beginning with "." are hidden.
//   - OK: a directory choice answers the current directory with a trailing
//     "/". Otherwise a file selected in the list, else the name typed in the
//     box (unless it begins with "*"), taken from the current directory
//     unless it is absolute. A typed name that does not exist must be one the
//     person could create: the window creates it to find out and deletes it
//     again. The test never replaces, truncates or follows anything already
//     there, and removes only the file it made. A typed name that is refused
//     keeps the window open. With the box empty or holding a pattern, a list
//     of exactly one file answers that file; otherwise the window stays.
//   - Enter in the name box: a text with "*" or "?" is a pattern (after its
//     last "/") for the current or the named directory; a text naming an
//     existing file presses OK; any other text is a directory to go to, from
//     the current directory when it is relative and exists there. A
//     directory that does not exist changes nothing.
//   - Place: centred in the work area when the caller gives no place, else
//     a little right of and below the caller's, inside the work area.
//   - Drives: "/" and the drives of the Wine prefix, each directory on the
//     deepest drive that holds it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/host.h"
#include "platform/wine_prefix.h"

namespace tlx {

// True when name matches one of the ";"-separated patterns, ignoring case.
bool MatchesFilePatterns(std::string_view patterns, std::string_view name);

// The subdirectories and the files matching patterns of a directory.
struct DirectoryListing {
  std::vector<std::string> Subdirs;
  std::vector<std::string> Files;
};
// 0, or the errno value of the failure to read dir (the listing is empty).
int ReadDirectoryListing(const std::string& dir, std::string_view patterns, DirectoryListing& listing);

// The file list's first pattern for a request: the proposed name when it is
// a pattern, else the first pattern of the filter; "*.*" without either.
std::string InitialPattern(const FileRequest& request);

// What the window shows when OK is pressed.
struct OpenWindowView {
  bool DirectoryChoice = false;
  std::string Dir;           // the directory list's directory ("" none)
  std::string SelectedFile;  // the file list's selected name ("" none)
  std::string NameText;      // the file-name box
  std::vector<std::string> Files;  // the file list
};
// The path OK answers, or nullopt when the window stays open.
std::optional<std::string> OpenWindowOkResult(const OpenWindowView& view);

// True when a new file could be made at path: it is made (never over
// anything, never through a link) and deleted again.
bool CanCreateNewFile(const std::string& path);

// What Enter in the file-name box does.
struct NameBoxAction {
  enum Kind { Nothing, PressOk, ApplyPattern, GoToDirectory };
  Kind What = Nothing;
  std::string Dir;      // GoToDirectory: where, absolute
  std::string Pattern;  // ApplyPattern, GoToDirectory: the pattern ("" keeps the list's)
  bool operator==(const NameBoxAction&) const = default;
};
NameBoxAction NameBoxEnter(std::string_view text, const std::string& current_dir);

// The drive list: "/" first, then each drive of the prefix as "c: [root]".
struct DriveEntry {
  std::string Label;
  std::string Root;  // without trailing "/" (but "/")
  bool operator==(const DriveEntry&) const = default;
};
std::vector<DriveEntry> DriveEntries(const WinePrefix& prefix);
// The index of the drive whose root holds dir most closely (0, "/", else).
std::size_t DriveIndexOf(const std::vector<DriveEntry>& drives, std::string_view dir);

// The directory list: the drive's root, each directory down to dir, then
// dir's subdirectories one level deeper.
struct DirectoryLine {
  std::string Text;  // the root as it is, else the directory's name
  std::string Path;
  int Depth = 0;
  bool Current = false;  // dir itself
  bool operator==(const DirectoryLine&) const = default;
};
std::vector<DirectoryLine> DirectoryLines(std::string_view root, std::string_view dir,
                                          const std::vector<std::string>& subdirs);

// Where a window of width and height (twips) opens for a caller at left and
// top (left -1: no caller, the window is centred), kept inside work_area.
TwipsRect DialogPlaceNear(int left, int top, int width, int height, const TwipsRect& work_area);

}  // namespace tlx
