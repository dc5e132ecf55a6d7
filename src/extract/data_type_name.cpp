// The words of data types (see data_type_name.h).
#include "extract/data_type_name.h"

#include <array>
#include <string_view>
#include <vector>

#include "app/vocabulary.h"

namespace tlx {

namespace {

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
    const std::string kind = "(" + DefaultVocabulary().FileKindNames[static_cast<std::size_t>(ObjectKindOf(project, k))] + ")";
    return NameAt(tables.ObjectNameTable, k) + kind;
  }
  if (code > dtEnumBase) return NameAt(tables.EnumTable, code - dtEnumBase) + "(Enum)";
  if (code > dtTypeDefBase) return NameAt(tables.TypeDefTable, code - dtTypeDefBase) + "(UDT)";
  if (code == dtFixedString) return "Fixed Length String";
  if (code == dtControl) return DefaultVocabulary().FileKindNames[KindCustomControl];
  if (code >= 0 && code < static_cast<int>(kTypeWords.size())) return std::string(kTypeWords[static_cast<std::size_t>(code)]);
  return "";
}

}  // namespace tlx
