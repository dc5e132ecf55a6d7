// The verdicts of a whole analysis on the ways real projects write
// conditional declarations and declarations that name other items: #If
// False blocks, #If/#Else variants with callers inside #If blocks, events
// in branches, PtrSafe declares, qualified names and Optional defaults in
// declarations. Every item of each fixture project has its verdict here.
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

// An item and its verdict: "file.name" for a module-level item, the name
// alone for an enum member, with "#n" for the n-th record of that name in
// table order when there are several; 1 referenced, 0 not.
struct Verdict {
  std::string item;
  int referenced;
};

class BranchVerdictsTest : public test::WholeAnalysisFixture {
 protected:
  void AnalyseFixture(const std::string& vbp) { Analyse(test::SourcePath("tests/fixtures/" + vbp)); }

  template <class Record>
  std::string NameOf(const Record& r) const {
    if constexpr (requires { r.File; }) return project.Entries[r.File].Spec.BaseName + "." + r.Name;
    else return r.Name;
  }

  // Checks every expected verdict against a table and that the table holds
  // no item the list leaves out. live(record, index) gives the verdict.
  template <class Record, class Live>
  void Expect(const char* kind, const std::vector<Record>& table, const std::vector<Verdict>& expected, Live live) {
    std::vector<std::string> names;  // "file.name#n" of every record
    for (std::size_t k = 1; k < table.size(); ++k) {
      std::string name = NameOf(table[k]);
      int n = 1;
      for (std::size_t j = 1; j < k; ++j) n += NameOf(table[j]) == name;
      names.push_back(name + "#" + std::to_string(n));
    }
    std::vector<bool> checked(names.size(), false);
    for (const Verdict& v : expected) {
      SCOPED_TRACE(std::string(kind) + " " + v.item);
      std::string key = v.item.find('#') == std::string::npos ? v.item + "#1" : v.item;
      bool found = false;
      for (std::size_t k = 0; k < names.size(); ++k) {
        if (names[k] != key) continue;
        found = checked[k] = true;
        EXPECT_EQ(live(table[k + 1], static_cast<int>(k + 1)) ? 1 : 0, v.referenced);
      }
      EXPECT_TRUE(found);
    }
    for (std::size_t k = 0; k < names.size(); ++k)
      EXPECT_TRUE(checked[k]) << kind << " " << names[k] << " has no expected verdict";
  }

  bool Reached(const ProcedureRecord& r, int p) const {
    return r.Referenced != 0 || tables.ProcedureEntryFlags[p] != 0;
  }
  auto ReachedFn() {
    return [this](const ProcedureRecord& r, int p) { return Reached(r, p); };
  }

  void ExpectNothingUnresolved() {
    for (int k = 1; k <= CountOf(tables.UnresolvedTable); ++k)
      ADD_FAILURE() << "unresolved " << tables.UnresolvedTable[k].Name << " in "
                    << tables.ProcedureTable[tables.UnresolvedTable[k].Procedure].Name;
  }
};

auto Counted = [](const auto& r, int) { return r.RefCount != 0; };

// #If False, #If 0, #If 0 = 1, the #Else of #If True and everything nested
// in them declare nothing: the enum members the dead constants shadow take
// the references.
TEST_F(BranchVerdictsTest, NeverCompiledBranchesDeclareNothing) {
  AnalyseFixture("branches/NeverCompiled/NeverCompiled.vbp");
  Expect("enum", tables.EnumTable, {{"modMain.Tech", 1}}, Counted);
  Expect("enum member", tables.EnumMemberTable,
         {{"T_Fast", 1}, {"T_Slow", 1}, {"T_Idle", 1}, {"T_Off", 1}, {"T_Nest", 1}}, Counted);
  Expect("constant", tables.ConstantTable,
         {{"modMain.T_Fast", 0},
          {"modMain.T_Idle", 0},
          {"modMain.LIVE_ELSEIF", 1},
          {"modMain.T_Off", 0},
          {"modMain.T_Nest", 0},
          {"modMain.ONLY_DEAD", 0},  // named only in statements never compiled
          {"modMain.LIVE_ONE#1", 1},   // #If True
          {"modMain.LIVE_ONE#2", 0}},  // its #Else
         Counted);
  Expect("variable", tables.VariableTable, {{"modMain.T_Slow", 0}}, Counted);
  Expect("procedure", tables.ProcedureTable,
         {{"modMain.Main", 1}, {"modMain.Stale", 0}, {"modMain.GoFast", 0}, {"Keeper.SetKey", 1}}, ReachedFn());
  ExpectNothingUnresolved();
}

// Declares and Subs written twice under #If Win64 / #If VBA7 and #Else, and
// callers inside #If blocks, nested blocks and #ElseIf: every caller whose
// condition does not exclude a definition's reaches it.
TEST_F(BranchVerdictsTest, CallersInBranchesReachDefinitionsInBranches) {
  AnalyseFixture("branches/BranchCallers/BranchCallers.vbp");
  Expect("declare", tables.DeclareTable,
         {{"modApi.GetTickCount#1", 1},
          {"modApi.GetTickCount#2", 1},
          {"modNested.GetWindowLong#1", 1},
          {"modNested.GetWindowLong#2", 1},
          {"modNested.GetDC#1", 1},
          {"modNested.GetWindowLong#3", 1},
          {"modNested.GetDC#2", 1}},
         Counted);
  Expect("procedure", tables.ProcedureTable,
         {{"modApi.Helper#1", 1},
          {"modApi.Helper#2", 1},
          {"modApi.Caller", 1},
          {"modApi.Main", 1},
          {"modNested.Note#1", 1},
          {"modNested.Note#2", 1},
          {"modNested.Probe", 1}},
         ReachedFn());
  ExpectNothingUnresolved();
}

// An event or enum member declared in #If VBA7 / #Else and used outside any
// #If: both copies count. A copy under #If False does not.
TEST_F(BranchVerdictsTest, EventsAndEnumMembersInBranchesShareTheirReferences) {
  AnalyseFixture("branches/BranchEvents/BranchEvents.vbp");
  Expect("enum member", tables.EnumMemberTable,
         {{"kEnter#1", 1}, {"kEnter#2", 1}, {"kOld", 0}, {"kOther", 0}}, Counted);
  Expect("enum", tables.EnumTable, {{"modMain.Keys", 1}}, Counted);
  Expect("event", tables.EventTable,
         {{"Source.BeforeInput#1", 1},
          {"Source.BeforeInput#2", 1},
          {"Source.Changed#1", 0},  // #If False
          {"Source.Changed#2", 1},
          {"Source.Unused", 0}},
         Counted);
}

TEST_F(BranchVerdictsTest, PtrSafeDeclaresDeclareTheirName) {
  AnalyseFixture("declarations/PtrSafe/PtrSafe.vbp");
  Expect("declare", tables.DeclareTable,
         {{"modMain.GetTickCount#1", 1},
          {"modMain.Sleep#1", 1},
          {"modMain.GetTickCount#2", 1},
          {"modMain.Sleep#2", 1},
          {"modMain.GetDesktopWindow", 1},
          {"modMain.Unused", 0}},
         Counted);
  for (int d = 1; d <= CountOf(tables.DeclareTable); ++d) {
    const DeclareRecord& r = tables.DeclareTable[d];
    EXPECT_EQ(r.Kind, r.Name == "Sleep" ? 3 : 4) << r.Name;
  }
  EXPECT_EQ(tables.DeclareTable[5].IsPublic, kTrue);
  ExpectNothingUnresolved();
}

// Module.Constant and Enum.Member inside enum values, constant values,
// Optional defaults, array bounds, fixed string lengths and type members
// count like the plain names.
TEST_F(BranchVerdictsTest, QualifiedNamesInDeclarationsAreReferences) {
  AnalyseFixture("declarations/Qualified/Qualified.vbp");
  Expect("constant", tables.ConstantTable,
         {{"W.K_ENUM", 1},
          {"W.K_CONST", 1},
          {"W.K_OPT", 1},
          {"W.K_BOUND", 1},
          {"W.K_LEN", 1},
          {"W.K_TYPE", 1},
          {"W.K_DIM", 1},
          {"W.K_UNUSED", 0},
          {"M.C2", 1},
          {"M.D", 1}},
         Counted);
  Expect("enum member", tables.EnumMemberTable, {{"fQual", 1}, {"cRed", 1}, {"cBlue", 0}}, Counted);
  Expect("enum", tables.EnumTable, {{"M.Folder", 1}, {"M.Color", 1}}, Counted);
  ExpectNothingUnresolved();
}

TEST_F(BranchVerdictsTest, OptionalDefaultsOfDeclaresAreReferences) {
  AnalyseFixture("declarations/DeclareDefault/DeclareDefault.vbp");
  Expect("constant", tables.ConstantTable,
         {{"modZip.Z_FINISH", 1}, {"modZip.Z_NONE", 0}, {"Z.Z_SYNC", 1}}, Counted);
  Expect("declare", tables.DeclareTable, {{"modZip.deflate", 1}, {"modZip.inflate", 1}}, Counted);
  ExpectNothingUnresolved();
}

}  // namespace

}  // namespace tlx
