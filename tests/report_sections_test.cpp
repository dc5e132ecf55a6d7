// The report's sections on small projects written here and analysed whole:
// the file summary and details, the controls, the procedure report and the
// cross-references, and complete reports of projects at the limits (a huge
// procedure, a form of 10,000 controls, names of 5,000 characters, a
// project none of whose files could be read).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "analysed_project.h"
#include "reports/control_section.h"
#include "reports/cross_reference.h"
#include "reports/procedure_report.h"
#include "reports/project_report.h"
#include "reports/report_composer.h"
#include "reports/report_layout.h"
#include "test_support.h"
#include "text/number_format.h"

namespace tlx {

namespace {

using test::HasLine;
using test::Lines;

// Puts a carriage return before every line feed, so the fixture texts below can be written with
// bare "\n" and still reach the disk as CRLF lines. For example, "A\nB\n" becomes "A\r\nB\r\n".
std::string Crlf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// The demo project has two forms and one module. The module is given in the "name; file" form. The
// file-summary test counts these entries as "2 Forms" and "1 Module".
constexpr const char* kDemoVbp =
    "Type=Exe\nForm=frmOne.frm\nForm=frmEmpty.frm\nModule=modA; modA.bas\nStartup=\"frmOne\"\n";

// Three CommandButtons share the name Command1, with Index 0 to 2. This makes one control array of
// three elements under a single unique name. Command1 has two event procedures, Click and
// GotFocus, which the control section shows as "(3)" and "*2". Form_Load and Command1_Click both
// call AlsoShared, which is what the by-item cross-reference lists.
constexpr const char* kFrmOne = R"(VERSION 5.00
Begin VB.Form frmOne
   Caption         =   "One"
   Begin VB.CommandButton Command1
      Caption         =   "C"
      Index           =   0
   End
   Begin VB.CommandButton Command1
      Caption         =   "C"
      Index           =   1
   End
   Begin VB.CommandButton Command1
      Caption         =   "C"
      Index           =   2
   End
End
Attribute VB_Name = "frmOne"
Option Explicit

Private Sub Form_Load()
    UseShared
    AlsoShared
End Sub

Private Sub Command1_Click(Index As Integer)
    Caption = CStr(Index)
    AlsoShared
End Sub

Private Sub Command1_GotFocus(Index As Integer)
    Caption = ""
End Sub
)";

// A form with no controls and no Option Explicit. Its control section is empty, and it is the one
// code file of three without the option.
constexpr const char* kFrmEmpty = R"(VERSION 5.00
Begin VB.Form frmEmpty
   Caption         =   "Empty"
End
Attribute VB_Name = "frmEmpty"
)";

// Of the two declared procedures, only GetTickCount is called, so user32 gets the "none called"
// note. HIDDEN_LIMIT is private, so it shows only when the Private row asks for it. The #If Win32
// block brings in the conditional-compilation list. Twice is a three-line Static Private Function.
constexpr const char* kModA = R"(Attribute VB_Name = "modA"
Option Explicit
Public gShared As Long
Private Const HIDDEN_LIMIT = 5
Public Declare Function GetTickCount Lib "kernel32" () As Long
Public Declare Function MessageBeep Lib "user32" (ByVal n As Long) As Long
#If Win32 Then
Public Const IS32 = 1
#End If

Private Static Function Twice(ByVal n As Long) As Long
    Twice = n * 2 + HIDDEN_LIMIT
End Function

Public Sub UseShared()
    gShared = Twice(gShared)
End Sub

Public Sub AlsoShared()
    gShared = gShared + GetTickCount()
End Sub
)";

// Builds small projects under the fixture's temporary directory and calls the report's sections
// one at a time or composes whole reports.
class ReportSectionsTest : public test::AnalysedProjectFixture {
 protected:
  // A ReportOutput with no file. It is passed to the sections whose returned string is all a test
  // checks.
  ReportOutput none{nullptr};

  // Creates the parent directories first, so paths such as "demo/frmOne.frm" work in a fresh
  // temporary directory. It returns the full path, which AnalyseAt takes for the project file.
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = dir / name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    test::WriteFile(path, Crlf(text));
    return path;
  }
  // The component files are written before the project file is analysed, because the analysis
  // reads the files the project lists.
  void AnalyseDemo() {
    Write("demo/frmOne.frm", kFrmOne);
    Write("demo/frmEmpty.frm", kFrmEmpty);
    Write("demo/modA.bas", kModA);
    AnalyseAt(Write("demo/Demo.vbp", kDemoVbp));
  }
  // Returns the 1-based index into Entries, or 0 when no entry has that exact file name. The
  // section calls below also take 0 to mean the whole project.
  int FileNamed(const std::string& name) const {
    for (int i = 1; i < static_cast<int>(project.Entries.size()); ++i)
      if (project.Entries[static_cast<std::size_t>(i)].Spec.FileName == name) return i;
    return 0;
  }
  // Matches the name exactly, with case, from index 1 of the procedure table. It returns 0 when no
  // procedure has that name.
  int ProcedureNamed(const std::string& name) const {
    for (int p = 1; p < static_cast<int>(tables.ProcedureTable.size()); ++p)
      if (tables.ProcedureTable[static_cast<std::size_t>(p)].Name == name) return p;
    return 0;
  }
  // What a section writes into the report file, and what it returns.
  template <class Section>
  std::string Written(Section section) {
    // Every call reuses section.txt and overwrites it. Binary mode leaves the section's CRLF bytes
    // as they are, so the returned text is exactly what the section wrote.
    const std::string path = dir / "section.txt";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ReportOutput out(file);
    section(out);
    std::fclose(file);
    return test::ReadFile(path);
  }
  // The report time is fixed, so the time-dependent text is the same on every run. This uses
  // EXPECT rather than ASSERT, so whatever was written is still returned for the checks that
  // follow.
  std::string Report(const std::string& name) {
    const std::string path = dir / name;
    EXPECT_TRUE(ComposeReport(app, host, project, tables, path, test::EveningOf11Dec98()));
    return test::ReadFile(path);
  }
  // Turns on the file summary, the file details and the category information, plus every project,
  // module and local section bit. The item and cross-reference grids are left as the options have
  // them.
  void EverySection() {
    Options& o = app.options;
    o.ProjectFileSummary = o.ProjectFileDetails = o.CodeByCatInfo = 1;
    o.ProjectSection = 2 | 4 | 8 | 16;
    o.ModuleSection = o.LocalSection = 1 | 2 | 4 | 8 | 16;
  }
};

}  // namespace

TEST_F(ReportSectionsTest, FileSummaryOfAVb5Project) {
  AnalyseDemo();
  const std::string text = ProjectReport(app, host, project, tables, SummaryForm::Report, test::EveningOf11Dec98());
  EXPECT_TRUE(HasLine(text, "   \xA7 Demo.vbp is a VB5 Exe project.")) << text;
  EXPECT_NE(text.find("2 Forms"), std::string::npos);
  EXPECT_NE(text.find("1 Module"), std::string::npos);
  // Checks that one module is counted in the singular.
  EXPECT_EQ(text.find("1 Modules"), std::string::npos);
  // "stored as" appears only when some code file is binary, as in the VB3 test below.
  EXPECT_EQ(text.find("stored as"), std::string::npos);
  EXPECT_TRUE(HasLine(text, "      kernel32"));
  // kernel32 has a called procedure, while user32 declares only MessageBeep, which nothing calls.
  EXPECT_TRUE(HasLine(text, "      user32 (Note: none of the declared procedures are called)"));
  // One #If Win32 block: the predefined constants are listed.
  EXPECT_TRUE(HasLine(text, "   Conditional compilation Constants:"));
  EXPECT_TRUE(HasLine(text, "      Win16"));
  EXPECT_TRUE(HasLine(text, "      Win32"));
  // frmOne and modA set the option and frmEmpty does not, which gives 2 of 3.
  EXPECT_TRUE(HasLine(text, "   Option Explicit is set in 2 of 3 code files."));

  // The list form: the same facts, joined with blanks and tabs.
  const std::string list = ProjectReport(app, host, project, tables, SummaryForm::List, test::EveningOf11Dec98());
  // The line and byte totals come from the project's own counts, so the test does not hard-code
  // sizes that depend on the CRLF conversion. The bytes are formatted with thousands separators,
  // as the report formats them.
  EXPECT_TRUE(HasLine(list, "3 Files     " + std::to_string(project.ItemCounts[icTotalLines]) + " Lines     " +
                                FormatThousands(project.ItemCounts[icTotalBytes]) + " Bytes"))
      << list;
  EXPECT_TRUE(HasLine(list, "2 Forms     1 Module"));
  EXPECT_NE(list.find("Smallest\tFile:\t"), std::string::npos);
  // The list form leaves out the conditional-compilation constants.
  EXPECT_EQ(list.find("Conditional"), std::string::npos);
}

TEST_F(ReportSectionsTest, FileSummarySaysWhichClassesAreKeptForAnOutsideComponent) {
  AnalyseDemo();
  // The demo hands no object to an outside component, so the summary has no "handed" paragraph at
  // all.
  EXPECT_EQ(ProjectReport(app, host, project, tables, SummaryForm::Report, test::EveningOf11Dec98()).find("handed"),
            std::string::npos);
  // Main hands CharTests to a runner of a library and LateTests to a
  // late-bound object; Stored only goes into a VBA Collection.
  Analyse("tests/fixtures/objects/handover/HandOver.vbp");
  const std::string text = ProjectReport(app, host, project, tables, SummaryForm::Report, test::EveningOf11Dec98());
  EXPECT_TRUE(HasLine(text, "   Public members kept because an object is handed to a component outside the project:"))
      << text;
  EXPECT_TRUE(HasLine(text, "      CharTests.cls (handed over by Main in Main.bas)"));
  EXPECT_TRUE(HasLine(text, "      LateTests.cls (handed over by Main in Main.bas)"));
  // A class that only goes into a Collection is not kept, so it has no entry in the list.
  EXPECT_EQ(text.find("Stored.cls ("), std::string::npos);
}

TEST_F(ReportSectionsTest, FileSummaryOfAVb3ProjectWithBinaryFiles) {
  const std::string src = test::SourcePath("tests/fixtures/projects/vb3");
  for (const char* name : {"Main.frm", "ABOUT.FRM", "global.bas", "Util.bas", "cmdialog.vbx"})
    std::filesystem::copy_file(src + "/" + name, dir / name);
  // The project without the libraries and the file that is not there.
  AnalyseAt(Write("INVENT.MAK", "MAIN.FRM\nGLOBAL.BAS\nABOUT.FRM\nUTIL.BAS\nCMDIALOG.VBX\n"));
  const std::string text = ProjectReport(app, host, project, tables, SummaryForm::Report, test::EveningOf11Dec98());
  // Two of the copied code files are stored in binary form. Per the section's wording, anything
  // used only by them is reported as unreferenced.
  EXPECT_TRUE(HasLine(text, "   2  code file(s) stored as Binary")) << text;
  EXPECT_TRUE(HasLine(text, "   Not read as text (binary or missing), so not analysed:"));
  EXPECT_NE(text.find("ABOUT.FRM (binary)"), std::string::npos);
  EXPECT_NE(text.find("an item used only by them is reported as unreferenced."), std::string::npos);
  // A VB3 project gets no conditional-compilation list.
  EXPECT_EQ(text.find("Conditional compilation"), std::string::npos);

  // With text and binary files mixed, the details gain a "Fmt" column with "Bin" and "Asc" values.
  const std::string details = PrjFileDetails(app, host, project, tables, none);
  EXPECT_NE(details.find("Fmt"), std::string::npos);
  EXPECT_NE(details.find("Bin"), std::string::npos);
  EXPECT_NE(details.find("Asc"), std::string::npos);
}

TEST_F(ReportSectionsTest, FileDetailsRepeatTheHeadingForManyFilesAndContinueWhenNarrow) {
  AnalyseDemo();
  const int module = FileNamed("modA.bas");
  // A modification date of 0 is shown as eighteen question marks. With all files stored as text,
  // no "Fmt" column is shown.
  project.Entries[static_cast<std::size_t>(module)].Spec.Modified = 0;
  app.options.TextCols = 120;  // wide enough for every column
  // The layout strings are derived from TextCols, so they must be rebuilt after each change to the
  // width. Otherwise the section keeps the old width.
  ReportLayoutStrings(app.options);
  std::string text = PrjFileDetails(app, host, project, tables, none);
  EXPECT_NE(text.find(std::string(18, '?')), std::string::npos) << text;
  EXPECT_EQ(text.find("Fmt"), std::string::npos);
  auto count = [](const std::string& hay, const std::string& needle) {
    int n = 0;
    for (std::size_t at = 0; (at = hay.find(needle, at)) != std::string::npos; at += needle.size()) ++n;
    return n;
  };
  EXPECT_EQ(count(text, "File Name"), 1);

  // 21 listed files: the heading comes again before the totals.
  const ProjectFile copy = project.Entries[1];
  // Copies of entry 1 are inserted just after the last code file, so any entries after the code
  // files stay at the end. EntryCount and CodeFileCount rise together, keeping the two counts
  // consistent. The loop stops once there are 21 entries.
  while (project.EntryCount < 21) {
    project.Entries.insert(project.Entries.begin() + project.CodeFileCount + 1, copy);
    ++project.EntryCount;
    ++project.CodeFileCount;
  }
  text = PrjFileDetails(app, host, project, tables, none);
  EXPECT_EQ(count(text, "File Name"), 2);

  // Too narrow for every column: the table goes on under its "(cont)" title.
  app.options.TextCols = 60;
  // At 60 columns, the columns that do not fit go into a second "(cont)" table. Each part repeats
  // its heading before the totals, which gives four "File Name" headings.
  ReportLayoutStrings(app.options);
  text = PrjFileDetails(app, host, project, tables, none);
  EXPECT_NE(text.find(" FILE DETAILS (cont)"), std::string::npos);
  EXPECT_EQ(count(text, "File Name"), 4);
}

TEST_F(ReportSectionsTest, ControlsOfAFormAndOfTheProject) {
  AnalyseDemo();
  const std::string form = ControlSection(app, host, project, tables, FileNamed("frmOne.frm"), none);
  // The three elements of Command1 count as three controls under one name.
  EXPECT_TRUE(HasLine(form, "   3 CONTROLS USING 1 UNIQUE NAME")) << form;
  EXPECT_TRUE(HasLine(form, "      Command1(3)*2"));
  EXPECT_TRUE(HasLine(form, "   (#) indicates number of elements in control array"));
  EXPECT_TRUE(HasLine(form, "   *#  indicates number of attached event procedures"));
  // A form without controls gives an empty section rather than a heading with nothing under it.
  EXPECT_EQ(ControlSection(app, host, project, tables, FileNamed("frmEmpty.frm"), none), "");

  app.options.Compact = 1;
  // With file index 0 and Compact on, the section covers the whole project and prefixes each
  // form's list with its file name.
  const std::string whole = ControlSection(app, host, project, tables, 0, none);
  EXPECT_TRUE(HasLine(whole, "   frmOne.frm:      Command1(3)*2")) << whole;
  app.options.Compact = 0;
  app.options.Naming[1] = 2;  // class names shown automatically: the project's entries
  app.options.Naming[6] = 1;  // and the control classes
  EXPECT_TRUE(HasLine(ControlSection(app, host, project, tables, 0, none),
                      "      frmOne.Command1(3)(VB.CommandButton)*2"));
  // In the form's own section, the form name is left out while the class is still shown.
  EXPECT_TRUE(HasLine(ControlSection(app, host, project, tables, FileNamed("frmOne.frm"), none),
                      "      Command1(3)(VB.CommandButton)*2"));
}

TEST_F(ReportSectionsTest, ProcedureFactsAndCode) {
  AnalyseDemo();
  // Bit 1 gives the procedure's facts and bit 16 its code, as the expected lines show.
  app.options.LocalSection = 1 | 16;
  ProcedureSource source;
  const std::string twice = Written([&](ReportOutput& out) {
    ProcedureReport(app, host, project, tables, ProcedureNamed("Twice"), source, out);
  });
  EXPECT_TRUE(HasLine(twice, "   Type:           Static Private Module Function")) << twice;
  EXPECT_TRUE(HasLine(twice, "   Data Type:      Long"));
  // The expected line keeps a trailing blank after "None".
  EXPECT_TRUE(HasLine(twice, "   Compile Const:  None "));
  EXPECT_TRUE(HasLine(twice, "   Declaration:    Twice(ByVal n As Long) As Long"));
  EXPECT_TRUE(HasLine(twice, "   Procedure Code (3 lines)"));
  EXPECT_TRUE(HasLine(twice, "   1: Private Static Function Twice(ByVal n As Long) As Long"));
  EXPECT_TRUE(HasLine(twice, "   3: End Function"));
  // Without the text the analysis kept, the code is read from the file.
  {
    // The assertion makes sure there was kept text to remove. Without it, the comparison below
    // would pass without testing the read from the file.
    ASSERT_FALSE(project.CodeTexts.empty());
    const std::vector<std::string> kept = std::move(project.CodeTexts);
    project.CodeTexts.clear();
    ProcedureSource reading;
    EXPECT_EQ(Written([&](ReportOutput& out) {
                ProcedureReport(app, host, project, tables, ProcedureNamed("Twice"), reading, out);
              }),
              twice);
    // The kept text is restored so the checks that follow use it again.
    project.CodeTexts = kept;
  }

  // Nine lines take two digits.
  ProcedureRecord& use = tables.ProcedureTable[static_cast<std::size_t>(ProcedureNamed("UseShared"))];
  // Only TotalLines changes here, not the listed text. At 9 the line numbers take two digits
  // ("01"), and at 8 they take one.
  use.TotalLines = 9;
  const std::string nine = Written([&](ReportOutput& out) {
    ProcedureReport(app, host, project, tables, ProcedureNamed("UseShared"), source, out);
  });
  EXPECT_TRUE(HasLine(nine, "   01: Public Sub UseShared()")) << nine;
  use.TotalLines = 8;
  EXPECT_TRUE(HasLine(Written([&](ReportOutput& out) {
                        ProcedureReport(app, host, project, tables, ProcedureNamed("UseShared"), source, out);
                      }),
                      "   1: Public Sub UseShared()"));

  // A VB3 project has no compile condition.
  project.Version = 3;
  EXPECT_EQ(Written([&](ReportOutput& out) {
              ProcedureReport(app, host, project, tables, ProcedureNamed("Twice"), source, out);
            }).find("Compile Const"),
            std::string::npos);
}

TEST(DeclarationLines, BreakAfterCommasOrAtTheWidth) {
  struct Case {
    int cols;
    std::string header;
    std::vector<std::string> lines;
  };
  // The label "Declaration:    " takes 16 columns, leaving cols − 16 characters of the header per
  // line. At 36 columns the room is 20, so the line breaks after "Long," (17 characters). At 30
  // the room is 14 and no comma falls inside it, so "Go(alpha As Lo" is cut at the width; the
  // remaining "ng, beta As Long)" is then longer than 14, so it breaks after its comma.
  // Continuation lines start with 19 spaces.
  const Case cases[] = {
      {40, "Go(a As Long)", {"Declaration:    Go(a As Long)"}},
      {36, "Go(alpha As Long, beta As Long)", {"Declaration:    Go(alpha As Long,", "                   beta As Long)"}},
      {30, "Go(alpha As Long, beta As Long)", {"Declaration:    Go(alpha As Lo", "                   ng,", "                   beta As Long)"}},
      {26, "Abcdefghijklmnopqrstuvwxyz", {"Declaration:    Abcdefghij", "                   klmnopqrst", "                   uvwxyz"}},
  };
  for (const Case& c : cases) {
    const std::string text = DeclarationLines("   ", c.cols, c.header);
    EXPECT_EQ(Lines(text), c.lines) << c.header;
  }
}

TEST_F(ReportSectionsTest, CrossReferencesFollowTheOptionGrid) {
  AnalyseDemo();
  Options& o = app.options;
  o.Compact = 1;
  const int module = FileNamed("modA.bas");
  const std::string by_procedure = XRefProcSection(app, host, project, tables, module, 0, none);
  // One or two names stand on the heading's line when the text so far fits
  // the width; a procedure's first group counts the procedure's title too.
  EXPECT_TRUE(HasLine(by_procedure, "   Public Declares: GetTickCount(kernel32)")) << by_procedure;
  EXPECT_TRUE(HasLine(by_procedure, "   Public Variables: ")) << by_procedure;
  // Private items are listed only where the Private row asks for them.
  EXPECT_EQ(by_procedure.find("HIDDEN_LIMIT"), std::string::npos);
  const std::string by_item = XRefItemSection(app, host, project, tables, module, 0, none);
  EXPECT_TRUE(HasLine(by_item, "   AlsoShared is referenced in Form_Load and Command1_Click")) << by_item;
  EXPECT_TRUE(HasLine(by_item, "   gShared is referenced in ")) << by_item;
  EXPECT_TRUE(HasLine(by_item, "      UseShared  AlsoShared"));

  o.CrossReference.Cells[0][0][1] = -1;  // All, Private, constants
  EXPECT_TRUE(HasLine(XRefProcSection(app, host, project, tables, module, 0, none),
                      "   Private Constants: HIDDEN_LIMIT"));
  o.Naming[1] = 2;  // class names automatically: the project's cross-references name every file
  EXPECT_TRUE(HasLine(XRefItemSection(app, host, project, tables, 0, 0, none),
                      "   modA.AlsoShared is referenced in frmOne.Form_Load and frmOne.Command1_Click"));
  // A kind's own row, when it overrides the All row, with no section on.
  o.CrossReference.Override[KindModule] = 1;
  // All three sections of the module's own row are off, and with the override set the All row no
  // longer applies.
  o.CrossReference.Sections[KindModule] = {0, 0, 0};
  EXPECT_EQ(XRefProcSection(app, host, project, tables, module, 0, none), "");
  EXPECT_EQ(XRefItemSection(app, host, project, tables, module, 0, none), "");
}

TEST_F(ReportSectionsTest, RepeatedCrossReferencesMatchTheSectionsWrittenAlone) {
  AnalyseDemo();
  EverySection();
  Options& o = app.options;
  // Sets every cell of the cross-reference grid to -1, so every kind of item is listed in every
  // scope.
  for (auto& kind : o.CrossReference.Cells)
    for (auto& scope : kind) scope.fill(-1);
  // Class names automatically: the project's lists name every item's
  // object, a file's and a procedure's only those of other files.
  o.Naming[1] = 2;
  const int module = FileNamed("modA.bas");
  // Both the full and the compact report are checked. Each section must appear verbatim inside the
  // whole report.
  for (const int compact : {0, 1}) {
    o.Compact = compact;
    const std::string report = Report("XRef" + std::to_string(compact) + ".txt");
    std::vector<std::string> sections = {XRefProcSection(app, host, project, tables, 0, 0, none),
                                         XRefItemSection(app, host, project, tables, 0, 0, none),
                                         XRefProcSection(app, host, project, tables, module, 0, none),
                                         XRefItemSection(app, host, project, tables, module, 0, none)};
    // The four project and module sections must have text, so the containment checks cannot pass
    // on empty strings.
    for (const std::string& section : sections) EXPECT_FALSE(section.empty());
    // FileProcedureIndex is 1-based. A procedure's own sections may be empty, so only non-empty
    // ones are looked for in the report.
    for (int j = 1; j <= tables.FileProcedureIndex.Count(module); ++j) {
      const int p = tables.FileProcedureIndex.At(j, module);
      sections.push_back(XRefProcSection(app, host, project, tables, module, p, none));
      sections.push_back(XRefItemSection(app, host, project, tables, module, p, none));
    }
    for (const std::string& section : sections) {
      if (!section.empty()) {
        EXPECT_NE(report.find(section), std::string::npos) << "Compact " << compact << "\n" << section;
      }
    }
  }
}

// --- Projects at the limits, reported whole --------------------------------

TEST_F(ReportSectionsTest, AProcedureOf100000LinesIsListedWhole) {
  std::string body = "Attribute VB_Name = \"modBig\"\nPublic Sub Main()\n";
  // 100,000 body lines plus the Sub and End Sub lines make 100,002 lines. This needs six-digit
  // line numbers and a thousands-separated count.
  for (int k = 0; k < 100000; ++k) body += "    x = x + 1\n";
  body += "End Sub\n";
  Write("big/modBig.bas", body);
  AnalyseAt(Write("big/Big.vbp", "Type=Exe\nModule=modBig; modBig.bas\nStartup=\"Sub Main\"\n"));
  app.options.LocalSection = 1 | 16;
  const std::string report = Report("Big.txt");
  EXPECT_NE(report.find("   000001: Public Sub Main()\r\n"), std::string::npos);
  EXPECT_NE(report.find("   100002: End Sub\r\n"), std::string::npos);
  EXPECT_NE(report.find("   Procedure Code (100,002 lines)\r\n"), std::string::npos);
  // The report ends with the rule line and a CRLF, so the listing of the last procedure was not
  // cut short.
  EXPECT_EQ(report.substr(report.size() - app.options.RuleLine.size() - 2), app.options.RuleLine + "\r\n");
}

TEST_F(ReportSectionsTest, ALineLongerThanTheListingRoomIsListedWhole) {
  // kListingRoom + 100 characters is more than the listing room. The expected text below has the
  // whole line on a single numbered line.
  const std::string comment = "    ' " + std::string(kListingRoom + 100, 'c');
  Write("long/modLong.bas", "Attribute VB_Name = \"modLong\"\nPublic Sub Main()\n    x = 1\n" + comment +
                                "\n    y = 2\nEnd Sub\n");
  AnalyseAt(Write("long/Long.vbp", "Type=Exe\nModule=modLong; modLong.bas\nStartup=\"Sub Main\"\n"));
  // Only the code bit is on, so the procedure code directly follows the numbered lines and ends at
  // the rule line.
  app.options.LocalSection = 16;
  const std::string report = Report("Long.txt");
  EXPECT_NE(report.find("   1: Public Sub Main()\r\n   2:     x = 1\r\n   3: " + comment + "\r\n   4:     y = 2\r\n"
                        "   5: End Sub\r\n" + app.options.RuleLine),
            std::string::npos)
      << report.substr(report.find("Procedure Code"), 300);
}

TEST_F(ReportSectionsTest, AFormOf10000ControlsIsListedWhole) {
  std::string form = "VERSION 5.00\nBegin VB.Form frmMany\n";
  // Each label has its own name, so the unique-name count equals the control count.
  for (int k = 1; k <= 10000; ++k) form += "   Begin VB.Label lbl" + std::to_string(k) + "\n   End\n";
  form += "End\nAttribute VB_Name = \"frmMany\"\n";
  Write("many/frmMany.frm", form);
  AnalyseAt(Write("many/Many.vbp", "Type=Exe\nForm=frmMany.frm\n"));
  EverySection();
  const std::string report = Report("Many.txt");
  EXPECT_NE(report.find("   10,000 CONTROLS USING 10,000 UNIQUE NAMES\r\n"), std::string::npos);
  EXPECT_NE(report.find(" lbl10000"), std::string::npos);
  EXPECT_NE(report.find("FILE ANALYSIS: frmMany.frm"), std::string::npos);
  // The project's list and the form's own.
  std::size_t lists = 0;
  // The search moves on by one character past each match. The trailing CRLF stops names such as
  // lbl1000 from matching a longer name.
  for (std::size_t at = 0; (at = report.find(" lbl10000\r\n", at)) != std::string::npos; ++at) ++lists;
  EXPECT_EQ(lists, 2u);
}

TEST_F(ReportSectionsTest, NamesOf5000CharactersAreWrittenWhole) {
  // "v" plus 4,999 characters makes a 5,000-character name. The parameter adds "a", which makes it
  // 5,001 characters.
  const std::string long_name = "v" + std::string(4999, 'x');
  const std::string proc_name = "P" + std::string(4999, 'q');
  Write("long/modLong.bas", "Attribute VB_Name = \"modLong\"\nPublic " + long_name + " As Long\nPublic Sub " +
                                proc_name + "(ByVal " + long_name + "a As Long, ByVal b As Long)\n    " + long_name +
                                " = 1\nEnd Sub\nPublic Sub Main()\n    " + proc_name + " 1, 2\nEnd Sub\n");
  AnalyseAt(Write("long/Long.vbp", "Type=Exe\nModule=modLong; modLong.bas\nStartup=\"Sub Main\"\n"));
  EverySection();
  app.options.Compact = 1;
  const std::string report = Report("Long.txt");
  // With Compact on, the long name does not leave room for names after the heading, so the heading
  // ends the line.
  EXPECT_NE(report.find(long_name + " is referenced in \r\n"), std::string::npos);
  EXPECT_NE(report.find("   Procedure: " + proc_name + "\r\n"), std::string::npos);
  // The declaration is cut to the width, its last piece holding the end.
  const std::size_t end = report.find("a As Long, ByVal b As Long)\r\n");
  ASSERT_NE(end, std::string::npos);
  // rfind finds the start of the line that holds the declaration's end, which is the last
  // continuation piece.
  const std::size_t start = report.rfind("\r\n", end) + 2;
  EXPECT_EQ(report.substr(start, 19), std::string(19, ' '));
  // The piece's line is at most 93 characters long, so the declaration was cut to the width rather
  // than written on one line.
  EXPECT_LE(report.find("\r\n", end) - start, 3u + 90u);
}

TEST_F(ReportSectionsTest, AProjectWhoseFilesCouldNotBeReadIsReportedWhole) {
  const std::string src = test::SourcePath("tests/fixtures/projects/vb3");
  std::filesystem::copy_file(src + "/ABOUT.FRM", dir / "ABOUT.FRM");
  // Four bytes that do not form a text project file. The report below lists the file as binary.
  test::WriteFile(dir / "UTIL.BAS", std::string("\xFC\x01\x02\x03", 4));
  AnalyseAt(Write("NONE.MAK", "ABOUT.FRM\nUTIL.BAS\n"));
  EverySection();
  const std::string report = Report("None.txt");
  EXPECT_NE(report.find("   2  code file(s) stored as Binary\r\n"), std::string::npos) << report;
  EXPECT_NE(report.find("ABOUT.FRM (binary)"), std::string::npos);
  EXPECT_NE(report.find("UTIL.BAS (binary)"), std::string::npos);
  // Even with no file analysed, the file details and each file's analysis section are still
  // written.
  EXPECT_NE(report.find("NONE.MAK FILE DETAILS"), std::string::npos);
  EXPECT_NE(report.find("FILE ANALYSIS: UTIL.BAS"), std::string::npos);
}

}  // namespace tlx
