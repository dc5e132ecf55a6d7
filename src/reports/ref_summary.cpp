// The ref/unref summary and details (see ref_summary.h).
#include "reports/ref_summary.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

#include "app/app_state.h"
#include "app/status.h"
#include "reports/item_names.h"
#include "reports/report_layout.h"
#include "reports/report_text.h"
#include "text/number_format.h"

namespace tlx {

namespace {

constexpr int kUnrefSlot = SummaryGrid::kRows;
constexpr int kEventsRow = 7, kEventProcRow = 8, kPropertyProcRow = 9, kGeneralProcRow = 10;
constexpr int kLocal = 2;
constexpr int kModuleScopeOrder[] = {1, 0, 2};

int ProcedureRow(int kind) {
  if (kind == procEvent) return kEventProcRow;
  return kind >= procPropertySet ? kPropertyProcRow : kGeneralProcRow;
}

int ScopeOf(std::int32_t is_public) { return is_public != 0 ? 1 : 0; }

// The file kind (1 Form .. 6 Module) of a code file; 0 for anything else.
int CodeFileKind(const Project& project, int file) {
  if (file < 1 || file > project.CodeFileCount) return 0;
  const int kind = project.Entries[static_cast<std::size_t>(file)].Kind;
  return kind >= KindForm && kind <= KindModule ? kind : 0;
}

bool IsVb3(const Project& project) { return project.Version <= 3; }

// The file-kind and scope words of a label, as a VB3 project says them: a
// module's public items are Global, private items have no scope word.
std::string Vb3Words(const std::string& words) {
  if (words == "Module Public ") return "Global ";
  const std::size_t at = words.find("Private");
  return at == std::string::npos ? words : words.substr(0, at);
}

// The words before the kind name of a summary label or a detail title,
// appended to into.
void AppendScopeWords(std::string& into, const App& app, const Project& project, bool is_project, int kind, int scope,
                      int row) {
  const Vocabulary& v = app.vocabulary;
  const std::size_t at = into.size();
  if (is_project) {
    into += v.FileKindNames[static_cast<std::size_t>(kind)];
    into += ' ';
  }
  if (scope < kLocal || row <= 1) {
    into += v.ScopeNames[static_cast<std::size_t>(scope)];
    into += ' ';
  }
  if (IsVb3(project)) {
    const std::string words = Vb3Words(into.substr(at));
    into.resize(at);
    into += words;
  }
}

const std::string& KindName(const App& app, int scope, int row) {
  return scope < kLocal ? app.vocabulary.ItemKindNames[static_cast<std::size_t>(row)]
                        : app.vocabulary.LocalKindNames[static_cast<std::size_t>(row)];
}

// The referenced or unreferenced cell of a summary row, laid out once.
struct SummaryCell {
  char text[80];
  std::size_t size = 0;

  std::string_view View() const { return std::string_view(text, size); }
  // Puts piece right-aligned in a field of width.
  void PutRight(std::string_view piece, std::size_t width) {
    const std::size_t blanks = piece.size() < width ? width - piece.size() : 0;
    std::memset(text + size, ' ', blanks);
    size += blanks;
    piece.copy(text + size, piece.size());
    size += piece.size();
  }
};

// The referenced (which 1) or unreferenced (which 2) cell of a summary row:
// the count as the program converts numbers (a blank for the sign), over
// the total where percentages mean something, right-aligned in 10
// characters, then the percentage (as FormatPercent writes it) in 6, or
// blanks where it means nothing.
SummaryCell MakeSummaryCell(int which, std::int64_t referenced, std::int64_t unreferenced, bool percentages) {
  SummaryCell cell;
  const std::int64_t total = referenced + unreferenced;
  const std::int64_t part = which == 1 ? referenced : unreferenced;
  if (which == 2 && unreferenced == 0) {
    cell.PutRight(percentages ? "---" : "n/a", 10);
    return cell;
  }
  char count[48];
  char* end = count;
  if (part >= 0) *end++ = ' ';
  // Each number leaves a byte of room for the mark written after it.
  end = std::to_chars(end, count + sizeof count - 1, part).ptr;
  if (which == 1 && percentages) {
    *end++ = '/';
    end = std::to_chars(end, count + sizeof count, total).ptr;
  }
  cell.PutRight(std::string_view(count, static_cast<std::size_t>(end - count)), 10);
  if (!percentages) {
    cell.PutRight("", 6);
    return cell;
  }
  const double fraction = static_cast<double>(part) / static_cast<double>(total);
  char percent[32] = "0%";
  end = percent + 2;
  if (!std::isnan(fraction)) {
    const double rounded = std::clamp(std::round(fraction * 100.0), -9.0e15, 9.0e15);
    end = std::to_chars(percent, percent + sizeof percent - 1, static_cast<std::int64_t>(rounded)).ptr;
    *end++ = '%';
  }
  cell.PutRight(std::string_view(percent, static_cast<std::size_t>(end - percent)), 6);
  return cell;
}

// Visits the table indexes of the items a section covers, in table order:
// every item for the whole project (file_index 0), else those of the file
// from its per-file list, so that a file's sections cost what the file
// holds.
template <class Visit>
void ForEachItem(std::size_t table_size, const PerFileIndex& per_file, int file_index, Visit visit) {
  if (file_index == 0) {
    for (int k = 1; k < static_cast<int>(table_size); ++k) visit(k);
  } else if (file_index < static_cast<int>(per_file.Rows.size())) {
    const auto& rows = per_file.Rows[static_cast<std::size_t>(file_index)];
    for (std::size_t r = 1; r < rows.size(); ++r) visit(static_cast<int>(rows[r]));
  }
}

// The procedures a section covers: the one procedure, or those of ForEachItem.
template <class Visit>
void ForEachProcedure(const NameTables& t, int file_index, int procedure_index, Visit visit) {
  if (procedure_index != 0) {
    if (procedure_index < static_cast<int>(t.ProcedureTable.size())) visit(procedure_index);
    return;
  }
  ForEachItem(t.ProcedureTable.size(), t.FileProcedureIndex, file_index, visit);
}

}  // namespace

bool ProcedureIsLive(const NameTables& t, int p) {
  if (p < 1 || p >= static_cast<int>(t.ProcedureTable.size())) return false;
  if (t.ProcedureTable[static_cast<std::size_t>(p)].Referenced != kFalse) return true;
  return p < static_cast<int>(t.ProcedureEntryFlags.size()) && t.ProcedureEntryFlags[static_cast<std::size_t>(p)] != kFalse;
}

// --- Counting ------------------------------------------------------------

void FillSummaryArray(const Project& project, const NameTables& t, SummaryGrid& grid, int file_index,
                      int procedure_index) {
  std::memset(grid.Counts.data(), 0, sizeof grid.Counts);
  auto wanted = [&](int file) {
    return file_index == 0 ? CodeFileKind(project, file) != 0 : file == file_index;
  };
  auto add = [&](int row, bool referenced, int scope, int kind, std::int32_t n = 1) {
    grid.At(referenced ? row : row + kUnrefSlot, scope, kind) += n;
  };
  auto module_items = [&](const auto& table, const PerFileIndex& per_file, int row) {
    ForEachItem(table.size(), per_file, file_index, [&](int k) {
      const auto& r = table[static_cast<std::size_t>(k)];
      if (wanted(r.File)) add(row, r.RefCount != 0, ScopeOf(r.IsPublic), CodeFileKind(project, r.File));
    });
  };
  if (procedure_index == 0) {
    module_items(t.ConstantTable, t.FileConstantIndex, 0);
    module_items(t.VariableTable, t.FileVariableIndex, 1);
    module_items(t.TypeDefTable, t.FileTypeDefIndex, 2);
    module_items(t.EnumTable, t.FileEnumIndex, 3);
    module_items(t.DeclareTable, t.FileDeclareIndex, 4);
    module_items(t.EventTable, t.FileEventIndex, kEventsRow);
  }
  ForEachProcedure(t, file_index, procedure_index, [&](int p) {
    const ProcedureRecord& r = t.ProcedureTable[static_cast<std::size_t>(p)];
    if (!wanted(r.File)) return;
    const int kind = CodeFileKind(project, r.File);
    const bool live = ProcedureIsLive(t, p);
    if (procedure_index == 0) add(ProcedureRow(r.Kind), r.Kind == procEvent || live, ScopeOf(r.IsPublic), kind);
    if (p >= static_cast<int>(t.ProcedureLocalRanges.size())) return;
    const ProcedureLocalRange& ranges = t.ProcedureLocalRanges[static_cast<std::size_t>(p)];
    auto locals = [&](const auto& table, LocalRangeKind range_kind, int row, auto referenced) {
      const LocalRange& range = ranges[range_kind];
      for (int k = range.First; k >= 1 && k < range.First + range.Count && k < static_cast<int>(table.size()); ++k)
        add(row, referenced(table[static_cast<std::size_t>(k)]), kLocal, kind);
    };
    auto counted = [](const auto& item) { return item.RefCount != 0; };
    locals(t.LocalConstantTable, lrConstants, 0, counted);
    locals(t.LocalVariableTable, lrVariables, 1, counted);
    locals(t.LabelTable, lrLabels, 2, counted);
    if (live)
      locals(t.ArgumentTable, lrArguments, 3,
             [&](const ArgumentRecord& a) { return a.RefCount != 0 || r.Kind == procEvent; });
    add(4, true, kLocal, kind, ranges[lrUnresolved].Count);
    add(5, true, kLocal, kind, ranges[lrStringLiterals].Count);
    add(6, true, kLocal, kind, ranges[lrNumericLiterals].Count);
  });
  if (file_index == 0)
    for (auto& slot : grid.Counts)
      for (auto& scope : slot)
        for (int kind = KindForm; kind <= KindModule; ++kind) scope[0] += scope[static_cast<std::size_t>(kind)];
}

// --- The summary table ---------------------------------------------------

std::string SummarySection(App& app, Host& host, const Project& project, const SummaryGrid& grid, int file_index,
                           int procedure_index, bool omit_empty, ReportOutput& out) {
  const Options& o = app.options;
  const bool procedure_mode = procedure_index != 0;
  const bool is_project = file_index == 0;
  if (!procedure_mode) SetAction(app, host, "Writing REF/UNREF SUMMARY");

  const int file_kind = is_project ? 0 : CodeFileKind(project, file_index);
  const int first_kind = is_project ? 0 : file_kind, last_kind = is_project ? 6 : file_kind;
  // A row of the table: its place in the grid and its two count cells.
  struct Row {
    int scope, row, kind;
    SummaryCell cells[2];
    std::size_t label_at, label_size;  // the row's label in labels
  };
  std::string labels;  // the labels of the rows kept, one after another
  // The rows kept, and where each (scope, kind row, file kind) is among
  // them (-1: not kept); a procedure's summary keeps a few rows at most.
  std::vector<Row> built;
  built.reserve(procedure_mode ? 7 : 32);
  std::array<std::array<std::array<std::int16_t, 7>, SummaryGrid::kRows>, 3> at;
  for (int scope = procedure_mode ? kLocal : 0; scope <= kLocal; ++scope)
    for (auto& of_row : at[static_cast<std::size_t>(scope)]) of_row.fill(-1);
  bool several[3][SummaryGrid::kRows] = {};
  std::size_t widths[3] = {30, 20, 20};
  bool any = false;
  for (int scope = procedure_mode ? kLocal : 0; scope <= kLocal; ++scope) {
    const int last_row = scope < kLocal ? SummaryGrid::kRows - 1 : 6;
    for (int row = 0; row <= last_row; ++row) {
      int producers = 0;
      for (int kind = first_kind; kind <= last_kind; ++kind) {
        const std::int64_t referenced = grid.At(row, scope, kind), unreferenced = grid.At(row + kUnrefSlot, scope, kind);
        if (omit_empty && referenced + unreferenced == 0) continue;
        at[static_cast<std::size_t>(scope)][static_cast<std::size_t>(row)][static_cast<std::size_t>(kind)] =
            static_cast<std::int16_t>(built.size());
        Row& r = built.emplace_back();
        r.scope = scope;
        r.row = row;
        r.kind = kind;
        const bool percentages = scope < kLocal ? row != kEventProcRow : row <= 3;
        for (int c = 1; c <= 2; ++c) {
          r.cells[c - 1] = MakeSummaryCell(c, referenced, unreferenced, percentages);
          widths[c] = std::max(widths[c], r.cells[c - 1].size);
        }
        r.label_at = labels.size();
        AppendScopeWords(labels, app, project, is_project, kind, scope, row);
        labels += KindName(app, scope, row);
        r.label_size = labels.size() - r.label_at;
        widths[0] = std::max(widths[0], r.label_size);
        any = true;
        if (kind != 0) ++producers;
      }
      several[scope][row] = producers > 1;
    }
  }
  if (!any) return "";

  std::string text = out.TakeText();
  if (!procedure_mode)
    AppendUnderlineTitle(text, o,
                         (is_project ? "\xA7 " + project.Spec.FileName
                                     : project.Entries[static_cast<std::size_t>(file_index)].Spec.FileName) +
                             " REF/UNREF SUMMARY");
  text += CrLf;
  const char* const headings[3] = {"Item By Scope & Type ", "Referenced ", "Not Referenced "};
  std::string underline;
  text += o.MarginText;
  for (int c = 0; c < 3; ++c) {
    const std::string_view heading = headings[c];
    text += heading;
    text.append(widths[c] > heading.size() ? widths[c] - heading.size() : 0, ' ');
    underline.append(widths[c] - 2, '=');
    underline.append(2, ' ');
  }
  text += CrLf;
  text += o.MarginText;
  text += underline;
  text += CrLf;

  // A row's line: the margin, its label and its cells in their columns,
  // laid out at once (the cells are already laid out to their width).
  auto line = [&](const Row& r) {
    const std::string_view label(labels.data() + r.label_at, r.label_size);
    const std::string_view cells[2] = {r.cells[0].View(), r.cells[1].View()};
    const std::size_t at = text.size();
    text.append(o.MarginText.size() + std::max(widths[0], label.size()) + std::max(widths[1], cells[0].size()) +
                    std::max(widths[2], cells[1].size()) + 2,
                ' ');
    char* to = text.data() + at;
    auto copy = [&](std::string_view piece, std::size_t width) {
      piece.copy(to, piece.size());
      to += std::max(width, piece.size());
    };
    copy(o.MarginText, 0);
    copy(label, widths[0]);
    copy(cells[0], widths[1]);
    copy(cells[1], widths[2]);
    copy(CrLf, 0);
    if (text.size() > kReportFlushSize) {
      out.Write(text);
      text.clear();
    }
  };
  for (int scope : kModuleScopeOrder) {
    if (procedure_mode && scope != kLocal) continue;
    const int last_row = scope < kLocal ? SummaryGrid::kRows - 1 : 6;
    for (int row = 0; row <= last_row; ++row) {
      const auto& of_row = at[static_cast<std::size_t>(scope)][static_cast<std::size_t>(row)];
      auto row_of = [&](int kind) -> const Row* {
        const int k = of_row[static_cast<std::size_t>(kind)];
        return k < 0 ? nullptr : &built[static_cast<std::size_t>(k)];
      };
      if (!is_project) {
        if (const Row* r = row_of(file_kind)) line(*r);
        continue;
      }
      bool written = false;
      for (int kind = KindModule; kind >= KindForm; --kind)
        if (const Row* r = row_of(kind)) {
          line(*r);
          written = true;
        }
      if (several[scope][row] && row_of(0)) line(*row_of(0));
      if (written) text += CrLf;
    }
  }
  text += o.MarginText;
  text += underline;
  text += CrLf;
  return text;
}

std::string ProcedureSummaryKey(const Project& project, const SummaryGrid& grid, int file_index) {
  const int kind = CodeFileKind(project, file_index);
  std::int32_t counts[2 * 7];
  for (int row = 0; row < 7; ++row) {
    counts[2 * row] = grid.At(row, kLocal, kind);
    counts[2 * row + 1] = grid.At(row + kUnrefSlot, kLocal, kind);
  }
  return std::string(reinterpret_cast<const char*>(counts), sizeof counts);
}

// --- The name lists ------------------------------------------------------

namespace {

// An entry of a list: a name the tables or the report's name memo keep
// (Kept), or one made for the list, which stands in the writer's text of
// made names from OwnAt for OwnLength bytes. Entries are plain values, so
// that filling and clearing a list costs no string of its own.
struct Entry {
  const std::string* Kept = nullptr;
  std::uint32_t OwnAt = 0, OwnLength = 0;
  int File = 0;
  int Procedure = 0;
  std::string_view Text(const std::string& made) const {
    return Kept ? std::string_view(*Kept) : std::string_view(made).substr(OwnAt, OwnLength);
  }
};

// One group of the details: a table's items of one scope and file kind.
enum class GroupTable {
  Constants, Variables, TypeDefs, Enums, Declares, EventProcs, PropertyProcs, GeneralProcs, Events,
  LocalConstants, LocalVariables, Labels, Arguments, Unresolved, StringLiterals, NumericLiterals
};
struct GroupSpec {
  GroupTable table;
  int row;    // the kind row of the summary
  int digit;  // the ReportItems digit
};
constexpr GroupSpec kModuleGroups[] = {
    {GroupTable::Constants, 0, 1},         {GroupTable::Variables, 1, 2},
    {GroupTable::TypeDefs, 2, 3},          {GroupTable::Enums, 3, 4},
    {GroupTable::Declares, 4, 5},          {GroupTable::EventProcs, kEventProcRow, 6},
    {GroupTable::PropertyProcs, kPropertyProcRow, 6}, {GroupTable::GeneralProcs, kGeneralProcRow, 6},
    {GroupTable::Events, kEventsRow, 8},
};
constexpr GroupSpec kLocalGroups[] = {
    {GroupTable::LocalConstants, 0, 1}, {GroupTable::LocalVariables, 1, 2}, {GroupTable::Labels, 2, 3},
    {GroupTable::Arguments, 3, 4},      {GroupTable::Unresolved, 4, 5},     {GroupTable::StringLiterals, 5, 6},
    {GroupTable::NumericLiterals, 6, 7},
};

// The text of a section as its lines are laid out: written in place into a
// string grown ahead of what it holds, so that each piece of a line costs a
// copy and one check of room; Take gives the string its length back.
class SectionText {
 public:
  explicit SectionText(std::string text) : text_(std::move(text)) { text_.clear(); }

  std::size_t size() const { return used_; }
  char back() const { return text_[used_ - 1]; }
  std::string_view View() const { return std::string_view(text_.data(), used_); }
  // Room for n more bytes at the end, which the caller fills.
  char* Room(std::size_t n) {
    if (used_ + n > text_.size()) Grow(n);
    char* at = text_.data() + used_;
    used_ += n;
    return at;
  }
  void Put(std::string_view piece) {
    const std::size_t n = piece.size();
    char* at = Room(n);
    const char* from = piece.data();
    // Most pieces are a few bytes (a margin, a line end, a short name):
    // copied as two overlapping words instead of by a call.
    if (n >= 8 && n <= 16) {
      std::memcpy(at, from, 8);
      std::memcpy(at + n - 8, from + n - 8, 8);
    } else if (n >= 4 && n < 8) {
      std::memcpy(at, from, 4);
      std::memcpy(at + n - 4, from + n - 4, 4);
    } else if (n >= 2 && n < 4) {
      std::memcpy(at, from, 2);
      std::memcpy(at + n - 2, from + n - 2, 2);
    } else if (n == 1) {
      *at = *from;
    } else if (n > 16) {
      std::memcpy(at, from, n);
    }
  }
  void Put(char c) { *Room(1) = c; }
  void Fill(std::size_t n, char c) {
    if (n != 0) std::memset(Room(n), c, n);
  }
  void PutBlanks(std::size_t n) {
    static constexpr char kBlanks[] = "                ";
    if (n < sizeof kBlanks)
      Put(std::string_view(kBlanks, n));
    else
      Fill(n, ' ');
  }
  void PutLineEnd() {
    char* at = Room(2);
    at[0] = '\r';
    at[1] = '\n';
  }
  // Puts n as AppendThousands writes it.
  void PutThousands(std::int64_t n) {
    char digits[32];
    std::string text;
    if (n < 0) {
      AppendThousands(text, n);
      Put(text);
      return;
    }
    const auto count = static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, n).ptr - digits);
    char* at = Room(count + (count - 1) / 3);
    for (std::size_t i = 0; i < count; ++i) {
      if (i > 0 && (count - i) % 3 == 0) *at++ = ',';
      *at++ = digits[i];
    }
  }
  // Drops what follows the first n bytes.
  void Cut(std::size_t n) { used_ = n; }
  // Drops the trailing blanks after the first `from` bytes.
  void TrimBlanks(std::size_t from) {
    while (used_ > from && text_[used_ - 1] == ' ') --used_;
  }
  void Clear() { used_ = 0; }
  std::string Take() {
    text_.resize(used_);
    return std::move(text_);
  }

 private:
  void Grow(std::size_t n) { text_.resize(std::max({text_.size() * 2, used_ + n, std::size_t{256}})); }

  std::string text_;
  std::size_t used_ = 0;
};

class DetailWriter {
  // The module tables of the groups.
  enum ModuleTable { mtConstants, mtVariables, mtTypeDefs, mtEnums, mtDeclares, mtEvents, mtCount };

 public:
  DetailWriter(App& app, Host& host, const Project& project, const NameTables& t, int file_index,
               int procedure_index, ReportOutput& out)
      : app_(app), host_(host), o_(app.options), project_(project), t_(t), file_index_(file_index),
        procedure_index_(procedure_index), out_(out), text_(out.TakeText()) {
    is_project_ = file_index == 0;
    procedure_mode_ = procedure_index != 0;
    one_kind_ = is_project_ ? 0 : CodeFileKind(project, file_index);
    prefixed_ = o_.Naming[1] == 1 || (o_.Naming[1] == 2 && is_project_);
    indent_ = o_.MarginText.empty() ? std::string_view("  ") : std::string_view(o_.MarginText);
    bare_margin_ = o_.MarginText;
    while (!bare_margin_.empty() && bare_margin_.back() == ' ') bare_margin_.remove_suffix(1);
    per_line_room_ = static_cast<std::size_t>(UsableWidth(o_));
  }

  std::string Run() {
    if (!procedure_mode_) SetAction(app_, host_, "Writing Ref/Unref Details");
    if (!procedure_mode_) {
      sorted_ = std::make_unique<SortedItems>();
      SortItems();
    }
    // The file kinds, Module down to Form for the project.
    const int first_kind = is_project_ ? KindModule : one_kind_, last_kind = is_project_ ? KindForm : one_kind_;
    for (int scope : kModuleScopeOrder) {
      if (procedure_mode_ && scope != kLocal) continue;
      for (int kind = first_kind; kind >= last_kind; --kind) {
        const auto groups = scope < kLocal ? std::span<const GroupSpec>(kModuleGroups) : std::span<const GroupSpec>(kLocalGroups);
        for (const GroupSpec& group : groups) {
          if (o_.Yield) {
            host_.Pause(10);
            if (app_.AbortFlag) return Result();
          }
          if (procedure_mode_ && !HasLocals(group)) continue;
          Group(group, scope, kind);
        }
      }
    }
    return Result();
  }

 private:
  // The text not yet written; the section ends with it.
  std::string Result() {
    if (!any_list_) text_.Clear();  // nothing listed: empty, with its room kept for the report
    return text_.Take();
  }

  // Whether the procedure of a procedure's section has items of the group.
  bool HasLocals(const GroupSpec& group) const {
    const LocalRangeKind range_kind = group.table == GroupTable::LocalConstants   ? lrConstants
                                      : group.table == GroupTable::LocalVariables ? lrVariables
                                      : group.table == GroupTable::Labels         ? lrLabels
                                      : group.table == GroupTable::Arguments      ? lrArguments
                                      : group.table == GroupTable::Unresolved     ? lrUnresolved
                                      : group.table == GroupTable::StringLiterals ? lrStringLiterals
                                                                                  : lrNumericLiterals;
    const auto p = static_cast<std::size_t>(procedure_index_);
    return p < t_.ProcedureLocalRanges.size() && t_.ProcedureLocalRanges[p][range_kind].Count > 0;
  }

  // The section's title, which goes before its first list.
  void PutSectionTitle() {
    text_.Put(CrLf);
    if (procedure_mode_) return;
    const std::string& name =
        is_project_ ? project_.Spec.FileName : project_.Entries[static_cast<std::size_t>(file_index_)].Spec.FileName;
    text_.Put(FullWidthTitle(o_, "\xA7 " + name + " REF/UNREF DETAILS"));
    text_.Put(CrLf);
  }

  // The file kind an item of the file is listed under, or -1 when the
  // section leaves the file's items out.
  int ListedKind(int file) const {
    if (!is_project_) return file == file_index_ ? one_kind_ : -1;
    const int kind = CodeFileKind(project_, file);
    return kind != 0 ? kind : -1;
  }

  int ReportCode(int kind, int scope, int digit) const {
    const int key = kind >= 1 && kind <= 6 && o_.ReportItems.Override[static_cast<std::size_t>(kind)] != 0 ? kind : 0;
    return o_.ReportItems.Cells[static_cast<std::size_t>(key)][static_cast<std::size_t>(scope)]
                              [static_cast<std::size_t>(digit)];
  }

  // The module items of a project's or file's section by table, scope and
  // file kind, and its procedures by file kind, each in table order: sorted
  // once, so that a group does not walk every item of the section. A
  // procedure's section looks at its one procedure instead.
  struct SortedItems {
    std::array<std::array<std::array<std::vector<int>, KindModule + 1>, 2>, mtCount> module;
    std::array<std::vector<int>, KindModule + 1> procedures;
  };
  void SortItems() {
    SortedItems& sorted = *sorted_;
    auto sort = [&](ModuleTable which, const auto& table, const PerFileIndex& per_file) {
      ForEachItem(table.size(), per_file, file_index_, [&](int k) {
        const auto& r = table[static_cast<std::size_t>(k)];
        const int kind = ListedKind(r.File);
        if (kind >= 0) sorted.module[which][ScopeOf(r.IsPublic)][static_cast<std::size_t>(kind)].push_back(k);
      });
    };
    sort(mtConstants, t_.ConstantTable, t_.FileConstantIndex);
    sort(mtVariables, t_.VariableTable, t_.FileVariableIndex);
    sort(mtTypeDefs, t_.TypeDefTable, t_.FileTypeDefIndex);
    sort(mtEnums, t_.EnumTable, t_.FileEnumIndex);
    sort(mtDeclares, t_.DeclareTable, t_.FileDeclareIndex);
    sort(mtEvents, t_.EventTable, t_.FileEventIndex);
    ForEachProcedure(t_, file_index_, 0, [&](int p) {
      const int kind = ListedKind(t_.ProcedureTable[static_cast<std::size_t>(p)].File);
      if (kind >= 0) sorted.procedures[static_cast<std::size_t>(kind)].push_back(p);
    });
  }

  // Visits the module items of a table of one scope and file kind.
  template <class Table, class Visit>
  void EachModuleItem(ModuleTable which, const Table& table, int scope, int kind, Visit visit) {
    if (!sorted_) return;  // a procedure's section lists local items only
    for (const int k : sorted_->module[which][static_cast<std::size_t>(scope)][static_cast<std::size_t>(kind)])
      visit(table[static_cast<std::size_t>(k)], k);
  }
  // Visits the procedures of a file kind.
  template <class Visit>
  void EachProcedure(int kind, Visit visit) {
    if (sorted_) {
      for (const int p : sorted_->procedures[static_cast<std::size_t>(kind)])
        visit(t_.ProcedureTable[static_cast<std::size_t>(p)], p);
      return;
    }
    ForEachProcedure(t_, file_index_, procedure_index_, [&](int p) {
      const ProcedureRecord& r = t_.ProcedureTable[static_cast<std::size_t>(p)];
      if (ListedKind(r.File) == kind) visit(r, p);
    });
  }

  // The class-name prefix of an entry, when the Naming option asks for it.
  void AppendPrefix(std::string& into, int file, int procedure) const {
    if (file >= 1 && file < static_cast<int>(project_.Entries.size())) {
      into += project_.Entries[static_cast<std::size_t>(file)].ObjectName;
      into += '.';
    }
    if (procedure != 0) {
      into += t_.ProcedureTable[static_cast<std::size_t>(procedure)].Name;
      into += '.';
    }
  }

  // Adds a name that outlives the list.
  void Add(std::vector<Entry>& list, const std::string& kept, int file, int procedure) {
    if (prefixed_ && AddMade(list, {kept}, file, procedure)) return;
    list.push_back({&kept, 0, 0, file, procedure});
  }
  // Adds a name made of parts after the class-name prefix, kept in the text
  // of made names; false (and nothing added) when the name would be a lone
  // part without a prefix, which Add keeps as it stands.
  bool AddMade(std::vector<Entry>& list, std::initializer_list<std::string_view> parts, int file, int procedure) {
    const std::size_t at = made_.size();
    if (prefixed_) AppendPrefix(made_, file, procedure);
    if (made_.size() == at && parts.size() == 1) return false;
    for (const std::string_view part : parts) made_ += part;
    list.push_back({nullptr, static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(made_.size() - at), file,
                    procedure});
    return true;
  }

  void Group(const GroupSpec& group, int scope, int kind) {
    const int code = ReportCode(kind, scope, group.digit);
    const bool want_ref = (code & 1) != 0, want_unref = (code & 2) != 0;
    if (!want_ref && !want_unref) return;
    std::vector<Entry>& referenced = referenced_;
    std::vector<Entry>& unreferenced = unreferenced_;
    referenced.clear();
    unreferenced.clear();
    made_.clear();
    auto place = [&](bool is_referenced, const std::string& kept, int file, int procedure) {
      if (is_referenced ? want_ref : want_unref) Add(is_referenced ? referenced : unreferenced, kept, file, procedure);
    };
    auto module_items = [&](const auto& table, ModuleTable which, int item_kind) {
      EachModuleItem(which, table, scope, kind, [&](const auto& r, int k) {
        place(r.RefCount != 0, out_.Names().Name(o_, project_, t_, item_kind, k), r.File, 0);
      });
    };
    bool counted_words = true;
    switch (group.table) {
      case GroupTable::Constants: module_items(t_.ConstantTable, mtConstants, kindConstant); break;
      case GroupTable::Variables: module_items(t_.VariableTable, mtVariables, kindVariable); break;
      case GroupTable::TypeDefs: module_items(t_.TypeDefTable, mtTypeDefs, kindTypeDef); break;
      case GroupTable::Enums: module_items(t_.EnumTable, mtEnums, kindEnum); break;
      case GroupTable::Declares: module_items(t_.DeclareTable, mtDeclares, kindDeclare); break;
      case GroupTable::Events: module_items(t_.EventTable, mtEvents, kindEvent); break;
      case GroupTable::EventProcs:
      case GroupTable::PropertyProcs:
      case GroupTable::GeneralProcs:
        counted_words = group.table != GroupTable::EventProcs;
        EachProcedure(kind, [&](const ProcedureRecord& r, int p) {
          if (ScopeOf(r.IsPublic) != scope || ProcedureRow(r.Kind) != group.row) return;
          const std::string& name = out_.Names().Name(o_, project_, t_, kindProcedure, p);
          if (group.table == GroupTable::PropertyProcs && o_.Naming[4] == 0) {
            const bool live = ProcedureIsLive(t_, p);
            if (live ? want_ref : want_unref)
              AddMade(live ? referenced : unreferenced,
                      {name, "(", app_.vocabulary.ProcKindNames[static_cast<std::size_t>(r.Kind)], ")"}, r.File, 0);
          } else if (group.table == GroupTable::EventProcs) {
            if (want_ref) Add(referenced, name, r.File, 0);
          } else {
            place(ProcedureIsLive(t_, p), name, r.File, 0);
          }
        });
        break;
      default:
        counted_words = group.table != GroupTable::Unresolved && group.table != GroupTable::StringLiterals &&
                        group.table != GroupTable::NumericLiterals;
        LocalGroup(group, kind, place, want_ref, referenced);
        break;
    }
    List(referenced, true, counted_words, group, scope, kind);
    List(unreferenced, false, counted_words, group, scope, kind);
  }

  // The local items of one table (range) of the procedures of a file kind.
  template <class Place>
  void LocalGroup(const GroupSpec& group, int kind, Place& place, bool want_ref, std::vector<Entry>& referenced) {
    switch (group.table) {
      case GroupTable::LocalConstants:
        EachLocal(kind, t_.LocalConstantTable, lrConstants, [&](const ConstantRecord& r, int k, int file, int p) {
          place(r.RefCount != 0, out_.Names().Name(o_, project_, t_, kindLocalConstant, k), file, p);
        });
        break;
      case GroupTable::LocalVariables:
        EachLocal(kind, t_.LocalVariableTable, lrVariables, [&](const VariableRecord& r, int k, int file, int p) {
          place(r.RefCount != 0, out_.Names().Name(o_, project_, t_, kindLocalVariable, k), file, p);
        });
        break;
      case GroupTable::Labels:
        EachLocal(kind, t_.LabelTable, lrLabels,
                  [&](const LabelRecord& r, int, int file, int p) { place(r.RefCount != 0, r.Name, file, p); });
        break;
      case GroupTable::Arguments:
        EachLocal(kind, t_.ArgumentTable, lrArguments, [&](const ArgumentRecord& r, int k, int file, int p) {
          // Unused arguments matter only in procedures that run; an event
          // procedure's arguments are the event's, whatever it uses.
          if (r.RefCount != 0 ||
              (t_.ProcedureTable[static_cast<std::size_t>(p)].Kind != procEvent && ProcedureIsLive(t_, p)))
            place(r.RefCount != 0, out_.Names().Name(o_, project_, t_, kindArgument, k), file, p);
        });
        break;
      case GroupTable::Unresolved:
        if (want_ref)
          EachLocal(kind, t_.UnresolvedTable, lrUnresolved,
                    [&](const UnresolvedRecord& r, int, int file, int p) { Add(referenced, r.Name, file, p); });
        break;
      case GroupTable::StringLiterals:
        if (want_ref)
          EachLocal(kind, t_.StringLiteralTable, lrStringLiterals,
                    [&](const LiteralRecord& r, int, int file, int p) { Add(referenced, r.Text, file, p); });
        break;
      case GroupTable::NumericLiterals:
        if (want_ref)
          EachLocal(kind, t_.NumericLiteralTable, lrNumericLiterals,
                    [&](const LiteralRecord& r, int, int file, int p) { Add(referenced, r.Text, file, p); });
        break;
      default:
        break;
    }
  }

  // Visits the items of one local table of the procedures of a file kind, in
  // procedure order; a procedure without such items costs one look.
  template <class Table, class Visit>
  void EachLocal(int kind, const Table& table, LocalRangeKind range_kind, Visit visit) {
    const int size = static_cast<int>(table.size());
    EachProcedure(kind, [&](const ProcedureRecord& r, int p) {
      if (p >= static_cast<int>(t_.ProcedureLocalRanges.size())) return;
      const LocalRange& range = t_.ProcedureLocalRanges[static_cast<std::size_t>(p)][range_kind];
      for (int k = range.First; k >= 1 && k < range.First + range.Count && k < size; ++k)
        visit(table[static_cast<std::size_t>(k)], k, r.File, p);
    });
  }

  // Lines are laid out in place at the end of the text: a line is open from
  // its start (line_) to the end of the text, and loses its trailing blanks
  // when it ends. The text goes to the report file between lines once it
  // has grown.
  void OpenLine() {
    line_ = text_.size();
    open_ = true;
  }
  void EndLine() {
    if (open_) {
      text_.TrimBlanks(line_);
      text_.PutLineEnd();
      Flush();
    }
    open_ = false;
  }
  // A whole line of a name after the margin, without its trailing blanks
  // (of none, an empty line).
  void Line(std::string_view name = {}) {
    std::size_t size = name.size();
    while (size > 0 && name[size - 1] == ' ') --size;
    if (size == 0) {
      text_.Put(bare_margin_);
    } else {
      text_.Put(o_.MarginText);
      text_.Put(name.substr(0, size));
    }
    text_.PutLineEnd();
    Flush();
  }
  void Flush() {
    if (text_.size() > kReportFlushSize) {
      out_.Write(text_.View());
      text_.Clear();
    }
  }

  // The title of a list: its count, the words of its group, and its kind,
  // which loses its plural "s" for a single entry; underlined but for a
  // procedure's lists.
  void PutListTitle(std::size_t count, bool referenced, bool counted_words, const GroupSpec& group, int scope,
                    int kind) {
    text_.Put(o_.MarginText);
    const std::size_t start = text_.size();
    text_.PutThousands(static_cast<std::int64_t>(count));
    text_.Put(' ');
    if (counted_words) text_.Put(referenced ? std::string_view("Referenced ") : std::string_view("Unreferenced "));
    if (IsVb3(project_)) {
      words_.clear();
      AppendScopeWords(words_, app_, project_, is_project_, kind, scope, group.row);
      text_.Put(words_);
    } else {
      const Vocabulary& v = app_.vocabulary;
      if (is_project_) {
        text_.Put(v.FileKindNames[static_cast<std::size_t>(kind)]);
        text_.Put(' ');
      }
      if (scope < kLocal || group.row <= 1) {
        text_.Put(v.ScopeNames[static_cast<std::size_t>(scope)]);
        text_.Put(' ');
      }
    }
    text_.Put(KindName(app_, scope, group.row));
    if (count == 1 && text_.back() == 's') text_.Cut(text_.size() - 1);
    const std::size_t length = text_.size() - start;
    text_.PutLineEnd();
    if (procedure_mode_) return;
    text_.Put(o_.MarginText);
    text_.Fill(length, '=');
    text_.PutLineEnd();
  }

  void List(const std::vector<Entry>& entries, bool referenced, bool counted_words, const GroupSpec& group, int scope,
            int kind) {
    if (entries.empty()) return;
    if (!any_list_) PutSectionTitle();
    any_list_ = true;
    PutListTitle(entries.size(), referenced, counted_words, group, scope, kind);

    std::size_t longest = 0;
    for (const Entry& e : entries) longest = std::max(longest, e.Text(made_).size());
    const std::size_t w = longest + 1;
    const std::size_t per_line = std::max<std::size_t>(1, per_line_room_ / w);
    // Entries stand in columns w wide (every entry is shorter than w): each
    // but the first of a line is put after the blanks that end the column
    // of the one before.
    std::size_t on_line = 0;
    std::size_t last_size = 0;  // the size of the line's last entry
    auto end_line = [&] {
      EndLine();
      on_line = 0;
    };
    const bool compact_single = o_.Compact != 0 && entries.size() == 1;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const Entry& e = entries[i];
      const bool file_header = is_project_ && (i == 0 || e.File != entries[i - 1].File);
      const bool procedure_header =
          e.Procedure != 0 && !procedure_mode_ && (i == 0 || e.Procedure != entries[i - 1].Procedure);
      bool joined = false;  // the entry follows a header on its line
      if (file_header) {
        end_line();
        Line();
        const std::string& name = project_.Entries[static_cast<std::size_t>(e.File)].Spec.FileName;
        if (compact_single) {
          OpenLine();
          text_.Put(o_.MarginText);
          text_.Put(name);
          text_.Put(':');
          text_.Put(indent_);
          text_.Put(indent_);
          joined = true;
        } else {
          Line(name);
        }
      }
      if (procedure_header) {
        const std::string& name = t_.ProcedureTable[static_cast<std::size_t>(e.Procedure)].Name;
        const bool only = i + 1 == entries.size() || entries[i + 1].Procedure != e.Procedure;
        if (!joined) {
          end_line();
          Line();
        }
        if (o_.Compact != 0 && only) {
          std::size_t c;
          if (w < 30 || name.size() > w)
            c = w - name.size() % w;
          else
            c = indent_.size();
          if (!joined) {
            OpenLine();
            text_.Put(o_.MarginText);
          }
          text_.Put(name);
          text_.PutBlanks(c - 1);
          text_.Put(':');
          text_.Put(indent_);
          joined = true;
        } else {
          if (joined) end_line();
          Line(name);
          joined = false;
        }
      }
      const std::string_view name = e.Text(made_);
      if (joined) {
        text_.Put(name);
        if (name.size() < w) text_.PutBlanks(w - name.size());
        end_line();
        continue;
      }
      if (!open_) {
        OpenLine();
        text_.Put(o_.MarginText);
        text_.Put(indent_);
      } else {
        text_.PutBlanks(w - last_size);
      }
      text_.Put(name);
      last_size = name.size();
      if (++on_line == per_line) end_line();
    }
    end_line();
    text_.PutLineEnd();
    text_.PutLineEnd();
  }

  App& app_;
  Host& host_;
  const Options& o_;
  const Project& project_;
  const NameTables& t_;
  int file_index_, procedure_index_;
  ReportOutput& out_;
  bool is_project_ = true, procedure_mode_ = false;
  int one_kind_ = 0;                // the file kind of a file's or procedure's section
  std::string_view indent_;
  std::string_view bare_margin_;    // the margin without its trailing blanks
  std::size_t per_line_room_ = 0;   // the usable width the entries share
  SectionText text_;
  std::string words_;               // scope words as a VB3 project says them
  bool any_list_ = false;           // a list was written, after the section's title
  bool prefixed_ = false;           // names carry their object's (and procedure's) name
  std::size_t line_ = 0;            // where the open line starts in text_
  bool open_ = false;               // a line is open
  std::vector<Entry> referenced_, unreferenced_;  // the lists of the group being written
  std::string made_;  // the names made for the lists of the group being written
  std::unique_ptr<SortedItems> sorted_;  // for a project's or file's section
};

}  // namespace

std::string DetailSection(App& app, Host& host, const Project& project, const NameTables& tables, int file_index,
                          int procedure_index, ReportOutput& out) {
  return DetailWriter(app, host, project, tables, file_index, procedure_index, out).Run();
}

}  // namespace tlx
