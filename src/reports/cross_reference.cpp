// The cross-reference sections (see cross_reference.h).
#include "reports/cross_reference.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "app/app_state.h"
#include "app/status.h"
#include "reports/item_names.h"
#include "reports/report_layout.h"
#include "reports/report_text.h"
#include "text/collate.h"
#include "text/text_helpers.h"

namespace tlx {

namespace {

constexpr int kGroups = 11;
enum Group { grConstants = 1, grVariables, grTypeDefs, grEnums, grDeclares, grProcedures, grProperties, grEvents,
             grForms, grControls, grClasses };
constexpr const char* kGroupNames[kGroups + 1] = {
    "", "Constants", "Variables", "Type Defs", "Enums", "Declares", "Procedures", "Property Procedures",
    "User-Defined Events", "Forms", "Controls", "Classes"};
constexpr int kPrivate = 0, kPublic = 1;
constexpr int kScopeOrder[] = {kPublic, kPrivate};

// What the sections need to know of one referenced or referencing item.
struct ItemFacts {
  int Group = 0;  // 0: not listed in either section
  int Scope = kPublic;
  int File = 0;
};

class CrossReference {
 public:
  CrossReference(App& app, Host& host, const Project& project, const NameTables& t, int file_index,
                 int procedure_index, ReportOutput& out)
      : app_(app), host_(host), o_(app.options), project_(project), t_(t), file_index_(file_index),
        procedure_index_(procedure_index), out_(out), text_(out.TakeText()) {}

  std::string ByProcedure();
  std::string ByItem();

 private:
  template <class Record>
  static const Record* At(const std::vector<Record>& table, int k) {
    return k >= 1 && k < static_cast<int>(table.size()) ? &table[static_cast<std::size_t>(k)] : nullptr;
  }
  static int ScopeOf(std::int32_t is_public) { return is_public != 0 ? kPublic : kPrivate; }

  int FileKind(int file) const {
    if (file < 1 || file >= static_cast<int>(project_.Entries.size())) return 0;
    const int kind = project_.Entries[static_cast<std::size_t>(file)].Kind;
    return kind >= KindForm && kind <= KindModule ? kind : 0;
  }
  // The row of the CrossReference options that serves a file.
  int Key(int file) const {
    const int kind = FileKind(file);
    return kind != 0 && o_.CrossReference.Override[static_cast<std::size_t>(kind)] != 0 ? kind : 0;
  }
  bool Section(int key, int digit) const { return o_.CrossReference.Sections[static_cast<std::size_t>(key)][static_cast<std::size_t>(digit)] != 0; }
  bool Flag(int key, int scope, int flag) const {
    return o_.CrossReference.Cells[static_cast<std::size_t>(key)][static_cast<std::size_t>(scope)][static_cast<std::size_t>(flag)] != 0;
  }

  ItemFacts Facts(int kind, int index) const;
  // The item's name as the sections list it; kept by the report's memo.
  const std::string& EntryName(int kind, int index, int context_file);
  // Which form of the names the section gives: 1 when every name carries
  // its object's name because the section is the project's, else 0 (the
  // same at file and procedure level).
  int Variant() const { return o_.Naming[1] == 2 && file_index_ == 0 ? 1 : 0; }
  bool Prefixed(int item_file, int context_file) const {
    const int digit = o_.Naming[1];
    return digit == 1 || (digit == 2 && (file_index_ == 0 || item_file != context_file));
  }

  // Starts a block of the section, after the section's title when it is
  // the first; the block is written straight into the section's text and
  // starts at the returned place.
  std::size_t BeginBlock(const std::string& title) {
    if (!listed_) {
      text_ += title;
      listed_ = true;
    }
    return text_.size();
  }
  // The entries after a heading, in the block that starts at block: on the
  // heading's line when Compact allows and they fit, else in columns below
  // it.
  void Entries(std::size_t block, const std::vector<const std::string*>& entries, const char* after, bool gap);
  // Ends a block: the text goes to the report file once it has grown.
  void EndBlock() {
    if (text_.size() > kReportFlushSize) {
      out_.Write(text_);
      text_.clear();
    }
  }
  // The text not yet written; the section ends with it.
  std::string Result() {
    if (!listed_) {
      text_.clear();  // nothing listed: empty, with its room kept for the report
      return std::move(text_);
    }
    text_ += CrLf;
    return std::move(text_);
  }

  const std::string& ScopeName(int scope) const { return app_.vocabulary.ScopeNames[static_cast<std::size_t>(scope)]; }
  // Appends the heading of a group and scope ("Public Constants", "Forms");
  // gives its length.
  std::size_t Heading(int group, int scope) {
    const std::size_t start = text_.size();
    if (group < grForms) {
      text_ += ScopeName(scope);
      text_ += ' ';
    }
    text_ += kGroupNames[group];
    return text_.size() - start;
  }
  std::string Title(const char* what) const {
    const std::string& name = file_index_ == 0 ? project_.Spec.FileName
                                               : project_.Entries[static_cast<std::size_t>(file_index_)].Spec.FileName;
    return FullWidthTitle(o_, ToUpperCopy("\xA7 " + name + " " + what + " Cross Reference"));
  }

  // The procedures concerned, in report order.
  std::vector<int> Procedures() const {
    std::vector<int> list;
    if (procedure_index_ != 0) {
      list.push_back(procedure_index_);
    } else if (file_index_ == 0) {
      for (int p = 1; p < static_cast<int>(t_.ProcedureTable.size()); ++p) list.push_back(p);
    } else if (file_index_ < static_cast<int>(t_.FileProcedureIndex.Rows.size())) {
      const auto& rows = t_.FileProcedureIndex.Rows[static_cast<std::size_t>(file_index_)];
      list.assign(rows.begin() + 1, rows.end());
    }
    return list;
  }

  App& app_;
  Host& host_;
  const Options& o_;
  const Project& project_;
  const NameTables& t_;
  int file_index_, procedure_index_;
  ReportOutput& out_;
  std::string text_;
  bool listed_ = false;
};

ItemFacts CrossReference::Facts(int kind, int index) const {
  ItemFacts f;
  auto module_item = [&](const auto* r, int group) {
    if (!r) return;
    f.Group = group;
    f.Scope = ScopeOf(r->IsPublic);
    f.File = r->File;
  };
  switch (kind) {
    case kindConstant: module_item(At(t_.ConstantTable, index), grConstants); break;
    case kindVariable: module_item(At(t_.VariableTable, index), grVariables); break;
    case kindTypeDef: module_item(At(t_.TypeDefTable, index), grTypeDefs); break;
    case kindEnum: module_item(At(t_.EnumTable, index), grEnums); break;
    case kindDeclare: module_item(At(t_.DeclareTable, index), grDeclares); break;
    case kindEvent: module_item(At(t_.EventTable, index), grEvents); break;
    case kindProcedure:
      if (const ProcedureRecord* r = At(t_.ProcedureTable, index)) {
        module_item(r, r->Kind >= procPropertySet ? grProperties : grProcedures);
        if (r->Kind < procEvent || r->Kind > procPropertyLet) f.Group = 0;
      }
      break;
    case kindControl:
      if (const ControlRecord* r = At(t_.ControlTable, index)) {
        f.Group = grControls;
        f.File = r->File;
      }
      break;
    case kindObject: {
      const int file_kind = FileKind(index);
      f.Group = file_kind == KindForm ? grForms : file_kind == KindClass ? grClasses : 0;
      f.File = index;
      break;
    }
    default:
      break;
  }
  return f;
}

const std::string& CrossReference::EntryName(int kind, int index, int context_file) {
  static const std::string kNoName;
  if (kind == kindObject)
    return index >= 1 && index < static_cast<int>(project_.Entries.size())
               ? project_.Entries[static_cast<std::size_t>(index)].ObjectName
               : kNoName;
  const int file = Facts(kind, index).File;
  const bool prefixed = Prefixed(file, context_file) && file >= 1 && file < static_cast<int>(project_.Entries.size());
  return out_.Names().Derived(prefixed ? 1 : 0, o_, project_, t_, kind, index, [&] {
    std::string name = out_.Names().Name(o_, project_, t_, kind, index);
    if (kind == kindProcedure) {
      const ProcedureRecord& r = t_.ProcedureTable[static_cast<std::size_t>(index)];
      if (r.Kind >= procPropertySet && o_.Naming[4] == 0)
        name += "(" + app_.vocabulary.ProcKindNames[static_cast<std::size_t>(r.Kind)] + ")";
    }
    if (prefixed) name = project_.Entries[static_cast<std::size_t>(file)].ObjectName + "." + name;
    return name;
  });
}

void CrossReference::Entries(std::size_t block, const std::vector<const std::string*>& entries, const char* after,
                             bool gap) {
  const int usable = UsableWidth(o_);
  const std::string_view joiner = after;
  if (o_.Compact != 0 && entries.size() <= 2) {
    std::size_t joined = joiner.size() + entries[0]->size();
    if (entries.size() == 2) joined += 5 + entries[1]->size();
    if (static_cast<int>(text_.size() - block + joined) < usable) {
      text_ += joiner;
      text_ += *entries[0];
      if (entries.size() == 2) {
        text_ += " and ";
        text_ += *entries[1];
      }
      text_ += CrLf;
      return;
    }
  }
  text_ += joiner;
  text_ += CrLf;
  if (gap) text_ += CrLf;
  std::size_t longest = 0;
  for (const std::string* e : entries) longest = std::max(longest, e->size());
  const std::size_t w = longest + 1;
  const int room = usable - static_cast<int>(o_.MarginText.size());
  const std::size_t per_line = std::max<std::size_t>(1, room > 0 ? static_cast<std::size_t>(room) / w : 0);
  // Each line is laid out in place and loses its trailing blanks at its end.
  std::size_t on_line = 0, line = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (on_line == 0) {
      line = text_.size();
      text_ += o_.MarginText;
      text_ += o_.MarginText;
    }
    AppendLeftAligned(text_, *entries[i], w);
    if (++on_line == per_line || i + 1 == entries.size()) {
      std::size_t end = text_.size();
      while (end > line && text_[end - 1] == ' ') --end;
      text_.resize(end);
      text_ += CrLf;
      on_line = 0;
    }
  }
}

std::string CrossReference::ByProcedure() {
  const bool procedure_mode = procedure_index_ != 0;
  if (!procedure_mode) SetAction(app_, host_, "Writing XRef Info by Routine");
  const std::string title = procedure_mode ? std::string() : Title("Procedure");
  const std::string& m = o_.MarginText;
  // The entries of one procedure by scope and group, gathered in one walk
  // of its reference list.
  std::array<std::array<std::vector<const std::string*>, kGroups + 1>, 2> found;
  for (int p : Procedures()) {
    const ProcedureRecord& proc = t_.ProcedureTable[static_cast<std::size_t>(p)];
    const int key = Key(proc.File);
    if (proc.UsesText.empty() || !Section(key, 1)) continue;
    // The blocks of a procedure are the same at every level that lists
    // them: written once, then repeated.
    if (const std::optional<std::string_view> kept = out_.KeptBlock(ReportOutput::kXrefByProcedure, Variant(), kindProcedure, p)) {
      if (kept->empty()) continue;
      BeginBlock(title);
      text_ += *kept;
      EndBlock();
      if (o_.Yield) {
        host_.Pause(10);
        if (app_.AbortFlag) return Result();
      }
      continue;
    }
    for (auto& scope : found)
      for (auto& group : scope) group.clear();
    const std::string& uses = proc.UsesText;
    for (std::size_t at = 0; at + 3 <= uses.size(); at += 3) {
      const int kind = static_cast<unsigned char>(uses[at]);
      const int index = CodeIndex(std::string_view(uses).substr(at + 1, 2));
      const ItemFacts f = Facts(kind, index);
      if (f.Group == 0 || !Flag(key, f.Scope, f.Group)) continue;
      found[static_cast<std::size_t>(f.Scope)][static_cast<std::size_t>(f.Group)].push_back(&EntryName(kind, index, proc.File));
    }
    bool first = true;
    std::size_t start = std::string::npos;  // where the procedure's blocks start in text_
    for (int scope : kScopeOrder)
      for (int group = 1; group <= kGroups; ++group) {
        const auto& entries = found[static_cast<std::size_t>(scope)][static_cast<std::size_t>(group)];
        if (entries.empty()) continue;
        const std::size_t block = BeginBlock(title);
        if (start == std::string::npos) start = block;
        text_ += CrLf;
        if (first) {
          const std::string& name = EntryName(kindProcedure, p, proc.File);
          text_ += m;
          text_ += CrLf;
          text_ += m;
          text_ += name;
          text_ += " References";
          text_ += CrLf;
          text_ += m;
          text_.append(name.size() + 11, '=');
          text_ += CrLf2;
          first = false;
        }
        text_ += m;
        Heading(group, scope);
        Entries(block, entries, ": ", false);
        if (o_.Yield) {
          host_.Pause(10);
          if (app_.AbortFlag) return Result();
        }
      }
    out_.KeepBlock(ReportOutput::kXrefByProcedure, Variant(), kindProcedure, p,
                   start == std::string::npos ? std::string_view() : std::string_view(text_).substr(start));
    EndBlock();
  }
  return Result();
}

std::string CrossReference::ByItem() {
  const bool procedure_mode = procedure_index_ != 0;
  if (!procedure_mode) SetAction(app_, host_, "Writing XRef Info by Item");
  const std::string title = procedure_mode ? std::string() : Title("Item");
  const std::string& m = o_.MarginText;
  std::vector<const std::string*> entries;
  bool group_started = false;

  // One item of a group: listed when it is referenced and the options of its
  // file ask for it.
  auto item = [&](int kind, int index, int scope, int group, const std::string& xref) {
    if (xref.empty()) return;
    const ItemFacts f = Facts(kind, index);
    if (f.Group != group || f.Scope != scope) return;
    const int key = Key(f.File);
    if (!Section(key, 2) || !Flag(key, scope, 11 + group)) return;
    if (kind == kindProcedure && t_.ProcedureTable[static_cast<std::size_t>(index)].Referenced == 0) return;
    // The item's line and entries are the same at every level that lists
    // them: worked out once, then repeated. With Compact, whether the
    // entries join the line depends on the heading before it, so they are
    // worked out where they stand.
    const bool repeatable = o_.Compact == 0;
    std::optional<std::string_view> kept;
    if (repeatable) kept = out_.KeptBlock(ReportOutput::kXrefByItem, Variant(), kind, index);
    if (!kept) {
      entries.clear();
      for (std::size_t at = 0; at + 3 <= xref.size(); at += 3) {
        const int ref_kind = static_cast<unsigned char>(xref[at]);
        if (ref_kind == 0) continue;
        entries.push_back(&EntryName(ref_kind, CodeIndex(std::string_view(xref).substr(at + 1, 2)), f.File));
      }
    }
    if (kept ? kept->empty() : entries.empty()) {
      if (!kept && repeatable) out_.KeepBlock(ReportOutput::kXrefByItem, Variant(), kind, index, {});
      return;
    }
    const std::size_t block = BeginBlock(title);
    text_ += m;
    text_ += CrLf;
    if (!group_started && !procedure_mode) {
      text_ += m;
      const std::size_t heading = Heading(group, scope);
      text_ += CrLf;
      text_ += m;
      text_.append(heading, '=');
      text_ += CrLf2;
    }
    group_started = true;
    if (kept) {
      text_ += *kept;
      EndBlock();
      return;
    }
    const std::size_t start = text_.size();
    text_ += m;
    text_ += EntryName(kind, index, f.File);
    text_ += " is referenced in";
    Entries(block, entries, " ", true);
    if (repeatable) out_.KeepBlock(ReportOutput::kXrefByItem, Variant(), kind, index, std::string_view(text_).substr(start));
    EndBlock();
  };
  // Every item of a table, or those of one file.
  auto each = [&](const auto& table, const PerFileIndex& per_file, int kind, int scope, int group) {
    if (file_index_ == 0) {
      for (int k = 1; k < static_cast<int>(table.size()); ++k) item(kind, k, scope, group, table[static_cast<std::size_t>(k)].XrefText);
    } else if (file_index_ < static_cast<int>(per_file.Rows.size())) {
      const auto& rows = per_file.Rows[static_cast<std::size_t>(file_index_)];
      for (std::size_t r = 1; r < rows.size(); ++r) item(kind, rows[r], scope, group, table[static_cast<std::size_t>(rows[r])].XrefText);
    }
  };

  if (procedure_mode) {
    const ProcedureRecord& r = t_.ProcedureTable[static_cast<std::size_t>(procedure_index_)];
    item(kindProcedure, procedure_index_, ScopeOf(r.IsPublic), grProcedures, r.XrefText);
    return Result();
  }
  for (int scope : kScopeOrder)
    for (int group = 1; group <= kGroups; ++group) {
      group_started = false;
      switch (group) {
        case grConstants: each(t_.ConstantTable, t_.FileConstantIndex, kindConstant, scope, group); break;
        case grVariables: each(t_.VariableTable, t_.FileVariableIndex, kindVariable, scope, group); break;
        case grTypeDefs: each(t_.TypeDefTable, t_.FileTypeDefIndex, kindTypeDef, scope, group); break;
        case grEnums: each(t_.EnumTable, t_.FileEnumIndex, kindEnum, scope, group); break;
        case grDeclares: each(t_.DeclareTable, t_.FileDeclareIndex, kindDeclare, scope, group); break;
        case grProcedures:
        case grProperties: each(t_.ProcedureTable, t_.FileProcedureIndex, kindProcedure, scope, group); break;
        case grEvents: each(t_.EventTable, t_.FileEventIndex, kindEvent, scope, group); break;
        case grControls: each(t_.ControlTable, t_.FormControlIndex, kindControl, scope, group); break;
        case grForms:
        case grClasses:
          for (int file = file_index_ == 0 ? 1 : file_index_;
               file <= (file_index_ == 0 ? project_.CodeFileCount : file_index_) &&
               file < static_cast<int>(project_.Entries.size());
               ++file)
            item(kindObject, file, scope, group, project_.Entries[static_cast<std::size_t>(file)].XrefText);
          break;
        default: break;
      }
    }
  return Result();
}

}  // namespace

std::string XRefProcSection(App& app, Host& host, const Project& project, const NameTables& tables, int file_index,
                            int procedure_index, ReportOutput& out) {
  return CrossReference(app, host, project, tables, file_index, procedure_index, out).ByProcedure();
}

std::string XRefItemSection(App& app, Host& host, const Project& project, const NameTables& tables, int file_index,
                            int procedure_index, ReportOutput& out) {
  return CrossReference(app, host, project, tables, file_index, procedure_index, out).ByItem();
}

}  // namespace tlx
