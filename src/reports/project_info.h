// The project information list: what the main window's list shows of an
// opened project, and the rules that turn the list into text.
//
// ProjectInfoList builds the list of a project that has been read:
//
//   § Sample.vbp is a VB5 Exe project.        the list form of ProjectReport,
//   4 Files     56 Lines     1,210 Bytes       trimmed, no doubled blank lines
//   ...
//   § File    Ext   Lines   KB      Date       header (Format with binary files)
//   --------  ----  -----   -----   -----      rule line
//   frmMain   .frm     24    0.6    11-Dec-98  one row per file
//   --------  ----  -----   -----   -----
//   Sample    .vbp     56    1.2    11-Dec-98  the project row
//
//   § Less than 1 minute estimated processing time on a P90
//
//   Sample.exe not found                       the executables of both sets
//
//    >> Right click for more options <<       the hint, until the pop-up menu is used
//
// Cells are separated by tabs and aligned by the list's tab stops, which
// come with the lines. Widths are display widths in the list's font, given
// by ListMetrics; without a width function they are character counts, the
// form used by tests and text output. Numbers are right-aligned by blanks
// in front of them.
//
// Two blocks can be added at the end of the list and removed again: the
// project's settings ("Project Specs") and the lines of code by category.
// ListBlock remembers where each lies so that removing one moves the other
// up and leaves the list as it was before the block was added.
//
// ReplaceTabsWithSpaces aligns the list's lines in blanks for a dump to a
// file or the printer: each block (from a line holding "§ " up to the next)
// gets columns as wide as its widest cell plus one; cells that start with a
// letter (a byte above 64) or "-" are left-aligned, the others (numbers)
// right-aligned. A line with one cell stays as it is, trimmed.
#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/host.h"
#include "project/project.h"
#include "reports/code_categories.h"

namespace tlx {

struct App;
struct Options;
struct Vocabulary;

// How the list measures text.
struct ListMetrics {
  std::function<double(std::string_view)> Width;  // display width; absent: characters
  double AvCharWidth = 1;                          // mean width of "a" to "z"
  double TextWidth(std::string_view text) const;
};

// The section marker that begins a block of the list (Windows-1252 "§ ").
inline constexpr std::string_view kSectionMarker = "\xA7 ";

struct ProjectInfo {
  std::vector<std::string> Lines;
  // The list's tab stops in dialog units (4 to the average character), each
  // the sum of its column's width and all before it: five, or six when the
  // project has binary files.
  std::vector<int> TabStops;
};

// The list of a read project (see above); with_hint adds the right-click
// hint when the project has code files stored as text. now dates the
// summary's newest file.
ProjectInfo ProjectInfoList(App& app, Host& host, const Project& project, const ListMetrics& metrics, bool with_hint,
                            std::time_t now);

// The hint line the list ends with, and whether a project gets it.
std::string RightClickHint(const Project& project);
bool ShowsRightClickHint(const Project& project);

// "§ <n> minutes estimated processing time on a P90", n the project's lines
// divided by 5,000 and rounded half to even; "Less than 1 minute" up to 1.
std::string EstimateLine(std::int64_t total_lines);

// The "Project Specs" block: every setting of both sets with a value
// (set 2's keys followed by "32"), the name in 30 characters, a tab, "="
// and the value as stored; the lines of unknown keys one a line.
std::vector<std::string> ProjectSpecsBlock(const Project& project);

// The "Lines of Code By Category" block from the project's totals.
std::vector<std::string> CodeCategoryBlock(const Vocabulary& vocabulary, const CodeCounts& totals,
                                           const ListMetrics& metrics);

// Where a block of the list lies.
struct ListBlock {
  bool Present = false;
  int Start = 0;  // index of its first line
  int Count = 0;
};

// Adds block_lines and an empty line at the end of lines as block.
void AddListBlock(std::vector<std::string>& lines, ListBlock& block, const std::vector<std::string>& block_lines);
// Removes block's lines; other moves up when it lies below.
void RemoveListBlock(std::vector<std::string>& lines, ListBlock& block, ListBlock& other);
// Removes the last line equal to hint; false when there is none.
bool RemoveHintLine(std::vector<std::string>& lines, const std::string& hint);

// The tab stops for a list width_px wide: the spare width (the list less the
// last stop and a scroll bar of scroll_bar_px) spread evenly over the stops
// after the first, so the columns fill the list. Unchanged when there is no
// spare width or fewer than two stops.
std::vector<int> SpreadTabStops(const std::vector<int>& stops, double width_px, double av_char_width,
                                double scroll_bar_px = 17);

std::vector<std::string> ReplaceTabsWithSpaces(const std::vector<std::string>& lines);

// A dump of the list: its title ("Project Information" underlined) and the
// lines. The file form ends every line with CrLf; the clipboard form puts
// CrLf between lines and none at the end. The file form is in UTF-8 when
// reports are (ReportEncoding).
std::string DumpFileText(const Options& options, const std::vector<std::string>& lines);
std::string DumpClipboardText(const Options& options, const std::vector<std::string>& lines);

// The menu items that follow the loaded project.
struct ProjectMenuState {
  bool BatchProjectEnabled = false;
  std::string BatchProjectCaption;  // "&Analyze" and, when enabled, a blank and the base name
  bool SaveItemsVisible = false;    // a project of VB3 or earlier: its files may be binary
  std::string AsciiSaveCaption, BinarySaveCaption;
  int ShowPathsChecked = 0;         // the Show Paths sub-item with the check mark
};
ProjectMenuState MenuStateFor(const Project& project, int report_show_paths);

}  // namespace tlx
