// Recent files: the project files opened last, most recent first, as the
// RecentFiles option holds them and the File menu shows them.
//
// ManageRecentFiles puts a project just opened at the top: an entry already
// in use (the same path in any letter case) moves up, the others move down
// one place, and when the list is full the last entry in use drops out.
// With NumRecentFiles 0 the path is still kept in the first entry, and no
// menu item shows it.
//
// RecentFileItems is the rebuild of the File menu's ten recent-file items:
// entry i (1-based) is shown as "&i " and the file name, or the full path
// when General.ShowPaths is on, an "&" in it doubled; the tenth as "1&0 ".
// Empty entries are hidden, and entries beyond NumRecentFiles are cleared.
#pragma once

#include <array>
#include <string>

#include "app/options.h"

namespace tlx {

void ManageRecentFiles(Options& options, const std::string& path);

struct RecentFileItem {
  bool Visible = false;
  std::string Caption;
};
using RecentFileItems = std::array<RecentFileItem, kMaxRecentFiles>;

// The items for the current entries; clears the entries beyond
// NumRecentFiles.
RecentFileItems RebuildRecentFileItems(Options& options);

}  // namespace tlx
