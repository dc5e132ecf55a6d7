// The items of an analysis with their verdicts (see analysed_items.h).
#include "reports/analysed_items.h"

#include <algorithm>

#include "platform/ini_profile.h"
#include "reports/ref_summary.h"
#include "text/text_helpers.h"

namespace tlx {

// Returns null for any index outside the code files (1..CodeFileCount) or beyond files_, otherwise
// the cached Text, which is filled on the first call only.
ItemLines::Text* ItemLines::Load(int file) {
  if (file < 1 || file > project_.CodeFileCount || file >= static_cast<int>(files_.size())) return nullptr;
  Text& t = files_[static_cast<std::size_t>(file)];
  if (t.loaded) return &t;
  // Marked loaded before reading, so a file that fails to read is not tried again and keeps only
  // the placeholder start, giving 0 lines.
  t.loaded = true;
  // Index 0 holds a -1 placeholder so that the start of line k is starts[k].
  t.starts.push_back(-1);
  if (!ReadFileBytes(project_.Entries[static_cast<std::size_t>(file)].Spec.Path, t.bytes)) {
    t.bytes.clear();
    return &t;
  }
  // Everything from the first Ctrl-Z on is dropped before lines are split.
  if (const std::size_t end = t.bytes.find('\x1A'); end != std::string::npos) t.bytes.resize(end);
  const std::string_view b = t.bytes;
  const bool has_cr = b.find('\r') != std::string_view::npos;
  // For "a\r\nb" starts becomes {-1, 0, 3}; a line end at the very end opens no empty line because
  // the loop stops there, and an empty file has no lines.
  for (std::size_t at = 0; at < b.size();) {
    t.starts.push_back(static_cast<std::int64_t>(at));
    at = LineEndFrom(b, at, has_cr);
    // A CR LF pair counts as one line end of two bytes; any other line-end byte is stepped over
    // alone.
    if (at < b.size()) at += (b[at] == '\r' && at + 1 < b.size() && b[at + 1] == '\n') ? 2 : 1;
  }
  return &t;
}

std::int32_t ItemLines::LineAt(int file, std::int64_t offset) {
  Text* t = Load(file);
  // Fewer than two starts means the file has no lines, so every offset gives 0.
  if (!t || offset < 0 || t->starts.size() < 2) return 0;
  const auto after = std::upper_bound(t->starts.begin() + 1, t->starts.end(), offset);
  return static_cast<std::int32_t>(after - t->starts.begin() - 1);
}

std::string_view ItemLines::LineText(int file, std::int32_t line) {
  Text* t = Load(file);
  if (!t || line < 1 || static_cast<std::size_t>(line) >= t->starts.size()) return {};
  const std::size_t from = static_cast<std::size_t>(t->starts[static_cast<std::size_t>(line)]);
  std::size_t to = static_cast<std::size_t>(line) + 1 < t->starts.size()
                       ? static_cast<std::size_t>(t->starts[static_cast<std::size_t>(line) + 1])
                       : t->bytes.size();
  while (to > from && (t->bytes[to - 1] == '\n' || t->bytes[to - 1] == '\r')) --to;
  // The view points into the cached bytes; files_ is sized once at construction and never resized,
  // so it stays valid as long as this ItemLines does.
  return std::string_view(t->bytes).substr(from, to - from);
}

std::int32_t ItemLines::LineCount(int file) {
  Text* t = Load(file);
  // The placeholder start is not a line.
  return t ? static_cast<std::int32_t>(t->starts.size()) - 1 : 0;
}

namespace {

const char* ScopeWord(std::int32_t is_public) { return is_public != 0 ? "public" : "private"; }

// The file kind of a code file (Form .. Module); 0 for anything else.
int FileKindOf(const Project& project, int file) {
  if (file < 1 || file > project.CodeFileCount) return 0;
  return project.Entries[static_cast<std::size_t>(file)].Kind;
}

}  // namespace

void VisitAnalysedItems(const Project& project, const NameTables& t, bool server_mode, ItemLines& lines,
                        const std::function<void(const AnalysedItem&)>& visit) {
  // Builds the common item for module-level records that carry File, IsPublic, Name, Line and
  // RefCount; row becomes the ActionRow. Name points into the table, so an item is only valid
  // while the tables live.
  auto module_item = [](const char* kind, std::size_t index, const auto& r, int row) {
    AnalysedItem item;
    item.Kind = kind;
    item.Index = static_cast<int>(index);
    item.File = r.File;
    item.Scope = ScopeWord(r.IsPublic);
    item.Name = &r.Name;
    item.Line = r.Line;
    item.RefCount = r.RefCount;
    item.Referenced = r.RefCount != 0;
    item.ActionRow = row;
    item.ActionScope = r.IsPublic != 0 ? 1 : 0;
    return item;
  };

  // Every table is walked from record 1; record 0 is never visited.
  for (std::size_t k = 1; k < t.ControlTable.size(); ++k) {
    const ControlRecord& r = t.ControlTable[k];
    AnalysedItem item;
    item.Kind = "control";
    item.Index = static_cast<int>(k);
    item.File = r.File;
    item.Scope = "public";
    item.Name = &r.Name;
    static const std::string no_class;
    // A ControlType outside the type table gives the static empty string, so a control's ClassName
    // is never null.
    item.ClassName = r.ControlType >= 1 && r.ControlType < static_cast<int>(t.ControlTypeTable.Records.size())
                         ? &t.ControlTypeTable.Records[static_cast<std::size_t>(r.ControlType)].Name
                         : &no_class;
    item.RefCount = r.RefCount;
    item.EventProcedures = r.EventProcCount;
    // A control with event procedures is used when its events fire.
    item.Referenced = r.RefCount != 0 || r.EventProcCount > 0;
    visit(item);
  }
  for (std::size_t k = 1; k < t.ConstantTable.size(); ++k) {
    const ConstantRecord& r = t.ConstantTable[k];
    AnalysedItem item = module_item("constant", k, r, 0);
    item.HasDataType = true;
    item.DataType = r.DataType;
    visit(item);
  }
  for (std::size_t k = 1; k < t.VariableTable.size(); ++k) {
    const VariableRecord& r = t.VariableTable[k];
    AnalysedItem item = module_item("variable", k, r, 1);
    item.HasDataType = true;
    item.DataType = r.DataType;
    // What a server exposes is used from outside.
    if (server_mode && r.IsPublic != 0 && FileKindOf(project, r.File) != KindModule) item.Referenced = true;
    visit(item);
  }
  for (std::size_t k = 1; k < t.TypeDefTable.size(); ++k) visit(module_item("type", k, t.TypeDefTable[k], 2));
  for (std::size_t k = 1; k < t.EnumTable.size(); ++k) visit(module_item("enum", k, t.EnumTable[k], 3));
  for (std::size_t k = 1; k < t.EnumMemberTable.size(); ++k) {
    const EnumMemberRecord& r = t.EnumMemberTable[k];
    const TypeDefRecord* owner =
        r.Owner >= 1 && r.Owner < static_cast<int>(t.EnumTable.size()) ? &t.EnumTable[static_cast<std::size_t>(r.Owner)]
                                                                         : nullptr;
    AnalysedItem item;
    item.Kind = "enum-member";
    item.Index = static_cast<int>(k);
    item.File = owner ? owner->File : 0;
    item.Scope = ScopeWord(owner ? owner->IsPublic : 0);
    item.Name = &r.Name;
    item.RefCount = r.RefCount;
    item.Referenced = r.RefCount != 0;
    visit(item);
  }
  for (std::size_t k = 1; k < t.DeclareTable.size(); ++k) {
    const DeclareRecord& r = t.DeclareTable[k];
    AnalysedItem item = module_item("declare", k, r, 4);
    // A DataType of 0 means the declare has no type to report.
    item.HasDataType = r.DataType != 0;
    item.DataType = r.DataType;
    visit(item);
  }
  for (std::size_t k = 1; k < t.EventTable.size(); ++k) visit(module_item("event", k, t.EventTable[k], 7));
  for (int p = 1; p < static_cast<int>(t.ProcedureTable.size()); ++p) {
    const ProcedureRecord& r = t.ProcedureTable[static_cast<std::size_t>(p)];
    AnalysedItem item;
    item.Kind = "procedure";
    item.Index = p;
    item.File = r.File;
    item.Scope = ScopeWord(r.IsPublic);
    item.Name = &r.Name;
    // The header's first line: the body starts on the line after its last.
    const std::int32_t body_line = lines.LineAt(r.File, r.BodyOffset);
    item.Line = body_line > r.HeaderLines ? body_line - std::max(1, r.HeaderLines) : 0;
    item.HasDataType = r.ReturnType != 0;
    item.DataType = r.ReturnType;
    // RefCount stays 0 for procedures, so exports must check HasRefCount before using it.
    item.HasRefCount = false;
    item.Referenced = r.Kind == procEvent || ProcedureIsLive(t, p);
    item.ProcKind = r.Kind;
    // ProcedureEntryFlags may be shorter than the procedure table; a procedure past its end counts
    // as not reachable.
    item.Reachable =
        p < static_cast<int>(t.ProcedureEntryFlags.size()) && t.ProcedureEntryFlags[static_cast<std::size_t>(p)] != 0;
    // Procedure kinds from procPropertySet onward use action row 6, all others row 5.
    item.ActionRow = r.Kind >= procPropertySet ? 6 : 5;
    item.ActionScope = r.IsPublic != 0 ? 1 : 0;
    visit(item);
  }
  // Procedure-level items, procedure by procedure.
  for (int p = 1; p < static_cast<int>(t.ProcedureTable.size()) && p < static_cast<int>(t.ProcedureLocalRanges.size());
       ++p) {
    // The loop stops at the shorter of ProcedureTable and ProcedureLocalRanges, so procedures
    // without ranges list no local items.
    const ProcedureRecord& proc = t.ProcedureTable[static_cast<std::size_t>(p)];
    const ProcedureLocalRange& ranges = t.ProcedureLocalRanges[static_cast<std::size_t>(p)];
    // Local items keep their line within the body.
    const std::int32_t body_line = lines.LineAt(proc.File, proc.BodyOffset);
    auto file_line = [&](std::int32_t line) { return body_line > 0 && line > 0 ? body_line + line - 1 : 0; };
    auto each = [&](const auto& table, LocalRangeKind range_kind, const char* kind, int row, auto fill) {
      const LocalRange& range = ranges[range_kind];
      // Visits records First..First+Count-1, cut off at the table's end; a First below 1 visits
      // nothing.
      for (int k = range.First; k >= 1 && k < range.First + range.Count && k < static_cast<int>(table.size()); ++k) {
        const auto& r = table[static_cast<std::size_t>(k)];
        AnalysedItem item;
        item.Kind = kind;
        item.Index = k;
        item.File = proc.File;
        item.Scope = "local";
        item.Procedure = p;
        item.ActionRow = row;
        // ActionScope 2 is the Local scope.
        item.ActionScope = 2;
        fill(r, item);
        visit(item);
      }
    };
    auto counted = [](const auto& r, AnalysedItem& item) {
      item.Name = &r.Name;
      item.RefCount = r.RefCount;
      item.Referenced = r.RefCount != 0;
    };
    auto typed = [&](const auto& r, AnalysedItem& item) {
      counted(r, item);
      item.Line = file_line(r.Line);
      item.HasDataType = true;
      item.DataType = r.DataType;
    };
    // Unresolved names and literals report their occurrence count as RefCount and are always
    // referenced.
    auto always = [](const auto& r, AnalysedItem& item) {
      item.RefCount = r.Occurrences;
      item.Referenced = true;
    };
    each(t.LocalConstantTable, lrConstants, "local-constant", 0, typed);
    each(t.LocalVariableTable, lrVariables, "local-variable", 1, typed);
    each(t.ArgumentTable, lrArguments, "argument", -1, [&](const ArgumentRecord& r, AnalysedItem& item) {
      counted(r, item);
      item.HasDataType = true;
      item.DataType = r.DataType;
      item.Referenced = r.RefCount != 0 || proc.Kind == procEvent;
    });
    each(t.LabelTable, lrLabels, "label", 2, [&](const LabelRecord& r, AnalysedItem& item) {
      counted(r, item);
      item.Line = file_line(r.Line);
    });
    each(t.UnresolvedTable, lrUnresolved, "unresolved", -1, [&](const UnresolvedRecord& r, AnalysedItem& item) {
      always(r, item);
      item.Name = &r.Name;
    });
    each(t.StringLiteralTable, lrStringLiterals, "string-literal", -1, [&](const LiteralRecord& r, AnalysedItem& item) {
      always(r, item);
      // For literals the Name is the literal's text as written.
      item.Name = &r.Text;
    });
    each(t.NumericLiteralTable, lrNumericLiterals, "numeric-literal", -1,
         [&](const LiteralRecord& r, AnalysedItem& item) {
           always(r, item);
           item.Name = &r.Text;
         });
  }
}

}  // namespace tlx
