// The optimised copy analysed again: it must keep everything the original
// uses. Every item the first analysis judged referenced is still declared
// in the copy (it may have become unreferenced there, when only removed
// items used it, as a type is used by an unreferenced variable of that
// type), the copy has no unresolved name the original did not have, and
// with Remove for every kind (the default) no item the first analysis
// judged unreferenced is left. Its #If blocks are whole, and its
// Attribute lines name members it declares.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "analysed_project.h"
#include "run/run_pipeline.h"
#include "generator.h"
#include "rewrite/code_generation.h"
#include "rewrite/conditional_blocks.h"
#include "rewrite/line_table.h"
#include "rewrite/reorder_file.h"
#include "text/collate.h"
#include "text/text_helpers.h"

namespace tlx {

namespace {

// Every declared item by kind, file, procedure and name; true when one of
// its records is referenced.
std::map<std::string, bool> ItemVerdicts(const Project& project, const NameTables& t) {
  std::map<std::string, bool> found;
  auto file = [&](int f) { return project.Entries[f].Spec.FileName; };
  auto add = [&](const std::string& key, bool referenced) { found[key] = found[key] || referenced; };
  auto procedure = [&](int p) { return p > 0 ? t.ProcedureTable[p].Name : std::string(); };
  for (int p = 1; p < static_cast<int>(t.ProcedureTable.size()); ++p) {
    const ProcedureRecord& r = t.ProcedureTable[p];
    const bool reached = p < static_cast<int>(t.ProcedureEntryFlags.size()) && t.ProcedureEntryFlags[p] != 0;
    add("procedure " + file(r.File) + "." + r.Name, r.Referenced != 0 || reached);
  }
  auto each = [&](const char* kind, const auto& table, auto owner) {
    for (std::size_t k = 1; k < table.size(); ++k)
      add(std::string(kind) + " " + file(table[k].File) + "." + owner(table[k]) + "." + table[k].Name,
          table[k].RefCount != 0);
  };
  auto none = [](const auto&) { return std::string(); };
  auto in_procedure = [&](const auto& r) { return procedure(r.Procedure); };
  each("variable", t.VariableTable, none);
  each("constant", t.ConstantTable, none);
  each("declare", t.DeclareTable, none);
  each("type", t.TypeDefTable, none);
  each("enum", t.EnumTable, none);
  each("event", t.EventTable, none);
  each("local", t.LocalVariableTable, in_procedure);
  each("localconst", t.LocalConstantTable, in_procedure);
  each("label", t.LabelTable, in_procedure);
  return found;
}

std::set<std::string> Unresolved(const Project& project, const NameTables& t) {
  std::set<std::string> names;
  for (std::size_t k = 1; k < t.UnresolvedTable.size(); ++k)
    names.insert(project.Entries[t.UnresolvedTable[k].File].Spec.FileName + "." + t.UnresolvedTable[k].Name);
  return names;
}

// What makes the copy of a file fail to compile though its items are all
// there: an #If block left open or a directive without its block, and an
// Attribute line of a member or variable the copy no longer declares.
void ExpectWholeDirectivesAndAttributes(const Project& copy, const NameTables& t) {
  for (int f = 1; f <= copy.CodeFileCount; ++f) {
    const std::string& name = copy.Entries[f].Spec.FileName;
    const std::string text = test::ReadFile(copy.Entries[f].Spec.Path);
    const std::vector<SourceLine> lines = SplitSourceLines(text);
    const ConditionalBlocks blocks = FindConditionalBlocks(text, lines, 1);
    for (std::size_t k = 1; k < blocks.Blocks.size(); ++k)
      EXPECT_TRUE(blocks.Blocks[k].Closed) << name << ": the #If block of line " << blocks.Blocks[k].Directives.front()
                                           << " is not whole in the copy";
    std::set<std::string, NoCaseLess> members;
    for (std::size_t p = 1; p < t.ProcedureTable.size(); ++p)
      if (t.ProcedureTable[p].File == f) members.insert(t.ProcedureTable[p].Name);
    for (std::size_t v = 1; v < t.VariableTable.size(); ++v)
      if (t.VariableTable[v].File == f) members.insert(t.VariableTable[v].Name);
    for (std::size_t e = 1; e < t.EventTable.size(); ++e)
      if (t.EventTable[e].File == f) members.insert(t.EventTable[e].Name);
    for (std::size_t l = 1; l < lines.size(); ++l) {
      const std::string_view owner =
          AttributeOwner(std::string_view(text).substr(static_cast<std::size_t>(lines[l].Start),
                                                       static_cast<std::size_t>(lines[l].Length)));
      // The tables hold a bracketed name ([Let]) by the identifier it is.
      if (!owner.empty()) {
        EXPECT_TRUE(members.contains(std::string(Unbracketed(owner))))
            << name << ", line " << l << ": an attribute of " << owner << ", which the copy does not declare";
      }
    }
  }
}

struct Fixture {
  const char* path;
  const char* left = "";  // an unreferenced item the copy leaves where it is, and why
};

class CopyCheck : public test::AnalysedProjectFixture {
 protected:
  // Analyses the project at path, writes its copy with the code step of an
  // unattended run into the test's "copy" directory and analyses the copy.
  // With all_gone, no unreferenced item but left may be in the copy.
  void CheckCopyOf(const std::string& path, const std::string& left = "", bool all_gone = true) {
    AnalyseAt(path);
    const std::map<std::string, bool> before = ItemVerdicts(project, tables);
    const std::set<std::string> unresolved_before = Unresolved(project, tables);

    std::filesystem::create_directories(dir / "copy");
    app.options.Dirs[DirNewProject] = dir / "copy/";
    const RunPlan plan = PlanRun(app, project);
    ASSERT_TRUE(GenerateCode(app, host, project, tables, plan)) << (host.notices.empty() ? "" : host.notices.back());

    // The project file names paths the way the development environment
    // writes them: never a path of this machine.
    const std::string project_text = test::ReadFile(plan.NewProjectPath);
    for (const std::string& native : {dir.path(), std::string("=/"), std::string("=\"/"), std::string("#/")})
      EXPECT_EQ(project_text.find(native), std::string::npos) << "a native path in the new project file:\n" << project_text;

    Project copy;
    NameTables copy_tables;
    copy.Spec.Path = plan.NewProjectPath;
    ASSERT_TRUE(GetVBProject(app, host, copy, false));
    SelectAnalysisMode(app.options, copy);
    ASSERT_TRUE(AnalyzeProject(app, host, copy, copy_tables));
    const std::map<std::string, bool> after = ItemVerdicts(copy, copy_tables);
    ExpectWholeDirectivesAndAttributes(copy, copy_tables);

    for (const auto& [key, referenced] : before) {
      const auto found = after.find(key);
      if (referenced) {
        EXPECT_TRUE(found != after.end()) << key << ": referenced in the original, not in the copy";
      } else if (all_gone && key != left) {
        EXPECT_TRUE(found == after.end()) << key << ": unreferenced in the original, still in the copy";
      }
    }
    for (const std::string& name : Unresolved(copy, copy_tables))
      EXPECT_TRUE(unresolved_before.contains(name)) << name << ": unresolved in the copy only";
  }
};

class ReanalysisTest : public CopyCheck, public ::testing::WithParamInterface<Fixture> {};

TEST_P(ReanalysisTest, CopyKeepsWhatTheOriginalUses) {
  CheckCopyOf(test::SourcePath(GetParam().path), GetParam().left);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, ReanalysisTest,
    ::testing::Values(Fixture{"examples/sample/Sample.vbp"}, Fixture{"examples/stock/Stock.vbp"},
                      Fixture{"tests/fixtures/rewrite/basic/Basic.vbp"},
                      Fixture{"tests/fixtures/analysis/Analysis.vbp"}, Fixture{"tests/fixtures/verdicts/Verdicts.vbp"},
                      Fixture{"tests/fixtures/reach/Reach.vbp"},
                      // An array that ReDim declares in a one-line If: removing the
                      // statement would change what the If does.
                      Fixture{"tests/fixtures/routines/Routines.vbp", "local frmMain.frm.Form_Load.Buffer"},
                      Fixture{"tests/fixtures/eval/Eval.vbp"}, Fixture{"tests/fixtures/extract/vb5/Extract.vbp"},
                      Fixture{"tests/fixtures/branches/BranchCallers/BranchCallers.vbp"},
                      Fixture{"tests/fixtures/branches/BranchEvents/BranchEvents.vbp"},
                      Fixture{"tests/fixtures/branches/NeverCompiled/NeverCompiled.vbp"},
                      Fixture{"tests/fixtures/declarations/PtrSafe/PtrSafe.vbp"},
                      Fixture{"tests/fixtures/objects/implements/Impl.vbp"},
                      Fixture{"tests/fixtures/objects/eventtypes/Events.vbp"},
                      Fixture{"tests/fixtures/objects/usercontrol/Proj.vbp"},
                      Fixture{"tests/fixtures/objects/latebound/Late.vbp"},
                      // The other header of a procedure in use, under #If: the same
                      // procedure where VBA7 is defined.
                      Fixture{"tests/fixtures/rewrite/conditional/Conditional.vbp", "procedure modApi.bas.Paint64"},
                      // Project files with paths to rebase: a form in a
                      // subdirectory, resource and help files, libraries.
                      Fixture{"tests/fixtures/newproject/vb6/Proj.vbp"}, Fixture{"tests/fixtures/newproject/vb4/PROJ4.MAK"},
                      Fixture{"tests/fixtures/newproject/vb3/PROJ.MAK"}),
    [](const auto& info) {
      const std::string path = info.param.path;
      std::string name = path.substr(path.rfind('/') + 1);
      name = name.substr(0, name.find('.'));
      // Two fixture directories hold a Proj project: the parent's name tells them apart.
      if (path.find("/newproject/") != std::string::npos) name = "NewProject" + name;
      return name;
    });

// Procedures and declarations under #If and attribute lines, under the
// other actions: marked, commented out, or (procedures) with only their
// code commented out.
class ActionReanalysisTest : public CopyCheck, public ::testing::WithParamInterface<int> {};

TEST_P(ActionReanalysisTest, ConditionalCopyKeepsWhatTheOriginalUses) {
  const int action = GetParam();
  for (auto& kind : app.options.UnrefAction.Cells)
    for (auto& scope : kind) {
      scope.fill(action == actCommentCode ? actIgnore : action);
      if (action == actCommentCode) scope[rowProcedures + 1] = scope[rowPropertyProcedures + 1] = actCommentCode;
    }
  app.options.LineSpacing = 2;
  CheckCopyOf(test::SourcePath("tests/fixtures/rewrite/conditional/Conditional.vbp"), "procedure modApi.bas.Paint64",
              action == actCommentOut);
}

INSTANTIATE_TEST_SUITE_P(Actions, ActionReanalysisTest,
                         ::testing::Values(actLeaveAndMark, actCommentOut, actCommentCode));

// The handling annotations and the reordering of declarations, each alone
// and all together, on the projects with #If blocks, Def statements and
// declarations of every kind.
struct Features {
  const char* name;
  int annotate, reorder, spacing;
};
constexpr Features kFeatures[] = {{"Annotate", 1, reorderNone, 0},       {"ByType", 0, reorderByType, 0},
                                  {"ByCC", 0, reorderByCC, 0},           {"ByTypeByCC", 0, reorderByTypeByCC, 0},
                                  {"ByCCByType", 0, reorderByCCByType, 0}, {"All", 1, reorderByCCByType, 2}};

class FeatureReanalysisTest : public CopyCheck,
                              public ::testing::WithParamInterface<std::tuple<const char*, Features>> {};

TEST_P(FeatureReanalysisTest, CopyKeepsWhatTheOriginalUses) {
  const auto& [path, features] = GetParam();
  app.options.Annotate = features.annotate;
  app.options.Reorder = features.reorder;
  app.options.LineSpacing = features.spacing;
  CheckCopyOf(test::SourcePath(path), std::string(path).ends_with("Conditional.vbp") ? "procedure modApi.bas.Paint64" : "");
}

INSTANTIATE_TEST_SUITE_P(Features, FeatureReanalysisTest,
                         ::testing::Combine(::testing::Values("examples/stock/Stock.vbp", "examples/sample/Sample.vbp",
                                                              "tests/fixtures/rewrite/conditional/Conditional.vbp",
                                                              "tests/fixtures/objects/implements/Impl.vbp",
                                                              "tests/fixtures/declarations/PtrSafe/PtrSafe.vbp",
                                                              "tests/fixtures/branches/NeverCompiled/NeverCompiled.vbp"),
                                            ::testing::ValuesIn(kFeatures)),
                         [](const auto& info) {
                           const std::string path = std::get<0>(info.param);
                           std::string name = path.substr(path.rfind('/') + 1);
                           return name.substr(0, name.find('.')) + std::get<1>(info.param).name;
                         });

// Every feature on a generated project.
TEST_F(ReanalysisTest, GeneratedProjectEveryFeatureKeepsWhatTheOriginalUses) {
  app.options.Annotate = 1;
  app.options.Reorder = reorderByTypeByCC;
  gen::GenOptions options;
  options.Lines = 20000;
  options.Seed = 7;
  CheckCopyOf(gen::Generate(dir / "generated", options).ProjectPath);
}

TEST_F(ReanalysisTest, GeneratedProjectCopyKeepsWhatTheOriginalUses) {
  gen::GenOptions options;
  options.Lines = 20000;
  options.Seed = 11;
  CheckCopyOf(gen::Generate(dir / "generated", options).ProjectPath);
}

// Commented out, an unreferenced item is gone from the copy just as well.
TEST_F(ReanalysisTest, GeneratedProjectCommentedOutKeepsWhatTheOriginalUses) {
  for (auto& kind : app.options.UnrefAction.Cells)
    for (auto& scope : kind) scope.fill(actCommentOut);
  gen::GenOptions options;
  options.Lines = 5000;
  options.Seed = 5;
  CheckCopyOf(gen::Generate(dir / "generated", options).ProjectPath);
}

// Input that real projects hold and that strains a line-by-line copy: lines
// of 100,000 characters, 1,000 items declared on one line, a declaration
// continued over 24 lines, a procedure without End, declaration lines that
// are labels too, colons inside strings and date literals.
TEST_F(ReanalysisTest, BadInputCopyKeepsWhatTheOriginalUses) {
  std::string items, used, args;
  for (int k = 1; k <= 1000; ++k) items += (k == 1 ? "Public a" : ", a") + std::to_string(k) + " As Long";
  for (int k = 1; k <= 22; ++k) args += "    ByVal p" + std::to_string(k) + " As Long, _\r\n";
  const std::string long_text(100000, 'x');
  const std::string bas =
      "Attribute VB_Name = \"Bad\"\r\n"
      "Option Explicit\r\n"
      "Public Const LONG_TEXT = \"" + long_text + "\"\r\n"
      "Private Const DEAD_TEXT = \"" + long_text + "\" ' and a comment\r\n" +
      items + "\r\n"
      "Private Declare Function DeadApi Lib \"kernel32\" ( _\r\n" + args + "    ByVal p23 As Long) As Long\r\n"
      "Private Declare Function LiveApi Lib \"kernel32\" ( _\r\n" + args + "    ByVal p23 As Long) As Long\r\n"
      "\r\n"
      "Sub Main()\r\n"
      "    Dim s As String: s = \"a: b\" & LONG_TEXT: Debug.Print s\r\n"
      "    Dim d As Date: d = #1/2/2003 10:11:12 AM#: Debug.Print d\r\n"
      "    Dim deadLocal As Long\r\n"
      "Again: Dim x As Long\r\n"
      "Skipped: Dim y As Long\r\n"
      "Gone: Dim z As Long\r\n"
      "    y = 1: x = a1 + a500 + a1000 + y + LiveApi(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, "
      "19, 20, 21, 22, 23)\r\n"
      "    If x = 0 Then GoTo Again\r\n"
      "End Sub\r\n"
      "\r\n"
      "Private Sub NoEnd()\r\n"
      "    Debug.Print \"never ends: \" & DEAD_TEXT\r\n";
  test::WriteFile(dir / "bad/Bad.bas", bas);
  test::WriteFile(dir / "bad/Bad.vbp", "Type=Exe\r\nModule=Bad; Bad.bas\r\nStartup=\"Sub Main\"\r\nName=\"Bad\"\r\n");
  CheckCopyOf(dir / "bad/Bad.vbp");
  const std::string copy = test::ReadFile(dir / "copy/Bad.bas");
  EXPECT_NE(copy.find("Public Const LONG_TEXT = \"" + long_text + "\"\r\n"), std::string::npos);
  // Gone from the code; the handling annotation at the top names them.
  EXPECT_EQ(copy.find("Const DEAD_TEXT"), std::string::npos);
  EXPECT_EQ(copy.find("Sub NoEnd"), std::string::npos);
  EXPECT_NE(copy.find("'* DEAD_TEXT"), std::string::npos);
  EXPECT_NE(copy.find("Dim s As String: s = \"a: b\" & LONG_TEXT: Debug.Print s\r\n"), std::string::npos);
  EXPECT_NE(copy.find("d = #1/2/2003 10:11:12 AM#: Debug.Print d\r\n"), std::string::npos);
}

}  // namespace

}  // namespace tlx
