// The verdicts of a whole analysis on the cases that dead-code tools get
// wrong: every item of a fixture project with whether it ends referenced.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/options.h"
#include "run/run_pipeline.h"
#include "app/scripted_host.h"
#include "app/word_lists.h"
#include "project/project_reader.h"
#include "project_fixture.h"
#include "test_support.h"

namespace tlx {

namespace {

using WholeAnalysisTest = test::WholeAnalysisFixture;

class AnalysisVerdictsTest : public WholeAnalysisTest {
 protected:
  void SetUp() override {
    WholeAnalysisTest::SetUp();
    Analyse(test::SourcePath("tests/fixtures/verdicts/Verdicts.vbp"));
  }

  std::string FileOf(int file) const { return project.Entries[file].Spec.BaseName; }

  // "file.name" of every record of a table.
  template <class Record, class Count>
  void Expect(const char* kind, const std::vector<Record>& table,
              const std::vector<std::pair<std::string, int>>& expected, Count count) {
    for (const auto& [name, want] : expected) {
      SCOPED_TRACE(std::string(kind) + " " + name);
      int found = 0;
      for (std::size_t k = 1; k < table.size(); ++k) {
        if (name != ItemName(table[k])) continue;
        ++found;
        EXPECT_EQ(count(table[k], static_cast<int>(k)), want);
      }
      EXPECT_EQ(found, 1);
    }
  }

  template <class Record>
  std::string ItemName(const Record& r) const {
    if constexpr (requires { r.File; }) return FileOf(r.File) + "." + r.Name;
    else return r.Name;
  }
};

// 1 referenced, 0 not.
int Verdict(std::int64_t count) { return count != 0 ? 1 : 0; }

TEST_F(AnalysisVerdictsTest, ModuleLevelItems) {
  auto counted = [](const auto& r, int) { return Verdict(r.RefCount); };
  Expect("constant", tables.ConstantTable,
         {{"modMain.BASE_SIZE", 1},      // used in another constant
          {"modMain.TOTAL_SIZE", 1},
          {"modMain.ROWS", 1},           // used in an array bound only
          {"modMain.DEFAULT_NAME", 1},   // used as an Optional default only
          {"modMain.UNUSED_CONST", 0}},
         counted);
  Expect("variable", tables.VariableTable,
         {{"modMain.Grid", 1},
          {"modMain.Title", 1},  // written Title and Title$
          {"modMain.Spare", 1},  // assigned on a numbered line
          {"Widget.mSize", 1}},
         counted);
  Expect("enum", tables.EnumTable, {{"modMain.Color", 1}}, counted);
  Expect("enum member", tables.EnumMemberTable, {{"Red", 1}, {"Green", 0}}, counted);
  Expect("type", tables.TypeDefTable, {{"modMain.Point", 1}}, counted);
  Expect("declare", tables.DeclareTable,
         {{"modMain.GetFocus", 1},
          {"modMain.SetTimer", 1},
          {"modMain.GetTickCount", 0}},  // called only from a dead procedure
         counted);
  Expect("control", tables.ControlTable,
         {{"frmMain.Text1", 1},  // used only from another form
          {"frmMain.Text2", 0}},
         counted);
}

TEST_F(AnalysisVerdictsTest, Procedures) {
  auto live = [this](const ProcedureRecord& r, int p) {
    return Verdict(r.Referenced) | Verdict(tables.ProcedureEntryFlags[p]);
  };
  // Helper in modMain is private; the call in modOther binds to modOther's
  // public Helper. Spin and the Let of Size are reached only through an
  // object variable typed by Set ... = New Widget.
  std::vector<std::pair<std::string, int>> expected = {
      {"modMain.Main", 1},   {"modMain.Describe", 1}, {"modMain.DeadOne", 0}, {"modOther.RunOther", 1},
      {"modOther.Helper", 1}, {"Widget.Spin", 1},     {"Widget.Idle", 0},     {"frmOther.Form_Load", 1},
      {"modMain.TimerProc", 1},  // a callback: AddressOf TimerProc
      {"modOther.PingA", 0},  {"modOther.PingB", 0},  // call each other, nothing calls them
  };
  Expect("procedure", tables.ProcedureTable, expected, live);
  int private_helper = 0, get = 0, let = 0;
  for (int p = 1; p < static_cast<int>(tables.ProcedureTable.size()); ++p) {
    const ProcedureRecord& r = tables.ProcedureTable[p];
    if (r.Name == "Helper" && FileOf(r.File) == "modMain") private_helper = p;
    if (r.Name == "Size") (r.Kind == procPropertyGet ? get : let) = p;
  }
  ASSERT_NE(private_helper * get * let, 0);
  EXPECT_EQ(live(tables.ProcedureTable[private_helper], private_helper), 0);
  EXPECT_EQ(live(tables.ProcedureTable[let], let), 1) << "Let used through With thing / .Size = 3";
  // Through an object variable the reference reaches the public namesakes
  // in files of the same kind as well: the Get of Size is one of them.
  EXPECT_EQ(live(tables.ProcedureTable[get], get), 1);
}

TEST_F(AnalysisVerdictsTest, ProcedureLevelItemsAndFiles) {
  auto count = [](const auto& r, int) { return r.RefCount; };
  // A local only assigned counts as referenced: every use after its
  // declaration counts.
  Expect("local", tables.LocalVariableTable,
         {{"modMain.unusedLocal", 0},
          {"modMain.assignedOnly", 1},
          {"modMain.shade", 1},
          {"modMain.where", 1},
          {"modMain.thing", 1},
          {"modMain.Name", 1}},
         [](const VariableRecord& r, int) { return Verdict(r.RefCount); });
  Expect("label", tables.LabelTable,
         {{"modMain.Inner", 1}, {"modMain.Failed", 1}, {"modMain.Done", 2}, {"modMain.Unused", 0}, {"modMain.10", -1}},
         count);
  for (int f = 1; f <= project.CodeFileCount; ++f) {
    SCOPED_TRACE(FileOf(f));
    EXPECT_NE(project.Entries[f].RefCount, 0);  // every file holds something used
  }
  for (int k = 1; k <= CountOf(tables.UnresolvedTable); ++k)
    ADD_FAILURE() << "unresolved " << tables.UnresolvedTable[k].Name << " in " << tables.ProcedureTable[tables.UnresolvedTable[k].Procedure].Name;
}

// The first record of that name.
template <class Record>
const Record& First(const std::vector<Record>& table, std::string_view name) {
  for (std::size_t k = 1; k < table.size(); ++k)
    if (table[k].Name == name) return table[k];
  ADD_FAILURE() << "no " << name;
  return table[0];
}

constexpr int kModules = 2000;

// Declarations that point at themselves and a name shared by thousands of
// procedures: the analysis ends, with a verdict for every item.
TEST_F(WholeAnalysisTest, SelfReferencesAndAThousandfoldNameEndWithVerdicts) {
  std::string vbp = "Module=Main; Main.bas\r\n";
  std::string main =
      "Attribute VB_Name = \"Main\"\r\n"
      "Public Type Node\r\n    Value As Long\r\n    Next As Node\r\n    Kids(1 To DEPTH) As Node\r\nEnd Type\r\n"
      "Public Type Ring\r\n    Other As Chain\r\nEnd Type\r\n"
      "Public Type Chain\r\n    Back As Ring\r\nEnd Type\r\n"
      "Public Type Orphan\r\n    Self As Orphan\r\nEnd Type\r\n"
      "Public Enum Cycle\r\n    Ping = Pong\r\n    Pong = Ping\r\nEnd Enum\r\n"
      "Public Const SELF = SELF + 1\r\n"
      "Public Const DEPTH = DEPTH\r\n"
      "Public Const IDLE = IDLE * 2\r\n"
      "Sub Main()\r\n"
      "    Dim n As Node, r As Ring\r\n"
      "    n.Value = SELF + Ping\r\n"
      "    Run\r\n"
      "End Sub\r\n";
  test::WriteFile(dir / "p/Main.bas", main);
  for (int m = 1; m <= kModules; ++m) {
    std::string name = "M" + std::to_string(m);
    vbp += "Module=" + name + "; " + name + ".bas\r\n";
    test::WriteFile(dir / ("p/" + name + ".bas"),
                    "Attribute VB_Name = \"" + name + "\"\r\n"
                    "Public Sub Run()\r\n    Helper\r\n    Run\r\nEnd Sub\r\n"
                    "Private Sub Helper()\r\n    " + name + ".Run\r\n    Helper\r\nEnd Sub\r\n");
  }
  vbp += "Startup=\"Sub Main\"\r\n";
  test::WriteFile(dir / "p/Hostile.vbp", vbp);
  Analyse(dir / "p/Hostile.vbp");
  EXPECT_FALSE(app.AbortFlag);

  // Types, enum members and constants used from Main are referenced; those
  // named only by themselves count their own mention and nothing more.
  EXPECT_GT(First(tables.TypeDefTable, "Node").RefCount, 0);
  EXPECT_GT(First(tables.TypeDefTable, "Ring").RefCount, 0);
  EXPECT_EQ(First(tables.TypeDefTable, "Orphan").RefCount, 1);
  EXPECT_GT(First(tables.EnumMemberTable, "Ping").RefCount, 0);
  EXPECT_GT(First(tables.ConstantTable, "SELF").RefCount, 0);
  EXPECT_EQ(First(tables.ConstantTable, "IDLE").RefCount, 1);

  // Every Run is reached from Main by its plain name, and so is every
  // Helper from its own Run; all of them are read.
  int runs = 0, helpers = 0;
  for (int p = 1; p < static_cast<int>(tables.ProcedureTable.size()); ++p) {
    const ProcedureRecord& r = tables.ProcedureTable[p];
    if (r.Name == "Run") ++runs;
    if (r.Name == "Helper") ++helpers;
    ASSERT_EQ(tables.ProcedureEntryFlags[p], kTrue) << r.Name << " of " << project.Entries[r.File].ObjectName;
  }
  EXPECT_EQ(runs, kModules);
  EXPECT_EQ(helpers, kModules);
}

}  // namespace

}  // namespace tlx
