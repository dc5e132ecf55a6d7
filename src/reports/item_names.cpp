// Item and type names (see item_names.h).
#include "reports/item_names.h"

#include <array>
#include <string_view>

#include "app/vocabulary.h"
#include "text/collate.h"

namespace tlx {

namespace {

const Vocabulary& Words() {
  static const Vocabulary vocabulary = [] {
    Vocabulary v;
    FillVocabulary(v);
    return v;
  }();
  return vocabulary;
}

// The words of codes 0 to 22; 17 is the file-kind word of a control.
constexpr std::array<std::string_view, 23> kTypeWords = {
    "Unknown", "Integer",  "Long",     "Currency", "Single",      "Double",  "String", "Date",
    "Variant", "Object",   "Boolean",  "Byte",     "Collection",  "UDT",     "User Object",
    "Nothing", "Form",     "",         "Project",  "Property",    "OLE",     "Enum",   "Any"};

// The file kind of object k: its place among the code files, which come
// forms first, then user controls, property pages, user documents, classes
// and modules.
int ObjectKindOf(const Project& project, int k) {
  const int counts[] = {project.FormCount, project.UserControlCount, project.PropPageCount,
                        project.UserDocCount, project.ClassCount};
  int last = 0;
  for (int kind = KindForm; kind <= KindClass; ++kind) {
    last += counts[kind - 1];
    if (k <= last) return kind;
  }
  return KindModule;
}

template <class Record>
std::string NameAt(const std::vector<Record>& table, int k) {
  return k >= 1 && k < static_cast<int>(table.size()) ? table[static_cast<std::size_t>(k)].Name : std::string();
}

}  // namespace

std::string DataTypeName(const Project& project, const NameTables& tables, int code) {
  if (code == dtUnresolvedName) return "Unresolved UDT";
  if (code > dtExternalClassBase) {
    const auto& records = tables.ExternalClassTable.Records;
    const int k = code - dtExternalClassBase;
    return k < static_cast<int>(records.size()) ? records[static_cast<std::size_t>(k)].Name : std::string();
  }
  if (code > dtObjectBase) {
    const int k = code - dtObjectBase;
    const std::string kind = "(" + Words().FileKindNames[static_cast<std::size_t>(ObjectKindOf(project, k))] + ")";
    return NameAt(tables.ObjectNameTable, k) + kind;
  }
  if (code > dtEnumBase) return NameAt(tables.EnumTable, code - dtEnumBase) + "(Enum)";
  if (code > dtTypeDefBase) return NameAt(tables.TypeDefTable, code - dtTypeDefBase) + "(UDT)";
  if (code == dtFixedString) return "Fixed Length String";
  if (code == dtControl) return Words().FileKindNames[KindCustomControl];
  if (code >= 0 && code < static_cast<int>(kTypeWords.size())) return std::string(kTypeWords[static_cast<std::size_t>(code)]);
  return "";
}

namespace {

enum NamePart { partCondition = 1, partScope, partProcKind, partDataType, partControlClass, partLibrary };

// The Naming digit of each part (digit 1, class names, is the callers').
constexpr int kPartDigit[] = {0, 2, 3, 4, 5, 6, 7};

std::string ListName(const NameList& list, int id) {
  return id >= 1 && id < static_cast<int>(list.Records.size()) ? list.Records[static_cast<std::size_t>(id)].Name
                                                                : std::string();
}

struct NameBuilder {
  const Options& options;
  std::string name;
  std::string parts[7];

  bool Wanted(int part) const { return options.Naming[static_cast<std::size_t>(kPartDigit[part])] != 0; }
  // Sets a part the Naming option shows; its text is worked out only then.
  template <class Text>
  void Set(int part, Text text) {
    if (Wanted(part)) parts[part] = text();
  }
  std::string Text() const {
    std::string joined;
    for (int part = partCondition; part <= partLibrary; ++part) {
      if (parts[part].empty()) continue;
      if (!joined.empty()) joined += '.';
      joined += parts[part];
    }
    return joined.empty() ? name : name + "(" + joined + ")";
  }
};

std::string Scope(std::int32_t is_public) { return Words().ScopeNames[is_public != 0 ? 1 : 0]; }
std::string Static(std::int32_t is_static, const std::string& text) {
  return is_static != 0 ? "Static." + text : text;
}
std::string New(std::int32_t is_new, const std::string& text) { return is_new != 0 ? "New." + text : text; }
std::string ProcKindName(int kind) {
  const auto& names = Words().ProcKindNames;
  return kind >= 1 && kind < static_cast<int>(names.size()) ? names[static_cast<std::size_t>(kind)] : std::string();
}

template <class Record>
const Record* At(const std::vector<Record>& table, int k) {
  return k >= 1 && k < static_cast<int>(table.size()) ? &table[static_cast<std::size_t>(k)] : nullptr;
}

}  // namespace

std::string ConstructName(const Options& options, const Project& project, const NameTables& t, int kind, int index) {
  NameBuilder b{options, {}, {}};
  auto condition = [&](std::int32_t cc) {
    if (!b.Wanted(partCondition)) return;
    std::string text = ListName(project.CompileConstantTable, cc);
    if (!EqualsNoCase(text, "None")) b.parts[partCondition] = std::move(text);
  };
  auto type = [&](int code) { return DataTypeName(project, t, code); };
  auto array = [](const std::string& name, std::int32_t array_kind) { return array_kind != 0 ? name + "()" : name; };
  switch (kind) {
    case kindControl:
      if (const ControlRecord* r = At(t.ControlTable, index)) {
        b.name = r->Instances >= 2 ? r->Name + "()" : r->Name;
        b.Set(partControlClass, [&]() -> std::string { return ListName(t.ControlTypeTable, r->ControlType); });
      }
      break;
    case kindConstant:
    case kindLocalConstant:
      if (const ConstantRecord* r = At(kind == kindConstant ? t.ConstantTable : t.LocalConstantTable, index)) {
        b.name = r->Name;
        condition(r->CcState);
        b.Set(partScope, [&]() -> std::string {
          return kind == kindConstant ? Scope(r->IsPublic) : Words().ScopeNames[2];
        });
      }
      break;
    case kindVariable:
    case kindLocalVariable:
      if (const VariableRecord* r = At(kind == kindVariable ? t.VariableTable : t.LocalVariableTable, index)) {
        b.name = array(r->Name, r->ArrayKind);
        condition(r->CcState);
        b.Set(partScope, [&]() -> std::string {
          return Static(r->IsStatic, kind == kindVariable ? Scope(r->IsPublic) : Words().ScopeNames[2]);
        });
        b.Set(partDataType, [&]() -> std::string { return New(r->IsNew, type(r->DataType)); });
      }
      break;
    case kindTypeDef:
    case kindEnum:
      if (const TypeDefRecord* r = At(kind == kindTypeDef ? t.TypeDefTable : t.EnumTable, index)) {
        b.name = r->Name;
        condition(r->CcState);
        b.Set(partScope, [&]() -> std::string { return Scope(r->IsPublic); });
      }
      break;
    case kindDeclare:
      if (const DeclareRecord* r = At(t.DeclareTable, index)) {
        b.name = r->Name;
        condition(r->CcState);
        b.Set(partProcKind, [&]() -> std::string { return ProcKindName(r->Kind); });
        b.Set(partScope, [&]() -> std::string { return Scope(r->IsPublic); });
        if (r->DataType != 0) b.Set(partDataType, [&]() -> std::string { return type(r->DataType); });
        b.Set(partLibrary, [&]() -> std::string { return ListName(t.DllTable, r->Dll); });
      }
      break;
    case kindEvent:
      if (const EventRecord* r = At(t.EventTable, index)) {
        b.name = r->Name;
        condition(r->CcState);
        b.Set(partScope, [&]() -> std::string { return Scope(r->IsPublic); });
      }
      break;
    case kindProcedure:
      if (const ProcedureRecord* r = At(t.ProcedureTable, index)) {
        b.name = r->Name;
        condition(r->CcState);
        b.Set(partProcKind, [&]() -> std::string { return ProcKindName(r->Kind); });
        if (r->DeclaredReturnType != 0)
          b.Set(partDataType, [&]() -> std::string { return type(r->DeclaredReturnType); });
        b.Set(partScope, [&]() -> std::string { return Static(r->IsStatic, Scope(r->IsPublic)); });
      }
      break;
    case kindArgument:
      if (const ArgumentRecord* r = At(t.ArgumentTable, index)) {
        b.name = array(r->Name, r->ArrayKind);
        b.Set(partDataType, [&]() -> std::string { return type(r->DataType); });
      }
      break;
    case kindLabel:
      if (const LabelRecord* r = At(t.LabelTable, index)) b.name = r->Name;
      break;
    default:
      break;
  }
  return b.Text();
}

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

const std::string& ItemNameMemo::None() {
  static const std::string none;  // no table holds such an item
  return none;
}

const std::string* ItemNameMemo::Keep(Names& names, int index, std::string name) {
  const auto at = static_cast<std::size_t>(index);
  if (at >= names.size()) names.resize(at + 1, nullptr);
  names[at] = &store_.emplace_back(std::move(name));
  return names[at];
}

const std::string& ItemNameMemo::Name(const Options& options, const Project& project, const NameTables& tables,
                                      int kind, int index) {
  Serve(options, project, tables);
  if (kind < 0 || kind >= kKinds || index < 1) return None();
  Names& names = names_[static_cast<std::size_t>(kind)];
  if (const std::string* name = Slot(names, index)) return *name;
  return *Keep(names, index, ConstructName(options, project, tables, kind, index));
}

}  // namespace tlx
