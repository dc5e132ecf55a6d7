// The keep list (see keep_list.h).
#include "resolve/keep_list.h"

#include "app/app_state.h"
#include "platform/ini_profile.h"
#include "text/collate.h"
#include "text/text_pieces.h"

namespace tlx {

namespace {

// The name must match first; a pattern with a file part also needs file to index a project entry
// (1 up to Entries.size() - 1) whose ObjectName matches, so an item with file 0 or out of range
// never matches a qualified pattern.
bool Matches(const KeepPattern& pattern, const Project& project, int file, std::string_view name) {
  if (!MatchesWildcard(pattern.Name, name)) return false;
  if (pattern.File.empty()) return true;
  return file >= 1 && file < static_cast<int>(project.Entries.size()) &&
         MatchesWildcard(pattern.File, project.Entries[static_cast<std::size_t>(file)].ObjectName);
}

}  // namespace

std::vector<KeepPattern> ParseKeepList(std::string_view text) {
  std::vector<KeepPattern> patterns;
  while (!text.empty()) {
    // end is the first CR or LF, or the text's length; with "a\r\nb" end is 1, and the "\n" left
    // over yields an empty line that is skipped.
    const std::size_t end = std::min(text.find_first_of("\r\n"), text.size());
    const std::string_view line = TrimBlanks(text.substr(0, end));
    // The min keeps remove_prefix inside the text when the last line has no line end.
    text.remove_prefix(std::min(end + 1, text.size()));
    if (line.empty() || line[0] == '\'' || line[0] == '#') continue;
    // The last period splits, so the file part may itself hold periods.
    const std::size_t dot = line.rfind('.');
    KeepPattern pattern;
    if (dot != std::string_view::npos) pattern.File = std::string(line.substr(0, dot));
    pattern.Name = std::string(dot == std::string_view::npos ? line : line.substr(dot + 1));
    // A line such as "clsPlugin." leaves an empty name and gives no pattern.
    if (!pattern.Name.empty()) patterns.push_back(std::move(pattern));
  }
  return patterns;
}

int MarkKeptItems(const std::vector<KeepPattern>& patterns, const Project& project, NameTables& tables) {
  int marked = 0;
  auto kept = [&](int file, std::string_view name) {
    for (const KeepPattern& pattern : patterns)
      if (Matches(pattern, project, file, name)) return true;
    return false;
  };
  // Both tables start at index 1; index 0 is never marked.
  for (std::size_t p = 1; p < tables.ProcedureTable.size(); ++p) {
    ProcedureRecord& r = tables.ProcedureTable[p];
    if (!kept(r.File, r.Name)) continue;
    // Each matched record counts once in marked, however many patterns match it.
    r.Referenced = kTrue;
    ++marked;
  }
  for (std::size_t v = 1; v < tables.VariableTable.size(); ++v) {
    VariableRecord& r = tables.VariableTable[v];
    if (!kept(r.File, r.Name)) continue;
    ++r.RefCount;
    ++marked;
  }
  return marked;
}

bool ApplyKeepList(App& app, Host& host, const Project& project, NameTables& tables) {
  // The --keep switch wins over the options file entry.
  const std::string& path = !app.command_line.Keep.empty() ? app.command_line.Keep : app.options.KeepList;
  if (path.empty()) return true;
  std::string text;
  if (!ReadFileBytes(path, text)) {
    app.ExitStatus = 1;
    host.MessageBox("The keep list " + path + " cannot be read.", MsgIcon::Critical, MsgButtons::OK, "Whoops!");
    return false;
  }
  const int kept = MarkKeptItems(ParseKeepList(text), project, tables);
  // A pattern that matches nothing is worth seeing, so the count is shown.
  host.AddProjectListLine("Keep list " + path + ": items kept: " + std::to_string(kept));
  return true;
}

}  // namespace tlx
