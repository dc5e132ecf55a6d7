// Why items end referenced or not (--why), on a small project: the chain
// from a Click handler through three procedures, the keep list, a name
// whose only places do not count, a name shared by two items.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysed_project.h"
#include "reports/verdict_reasons.h"

namespace tlx {

namespace {

class VerdictReasonsTest : public test::AnalysedProjectFixture {
 protected:
  void SetUp() override {
    test::AnalysedProjectFixture::SetUp();
    app.command_line.Keep = test::SourcePath("tests/fixtures/why/keep.lst");
    Analyse("tests/fixtures/why/Why.vbp");
  }

  std::vector<std::string> Why(const std::string& name) {
    const std::vector<ItemReason> reasons = ExplainVerdicts(app, project, tables, name);
    EXPECT_EQ(reasons.size(), 1u) << name;
    return reasons.empty() ? std::vector<std::string>{} : reasons.front().Lines;
  }
};

TEST_F(VerdictReasonsTest, AChainThroughThreeProceduresFromAClickHandler) {
  const std::vector<std::string> expected = {
      "Module1.StepThree (procedure): referenced",
      "  entry point: Form1.Command1_Click, an event procedure (Form1.frm line 15)",
      "  Form1.Command1_Click calls it at Form1.frm line 16: Module1.StepOne",
      "  Module1.StepOne calls it at Module1.bas line 7: Module1.StepTwo",
      "  Module1.StepTwo calls it at Module1.bas line 13: Module1.StepThree",
  };
  EXPECT_EQ(Why("Module1.StepThree"), expected);
  // An item the last of them names: the same chain, then the line.
  std::vector<std::string> constant = expected;
  constant[0] = "Module1.LIMIT (constant): referenced";
  constant.push_back("  Module1.StepThree names it at Module1.bas line 17");
  EXPECT_EQ(Why("LIMIT"), constant);
}

TEST_F(VerdictReasonsTest, AnItemKeptByTheKeepList) {
  const std::vector<std::string> lines = Why("Module1.KeptByList");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "Module1.KeptByList (procedure): referenced");
  EXPECT_EQ(lines[1], "  entry point: Module1.KeptByList, kept by the keep list pattern \"Module1.KeptByList\" of " +
                          app.command_line.Keep + " (Module1.bas line 21)");
}

TEST_F(VerdictReasonsTest, AnUnreferencedItemWhosePlacesDoNotCount) {
  const std::vector<std::string> expected = {
      "Module1.Orphan (procedure): unreferenced",
      "  no entry point, live procedure or referenced declaration reaches it",
      "  Module1.bas line 25: in a comment",
      "  Module1.bas line 28: inside an #If block that is never compiled",
      "  Module1.bas line 33: in Module1.DeadCaller, itself unreferenced: nothing reaches it",
      "  Module1.bas line 36: its declaration",
  };
  EXPECT_EQ(Why("Orphan"), expected);
}

TEST_F(VerdictReasonsTest, ANameOfSeveralItemsExplainsEach) {
  const std::vector<ItemReason> reasons = ExplainVerdicts(app, project, tables, "Reset");
  ASSERT_EQ(reasons.size(), 2u);
  EXPECT_EQ(reasons[0].Lines[0].substr(0, 13), "Form1.Reset (");
  EXPECT_EQ(reasons[1].Lines[0].substr(0, 15), "Module1.Reset (");
  EXPECT_TRUE(ExplainVerdicts(app, project, tables, "Module1.Nothing").empty());
  // Every item has its reasons in the export's form too.
  const auto all = ExplainAllVerdicts(app, project, tables);
  EXPECT_EQ(all.at({kindProcedure, reasons[0].Index}), reasons[0].Lines);
}

TEST_F(VerdictReasonsTest, AVariableReachedByItsMemberId) {
  Analyse("tests/fixtures/objects/defaultmember/Default.vbp");
  const std::vector<std::string> lines = Why("Counter.Value");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "Counter.Value (variable): referenced");
  EXPECT_NE(lines[1].find("VB_VarUserMemId"), std::string::npos) << lines[1];
}

// A constant named only in the header of a live procedure: the reason
// names that header's line.
TEST_F(VerdictReasonsTest, AnItemNamedInALiveProcedureHeader) {
  test::WriteFile(dir / "Main.bas",
                  "Attribute VB_Name = \"Main\"\r\nOption Explicit\r\nPrivate Const DEF_SIZE As Long = 10\r\n\r\n"
                  "Sub Main()\r\n    Debug.Print Measure()\r\nEnd Sub\r\n\r\n"
                  "Private Function Measure(Optional ByVal size As Long = DEF_SIZE) As Long\r\n"
                  "    Measure = size\r\nEnd Function\r\n");
  test::WriteFile(dir / "P.vbp", "Type=Exe\r\nModule=Main; Main.bas\r\nStartup=\"Sub Main\"\r\n");
  AnalyseAt(dir / "P.vbp");
  const std::vector<std::string> lines = Why("DEF_SIZE");
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[1], "  the declaration of Main.Measure names it (Main.bas line 9)");
}

}  // namespace

}  // namespace tlx
