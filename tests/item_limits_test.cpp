// Projects past the sizes the tables were once built for: more user-defined
// types, enums and external classes than the data-type codes of one kind once
// had room for, and a procedure with a hundred thousand labels.
#include <gtest/gtest.h>

#include <string>

#include "analysed_project.h"
#include "reports/item_names.h"

namespace tlx {

namespace {

class LargeProjectTest : public test::AnalysedProjectFixture {
 protected:
  // Reads and analyses the project p/name.vbp of the test's directory.
  void Analyse(const std::string& name) {
    project.Spec.Path = dir / ("p/" + name + ".vbp");
    ASSERT_TRUE(GetVBProject(app, host, project, false));
    SelectAnalysisMode(app.options, project);
    ASSERT_TRUE(AnalyzeProject(app, host, project, tables));
  }
  template <class Record>
  const Record& Item(const std::vector<Record>& table, std::string_view name) {
    const int k = Find(table, name);
    return table[static_cast<std::size_t>(k)];
  }
  template <class Record>
  int Find(const std::vector<Record>& table, std::string_view name) {
    for (std::size_t k = table.size(); k-- > 1;)
      if (table[k].Name == name) return static_cast<int>(k);
    ADD_FAILURE() << "no item " << name;
    return 0;
  }
};

class ManyTypesTest : public LargeProjectTest, public ::testing::WithParamInterface<int> {
 protected:
  // Types.bas declares n Types (each with one member, the last one's typed by
  // the last Enum) and n Enums; Main.bas
  // uses the last of each, and declares variables of n classes no file of
  // the project defines.
  void WriteProject(int n) {
    std::string types;
    types.reserve(static_cast<std::size_t>(n) * 80);
    types += "Attribute VB_Name = \"Types\"\r\nOption Explicit\r\n";
    for (int k = 1; k <= n; ++k) {
      const std::string id = std::to_string(k);
      types += "Public Type T" + id + "\r\n  M" + id + (k == n ? " As E" + id : " As Long") + "\r\nEnd Type\r\n";
      types += "Public Enum E" + id + "\r\n  V" + id + "\r\nEnd Enum\r\n";
    }
    const std::string last = std::to_string(n);
    std::string main = "Attribute VB_Name = \"Main\"\r\nOption Explicit\r\n";
    for (int k = 1; k <= n; ++k) main += "Public gx" + std::to_string(k) + " As Ext" + std::to_string(k) + "\r\n";
    main += "Public gt As T" + last + "\r\nPublic ge As E" + last +
            "\r\n"
            "Sub Main()\r\n"
            "  gt.M" + last + " = V" + last + "\r\n"
            "  ge = V" + last + "\r\n"
            "  Set gx" + last + " = Nothing\r\n"
            "End Sub\r\n";
    test::WriteFile(dir / "p/Types.bas", types);
    test::WriteFile(dir / "p/Main.bas", main);
    test::WriteFile(dir / "p/Many.vbp",
                    "Type=Exe\r\nModule=Types; Types.bas\r\nModule=Main; Main.bas\r\nStartup=\"Sub Main\"\r\n"
                    "Name=\"Many\"\r\n");
  }
};

TEST_P(ManyTypesTest, EveryItemKeepsItsKind) {
  const int n = GetParam();
  WriteProject(n);
  Analyse("Many");
  ASSERT_EQ(project.ItemCounts[icTypeDefs], n);
  ASSERT_EQ(project.ItemCounts[icEnums], n);

  const std::string last = std::to_string(n), before = std::to_string(n - 1);
  EXPECT_NE(Item(tables.TypeDefTable, "T" + last).RefCount, 0);
  EXPECT_EQ(DataTypeName(project, tables, Item(tables.TypeMemberTable, "M" + last).DataType), "E" + last + "(Enum)");
  EXPECT_NE(Item(tables.EnumTable, "E" + last).RefCount, 0);
  EXPECT_NE(Item(tables.EnumMemberTable, "V" + last).RefCount, 0);
  EXPECT_EQ(Item(tables.TypeDefTable, "T" + before).RefCount, 0);
  EXPECT_EQ(Item(tables.EnumTable, "E" + before).RefCount, 0);
  EXPECT_EQ(Item(tables.EnumMemberTable, "V" + before).RefCount, 0);

  EXPECT_EQ(DataTypeName(project, tables, Item(tables.VariableTable, "gt").DataType), "T" + last + "(UDT)");
  EXPECT_EQ(DataTypeName(project, tables, Item(tables.VariableTable, "ge").DataType), "E" + last + "(Enum)");
  EXPECT_EQ(DataTypeName(project, tables, Item(tables.VariableTable, "gx" + last).DataType), "Ext" + last);
  EXPECT_NE(Item(tables.VariableTable, "gx" + last).RefCount, 0);
  EXPECT_EQ(Item(tables.VariableTable, "gx" + before).RefCount, 0);
}

// A label jumped to is referenced and one never jumped to is not, however
// many labels the procedure has.
TEST_F(LargeProjectTest, HundredThousandLabelsInOneProcedure) {
  const int n = 100000;
  std::string main = "Attribute VB_Name = \"Main\"\r\nSub Main()\r\n  GoTo L" + std::to_string(n) + "\r\n";
  main.reserve(static_cast<std::size_t>(n) * 20);
  for (int k = 1; k <= n; ++k) main += "L" + std::to_string(k) + ": x = " + std::to_string(k % 7) + "\r\n";
  main += "End Sub\r\n";
  test::WriteFile(dir / "p/Main.bas", main);
  test::WriteFile(dir / "p/Labels.vbp", "Type=Exe\r\nModule=Main; Main.bas\r\nStartup=\"Sub Main\"\r\n");
  Analyse("Labels");
  EXPECT_EQ(project.ItemCounts[icLabels], n);
  EXPECT_NE(Item(tables.LabelTable, "L" + std::to_string(n)).RefCount, 0);
  EXPECT_EQ(Item(tables.LabelTable, "L" + std::to_string(n - 1)).RefCount, 0);
}

INSTANTIATE_TEST_SUITE_P(Counts, ManyTypesTest, ::testing::Values(10001, 100000),
                         [](const auto& info) { return std::to_string(info.param); });

}  // namespace

}  // namespace tlx
