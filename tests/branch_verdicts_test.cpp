// The verdicts of a whole analysis on the ways real projects write
// declarations: PtrSafe declares. Every item of each fixture project has its
// verdict here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/options.h"
#include "app/run_pipeline.h"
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

class BranchVerdictsTest : public test::ProjectFixture {
 protected:
  void SetUp() override {
    ProjectFixture::SetUp();
    ReadDefaultOptions();
    app.options.Yield = 0;
    app.options.Dirs[DirTemp] = dir.path() + "/";
    app.options.Files[FileReservedWords] = test::SourcePath("data/ResWords.lst");
    ASSERT_TRUE(GetPut_Reserved(app, host, ListMode::Read, ReservedWordList));
  }

  void Analyse(const std::string& vbp) {
    project.Spec.Path = test::SourcePath("tests/fixtures/" + vbp);
    ASSERT_TRUE(GetVBProject(app, host, project, false));
    ASSERT_TRUE(AnalyzeProject(app, host, project, tables));
  }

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

TEST_F(BranchVerdictsTest, PtrSafeDeclaresDeclareTheirName) {
  Analyse("declarations/PtrSafe/PtrSafe.vbp");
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

}  // namespace

}  // namespace tlx
