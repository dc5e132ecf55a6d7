/*
 * Tests of the ref/unref summary and detail sections against a small project built by hand: one
 * form and one module with constants, a variable, five procedures and their local items, whose
 * counts and name lists are worked out in the expected strings. SetUp writes records straight into
 * the name tables, and the helpers keep the procedure table, its entry flags and its local ranges
 * in step by index. Summary and Details rebuild the per-file lists with IndexFiles before each
 * call, so records added inside a test are seen. Rows and lists are compared whole, built by Row
 * and List, or searched for as full lines in order.
 */
#include "reports/ref_summary.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <sstream>

#include "app/app_state.h"
#include "app/scripted_host.h"
#include "reports/report_layout.h"
#include "test_support.h"

namespace tlx {

namespace {

// A form and a module with a few items of each kind, analysed by hand.
class RefSummaryTest : public ::testing::Test {
 protected:
  App app;
  ScriptedHost host;
  Project project;
  NameTables t;
  // A report output with no file behind it; the tests read what the sections return.
  ReportOutput none{nullptr};
  // Entry indexes of the two code files, matching the Entries set in SetUp; 0 is kept for the
  // whole project in the scope convention.
  int form = 1, module = 2;

  // DetailChoices calls this again after clearing the tables, so it has to build the tables, names
  // and options from scratch, undoing each earlier case's changes to Naming and ReportItems
  // digits.
  void SetUp() override {
    FillVocabulary(app.vocabulary);
    Options& o = app.options;
    o.Yield = 0;
    o.Naming = {0, 0, 0, 0, 0, 0, 0, 2};
    // Digits 1 to 11 set to 3 (bits 1 and 2) for every file kind row and scope, so every group
    // shows both its referenced and its unreferenced list unless a test changes them.
    for (auto& kind : o.ReportItems.Cells)
      for (int scope = 0; scope < 3; ++scope)
        for (int digit = 1; digit <= 11; ++digit) kind[static_cast<std::size_t>(scope)][static_cast<std::size_t>(digit)] = 3;
    ReportLayoutStrings(o);
    // Version 5 keeps the Public and Private words; Vb3ProjectSaysGlobal sets 3 to get the VB3
    // wording.
    project.Version = 5;
    project.Spec.FileName = "Demo.vbp";
    project.CodeFileCount = 2;
    project.FormCount = project.ModuleCount = 1;
    // Entry 0 is left for the project; 1 is the form and 2 the module, as CodeFileCount and the
    // two counts say.
    project.Entries.resize(3);
    project.Entries[1].Kind = KindForm;
    project.Entries[1].Spec.FileName = "frmMain.frm";
    project.Entries[1].ObjectName = "frmMain";
    project.Entries[2].Kind = KindModule;
    project.Entries[2].Spec.FileName = "modMain.bas";
    project.Entries[2].ObjectName = "modMain";

    // Module: two private constants with no references and one referenced public one; form: one
    // referenced and one not. This gives Module Private 0/2, Form Private 1/2 and All Private 1/4
    // (25%).
    Constant(module, "A_UNUSED", kFalse, 0);
    Constant(module, "B_UNUSED", kFalse, 0);
    Constant(module, "MAX_ROWS", kTrue, 2);
    Constant(form, "FORM_CAPTION", kFalse, 1);
    Constant(form, "FORM_WIDTH", kFalse, 0);
    // Added with its record's default reference count; the expected rows count gCount as
    // unreferenced.
    VariableRecord v;
    v.File = module;
    v.Name = "gCount";
    v.IsPublic = kTrue;
    t.VariableTable.push_back(v);

    // The returned indexes run from 1 for Form_Load to 5 for Value; later tests use 3 for Run and
    // 5 for Value. Helper is neither referenced nor reached, so it is the one dead procedure.
    const int load = Procedure(form, "Form_Load", procEvent, kFalse, true);
    Procedure(form, "cmdGo_Click", procEvent, kFalse, false);
    const int run = Procedure(module, "Run", procSub, kTrue, true);
    const int helper = Procedure(module, "Helper", procFunction, kFalse, false);
    Procedure(module, "Value", procPropertyGet, kTrue, true);
    // Run's locals: i and n referenced, unused, Fail and names not; ArrayKind 2 makes names show
    // as "names()" in the lists.
    Local(t.LocalVariableTable, run, lrVariables, "i", 1);
    Local(t.LocalVariableTable, run, lrVariables, "unused", 0);
    Local(t.LabelTable, run, lrLabels, "Fail", 0);
    Local(t.ArgumentTable, run, lrArguments, "n", 2);
    Local(t.ArgumentTable, run, lrArguments, "names", 0).ArrayKind = 2;
    // Helper is dead, so this argument is counted nowhere; Cancel belongs to an event procedure
    // and so counts as referenced though unused. Arguments then total 2 of 3.
    Local(t.ArgumentTable, helper, lrArguments, "ignored", 0);  // a dead procedure's argument
    Local(t.ArgumentTable, load, lrArguments, "Cancel", 0);     // an event's argument
    LiteralRecord text{"\"Hello\"", run, 2};
    t.StringLiteralTable.push_back(text);
    // Literals are not added through Local, so Run's range for them is set by hand: first record
    // 1, one record.
    t.ProcedureLocalRanges[static_cast<std::size_t>(run)][lrStringLiterals] = {1, 1};
  }

  void Constant(int file, const char* name, std::int32_t is_public, int refs) {
    ConstantRecord c;
    c.File = file;
    c.Name = name;
    c.IsPublic = is_public;
    c.RefCount = refs;
    t.ConstantTable.push_back(c);
  }
  // Referenced is set only for event procedures, as the sections count every event procedure as
  // referenced; the entry flag and an empty row of local ranges are pushed beside the record so
  // all three share its index.
  int Procedure(int file, const char* name, int kind, std::int32_t is_public, bool reached) {
    ProcedureRecord p;
    p.File = file;
    p.Name = name;
    p.Kind = kind;
    p.IsPublic = is_public;
    p.Referenced = kind == procEvent ? kTrue : kFalse;
    t.ProcedureTable.push_back(p);
    t.ProcedureEntryFlags.push_back(reached ? kTrue : kFalse);
    t.ProcedureLocalRanges.emplace_back();
    return CountOf(t.ProcedureTable);
  }
  template <class Record>
  Record& Local(std::vector<Record>& table, int procedure, LocalRangeKind kind, const char* name, int refs) {
    Record r;
    r.Name = name;
    r.Procedure = procedure;
    r.RefCount = refs;
    table.push_back(r);
    LocalRange& range = t.ProcedureLocalRanges[static_cast<std::size_t>(procedure)][kind];
    if (range.First == 0) range.First = CountOf(table);
    ++range.Count;
    return table.back();
  }

  // The per-file lists that declaration reading keeps beside the tables.
  void IndexFiles() {
    // Each per-file list is reset to the number of entries and filled from record 1 on, with each
    // record listed under its File.
    auto index = [&](PerFileIndex& per_file, const auto& table) {
      per_file.Reset(project.Entries.size());
      for (std::size_t k = 1; k < table.size(); ++k) per_file.Add(table[k].File, static_cast<std::int32_t>(k));
    };
    index(t.FileConstantIndex, t.ConstantTable);
    index(t.FileVariableIndex, t.VariableTable);
    index(t.FileTypeDefIndex, t.TypeDefTable);
    index(t.FileEnumIndex, t.EnumTable);
    index(t.FileDeclareIndex, t.DeclareTable);
    index(t.FileEventIndex, t.EventTable);
    index(t.FileProcedureIndex, t.ProcedureTable);
  }

  // omit_empty is on, so rows with no items are left out, and the output has no file.
  std::string Summary(int file = 0, int procedure = 0) {
    IndexFiles();
    SummaryGrid grid;
    FillSummaryArray(project, t, grid, file, procedure);
    return SummarySection(app, host, project, grid, file, procedure, true, none);
  }
  // Each call is a report of its own: a report's name memo holds names of
  // the tables as they stand, which a case may build again.
  std::string Details(int file = 0, int procedure = 0) {
    IndexFiles();
    ReportOutput report(nullptr);
    return DetailSection(app, host, project, t, file, procedure, report);
  }
};

using test::HasLine;
using test::Lines;

}  // namespace

// A summary row: the margin and three cells in columns of the given widths.
std::string Row(const std::string& label, const std::string& referenced, const std::string& unreferenced,
                std::size_t first = 33) {
  // The text must fit its width, since the padding length is width minus text size.
  auto cell = [](std::string text, std::size_t width) { return text + std::string(width - text.size(), ' '); };
  // Three-space margin; the default label width 33 is the length of "Module Public Property
  // Procedures", the longest project label here, and the count columns are 20 wide.
  return "   " + cell(label, first) + cell(referenced, 20) + cell(unreferenced, 20);
}

// Worked rows: Arguments 2 of 3 is 66.7%, shown as 67%; Module Local Variables 1/2 from i used and
// unused not.
TEST_F(RefSummaryTest, ProjectSummaryRows) {
  const std::string text = Summary();
  const std::string rows[] = {
      Row("Module Public Constants", "       1/1  100%", "       ---"),
      Row("Module Public Variables", "       0/1    0%", "         1  100%"),
      Row("Module Public Property Procedures", "       1/1  100%", "       ---"),
      Row("Module Private Constants", "       0/2    0%", "         2  100%"),
      Row("Form Private Constants", "       1/2   50%", "         1   50%"),
      Row("All Private Constants", "       1/4   25%", "         3   75%"),
      // Event procedures are never unreferenced: no percentages.
      Row("Form Private Event Procedures", "         2      ", "       n/a"),
      Row("Module Private General Procedures", "       0/1    0%", "         1  100%"),
      Row("Module Local Variables", "       1/2   50%", "         1   50%"),
      Row("Module Labels", "       0/1    0%", "         1  100%"),
      // The dead Helper's argument is not counted; the event's is referenced.
      Row("Module Arguments", "       1/2   50%", "         1   50%"),
      Row("Form Arguments", "       1/1  100%", "       ---"),
      Row("All Arguments", "       2/3   67%", "         1   33%"),
      Row("Module String Literals", "         1      ", "       n/a"),
  };
  std::size_t at = 0;
  // Each row must stand as a whole line; starting the next search one past the found CRLF keeps
  // the rows in the listed order.
  for (const std::string& row : rows) {
    const std::size_t found = text.find("\r\n" + row + "\r\n", at);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << row << "\n" << text;
    at = found + 1;
  }
  // A kind of one file kind only has no "All" row; each kind ends with an
  // empty line.
  EXPECT_EQ(text.find("All Public Constants"), std::string::npos);
  // Public Constants and Public Variables are different kinds, so an empty line stands between
  // them.
  EXPECT_NE(text.find(rows[0] + "\r\n\r\n" + rows[1] + "\r\n"), std::string::npos);
  // The rule is 28 long, the length of the title text after the margin.
  const std::string title = "   \xA7 Demo.vbp REF/UNREF SUMMARY\r\n   " + std::string(28, '=') + "\r\n\r\n";
  EXPECT_EQ(text.substr(0, title.size()), title);
  // The first status the section sets names the summary it is writing.
  EXPECT_EQ(host.status.front(), std::make_pair(StatusField::Action, std::string("Writing REF/UNREF SUMMARY")));
}

TEST_F(RefSummaryTest, SummaryAndDetailsAgreeOnProcedures) {
  // Value is referenced by code but was not reached by the call passes: both
  // the table and the lists count it as referenced.
  t.ProcedureTable[5].Referenced = kTrue;
  // Value, record 5, is marked referenced by code but not reached by the call passes.
  t.ProcedureEntryFlags[5] = kFalse;
  EXPECT_TRUE(HasLine(Summary(), Row("Module Public Property Procedures", "       1/1  100%", "       ---")));
  EXPECT_EQ(Details().find("Unreferenced Module Public Property"), std::string::npos);
}

// Slot 0 holds referenced and slot kRows unreferenced Private Constants of a module: total 12345 +
// 55545 = 67890, 12345/67890 is 18.2% (18%) and 55545/67890 is 81.8% (82%), and " 12345/67890
// 18%" still fits its 20-wide column.
TEST_F(RefSummaryTest, LargeCountsAreNotCut) {
  SummaryGrid grid;
  grid.At(0, 0, KindModule) = 12345;
  grid.At(SummaryGrid::kRows, 0, KindModule) = 55545;
  const std::string text = SummarySection(app, host, project, grid, module, 0, true, none);
  EXPECT_TRUE(HasLine(text, Row("Private Constants", " 12345/67890   18%", "     55545   82%", 30))) << text;
}

TEST_F(RefSummaryTest, FileSummaryWhole) {
  // Each rule part is followed by two spaces, filling the 30, 20 and 20 wide columns.
  const std::string rule = std::string(28, '=') + "  " + std::string(18, '=') + "  " + std::string(18, '=') + "  ";
  // The form's title has 29 characters, and a single file's labels carry no file kind word.
  const std::string expected = "   frmMain.frm REF/UNREF SUMMARY\r\n   " + std::string(29, '=') + "\r\n\r\n" +
                               Row("Item By Scope & Type ", "Referenced ", "Not Referenced ", 30) + "\r\n   " + rule +
                               "\r\n" + Row("Private Constants", "       1/2   50%", "         1   50%", 30) + "\r\n" +
                               Row("Private Event Procedures", "         2      ", "       n/a", 30) + "\r\n" +
                               Row("Arguments", "       1/1  100%", "       ---", 30) + "\r\n   " + rule + "\r\n";
  EXPECT_EQ(Summary(form), expected);
  // A procedure's summary has no title and begins with an empty line.
  const std::string run = Summary(module, 3);
  EXPECT_EQ(run.substr(0, 26), "\r\n   Item By Scope & Type ");
  EXPECT_TRUE(HasLine(run, Row("Local Variables", "       1/2   50%", "         1   50%", 30)));
  EXPECT_TRUE(HasLine(run, Row("Labels", "       0/1    0%", "         1  100%", 30)));
  EXPECT_EQ(run.find("Constants"), std::string::npos);
}

TEST_F(RefSummaryTest, NothingToSummarise) {
  // With empty tables both sections return "".
  t = NameTables{};
  EXPECT_EQ(Summary(), "");
  EXPECT_EQ(Details(), "");
}

TEST_F(RefSummaryTest, Vb3ProjectSaysGlobal) {
  project.Version = 3;
  const std::string project_summary = Summary();
  // The longest label is now "All Public Property Procedures", 30 wide.
  EXPECT_TRUE(HasLine(project_summary, Row("Global Constants", "       1/1  100%", "       ---", 30))) << project_summary;
  // In VB3 a module's public items are Global and private items carry no scope word, as in "Form
  // Constants".
  EXPECT_TRUE(HasLine(project_summary, Row("Form Constants", "       1/2   50%", "         1   50%", 30)));
  EXPECT_TRUE(HasLine(project_summary, Row("Module Local Variables", "       1/2   50%", "         1   50%", 30)));
  // A single file's report keeps the word Public; Private goes.
  const std::string file_summary = Summary(module);
  EXPECT_TRUE(HasLine(file_summary, Row("Public Constants", "       1/1  100%", "       ---", 30)));
  EXPECT_TRUE(HasLine(file_summary, Row("Constants", "       0/2    0%", "         2  100%", 30)));
  for (auto& kind : app.options.ReportItems.Cells) kind[0][1] = kind[1][2] = 3;
  const std::string details = Details();
  // A count of 2 gives the plural Constants; the count of 1 below gives the singular Variable.
  EXPECT_TRUE(HasLine(details, "   2 Unreferenced Module Constants"));
  EXPECT_TRUE(HasLine(details, "   1 Unreferenced Global Variable"));
}

// The lines of one name list: its title, the file and procedure headers and
// the line of entries, then two empty lines.
std::string List(const std::string& title, const std::string& file, const std::string& procedure,
                 const std::string& entries) {
  // The title is underlined with '=' as long as itself; entries are indented six spaces and the
  // list ends with two empty lines.
  std::string text = "   " + title + "\r\n   " + std::string(title.size(), '=') + "\r\n\r\n   " + file + "\r\n";
  if (!procedure.empty()) text += "\r\n   " + procedure + "\r\n";
  return text + "      " + entries + "\r\n\r\n\r\n";
}

TEST_F(RefSummaryTest, ProjectDetailsOfUnreferencedItems) {
  // Bit 2 only: every group shows just its unreferenced list.
  for (auto& kind : app.options.ReportItems.Cells)
    for (auto& scope : kind) scope.fill(2);
  // The title line is padded with blanks to its 87-wide rule; the lists go Public before Private,
  // module level before local items, module before form, and leave out Cancel and Helper's
  // ignored.
  const std::string expected =
      "\r\n\r\n   \xA7 Demo.vbp REF/UNREF DETAILS" + std::string(87 - 28, ' ') + "\r\n   " + std::string(87, '=') +
      "\r\n\r\n" + List("1 Unreferenced Module Public Variable", "modMain.bas", "", "gCount") +
      List("2 Unreferenced Module Private Constants", "modMain.bas", "", "A_UNUSED B_UNUSED") +
      List("1 Unreferenced Module Private General Procedure", "modMain.bas", "", "Helper") +
      List("1 Unreferenced Form Private Constant", "frmMain.frm", "", "FORM_WIDTH") +
      List("1 Unreferenced Module Local Variable", "modMain.bas", "Run", "unused") +
      List("1 Unreferenced Module Label", "modMain.bas", "Run", "Fail") +
      List("1 Unreferenced Module Argument", "modMain.bas", "Run", "names()");
  EXPECT_EQ(Details(), expected);
  // The last status set names the details section.
  EXPECT_EQ(host.status.back(), std::make_pair(StatusField::Action, std::string("Writing Ref/Unref Details")));
}

TEST_F(RefSummaryTest, DetailChoices) {
  Options& o = app.options;
  struct Case {
    const char* what;
    std::function<void()> set;
    std::vector<std::string> lines;  // in this order
    std::vector<std::string> absent;
  };
  // Sets one ReportItems digit, indexed by file kind row, scope and digit.
  auto cells = [&](int kind, int scope, int digit, int code) {
    o.ReportItems.Cells[static_cast<std::size_t>(kind)][static_cast<std::size_t>(scope)][static_cast<std::size_t>(digit)] = code;
  };
  const Case cases[] = {
      {"event procedures only in the referenced list, without the word",
       [&] {},
       {"   2 Form Private Event Procedures", "      Form_Load   cmdGo_Click"},
       {"Unreferenced Form Private Event"}},
      {"none for event procedures",
       [&] { cells(0, 0, 6, 2); },
       {"   1 Unreferenced Module Private General Procedure"},
       {"Event Procedures"}},
      {"a property procedure's kind when procedure kinds are not shown",
       [&] {},
       {"   1 Referenced Module Public Property Procedure", "      Value(PropertyGet)"},
       {}},
      {"the kind shown by the name instead",
       [&] { o.Naming[4] = 1; },
       {"      Value(PropertyGet)"},
       {"Value(PropertyGet)(PropertyGet)"}},
      {"class names, Automatic in a project",
       [&] { o.Naming[1] = 2; },
       {"      modMain.A_UNUSED modMain.B_UNUSED", "      modMain.Run.names()"},
       {}},
      {"class names before a property procedure's kind",
       [&] { o.Naming[1] = 1; },
       {"   1 Referenced Module Public Property Procedure", "      modMain.Value(PropertyGet)"},
       {}},
      {"an override row for modules",
       [&] {
         o.ReportItems.Override[KindModule] = 1;
         for (auto& scope : o.ReportItems.Cells[KindModule]) scope.fill(1);
       },
       {"   1 Referenced Module Public Constant", "   1 Unreferenced Form Private Constant"},
       {"Unreferenced Module"}},
      {"one unresolved name: the title keeps its last letter",
       [&] {
         // An unresolved name in procedure 3 (Run), with Run's range for such names pointed at it.
         t.UnresolvedTable.push_back({module, 3, "Nom$", 2});
         t.ProcedureLocalRanges[3][lrUnresolved] = {1, 1};
       },
       {"   1 Module Unresolved", "      Nom$"},
       {}},
      {"literals in the referenced list",
       [&] {},
       {"   1 Module String Literal", "      \"Hello\""},
       {}},
      {"arguments: an event's and a dead procedure's unused ones are left out",
       [&] {},
       {"   1 Referenced Module Argument", "      n", "   1 Unreferenced Module Argument", "      names()"},
       {"ignored", "Form Argument", "Cancel"}},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh fixture, so changes made by one case do not carry into the
    // next.
    t = NameTables{};
    SetUp();
    c.set();
    const std::string text = Details();
    std::size_t at = 0;
    for (const std::string& line : c.lines) {
      // Lines of a case must appear in the order given; a missing line leaves the search start
      // unchanged, so the remaining lines are still checked.
      const std::size_t found = text.find("\r\n" + line + "\r\n", at);
      EXPECT_NE(found, std::string::npos) << c.what << ": " << line << "\n" << text;
      if (found != std::string::npos) at = found + 1;
    }
    for (const std::string& part : c.absent) EXPECT_EQ(text.find(part), std::string::npos) << c.what << ": " << part;
  }
}

TEST_F(RefSummaryTest, CompactLists) {
  // Compact on, and every group shows only its unreferenced list.
  app.options.Compact = 1;
  for (auto& kind : app.options.ReportItems.Cells)
    for (auto& scope : kind) scope.fill(2);
  const std::string text = Details();
  // A list of one entry stands on its file's line.
  EXPECT_TRUE(HasLine(text, "   modMain.bas:      gCount")) << text;
  EXPECT_TRUE(HasLine(text, "   frmMain.frm:      FORM_WIDTH"));
  // ... and after its procedure's name, padded to the column width (8).
  EXPECT_TRUE(HasLine(text, "   modMain.bas:      Run    :   names()"));
  // A list with two entries stays on its own line below the file header.
  EXPECT_TRUE(HasLine(text, "      A_UNUSED B_UNUSED"));  // two entries: as without Compact

  // Each procedure's only entry stands after its name, in a list of several
  // (column width 7: "unused" and a blank).
  Local(t.LocalVariableTable, 4, lrVariables, "tmp", 0);
  const std::string two = Details();
  EXPECT_NE(two.find("\r\n   modMain.bas\r\n\r\n   Run   :   unused\r\n\r\n   Helper:   tmp\r\n"), std::string::npos)
      << two;
}

TEST_F(RefSummaryTest, LongListsGoToTheFileAsTheyGrow) {
  // 3000 unreferenced constants push the list past kReportFlushSize, so part of it goes to the
  // file as it grows.
  for (int k = 0; k < 3000; ++k) Constant(module, ("UNUSED_" + std::to_string(k)).c_str(), kFalse, 0);
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  ReportOutput out(file);
  const std::string rest = DetailSection(app, host, project, t, 0, 0, out);
  // Rewound so that what the section wrote can be read back.
  std::rewind(file);
  std::string written;
  for (int c; (c = std::fgetc(file)) != EOF;) written += static_cast<char>(c);
  std::fclose(file);
  // The title went first, then whole lines; the rest comes back.
  const std::string title = "\r\n\r\n   \xA7 Demo.vbp REF/UNREF DETAILS";
  ASSERT_GT(written.size(), kReportFlushSize);
  EXPECT_EQ(written.substr(0, title.size()), title);
  // The written part ends on a CRLF: only whole lines go to the file.
  EXPECT_EQ(written.substr(written.size() - 2), "\r\n");
  EXPECT_FALSE(rest.empty());
  // The title went to the file first, so the returned rest does not hold it again.
  EXPECT_EQ(rest.find("REF/UNREF DETAILS"), std::string::npos);
  // Every name must appear exactly once across the written text and the rest, in the order the
  // constants were added.
  std::istringstream words(written + rest);
  std::vector<std::string> names;
  for (std::string word; words >> word;)
    if (word.rfind("UNUSED_", 0) == 0) names.push_back(word);
  std::vector<std::string> expected;
  for (int k = 0; k < 3000; ++k) expected.push_back("UNUSED_" + std::to_string(k));
  EXPECT_EQ(names, expected);
}

}  // namespace tlx
