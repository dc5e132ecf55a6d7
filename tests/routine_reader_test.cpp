/*
 * Drives ReadRoutines over small VB projects and checks what it hands to the analyser and what it
 * leaves in the name tables. Load reads, sorts and evaluates a project. It then moves each
 * procedure's Referenced mark into ProcedureEntryFlags and clears the mark, so only entry points
 * start the run and every later procedure is reached through the reader's own scheduling.
 * TestAnalyser is bound as the StatementAnalyser: it records each statement site, stores string
 * literals and schedules any procedure a token names. Optional hooks let a test bail out of a
 * body, watch files or throw mid-statement.
 */
#include "extract/routine_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/options.h"
#include "app/scripted_host.h"
#include "extract/lookups.h"
#include "project/project_reader.h"
#include "resolve/declaration_eval.h"
#include "resolve/name_matching.h"
#include "text/collate.h"
#include "text/text_helpers.h"
#include "project_fixture.h"
#include "test_support.h"

namespace tlx {

namespace {

// What the analyser was handed.
struct Seen {
  // Taken from run.Pass at the moment of the call, so a test can tell which pass delivered the
  // statement.
  int pass;
  std::string procedure;
  int line;
  int lines;
  std::string text;
  // The statement's CcState: in StepA the expected values are 2 inside the win32 branch, 1 inside
  // the win16 branch and 0 outside any branch.
  int cc;
  // Defaulted equality lets the first test compare whole recorded sequences from two separate
  // reads.
  bool operator==(const Seen&) const = default;
};

// A small analyser for driving the reader: it schedules the procedures a
// statement names, records string literals per procedure, and bails out
// when bail_out says so.
struct TestAnalyser {
  Project* project = nullptr;
  NameTables* tables = nullptr;
  std::vector<Seen> seen;
  std::vector<std::string> bodies_begun;
  // When set and returning true, Analyse returns true; the bail-out tests show the reader then
  // abandons that body for the current pass.
  std::function<bool(const RoutineRun&, const StatementSite&)> bail_out;
  // Runs first for every statement, before anything is recorded, so a throw here leaves no trace
  // of the statement in seen.
  std::function<void(const StatementSite&)> before;

  // The lambdas capture this, so the returned analyser must not outlive this object, and project
  // and tables must be set before the reader calls it.
  StatementAnalyser Bind() {
    StatementAnalyser a;
    a.BeginBody = [this](RoutineRun&, std::int32_t p) { bodies_begun.push_back(tables->ProcedureTable[p].Name); };
    a.Analyse = [this](RoutineRun& run, const StatementSite& s) { return Analyse(run, s); };
    return a;
  }

  bool Analyse(RoutineRun& run, const StatementSite& s) {
    if (before) before(s);
    NameTables& t = *tables;
    // Recorded before tokenising, so a statement that triggers a bail-out still appears in seen.
    seen.push_back({run.Pass, t.ProcedureTable[s.Procedure].Name, s.Line, s.LineCount, std::string(s.Text), s.CcState});
    // pos starts at 1 and NextCodeToken advances it; pos becomes 0 once the text is used up, which
    // the check at the loop's end uses.
    int pos = 1, start = 0, follow = 0;
    for (;;) {
      std::string_view token = NextCodeToken(pos, start, follow, s.Text);
      if (token.empty()) break;
      // A token beginning with a double quote is a literal: it is appended to StringLiteralTable,
      // added to the procedure's lrStringLiterals range, and counted in the statement file's
      // per-file tally.
      if (token[0] == '"') {
        std::int32_t i = Append(t.StringLiteralTable, *project, icStringLiterals);
        t.StringLiteralTable[i].Text = std::string(token);
        t.StringLiteralTable[i].Procedure = s.Procedure;
        LocalRange& range = t.ProcedureLocalRanges[s.Procedure][lrStringLiterals];
        // Index 0 is never a real entry, so First == 0 marks a range that has no literal yet; the
        // first literal fixes First and later ones only raise Count.
        if (range.First == 0) range.First = i;
        ++range.Count;
        ++project->Entries[s.File].ItemsPerFile[ipfStringLiterals];
      } else if (std::int32_t p = FindProcedure(*project, t, run.CcMemo, token, s.File, s.CcState)) {
        ScheduleProcedure(run, t, p);
      }
      // Checked after the token is handled, so the last token of the statement is still processed.
      if (pos == 0) break;
    }
    // Without a bail_out hook the analyser always reports that the statement was handled normally.
    return bail_out && bail_out(run, s);
  }
};

class RoutineReaderTest : public test::ProjectFixture {
 protected:
  TestAnalyser analyser;
  RoutineRun run;

  void SetUp() override {
    ProjectFixture::SetUp();
    ReadDefaultOptions();
    // Temp paths in both the machine and the options point into the test directory, so any file
    // the reader writes (such as Routines.TXS) lands there and is removed with it.
    app.options.Yield = 0;
    app.machine.TempDir = dir.path() + "/";
    app.options.Dirs[DirTemp] = dir.path() + "/";
    analyser.project = &project;
    analyser.tables = &tables;
  }

  // Reads, sorts and evaluates the project; the entry points are those
  // the declaration reader marked (the textual call search is left out, so
  // that the reader's own scheduling shows).
  void Load(const std::string& vbp) {
    project.Spec.Path = vbp;
    ASSERT_TRUE(GetVBProject(app, host, project, false));
    ASSERT_TRUE(ReadAndSortProject(app, host, project, tables, false));
    ASSERT_TRUE(EvaluateDeclarations(app, host, project, tables));
    // Index 0 is unused, so the copy starts at 1.
    tables.ProcedureEntryFlags.assign(tables.ProcedureTable.size(), kFalse);
    for (std::size_t p = 1; p < tables.ProcedureTable.size(); ++p) {
      tables.ProcedureEntryFlags[p] = tables.ProcedureTable[p].Referenced;
      // Clearing Referenced means later references come only from ScheduleProcedure calls made
      // during the read.
      tables.ProcedureTable[p].Referenced = kFalse;
    }
  }

  void LoadFixture() { Load(test::SourcePath("tests/fixtures/routines/Routines.vbp")); }

  void Read() { ReadRoutines(app, host, project, tables, analyser.Bind(), run); }

  // Linear search by name; a missing name records a test failure and returns 0.
  int Procedure(std::string_view name) {
    for (std::size_t p = 1; p < tables.ProcedureTable.size(); ++p)
      if (tables.ProcedureTable[p].Name == name) return static_cast<int>(p);
    ADD_FAILURE() << name;
    return 0;
  }

  // Collapses runs of statements with the same pass and procedure into one entry, so the result is
  // the order in which bodies were read, e.g. {1,Form_Load},{1,StepA},{2,StepB}.
  std::vector<std::pair<int, std::string>> PassesRead() {
    std::vector<std::pair<int, std::string>> out;
    for (const Seen& s : analyser.seen)
      if (out.empty() || out.back() != std::make_pair(s.pass, s.procedure)) out.emplace_back(s.pass, s.procedure);
    return out;
  }
};

TEST_F(RoutineReaderTest, BodiesComeFromTheTextTheDeclarationsWereReadFrom) {
  // A copy of the fixture whose files change on disk once read: the bodies
  // are still those of the text the declarations (and their offsets) came
  // from, and they equal the bodies read from the unchanged files.
  const std::filesystem::path copy = dir.path() + "/copy";
  // The copy is what gets overwritten, so the fixture in the source tree stays intact for the
  // second load.
  std::filesystem::copy(test::SourcePath("tests/fixtures/routines"), copy);
  Load((copy / "Routines.vbp").string());
  ASSERT_GT(project.CodeTexts.size(), 1u);
  // Every code file, indices 1 to CodeFileCount, is overwritten after the declarations were read;
  // a reader that reopened the files would see only "garbage".
  for (int f = 1; f <= project.CodeFileCount; ++f) test::WriteFile(project.Entries[f].Spec.Path, "garbage\r\n");
  Read();
  const std::vector<Seen> from_texts = analyser.seen;
  ASSERT_FALSE(from_texts.empty());

  LoadFixture();
  // With CodeTexts emptied the reader must take the bodies from the unchanged files, and the run
  // is reset so passes restart at 1.
  project.CodeTexts.clear();
  analyser.seen.clear();
  run = RoutineRun{};
  Read();
  EXPECT_EQ(analyser.seen, from_texts);
}

TEST_F(RoutineReaderTest, ReachedProceduresAreReadPassAfterPassAndTheOthersNever) {
  LoadFixture();
  Read();
  // Form_Load is the entry point; it reaches StepA later in file order (same
  // pass) and StepA reaches StepB, which comes before it (next pass).
  std::vector<std::pair<int, std::string>> expected = {{1, "Form_Load"}, {1, "StepA"}, {2, "StepB"}};
  EXPECT_EQ(PassesRead(), expected);
  // The run ends in pass 2 because that pass schedules nothing new.
  EXPECT_EQ(run.Pass, 2);
  EXPECT_EQ(tables.ProcedureEntryFlags[Procedure("StepB")], kTrue);
  EXPECT_EQ(tables.ProcedureEntryFlags[Procedure("Unused")], kFalse);
  // "ghost" and "never read" occur only in Unused, so their absence shows its body was never read.
  for (std::size_t k = 1; k < tables.LocalVariableTable.size(); ++k)
    EXPECT_NE(tables.LocalVariableTable[k].Name, "ghost");
  for (std::size_t k = 1; k < tables.StringLiteralTable.size(); ++k)
    EXPECT_NE(tables.StringLiteralTable[k].Text, "\"never read\"");
}

TEST_F(RoutineReaderTest, StatementsAreJoinedSplitAndNumberedFromTheBody) {
  LoadFixture();
  Read();
  std::vector<std::tuple<int, int, std::string>> form_load;
  for (const Seen& s : analyser.seen)
    if (s.procedure == "Form_Load") form_load.emplace_back(s.line, s.lines, s.text);
  std::vector<std::tuple<int, int, std::string>> expected = {
      {2, 1, "Dim n As Integer, s$"},
      {3, 1, "Static hits As Long"},
      {4, 1, "Const Greeting = \"Hello, world\", Times% = 3"},
      {5, 1, "n = 1"},
      {5, 1, "s = \"x:y\""},
      {5, 1, "StepA"},
      {8, 3, "MsgBox Greeting & s, vbOKOnly"},
      {11, 1, "Retry"},
      {12, 1, "If n < Times Then n = n + 1"},
      {12, 1, "GoTo Retry"},
      {13, 1, "If n > 5 Then ReDim Buffer(10)"},
      {14, 1, "End Sub"},
  };
  EXPECT_EQ(form_load, expected);

  std::vector<std::pair<std::string, int>> step_a;
  for (const Seen& s : analyser.seen)
    if (s.procedure == "StepA") step_a.emplace_back(s.text, s.cc);
  const int win32 = 2, win16 = 1;
  std::vector<std::pair<std::string, int>> expected_a = {
      {"100", 0}, {"Tally = 0", 0}, {"200", 0}, {"StepB", 0},
      {"Dim wide As Long", win32}, {"Dim narrow As Integer", win16}, {"End Sub", 0}};
  EXPECT_EQ(step_a, expected_a);
}

TEST_F(RoutineReaderTest, LocalDeclarationsAndLabelsAreCollectedOnce) {
  LoadFixture();
  // Form_Load bails out once, so its body is read twice; its declarations
  // must still be collected only once.
  analyser.bail_out = [](const RoutineRun& r, const StatementSite& s) { return r.Pass == 1 && s.Text == "StepA"; };
  Read();

  struct Local {
    std::string name;
    int type;
    int is_static;
    int array_kind;
    int line;
  };
  // Table order follows reading order; the lines are counted within each body; ReDim of an
  // undeclared name yields a Variant array (ArrayKind 1); RefCount -1 holds for every entry.
  std::vector<Local> expected = {
      {"n", dtInteger, kFalse, 0, 2},  {"s", dtString, kFalse, 0, 2},  {"hits", dtLong, kTrue, 0, 3},
      {"Buffer", dtVariant, kFalse, 1, 13}, {"wide", dtLong, kFalse, 0, 5},  {"narrow", dtInteger, kFalse, 0, 7},
      {"Fresh", dtVariant, kFalse, 1, 3},  {"bag", dtCollection, kFalse, 0, 4},
  };
  // Eight entries although Form_Load was read twice: the second reading adds no duplicates.
  ASSERT_EQ(CountOf(tables.LocalVariableTable), static_cast<int>(expected.size()));
  for (std::size_t k = 0; k < expected.size(); ++k) {
    const VariableRecord& v = tables.LocalVariableTable[k + 1];
    SCOPED_TRACE(expected[k].name);
    EXPECT_EQ(v.Name, expected[k].name);
    EXPECT_EQ(v.DataType, expected[k].type);
    EXPECT_EQ(v.DeclaredType, expected[k].type);
    EXPECT_EQ(v.IsStatic, expected[k].is_static);
    EXPECT_EQ(v.ArrayKind, expected[k].array_kind);
    EXPECT_EQ(v.Line, expected[k].line);
    EXPECT_EQ(v.RefCount, -1);
  }
  EXPECT_EQ(tables.LocalVariableTable[4].DeclText, "Buffer(10)");
  // Entry 5 is wide, declared inside the win32 branch, hence CcState 2.
  EXPECT_EQ(tables.LocalVariableTable[5].CcState, 2);
  EXPECT_EQ(project.ItemCounts[icLocalVariables], 8);

  // ReDim of the argument Values and of the module array Items counts a
  // reference and declares nothing.
  int step_b = Procedure("StepB");
  const LocalRange& args = tables.ProcedureLocalRanges[step_b][lrArguments];
  ASSERT_EQ(args.Count, 1);
  EXPECT_EQ(tables.ArgumentTable[args.First].RefCount, 1);
  EXPECT_EQ(tables.VariableTable[FindVariable(project, tables, "Items", 0)].RefCount, 1);
  ASSERT_EQ(CountOf(tables.CollectionVariableTable), 1);
  EXPECT_EQ(tables.CollectionVariableTable[1].Name, "bag");
  // Index is the position of bag in LocalVariableTable: it is the eighth local.
  EXPECT_EQ(tables.CollectionVariableTable[1].Index, 8);

  ASSERT_EQ(CountOf(tables.LocalConstantTable), 2);
  EXPECT_EQ(tables.LocalConstantTable[1].Name, "Greeting");
  EXPECT_EQ(tables.LocalConstantTable[1].ValueText, "\"Hello, world\"");
  EXPECT_EQ(tables.LocalConstantTable[2].Name, "Times");
  EXPECT_EQ(tables.LocalConstantTable[2].RefCount, -1);

  std::vector<std::pair<std::string, int>> labels;
  for (std::size_t k = 1; k < tables.LabelTable.size(); ++k)
    labels.emplace_back(tables.LabelTable[k].Name, tables.LabelTable[k].Line);
  std::vector<std::pair<std::string, int>> expected_labels = {{"Retry", 11}, {"100", 1}, {"200", 2}};
  EXPECT_EQ(labels, expected_labels);
  int form_load = Procedure("Form_Load");
  EXPECT_EQ(tables.ProcedureLocalRanges[form_load][lrLabels].Count, 1);
  EXPECT_EQ(project.Entries[tables.ProcedureTable[form_load].File].ItemsPerFile[ipfLocalVariables], 4);
}

TEST_F(RoutineReaderTest, BailedOutBodiesGiveBackTheirLiteralsAndTheFinalPassEndsTheRun) {
  LoadFixture();
  // Form_Load always asks to bail out: pass 1, 2 and 3 abandon it; pass 3
  // makes no progress, so pass 4 is the final one and reads it to the end.
  analyser.bail_out = [](const RoutineRun&, const StatementSite& s) { return s.Text == "StepA"; };
  Read();
  EXPECT_EQ(run.Pass, 4);
  EXPECT_TRUE(run.FinalPass);
  int form_load = Procedure("Form_Load");
  std::vector<int> passes;
  for (const Seen& s : analyser.seen)
    if (s.procedure == "Form_Load" && s.text == "StepA") passes.push_back(s.pass);
  EXPECT_EQ(passes, (std::vector<int>{1, 2, 3, 4}));
  // Only the final reading's literals remain: the constant's text and the
  // "x:y" assignment, once each.
  const LocalRange& range = tables.ProcedureLocalRanges[form_load][lrStringLiterals];
  EXPECT_EQ(range.Count, 2);
  EXPECT_EQ(CountOf(tables.StringLiteralTable), 2);
  EXPECT_EQ(project.ItemCounts[icStringLiterals], 2);
  EXPECT_EQ(project.Entries[tables.ProcedureTable[form_load].File].ItemsPerFile[ipfStringLiterals], 2);
  // StepA was scheduled in every pass that got as far as the call.
  EXPECT_EQ(tables.ProcedureEntryFlags[Procedure("StepA")], kTrue);
}

TEST_F(RoutineReaderTest, ABodyLongerThanTheReadWindowIsReadWhole) {
  std::string dir_path = dir.path() + "/long";
  std::filesystem::create_directories(dir_path);
  // A project with a single module and Sub Main as its startup, so Main is the only entry point.
  test::WriteFile(dir_path + "/Long.vbp", "Module=Big; Big.bas\r\nStartup=\"Sub Main\"\r\n");
  std::string code = "Attribute VB_Name = \"Big\"\r\nSub Main()\r\n";
  // At about 30 bytes a line this is some 90 KB, far more than one read window.
  const int lines = 6000;  // some 90 KB of body
  for (int i = 1; i <= lines; ++i) code += "    Total = Total + " + std::to_string(i) + " ' adds up\r\n";
  code += "End Sub\r\n";
  test::WriteFile(dir_path + "/Big.bas", code);
  Load(dir_path + "/Long.vbp");
  Read();
  // One statement for each assignment plus End Sub; the expected text also shows that leading
  // spaces and the trailing comment are dropped.
  ASSERT_EQ(analyser.seen.size(), static_cast<std::size_t>(lines + 1));
  EXPECT_EQ(analyser.seen[lines - 1].text, "Total = Total + " + std::to_string(lines));
  // The last assignment keeps line number 6000, so line counting carries across window refills.
  EXPECT_EQ(analyser.seen[lines - 1].line, lines);
}

TEST_F(RoutineReaderTest, ProgressAndTheExtractedStringsFile) {
  // String matching makes the reader keep an extracted strings file open while it runs.
  app.options.StringMatching = 1;
  LoadFixture();
  std::string strings_path = dir.path() + "/Routines.TXS";
  bool open_during_run = false;
  // Checked on every statement, so a true result means the file existed while statements were
  // being analysed.
  analyser.before = [&](const StatementSite&) { open_during_run = std::filesystem::exists(strings_path); };
  Read();
  EXPECT_TRUE(open_during_run);
  EXPECT_FALSE(std::filesystem::exists(strings_path)) << "an empty strings file is deleted";

  std::vector<std::string> actions, acomplete;
  for (const auto& [field, text] : host.status) {
    if (field == StatusField::Action && (actions.empty() || actions.back() != text)) actions.push_back(text);
    if (field == StatusField::AComplete) acomplete.push_back(text);
  }
  std::vector<std::string> expected = {"Reading Procedures", "Analyzing Procedures", "Reading Procedures 2",
                                       "Analyzing Procedures: Pass 2"};
  // Evaluation and reading set actions before; keep the tail.
  ASSERT_GE(actions.size(), expected.size());
  // Only the last four distinct actions are compared: one "Reading" and one "Analyzing" action for
  // each of the two passes.
  EXPECT_EQ(std::vector<std::string>(actions.end() - 4, actions.end()), expected);
  ASSERT_FALSE(acomplete.empty());
  EXPECT_EQ(acomplete.back(), "99%");
}

TEST_F(RoutineReaderTest, RetryAfterAnErrorReadsTheBodyAgainWithoutDuplicates) {
  LoadFixture();
  bool thrown = false;
  analyser.before = [&](const StatementSite& s) {
    if (!thrown && s.Text == "StepA") {
      thrown = true;
      throw std::runtime_error("analyser failed");
    }
  };
  // The answer queued for the error message the reader shows when the analyser throws; Retry makes
  // it read the body again.
  host.message_answers.push_back(MsgResult::Retry);
  Read();
  EXPECT_TRUE(thrown);
  EXPECT_FALSE(app.AbortFlag);
  // The same counts as an uninterrupted run: 8 locals, 3 labels, 2 literals.
  EXPECT_EQ(CountOf(tables.LocalVariableTable), 8);
  EXPECT_EQ(CountOf(tables.LabelTable), 3);
  EXPECT_EQ(CountOf(tables.StringLiteralTable), 2);
}

}  // namespace

}  // namespace tlx
