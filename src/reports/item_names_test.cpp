#include "reports/item_names.h"

#include <gtest/gtest.h>

namespace tlx {

TEST(DataTypeName, WordsAndProjectItems) {
  Project project;
  NameTables tables;
  project.FormCount = 2;
  project.ClassCount = 1;
  tables.ObjectNameTable = {{}, {"Form1", KindForm}, {"Form2", KindForm}, {"Class1", KindClass}, {"Globals", KindModule}};
  tables.TypeDefTable.resize(4);
  tables.TypeDefTable[3].Name = "Point";
  tables.EnumTable.resize(2);
  tables.EnumTable[1].Name = "Colour";
  tables.ExternalClassTable.Records.push_back({1, "Recordset", 1});
  const std::pair<int, const char*> cases[] = {
      {-1, "Fixed Length String"}, {0, "Unknown"}, {6, "String"}, {12, "Collection"}, {13, "Unresolved UDT"},
      {17, "Control"}, {20, "OLE"}, {22, "Any"}, {10003, "Point(UDT)"}, {20001, "Colour(Enum)"},
      {30002, "Form2(Form)"}, {30003, "Class1(Class)"}, {30004, "Globals(Module)"}, {30009, "(Module)"},
      {40001, "Recordset"}, {23, ""}};
  for (const auto& [code, name] : cases) EXPECT_EQ(DataTypeName(project, tables, code), name) << code;
}

}  // namespace tlx
