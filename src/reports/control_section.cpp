// The control section (see control_section.h).
#include "reports/control_section.h"

#include <algorithm>
#include <vector>

#include "app/app_state.h"
#include "app/status.h"
#include "reports/report_layout.h"
#include "reports/report_text.h"
#include "text/collate.h"
#include "text/number_format.h"

namespace tlx {

namespace {

// The text of one listed control and the file it belongs to. In the project listing, File starts a
// new file heading whenever it changes.
struct ControlEntry {
  std::string Text;
  int File = 0;
};

// "3 Controls", "1 Control".
std::string CountedNoun(std::int64_t n, const std::string& plural) {
  // The last letter of plural is dropped when n is 1, so "Controls" becomes "Control" and "unique
  // names" becomes "unique name".
  std::string text = FormatThousands(n) + " " + plural;
  if (n == 1) text.pop_back();
  return text;
}

}  // namespace

// The section lists the controls of the project when file_index is 0, taking every ControlTable
// entry from 1. Otherwise it lists one file's row of FormControlIndex. It returns "" when there is
// nothing to list.
std::string ControlSection(App& app, Host& host, const Project& project, const NameTables& t, int file_index,
                           ReportOutput& out) {
  const Options& o = app.options;
  SetAction(app, host, "Writing Control Info");
  const bool is_project = file_index == 0;
  const std::string indent = o.MarginText.empty() ? std::string("  ") : o.MarginText;

  std::vector<int> controls;
  if (is_project) {
    for (int k = 1; k < static_cast<int>(t.ControlTable.size()); ++k) controls.push_back(k);
  } else if (file_index < static_cast<int>(t.FormControlIndex.Rows.size())) {
    const auto& rows = t.FormControlIndex.Rows[static_cast<std::size_t>(file_index)];
    // Element 0 of the file's row is left out; the rest are ControlTable indexes.
    controls.assign(rows.begin() + 1, rows.end());
  }
  if (controls.empty()) return "";

  // Naming[1] of 1 puts the object name before every entry; 2 does so only in the project listing.
  const bool prefix = o.Naming[1] == 1 || (o.Naming[1] == 2 && is_project);
  std::vector<ControlEntry> entries;
  entries.reserve(controls.size());
  std::int64_t instances = 0;
  std::size_t longest = 0;
  bool any_array = false, any_events = false;
  for (int k : controls) {
    const ControlRecord& c = t.ControlTable[static_cast<std::size_t>(k)];
    std::string entry = c.Name;
    // Only Instances of 2 or more are shown, e.g. "cmd(3)", and they add the control-array note at
    // the end.
    if (c.Instances >= 2) {
      entry += "(" + std::to_string(c.Instances) + ")";
      any_array = true;
    }
    if (o.Naming[6] != 0 && c.ControlType >= 1 && c.ControlType < static_cast<int>(t.ControlTypeTable.Records.size()))
      entry += "(" + t.ControlTypeTable.Records[static_cast<std::size_t>(c.ControlType)].Name + ")";
    if (prefix && c.File >= 1 && c.File < static_cast<int>(project.Entries.size()))
      entry = project.Entries[static_cast<std::size_t>(c.File)].ObjectName + "." + entry;
    if (c.EventProcCount > 0) {
      entry += "*" + std::to_string(c.EventProcCount);
      any_events = true;
    }
    // A control with Instances 0 or 1 counts as one, so Instances of 0, 1 and 4 add up to 6.
    instances += std::max(c.Instances, 1);
    longest = std::max(longest, entry.size());
    entries.push_back({std::move(entry), c.File});
  }

  std::string text = is_project ? FullWidthTitle(o, "\xA7 " + project.Spec.FileName + " CONTROL INFORMATION") + CrLf
                                : CrLf;
  text += UnderlineTitle(o, ToUpperCopy(CountedNoun(instances, "Controls") + " using " +
                                  CountedNoun(static_cast<std::int64_t>(entries.size()), "unique names")));

  const std::size_t w = longest + 1;
  // Columns are longest + 1 wide so neighbouring entries keep a blank between them. For example, a
  // longest entry of 19 gives a width of 20, and a usable width of 78 then fits 3 per line. There
  // is always at least 1 per line.
  const std::size_t per_line = std::max<std::size_t>(1, static_cast<std::size_t>(UsableWidth(o)) / w);
  const bool compact_single = o.Compact != 0 && entries.size() == 1;
  std::string line;
  std::size_t on_line = 0;
  // Once text passes kReportFlushSize it is written to out and cleared. It is called only after a
  // whole line has been added.
  auto flush = [&] {
    if (text.size() > kReportFlushSize) {
      out.Write(text);
      text.clear();
    }
  };
  // Writes the pending line without trailing blanks, but only when something was put on it, then
  // starts a new line.
  auto end_line = [&] {
    if (on_line > 0 || !line.empty()) {
      AppendRightTrimmed(text, line);
      text += CrLf;
      flush();
    }
    line.clear();
    on_line = 0;
  };
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const ControlEntry& e = entries[i];
    // A file heading (a margin line, then the file name) starts the listing and follows every
    // change of File between consecutive entries.
    if (is_project && (i == 0 || e.File != entries[i - 1].File)) {
      end_line();
      const std::string& form = project.Entries[static_cast<std::size_t>(e.File)].Spec.FileName;
      text += o.MarginText + CrLf;
      // In compact mode with a single control, the file name and its control share one line and no
      // columns are laid out.
      if (compact_single) {
        line = o.MarginText + form + ":" + indent + indent + e.Text;
        end_line();
        continue;
      }
      text += o.MarginText + form + CrLf;
    }
    if (on_line == 0) line = o.MarginText + indent;
    AppendLeftAligned(line, e.Text, w);
    if (++on_line == per_line) end_line();
  }
  // Writes out the last, partly filled line.
  end_line();
  if (any_array) text += CrLf + o.MarginText + "(#) indicates number of elements in control array";
  if (any_events) text += CrLf + o.MarginText + "*#  indicates number of attached event procedures";
  return text + CrLf;
}

}  // namespace tlx
