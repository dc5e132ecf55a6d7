// Recent files. See recent_files.h.
#include "app/recent_files.h"

#include <algorithm>

#include "app/file_utils.h"
#include "text/collate.h"

namespace tlx {

void ManageRecentFiles(Options& o, const std::string& path) {
  auto& files = o.RecentFiles;
  const int in_use = std::clamp(o.NumRecentFiles, 0, kMaxRecentFiles);
  int found = -1;
  for (int i = 0; i < in_use && found < 0; ++i)
    if (EqualsNoCase(files[static_cast<std::size_t>(i)], path)) found = i;
  if (found == 0) return;
  // The entries above the one that goes, or the last one in use, move down.
  const int last = found > 0 ? found : in_use - 1;
  for (int i = last; i > 0; --i) files[static_cast<std::size_t>(i)] = files[static_cast<std::size_t>(i) - 1];
  files[0] = path;
}

RecentFileItems RebuildRecentFileItems(Options& o) {
  RecentFileItems items;
  const int in_use = std::clamp(o.NumRecentFiles, 0, kMaxRecentFiles);
  for (int i = 1; i <= kMaxRecentFiles; ++i) {
    std::string& entry = o.RecentFiles[static_cast<std::size_t>(i) - 1];
    RecentFileItem& item = items[static_cast<std::size_t>(i) - 1];
    if (i > in_use) {
      entry.clear();
      continue;
    }
    if (entry.empty()) continue;
    item.Caption = i < 10 ? "&" + std::to_string(i) : std::string("1&0");
    // An "&" of the name is doubled so that it shows and marks no access key.
    item.Caption += ' ';
    for (char c : o.GeneralShowPaths != 0 ? entry : FileNamePart(entry)) {
      if (c == '&') item.Caption += '&';
      item.Caption += c;
    }
    item.Visible = true;
  }
  return items;
}

}  // namespace tlx
