// The handling decision on the name tables a whole analysis leaves: lines
// of a small module, with Remove for every kind of item, keep exactly what
// the analysis found referenced.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "project_fixture.h"
#include "rewrite/decide_line.h"

namespace tlx::test {

namespace {

class DecideAnalysedLineTest : public WholeAnalysisFixture {
 protected:
  void SetUp() override {
    WholeAnalysisFixture::SetUp();
    WriteFile(dir / "Test.vbp", "Type=Exe\r\nModule=Utils; Utils.bas\r\nStartup=\"Sub Main\"\r\n");
    WriteFile(dir / "Utils.bas",
              "Attribute VB_Name = \"Utils\"\r\n"
              "Option Explicit\r\n"
              "Private Const MAXLEN = 80, USED = 2\r\n"
              "Private mCount As Long, mSpare As Long\r\n"
              "Public Sub Main()\r\n"
              "    Dim n As Long, unusedLocal As Long\r\n"
              "    Const K = 1, KUSED = 2\r\n"
              "Retry:\r\n"
              "Done: n = n + USED + KUSED\r\n"
              "    If n < 3 Then GoTo Done\r\n"
              "    mCount = n\r\n"
              "End Sub\r\n"
              "Private Sub NeverCalled()\r\n"
              "    Dim w As Long\r\n"
              "    w = 1\r\n"
              "End Sub\r\n");
    Analyse(dir / "Test.vbp");
    for (auto& column : app.options.UnrefAction.Cells)
      for (auto& scope : column)
        for (int row = 0; row <= rowEvents; ++row) scope[static_cast<std::size_t>(row + 1)] = actRemove;
    run = StartDecisions(app.options);
  }

  template <class Table>
  static int IndexOf(const Table& table, const char* name) {
    for (std::size_t k = 1; k < table.size(); ++k)
      if (table[k].Name == name) return static_cast<int>(k);
    ADD_FAILURE() << "no item " << name;
    return 0;
  }

  // The line as written, or "<dropped>".
  std::string Decide(int kind, int item, int procedure, int multiple, const char* line) {
    LineInfo info;
    info.Kind = kind, info.Item = item, info.Procedure = procedure, info.Multiple = multiple;
    const LineDecision d = DecideLine(app, host, project, tables, run, 1, 0, info, line, {}, {});
    return d.Dropped ? "<dropped>" : d.Text;
  }

  DecisionRun run;
};

}  // namespace

TEST_F(DecideAnalysedLineTest, RemoveKeepsWhatTheAnalysisFoundReferenced) {
  const NameTables& t = tables;
  const int main = IndexOf(t.ProcedureTable, "Main"), never = IndexOf(t.ProcedureTable, "NeverCalled");
  EXPECT_EQ(Decide(kindConstant, IndexOf(t.ConstantTable, "MAXLEN"), 0, -1, "Private Const MAXLEN = 80, USED = 2"),
            "Private Const USED = 2");
  EXPECT_EQ(Decide(kindVariable, IndexOf(t.VariableTable, "mCount"), 0, -1, "Private mCount As Long, mSpare As Long"),
            "Private mCount As Long");
  EXPECT_EQ(Decide(kindProcedure, main, main, 0, "Public Sub Main()"), "Public Sub Main()");
  EXPECT_EQ(Decide(kindLocalVariable, IndexOf(t.LocalVariableTable, "n"), main, -1,
                   "    Dim n As Long, unusedLocal As Long"),
            "    Dim n As Long");
  EXPECT_EQ(Decide(kindLocalConstant, IndexOf(t.LocalConstantTable, "K"), main, -1, "    Const K = 1, KUSED = 2"),
            "    Const KUSED = 2");
  EXPECT_EQ(Decide(kindLabel, IndexOf(t.LabelTable, "Retry"), main, 0, "Retry:"), "<dropped>");
  EXPECT_EQ(Decide(kindLabel, IndexOf(t.LabelTable, "Done"), main, 0, "Done: n = n + USED + KUSED"),
            "Done: n = n + USED + KUSED");
  EXPECT_EQ(Decide(kindProcedure, main, main, 0, "    mCount = n"), "    mCount = n");
  // The procedure nothing calls goes (its body is not read: its lines are all its own).
  EXPECT_EQ(Decide(kindProcedure, never, never, 0, "Private Sub NeverCalled()"), "<dropped>");
  EXPECT_EQ(Decide(kindProcedure, never, never, 0, "    Dim w As Long"), "<dropped>");
  EXPECT_TRUE(host.unreferenced_questions.empty());
}

}  // namespace tlx::test
