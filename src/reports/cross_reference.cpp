// The cross-reference sections (see cross_reference.h).
#include "reports/cross_reference.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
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
// The places of the groups in report order: the Public groups, then the
// Private ones.
constexpr int kPlaces = 2 * kGroups;
constexpr int PlaceOf(int scope, int group) { return (scope == kPublic ? 0 : kGroups) + group - 1; }
using PlaceStarts = std::array<std::size_t, kPlaces + 1>;

// Puts what was gathered with its place into place order, keeping the
// order of gathering within a place (a counting sort: linear however long
// the list); gives where each place starts in sorted, and where the last
// ends.
template <class T>
PlaceStarts InPlaceOrder(const std::vector<std::pair<int, T>>& gathered, std::vector<T>& sorted) {
  PlaceStarts starts{};
  for (const auto& entry : gathered) ++starts[static_cast<std::size_t>(entry.first) + 1];
  for (std::size_t place = 1; place <= kPlaces; ++place) starts[place] += starts[place - 1];
  PlaceStarts next = starts;
  sorted.resize(gathered.size());
  for (const auto& [place, value] : gathered) sorted[next[static_cast<std::size_t>(place)]++] = value;
  return starts;
}

// An item of a table (or an object, by its file) and its reference list.
struct ItemRef {
  int Kind = 0;
  int Index = 0;
  const std::string* Xref = nullptr;
};

// What the sections need to know of one referenced or referencing item.
struct ItemFacts {
  int Group;  // 0: not listed in either section
  int Scope;
  int File;
};

// What the sections know of one item once it has been mentioned: its facts
// and its names as listed, without and with its object's name in front;
// all zero until then, so that a table of slots is made in one step.
struct ItemSlot {
  ItemFacts Facts;
  bool Known;
  std::array<const std::string*, 2> Names;
  // The item's text in each section (by procedure, by item) and form of the
  // names (Variant), once written: the same at every level that lists it.
  // No data: not written yet.
  struct Block {
    const char* Data;
    std::size_t Size;
  };
  std::array<std::array<Block, 2>, 2> Blocks;
};
enum BlockSection { kByProcedure = 0, kByItem = 1 };

// The slots of the items by kind and index, kept for the whole report when
// the report keeps repeated blocks (every procedure and item is then looked
// at once however many levels list it), and the room of the lists a section
// gathers.
struct XrefMemo {
  const Options* ForOptions = nullptr;
  const Project* ForProject = nullptr;
  const NameTables* ForTables = nullptr;
  decltype(Options::Naming) Naming{};
  std::array<std::vector<ItemSlot>, kindBuiltIn + 1> Items;
  // The names a section lists after a heading: a procedure's references
  // gathered in the order of its list with their place, then in report
  // order; an item's references.
  std::vector<std::pair<int, const std::string*>> Found;
  std::vector<const std::string*> Ordered;
  // The items a section lists, gathered with their place, then in report
  // order.
  std::vector<std::pair<int, ItemRef>> Gathered;
  std::vector<ItemRef> Listed;

  // The blocks kept for the slots, one after another in texts of a fixed
  // room: a text never grows past its room, so a block never moves once
  // kept.
  std::vector<std::string> BlockTexts;
  std::string_view KeepText(std::string_view text) {
    constexpr std::size_t kRoom = 1 << 20;
    if (BlockTexts.empty() || BlockTexts.back().capacity() - BlockTexts.back().size() < text.size()) {
      BlockTexts.emplace_back();
      BlockTexts.back().reserve(std::max(kRoom, text.size()));
    }
    std::string& into = BlockTexts.back();
    const std::size_t at = into.size();
    into += text;
    return std::string_view(into.data() + at, text.size());
  }

  // Serves one set of options, project and tables; starts afresh for others.
  void Serve(const Options& o, const Project& project, const NameTables& tables) {
    if (ForOptions == &o && ForProject == &project && ForTables == &tables && Naming == o.Naming) return;
    ForOptions = &o;
    ForProject = &project;
    ForTables = &tables;
    Naming = o.Naming;
    for (auto& slots : Items) slots.clear();
    BlockTexts.clear();
  }
};

class CrossReference {
 public:
  CrossReference(App& app, Host& host, const Project& project, const NameTables& t, int file_index,
                 int procedure_index, ReportOutput& out)
      : app_(app), host_(host), o_(app.options), project_(project), t_(t), file_index_(file_index),
        procedure_index_(procedure_index), out_(out), text_(out.TakeText()),
        memo_(*[&] {
          XrefMemo* kept = out.KeptState<XrefMemo>(ReportOutput::kXrefState);
          keeps_blocks_ = kept != nullptr;
          if (kept) return kept;
          own_memo_ = std::make_unique<XrefMemo>();
          return own_memo_.get();
        }()) {
    memo_.Serve(o_, project_, t_);
  }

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
  // The item's slot in the memo; nullptr for an item outside its table or
  // of a kind the sections do not list.
  ItemSlot* Slot(int kind, int index) {
    if (kind < 0 || kind >= static_cast<int>(memo_.Items.size()) || index < 1) return nullptr;
    std::vector<ItemSlot>& slots = memo_.Items[static_cast<std::size_t>(kind)];
    if (static_cast<std::size_t>(index) < slots.size()) return &slots[static_cast<std::size_t>(index)];
    return FirstSlot(slots, kind, index);
  }
  // The slot when its kind has no table of slots yet: made for the whole
  // table at once.
  ItemSlot* FirstSlot(std::vector<ItemSlot>& slots, int kind, int index) {
    if (slots.empty()) slots.resize(TableSize(kind));
    return static_cast<std::size_t>(index) < slots.size() ? &slots[static_cast<std::size_t>(index)] : nullptr;
  }
  std::size_t TableSize(int kind) const {
    switch (kind) {
      case kindConstant: return t_.ConstantTable.size();
      case kindVariable: return t_.VariableTable.size();
      case kindTypeDef: return t_.TypeDefTable.size();
      case kindEnum: return t_.EnumTable.size();
      case kindDeclare: return t_.DeclareTable.size();
      case kindEvent: return t_.EventTable.size();
      case kindProcedure: return t_.ProcedureTable.size();
      case kindControl: return t_.ControlTable.size();
      case kindObject: return project_.Entries.size();
      default: return 0;
    }
  }
  // Facts, worked out once per item.
  ItemFacts KnownFacts(int kind, int index) { return KnownFacts(Slot(kind, index), kind, index); }
  ItemFacts KnownFacts(ItemSlot* slot, int kind, int index) {
    if (!slot) return Facts(kind, index);
    if (!slot->Known) {
      slot->Facts = Facts(kind, index);
      slot->Known = true;
    }
    return slot->Facts;
  }
  // The item's name as the sections list it; kept by the report's memo.
  const std::string& EntryName(int kind, int index, int context_file);
  // Which form of the names the section gives: 1 when every name carries
  // its object's name because the section is the project's, else 0 (the
  // same at file and procedure level).
  int Variant() const { return o_.Naming[1] == 2 && file_index_ == 0 ? 1 : 0; }
  // The block of an item written at another level of this report; nothing
  // when the report keeps no blocks (a section written on its own).
  std::optional<std::string_view> KeptBlock(BlockSection section, int kind, int index) {
    if (!keeps_blocks_) return std::nullopt;
    const ItemSlot* slot = Slot(kind, index);
    if (!slot) return std::nullopt;
    const ItemSlot::Block block = slot->Blocks[section][static_cast<std::size_t>(Variant())];
    if (block.Data == nullptr) return std::nullopt;
    return std::string_view(block.Data, block.Size);
  }
  void KeepBlock(BlockSection section, int kind, int index, std::string_view text) {
    if (!keeps_blocks_) return;
    if (ItemSlot* slot = Slot(kind, index)) {
      const std::string_view kept = memo_.KeepText(text);
      slot->Blocks[section][static_cast<std::size_t>(Variant())] = {kept.data(), kept.size()};
    }
  }
  bool Prefixed(int item_file, int context_file) const {
    const int digit = o_.Naming[1];
    return digit == 1 || (digit == 2 && (file_index_ == 0 || item_file != context_file));
  }

  // Starts a block of the section, after the section's title when it is
  // the first; the block is written straight into the section's text and
  // starts at the returned place.
  std::size_t BeginBlock() {
    if (!listed_) {
      AppendTitle();
      listed_ = true;
    }
    return text_.size();
  }
  // The entries after a heading, in the block that starts at block: on the
  // heading's line when Compact allows and they fit, else in columns below
  // it.
  void Entries(std::size_t block, const std::string* const* entries, std::size_t count, std::string_view after,
               bool gap);
  // Ends a block: the text goes to the report file once it has grown.
  void EndBlock() {
    if (text_.size() > kReportFlushSize) {
      out_.Write(text_);
      text_.clear();
    }
  }
  // Writes a block kept from another level of the report.
  void RepeatBlock(std::string_view kept) {
    BeginBlock();
    text_ += kept;
    EndBlock();
  }
  // False when the person asked to stop.
  bool Paused() {
    if (!o_.Yield) return true;
    host_.Pause(10);
    return !app_.AbortFlag;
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
  // The section's title, for the project or the file; none for a procedure.
  void AppendTitle() {
    if (procedure_index_ != 0) return;
    const std::string& name = file_index_ == 0 ? project_.Spec.FileName
                                               : project_.Entries[static_cast<std::size_t>(file_index_)].Spec.FileName;
    std::string title = "\xA7 ";
    title += name;
    title += ' ';
    title += title_what_;
    title += " Cross Reference";
    AppendFullWidthTitle(text_, o_, ToUpperCopy(title));
  }

  // Calls visit for each procedure concerned, in report order.
  template <class Visit>
  void EachProcedure(Visit visit) const {
    if (procedure_index_ != 0) {
      visit(procedure_index_);
    } else if (file_index_ == 0) {
      for (int p = 1; p < static_cast<int>(t_.ProcedureTable.size()); ++p)
        if (!visit(p)) return;
    } else if (file_index_ < static_cast<int>(t_.FileProcedureIndex.Rows.size())) {
      const auto& rows = t_.FileProcedureIndex.Rows[static_cast<std::size_t>(file_index_)];
      for (std::size_t r = 1; r < rows.size(); ++r)
        if (!visit(rows[r])) return;
    }
  }
  // Lists one procedure's references by scope and group; false when the
  // person asked to stop.
  bool ListUses(int p);

  App& app_;
  Host& host_;
  const Options& o_;
  const Project& project_;
  const NameTables& t_;
  int file_index_, procedure_index_;
  ReportOutput& out_;
  std::string text_;
  bool keeps_blocks_ = false;  // the memo is the report's: blocks are repeated
  std::unique_ptr<XrefMemo> own_memo_;  // serves a section written on its own
  XrefMemo& memo_;
  const char* title_what_ = "";
  bool listed_ = false;
};

ItemFacts CrossReference::Facts(int kind, int index) const {
  ItemFacts f{0, kPublic, 0};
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
  ItemSlot* slot = Slot(kind, index);
  const int file = KnownFacts(slot, kind, index).File;
  const bool prefixed = Prefixed(file, context_file) && file >= 1 && file < static_cast<int>(project_.Entries.size());
  if (slot && slot->Names[prefixed ? 1 : 0]) return *slot->Names[prefixed ? 1 : 0];
  // A property procedure shows its kind when procedure types are hidden.
  const ProcedureRecord* property = kind == kindProcedure ? At(t_.ProcedureTable, index) : nullptr;
  if (property && (property->Kind < procPropertySet || o_.Naming[4] != 0)) property = nullptr;
  const std::string& name =
      !prefixed && !property
          ? out_.Names().Name(o_, project_, t_, kind, index)
          : out_.Names().Derived(prefixed ? 1 : 0, o_, project_, t_, kind, index, [&] {
              std::string name = out_.Names().Name(o_, project_, t_, kind, index);
              if (property) name += "(" + app_.vocabulary.ProcKindNames[static_cast<std::size_t>(property->Kind)] + ")";
              if (prefixed) name = project_.Entries[static_cast<std::size_t>(file)].ObjectName + "." + name;
              return name;
            });
  if (slot) slot->Names[prefixed ? 1 : 0] = &name;
  return name;
}

void CrossReference::Entries(std::size_t block, const std::string* const* entries, std::size_t count,
                             std::string_view after, bool gap) {
  const int usable = UsableWidth(o_);
  if (o_.Compact != 0 && count <= 2) {
    std::size_t joined = after.size() + entries[0]->size();
    if (count == 2) joined += 5 + entries[1]->size();
    if (static_cast<int>(text_.size() - block + joined) < usable) {
      text_ += after;
      text_ += *entries[0];
      if (count == 2) {
        text_ += " and ";
        text_ += *entries[1];
      }
      text_ += CrLf;
      return;
    }
  }
  std::size_t longest = 0;
  for (std::size_t i = 0; i < count; ++i) longest = std::max(longest, entries[i]->size());
  const std::size_t w = longest + 1;
  const std::string& m = o_.MarginText;
  const int room = usable - static_cast<int>(m.size());
  const std::size_t per_line = std::max<std::size_t>(1, room > 0 ? static_cast<std::size_t>(room) / w : 0);
  const std::size_t lines = (count + per_line - 1) / per_line;
  // The text is laid out in place, in room made once for the longest it
  // can be: each line the margin twice, every entry but the last filled
  // with blanks to the column's width, the last as it is; the line then
  // loses its trailing blanks and ends.
  const std::size_t from = text_.size();
  text_.resize(from + after.size() + 4 + lines * (2 * m.size() + 2) + count * w);
  char* const begin = text_.data();
  char* at = begin + from;
  auto put = [&at](std::string_view piece) {
    std::memcpy(at, piece.data(), piece.size());
    at += piece.size();
  };
  put(after);
  put(gap ? CrLf2 : CrLf);
  for (std::size_t first = 0; first < count; first += per_line) {
    const std::size_t last = std::min(first + per_line, count) - 1;
    char* const line = at;
    put(m);
    put(m);
    for (std::size_t i = first; i < last; ++i) {
      put(*entries[i]);
      std::memset(at, ' ', w - entries[i]->size());
      at += w - entries[i]->size();
    }
    put(*entries[last]);
    while (at > line && at[-1] == ' ') --at;
    put(CrLf);
  }
  text_.resize(static_cast<std::size_t>(at - begin));
}

bool CrossReference::ListUses(int p) {
  const ProcedureRecord& proc = t_.ProcedureTable[static_cast<std::size_t>(p)];
  const int key = Key(proc.File);
  if (proc.UsesText.empty() || !Section(key, 1)) return true;
  // The blocks of a procedure are the same at every level that lists them:
  // written once, then repeated.
  if (const std::optional<std::string_view> kept = KeptBlock(kByProcedure, kindProcedure, p)) {
    if (kept->empty()) return true;
    RepeatBlock(*kept);
    return Paused();
  }
  // The entries in one walk of the reference list, each with its place,
  // then in place order keeping the list's order within a place.
  memo_.Found.clear();
  const std::string& uses = proc.UsesText;
  for (std::size_t at = 0; at + 3 <= uses.size(); at += 3) {
    const int kind = static_cast<unsigned char>(uses[at]);
    const int index = CodeIndex(std::string_view(uses).substr(at + 1, 2));
    const ItemFacts f = KnownFacts(kind, index);
    if (f.Group == 0 || !Flag(key, f.Scope, f.Group)) continue;
    memo_.Found.emplace_back(PlaceOf(f.Scope, f.Group), &EntryName(kind, index, proc.File));
  }
  const PlaceStarts starts = InPlaceOrder(memo_.Found, memo_.Ordered);

  const std::string& m = o_.MarginText;
  bool first = true;
  std::size_t start = std::string::npos;  // where the procedure's blocks start in text_
  for (int scope : kScopeOrder)
    for (int group = 1; group <= kGroups; ++group) {
      const auto place = static_cast<std::size_t>(PlaceOf(scope, group));
      const std::size_t count = starts[place + 1] - starts[place];
      if (count == 0) continue;
      const std::size_t block = BeginBlock();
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
      Entries(block, memo_.Ordered.data() + starts[place], count, ": ", false);
      if (!Paused()) return false;
    }
  KeepBlock(kByProcedure, kindProcedure, p,
            start == std::string::npos ? std::string_view() : std::string_view(text_).substr(start));
  EndBlock();
  return true;
}

std::string CrossReference::ByProcedure() {
  if (procedure_index_ == 0) SetAction(app_, host_, "Writing XRef Info by Routine");
  title_what_ = "Procedure";
  EachProcedure([&](int p) { return ListUses(p); });
  return Result();
}

std::string CrossReference::ByItem() {
  const bool procedure_mode = procedure_index_ != 0;
  if (!procedure_mode) SetAction(app_, host_, "Writing XRef Info by Item");
  title_what_ = "Item";
  const std::string& m = o_.MarginText;
  std::vector<const std::string*>& entries = memo_.Ordered;
  bool group_started = false;

  // One item of a group: listed when it is referenced and the options of its
  // file ask for it.
  auto item = [&](int kind, int index, int scope, int group, const std::string& xref) {
    if (xref.empty()) return;
    const ItemFacts f = KnownFacts(kind, index);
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
    if (repeatable) kept = KeptBlock(kByItem, kind, index);
    if (!kept) {
      entries.clear();
      for (std::size_t at = 0; at + 3 <= xref.size(); at += 3) {
        const int ref_kind = static_cast<unsigned char>(xref[at]);
        if (ref_kind == 0) continue;
        entries.push_back(&EntryName(ref_kind, CodeIndex(std::string_view(xref).substr(at + 1, 2)), f.File));
      }
    }
    if (kept ? kept->empty() : entries.empty()) {
      if (!kept && repeatable) KeepBlock(kByItem, kind, index, {});
      return;
    }
    const std::size_t block = BeginBlock();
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
    Entries(block, entries.data(), entries.size(), " ", true);
    if (repeatable) KeepBlock(kByItem, kind, index, std::string_view(text_).substr(start));
    EndBlock();
  };
  // The items of the section with a reference list, each with its place,
  // in one walk of each table (or of the file's rows), then put in place
  // order keeping the table's order within a place.
  std::vector<std::pair<int, ItemRef>>& gathered = memo_.Gathered;
  gathered.clear();
  auto gather = [&](int kind, int index, const std::string& xref) {
    if (xref.empty()) return;
    const ItemFacts f = KnownFacts(kind, index);
    if (f.Group != 0) gathered.emplace_back(PlaceOf(f.Scope, f.Group), ItemRef{kind, index, &xref});
  };
  auto each = [&](const auto& table, const PerFileIndex& per_file, int kind) {
    if (file_index_ == 0) {
      for (int k = 1; k < static_cast<int>(table.size()); ++k) gather(kind, k, table[static_cast<std::size_t>(k)].XrefText);
    } else if (file_index_ < static_cast<int>(per_file.Rows.size())) {
      const auto& rows = per_file.Rows[static_cast<std::size_t>(file_index_)];
      for (std::size_t r = 1; r < rows.size(); ++r) gather(kind, rows[r], table[static_cast<std::size_t>(rows[r])].XrefText);
    }
  };

  if (procedure_mode) {
    const ProcedureRecord& r = t_.ProcedureTable[static_cast<std::size_t>(procedure_index_)];
    item(kindProcedure, procedure_index_, ScopeOf(r.IsPublic), grProcedures, r.XrefText);
    return Result();
  }
  each(t_.ConstantTable, t_.FileConstantIndex, kindConstant);
  each(t_.VariableTable, t_.FileVariableIndex, kindVariable);
  each(t_.TypeDefTable, t_.FileTypeDefIndex, kindTypeDef);
  each(t_.EnumTable, t_.FileEnumIndex, kindEnum);
  each(t_.DeclareTable, t_.FileDeclareIndex, kindDeclare);
  each(t_.ProcedureTable, t_.FileProcedureIndex, kindProcedure);
  each(t_.EventTable, t_.FileEventIndex, kindEvent);
  each(t_.ControlTable, t_.FormControlIndex, kindControl);
  for (int file = file_index_ == 0 ? 1 : file_index_;
       file <= (file_index_ == 0 ? project_.CodeFileCount : file_index_) && file < static_cast<int>(project_.Entries.size());
       ++file)
    gather(kindObject, file, project_.Entries[static_cast<std::size_t>(file)].XrefText);
  const auto starts = InPlaceOrder(gathered, memo_.Listed);
  for (int scope : kScopeOrder)
    for (int group = 1; group <= kGroups; ++group) {
      group_started = false;
      const auto place = static_cast<std::size_t>(PlaceOf(scope, group));
      for (std::size_t i = starts[place]; i < starts[place + 1]; ++i) {
        const ItemRef& r = memo_.Listed[i];
        item(r.Kind, r.Index, scope, group, *r.Xref);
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
