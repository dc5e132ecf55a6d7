// The handling annotations (see describe_handling.h).
#include "rewrite/describe_handling.h"

#include <array>
#include <cstdio>
#include <unordered_set>

#include "app/vocabulary.h"
#include "resolve/analysis_mode.h"
#include "rewrite/line_table.h"

namespace tlx {

namespace {

// Each framed line gets this CR LF after it when DescribeHandling joins the block.
constexpr std::string_view kLineEnd = "\r\n";
// Rule gives an apostrophe and 90 asterisks, so a rule is exactly this width, and FramedLine
// leaves it as it is.
constexpr std::size_t kFrameWidth = 91;    // every line, its closing "*" included
constexpr std::size_t kBreakAfter = 65;    // a line of names breaks after runs of this many characters
// The check comes before a name is added, so a group can pass this size by one padded name. The
// next Add then appends the padded marker instead of the name, and every later Add is ignored.
constexpr std::size_t kGroupLimit = 20480; // a group takes no further names past this size
constexpr std::string_view kTruncated = "TLX:List_Truncated";

// Indexed by the action TableAction returns; any value outside 0..5 falls back to "Ignored".
constexpr std::array<std::string_view, 6> kActionWords = {
    "Ignored", "Marked", "Commented", "Removed", "Handled by user", "Left declared, commented the code"};
// Indexed by a verdict's Row. Each title is left open so that the action word and ")" close it, as
// in "Private Constants (Removed)".
constexpr std::array<std::string_view, 8> kGroupTitles = {
    "Constants (", "Variables (", "Type Defs (", "Enums (", "Declares (", "Procedures (", "Property Procedures (",
    "User-Defined Events ("};
// These size Groups as scope by row, and that is the order in which DescribeHandling prints the
// groups.
constexpr int kRows = 8;
constexpr int kScopes = 3;

std::string Rule() { return "'" + std::string(kFrameWidth - 1, '*'); }

// A rule whose characters from the seventh on are text (as far as the rule
// goes).
std::string RuleWith(std::string_view text) {
  std::string line = Rule();
  // Overwrites from index 6, after the apostrophe and five asterisks, and cuts the text at the 85
  // characters left. The line stays 91 characters, so a long file name is clipped rather than
  // widening the stamp.
  line.replace(6, std::min(text.size(), line.size() - 6), text.substr(0, line.size() - 6));
  return line;
}

struct Group {
  std::string Names;
  bool Truncated = false;

  // Every name is stored padded, so Names always grows in steps of 30 characters.
  void Add(std::string_view name) {
    if (Truncated) return;
    if (Names.size() > kGroupLimit) {
      Names += PaddedName(kTruncated);
      Truncated = true;
      return;
    }
    Names += PaddedName(name);
  }
};

using Groups = std::array<std::array<Group, kRows>, kScopes>;

// Index 0 never counts as valid, so slot 0 of a table is never read through this check.
template <class Table>
bool Valid(const Table& table, std::int32_t index) {
  return index > 0 && static_cast<std::size_t>(index) < table.size();
}

// The file's unreferenced items of one per-file index, by the verdict of
// each.
template <class Records>
void AddFileItems(const HandlingContext& c, Groups& groups, const PerFileIndex& index, const Records& table,
                  int kind) {
  if (c.file >= static_cast<int>(index.Rows.size())) return;
  for (int k = 1; k <= index.Count(c.file); ++k) {
    const std::int32_t item = index.At(k, c.file);
    if (!Valid(table, item)) continue;
    const Verdict v = VerdictOf(c.app, c.project, c.tables, kind, item);
    // Only known, unreferenced items are listed, and public ones are skipped when keep_public is
    // set. The verdict's Scope and Row choose the group, not the table the item came from.
    if (!v.Known || v.Referenced || (c.keep_public && v.Scope == scopePublic)) continue;
    groups[static_cast<std::size_t>(v.Scope)][static_cast<std::size_t>(v.Row)].Add(table[static_cast<std::size_t>(item)].Name);
  }
}

// Two passes over the file's procedure records: the first collects the end offsets of live
// records, and the second lists the unreferenced ones.
void AddFileProcedures(const HandlingContext& c, Groups& groups) {
  const NameTables& t = c.tables;
  if (c.file >= static_cast<int>(t.FileProcedureIndex.Rows.size())) return;
  // Records of alternative headers (under #If) share their End line: when
  // one of them is in use, the procedure stays, and the others are not listed.
  std::unordered_set<std::int64_t> live_ends;
  for (int k = 1; k <= t.FileProcedureIndex.Count(c.file); ++k) {
    const std::int32_t p = t.FileProcedureIndex.At(k, c.file);
    if (!Valid(t.ProcedureTable, p) || !ProcedureLive(t, p)) continue;
    const ProcedureRecord& r = t.ProcedureTable[static_cast<std::size_t>(p)];
    // The sum is widened to 64 bits so the start plus the length cannot overflow 32 bits.
    live_ends.insert(std::int64_t{r.StartOffset} + r.ByteLength);
  }
  static constexpr std::array<std::string_view, 3> kPropertyWords = {"Set", "Get", "Let"};
  for (int k = 1; k <= t.FileProcedureIndex.Count(c.file); ++k) {
    const std::int32_t p = t.FileProcedureIndex.At(k, c.file);
    if (!Valid(t.ProcedureTable, p)) continue;
    const ProcedureRecord& r = t.ProcedureTable[static_cast<std::size_t>(p)];
    const Verdict v = VerdictOf(c.app, c.project, t, kindProcedure, p);
    if (!v.Known || v.Referenced || (c.keep_public && v.Scope == scopePublic)) continue;
    // An unreferenced record that ends where a live one ends is an alternative header of a
    // procedure that stays, so it is left out. A zero-length record is never matched this way.
    if (r.ByteLength > 0 && live_ends.contains(std::int64_t{r.StartOffset} + r.ByteLength)) continue;
    std::string name = r.Name;
    // Property procedures get their kind appended; for example, Kind == procPropertySet turns
    // "Value" into "Value(Set)".
    if (r.Kind >= procPropertySet && r.Kind <= procPropertyLet)
      name += "(" + std::string(kPropertyWords[static_cast<std::size_t>(r.Kind - procPropertySet)]) + ")";
    groups[static_cast<std::size_t>(v.Scope)][static_cast<std::size_t>(v.Row)].Add(name);
  }
}

template <class Records>
void AddLocals(const HandlingContext& c, Groups& groups, const Records& table, const LocalRange& range, int kind,
               std::int32_t procedure) {
  // Walks First through First+Count-1 and stops at the first index that is 0 or outside the table.
  // Locals are never filtered by keep_public, and all of them go into the Local scope.
  for (std::int32_t k = range.First; k > 0 && k < range.First + range.Count && Valid(table, k); ++k) {
    if (table[static_cast<std::size_t>(k)].Procedure != procedure) continue;
    const Verdict v = VerdictOf(c.app, c.project, c.tables, kind, k);
    if (!v.Known || v.Referenced) continue;
    groups[scopeLocal][static_cast<std::size_t>(v.Row)].Add(table[static_cast<std::size_t>(k)].Name);
  }
}

std::string_view ActionWord(const HandlingContext& c, int row, int scope) {
  const int action = TableAction(c.run, row, scope, c.column);
  return action >= 0 && action < static_cast<int>(kActionWords.size()) ? kActionWords[static_cast<std::size_t>(action)]
                                                                       : kActionWords[0];
}

}  // namespace

// An empty name becomes 30 blanks.
std::string PaddedName(std::string_view name) {
  std::string padded(name);
  padded.resize((name.size() / 30 + 1) * 30, ' ');
  return padded;
}

std::vector<std::string> BrokenNameLines(std::string_view names) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < names.size()) {
    std::size_t end = names.size();
    // When more than 65 characters remain, the line runs to the first blank at or after 65
    // characters. Three 10-character names padded to 90 break at index 70, right after the third
    // name.
    if (names.size() - at > kBreakAfter) {
      end = names.find(' ', at + kBreakAfter);
      // Without a blank the rest is one line, however long.
      if (end == std::string_view::npos) end = names.size();
    }
    lines.emplace_back(names.substr(at, end - at));
    // Skipping the blanks makes the next line start at a name. The final line keeps its trailing
    // padding, because it ends at the string's end.
    at = names.find_first_not_of(' ', end);
    if (at == std::string_view::npos) break;
  }
  return lines;
}

std::string FramedLine(std::string_view line) {
  std::string framed(line);
  if (framed.size() < kFrameWidth) {
    framed.resize(kFrameWidth - 1, ' ');
    framed += '*';
  }
  return framed;
}

// tm_year is reduced modulo 100, and hours 0 and 12 both print as 12, with AM for hours below 12.
// Midnight prints as "12:05 AM", noon as "12:00 PM".
std::string StampDateTime(const std::tm& when) {
  static constexpr std::array<const char*, 7> kDays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  const int hour12 = when.tm_hour % 12 == 0 ? 12 : when.tm_hour % 12;
  char text[64];
  std::snprintf(text, sizeof text, "%s %d/%d/%02d @ %d:%02d %s", kDays[static_cast<std::size_t>(when.tm_wday % 7)],
                when.tm_mon + 1, when.tm_mday, when.tm_year % 100, hour12, when.tm_min, when.tm_hour < 12 ? "AM" : "PM");
  return text;
}

std::string DescribeHandling(const HandlingContext& c, std::int32_t procedure) {
  const NameTables& t = c.tables;
  Groups groups;
  // The call order only orders names within a group, since each verdict picks its own row and
  // scope.
  if (procedure == 0) {
    AddFileItems(c, groups, t.FileConstantIndex, t.ConstantTable, kindConstant);
    AddFileItems(c, groups, t.FileVariableIndex, t.VariableTable, kindVariable);
    AddFileItems(c, groups, t.FileTypeDefIndex, t.TypeDefTable, kindTypeDef);
    AddFileItems(c, groups, t.FileEnumIndex, t.EnumTable, kindEnum);
    AddFileItems(c, groups, t.FileDeclareIndex, t.DeclareTable, kindDeclare);
    AddFileProcedures(c, groups);
    AddFileItems(c, groups, t.FileEventIndex, t.EventTable, kindEvent);
  } else if (Valid(t.ProcedureLocalRanges, procedure)) {
    const ProcedureLocalRange& ranges = t.ProcedureLocalRanges[static_cast<std::size_t>(procedure)];
    AddLocals(c, groups, t.LocalConstantTable, ranges[lrConstants], kindLocalConstant, procedure);
    AddLocals(c, groups, t.LocalVariableTable, ranges[lrVariables], kindLocalVariable, procedure);
    AddLocals(c, groups, t.LabelTable, ranges[lrLabels], kindLabel, procedure);
  }

  std::vector<std::string> lines;
  // The three stamp lines appear only in the file block, and they appear even when no group
  // follows.
  if (procedure == 0) {
    const std::string& file_name = c.project.Entries[static_cast<std::size_t>(c.file)].Spec.FileName;
    lines.push_back(Rule());
    lines.push_back(RuleWith(" " + std::string(ProgramName) + ProgramVersion + " generated this copy of " + file_name +
                             " on " + StampDateTime(c.when) + " "));
    lines.push_back(RuleWith(AnalysisModeLabel(c.app.options, false) + " "));
  }
  // The note line is written once, before the first non-empty group.
  bool first = true;
  for (int scope = 0; scope < kScopes; ++scope)
    for (int row = 0; row < kRows; ++row) {
      const Group& group = groups[static_cast<std::size_t>(scope)][static_cast<std::size_t>(row)];
      if (group.Names.empty()) continue;
      if (first) {
        lines.push_back(Rule());
        lines.emplace_back("'* Note: TLX id'd the following unreferenced items and handled them as described:");
        first = false;
      }
      const std::string_view title =
          procedure != 0 && row == rowTypeDefs ? std::string_view("Labels (") : kGroupTitles[static_cast<std::size_t>(row)];
      lines.emplace_back("'* ");
      lines.push_back("'* " + DefaultVocabulary().ScopeNames[static_cast<std::size_t>(scope)] + " " + std::string(title) +
                      std::string(ActionWord(c, row, scope)) + ")");
      for (const std::string& names : BrokenNameLines(group.Names)) lines.push_back("'* " + names);
    }
  // A procedure block with nothing to list returns empty, while a file block always closes with a
  // rule.
  if (procedure != 0 && first) return {};
  lines.push_back(Rule());

  std::string block;
  for (const std::string& line : lines) {
    block += FramedLine(line);
    block += kLineEnd;
  }
  return block;
}

}  // namespace tlx
