/*
 * Checks DataTypeName's fixed words, special codes and project items, including indexes past a
 * table's end.
 */
#include "extract/data_type_name.h"

#include <gtest/gtest.h>

#include <utility>

namespace tlx {

TEST(DataTypeName, WordsAndProjectItems) {
  Project project;
  NameTables tables;
  project.FormCount = 2;
  project.ClassCount = 1;
  // Slot 0 stays empty; object 4 lies past the 2 forms and 1 class, so it counts as a module.
  tables.ObjectNameTable = {{}, {"Form1", KindForm}, {"Form2", KindForm}, {"Class1", KindClass}, {"Globals", KindModule}};
  tables.TypeDefTable.resize(4);
  tables.TypeDefTable[3].Name = "Point";
  tables.EnumTable.resize(2);
  tables.EnumTable[1].Name = "Colour";
  tables.ExternalClassTable.Records.push_back({1, "Recordset", 1});
  // Object 9 has no name record yet keeps its kind, giving "(Module)"; 23 lies past the word
  // table.
  const std::pair<int, const char*> cases[] = {
      {-1, "Fixed Length String"}, {0, "Unknown"}, {6, "String"}, {12, "Collection"}, {13, "Unresolved UDT"},
      {17, "Control"}, {20, "OLE"}, {22, "Any"}, {dtTypeDefBase + 3, "Point(UDT)"}, {dtEnumBase + 1, "Colour(Enum)"},
      {dtObjectBase + 2, "Form2(Form)"}, {dtObjectBase + 3, "Class1(Class)"},
      {dtObjectBase + 4, "Globals(Module)"}, {dtObjectBase + 9, "(Module)"},
      {dtExternalClassBase + 1, "Recordset"}, {23, ""}};
  for (const auto& [code, name] : cases) EXPECT_EQ(DataTypeName(project, tables, code), name) << code;
}

}  // namespace tlx
