/*
 * Tests the project reader from three sides: SplitPath on native paths and on files that are not
 * regular; ExchangeSortOrder checked against a direct run of the exchange sort; and GetVBProject
 * on fixture projects and on project files written into a temporary directory. Every TEST_F goes
 * through ProjectReaderTest, whose SetUp builds a program directory for the error log and a
 * Windows and system directory under a prefix of its own. Its ScriptedHost records message boxes,
 * beeps and project-list lines, so reports are checked by their text. Read hands GetVBProject a
 * fresh Project each time, so cases in a loop start clean.
 */
#include "project/project_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <random>

#include <gtest/gtest.h>

#include "app/app_state.h"
#include "app/error_trap.h"
#include "app/scripted_host.h"
#include "test_support.h"
#include "text/collate.h"

namespace tlx {

namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::WriteFile;

// The exchange sort as the program always ran it: entry i is swapped with
// every later entry j whose key is smaller. Returns the final order as the
// starting indexes.
std::vector<int> BruteExchangeSort(const std::vector<int>& ranks) {
  // Items hold starting indexes, so the swaps move indexes and the result says which original item
  // ends at each position, the same shape ExchangeSortOrder returns.
  std::vector<int> items(ranks.size());
  for (size_t i = 0; i < items.size(); ++i) items[i] = static_cast<int>(i);
  // Only a strictly smaller key swaps in, and the item swapped out can land behind equal keys.
  // With ranks {1,1,0}: at i=0 the equal rank at j=1 stays and j=2 swaps in, giving {2,1,0}; at
  // i=1 the ranks are equal, so the two 1s end reversed.
  for (size_t i = 0; i + 1 < items.size(); ++i)
    for (size_t j = i + 1; j < items.size(); ++j)
      if (ranks[items[j]] < ranks[items[i]]) std::swap(items[i], items[j]);
  return items;
}

// Settings slots: key number - 10.
constexpr int kExeNameSlot = 16 - 10;
constexpr int kPathSlot = 23 - 10;

// fs::canonical resolves links, "." and ".." through the file system and throws when the path does
// not exist, so expected paths match the reader's even if the temporary directory sits behind a
// link.
std::string Canonical(const std::string& path) { return fs::canonical(path).string(); }

std::vector<std::string> FileNames(const Project& project) {
  std::vector<std::string> names;
  // Entries are 1-based, so index 0 is never collected.
  for (int i = 1; i <= project.EntryCount; ++i) names.push_back(project.Entries[i].Spec.FileName);
  return names;
}

// A reader run with its own program directory (for the error log), a Wine
// prefix of its own, and a scripted host.
class ProjectReaderTest : public ::testing::Test {
 protected:
  // WindowsDir is stored without a trailing "/" while ProgramDir and SystemDir end in one; the
  // tests join file names to them accordingly. ErrorBeep 0 keeps beeps out of most tests,
  // ErrorLogging 1 lets FailureReports search the log, and NoStop 0 sends failures to the host.
  void SetUp() override {
    root = Canonical(tmp.path());
    app.machine.ProgramDir = root + "/program/";
    fs::create_directories(root + "/program");
    fs::create_directories(root + "/wine/drive_c/windows/system32");
    app.machine.WindowsDir = root + "/wine/drive_c/windows";
    app.machine.SystemDir = root + "/wine/drive_c/windows/system32/";
    app.options.ErrorBeep = 0;
    app.options.ErrorLogging = 1;
    app.options.NoStop = 0;
  }

  bool Read(const std::string& path, bool progress = false) {
    // A new Project holding only the path keeps a previous read's entries out of this one;
    // FailedChecksOnTheProjectFileLeaveTheRecord calls GetVBProject directly to keep them.
    project = Project();
    project.Spec.Path = path;
    return GetVBProject(app, host, project, progress);
  }

  // Writes a project file and the named (empty) module files beside it.
  std::string WriteProject(const std::string& name, const std::string& text) {
    // Project files go under root/p, where the tests also write the entry files, so relative
    // entries resolve there.
    std::string path = root + "/p/" + name;
    WriteFile(path, text);
    return path;
  }

  std::string ErrorLog() { return test::ReadFile(ErrorLogPath(app)); }

  TempDir tmp;
  std::string root;
  App app;
  ScriptedHost host;
  Project project;
};

}  // namespace

// Ext comes without its dot and BaseName keeps any inner dots ("archive.tar"). A path without "/"
// has an empty Dir, and Path changes only when a ".." collapsed. Modified is expected to be 0 for
// every case, so none of these paths may exist as a regular file on the test machine.
TEST(SplitPath, PartsOfNativePaths) {
  struct Case {
    std::string path, dir, base, ext, file, new_path;
  };
  const Case cases[] = {
      {"/p/Forms/Main.frm", "/p/Forms", "Main", "frm", "Main.frm", "/p/Forms/Main.frm"},
      {"/Main.frm", "/", "Main", "frm", "Main.frm", "/Main.frm"},
      {"Main.frm", "", "Main", "frm", "Main.frm", "Main.frm"},
      {"/p/archive.tar.gz", "/p", "archive.tar", "gz", "archive.tar.gz", "/p/archive.tar.gz"},
      {"/p/README", "/p", "README", "", "README", "/p/README"},
      {"/p/dir.d/README", "/p/dir.d", "README", "", "README", "/p/dir.d/README"},
      // A directory and a following ".." collapse, again and again.
      {"/a/b/../c/x.bas", "/a/c", "x", "bas", "x.bas", "/a/c/x.bas"},
      {"/a/b/c/../../d/x.bas", "/a/d", "x", "bas", "x.bas", "/a/d/x.bas"},
      {"/a/b/../x.bas", "/a", "x", "bas", "x.bas", "/a/x.bas"},
      {"/a/../x.bas", "/", "x", "bas", "x.bas", "/x.bas"},
      // Nothing left to climb out of: the rest stays as it is.
      {"/../x.bas", "/..", "x", "bas", "x.bas", "/../x.bas"},
      {"/a/../../b/x.bas", "/../b", "x", "bas", "x.bas", "/../b/x.bas"},
      {"a/../x.bas", "a/..", "x", "bas", "x.bas", "a/../x.bas"},
      // Dots inside a name are no parent step.
      {"/a/b..c/x.bas", "/a/b..c", "x", "bas", "x.bas", "/a/b..c/x.bas"},
      {"", "", "", "", "", ""},
  };
  for (const Case& c : cases) {
    FileSpec spec;
    spec.Path = c.path;
    SplitPath(spec);
    EXPECT_EQ(spec.Dir, c.dir) << c.path;
    EXPECT_EQ(spec.BaseName, c.base) << c.path;
    EXPECT_EQ(spec.Ext, c.ext) << c.path;
    EXPECT_EQ(spec.FileName, c.file) << c.path;
    EXPECT_EQ(spec.Path, c.new_path) << c.path;
    EXPECT_EQ(spec.Modified, 0) << c.path;
  }
}

// utimensat sets both times to a local time built by mktime. tm_mon counts from 0, so 1 is
// February, and tm_isdst -1 lets mktime choose daylight saving. Size 14 is the 12 characters of
// "VERSION 5.00" plus CR LF.
TEST(SplitPath, OnlyRegularFilesHaveADateAndASize) {
  TempDir tmp;
  std::string file = tmp / "Main.frm";
  WriteFile(file, "VERSION 5.00\r\n");
  std::tm when{};
  when.tm_year = 2001 - 1900;
  when.tm_mon = 1;
  when.tm_mday = 3;
  when.tm_hour = 4;
  when.tm_min = 5;
  when.tm_sec = 6;
  when.tm_isdst = -1;
  const timespec times[2] = {{std::mktime(&when), 0}, {std::mktime(&when), 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  FileSpec spec;
  spec.Path = file;
  // Lines is set beforehand to show that SplitPath leaves it as it was.
  spec.Lines = 7;
  SplitPath(spec);
  EXPECT_EQ(spec.Size, 14);
  // Modified is a day count with the time of day as a fraction: 36925 plus (14400 + 300 + 6) /
  // 86400, which is 14706 / 86400, about 0.1702.
  EXPECT_DOUBLE_EQ(spec.Modified, 36925 + (4 * 3600 + 5 * 60 + 6) / 86400.0);  // 3 Feb 2001 04:05:06
  EXPECT_EQ(spec.Lines, 7);  // not SplitPath's business

  // A directory, a link to itself, a dangling link and a device: none is a regular file, so each
  // gets a date and size of 0.
  fs::create_directory(tmp / "Dir.frm");
  fs::create_symlink("loop.frm", tmp / "loop.frm");
  fs::create_symlink("nowhere.frm", tmp / "dangling.frm");
  for (const std::string& path : {tmp / "Dir.frm", tmp / "loop.frm", tmp / "dangling.frm", std::string("/dev/zero")}) {
    FileSpec other;
    other.Path = path;
    SplitPath(other);
    EXPECT_EQ(other.Modified, 0) << path;
    EXPECT_EQ(other.Size, 0) << path;
  }
}

TEST(ExchangeSortOrder, EqualKeysComeOutAsTheExchangeSortLeavesThem) {
  struct Case {
    std::vector<int> ranks;
    std::vector<int> order;
  };
  // Each case is checked against both functions, which also pins the brute sort. In
  // {1,1,1,0,0,1,0} the three 0s are swapped forward one position at a time, and item 2 is swapped
  // out to the last position, behind item 5.
  const Case cases[] = {
      {{}, {}},
      {{5}, {0}},
      {{1, 1, 0}, {2, 1, 0}},        // not stable: the two 1s change places
      {{0, 1, 1, 1}, {0, 1, 2, 3}},  // no smaller key behind them: they stay
      {{1, 1, 1, 0, 0, 1, 0}, {3, 4, 6, 0, 1, 5, 2}},
      {{3, 2, 1, 0}, {3, 2, 1, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExchangeSortOrder(c.ranks), c.order);
    EXPECT_EQ(BruteExchangeSort(c.ranks), c.order);
  }

  // Every shape of ties: few distinct keys, many; short lists and long ones.
  std::mt19937 random(20260313);
  // Up to 119 items, including none. Every fourth round draws at most 3 distinct keys so ties are
  // dense, the other rounds up to 40. The fixed seed makes a failing round repeatable, and ASSERT
  // stops at the first round that differs.
  for (int round = 0; round < 400; ++round) {
    int n = static_cast<int>(random() % 120);
    int keys = 1 + static_cast<int>(random() % (round % 4 == 0 ? 3 : 40));
    std::vector<int> ranks(n);
    // Multiplying by 7 spreads the ranks apart, since only their order matters.
    for (int& r : ranks) r = static_cast<int>(random() % keys) * 7;  // ranks need not be dense
    ASSERT_EQ(ExchangeSortOrder(ranks), BruteExchangeSort(ranks)) << "round " << round;
  }
}

// The system directory gets a grid.vbx before any read, because the VB3 fixture names it on a
// drive the prefix does not map.
TEST_F(ProjectReaderTest, FixtureProjects) {
  // The VB3 project's GRID.VBX is named with a drive the prefix does not map;
  // it is found in the system directory.
  WriteFile(app.machine.SystemDir + "grid.vbx", "MZ");
  const std::string fixtures = Canonical(test::SourcePath("tests/fixtures/projects"));

  // kind_counts leaves index 0 at 0; 1 to 7 follow the sort's kind order, from forms to custom
  // controls. exe1 and exe2 are relative to the fixtures directory, and empty means ExePath must
  // be "".
  struct Case {
    std::string project;
    int version;
    std::vector<std::string> order;
    std::array<int, 8> kind_counts;  // 1 to 7
    int binary, startup;
    std::string exe1, exe2;
  };
  const Case cases[] = {
      {"vb3/INVENT.MAK", 3,
       {"ABOUT.FRM", "Main.frm", "global.bas", "Util.bas", "cmdialog.vbx", "grid.vbx"},
       {0, 2, 0, 0, 0, 0, 2, 2}, 2, 2, "vb3/INVENT.EXE", ""},
      {"vb4/Ledger.mak", 4, {"Main.frm", "ENTRY.CLS", "Util.BAS"}, {0, 1, 0, 0, 0, 1, 1, 0}, 0, 1,
       "vb4/LEDGER16.EXE", "bin/Ledger32.exe"},
      {"vb5/Widget.vbp", 5,
       {"FrmAbout.FRM", "FRMMAIN.FRM", "ctlDial.ctl", "cfoo.cls", "modMain.bas", "Tipo\xC3\x87\xC3\x83o.bas"},
       {0, 2, 1, 0, 0, 1, 2, 0}, 0, 0, "", "vb5/Widget.exe"},
      // Module-only projects: the version comes from the keys. The exe paths
      // are settled while the version is still open, so set 2 is cleared.
      {"modules/Plain.mak", 3, {"Tools.bas"}, {0, 0, 0, 0, 0, 0, 1, 0}, 0, 0, "modules/Plain.exe", ""},
      {"modules/Helped.vbp", 4, {"Tools.bas"}, {0, 0, 0, 0, 0, 0, 1, 0}, 0, 0, "modules/Helped.exe", ""},
      {"modules/Started.vbp", 5, {"Tools.bas"}, {0, 0, 0, 0, 0, 0, 1, 0}, 0, 0, "modules/Started.exe", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.project);
    ASSERT_TRUE(Read(fixtures + "/" + c.project));
    EXPECT_EQ(project.Version, c.version);
    EXPECT_EQ(FileNames(project), c.order);
    const std::array<int, 8> counts = {0,
                                       project.FormCount,
                                       project.UserControlCount,
                                       project.PropPageCount,
                                       project.UserDocCount,
                                       project.ClassCount,
                                       project.ModuleCount,
                                       project.CustomControlCount};
    EXPECT_EQ(counts, c.kind_counts);
    // Every entry but the custom controls is a code file.
    EXPECT_EQ(project.CodeFileCount, project.EntryCount - project.CustomControlCount);
    EXPECT_EQ(project.BinaryFileCount, c.binary);
    EXPECT_EQ(project.StartupIndex, c.startup);
    EXPECT_EQ(project.ExePath[1], c.exe1.empty() ? "" : fixtures + "/" + c.exe1);
    EXPECT_EQ(project.ExePath[2], c.exe2.empty() ? "" : fixtures + "/" + c.exe2);
    // EntryKinds is expected to mirror each entry's Kind, in the sorted order.
    for (int i = 1; i <= project.EntryCount; ++i) EXPECT_EQ(project.EntryKinds[i], project.Entries[i].Kind);
  }
  // None of the fixture reads produces a message.
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(ProjectReaderTest, Vb3MakeFile) {
  // Here the control is written as GRID.VBX; the reader keeps that spelling in its path.
  WriteFile(app.machine.SystemDir + "GRID.VBX", "MZ");
  const std::string dir = Canonical(test::SourcePath("tests/fixtures/projects/vb3"));
  ASSERT_TRUE(Read(dir + "/INVENT.MAK"));
  // One entry per bare line before the first setting; STRAY.BAS after it is not one.
  ASSERT_EQ(project.EntryCount, 6);
  std::vector<int> lines;
  for (int i = 1; i <= 6; ++i) lines.push_back(project.Entries[i].ProjectLine);
  EXPECT_EQ(lines, (std::vector<int>{3, 1, 2, 4, 6, 5}));
  const ProjectFile& about = project.Entries[1];
  // ABOUT.FRM is binary, so no lines are counted for it.
  EXPECT_FALSE(about.WasText);
  EXPECT_EQ(about.Spec.Lines, 0);
  EXPECT_EQ(about.Spec.CompanionExt, ".frx");
  const ProjectFile& main = project.Entries[2];
  EXPECT_TRUE(main.IsText && main.WasText && main.HasDesigner && main.IsStartup);
  EXPECT_EQ(main.Spec.Lines, 18);
  EXPECT_EQ(main.Spec.Path, dir + "/Main.frm");
  EXPECT_FALSE(project.Entries[4].WasText);  // UTIL.BAS starts with FC
  EXPECT_EQ(project.Entries[6].Spec.Path, app.machine.SystemDir + "GRID.VBX");
  EXPECT_EQ(project.Entries[6].Kind, KindCustomControl);
  // Totals of all entries.
  std::int64_t bytes = 0, total_lines = 0;
  for (int i = 1; i <= 6; ++i) {
    bytes += project.Entries[i].Spec.Size;
    total_lines += project.Entries[i].Spec.Lines;
  }
  // ItemCounts 23 and 24 total the bytes and lines of every entry; the lines are Main.frm's 18
  // plus 2 from the other entries.
  EXPECT_EQ(project.ItemCounts[23], bytes);
  EXPECT_EQ(project.ItemCounts[24], total_lines);
  EXPECT_EQ(total_lines, 18 + 2);
  EXPECT_EQ(project.Spec.Lines, 12);
  EXPECT_EQ(project.SettingLine[1][kExeNameSlot], 11);
  // -1 marks a setting the reader supplied rather than read from a line.
  EXPECT_EQ(project.SettingLine[1][kPathSlot], -1);  // supplied
  // CurrentProjectName is the project file's base name, without ".MAK".
  EXPECT_EQ(app.CurrentProjectName, "INVENT");
}

TEST_F(ProjectReaderTest, Vb4ProjectWithSixteenAndThirtyTwoBitKeys) {
  const std::string fixtures = Canonical(test::SourcePath("tests/fixtures/projects"));
  ASSERT_TRUE(Read(fixtures + "/vb4/Ledger.mak"));
  // The "16" keys fill set 1 and the "32" keys set 2; values keep their quotes as written.
  EXPECT_EQ(project.Settings[1][kExeNameSlot], "\"LEDGER16.EXE\"");
  EXPECT_EQ(project.Settings[2][kExeNameSlot], "\"Ledger32.exe\"");
  EXPECT_EQ(project.SettingLine[2][kExeNameSlot], 12);  // a line with LF alone
  EXPECT_EQ(project.Settings[2][kPathSlot], "\"..\\bin\"");
  EXPECT_EQ(project.SettingLine[2][kPathSlot], 13);
  EXPECT_EQ(project.SettingLine[1][kPathSlot], -1);
  // The last line has no line end and is read all the same.
  EXPECT_EQ(project.Settings[1][10 - 10], "0");  // AutoIncrementVer
  EXPECT_EQ(project.SettingLine[1][10 - 10], 21);
  EXPECT_EQ(project.Spec.Lines, 21);
  ASSERT_EQ(project.ObjectCount, 1);
  ASSERT_EQ(project.ReferenceCount, 1);
  EXPECT_EQ(project.ObjectLibraries[1].ProjectLine, 4);
  // LineText is the whole value after "=", and the libraries are numbered from 1.
  EXPECT_EQ(project.ObjectLibraries[1].LineText, "{F9043C88-F6F2-101A-A3C9-08002B2F49FB}#1.0#0; COMDLG32.OCX");
  EXPECT_EQ(project.ReferenceLibraries[1].ProjectLine, 5);
  // The class's ObjectName is not its file's base name, ENTRY, so it does not come from the file
  // name.
  EXPECT_EQ(project.Entries[2].ObjectName, "CEntry");
  EXPECT_EQ(project.Entries[3].ObjectName, "Util");
}

TEST_F(ProjectReaderTest, Vb5Project) {
  const std::string dir = Canonical(test::SourcePath("tests/fixtures/projects/vb5"));
  // showProgress is on, so the progress lines reach host.project_list.
  ASSERT_TRUE(Read(dir + "/Widget.vbp", true));
  EXPECT_EQ(project.ProjectType, "Exe");
  EXPECT_EQ(project.ProjectTypeIndex, 1);
  // StartupObject keeps the name as the project writes it, although the form's file is
  // FRMMAIN.FRM.
  EXPECT_EQ(project.StartupObject, "frmMain");
  const ProjectFile& foo = project.Entries[4];
  EXPECT_EQ(foo.Kind, KindClass);
  EXPECT_EQ(foo.ObjectName, "CFoo");
  EXPECT_EQ(foo.Spec.Path, dir + "/cfoo.cls");
  EXPECT_EQ(foo.ProjectLine, 7);
  EXPECT_EQ(project.Entries[3].Spec.CompanionExt, ".ctx");
  EXPECT_EQ(project.Entries[5].Spec.Path, dir + "/code/modMain.bas");
  EXPECT_EQ(project.Entries[1].Spec.Path, dir + "/Forms/FrmAbout.FRM");
  // Three designers: the two forms and the user control.
  EXPECT_EQ(project.DesignerCount, 3);
  // Project references are library lines like the others.
  ASSERT_EQ(project.ObjectCount, 2);
  ASSERT_EQ(project.ReferenceCount, 2);
  EXPECT_EQ(project.ObjectLibraries[2].LineText, "*\\A..\\Controls\\Controls.vbp");
  EXPECT_EQ(project.ReferenceLibraries[2].LineText, "*\\A..\\Shared\\Shared.vbp");
  EXPECT_EQ(project.ReferenceLibraries[2].ProjectLine, 4);
  // CondComp="A = 1 : B = 1"
  EXPECT_EQ(project.CompileConstantCount, 4);
  std::vector<std::string> names;
  // Index 0 is "None", and 1 and 2 hold Win16 and Win32 before the project's own constants;
  // CompileConstantCount does not count index 0.
  for (int i = 0; i <= project.CompileConstantCount; ++i) names.push_back(project.CompileConstantTable.Records[i].Name);
  EXPECT_EQ(names, (std::vector<std::string>{"None", "Win16", "Win32", "A", "B"}));
  // The [MS Transaction Server] section belongs to another tool.
  EXPECT_EQ(project.Settings[1][63 - 10], "");
  EXPECT_EQ(project.Settings[2][11 - 10], "\"\"");  // Command32
  EXPECT_EQ(host.project_list,
            (std::vector<std::string>{" Reading Widget.vbp...", " Retrieving File Details...", " Sorting...",
                                      " Querying the Registry...", " Done"}));
}

TEST_F(ProjectReaderTest, LineEnds) {
  WriteFile(root + "/p/a.bas", "Attribute VB_Name = \"a\"\r\n");
  WriteFile(root + "/p/b.bas", "Attribute VB_Name = \"b\"\n");
  struct Case {
    const char* name;
    std::string text;
    std::vector<int> entry_lines;
    int title_line;
  };
  const Case cases[] = {
      {"crlf", "Module=a; a.bas\r\nModule=b; b.bas\r\nTitle=\"T\"\r\n", {1, 2}, 3},
      {"lf", "Module=a; a.bas\nModule=b; b.bas\nTitle=\"T\"\n", {1, 2}, 3},
      {"cr", "Module=a; a.bas\rModule=b; b.bas\rTitle=\"T\"\r", {1, 2}, 3},
      {"mixed", "Module=a; a.bas\n\r\nModule=b; b.bas\r\rTitle=\"T\"", {1, 3}, 5},
      {"no final end", "Module=a; a.bas\r\nModule=b; b.bas\r\nTitle=\"T\"", {1, 2}, 3},
      {"ctrl-z", "Module=a; a.bas\r\nTitle=\"T\"\r\n\x1aModule=b; b.bas\r\n", {1}, 2},
      {"ctrl-z in a line", "Module=a; a.bas\r\nTitle=\"T\"\x1a\r\nModule=b; b.bas\r\n", {1}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Read(WriteProject("Lines.vbp", c.text)));
    std::vector<int> lines;
    for (int i = 1; i <= project.EntryCount; ++i) lines.push_back(project.Entries[i].ProjectLine);
    EXPECT_EQ(lines, c.entry_lines);
    EXPECT_EQ(project.Settings[1][30 - 10], "\"T\"");
    EXPECT_EQ(project.SettingLine[1][30 - 10], c.title_line);
  }
}

// "module" in lower case is still the Module key, while "Title =" keeps its space and so is no
// key. It goes to OtherSpecs with "Funny", each line ending CR LF. The bare line, and everything
// after the first section line, makes no entry and no setting.
TEST_F(ProjectReaderTest, KeysAndSections) {
  WriteFile(root + "/p/a.bas", "");
  // Keys in any case, with their suffixes; unknown keys go to OtherSpecs;
  // nothing after a [section] line is the project's.
  ASSERT_TRUE(Read(WriteProject("Keys.vbp",
                                "module=a; a.bas\r\n"
                                "TITLE=\"Keys\"\r\n"
                                "helpfile16=\"k.hlp\"\r\n"
                                "HelpFile32=\"k32.hlp\"\r\n"
                                "Funny=0\r\n"
                                "Title =\"spaced key\"\r\n"
                                "bare line after the keys\r\n"
                                "[MS Transaction Server]\r\n"
                                "AutoRefresh=1\r\n"
                                "Form=ghost.frm\r\n"
                                "Title=\"Section\"\r\n"
                                "[VBCompiler]\r\n"
                                "LinkSwitches=/X\r\n")));
  EXPECT_EQ(project.EntryCount, 1);
  EXPECT_EQ(project.Settings[1][30 - 10], "\"Keys\"");
  EXPECT_EQ(project.Settings[1][18 - 10], "\"k.hlp\"");
  EXPECT_EQ(project.Settings[2][18 - 10], "\"k32.hlp\"");
  EXPECT_EQ(project.Settings[1][63 - 10], "Funny=0\r\nTitle =\"spaced key\"\r\n");
  // The only file is a module, yet the version comes out 4.
  EXPECT_EQ(project.Version, 4);  // OtherSpecs is no VB3 key

  struct KeyCase {
    const char* key;
    int number, set;
  };
  // A key matches only as written apart from case, optionally followed by "16" or "32".
  // "OtherSpecs" itself, another suffix, a leading space and the empty key all give {0, 1}.
  const KeyCase keys[] = {{"Form", 1, 1},        {"FORM32", 1, 2},          {"ExeName16", 16, 1},
                          {"exename32", 16, 2},  {"FavorPentiumPro(tm)", 44, 1}, {"DllBaseAddress", 62, 1},
                          {"OtherSpecs", 0, 1},  {"Form64", 0, 1},          {" Form", 0, 1},
                          {"", 0, 1}};
  for (const KeyCase& k : keys) {
    ProjectKeyMatch match = FindProjectKey(k.key);
    EXPECT_EQ(match.Key, k.number) << k.key;
    EXPECT_EQ(match.Set, k.set) << k.key;
  }
}

TEST_F(ProjectReaderTest, TypeAndCompileConstants) {
  struct Case {
    const char* lines;
    int type_index;
    std::string exe;
    std::vector<std::string> constants;
  };
  // The Type value is matched without regard to case ("oleexe"); an unknown one gives index 1 and
  // an ".exe". CondComp parts are split at ":" and named by the text before "=", trimmed. "win32"
  // matches the built-in Win32 without regard to case and is not added again. An empty part and
  // "B" without "=" add nothing.
  const Case cases[] = {
      {"Type=OleDll\r\n", 3, "Proj.dll", {"Win16", "Win32"}},
      {"Type=oleexe\r\n", 2, "Proj.exe", {"Win16", "Win32"}},
      {"Type=Control\r\n", 4, "Proj.ocx", {"Win16", "Win32"}},
      {"Type=Controls\r\n", 1, "Proj.exe", {"Win16", "Win32"}},
      {"Type=Exe\r\nCondComp=\"DEBUG = 1\"\r\n", 1, "Proj.exe", {"Win16", "Win32", "DEBUG"}},
      {"Type=Exe\r\nCondComp=\"A=1:b = 2 : win32 = 0:\"\r\n", 1, "Proj.exe", {"Win16", "Win32", "A", "b"}},
      {"Type=Exe\r\nCondComp=\"A = 1 : B\"\r\n", 1, "Proj.exe", {"Win16", "Win32", "A"}},
      {"Type=Exe\r\nCondComp=\"\"\r\n", 1, "Proj.exe", {"Win16", "Win32"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    ASSERT_TRUE(Read(WriteProject("Proj.vbp", c.lines)));
    EXPECT_EQ(project.Version, 5);
    EXPECT_EQ(project.ProjectTypeIndex, c.type_index);
    // Without an ExeName line set 1 stays empty and set 2 gets the project's name with the type's
    // extension; -1 marks it as supplied.
    EXPECT_EQ(project.ExePath[1], "");
    EXPECT_EQ(project.ExePath[2], root + "/p/" + c.exe);
    EXPECT_EQ(project.SettingLine[2][16 - 10], -1);
    std::vector<std::string> names;
    for (int i = 1; i <= project.CompileConstantCount; ++i)
      names.push_back(project.CompileConstantTable.Records[i].Name);
    EXPECT_EQ(names, c.constants);
  }
}

TEST_F(ProjectReaderTest, KeysOnlyVb6WritesMakeAVb6Project) {
  struct Case {
    const char* lines;
    bool vb6;
    int version;
  };
  // Retained, Unattended with DebugStartupOption, debugstartupcomponent and UseExistingBrowser
  // each set Vb6 while Version stays 5. Unattended with ThreadPerObject does not, nor does a key
  // in another tool's section, nor a VB3 project.
  const Case cases[] = {
      {"Type=Exe\r\nRetained=0\r\n", true, 5},
      {"Type=Exe\r\nUnattended=0\r\nDebugStartupOption=0\r\n", true, 5},
      {"Type=OleDll\r\ndebugstartupcomponent=Page1\r\n", true, 5},
      {"Type=Exe\r\nUseExistingBrowser=-1\r\n", true, 5},
      // Only the keys decide, not where the version is taken from.
      {"Retained=0\r\nModule=M; M.bas\r\n", true, 5},
      {"Type=Exe\r\nUnattended=0\r\nThreadPerObject=0\r\n", false, 5},
      // A key in a section of another tool is no project key.
      {"Type=Exe\r\n\r\n[MS Transaction Server]\r\nRetained=0\r\n", false, 5},
      {"Module=M; M.bas\r\nExeName=\"M.exe\"\r\n", false, 3},
  };
  WriteFile(root + "/p/M.bas", "Attribute VB_Name = \"M\"\r\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    ASSERT_TRUE(Read(WriteProject("Proj.vbp", c.lines)));
    EXPECT_EQ(project.Vb6, c.vb6);
    EXPECT_EQ(project.Version, c.version);
    EXPECT_EQ(VbVersionName(project), c.vb6 ? "VB6" : "VB" + std::to_string(c.version));
  }
  // The keys stay in the project's other settings, which the new project
  // file carries over.
  EXPECT_EQ(project.Settings[1][63 - 10], "");
  ASSERT_TRUE(Read(WriteProject("Proj.vbp", "Type=Exe\r\nRetained=0\r\nDebugStartupOption=0\r\n")));
  // The keys that mark VB6 are kept as OtherSpecs lines.
  EXPECT_EQ(project.Settings[1][63 - 10], "Retained=0\r\nDebugStartupOption=0\r\n");
}

TEST_F(ProjectReaderTest, VersionFromTheFirstTextForm) {
  struct Case {
    const char* name;
    std::string form;
    int version;
    bool text;
  };
  // 300 characters push the ClientHeight line beyond the first 256 bytes, so "late" reads as
  // version 2 like "vb2".
  const std::string filler(300, 'x');
  const Case cases[] = {
      {"vb3", "VERSION 2.00\r\nBegin Form Form1\r\n   ClientHeight = 3000\r\nEnd\r\n", 3, true},
      {"vb2", "VERSION 2.00\r\nBegin Form Form1\r\n   Height = 3000\r\nEnd\r\n", 2, true},
      {"indented", "  VERSION 2.00\nBegin Form Form1\n   ClientHeight = 3000\nEnd\n", 3, true},
      // ClientHeight beyond the first 256 characters is not seen.
      {"late", "VERSION 2.00\r\n" + filler + "\r\n   ClientHeight = 3000\r\n", 2, true},
      {"vb4", "VERSION 4.00\r\nBegin VB.Form Form1\r\nEnd\r\n", 4, true},
      {"vb5", "VERSION 5.00\r\nBegin VB.Form Form1\r\nEnd\r\n", 5, true},
      // A binary form says nothing; the keys decide (VB3 keys only here).
      {"binary", std::string("\xFF\xCC\x01\x00", 4), 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(root + "/p/Form1.frm", c.form);
    // FORM1.FRM finds Form1.frm because every path component is matched without regard to case.
    ASSERT_TRUE(Read(WriteProject("Forms.mak", "FORM1.FRM\r\nTitle=\"x\"\r\n")));
    EXPECT_EQ(project.Version, c.version);
    EXPECT_EQ(project.Entries[1].WasText, c.text);
    EXPECT_EQ(project.BinaryFileCount, c.text ? 0 : 1);
    // The first text form is the startup form only when the version it gives is below 5.
    EXPECT_EQ(project.Entries[1].IsStartup, c.text && c.version < 5);
  }
}

TEST_F(ProjectReaderTest, ClassificationByContent) {
  WriteFile(root + "/p/Text.txt", "VERSION 5.00\r\nBegin VB.Form Odd\r\nEnd\r\n");
  WriteFile(root + "/p/Prog.dat", "MZ\x90");
  WriteFile(root + "/p/Binary.mod", std::string("\xFC\x00\x01", 3));
  WriteFile(root + "/p/Empty.bas", "");
  WriteFile(root + "/p/Doc.dob", "VERSION 5.00\r\n");
  WriteFile(root + "/p/Page.PAG", "VERSION 5.00\r\n");
  WriteFile(root + "/p/Ctl.Ctl", "VERSION 5.00\r\n");
  WriteFile(root + "/p/Lib.ocx", "MZ");
  // Kinds come from the content and not the extension: Text.txt starts "VE" and is a form, and
  // Binary.mod, whose first byte is FC, is a binary module.
  ASSERT_TRUE(Read(WriteProject("Kinds.mak",
                                "TEXT.TXT\r\nPROG.DAT\r\nBINARY.MOD\r\nEMPTY.BAS\r\nDOC.DOB\r\nPAGE.PAG\r\n"
                                "CTL.CTL\r\nLIB.OCX\r\nProjWinShow=2\r\n")));
  struct Expect {
    std::string file;
    int kind;
    bool text, designer;
  };
  // The expected order is the sort's: designer kinds first, then modules, then custom controls,
  // each kind by base name: Binary before Empty, Lib before Prog.
  const Expect expected[] = {
      {"Text.txt", KindForm, true, true},       {"Ctl.Ctl", KindUserControl, true, true},
      {"Page.PAG", KindPropertyPage, true, true}, {"Doc.dob", KindUserDocument, true, true},
      {"Binary.mod", KindModule, false, false},   {"Empty.bas", KindModule, true, false},
      {"Lib.ocx", KindCustomControl, false, false}, {"Prog.dat", KindCustomControl, false, false},
  };
  ASSERT_EQ(project.EntryCount, 8);
  for (int i = 1; i <= 8; ++i) {
    const Expect& e = expected[i - 1];
    const ProjectFile& entry = project.Entries[i];
    EXPECT_EQ(entry.Spec.FileName, e.file);
    EXPECT_EQ(entry.Kind, e.kind) << e.file;
    EXPECT_EQ(entry.IsText, e.text) << e.file;
    EXPECT_EQ(entry.HasDesigner, e.designer) << e.file;
  }
  EXPECT_EQ(project.Version, 5);
  // Only Binary.mod counts as binary; the custom controls do not.
  EXPECT_EQ(project.BinaryFileCount, 1);
  // Text.txt, the first form read, says VERSION 5.00, so no startup form is chosen.
  EXPECT_EQ(project.StartupIndex, 0);  // the version is 5 when the first form is met
}

TEST_F(ProjectReaderTest, CustomControlsAreLookedForByName) {
  const std::string windows = app.machine.WindowsDir + "/";
  const std::string system = app.machine.SystemDir;
  WriteFile(windows + "Both.vbx", "MZ");
  WriteFile(system + "BOTH.VBX", "MZ");
  WriteFile(system + "Sys.ocx", "MZ");
  WriteFile(root + "/p/sys.ocx", "MZ");
  WriteFile(root + "/p/Local.dll", "MZ");
  WriteFile(root + "/p/Here.vbx", "MZ");
  // BOTH.VBX is in both directories and the Windows directory wins. SYS.OCX is on a drive the
  // prefix does not map, and the system copy is found before the project's. "\VB" has no LOCAL.DLL
  // and Sub does not exist, so those two are taken from the project directory. Gone.vbx is found
  // nowhere.
  ASSERT_TRUE(Read(WriteProject("Controls.mak",
                                "C:\\WINDOWS\\SYSTEM\\BOTH.VBX\r\n"
                                "D:\\VB\\SYS.OCX\r\n"
                                "\\VB\\LOCAL.DLL\r\n"
                                "Sub\\HERE.VBX\r\n"
                                "Gone.vbx\r\n"
                                "ProjWinShow=2\r\n")));
  std::vector<std::string> paths;
  for (int i = 1; i <= project.EntryCount; ++i) paths.push_back(project.Entries[i].Spec.Path);
  // Sorted by name; each found in the Windows directory, then the system
  // directory, then the project's; a control found nowhere keeps its bare name.
  EXPECT_EQ(paths, (std::vector<std::string>{windows + "Both.vbx", "Gone.vbx", root + "/p/Here.vbx",
                                             root + "/p/Local.dll", system + "Sys.ocx"}));
  EXPECT_EQ(project.CustomControlCount, 5);
  // Every entry is a custom control, and the read succeeds although Gone.vbx is missing.
  EXPECT_EQ(project.CodeFileCount, 0);
  // Gone.vbx, second after sorting, exists nowhere, so it has no date.
  EXPECT_EQ(project.Entries[2].Spec.Modified, 0);
}

TEST_F(ProjectReaderTest, PathsDrivesAndSymbolicLinks) {
  // A drive of the prefix is followed; "\" starts at the root of the drive
  // holding the project.
  fs::create_directories(root + "/wine/dosdevices");
  fs::create_directories(root + "/wine/drive_c/VB/Common");
  // dosdevices/c: links to drive_c, so "c:\" paths resolve inside the prefix.
  fs::create_symlink("../drive_c", root + "/wine/dosdevices/c:");
  WriteFile(root + "/wine/drive_c/VB/Common/Util.bas", "");
  WriteFile(root + "/wine/drive_c/VB/App/Main.frm", "VERSION 5.00\r\n");
  WriteFile(root + "/wine/drive_c/VB/App/App.vbp",
            "Type=Exe\r\nForm=main.FRM\r\nModule=Util; c:\\vb\\common\\UTIL.BAS\r\nModule=U2; \\Vb\\Common\\util.bas\r\n"
            "Path32=\"C:\\VB\\Out\"\r\n");
  ASSERT_TRUE(Read(root + "/wine/drive_c/VB/App/App.vbp"));
  ASSERT_EQ(project.EntryCount, 3);
  EXPECT_EQ(project.Entries[2].Spec.Path, root + "/wine/drive_c/VB/Common/Util.bas");
  EXPECT_EQ(project.Entries[3].Spec.Path, root + "/wine/drive_c/VB/Common/Util.bas");
  // A drive path in Path32 is resolved too, and the exe gets the project's base name.
  EXPECT_EQ(project.ExePath[2], root + "/wine/drive_c/VB/Out/App.exe");

  // A relative project path is taken from the current directory.
  fs::path cwd = fs::current_path();
  fs::current_path(root + "/wine/drive_c/VB");
  bool read = Read("App/../App/App.vbp");
  // The directory is restored before the ASSERT, so a failure cannot leave later tests in the
  // wrong directory.
  fs::current_path(cwd);
  ASSERT_TRUE(read);
  // Spec.Path comes back absolute, with "App/../App" collapsed.
  EXPECT_EQ(project.Spec.Path, root + "/wine/drive_c/VB/App/App.vbp");
  EXPECT_EQ(project.Spec.Dir, root + "/wine/drive_c/VB/App");
}

TEST_F(ProjectReaderTest, ExchangeSortOrderOfManyEntriesWithTies) {
  // Thousands of modules in three directories, many sharing a base name.
  std::string text = "Type=Exe\r\n";
  std::vector<int> ranks;
  const int n = 3000;
  // 7919 and 97 are both prime, so the names run through all 97 values every 97 entries. Each name
  // appears in several of the three directories, and the files are written once each.
  for (int i = 0; i < n; ++i) {
    std::string name = "Mod" + std::to_string((i * 7919) % 97);
    std::string sub = "d" + std::to_string(i % 3);
    std::string file = sub + "/" + name + ".bas";
    if (!fs::exists(root + "/p/" + file)) WriteFile(root + "/p/" + file, "");
    text += "Module=M" + std::to_string(i) + "; " + sub + "\\" + name + ".bas\r\n";
  }
  ASSERT_TRUE(Read(WriteProject("Many.vbp", text)));
  ASSERT_EQ(project.EntryCount, n);
  // What the exchange sort makes of the entries in file order.
  auto less = [](const std::string& a, const std::string& b) { return CompareNoCase(a, b) < 0; };
  std::vector<std::string> bases;
  for (int i = 0; i < n; ++i) bases.push_back("Mod" + std::to_string((i * 7919) % 97));
  std::vector<std::string> sorted = bases;
  std::sort(sorted.begin(), sorted.end(), less);
  for (const std::string& b : bases)
    ranks.push_back(static_cast<int>(std::lower_bound(sorted.begin(), sorted.end(), b, less) - sorted.begin()));
  std::vector<int> expected = BruteExchangeSort(ranks);
  for (int k = 0; k < n; ++k) ASSERT_EQ(project.Entries[k + 1].ObjectName, "M" + std::to_string(expected[k])) << k;
}

TEST_F(ProjectReaderTest, BadInput) {
  WriteFile(root + "/p/a.bas", "");
  fs::create_directories(root + "/p/Forms");
  fs::create_symlink("loop.bas", root + "/p/loop.bas");
  fs::create_symlink(".", root + "/p/self");

  // An empty project file is a project without entries.
  ASSERT_TRUE(Read(WriteProject("Empty.vbp", "")));
  EXPECT_EQ(project.EntryCount, 0);
  // An empty project file still reads, as version 3, with an exe named after the project.
  EXPECT_EQ(project.Version, 3);
  EXPECT_EQ(project.ExePath[1], root + "/p/Empty.exe");

  // A line of 100 KB is a line.
  std::string long_title(100 * 1024, 'x');
  ASSERT_TRUE(Read(WriteProject("Long.vbp", "Module=a; a.bas\r\nTitle=\"" + long_title + "\"\r\nType=Exe\r\n")));
  EXPECT_EQ(project.Settings[1][30 - 10].size(), long_title.size() + 2);
  EXPECT_EQ(project.Version, 5);

  // A symbolic link round the project directory is followed a step at a time.
  ASSERT_TRUE(Read(WriteProject("Self.vbp", "Module=a; self\\SELF\\self\\A.BAS\r\n")));
  // "self" links to ".", so each step stays in the project directory and the components are kept
  // as matched in lower case.
  EXPECT_EQ(project.Entries[1].Spec.Path, root + "/p/self/self/self/a.bas");

  // Entries naming something other than a regular file are missing.
  struct Case {
    const char* entry;
    std::string reported;
  };
  // A bare directory name, a path ending in "\" (reported with a trailing "/"), a device, a link
  // loop and an empty Form value are each a missing entry; the empty one is reported with an empty
  // path.
  const Case cases[] = {
      {"Forms", root + "/p/Forms"},
      {"Module=x; forms\\", root + "/p/Forms/"},
      {"Module=z; /dev/zero", "/dev/zero"},
      {"Module=l; loop.bas", root + "/p/loop.bas"},
      {"Form=", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    host = ScriptedHost();
    EXPECT_FALSE(Read(WriteProject("Bad.mak", std::string(c.entry) + "\r\nTitle=\"x\"\r\n")));
    EXPECT_EQ(project.CodeFileCount, 0);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].Text, "Project file " + c.reported + " doesn't exist!");
  }
}

// Sizes above 2 GiB (sparse files, nothing written to disk): a custom control
// of 3 GiB is counted in full, in its entry and in the project's total; a
// code file or a project file above 2 GiB is refused by name.
TEST_F(ProjectReaderTest, FilesAboveTwoGiB) {
  // resize_file extends the files without writing their data.
  const std::int64_t three_gib = 3ll << 30;
  WriteFile(root + "/p/Main.bas", "Attribute VB_Name = \"Main\"\r\n");
  WriteFile(root + "/p/Huge.ocx", "MZ");
  fs::resize_file(root + "/p/Huge.ocx", static_cast<std::uintmax_t>(three_gib));
  ASSERT_TRUE(Read(WriteProject("Big.vbp", "Type=Exe\r\nModule=Main; Main.bas\r\nVBX=Huge.ocx\r\n")));
  ASSERT_EQ(project.EntryCount, 2);
  EXPECT_EQ(project.Entries[2].Spec.Size, three_gib);
  // The 3 GiB custom control is counted in full in the byte total; the line total, 1, comes from
  // Main.bas.
  EXPECT_EQ(project.ItemCounts[23], three_gib + project.Entries[1].Spec.Size);
  EXPECT_EQ(project.ItemCounts[24], 1);

  WriteFile(root + "/p/Vast.bas", "Attribute VB_Name = \"Vast\"\r\n");
  // One byte above kMaxCodeFileSize, so the module is refused by its path even though Main.bas is
  // fine.
  fs::resize_file(root + "/p/Vast.bas", static_cast<std::uintmax_t>(kMaxCodeFileSize) + 1);
  host = ScriptedHost();
  EXPECT_FALSE(Read(WriteProject("Vast.vbp", "Type=Exe\r\nModule=Main; Main.bas\r\nModule=Vast; Vast.bas\r\n")));
  EXPECT_EQ(project.CodeFileCount, 0);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].Text, root + "/p/Vast.bas is larger than 2 GiB: Can't continue!");

  const std::string vast_project = WriteProject("Vast.mak", "Main.bas\r\n");
  // The project file itself is refused at the same size.
  fs::resize_file(vast_project, static_cast<std::uintmax_t>(kMaxCodeFileSize) + 1);
  host = ScriptedHost();
  EXPECT_FALSE(Read(vast_project));
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].Text, vast_project + " is larger than 2 GiB: Can't continue!");
}

TEST_F(ProjectReaderTest, FailureReports) {
  const std::string missing = root + "/p/Nothing.vbp";
  const std::string vb1 = WriteProject("Old.mak", std::string("\xBE\x01\x02", 3));
  // The explicit length keeps the NUL and the byte after it in the string: 10 bytes of
  // "Type=Exe\r\n" plus 5.
  const std::string binary = WriteProject("Binary.vbp", std::string("Type=Exe\r\nMZ\x90\x00\x03", 15));
  const std::string broken = WriteProject("Broken.vbp", "Type=Exe\r\nForm=Gone.frm\r\n");
  fs::create_directories(root + "/p/Dir.vbp");

  struct Case {
    const char* name;
    std::string project;
    std::string text;
    std::string box_suffix;
  };
  const Case cases[] = {
      {"missing", missing, missing + " doesn't exist: Can't continue!", ""},
      {"directory", root + "/p/Dir.vbp", root + "/p/Dir.vbp doesn't exist: Can't continue!", ""},
      {"vb1", vb1, vb1 + " is a VB 1.0 Project.", "\r\nYou need Trimlex 1.1 to process it."},
      {"binary", binary, binary + " is not a project file.", ""},
      {"entry", broken, "Project file " + root + "/p/Gone.frm doesn't exist!", ""},
  };
  for (const Case& c : cases) {
    // Only the missing project and the directory have "Can't continue" and no suffix: in these
    // cases the project file was never found.
    const bool project_missing = c.box_suffix.empty() && c.text.find("Can't continue") != std::string::npos;
    // 0 shows a message box, 1 puts the failure on the project list and 2 sets NoStop, which sends
    // it to the error log instead.
    for (int mode = 0; mode < 3; ++mode) {  // 0 message box, 1 list line, 2 NoStop
      SCOPED_TRACE(std::string(c.name) + " mode " + std::to_string(mode));
      host = ScriptedHost();
      // The log is removed before each run, so the searches below see only this run's lines.
      fs::remove(ErrorLogPath(app));
      app.options.ErrorBeep = 1;
      app.options.NoStop = mode == 2;
      EXPECT_FALSE(Read(c.project, mode == 1));
      EXPECT_EQ(project.CodeFileCount, 0);
      std::string log = fs::exists(ErrorLogPath(app)) ? ErrorLog() : "";
      if (mode == 2) {
        EXPECT_TRUE(host.messages.empty());
        EXPECT_NE(log.find(c.text + "\r\nProcessing Aborted\r\n"), std::string::npos) << log;
        // Under NoStop a beep sounds only when the project file is missing; the log gets the text
        // followed by "Processing Aborted".
        EXPECT_EQ(host.beeps, project_missing ? 1 : 0);
        continue;
      }
      EXPECT_EQ(host.beeps, 1);
      // Only the failures after the project file was found are logged.
      EXPECT_EQ(log.find(c.text) != std::string::npos, !project_missing) << log;
      if (mode == 0) {
        ASSERT_EQ(host.messages.size(), 1u);
        // Only the VB 1.0 report adds a second line to the message box.
        EXPECT_EQ(host.messages[0].Text, c.text + c.box_suffix);
        EXPECT_EQ(host.messages[0].Title, "Whoops!");
        EXPECT_EQ(host.messages[0].Icon, MsgIcon::Critical);
      } else {
        EXPECT_TRUE(host.messages.empty());
        ASSERT_FALSE(host.project_list.empty());
        EXPECT_EQ(host.project_list.back(), c.text);
      }
    }
  }

  // Without ErrorLogging nothing is logged.
  app.options.NoStop = 0;
  // With ErrorLogging off, even a failure after the project file was found leaves no log file.
  app.options.ErrorLogging = 0;
  fs::remove(ErrorLogPath(app));
  EXPECT_FALSE(Read(broken));
  EXPECT_FALSE(fs::exists(ErrorLogPath(app)));
}

TEST_F(ProjectReaderTest, FailedChecksOnTheProjectFileLeaveTheRecord) {
  WriteFile(root + "/p/a.bas", "");
  ASSERT_TRUE(Read(WriteProject("Good.vbp", "Module=a; a.bas\r\n")));
  Project kept = project;
  project.Spec.Path = root + "/p/Missing.vbp";
  // The project file is missing, so the read fails but the entries of the earlier read remain;
  // only CodeFileCount is reset to 0.
  EXPECT_FALSE(GetVBProject(app, host, project, false));
  EXPECT_EQ(project.EntryCount, 1);
  EXPECT_EQ(project.Entries[1].Spec.FileName, "a.bas");
  EXPECT_EQ(project.CodeFileCount, 0);
}

}  // namespace tlx
