/*
 * Tests GetPut_CFG and ReportLayoutStrings against INI text kept in a temporary directory. The
 * fixture builds a Machine whose program, start and temp directories lie in that directory, and
 * its Read helper writes a text to the options file and reads it into fresh Options. Reading tests
 * check fields after small INI fragments. Writing tests check whole files or substrings, with
 * expected text written with "\n" and turned into CrLf lines. Table tests loop over cases under
 * SCOPED_TRACE so a failure names its case, and one test changes every field and round trips it.
 */
#include "app/options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "app/app_state.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace tlx {

namespace {

// Each search resumes after the inserted text, so a replacement that contains the searched text is
// not replaced again: "a\nb" with "\n" to "\r\n" finds "\n" at 1, gives "a\r\nb", then searches
// from 1 + 2 = 3 and stops.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// The expected texts are written with "\n" line ends, while GetPut_CFG writes every line ending
// with CrLf.
std::string Crlf(const std::string& lf_text) { return ReplaceAll(lf_text, "\n", "\r\n"); }

// A machine whose directories live in a temporary directory.
class OptionsFixture : public ::testing::Test {
 protected:
  // The directories carry a trailing "/", as Options holds directories; these become the defaults
  // for Project (start), Temp and the other work directories (temp) and the program's files.
  OptionsFixture() {
    machine.ProgramDir = dir / "prog/";
    machine.StartDir = dir / "start/";
    machine.TempDir = dir / "temp/";
    // The default window rectangles are fractions of this work area, e.g. Main's width 6000 is the
    // integer part of 0.4 × 15001 = 6000.4.
    machine.WorkArea = TwipsRect{100, 200, 15001, 11001};
    // prog/odf must exist, or the OLELibrary default would be replaced by TEMP like any directory
    // that does not exist.
    fs::create_directories(dir / "prog/odf");
    fs::create_directories(dir / "start");
    fs::create_directories(dir / "temp");
    ini = dir / "TRIMLX.INI";
  }

  // EXPECT rather than ASSERT, since gtest's ASSERT macros need a function returning void; a
  // failed read still returns the Options for the caller's checks.
  Options Read(const std::string& text) {
    test::WriteFile(ini, text);
    Options o;
    EXPECT_TRUE(GetPut_CFG(CfgMode::Read, ini, o, machine));
    return o;
  }

  // Fills in the machine's directories.
  std::string Expand(const std::string& text) {
    std::string s = ReplaceAll(text, "{PROG}", dir / "prog");
    s = ReplaceAll(s, "{START}", dir / "start");
    s = ReplaceAll(s, "{TEMP}", dir / "temp");
    return ReplaceAll(s, "{INI}", ini);
  }

  test::TempDir dir;
  Machine machine;
  std::string ini;
};

// Every key of the options file in order, as the defaults are written.
const char* const kDefaultFile = R"([General]
StatusUpdating=Normal
RetainCode=Yes
ErrorBeep=No
ErrorLogging=Yes
Yield=Yes
ShowPaths=Yes
PositionHelp=Yes
SlideCallingWindow=Yes
MinHelpWidth=50
BatchMode=3
DebugMode=0
NoStop=No
CodeOverWritePrompt=Yes
ReportEXESize=Yes
UseCommonDialogs=Yes
AutoCreateODF=Yes
NumRecentFiles=4
Init=No

[Files&Directories]
Project={START}
Temp={TEMP}
NewProject={TEMP}
NewEXE={TEMP}
Report={TEMP}
OLELibrary={PROG}/odf
ReservedWords={PROG}/ResWords.lst
DebugOutput={TEMP}/Debug.txt
BatchDebugOutput={TEMP}/BDebug.txt
CurrentINI={INI}
OrigINI={INI}

[ProcessOptions]
OneGlobal=No
Reorder=None
Assert=No
StringMatching=No
DebugStatements=0
FixBadRefs=No
QueryRemove=Yes
RemoveFiles=No
RemoveObjects=No
RemoveReferences=No
Annotate=Yes
RemoveComments=No
LineSpacing=AsIs
VB4Bits=32
DebugMarkingString=TLX DBG
DependenceSorting=Yes
BinaryFiles=ConvertCopies
VBInteraction=None
IndirectMode=Yes
AnalysisMode=AutoSelect
RecreateDirTree=No

[Assertion]
AssertCode=Dim ProcName As String|ProcName = %ClassNameProcNameQ%

[StringMatching]
MinLength=10
MinFrequency=10
Prefix=SC
RetainTXS=No

[UnrefAction]
AllPrivate=33333333333
AllPublic=33333333333
AllLocal=33333333333
FormPrivate=33333333333
FormPublic=33333333333
FormLocal=33333333333
ControlPrivate=33333333333
ControlPublic=33333333333
ControlLocal=33333333333
PropPagePrivate=33333333333
PropPagePublic=33333333333
PropPageLocal=33333333333
DocObjectPrivate=33333333333
DocObjectPublic=33333333333
DocObjectLocal=33333333333
ClassPrivate=33333333333
ClassPublic=33333333333
ClassLocal=33333333333
ModulePrivate=33333333333
ModulePublic=33333333333
ModuleLocal=33333333333
FormOverride=No
ControlOverride=No
PropPageOverride=No
DocObjectOverride=No
ClassOverride=No
ModuleOverride=No
MarkingString=TLX NR

[ReportOptions]
ProjectFileSummary=Yes
ProjectFileDetails=No
CodeByCatInfo=No
ProjectSection=6
ModuleSection=0
LocalSection=0
HMargins=0.5
VMargins=0.5
Orientation=Portrait
Naming=0000002
RepExt=txt
IfExists=Overwrite
LoadViewer=Yes
Compact=No
Encoding=Windows-1252
ShowPaths=0

[ReportItems]
AllPrivate=22222222222
AllPublic=22222222222
AllLocal=22220002222
FormPrivate=22222222222
FormPublic=22222222222
FormLocal=22220002222
ControlPrivate=22222222222
ControlPublic=22222222222
ControlLocal=22220002222
PropPagePrivate=22222222222
PropPagePublic=22222222222
PropPageLocal=22220002222
DocObjectPrivate=22222222222
DocObjectPublic=22222222222
DocObjectLocal=22220002222
ClassPrivate=22222222222
ClassPublic=22222222222
ClassLocal=22220002222
ModulePrivate=22222222222
ModulePublic=22222222222
ModuleLocal=22220002222
FormOverride=No
ControlOverride=No
PropPageOverride=No
DocObjectOverride=No
ClassOverride=No
ModuleOverride=No

[CrossReference]
AllPrivate=0000000000000000000000
AllPublic=1111111111111111111111
AllSections=11
FormPrivate=0000000000000000000000
FormPublic=0000000000000000000000
FormSections=00
ControlPrivate=0000000000000000000000
ControlPublic=0000000000000000000000
ControlSections=00
PropPagePrivate=0000000000000000000000
PropPagePublic=0000000000000000000000
PropPageSections=00
DocObjectPrivate=0000000000000000000000
DocObjectPublic=0000000000000000000000
DocObjectSections=00
ClassPrivate=0000000000000000000000
ClassPublic=0000000000000000000000
ClassSections=00
ModulePrivate=0000000000000000000000
ModulePublic=0000000000000000000000
ModuleSections=00
FormOverride=No
ControlOverride=No
PropPageOverride=No
DocObjectOverride=No
ClassOverride=No
ModuleOverride=No

[Viewer]
Font=Courier New,9,0,0,0,0
MargCols=3
MargRows=2
TextCols=90
TextRows=70
LinesPerPage=0
MinMargin=0

[VBKeys]
AppName=Microsoft Visual Basic
LoadProjectName=%FO%N
SaveTextName=%FT%N
SaveFileAsName=%FA%N
SaveAsText=%S
RestoreMin=% R
TopOfProjWin=%WR{HOME}
MakeDLLWindow=%FL
Replace=%R
OpenCodeWindow={F7}
CloseCodeWindow=%-C
MakeExeWindow=%FK
MakeExeName=%N
VBExit=%FX
MinimizeWin=% N
DialogYes=Y
DialogNo=N
SaveAsTextCaption=Save as Text
SaveFileWinTitle=Save File As

[Windows]
Main=100,200,6000,8250,0
FileOpen=100,200,5400,5715,0
AssertEditor=0,0,0,0,0
Viewer=100,200,9600,7200,0
)";

}  // namespace

// With no file, every option takes its default, and writing those defaults must reproduce
// kDefaultFile byte for byte, keys in order.
TEST_F(OptionsFixture, MissingFileReadsDefaultsAndWritesEveryKeyInOrder) {
  Options o;
  ASSERT_TRUE(GetPut_CFG(CfgMode::Read, ini, o, machine));
  EXPECT_FALSE(fs::exists(ini));  // reading never creates the file
  EXPECT_EQ(o.Dirs[DirTemp], dir / "temp/");
  EXPECT_EQ(o.Dirs[DirOLELibrary], dir / "prog/odf/");
  EXPECT_EQ(o.ViewerFont, (FontSpec{"Courier New", 9, 0, 0, 0, 0}));
  EXPECT_EQ(o.AssertCode, "Dim ProcName As String\r\nProcName = %ClassNameProcNameQ%");
  // Kind 6 (Module), scope 2 (Local), digit 11: the last "3" of ModuleLocal.
  EXPECT_EQ(o.UnrefAction.Cells[6][2][11], 3);
  // AllPublic's "1" digits are held negated, so -1; AllPrivate's "0" digits stay 0.
  EXPECT_EQ(o.CrossReference.Cells[0][1][22], -1);
  EXPECT_EQ(o.CrossReference.Cells[0][0][1], 0);
  EXPECT_EQ(o.Windows[WinMain], (WindowRect{100, 200, 6000, 8250, 0}));  // integer parts of 0.4 and 0.75 of it
  // The file's 0.5 inch is held as 2 quarter inches.
  EXPECT_EQ(o.HMargins, 2);
  // The file's VB4Bits=32 is held as version 5.
  EXPECT_EQ(o.VB4Bits, 5);

  ASSERT_TRUE(GetPut_CFG(CfgMode::Write, ini, o, machine));
  EXPECT_EQ(test::ReadFile(ini), Crlf(Expand(kDefaultFile)));
}

TEST_F(OptionsFixture, ReadingRules) {
  struct Case {
    const char* name;
    std::string file;
    std::function<void(const Options&)> check;
  };
  // Longer than the 2047-character limit checked below.
  const std::string long_text(3000, 'p');
  const Case cases[] = {
      {"choice words are case-sensitive", "[General]\nErrorBeep=yes\nRetainCode=YES\nYield=No\n",
       [](const Options& o) {
         // "yes" and "YES" match no choice word and have no leading number, so they read as 0.
         EXPECT_EQ(o.ErrorBeep, 0);
         EXPECT_EQ(o.RetainCode, 0);
         EXPECT_EQ(o.Yield, 0);
       }},
      {"a text without a choice word reads as its number",
       "[General]\nErrorBeep=1\nInit=610\nStatusUpdating=1.5\n[ProcessOptions]\nLineSpacing=2 lines\n"
       "Reorder=double\n",
       [](const Options& o) {
         EXPECT_EQ(o.ErrorBeep, 1);
         EXPECT_EQ(o.Init, 610);
         // A value with a fraction reads as a whole number: 1.5 reads as 2.
         EXPECT_EQ(o.StatusUpdating, 2);
         EXPECT_EQ(o.ProgressLevel, 2);
         // A leading number is used and the rest ignored: "2 lines" reads as 2, while "double" has
         // no number and reads as 0.
         EXPECT_EQ(o.LineSpacing, 2);
         EXPECT_EQ(o.Reorder, 0);
       }},
      {"enumerations", "[ProcessOptions]\nReorder=ByCCByType\nVB4Bits=16\nBinaryFiles=Convert&Leave\n"
       "VBInteraction=Compile&Exit\n[General]\nStatusUpdating=LessFrequent\nInit=Yes\n",
       [](const Options& o) {
         EXPECT_EQ(o.Reorder, 4);
         // VB4Bits=16 names the 16-bit VB4, held as version 4.
         EXPECT_EQ(o.VB4Bits, 4);
         EXPECT_EQ(o.BinaryFiles, 2);
         EXPECT_EQ(o.VBInteraction, 4);
         EXPECT_EQ(o.StatusUpdating, 1);
         EXPECT_EQ(o.ProgressLevel, 1);  // the progress level follows StatusUpdating
         EXPECT_EQ(o.Init, 1);
       }},
      {"section and key names in any case", "[general]\nerrorbeep=Yes\n[PROCESSOPTIONS]\nreorder=ByType\n",
       [](const Options& o) {
         // Section and key names match in any case, although choice words do not.
         EXPECT_EQ(o.ErrorBeep, 1);
         EXPECT_EQ(o.Reorder, 1);
       }},
      {"NumRecentFiles above 10", "[General]\nNumRecentFiles=25\nMinHelpWidth=75%\n",
       [](const Options& o) {
         // The count is capped at kMaxRecentFiles (10); NumRecentFilesAtLoad keeps the 25 that was
         // read.
         EXPECT_EQ(o.NumRecentFiles, 10);
         EXPECT_EQ(o.NumRecentFilesAtLoad, 25);
         EXPECT_EQ(o.MinHelpWidth, 75);
       }},
      {"viewer counts: a stored 0 reads as the default",
       "[Viewer]\nMargCols=0\nMargRows=x\nTextCols=120\nTextRows=0\nLinesPerPage=0\n",
       [](const Options& o) {
         // A stored 0 and a text without a number both fall back to the default; LinesPerPage
         // keeps 0, which is its default.
         EXPECT_EQ(o.MargCols, 3);
         EXPECT_EQ(o.MargRows, 2);
         EXPECT_EQ(o.TextCols, 120);
         EXPECT_EQ(o.TextRows, 70);
         EXPECT_EQ(o.LinesPerPage, 0);
         // ReportLayoutStrings runs after the read: the margin is MargCols (3) spaces, and the
         // rule line that margin, TextCols (120) "=" characters and CrLf.
         EXPECT_EQ(o.MarginText, "   ");
         EXPECT_EQ(o.RuleLine, "   " + std::string(120, '=') + "\r\n");
       }},
      {"margins in quarter inches", "[ReportOptions]\nHMargins=0.75\nVMargins=1\n",
       [](const Options& o) {
         // Inches times four: 0.75 gives 3 and 1 gives 4 quarter inches.
         EXPECT_EQ(o.HMargins, 3);
         EXPECT_EQ(o.VMargins, 4);
       }},
      {"fonts", "[General]\nListBoxFont=\"MS Sans Serif, 8.25,-1,0,-1,0,extra\"\n[Assertion]\nFont=Arial\n"
       "[Viewer]\nFont=\n",
       [](const Options& o) {
         // The surrounding quotes are dropped, the space before 8.25 is tolerated, -1 marks a set
         // flag and the sixth field "extra" is ignored.
         EXPECT_EQ(o.ListBoxFont, (FontSpec{"MS Sans Serif", 8.25, -1, 0, -1, 0}));
         // A name alone leaves the size and every flag 0.
         EXPECT_EQ(o.AssertionFont, (FontSpec{"Arial", 0, 0, 0, 0, 0}));
         // An empty font value clears the whole FontSpec, unlike an empty window value below.
         EXPECT_EQ(o.ViewerFont, FontSpec{});
       }},
      {"window rectangles", "[Windows]\nMain=1,2,3\nFileOpen=10,20,30,40,2\nViewer=\n",
       [](const Options& o) {
         // Missing trailing fields read as 0.
         EXPECT_EQ(o.Windows[WinMain], (WindowRect{1, 2, 3, 0, 0}));
         EXPECT_EQ(o.Windows[WinFileOpen], (WindowRect{10, 20, 30, 40, 2}));
         // Both an empty value and an absent key leave the rectangle already in Options untouched,
         // which is why the loop fills them with 7s first.
         EXPECT_EQ(o.Windows[WinViewer], (WindowRect{7, 7, 7, 7, 1}));  // an empty value changes nothing
         EXPECT_EQ(o.Windows[WinAssertEditor], (WindowRect{7, 7, 7, 7, 1}));
       }},
      {"assertion code lines", "[Assertion]\nAssertCode=a|b||c\n",
       [](const Options& o) { EXPECT_EQ(o.AssertCode, "a\r\nb\r\n\r\nc"); }},
      {"digit grids placed by key name",
       "[UnrefAction]\nformpublic=012\nMarkingString=XX\nClassOverride=Yes\n[ReportItems]\nModuleLocal=9x1\n"
       "[CrossReference]\nClassPrivate=1012\nModuleSections=10\nFormOverride=1\n[ReportOptions]\nNaming=1203\n",
       [](const Options& o) {
         // formpublic names kind 1 (Form) and scope 1 (Public); the digits fill positions 1 to 3
         // and every later position becomes 0 rather than keeping its default 3.
         const auto& row = o.UnrefAction.Cells[1][1];
         EXPECT_EQ((std::vector<int>(row.begin(), row.end())), (std::vector<int>{0, 0, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0}));
         // FormPrivate is absent, so its row keeps the default 3s.
         EXPECT_EQ(o.UnrefAction.Cells[1][0][1], 3);
         EXPECT_EQ(o.MarkingString, "XX");
         // ClassOverride is file kind 5; the Form override, absent, stays 0.
         EXPECT_EQ(o.UnrefAction.Override[5], 1);
         EXPECT_EQ(o.UnrefAction.Override[1], 0);
         // A character that is not a digit, the "x" of "9x1", reads as 0.
         EXPECT_EQ(o.ReportItems.Cells[6][2][1], 9);
         EXPECT_EQ(o.ReportItems.Cells[6][2][2], 0);
         EXPECT_EQ(o.ReportItems.Cells[6][2][3], 1);
         // Only the ModuleLocal row of ReportItems was read; AllLocal keeps 22220002222, whose
         // fifth digit is 0 and fourth is 2.
         EXPECT_EQ(o.ReportItems.Cells[0][2][5], 0);  // AllLocal's default is 22220002222
         EXPECT_EQ(o.ReportItems.Cells[0][2][4], 2);
         const auto& xrow = o.CrossReference.Cells[5][0];
         // ClassPrivate=1012 is held negated digit by digit: -1, 0, -1, -2, then 0 for the rest.
         EXPECT_EQ(xrow[1], -1);
         EXPECT_EQ(xrow[2], 0);
         EXPECT_EQ(xrow[3], -1);
         EXPECT_EQ(xrow[4], -2);
         EXPECT_EQ(xrow[5], 0);
         // ModuleSections=10 fills section digits 1 and 2 of kind 6; kind 0 keeps AllSections=11.
         EXPECT_EQ(o.CrossReference.Sections[6][1], 1);
         EXPECT_EQ(o.CrossReference.Sections[6][2], 0);
         EXPECT_EQ(o.CrossReference.Sections[0][1], 1);
         // A numeric override reads as its number, as "Yes" would read as 1.
         EXPECT_EQ(o.CrossReference.Override[1], 1);
         // Naming digits 1 to 4 come from "1203" and digits 5 to 7 become 0; index 0 is unused.
         EXPECT_EQ((std::vector<int>(o.Naming.begin(), o.Naming.end())), (std::vector<int>{0, 1, 2, 0, 3, 0, 0, 0}));
       }},
      {"values are cut to 2047 characters", "[StringMatching]\nPrefix=" + long_text + "\n",
       [](const Options& o) { EXPECT_EQ(o.Prefix, std::string(2047, 'p')); }},
      {"report content total", "[ReportOptions]\nProjectFileDetails=Yes\nModuleSection=8\nLocalSection=17\n",
       [](const Options& o) { EXPECT_EQ(o.ReportContentTotal, 1 + 1 + 0 + 6 + 8 + 17); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::WriteFile(ini, c.file);
    Options o;
    // Fresh Options for each case, with every window preset to 7s so that a rectangle the read
    // left alone can be told from one it set.
    o.Windows.fill(WindowRect{7, 7, 7, 7, 1});
    ASSERT_TRUE(GetPut_CFG(CfgMode::Read, ini, o, machine));
    c.check(o);
  }
}

TEST_F(OptionsFixture, Directories) {
  // "out" must exist, since a directory that does not exist is replaced on reading.
  fs::create_directories(dir / "out");
  struct Case { const char* key; std::string value; std::string expected; };
  // Each case writes one directory key: a missing directory falls back to TEMP (Project to the
  // start directory), a trailing separator is added except on the root, "$Project" values are kept
  // without a check, and a relative path is taken from the options file's directory and
  // normalised.
  const Case cases[] = {
      {"NewProject", dir / "missing", dir / "temp/"},
      {"NewEXE", dir / "out", dir / "out/"},
      {"Report", dir / "out/", dir / "out/"},
      {"Temp", "", dir / "temp/"},
      {"OLELibrary", "/", "/"},
      {"Project", dir / "missing", dir / "start/"},
      {"Report", "$Project/reports", "$Project/reports/"},  // resolved later, never checked
      {"NewProject", "$PROJECT\\new", "$PROJECT\\new/"},
      {"NewEXE", "C:\\VB\\EXE", dir / "temp/"},
      // Relative work and output directories are the options file's.
      {"Report", "out", dir / "out/"},
      {"Temp", "./out/../out", dir / "out/"},
  };
  // Parallel to cases: the Dirs index each key fills, in the same order.
  const DirIndex index[] = {DirNewProject, DirNewEXE, DirReport, DirTemp, DirOLELibrary,
                            DirProject, DirReport, DirNewProject, DirNewEXE, DirReport, DirTemp};
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    // The file holds only this one key, so every other directory takes its default.
    Options o = Read("[Files&Directories]\n" + std::string(c.key) + "=" + c.value + "\n");
    EXPECT_EQ(o.Dirs[index[i]], c.expected) << c.key << "=" << c.value;
  }

  // Written without the trailing separator, except the root.
  Options o = Read("");
  // The root is the one directory written with its separator; "$Project" paths and ordinary paths
  // lose theirs.
  o.Dirs[DirTemp] = "/";
  o.Dirs[DirReport] = "$Project/reports/";
  o.Dirs[DirNewEXE] = dir / "out/";
  ASSERT_TRUE(GetPut_CFG(CfgMode::Write, ini, o, machine));
  std::string text = test::ReadFile(ini);
  EXPECT_NE(text.find("\r\nTemp=/\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\nReport=$Project/reports\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\nNewEXE=" + dir / "out" + "\r\n"), std::string::npos);

  // A directory that was replaced on reading is remembered, and the file
  // keeps naming it while the option holds the replacement.
  o = Read("[Files&Directories]\nReport=gone\nNewProject=" + dir / "gone too" + "\n");
  // "gone" is resolved against the options file's directory, does not exist, and is replaced by
  // TEMP; ReplacedDirs keeps the file's text, the resolved path and the replacement.
  EXPECT_EQ(o.Dirs[DirReport], dir / "temp/");
  EXPECT_EQ(o.ReplacedDirs[DirReport], (ReplacedDir{"gone", dir / "gone/", dir / "temp/"}));
  EXPECT_TRUE(o.ReplacedDirs[DirTemp].Written.empty()) << "absent from the file";
  // NewProject no longer holds its replacement, so the new value is written, while Report still
  // holds TEMP and so the file keeps "gone".
  o.Dirs[DirNewProject] = dir / "out/";
  ASSERT_TRUE(GetPut_CFG(CfgMode::Write, ini, o, machine));
  text = test::ReadFile(ini);
  EXPECT_NE(text.find("\r\nReport=gone\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\r\nNewProject=" + dir / "out" + "\r\n"), std::string::npos) << text;
}

TEST_F(OptionsFixture, WritingRules) {
  struct Case {
    const char* name;
    std::string before;
    std::function<void(Options&)> change;
    std::vector<std::string> present, absent;
  };
  const Case cases[] = {
      {"an empty text is not written, the file keeps its value",
       "[ProcessOptions]\nVBCommandLine=/make\n[Files&Directories]\nVB5=/opt/vb5.exe\n",
       [](Options& o) {
         // Clearing these texts does not clear the keys: the values already in the file stay.
         o.VBCommandLine.clear();
         o.Files[FileVB5].clear();
       },
       {"\r\nVBCommandLine=/make\r\n", "\r\nVB5=/opt/vb5.exe\r\n"}, {}},
      {"lowering the recent-file count drops the entries beyond it",
       "[RecentFiles]\nRecentFile1=/p/a.vbp\nRecentFile2=/p/b.vbp\nRecentFile3=/p/c.vbp\nRecentFile4=/p/d.vbp\n",
       [](Options& o) {
         // The file held four entries and the count read was the default 4; lowering it to 2
         // removes RecentFile3 and RecentFile4 from the section.
         o.NumRecentFiles = 2;
         o.RecentFiles[2].clear();  // as the menu rebuild leaves them
         o.RecentFiles[3].clear();
       },
       {"[RecentFiles]\r\nRecentFile1=/p/a.vbp\r\nRecentFile2=/p/b.vbp\r\n", "NumRecentFiles=2"},
       {"RecentFile3", "RecentFile4"}},
      {"the recent-file section stays when the count is not lowered",
       "[RecentFiles]\nRecentFile1=/p/a.vbp\nNote=kept\n",
       [](Options& o) {
         // Raising the count keeps the section as it was, including the key the program does not
         // own, and the new entry is appended after it.
         o.NumRecentFiles = 6;
         o.RecentFiles[1] = "/p/b.vbp";
       },
       {"[RecentFiles]\r\nRecentFile1=/p/a.vbp\r\nNote=kept\r\nRecentFile2=/p/b.vbp\r\n"}, {}},
      {"numbers with and without choice words",
       "",
       [](Options& o) {
         // Values with a choice word are written as the word (4 as ByCCByType, VB4Bits 4 as 16);
         // values outside the choices, such as LineSpacing 7, ErrorBeep -1 and Init 610, are
         // written as numbers.
         o.Reorder = 4;
         o.LineSpacing = 7;
         o.ErrorBeep = -1;
         o.VB4Bits = 4;
         o.BatchMode = 1;
         o.Init = 610;
       },
       {"\r\nReorder=ByCCByType\r\n", "\r\nLineSpacing=7\r\n", "\r\nErrorBeep=-1\r\n", "\r\nVB4Bits=16\r\n",
        "\r\nBatchMode=1\r\n", "\r\nInit=610\r\n"},
       {}},
      {"margins, fonts, assertion code and grids",
       "",
       [](Options& o) {
         // Quarter inches are written as inches with at least one decimal: 3 as 0.75 and 4 as 1.0.
         o.HMargins = 3;
         o.VMargins = 4;
         // A font with an empty name is not written at all, as the absent "ListBoxFont" checks.
         o.ListBoxFont = FontSpec{"", 12, -1, 0, 0, 0};
         o.AssertionFont = FontSpec{"Lucida Console", 10.5, -1, 0, 0, -1};
         // The trailing CrLf becomes a trailing "|".
         o.AssertCode = "Dim A\r\nA = 1\r\n";
         // Every Control Public flag set (-1) is written as a row of "1"s; index 0 is unused and
         // reset to 0.
         o.CrossReference.Cells[2][1].fill(-1);
         o.CrossReference.Cells[2][1][0] = 0;
       },
       {"\r\nHMargins=0.75\r\n", "\r\nVMargins=1.0\r\n", "\r\nFont=Lucida Console,10.5,-1,0,0,-1\r\n",
        "\r\nAssertCode=Dim A|A = 1|\r\n", "\r\nControlPublic=1111111111111111111111\r\n"},
       {"ListBoxFont"}},
      {"lines the program does not own survive",
       "; my settings\n[TypeLibraries]\n{00020430-0000-0000-C000-000000000046}=stdole2.odf\n[General]\n"
       "errorbeep = Yes ; loud\nMyOwnKey=1\n",
       [](Options& o) { o.ErrorBeep = 0; },
       {"; my settings\r\n[TypeLibraries]\r\n{00020430-0000-0000-C000-000000000046}=stdole2.odf\r\n[General]\r\n"
        "errorbeep = No\r\nMyOwnKey=1\r\n"},
       {"ErrorBeep="}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Read writes the case's text first, so the write below merges into it; the TypeLibraries
    // section, the comment line and MyOwnKey must survive, and the existing "errorbeep = " line is
    // reused in its own spelling, without its trailing "; loud", instead of a new ErrorBeep line
    // being added.
    Options o = Read(c.before);
    c.change(o);
    ASSERT_TRUE(GetPut_CFG(CfgMode::Write, ini, o, machine));
    std::string text = test::ReadFile(ini);
    for (const std::string& s : c.present) EXPECT_NE(text.find(s), std::string::npos) << s << "\n" << text;
    for (const std::string& s : c.absent) EXPECT_EQ(text.find(s), std::string::npos) << s << "\n" << text;
  }
}

TEST_F(OptionsFixture, RoundTripWithEveryValueChanged) {
  // These directories must exist, or reading them back would replace them and the comparison would
  // fail; "d 2" checks a space in a path.
  fs::create_directories(dir / "d1");
  fs::create_directories(dir / "d 2");
  Options o = Read("");
  o.StatusUpdating = 0;
  o.RetainCode = 0;
  o.ErrorBeep = 1;
  o.ErrorLogging = 0;
  o.Yield = 0;
  o.GeneralShowPaths = 0;
  o.PositionHelp = 0;
  o.SlideCallingWindow = 0;
  o.MinHelpWidth = 65;
  o.BatchMode = 2;
  o.DebugMode = 3;
  o.NoStop = 1;
  o.CodeOverWritePrompt = 0;
  o.ReportEXESize = 0;
  o.UseCommonDialogs = 0;
  o.AutoCreateODF = 0;
  // NumRecentFilesAtLoad is set too, because a read stores the count it read there.
  o.NumRecentFiles = o.NumRecentFilesAtLoad = 7;
  o.Init = 601;
  o.ListBoxFont = FontSpec{"MS Sans Serif", 8.25, -1, -1, 0, -1};
  // In DirIndex order; "$project/" checks the alias in lower case.
  o.Dirs = {dir / "d1/", dir / "d 2/", "$Project/new/", "/", "$project/", dir / "start/"};
  for (int i = 0; i < FileCount; ++i) o.Files[i] = dir / ("file " + std::to_string(i) + ".txt");
  o.OneGlobal = 1;
  o.Reorder = 3;
  o.Assert = 1;
  o.StringMatching = 1;
  o.ProcessDebugStatements = 2;
  o.FixBadRefs = 1;
  o.QueryRemove = 0;
  o.RemoveFiles = 1;
  o.RemoveObjects = 1;
  o.RemoveReferences = 1;
  o.Annotate = 0;
  o.RemoveComments = 1;
  o.LineSpacing = 3;
  o.VB4Bits = 4;
  // Leading and trailing spaces and ";" characters must come back unchanged, unlike a trailing
  // comment on a line written by hand.
  o.DebugMarkingString = " ;debug; ";
  o.DependenceSorting = 0;
  o.BinaryFiles = 1;
  o.VBInteraction = 3;
  o.IndirectMode = 0;
  o.AnalysisMode = 2;
  o.VBCommandLine = "/d DEBUG=1 \"quoted\"";
  o.RecreateDirTree = 1;
  o.AssertionFont = FontSpec{"Courier", 11, 0, -1, -1, 0};
  o.AssertCode = "Dim ProcName As String\r\nProcName = %ProcNameQ%\r\nTrace ProcName";
  o.MinLength = 4;
  o.MinFrequency = 25;
  o.Prefix = "STR_";
  o.RetainTXS = 1;
  // Patterns cover several digit values for every kind and scope; CrossReference cells take only
  // -1 and 0, the negated flags, and overrides start at kind 1 since index 0 is unused.
  for (int k = 0; k < kGridFileKinds; ++k) {
    for (int s = 0; s < kGridScopes; ++s)
      for (int m = 1; m <= ItemGrid::kDigits; ++m) {
        o.UnrefAction.Cells[k][s][m] = (k + s + m) % 6;
        o.ReportItems.Cells[k][s][m] = (k * s + m) % 4;
      }
    for (int s = 0; s < 2; ++s)
      for (int m = 1; m <= CrossRefGrid::kDigits; ++m) o.CrossReference.Cells[k][s][m] = (k + s + m) % 2 ? -1 : 0;
    o.CrossReference.Sections[k][1] = k % 2;
    o.CrossReference.Sections[k][2] = 1 - k % 2;
    if (k > 0) {
      o.UnrefAction.Override[k] = k % 2;
      o.ReportItems.Override[k] = 1 - k % 2;
      o.CrossReference.Override[k] = 1;
    }
  }
  o.MarkingString = "'REMOVED";
  o.ProjectFileSummary = 0;
  o.ProjectFileDetails = 1;
  o.CodeByCatInfo = 1;
  o.ProjectSection = 30;
  o.ModuleSection = 14;
  o.LocalSection = 17;
  o.HMargins = 3;
  o.VMargins = 5;
  o.Orientation = 1;
  o.Naming = {0, 1, 2, 0, 1, 2, 1, 1};
  o.RepExt = "rpt";
  o.IfExists = 2;
  o.LoadViewer = 0;
  o.Compact = 1;
  o.ReportShowPaths = 2;
  o.ViewerFont = FontSpec{"Lucida Console", 10, 0, 0, 0, 0};
  o.MargCols = 5;
  o.MargRows = 4;
  o.TextCols = 132;
  o.TextRows = 60;
  o.LinesPerPage = 66;
  o.LastDefaultPrinter = "PDF Printer,winspool,LPT1:";
  o.MinMargin = 1;
  for (int i = 0; i < kVBKeyCount; ++i) o.VBKeys[i] = "%K" + std::to_string(i) + "{ENTER}";
  for (int i = 0; i < kMaxRecentFiles; ++i) o.RecentFiles[i] = dir / ("p" + std::to_string(i) + ".vbp");
  o.Windows = {WindowRect{-60, 30, 9000, 7000, 2}, WindowRect{1, 2, 3, 4, 0}, WindowRect{5, 6, 7, 8, 1},
               WindowRect{0, 0, 12000, 9000, 0}};
  // The derived fields must equal what a read computes, or the whole-struct comparison below would
  // fail.
  o.ProgressLevel = o.StatusUpdating;
  ReportLayoutStrings(o);

  ASSERT_TRUE(GetPut_CFG(CfgMode::Write, ini, o, machine));
  Options back;
  ASSERT_TRUE(GetPut_CFG(CfgMode::Read, ini, back, machine));
  // A field-by-field comparison of every member, derived fields included; DefaultPrinter and
  // ServerMode stay at their defaults on both sides.
  EXPECT_TRUE(back == o);

  // Writing what was read changes nothing.
  std::string first = test::ReadFile(ini);
  ASSERT_TRUE(GetPut_CFG(CfgMode::Write, ini, back, machine));
  EXPECT_EQ(test::ReadFile(ini), first);
}

TEST_F(OptionsFixture, MalformedFileReadsWhatItCan) {
  // The std::string constructor stops at the embedded NUL, so junk is the four bytes before it,
  // and push_back then adds a NUL byte to the line.
  std::string junk = "\x01\x02\xff\xfe\x00 binary";
  junk.push_back('\0');
  // In the first section of a name, the first occurrence of a key wins; a line without "=" is
  // ignored; a header without "]" does not open a section, so Reorder stays in General; a second
  // StringMatching section is not read.
  const std::string file = "[General]\n"
                           "ErrorBeep=Yes\n"
                           "ErrorBeep=No\n"  // the first occurrence wins
                           "Yield\n"         // no "="
                           + junk + "\n" + "LongKey=" + std::string(100 * 1024, 'z') + "\n" +
                           "[ProcessOptions\n"  // no "]": still the General section
                           "Reorder=ByType\n"
                           "[StringMatching]\n"
                           "MinLength=7\n"
                           "[StringMatching]\n"
                           "MinFrequency=99\n"  // in a second section of the same name: not seen
                           "[Windows]\n"
                           "Main=\x80,\xff\n"
                           "[Viewer]\n"
                           "Font=" + std::string(5000, ',') + "\n";
  Options o = Read(file);
  EXPECT_EQ(o.ErrorBeep, 1);
  EXPECT_EQ(o.Yield, 1);
  EXPECT_EQ(o.Reorder, 0);
  EXPECT_EQ(o.MinLength, 7);
  EXPECT_EQ(o.MinFrequency, 10);
  // An unreadable non-empty value sets every field to 0, and 5000 commas give an empty font.
  EXPECT_EQ(o.Windows[WinMain], WindowRect{});
  EXPECT_EQ(o.ViewerFont, FontSpec{});

  // On writing, the changed key goes into the first StringMatching section after MinLength, the
  // absent Prefix and RetainTXS are added there, and the junk, the long line, the broken header
  // and the second section are kept as they were.
  o.MinFrequency = 12;
  ASSERT_TRUE(GetPut_CFG(CfgMode::Write, ini, o, machine));
  std::string text = test::ReadFile(ini);
  EXPECT_NE(text.find("\r\n" + junk + "\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\nLongKey=" + std::string(100 * 1024, 'z') + "\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\n[ProcessOptions\r\nReorder=ByType\r\n"), std::string::npos);
  EXPECT_NE(text.find("[StringMatching]\r\nMinLength=7\r\nMinFrequency=12\r\nPrefix=SC\r\nRetainTXS=No\r\n"
                      "[StringMatching]\r\nMinFrequency=99\r\n"),
            std::string::npos);
  Options again;
  ASSERT_TRUE(GetPut_CFG(CfgMode::Read, ini, again, machine));
  EXPECT_EQ(again.MinFrequency, 12);
  // The file still holds both ErrorBeep lines, and the first, rewritten as Yes, still wins.
  EXPECT_EQ(again.ErrorBeep, 1);
}

TEST_F(OptionsFixture, FailedWriteReportsAndKeepsTheFile) {
  Options o = Read("");
  // Both writes fail, one because the parent directory does not exist and one because the target
  // is a directory, and the directory itself must be left in place.
  EXPECT_FALSE(GetPut_CFG(CfgMode::Write, dir / "no/such/dir/x.ini", o, machine));
  EXPECT_FALSE(GetPut_CFG(CfgMode::Write, dir.path(), o, machine));  // a directory is no options file
  EXPECT_TRUE(fs::is_directory(dir.path()));
}

// Called directly, with no file involved.
TEST(Options, ReportLayoutStrings) {
  Options o;
  o.MargCols = 2;
  o.TextCols = 5;
  o.ProjectFileSummary = 0;
  o.ProjectSection = 0;
  ReportLayoutStrings(o);
  EXPECT_EQ(o.MarginText, "  ");
  EXPECT_EQ(o.RuleLine, "  =====\r\n");
  EXPECT_EQ(o.NewLineMargin, "\r\n  ");
  // Every content count is zero: ProjectFileSummary, ProjectFileDetails, CodeByCatInfo,
  // ProjectSection, ModuleSection and LocalSection make up the total.
  EXPECT_EQ(o.ReportContentTotal, 0);  // the report would be empty
  // A negative column count gives an empty margin, and setting CodeByCatInfo alone raises the
  // total to 1.
  o.MargCols = -4;
  o.CodeByCatInfo = 1;
  ReportLayoutStrings(o);
  EXPECT_EQ(o.MarginText, "");
  EXPECT_EQ(o.RuleLine, "=====\r\n");
  EXPECT_EQ(o.ReportContentTotal, 1);
}

}  // namespace tlx
