/*
 * Checks that SortNameTables orders each name table without regard to case and counts same-name
 * records, that CallCountsInLine accepts a name only between permitted neighbours, and that
 * FindProcedureCalls reaches the same procedures as PlainReach. PlainReach is a slow search
 * written out in this file. Each ReachTest case loads a project through GetVBProject,
 * SelectAnalysisMode and ReadAndSortProject. It runs PlainReach before FindProcedureCalls, because
 * the seeds PlainReach starts from are the Referenced values, and those are kFalse after
 * FindProcedureCalls. The last test writes random projects under the fixture directory and
 * compares both searches in Standard and Server mode.
 */
#include "resolve/name_matching.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/options.h"
#include "app/scripted_host.h"
#include "extract/conditional.h"
#include "project/project_reader.h"
#include "resolve/analysis_mode.h"
#include "text/collate.h"
#include "text/text_helpers.h"
#include "project_fixture.h"
#include "test_support.h"

namespace tlx {
namespace {

// ---------------------------------------------------------------------------
// Sorting

TEST(SortNameTables, IndexesSameNameCountsAndProgress) {
  App app;
  app.options.Yield = 0;
  ScriptedHost host;
  Project project;
  NameTables t;
  for (const char* name : {"cmdB", "cmdA", "CMDa"}) t.ControlTable[Append(t.ControlTable, project, icControls)].Name = name;
  for (const char* name : {"Run", "init", "RUN", "Init", "run", "Zap"})
    t.ProcedureTable[Append(t.ProcedureTable, project, icProcedures)].Name = name;
  for (const char* name : {"mCount", "mcount"}) t.VariableTable[Append(t.VariableTable, project, icVariables)].Name = name;
  t.ConstantTable[Append(t.ConstantTable, project, icConstants)].Name = "MAX";
  for (const char* name : {"Beep", "MessageBeep"}) t.DeclareTable[Append(t.DeclareTable, project, icDeclares)].Name = name;
  for (const char* name : {"Point", "RECT", "point"}) t.TypeDefTable[Append(t.TypeDefTable, project, icTypeDefs)].Name = name;
  for (const char* name : {"Colors", "colors"}) t.EnumTable[Append(t.EnumTable, project, icEnums)].Name = name;

  EXPECT_TRUE(SortNameTables(app, host, project, t));

  // Position 0 of every sorted index holds 0, because the tables count from 1. cmdA (2) and CMDa
  // (3) compare equal without case and keep their order of insertion, ahead of cmdB (1).
  EXPECT_EQ(t.SortedControls, (std::vector<std::int32_t>{0, 2, 3, 1}));
  EXPECT_EQ(t.ControlTable[2].SameNameCount, 0);  // controls get none
  // The search for "run" (5) meets "Run" (1) first, so it goes between 1 and 3.
  EXPECT_EQ(t.SortedProcedures, (std::vector<std::int32_t>{0, 2, 4, 1, 5, 3, 6}));
  // SameNameCount is the number of other records that share the name without regard to case. Each
  // of Run, RUN and run gets 2, each of init and Init gets 1, and Zap gets 0.
  std::vector<std::int32_t> counts;
  for (std::size_t i = 1; i < t.ProcedureTable.size(); ++i) counts.push_back(t.ProcedureTable[i].SameNameCount);
  EXPECT_EQ(counts, (std::vector<std::int32_t>{2, 1, 2, 1, 2, 0}));
  EXPECT_EQ(t.VariableTable[1].SameNameCount, 1);
  EXPECT_EQ(t.VariableTable[2].SameNameCount, 1);
  EXPECT_EQ(t.ConstantTable[1].SameNameCount, 0);
  EXPECT_EQ(t.SortedDeclares, (std::vector<std::int32_t>{0, 1, 2}));
  EXPECT_EQ(t.DeclareTable[1].SameNameCount, 0);
  // TypeDefs Point (1) and point (3) sort together ahead of RECT (2), and each counts the other
  // once.
  EXPECT_EQ(t.SortedTypeDefs, (std::vector<std::int32_t>{0, 1, 3, 2}));
  EXPECT_EQ(t.TypeDefTable[1].SameNameCount, 1);
  EXPECT_EQ(t.TypeDefTable[2].SameNameCount, 0);
  EXPECT_EQ(t.TypeDefTable[3].SameNameCount, 1);
  EXPECT_EQ(t.EnumTable[1].SameNameCount, 1);
  EXPECT_EQ(t.SortedEnums, (std::vector<std::int32_t>{0, 1, 2}));

  std::vector<std::string> captions;
  for (const auto& [field, text] : host.status)
    if (field == StatusField::Action || field == StatusField::File) captions.push_back(text);
  // In the captions, controls are sorted with no matching step, and Enums come after a second
  // "Sorting Name Tables". The list ends with an empty caption.
  const std::vector<std::string> expected = {
      "Sorting Name Tables", "Controls", "Procedures", "Finding Matched Names", "Variables",
      "Finding Matched Names", "Constants", "Finding Matched Names", "Declares", "Finding Matched Names",
      "Types", "Finding Matched Names", "Sorting Name Tables", "Enums", "Finding Matched Names", ""};
  EXPECT_EQ(captions, expected);
  EXPECT_EQ(app.status.Complete, "100%");  // 3 + 2 x 18 items
}

// ---------------------------------------------------------------------------
// One line

TEST(CallCountsInLine, FirstOccurrenceWithPermittedNeighbours) {
  struct Case {
    const char* line;
    const char* name;
    bool counts;
  };
  const Case cases[] = {
      {"DoIt", "DoIt", true},
      {"    doit 1, 2", "DoIt", true},
      {"x = DoIt$(1)", "DoIt", true},
      {"x = DoIt% + DoIt&", "DoIt", true},
      {"Call Utils.DoIt", "DoIt", true},
      {"Call Utils.DoIt", "Utils.DoIt", true},
      {"x=a*DoIt", "DoIt", true},
      {"x = a\\DoIt", "DoIt", true},
      {"\tDoIt", "DoIt", true},
      {"y = (DoIt)", "DoIt", true},
      {"DoItNow", "DoIt", false},        // a longer identifier
      {"x = MyDoIt", "DoIt", false},     // ends with the name
      {"x = DoIt_2", "DoIt", false},
      {"x = [DoIt]", "DoIt", false},
      {"x = DoIt'", "DoIt", false},      // the comment is already gone
      {"x = \"DoIt\"", "DoIt", false},   // inside a literal
      {"MsgBox \"DoIt\": DoIt", "DoIt", false},  // only the first occurrence is tested
      {"DoItNow: DoIt", "DoIt", false},
      {"DoIt: MsgBox \"DoIt\"", "DoIt", true},
      {"x = 1 + _\r\n    DoIt(2)", "DoIt", true},
      {"x = 1 + _\r\nDoIt(2)", "DoIt", false},  // a line end before the name
      {"", "DoIt", false},
  };
  for (const Case& c : cases) EXPECT_EQ(CallCountsInLine(c.line, c.name), c.counts) << c.line;
}

// ---------------------------------------------------------------------------
// The calls as the passes find them, done the plain way: every candidate's
// search texts looked for in every reached body, each occurrence checked on
// its logical line. The program's method must agree with it.

bool EndsContinued(std::string_view body, std::size_t line_end_excl) {
  // line_end_excl is the index of the line-end character. The physical line before it continues
  // when it ends with a space and an underscore.
  return line_end_excl >= 2 && body[line_end_excl - 1] == '_' && body[line_end_excl - 2] == ' ';
}

// Returns the whole logical line around position at, with its line breaks kept. For example, in "a
// = 1 + _\r\n  b\r\n" with at = 13 (the b), the back walk reaches 11. The '\n' at 10 steps back to
// the '\r' at 9, whose two predecessors are " _", so begin goes on to 0. The forward walk stops at
// 14, and the result is "a = 1 + _\r\n  b".
std::string_view LogicalLineAt(std::string_view body, std::size_t at) {
  auto is_end = [](char c) { return c == '\r' || c == '\n'; };
  std::size_t begin = at;
  while (begin > 0 && !is_end(body[begin - 1])) --begin;
  for (;;) {  // back over lines that end with " _"
    if (begin == 0) break;
    std::size_t prev_end = begin - 1;  // a line end character
    // For a CR LF break, prev_end moves to the '\r', so that EndsContinued tests the two
    // characters before the whole break.
    if (prev_end > 0 && body[prev_end] == '\n' && body[prev_end - 1] == '\r') --prev_end;
    if (!EndsContinued(body, prev_end)) break;
    begin = prev_end;
    while (begin > 0 && !is_end(body[begin - 1])) --begin;
  }
  std::size_t end = at;
  for (;;) {
    while (end < body.size() && !is_end(body[end])) ++end;
    // The walk stops at the end of the body or at a break that does not follow " _".
    if (end >= body.size() || !EndsContinued(body, end)) break;
    // The LF of a CR LF pair is passed too, so the ++end below lands on the next physical line.
    if (body[end] == '\r' && end + 1 < body.size() && body[end + 1] == '\n') ++end;
    ++end;
  }
  return body.substr(begin, end - begin);
}

// The plain form of the check. It takes the first case-insensitive occurrence of text in the line
// with its comment stripped. InQuotes takes a 1-based position.
bool Counts(std::string_view line, std::string_view text) {
  std::string_view code = StripComment(line);
  std::size_t q = FindNoCase(code, text);
  if (q == std::string_view::npos || InQuotes(static_cast<int>(q) + 1, code)) return false;
  // std::strchr also matches the terminating NUL when searching for '\0'. Without the explicit
  // test, a NUL byte would pass as a separator.
  if (q > 0 && (code[q - 1] == '\0' || !std::strchr("\t =+*/-\\.():;,", code[q - 1]))) return false;
  std::size_t after = q + text.size();
  return after == code.size() || (code[after] != '\0' && std::strchr("\t =+*/-\\.():;,%&@!#$", code[after]));
}

// Returns flags indexed like ProcedureTable: -1 for reached and 0 for not, with index 0 always 0.
// Procedures whose Referenced is set are the seeds. Each reached procedure is scanned once, and a
// scan marks every visible candidate that its body calls.
std::vector<std::int32_t> PlainReach(const Project& project, const NameTables& t, bool server) {
  int n = CountOf(t.ProcedureTable);
  std::vector<std::int32_t> reached(n + 1, 0), scanned(n + 1, 0);
  for (int p = 1; p <= n; ++p) reached[p] = t.ProcedureTable[p].Referenced ? -1 : 0;
  int files = project.CodeFileCount;
  // Whole sweeps over the code files repeat until one scans nothing. A procedure reached after its
  // file position was passed is scanned in the next sweep, so the last sweep is always empty.
  for (bool more = true; more;) {
    more = false;
    for (int f = 1; f <= files; ++f) {
      if (t.FileProcedureIndex.Count(f) == 0) continue;
      // A file is read once per sweep. Each body is cut from it by BodyOffset and BodyLength.
      std::string bytes = test::ReadFile(project.Entries[f].Spec.Path);
      for (int k = 1; k <= t.FileProcedureIndex.Count(f); ++k) {
        int p = t.FileProcedureIndex.At(k, f);
        if (!reached[p] || scanned[p]) continue;
        scanned[p] = -1;
        more = true;
        const ProcedureRecord& caller = t.ProcedureTable[p];
        std::string body = bytes.substr(caller.BodyOffset, caller.BodyLength);
        for (int cf = 1; cf <= files; ++cf) {
          for (int ck = 1; ck <= t.FileProcedureIndex.Count(cf); ++ck) {
            int c = t.FileProcedureIndex.At(ck, cf);
            const ProcedureRecord& cand = t.ProcedureTable[c];
            // Candidates already reached are not searched again.
            if (reached[c]) continue;
            // A private candidate is visible only from its own file.
            if (!cand.IsPublic && cand.File != caller.File) continue;
            // Outside Server mode, Kinds 2 and 5 are reached only from their own file, and Kinds 6
            // to 8 are never reached.
            if (!server && (cand.Kind == 2 || cand.Kind == 5) && cand.File != caller.File) continue;
            if (!server && cand.Kind >= 6 && cand.Kind <= 8) continue;
            std::vector<std::string> texts;
            // In a project of Version 4 or above, a procedure of a module that is not a class is
            // first searched as "VB_Name.Name" and then by its plain name.
            if (project.Entries[cf].Kind != KindClass && project.Version >= 4)
              texts.push_back(project.Entries[cf].ModuleAttributes.VB_Name + "." + cand.Name);
            texts.push_back(cand.Name);
            bool found = false;
            for (const std::string& text : texts) {
              // Every occurrence is tried, each on its own logical line. A name whose first
              // appearance is in a string can still count on a later line. A line whose first
              // occurrence fails also fails for the occurrences after it, because Counts tests
              // only the first.
              for (std::size_t at = FindNoCase(body, text); !found && at != std::string::npos;
                   at = FindNoCase(body, text, at + 1))
                found = Counts(LogicalLineAt(body, at), text) && CcCompatible(project, caller.CcState, cand.CcState);
              if (found) break;
            }
            if (found) reached[c] = -1;
          }
        }
      }
    }
  }
  return reached;
}

// ---------------------------------------------------------------------------
// Projects

class ReachTest : public test::ProjectFixture {
 protected:
  void SetUp() override {
    ProjectFixture::SetUp();
    ReadDefaultOptions();
    app.options.Yield = 0;
  }

  // The project is reset before each load, so tables and flags come only from project_file.
  void Load(const std::string& project_file, int mode = ModeAutoSelect) {
    project = Project{};
    project.Spec.Path = project_file;
    ASSERT_TRUE(GetVBProject(app, host, project, false));
    // The requested mode is set before SelectAnalysisMode, and ServerMode is read only after that
    // call.
    app.options.AnalysisMode = mode;
    SelectAnalysisMode(app.options, project);
    ASSERT_TRUE(ReadAndSortProject(app, host, project, tables, app.options.ServerMode));
  }

  // Lists the names whose ProcedureEntryFlags equal kTrue. A set keeps the comparison free of
  // table order and namesakes.
  std::set<std::string> ReachedNames() const {
    std::set<std::string> names;
    for (int p = 1; p <= CountOf(tables.ProcedureTable); ++p)
      if (tables.ProcedureEntryFlags[p] == kTrue) names.insert(tables.ProcedureTable[p].Name);
    return names;
  }

  std::vector<std::string> Texts(StatusField field) const {
    std::vector<std::string> texts;
    for (const auto& [f, text] : host.status)
      if (f == field) texts.push_back(text);
    return texts;
  }
};

TEST_F(ReachTest, FixtureProjects) {
  struct Case {
    const char* project_file;
    int mode;
    std::set<std::string> reached;
  };
  // Always reached in the form project: the events of the form, its
  // controls, menu and control array, of the class and the user control,
  // the WithEvents and Implements handlers, and what they call, a call
  // split over lines, Utils.DoIt (whose plain name is first seen in a
  // string) and Helper$ included.
  const std::set<std::string> standard = {
      "Form_Load", "cmdGo_Click", "cmdArr_Click", "mnuFile_Click", "mShape_Resized",
      "UserControl_Resize", "Redraw", "Class_Initialize", "Setup", "IFoo_Bar",
      "DoIt", "Helper", "FromButton", "FromArray", "FromMenu", "SplitTarget", "FromEvent"};
  std::set<std::string> server = standard;
  server.insert({"Grow", "Setting"});  // a method of another file, a property
  const Case cases[] = {
      {"Reach.vbp", ModeAutoSelect, standard},  // no Type line: an Exe
      {"Reach.vbp", ModeStandard, standard},
      {"Reach.vbp", ModeServer, server},
      {"MainOnly.vbp", ModeAutoSelect, {"Main", "Launch"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.project_file) + " mode " + std::to_string(c.mode));
    Load(test::SourcePath(std::string("tests/fixtures/reach/") + c.project_file), c.mode);
    // PlainReach must run first, because FindProcedureCalls leaves every Referenced at kFalse, as
    // the loop below checks.
    std::vector<std::int32_t> plain = PlainReach(project, tables, app.options.ServerMode);
    FindProcedureCalls(app, host, project, tables);
    EXPECT_EQ(ReachedNames(), c.reached);
    // The whole flag vectors are compared, index 0 included, so an unreached procedure that shares
    // a name with a reached one is checked too.
    EXPECT_EQ(tables.ProcedureEntryFlags, plain);
    for (int p = 1; p <= CountOf(tables.ProcedureTable); ++p)
      EXPECT_EQ(tables.ProcedureTable[p].Referenced, kFalse);
  }
}

TEST_F(ReachTest, PassesAndTheirStatus) {
  // Launch comes before Main in its file: reached in pass 1 after its place
  // was passed, it is scanned in pass 2, and pass 3 scans nothing.
  Load(test::SourcePath("tests/fixtures/reach/MainOnly.vbp"));
  // The captions of the load are dropped, so that only those of FindProcedureCalls are compared.
  host.status.clear();
  FindProcedureCalls(app, host, project, tables);
  EXPECT_EQ(Texts(StatusField::Action),
            (std::vector<std::string>{"Finding Procedure Calls: Pass 1", "Finding Procedure Calls: Pass 2",
                                      "Finding Procedure Calls: Pass 3"}));
  EXPECT_EQ(Texts(StatusField::File).front(),
            "Utils.bas (" + std::to_string(project.Entries[1].Spec.Lines) + " lines)");

  // Every callee of the form project follows its caller in file order, so
  // pass 1 reaches everything and pass 2 finds nothing new.
  Load(test::SourcePath("tests/fixtures/reach/Reach.vbp"));
  host.status.clear();
  FindProcedureCalls(app, host, project, tables);
  std::vector<std::string> routines;
  // Empty Routine captions, which clear the field, are left out of the comparison.
  for (const std::string& text : Texts(StatusField::Routine))
    if (!text.empty()) routines.push_back(text);
  const std::vector<std::string> expected = {
      "[None New This Pass]", "Form_Load => DoIt", "Form_Load => SplitTarget", "cmdGo_Click => FromButton",
      "cmdArr_Click => FromArray", "mnuFile_Click => FromMenu", "mShape_Resized => FromEvent",
      "UserControl_Resize => Redraw", "Class_Initialize => Setup", "DoIt => Helper",
      "[None New This Pass]"};
  EXPECT_EQ(routines, expected);
  // Two Action captions: a pass that reaches everything and a pass that finds nothing new.
  EXPECT_EQ(Texts(StatusField::Action).size(), 2u);
}

TEST_F(ReachTest, AbortStopsBetweenProcedures) {
  Load(test::SourcePath("tests/fixtures/reach/Reach.vbp"));
  // With the flag set before the call, the seeds stay reached, but no body is scanned, so DoIt is
  // not found.
  app.AbortFlag = true;
  FindProcedureCalls(app, host, project, tables);
  EXPECT_EQ(ReachedNames().count("DoIt"), 0u);
  EXPECT_EQ(ReachedNames().count("Form_Load"), 1u);
}

// Generated projects full of near misses: names that are prefixes of one
// another, qualified and plain calls, calls in strings and comments, Rem,
// continuation lines, type suffixes, private namesakes in several files,
// #If branches, and one body far longer than a read chunk.
TEST_F(ReachTest, SameReachAsThePlainSearchOnGeneratedProjects) {
  const char* names[] = {"Do", "DoIt", "DoItNow", "Go", "go2", "Run", "Init", "Tick", "Calc", "A"};
  const char* modules[] = {"ModA", "ModB", "ClsC", "ModD"};
  // A fixed seed makes every round the same on each run.
  std::mt19937 rng(20261213);
  int called = 0, unreached = 0;  // over all rounds, so that the comparison means something
  // Returns 0 to n - 1.
  auto pick = [&rng](int n) { return static_cast<int>(rng() % n); };
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::string sub = "p" + std::to_string(round);
    std::string vbp = "Name=\"Gen\"\r\n";
    for (int m = 0; m < 4; ++m) {
      // The third module is a class, written with a class file header.
      bool cls = m == 2;
      std::string file = std::string(modules[m]) + (cls ? ".cls" : ".bas");
      vbp += std::string(cls ? "Class=" : "Module=") + modules[m] + "; " + file + "\r\n";
      std::string text;
      if (cls) text += "VERSION 1.0 CLASS\r\nBEGIN\r\n  MultiUse = -1  'True\r\nEND\r\n";
      text += "Attribute VB_Name = \"" + std::string(modules[m]) + "\"\r\nOption Explicit\r\n";
      std::set<std::string> used;
      int procs = 3 + pick(5);
      for (int k = 0; k < procs; ++k) {
        std::string name = names[pick(10)];
        // A name already used in the module, compared without case, is skipped. A module can
        // therefore hold fewer than procs procedures.
        if (!used.insert(ToLowerCopy(name)).second) continue;
        bool is_if = pick(6) == 0;
        int kind = pick(6);
        std::string scope = pick(3) == 0 ? "Private " : "Public ";
        std::string head = kind == 0 ? "Function " + name + "() As Long"
                         : kind == 1 ? "Property Get " + name + "() As Long"
                                     : "Sub " + name + "()";
        std::string end = kind == 0 ? "End Function" : kind == 1 ? "End Property" : "End Sub";
        if (is_if) text += "#If Win32 Then\r\n";
        text += scope + head + "\r\n";
        int lines = 1 + pick(6);
        // One body in round 5 is 2500 lines long.
        if (round == 5 && k == 0) lines = 2500;
        for (int l = 0; l < lines; ++l) {
          std::string callee = names[pick(10)];
          // A third of the calls are qualified by a module picked at random, often not the one
          // that holds the callee.
          std::string q = pick(3) == 0 ? std::string(modules[pick(4)]) + "." : "";
          switch (pick(12)) {
            case 0: text += "    " + q + callee + "\r\n"; break;
            case 1: text += "    x = " + q + callee + "$(1) + 2\r\n"; break;
            case 2: text += "    MsgBox \"" + callee + "\": " + q + callee + "\r\n"; break;
            case 3: text += "    ' " + q + callee + "\r\n"; break;
            case 4: text += "    y = 1 Rem " + callee + "\r\n"; break;
            case 5: text += "    y = 1 + _\r\n        " + q + callee + " _\r\n        + 2\r\n"; break;
            // The callee is only the start of a longer identifier here.
            case 6: text += "    y = " + callee + "Count\r\n"; break;
            case 7: text += "    Call " + q + callee + "(1, 2)\r\n"; break;
            case 8: text += "    y = \"a\" & " + callee + "\r\n"; break;
            case 9: text += "\ty=(" + q + callee + ")\r\n"; break;
            // A comment line ending in " _" is followed by a bare call.
            case 10: text += "    ' note _\r\n    " + callee + "\r\n"; break;
            default: text += "    z = z + 1: " + callee + ": w = 2\r\n"; break;
          }
        }
        text += end + "\r\n";
        if (is_if) text += "#End If\r\n";
        text += "\r\n";
      }
      test::WriteFile(dir / (sub + "/" + file), text);
    }
    vbp += "Startup=\"Sub Main\"\r\n";
    test::WriteFile(dir / (sub + "/Gen.vbp"), vbp);

    for (bool server : {false, true}) {
      Load(dir / (sub + "/Gen.vbp"), server ? ModeServer : ModeStandard);
      for (int p = 1; p <= CountOf(tables.ProcedureTable); ++p)
        tables.ProcedureTable[p].Referenced = pick(4) == 0 ? kTrue : kFalse;
      std::vector<std::int32_t> plain = PlainReach(project, tables, server);
      for (int p = 1; p <= CountOf(tables.ProcedureTable); ++p) {
        // Procedures reached through calls and procedures left unreached are counted separately.
        // The checks at the end require more than 20 of each over the 24 loads, so that the
        // comparison covers both outcomes.
        if (plain[p] && !tables.ProcedureTable[p].Referenced) ++called;
        if (!plain[p]) ++unreached;
      }
      FindProcedureCalls(app, host, project, tables);
      EXPECT_EQ(tables.ProcedureEntryFlags, plain) << "server " << server;
    }
  }
  EXPECT_GT(called, 20);
  EXPECT_GT(unreached, 20);
}

}  // namespace
}  // namespace tlx
