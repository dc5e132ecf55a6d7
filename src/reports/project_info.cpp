// The project information list. See project_info.h.
#include "reports/project_info.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "app/app_state.h"
#include "app/file_utils.h"
#include "extract/name_tables.h"
#include "project/project_reader.h"
#include "reports/project_report.h"
#include "reports/report_composer.h"
#include "reports/report_layout.h"
#include "app/vocabulary.h"
#include "text/code_page.h"
#include "text/collate.h"
#include "text/number_format.h"
#include "text/text_helpers.h"
#include "text/vb_date.h"

namespace tlx {

// Measures with the width function when one is set; otherwise it counts bytes, so "1,021" is 5
// wide and the tests' widths are character counts.
double ListMetrics::TextWidth(std::string_view text) const {
  return Width ? Width(text) : static_cast<double>(text.size());
}

namespace {

// Only spaces are stripped, not tabs or other whitespace. Cells split on tabs never hold tabs, so
// this is enough there.
std::string TrimBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return std::string(text);
}

// Blanks in front of text until it is at least width wide.
std::string PadLeft(const ListMetrics& m, const std::string& text, double width) {
  // The number of blanks is the missing width divided by a blank's width, rounded up. The 1e-9
  // keeps a quotient that is a hair over a whole number from adding one more blank, and the 1e-6
  // floor avoids dividing by a zero-width blank. Example with character counts: width 6 and
  // "1,021" leave 1 missing, which gives " 1,021".
  const double missing = width - m.TextWidth(text);
  if (missing <= 0) return text;
  const double blank = std::max(m.TextWidth(" "), 1e-6);
  return std::string(static_cast<std::size_t>(std::ceil(missing / blank - 1e-9)), ' ') + text;
}

// fill repeated after text, at least min_fill times, until it is at least
// width wide.
std::string PadRight(const ListMetrics& m, std::string text, double width, char fill, int min_fill) {
  // The min_fill characters go on before measuring, so a heading always gets at least that many.
  // "Lines" with min_fill 1 becomes "Lines" plus one blank (6), which is already wider than a
  // 5-wide column, so it is returned as is and the caller widens the column.
  text.append(static_cast<std::size_t>(min_fill), fill);
  const double missing = width - m.TextWidth(text);
  if (missing <= 0) return text;
  const double step = std::max(m.TextWidth(std::string(1, fill)), 1e-6);
  text.append(static_cast<std::size_t>(std::ceil(missing / step - 1e-9)), fill);
  return text;
}

// Kilobytes in the "#,0.0" form.
std::string Kilobytes(std::int64_t bytes) {
  // Rounds once to tenths of a kilobyte, then splits the result into whole and tenth parts. 3,088
  // bytes gives 30.16, which rounds to 30 and shows "3.0". 69 bytes gives 0.67, which rounds to 1
  // and shows "0.1".
  const std::int64_t tenths = std::llround(static_cast<double>(bytes) * 10.0 / 1024.0);
  return FormatThousands(tenths / 10) + "." + std::to_string(tenths % 10);
}

std::string DateCell(double modified) {
  // A date of zero or less means no modification time is known; it shows eight question marks.
  if (modified <= 0) return std::string(8, '?');
  return MediumDate(VbDateFields(modified));
}

// The file cell: base name, path below the project's directory, or full
// path, the last two without the extension.
std::string FileCell(const Project& project, const FileSpec& spec, int show_paths) {
  // Any setting other than 1 or 2 shows only the base name.
  if (show_paths != 1 && show_paths != 2) return spec.BaseName;
  std::string path = spec.Path;
  if (show_paths == 1) {
    // The directory gets a trailing slash before the prefix test, so "/proj" does not strip from
    // "/project2/…". A root directory already ends in one. The match ignores case.
    const std::string dir = project.Spec.Dir == "/" ? "/" : project.Spec.Dir + "/";
    if (StartsWithNoCase(path, dir)) path.erase(0, dir.size());
  }
  // The extension goes only when the last dot follows the last slash, so a dot in a directory name
  // ("/a.b/file") stays.
  const std::size_t dot = path.rfind('.');
  const std::size_t slash = path.rfind('/');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.erase(dot);
  return path;
}

// Column indices into FileRow::Cells, with kColumns the count. colFormat is last so that leaving
// it out when there are no binary files is just a count of kColumns - 1.
enum Column { colFile, colExt, colLines, colKB, colDate, colFormat, kColumns };

// Cells start empty. A custom control's Lines cell and the project row's Format cell stay that
// way.
struct FileRow {
  std::string Cells[kColumns];
};

}  // namespace

std::string RightClickHint(const Project& project) {
  std::string hint = " >> Right click for more options <<";
  // The extra warning appears whenever the project has any binary file.
  if (project.BinaryFileCount > 0) hint += " (Will not include info from binary files)";
  return hint;
}

// The hint is shown only when at least one code file is not binary. With every code file binary,
// nothing the menu offers would read anything.
bool ShowsRightClickHint(const Project& project) { return project.BinaryFileCount < project.CodeFileCount; }

std::string EstimateLine(std::int64_t total_lines) {
  // Under the default rounding mode nearbyint rounds halves to even: 7,500 lines is 1.5, giving 2;
  // 12,500 is 2.5, also giving 2. A result of 0 or 1 (up to 7,499 lines) reads "Less than 1
  // minute".
  const double minutes = std::nearbyint(static_cast<double>(total_lines) / 5000.0);  // half to even
  std::string line(kSectionMarker);
  if (minutes > 1)
    line += FormatThousands(static_cast<std::int64_t>(minutes)) + " minutes";
  else
    line += "Less than 1 minute";
  return line + " estimated processing time on a P90";
}

ProjectInfo ProjectInfoList(App& app, Host& host, const Project& project, const ListMetrics& m, bool with_hint,
                            std::time_t now) {
  ProjectInfo info;
  std::vector<std::string>& lines = info.Lines;

  // The summary, without leading or doubled blank lines.
  const NameTables no_tables;
  // The summary is built with empty name tables, so it draws only on the project as read.
  const std::string summary = ProjectReport(app, host, project, no_tables, SummaryForm::List, now);
  std::size_t begin = 0;
  // The test is <= so that the piece after the last CrLf is visited too. For an empty summary
  // begin is 0, the single empty piece is dropped, and the loop ends once begin passes the size.
  while (begin <= summary.size()) {
    std::size_t end = summary.find(CrLf, begin);
    if (end == std::string::npos) end = summary.size();
    std::string piece = TrimBlanks(std::string_view(summary).substr(begin, end - begin));
    // An empty piece is kept only after a non-empty line. This means no blank line at the start
    // and never two in a row, though one blank line may end the summary.
    if (!piece.empty() || (!lines.empty() && !lines.back().empty())) lines.push_back(std::move(piece));
    begin = end + CrLf.size();
  }

  // The file table.
  const bool binary = project.BinaryFileCount > 0;
  const int show_paths = app.options.ReportShowPaths;
  std::vector<FileRow> rows;
  // Entries[0] is not a file, so rows run from 1. The count is capped at the vector's last index.
  // With an empty vector entries is -1, the loop does not run and the reserve is for 0.
  const int entries = std::min<int>(project.EntryCount, static_cast<int>(project.Entries.size()) - 1);
  rows.reserve(static_cast<std::size_t>(entries) + 1);
  for (int i = 1; i <= entries; ++i) {
    const ProjectFile& f = project.Entries[static_cast<std::size_t>(i)];
    FileRow row;
    row.Cells[colFile] = FileCell(project, f.Spec, show_paths);
    row.Cells[colExt] = "." + f.Spec.Ext;
    // Text files show their line count, binary files other than custom controls show "?", and
    // custom controls leave the cell empty.
    if (f.IsText)
      row.Cells[colLines] = FormatThousands(f.Spec.Lines);
    else if (f.Kind != KindCustomControl)
      row.Cells[colLines] = "?";
    // A size of zero or less shows five question marks instead of a kilobyte figure.
    row.Cells[colKB] = f.Spec.Size > 0 ? Kilobytes(f.Spec.Size) : "?????";
    row.Cells[colDate] = DateCell(f.Spec.Modified);
    // The Format cell is filled only when the project has any binary file, matching the extra
    // column.
    if (binary) row.Cells[colFormat] = f.IsText ? "Ascii" : "Binary";
    rows.push_back(std::move(row));
  }
  // The project row holds the project's totals, not its own file's size, and has no Format cell.
  FileRow project_row;
  project_row.Cells[colFile] = FileCell(project, project.Spec, show_paths);
  project_row.Cells[colExt] = "." + project.Spec.Ext;
  project_row.Cells[colLines] = FormatThousands(project.ItemCounts[icTotalLines]);
  project_row.Cells[colKB] = Kilobytes(project.ItemCounts[icTotalBytes]);
  project_row.Cells[colDate] = DateCell(project.Spec.Modified);

  // With no binary files the Format column is neither measured nor given a tab stop.
  const int columns = binary ? kColumns : kColumns - 1;
  double width[kColumns] = {};
  auto measure = [&](const FileRow& row) {
    for (int c = 0; c < columns; ++c) width[c] = std::max(width[c], m.TextWidth(row.Cells[c]));
  };
  for (const FileRow& row : rows) measure(row);
  measure(project_row);

  // The header: numbers' and the date's headings padded to their columns,
  // which grow to a heading wider than their cells.
  auto heading = [&](const char* text, int column) {
    std::string padded = PadRight(m, text, width[column], ' ', 1);
    width[column] = std::max(width[column], m.TextWidth(padded));
    return padded;
  };
  // Without binary files "Date" is the last column and gets no padding, so its width is set by the
  // cells alone.
  std::string header = std::string(kSectionMarker) + "File\tExt\t";
  header += heading("Lines", colLines) + "\t";
  header += heading("KB", colKB) + "\t";
  if (binary)
    header += heading("Date", colDate) + "\tFormat";
  else
    header += "Date";

  // File gets at least 8 dashes and Ext a fixed 4. Lines through Date get at least 5 (four plus
  // one), so a 3-wide KB column still shows "-----". Format gets 12.
  std::string rule = PadRight(m, "", width[colFile], '-', 8) + "\t----\t";
  for (int c = colLines; c <= colDate; ++c) rule += PadRight(m, "----", width[c], '-', 1) + "\t";
  if (binary) rule += std::string(12, '-');

  // File, Ext, Date and Format are left as they are; only Lines and KB are right-aligned with
  // leading blanks. An empty Lines cell becomes all blanks.
  auto row_line = [&](const FileRow& row) {
    std::string line = row.Cells[colFile] + "\t" + row.Cells[colExt] + "\t";
    line += PadLeft(m, row.Cells[colLines], width[colLines]) + "\t";
    line += PadLeft(m, row.Cells[colKB], width[colKB]) + "\t";
    line += row.Cells[colDate];
    if (binary) line += "\t" + row.Cells[colFormat];
    return line;
  };
  lines.push_back(std::move(header));
  lines.push_back(rule);
  for (const FileRow& row : rows) lines.push_back(row_line(row));
  lines.push_back(rule);
  lines.push_back(row_line(project_row));

  // Tab stops in dialog units, each column's width plus one average
  // character; the first at least 8 characters.
  const double av = m.AvCharWidth > 0 ? m.AvCharWidth : 1;
  int stop = 0;
  for (int c = 0; c < columns; ++c) {
    int units = static_cast<int>(std::lround(width[c] / av * 4 + 4));
    if (c == 0) units = std::max(units, 32);
    stop += units;
    info.TabStops.push_back(stop);
  }
  lines.emplace_back();

  lines.push_back(EstimateLine(project.ItemCounts[icTotalLines]));
  lines.emplace_back();

  // The executables of both settings sets, the second only when it differs.
  for (int set = 1; set <= 2; ++set) {
    const std::string& exe = project.ExePath[static_cast<std::size_t>(set)];
    if (exe.empty()) continue;
    // A second executable whose name equals the first, ignoring case, is not listed again.
    // "TWO.EXE" and "two.exe" show once.
    if (set == 2 && EqualsNoCase(exe, project.ExePath[1])) continue;
    // With a Path setting the full executable path is shown; without one, only its file name.
    const bool has_path = !project.Settings[static_cast<std::size_t>(set)][SettingSlot(kKeyPath)].empty();
    std::string line = has_path ? exe : FileNamePart(exe);
    std::error_code ec;
    // The error_code overloads keep a missing or unreadable file from throwing. A failed size read
    // sets ec and reports "not found"; an empty file shows no number before " bytes".
    const bool exists = std::filesystem::is_regular_file(exe, ec);
    const auto size = exists ? std::filesystem::file_size(exe, ec) : 0;
    if (exists && !ec)
      line += ": " + (size > 0 ? FormatThousands(static_cast<std::int64_t>(size)) : std::string()) + " bytes";
    else
      line += " not found";
    lines.push_back(std::move(line));
    lines.emplace_back();
  }

  if (with_hint && ShowsRightClickHint(project)) {
    lines.push_back(RightClickHint(project));
    lines.emplace_back();
  }
  return info;
}

std::vector<std::string> ProjectSpecsBlock(const Project& project) {
  std::vector<std::string> block = {std::string(kSectionMarker) + "Project Specs", std::string(50, '-')};
  // resize pads a short name with blanks and cuts a longer one to 30 characters.
  auto name_cell = [](std::string name) {
    name.resize(30, ' ');
    return name;
  };
  for (int set = 1; set <= 2; ++set) {
    for (int key = kFirstSettingKey; key <= kLastSettingKey; ++key) {
      const std::string& value = project.Settings[static_cast<std::size_t>(set)][SettingSlot(key)];
      // A value that is empty once unquoted, such as Title="", is left out.
      if (Unquote(value).empty()) continue;
      const std::string name = name_cell(ProjectKeyName(key) + (set == 2 ? "32" : ""));
      if (key != kKeyOtherSpecs) {
        block.push_back(name + "\t=" + value);
        continue;
      }
      // The lines of unknown keys, each on a line of its own.
      std::size_t begin = 0;
      // The test is <, so a trailing CrLf yields no extra line. Empty pieces between two CrLf are
      // skipped as well.
      while (begin < value.size()) {
        std::size_t end = value.find(CrLf, begin);
        if (end == std::string::npos) end = value.size();
        if (end > begin) block.push_back(name + "\t=" + value.substr(begin, end - begin));
        begin = end + CrLf.size();
      }
    }
  }
  return block;
}

std::vector<std::string> CodeCategoryBlock(const Vocabulary& v, const CodeCounts& totals, const ListMetrics& m) {
  std::vector<std::string> block = {std::string(kSectionMarker) + "Lines of Code By Category", std::string(50, '-')};
  double name_width = 0;
  // Only the names from ccFormDefine to ccExecutable set the name width. Later rows, the total
  // included, are padded to it only if they are narrower; PadRight with min_fill 0 returns a wider
  // name unchanged.
  for (int c = ccFormDefine; c <= ccExecutable; ++c)
    name_width = std::max(name_width, m.TextWidth(v.CodeCategoryNames[static_cast<std::size_t>(c)]));
  const double count_width = m.TextWidth("999999"), share_width = m.TextWidth("100%");
  const double total = totals[ccTotal];
  for (int c = ccFormDefine; c <= ccTotal; ++c) {
    // With a total of zero every share is 0 rather than a division by zero.
    const std::string share = FormatPercent(total > 0 ? totals[c] / total : 0.0);
    block.push_back(PadLeft(m, FormatThousands(totals[c]), count_width) + "\t" +
                    PadRight(m, v.CodeCategoryNames[static_cast<std::size_t>(c)], name_width, ' ', 0) + "\t" +
                    PadLeft(m, share, share_width));
  }
  return block;
}

// Start is the index of the block's first line. Count includes the empty line added after it, so
// removing the block takes that line too.
void AddListBlock(std::vector<std::string>& lines, ListBlock& block, const std::vector<std::string>& block_lines) {
  block.Present = true;
  block.Start = static_cast<int>(lines.size());
  lines.insert(lines.end(), block_lines.begin(), block_lines.end());
  lines.emplace_back();
  block.Count = static_cast<int>(lines.size()) - block.Start;
}

// Clamping keeps a stale Start or Count from erasing past the end. If specs starts at 40 with 12
// lines and categories at 52, removing specs moves categories to 40.
void RemoveListBlock(std::vector<std::string>& lines, ListBlock& block, ListBlock& other) {
  if (!block.Present) return;
  const int start = std::clamp(block.Start, 0, static_cast<int>(lines.size()));
  const int end = std::clamp(block.Start + block.Count, start, static_cast<int>(lines.size()));
  lines.erase(lines.begin() + start, lines.begin() + end);
  if (other.Present && other.Start > block.Start) other.Start -= end - start;
  block = ListBlock{};
}

bool RemoveHintLine(std::vector<std::string>& lines, const std::string& hint) {
  // The search runs from the end, so only the last equal line goes. std::next(it).base() is the
  // forward iterator to the same element as it.
  for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
    if (*it != hint) continue;
    lines.erase(std::next(it).base());
    return true;
  }
  return false;
}

std::vector<int> SpreadTabStops(const std::vector<int>& stops, double width_px, double av_char_width,
                                double scroll_bar_px) {
  if (stops.size() < 2 || av_char_width <= 0) return stops;
  // The list's width in dialog units, less the last stop, is spread so stop k gains floor(spare ×
  // k / gaps). The first stop stays and the last lands on the list's edge. With 100 px, 4-px
  // characters and a 16-px bar: 84 units, minus 40 leaves 44, so the stops become 8, 27, 46, 65,
  // 84.
  const double spare_units = (width_px - scroll_bar_px) / av_char_width * 4 - stops.back();
  if (spare_units < 1) return stops;
  std::vector<int> spread = stops;
  const double gaps = static_cast<double>(stops.size() - 1);
  for (std::size_t k = 1; k < spread.size(); ++k)
    spread[k] += static_cast<int>(std::floor(spare_units * static_cast<double>(k) / gaps));
  return spread;
}

std::vector<std::string> ReplaceTabsWithSpaces(const std::vector<std::string>& lines) {
  // Every line as its cells: a line with n tabs (one added) has n cells.
  std::vector<std::vector<std::string>> cells(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // The added tab makes the text after the last real tab a cell too; a line with no tab becomes
    // one cell.
    const std::string line = lines[i] + "\t";
    std::size_t begin = 0, tab;
    while ((tab = line.find('\t', begin)) != std::string::npos) {
      cells[i].push_back(TrimBlanks(std::string_view(line).substr(begin, tab - begin)));
      begin = tab + 1;
    }
  }
  std::vector<std::string> aligned(lines.size());
  std::size_t block_start = 0;
  while (block_start < lines.size()) {
    std::size_t block_end = block_start + 1;
    while (block_end < lines.size() && lines[block_end].find(kSectionMarker) == std::string::npos) ++block_end;
    std::vector<std::size_t> widths;
    for (std::size_t i = block_start; i < block_end; ++i) {
      // One-cell lines take no part in the widths. Each width is the longest cell in bytes plus
      // one, not a display width.
      if (cells[i].size() < 2) continue;
      if (widths.size() < cells[i].size()) widths.resize(cells[i].size(), 0);
      for (std::size_t k = 0; k < cells[i].size(); ++k) widths[k] = std::max(widths[k], cells[i][k].size() + 1);
    }
    for (std::size_t i = block_start; i < block_end; ++i) {
      if (cells[i].size() < 2) {
        aligned[i] = cells[i].empty() ? std::string() : cells[i][0];
        continue;
      }
      std::string& out = aligned[i];
      for (std::size_t k = 0; k < cells[i].size(); ++k) {
        const std::size_t field = widths[k] - 1;
        std::string cell = cells[i][k].substr(0, field);
        const auto first = cell.empty() ? 0 : static_cast<unsigned char>(cell[0]);
        // Bytes above 64 (letters and high bytes such as the marker's 0xA7) and "-" are
        // left-aligned. Digits, ".", blanks and empty cells are right-aligned. Every cell is
        // followed by one blank, so aligned lines end in a blank.
        const bool left = first > 64 || first == '-';
        if (left)
          out += cell + std::string(field - cell.size(), ' ');
        else
          out += std::string(field - cell.size(), ' ') + cell;
        out += ' ';
      }
    }
    block_start = block_end;
  }
  return aligned;
}

std::string DumpFileText(const Options& options, const std::vector<std::string>& lines) {
  // The title is followed by one more CrLf, which leaves an empty line before the list.
  std::string text = UnderlineTitle(options, "Project Information") + CrLf;
  for (const std::string& line : lines) text += line + CrLf;
  // ReportEncoding 1 converts the whole text from code page 1252, so "é" (0xE9) becomes two bytes.
  // Any other value leaves the bytes as they are.
  return options.ReportEncoding == 1 ? Cp1252ToUtf8(text) : text;
}

std::string DumpClipboardText(const Options& options, const std::vector<std::string>& lines) {
  // The clipboard form is not converted whatever ReportEncoding says. An empty list gives the
  // title alone.
  std::string text = UnderlineTitle(options, "Project Information");
  for (const std::string& line : lines) text += CrLf + line;
  return text;
}

// Analyze needs any code file. The save items also need a version from 1 to 3, and then both
// captions get the project's base name.
ProjectMenuState MenuStateFor(const Project& project, int report_show_paths) {
  ProjectMenuState state;
  state.BatchProjectEnabled = project.CodeFileCount > 0;
  state.BatchProjectCaption = "&Analyze";
  state.AsciiSaveCaption = "&ASCII Save";
  state.BinarySaveCaption = "&Binary Save";
  if (state.BatchProjectEnabled) state.BatchProjectCaption += " " + project.Spec.BaseName;
  state.SaveItemsVisible = project.CodeFileCount > 0 && project.Version >= 1 && project.Version <= 3;
  if (state.SaveItemsVisible) {
    state.AsciiSaveCaption += " " + project.Spec.BaseName;
    state.BinarySaveCaption += " " + project.Spec.BaseName;
  }
  state.ShowPathsChecked = report_show_paths;
  return state;
}

}  // namespace tlx
