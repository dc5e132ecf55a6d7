// The statement analyser driven by routine reading over a fixture project,
// as the analysis runs it: which items end referenced, and how often.
#include <gtest/gtest.h>

#include <string>

#include "analysis_support.h"
#include "extract/routine_reader.h"
#include "extract/statement_analysis.h"

namespace tlx {

namespace {

// Each test gets the verdict project read, analysed up to the procedure-call passes, and then run
// once through routine reading, so every case checks the tables as the whole pass leaves them.
class AnalysisPipelineTest : public test::AnalysisFixture {
 protected:
  void SetUp() override {
    AnalysisFixture::SetUp();
    Load("verdict/Verdict.vbp");
    // Load must run first: it sizes the run's per-procedure vectors and schedules the entry
    // procedures that ReadRoutines starts from.
    ReadRoutines(app, host, project, tables, MakeStatementAnalyser(analysis), run);
  }
  // Scans locals from index 1 and matches the name with exact case, unlike Proc; a miss fails the
  // test and returns -99, which no expected count equals.
  int LocalCount(std::string_view procedure_name, std::string_view name) {
    const int p = Proc("frmMain", procedure_name);
    for (int k = 1; k <= CountOf(tables.LocalVariableTable); ++k) {
      const VariableRecord& r = tables.LocalVariableTable[static_cast<std::size_t>(k)];
      if (r.Procedure == p && r.Name == name) return r.RefCount;
    }
    ADD_FAILURE() << "no local " << name;
    return -99;
  }
  int LabelCount(std::string_view name) {
    // Named matches without case and across all files, so the first label of that name wins; 0
    // means none.
    const int k = Named(tables.LabelTable, name);
    EXPECT_NE(k, 0) << name;
    return k ? tables.LabelTable[static_cast<std::size_t>(k)].RefCount : -99;
  }
};

}  // namespace

TEST_F(AnalysisPipelineTest, ItemsEndReferencedByTheirUses) {
  const int main_form = File("frmMain"), other = File("frmOther");
  struct Case {
    const char* item;
    int count;
  };
  // Each case pairs with the entry at the same position in expected, so a case added here needs
  // its count added there in the same place.
  const Case cases[] = {
      {"local onlySet (only assigned)", LocalCount("Form_Load", "onlySet")},
      {"local obj", LocalCount("Form_Load", "obj")},
      {"local i", LocalCount("Form_Load", "i")},
      {"enum member Alpha (Select Case)", tables.EnumMemberTable[static_cast<std::size_t>(Named(tables.EnumMemberTable, "Alpha"))].RefCount},
      {"enum member Beta", tables.EnumMemberTable[static_cast<std::size_t>(Named(tables.EnumMemberTable, "Beta"))].RefCount},
      {"variable gPos (With)", tables.VariableTable[static_cast<std::size_t>(Named(tables.VariableTable, "gPos"))].RefCount},
      {"control txtOther (from frmMain)", tables.ControlTable[static_cast<std::size_t>(Named(tables.ControlTable, "txtOther", other))].RefCount},
      {"control txtName", tables.ControlTable[static_cast<std::size_t>(Named(tables.ControlTable, "txtName", main_form))].RefCount},
      {"Counter.Bump (through Set obj = New Counter)", P(Proc("Counter", "Bump")).Referenced},
      {"Counter.Amount Let (With obj / .Amount =)", P(Proc("Counter", "Amount", procPropertyLet)).Referenced},
      {"Counter.Unused", P(Proc("Counter", "Unused")).Referenced},
      {"private frmMain.Helper", P(Proc("frmMain", "Helper")).Referenced},
      {"public Main.Helper (from Counter)", P(Proc("Main", "Helper")).Referenced},
      {"label Inner (GoSub)", LabelCount("Inner")},
      {"label Fail (On Error GoTo)", LabelCount("Fail")},
      {"label Done (Resume)", LabelCount("Done")},
      {"line number 10", LabelCount("10")},
  };
  // The -1 for line number 10 is the value a label gets when declared, so no use of it was
  // counted.
  const int expected[] = {1, 3, 4, 1, 0, 1, 1, 0, 1, 1, 0, 1, 1, 1, 1, 1, -1};
  for (std::size_t k = 0; k < std::size(cases); ++k) EXPECT_EQ(cases[k].count, expected[k]) << cases[k].item;

  EXPECT_GE(project.Entries[static_cast<std::size_t>(other)].RefCount, 2);
  EXPECT_EQ(P(Proc("frmMain", "Form_Load")).HasOnError, kTrue);
  const int form_load = Proc("frmMain", "Form_Load");
  // The unresolved range gives a first index and a count into UnresolvedTable; asserting the count
  // guards the index, and one record with two occurrences means both uses of Nom$ share it.
  const LocalRange& unresolved = tables.ProcedureLocalRanges[static_cast<std::size_t>(form_load)][lrUnresolved];
  ASSERT_EQ(unresolved.Count, 1);
  EXPECT_EQ(tables.UnresolvedTable[static_cast<std::size_t>(unresolved.First)].Name, "Nom$");
  EXPECT_EQ(tables.UnresolvedTable[static_cast<std::size_t>(unresolved.First)].Occurrences, 2);
  // obj took the class's type from the Set statement.
  const int counter = File("Counter");
  // The last local named obj decides; an object of a class is typed dtObjectBase plus the class's
  // file index, e.g. dtObjectBase + 3 when Counter is file 3.
  bool typed = false;
  for (int k = 1; k <= CountOf(tables.LocalVariableTable); ++k)
    if (tables.LocalVariableTable[static_cast<std::size_t>(k)].Name == "obj")
      typed = tables.LocalVariableTable[static_cast<std::size_t>(k)].DataType == dtObjectBase + counter;
  EXPECT_TRUE(typed);
}

}  // namespace tlx
