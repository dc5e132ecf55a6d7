// Lines of code by category (see code_categories.h).
#include "reports/code_categories.h"

#include <algorithm>

#include "app/app_state.h"
#include "app/error_trap.h"
#include "app/status.h"
#include "platform/ini_profile.h"
#include "reports/report_layout.h"
#include "reports/report_table.h"
#include "text/collate.h"
#include "text/number_format.h"
#include "text/text_helpers.h"

namespace tlx {

namespace {

constexpr std::string_view kModifierWords[] = {"Public", "Private", "Static", "Global", "Dim",
                                               "WithEvents", "Friend", "Implements", "Shared"};
constexpr std::string_view kProcedureWords[] = {"Sub", "Function", "Property"};
constexpr std::string_view kLocalWords[] = {"Static", "Dim", "ReDim", "Const", "Shared", "WithEvents", "Preserve"};

// The lengths and first letters of a list of words, so that most words of
// a line are told apart from all of them at once.
struct WordShapes {
  std::uint64_t lengths = 0;  // bit n: a word of n letters
  std::uint32_t firsts = 0;   // bit n: a word starting with letter n (a = 0)
};
template <std::size_t N>
constexpr WordShapes ShapesOf(const std::string_view (&words)[N]) {
  WordShapes shapes;
  for (const std::string_view w : words) {
    shapes.lengths |= std::uint64_t{1} << w.size();
    shapes.firsts |= std::uint32_t{1} << ((w[0] | 0x20) - 'a');
  }
  return shapes;
}

// Whether word is one of words, in any case. The words are ASCII letters,
// so a word of another length or first letter is none of them.
template <const auto& words>
bool IsOneOf(std::string_view word) {
  static constexpr WordShapes kShapes = ShapesOf(words);
  if (word.empty() || word.size() >= 64 || (kShapes.lengths >> word.size() & 1) == 0) return false;
  const unsigned letter = FoldByte(static_cast<unsigned char>(word[0])) - unsigned{'a'};
  if (letter >= 26 || (kShapes.firsts >> letter & 1) == 0) return false;
  for (const std::string_view w : words)
    if (w.size() == word.size() && EqualsNoCase(word, w)) return true;
  return false;
}

bool IsWhite(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimLeftWhite(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && IsWhite(s[i])) ++i;
  return s.substr(i);
}

// The first word of s (already trimmed on the left): up to the first
// blank, tab or other (an apostrophe, a parenthesis, or a blank for none).
std::string_view FirstWord(std::string_view s, char other = ' ') {
  std::size_t end = 0;
  while (end < s.size() && s[end] != ' ' && s[end] != '\t' && s[end] != other) ++end;
  return s.substr(0, end);
}

// Physical lines of a text cut at its Ctrl-Z; a line ends at CR LF, LF or
// CR, and a last line without a line end is a line.
struct PhysicalLines {
  std::string_view text;
  std::size_t at = 0;
  bool has_cr;  // a text without a CR has LF line ends alone

  explicit PhysicalLines(std::string_view all)
      : text(all.substr(0, std::min(all.size(), all.find('\x1A')))), has_cr(text.find('\r') != std::string_view::npos) {}

  bool Next(std::string_view& line) {
    if (at >= text.size()) return false;
    const std::size_t end = LineEndFrom(text, at, has_cr);
    line = text.substr(at, end - at);
    at = end;
    if (at < text.size()) at += (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ? 2 : 1;
    return true;
  }
};

// The line without a final continuation (" _" and any blanks after it), or
// npos when it does not continue.
std::size_t ContinuedLength(std::string_view line) {
  std::size_t n = line.size();
  while (n > 0 && IsWhite(line[n - 1])) --n;
  if (n >= 2 && line[n - 1] == '_' && line[n - 2] == ' ') return n - 2;
  return std::string_view::npos;
}

void CountFormSection(PhysicalLines& lines, CodeCounts& counts) {
  std::string_view line;
  int depth = 0;
  while (lines.Next(line)) {
    ++counts[ccFormDefine];
    const std::string_view word = FirstWord(TrimLeftWhite(line), '\'');
    if (EqualsNoCase(word, "Begin")) {
      ++depth;
    } else if (EqualsNoCase(word, "End") && depth > 0) {
      if (--depth == 0) break;
    }
  }
  counts[ccTotal] += counts[ccFormDefine];
}

// The category of one logical line; inside tells whether it stands in a
// procedure and is updated by headers and their End lines.
CodeCategory Classify(std::string_view logical, bool& inside) {
  std::string_view s = TrimLeftWhite(logical);
  std::string_view word;
  if (inside) {
    word = FirstWord(s);
  } else {
    for (;;) {
      word = FirstWord(s, '(');
      if (word.empty() || !IsOneOf<kModifierWords>(word)) break;
      s = TrimLeftWhite(s.substr(word.size()));
    }
    if (IsOneOf<kProcedureWords>(word)) {
      inside = true;
      return ccHeaderFooter;
    }
  }
  if (word.empty()) return ccBlank;
  if (word.front() == '\'' || EqualsNoCase(word, "Rem")) return ccFullLineComments;
  if (!inside) return ccDeclarations;
  if (IsOneOf<kLocalWords>(word)) return ccLocalDeclarations;
  if (EqualsNoCase(word, "End")) {
    const std::string_view next = FirstWord(TrimLeftWhite(s.substr(word.size())), '\'');
    if (IsOneOf<kProcedureWords>(next)) {
      inside = false;
      return ccHeaderFooter;
    }
  }
  return ccExecutable;
}

// Whether a line may hold a comment: an apostrophe, or the letters "rem"
// (in any case) that a " Rem " or a starting "Rem " needs. Most code lines
// hold neither, and only the others are searched for where a comment starts.
bool MayHoldComment(std::string_view line) {
  if (line.find('\'') != std::string_view::npos) return true;
  for (const char m : {'m', 'M'})
    for (std::size_t at = line.find(m, 2); at != std::string_view::npos; at = line.find(m, at + 1))
      if ((line[at - 1] | 0x20) == 'e' && (line[at - 2] | 0x20) == 'r') return true;
  return false;
}

}  // namespace

void CategorizeCode(std::string_view text, bool has_form_section, CodeCounts& counts) {
  PhysicalLines lines(text);
  if (has_form_section) CountFormSection(lines, counts);
  bool inside = false;
  std::string_view line;
  std::string joined;
  while (lines.Next(line)) {
    std::int32_t physical = 1;
    std::string_view logical = line;
    if (std::size_t keep = ContinuedLength(line); keep != std::string_view::npos) {
      joined.assign(line.substr(0, keep));
      std::string_view next;
      while (lines.Next(next)) {
        ++physical;
        keep = ContinuedLength(next);
        joined.append(next.substr(0, keep));
        if (keep == std::string_view::npos) break;
      }
      logical = joined;
    }
    counts[ccTotal] += physical;
    const CodeCategory category = Classify(logical, inside);
    counts[category] += physical;
    if (category != ccFullLineComments && category != ccBlank && MayHoldComment(logical) &&
        StripComment(logical).size() < logical.size())
      ++counts[ccTrailingComments];
  }
}

bool AnalyzeCode(App& app, Host& host, const Project& project, CodeCategoryGrid& grid) {
  const int files = project.CodeFileCount;
  grid.assign(static_cast<std::size_t>(files) + 2, CodeCounts{});
  if (!app.status.Visible) OpenStatus(app, host);
  SetAction(app, host, "Categorizing Code");
  std::string text;
  for (int i = 1; i <= files; ++i) {
    const ProjectFile& e = project.Entries[static_cast<std::size_t>(i)];
    SetFile(app, host, e.Spec.FileName);
    if (e.IsText) {
      CodeCounts& counts = grid[static_cast<std::size_t>(i)];
      const StepResult result = RunStep(app, host, "AnalyzeCode", [&] {
        counts = CodeCounts{};
        if (ReadFileBytes(e.Spec.Path, text)) CategorizeCode(text, e.HasDesigner, counts);
      }, "FileName=" + e.Spec.Path);
      if (result == StepResult::Aborted) return false;
    }
    if (app.options.Yield) host.Pause(10);
    if (app.AbortFlag) return false;
    if (!app.Unattended) SetAComplete(app, host, FormatPercent(static_cast<double>(i) / files));
  }
  CodeCounts& totals = grid.back();
  for (int i = 1; i <= files; ++i)
    for (int c = ccFormDefine; c <= ccTotal; ++c) totals[c] += grid[static_cast<std::size_t>(i)][c];
  return true;
}

namespace {

// A count and its share of whole, as a cell of the table.
std::string CountCell(std::int64_t count, std::int64_t whole) {
  std::string cell = count == 0 ? "-" : FormatThousands(count);
  if (count > 0 && whole > 0) {
    const std::string percent = FormatPercent(static_cast<double>(count) / static_cast<double>(whole));
    cell.append(percent.size() < 5 ? 5 - percent.size() : 0, ' ');
    cell += percent;
  } else {
    cell.append(5, ' ');
  }
  return cell;
}

}  // namespace

std::string CatCode(App& app, Host& host, const Project& project, ReportOutput& out) {
  const Options& o = app.options;
  std::string text;
  const StepResult result = RunStep(app, host, "CatCode", [&] {
    text = UnderlineTitle(o, "\xA7 " + project.Spec.FileName + " LINES OF CODE BY CATEGORY") + CrLf;
    CodeCategoryGrid grid;
    if (!AnalyzeCode(app, host, project, grid)) return;

    TableLayout layout;
    layout.Headings.assign(2, TableRow(ccTotal + 1));
    layout.Headings[0][0] = "File";
    layout.Headings[1][0] = "Name";
    for (int c = ccFormDefine; c <= ccTotal; ++c) {
      const std::string& name = app.vocabulary.CodeCategoryNames[static_cast<std::size_t>(c)];
      const std::size_t blank = name.rfind(' ');
      layout.Headings[0][static_cast<std::size_t>(c)] = name.substr(0, blank);
      if (blank != std::string::npos) layout.Headings[1][static_cast<std::size_t>(c)] = name.substr(blank + 1);
    }
    layout.IsNumber = [](int column) { return column > 0; };
    layout.Spread = ccTotal + 1;
    layout.ContinuedTitle = " LINES OF CODE BY CATEGORY (cont)";

    const std::int64_t project_total = grid.back()[ccTotal];
    auto row = [&](std::string name, const CodeCounts& counts) {
      TableRow cells{std::move(name)};
      for (int c = ccFormDefine; c < ccTotal; ++c) cells.push_back(CountCell(counts[c], counts[ccTotal]));
      cells.push_back(CountCell(counts[ccTotal], project_total));
      return cells;
    };
    const std::size_t name_width = static_cast<std::size_t>(std::max(project.MaxNameLength, 0));
    std::vector<TableRow> rows;
    for (int i = 1; i <= project.CodeFileCount; ++i) {
      const FileSpec& spec = project.Entries[static_cast<std::size_t>(i)].Spec;
      std::string name = spec.BaseName;
      if (name.size() < name_width) name.append(name_width - name.size(), ' ');
      rows.push_back(row(name + "." + spec.Ext, grid[static_cast<std::size_t>(i)]));
    }
    WriteTable(o, layout, rows, row("Project", grid.back()), text, out);
    text += CrLf2;
  });
  if (result != StepResult::Done || app.AbortFlag) return "";
  return text;
}

}  // namespace tlx
