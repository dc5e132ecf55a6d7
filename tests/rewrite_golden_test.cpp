// The optimised copies of the sample project and of the rewrite fixture,
// byte for byte, against the reviewed copies in tests/golden/rewrite, for
// several option sets: the defaults (every unreferenced item removed),
// every item left and marked, every item commented out, procedures with
// their code commented out, and comments removed with single line spacing;
// the fixture of procedures and declarations under #If and of attribute
// lines also marked with double line spacing. These sets leave the handling
// annotations out; the stock sample shows them, and the declarations
// reordered in each mode, alone and together (its annotations dated with a
// fixed clock).
//
// A file of the copy that is not among the reviewed copies must equal its
// source byte for byte. The new project file is compared too, with the
// copy's directory (where the test puts the new executable) written as
// $COPY. After a deliberate change to the copy, run the test with
// TLX_UPDATE_GOLDEN=1 to write the new copies over the reviewed ones, and
// review the difference before committing it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <set>
#include <string>

#include "analysed_project.h"
#include "run/run_pipeline.h"
#include "rewrite/code_generation.h"
#include "rewrite/reorder_file.h"

namespace tlx {

namespace {

namespace fs = std::filesystem;

struct OptionSet {
  const char* name;
  void (*apply)(Options&);
};

void EveryAction(Options& o, int action) {
  for (auto& kind : o.UnrefAction.Cells)
    for (auto& scope : kind) scope.fill(action);
}

const OptionSet kOptionSets[] = {
    {"Default", [](Options& o) { o.Annotate = 0; }},
    {"LeaveAndMark",
     [](Options& o) {
       o.Annotate = 0;
       EveryAction(o, actLeaveAndMark);
     }},
    {"CommentOut",
     [](Options& o) {
       o.Annotate = 0;
       EveryAction(o, actCommentOut);
     }},
    {"CommentCodeOnly",
     [](Options& o) {
       o.Annotate = 0;
       EveryAction(o, actIgnore);
       for (auto& kind : o.UnrefAction.Cells)
         for (auto& scope : kind) scope[rowProcedures + 1] = scope[rowPropertyProcedures + 1] = actCommentCode;
     }},
    {"NoCommentsSingle",
     [](Options& o) {
       o.Annotate = 0;
       o.RemoveComments = 1;
       o.LineSpacing = 1;
     }},
    // Not run on every project: the ones below.
    {"MarkDoubleSpacing",
     [](Options& o) {
       o.Annotate = 0;
       EveryAction(o, actLeaveAndMark);
       o.LineSpacing = 2;
     }},
    // The stock sample's.
    {"Annotate", [](Options& o) { o.Annotate = 1; }},
    {"ByType",
     [](Options& o) {
       o.Annotate = 0;
       o.Reorder = reorderByType;
     }},
    {"ByCC",
     [](Options& o) {
       o.Annotate = 0;
       o.Reorder = reorderByCC;
     }},
    {"ByTypeByCC",
     [](Options& o) {
       o.Annotate = 0;
       o.Reorder = reorderByTypeByCC;
     }},
    {"ByCCByType",
     [](Options& o) {
       o.Annotate = 0;
       o.Reorder = reorderByCCByType;
     }},
    // Every feature, with every item marked and double line spacing.
    {"AllTogether",
     [](Options& o) {
       o.Annotate = 1;
       o.Reorder = reorderByTypeByCC;
       EveryAction(o, actLeaveAndMark);
       o.LineSpacing = 2;
     }},
    {"AllTogetherRemoved",
     [](Options& o) {
       o.Annotate = 1;
       o.Reorder = reorderByCCByType;
     }},
};
constexpr int kEveryProjectSets = 5;
constexpr int kStockSets = kEveryProjectSets + 1;
constexpr int kSetCount = static_cast<int>(std::size(kOptionSets));

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
  return text;
}

std::set<std::string> FilesIn(const std::string& dir) {
  std::set<std::string> names;
  if (fs::is_directory(dir))
    for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
  return names;
}

class RewriteGoldenTest : public test::AnalysedProjectFixture,
                          public ::testing::WithParamInterface<std::tuple<const char*, int>> {};

TEST_P(RewriteGoldenTest, CopyAsReviewed) {
  const std::string project_path = std::get<0>(GetParam());
  const OptionSet& set = kOptionSets[std::get<1>(GetParam())];
  set.apply(app.options);
  app.options.NoStop = 1;
  Analyse(project_path);
  const std::string copy_dir = dir / "copy";
  fs::create_directories(copy_dir);
  app.options.Dirs[DirNewProject] = copy_dir + "/";
  app.options.Dirs[DirNewEXE] = copy_dir + "/";
  RunPlan plan = PlanRun(app, project);
  // Friday 11 December 1998, 3:54 in the afternoon.
  std::tm stamp{};
  stamp.tm_year = 98, stamp.tm_mon = 11, stamp.tm_mday = 11, stamp.tm_wday = 5, stamp.tm_hour = 15, stamp.tm_min = 54;
  plan.StampTime = stamp;
  ASSERT_TRUE(GenerateCode(app, host, project, tables, plan));
  // The new project file names the new executable's directory: the copy's,
  // written as $COPY in the reviewed copies.
  auto text_of = [&](const std::string& file) { return Replaced(test::ReadFile(copy_dir + "/" + file), copy_dir, "$COPY"); };

  const std::string name = fs::path(project_path).stem().string();
  const std::string golden_dir = test::SourcePath("tests/golden/rewrite/" + name + "/" + set.name);
  const std::string source_dir = test::SourcePath(fs::path(project_path).parent_path().string());
  const std::set<std::string> files = FilesIn(copy_dir);
  // Every file of the project is in the copy.
  EXPECT_TRUE(files.contains(project.Spec.FileName));
  for (int f = 1; f <= project.CodeFileCount; ++f) EXPECT_TRUE(files.contains(project.Entries[f].Spec.FileName));
  EXPECT_EQ(files.size(), static_cast<std::size_t>(project.CodeFileCount) + 1);

  // The reviewed copies hold the files that differ from their sources.
  const bool update = std::getenv("TLX_UPDATE_GOLDEN") && std::string(std::getenv("TLX_UPDATE_GOLDEN")) == "1";
  if (update) {
    fs::remove_all(golden_dir);
    for (const std::string& file : files)
      if (text_of(file) != test::ReadFile(source_dir + "/" + file)) test::WriteFile(golden_dir + "/" + file, text_of(file));
  }
  for (const std::string& file : FilesIn(golden_dir)) EXPECT_TRUE(files.contains(file)) << file << " not in the copy";
  for (const std::string& file : files) {
    const bool reviewed = fs::exists(golden_dir + "/" + file);
    EXPECT_EQ(text_of(file), test::ReadFile((reviewed ? golden_dir : source_dir) + "/" + file))
        << (reviewed ? golden_dir : source_dir) << "/" << file;
  }
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<const char*, int>>& info) {
  return fs::path(std::get<0>(info.param)).stem().string() + kOptionSets[std::get<1>(info.param)].name;
}

constexpr const char* kConditional = "tests/fixtures/rewrite/conditional/Conditional.vbp";

INSTANTIATE_TEST_SUITE_P(Copies, RewriteGoldenTest,
                         ::testing::Combine(::testing::Values("examples/sample/Sample.vbp",
                                                              "tests/fixtures/rewrite/basic/Basic.vbp", kConditional),
                                            ::testing::Range(0, kEveryProjectSets)),
                         CaseName);
INSTANTIATE_TEST_SUITE_P(Spacing, RewriteGoldenTest,
                         ::testing::Values(std::make_tuple(kConditional, kEveryProjectSets)), CaseName);
INSTANTIATE_TEST_SUITE_P(Stock, RewriteGoldenTest,
                         ::testing::Combine(::testing::Values("examples/stock/Stock.vbp"),
                                            ::testing::Range(kStockSets, kSetCount)),
                         CaseName);

}  // namespace

}  // namespace tlx
