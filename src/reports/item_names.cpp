// Item and type names (see item_names.h).
#include "reports/item_names.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "app/vocabulary.h"
#include "text/collate.h"

namespace tlx {

namespace {

const Vocabulary& Words() { return DefaultVocabulary(); }

// The values 1 to 6 index NameParts::lead, NameParts::word and kPartDigit, and AppendTo joins the
// parts in this enum order whatever order FillNameParts sets them in. Slot 0 is unused.
enum NamePart { partCondition = 1, partScope, partProcKind, partDataType, partControlClass, partLibrary };

// The Naming digit of each part (digit 1, class names, is the callers').
constexpr int kPartDigit[] = {0, 2, 3, 4, 5, 6, 7};

// Ids below 1 or past the end give an empty view, so a missing list entry shows nothing rather
// than failing. Record 0 is never read.
std::string_view ListName(const NameList& list, int id) {
  return id >= 1 && id < static_cast<int>(list.Records.size()) ? std::string_view(list.Records[static_cast<std::size_t>(id)].Name)
                                                                : std::string_view();
}

// The same guard as ListName, over the vocabulary's procedure-kind words.
std::string_view ProcKindName(int kind) {
  const auto& names = Words().ProcKindNames;
  return kind >= 1 && kind < static_cast<int>(names.size()) ? std::string_view(names[static_cast<std::size_t>(kind)])
                                                            : std::string_view();
}

// Gives null for 0 or an index past the table. FillNameParts then leaves base null, and the name
// comes out empty.
template <class Record>
const Record* At(const std::vector<Record>& table, int k) {
  return k >= 1 && k < static_cast<int>(table.size()) ? &table[static_cast<std::size_t>(k)] : nullptr;
}

// The pieces of one item's display name: the name its table holds, whether
// "()" follows it, and each fact the Naming option shows as a word after an
// optional lead ("Static.", "New."). The words are the vocabulary's and the
// tables'; only a data type is worked out, into type_text.
struct NameParts {
  // Holds options by reference, so a NameParts must not outlive the Options it was made with.
  explicit NameParts(const Options& o) : options(o) {}
  const Options& options;
  const std::string* base = nullptr;
  bool array = false;
  std::string_view lead[7], word[7];
  // Owns the data-type text because word[] holds only views. The string DataTypeName returns would
  // otherwise be gone before AppendTo reads it.
  std::string type_text;

  // Maps a part to its Naming digit. For example, partDataType is digit 5, so Naming "0000100"
  // shows only a data type.
  bool Wanted(int part) const { return options.Naming[static_cast<std::size_t>(kPartDigit[part])] != 0; }
  // An unwanted part keeps both lead and word empty, so its lead (for example "New.") disappears
  // along with its word.
  void Set(int part, std::string_view text, std::string_view before = {}) {
    if (!Wanted(part)) return;
    lead[part] = before;
    word[part] = text;
  }
  // True when the display name would be the table's name exactly: no part and no "()".
  bool Plain() const {
    for (int part = partCondition; part <= partLibrary; ++part)
      if (!lead[part].empty() || !word[part].empty()) return false;
    return !array;
  }
  // Appends the name as ConstructName gives it.
  void AppendTo(std::string& into) const {
    if (base) into += *base;
    if (array) into += "()";
    bool first = true;
    // Each shown part is written as lead plus word. For x (Static, Private, Long) this gives "x" +
    // "(" + "Static." + "Private" + "." + "Long" + ")" = "x(Static.Private.Long)".
    for (int part = partCondition; part <= partLibrary; ++part) {
      if (lead[part].empty() && word[part].empty()) continue;
      into += first ? '(' : '.';
      first = false;
      into += lead[part];
      into += word[part];
    }
    // The parenthesis closes only if some part opened it.
    if (!first) into += ')';
  }
};

// ScopeNames[1] is used for a nonzero flag and [0] for zero, with [2] for locals. Leads carry
// their own trailing dot so they join straight onto the word.
std::string_view ScopeWord(std::int32_t is_public) { return Words().ScopeNames[is_public != 0 ? 1 : 0]; }
std::string_view LocalWord() { return Words().ScopeNames[2]; }
std::string_view StaticLead(std::int32_t is_static) { return is_static != 0 ? "Static." : ""; }
std::string_view NewLead(std::int32_t is_new) { return is_new != 0 ? "New." : ""; }

void FillNameParts(NameParts& b, const Project& project, const NameTables& t, int kind, int index) {
  // Writes the word directly, with no lead. The condition named "None" (in any case) and an
  // out-of-range cc both leave the part empty.
  auto condition = [&](std::int32_t cc) {
    if (!b.Wanted(partCondition)) return;
    const std::string_view text = ListName(project.CompileConstantTable, cc);
    if (!EqualsNoCase(text, "None")) b.word[partCondition] = text;
  };
  // The data type part, worked out only when the Naming option shows it.
  auto type = [&](int code, std::string_view before = {}) {
    if (!b.Wanted(partDataType)) return;
    b.type_text = DataTypeName(project, t, code);
    b.Set(partDataType, b.type_text, before);
  };
  switch (kind) {
    case kindControl:
      if (const ControlRecord* r = At(t.ControlTable, index)) {
        b.base = &r->Name;
        // Two or more instances make a control array, shown with "()". For example, cmdGo with 3
        // instances gives "cmdGo()".
        b.array = r->Instances >= 2;
        b.Set(partControlClass, ListName(t.ControlTypeTable, r->ControlType));
      }
      break;
    case kindConstant:
    case kindLocalConstant:
      // Both constant kinds share one record type and differ only in table and scope word;
      // variables below work the same way.
      if (const ConstantRecord* r = At(kind == kindConstant ? t.ConstantTable : t.LocalConstantTable, index)) {
        b.base = &r->Name;
        condition(r->CcState);
        b.Set(partScope, kind == kindConstant ? ScopeWord(r->IsPublic) : LocalWord());
      }
      break;
    case kindVariable:
    case kindLocalVariable:
      if (const VariableRecord* r = At(kind == kindVariable ? t.VariableTable : t.LocalVariableTable, index)) {
        b.base = &r->Name;
        b.array = r->ArrayKind != 0;
        condition(r->CcState);
        b.Set(partScope, kind == kindVariable ? ScopeWord(r->IsPublic) : LocalWord(), StaticLead(r->IsStatic));
        type(r->DataType, NewLead(r->IsNew));
      }
      break;
    case kindTypeDef:
    case kindEnum:
      if (const TypeDefRecord* r = At(kind == kindTypeDef ? t.TypeDefTable : t.EnumTable, index)) {
        b.base = &r->Name;
        condition(r->CcState);
        b.Set(partScope, ScopeWord(r->IsPublic));
      }
      break;
    case kindDeclare:
      if (const DeclareRecord* r = At(t.DeclareTable, index)) {
        b.base = &r->Name;
        condition(r->CcState);
        b.Set(partProcKind, ProcKindName(r->Kind));
        b.Set(partScope, ScopeWord(r->IsPublic));
        // A zero data type (for example a Sub) adds no return-type part.
        if (r->DataType != 0) type(r->DataType);
        b.Set(partLibrary, ListName(t.DllTable, r->Dll));
      }
      break;
    case kindEvent:
      if (const EventRecord* r = At(t.EventTable, index)) {
        b.base = &r->Name;
        condition(r->CcState);
        b.Set(partScope, ScopeWord(r->IsPublic));
      }
      break;
    case kindProcedure:
      if (const ProcedureRecord* r = At(t.ProcedureTable, index)) {
        b.base = &r->Name;
        condition(r->CcState);
        b.Set(partProcKind, ProcKindName(r->Kind));
        if (r->DeclaredReturnType != 0) type(r->DeclaredReturnType);
        b.Set(partScope, ScopeWord(r->IsPublic), StaticLead(r->IsStatic));
      }
      break;
    case kindArgument:
      if (const ArgumentRecord* r = At(t.ArgumentTable, index)) {
        b.base = &r->Name;
        b.array = r->ArrayKind != 0;
        type(r->DataType);
      }
      break;
    case kindLabel:
      if (const LabelRecord* r = At(t.LabelTable, index)) b.base = &r->Name;
      break;
    // Any other kind leaves base null and so gives the empty name.
    default:
      break;
  }
}

}  // namespace

// Works the name out afresh on every call; ItemNameMemo is the caching path.
std::string ConstructName(const Options& options, const Project& project, const NameTables& t, int kind, int index) {
  NameParts parts(options);
  FillNameParts(parts, project, t, kind, index);
  std::string name;
  parts.AppendTo(name);
  return name;
}

// Clears every slot before the store, so no slot is left pointing at a freed string. Names handed
// out before a reset must not be used after it.
void ItemNameMemo::Reset(const Options& options, const Project& project, const NameTables& tables) {
  options_ = &options;
  project_ = &project;
  tables_ = &tables;
  naming_ = options.Naming;
  for (auto& names : names_) names.clear();
  for (auto& variant : derived_)
    for (auto& names : variant) names.clear();
  store_.clear();
}

// A function-local static, so references to it stay valid across Reset.
const std::string& ItemNameMemo::None() {
  static const std::string none;  // no table holds such an item
  return none;
}

// Grows to at least index + 1, doubling when that is larger. For example, size 41 with index 50
// becomes 82. New slots are null, meaning not named yet.
const std::string* ItemNameMemo::Set(Names& names, int index, const std::string* name) {
  const auto at = static_cast<std::size_t>(index);
  if (at >= names.size()) names.resize(std::max(at + 1, 2 * names.size()), nullptr);
  names[at] = name;
  return name;
}

// store_ is a deque, and emplace_back never moves existing elements, so pointers already given out
// stay valid.
const std::string* ItemNameMemo::Keep(Names& names, int index, std::string name) {
  return Set(names, index, &store_.emplace_back(std::move(name)));
}

const std::string& ItemNameMemo::Make(const Options& options, const Project& project, const NameTables& tables,
                                      int kind, int index) {
  // Bad kinds and indexes below 1 return None() without touching any slot.
  if (kind < 0 || kind >= kKinds || index < 1) return None();
  Names& names = names_[static_cast<std::size_t>(kind)];
  NameParts parts(options);
  FillNameParts(parts, project, tables, kind, index);
  // An item not found is not recorded, so a later request for it works the name out again.
  if (!parts.base) return None();
  // A name without facts is the table's own, which outlives the report.
  if (parts.Plain()) return *Set(names, index, parts.base);
  std::string name;
  parts.AppendTo(name);
  // A composed name is owned by store_ and lives until the next Reset.
  return *Keep(names, index, std::move(name));
}

}  // namespace tlx
