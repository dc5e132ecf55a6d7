/*
 * Tests FileRequestFor kind by kind against options filled in here, then GetDirOrFile and
 * GetDirOrFileProposing through a scripted host that answers file requests from a queue and
 * records each request it receives. The table test shows how each kind's start directory follows
 * from the options, including the $Project alias and Files entries with and without a directory.
 * The host tests check that directory answers gain a trailing "/", that cancelling and unknown
 * kinds give "", and that the caller's position and proposed name reach the host.
 */
#include "app/file_chooser.h"

#include <gtest/gtest.h>

#include "app/app_state.h"
#include "app/scripted_host.h"

namespace tlx {

namespace {

// One expected request per kind checked; start is the expected StartDir, without its trailing "/".
struct Expected {
  int kind;
  const char* title;
  const char* start;
  const char* proposed;
  const char* filter;
  int filter_index;
  int help;
  bool must_exist;
  bool directory;
};

TEST(FileChooserTest, EachKindFromTheOptions) {
  App app;
  Options& o = app.options;
  app.machine.ProgramDir = "/opt/tlx/";
  o.Dirs[DirProject] = "/src/proj/";
  // Uses the $Project alias, so kind 1 is expected to start in "/src/proj/reports".
  o.Dirs[DirReport] = "$Project/reports/";
  o.Dirs[DirNewProject] = "/out/";
  o.Dirs[DirNewEXE] = "/";
  o.Dirs[DirTemp] = "/tmp/";
  o.Files[FileCurrentINI] = "/home/u/tlx.ini";
  // No latest list, so kind 5 falls back to the project directory.
  o.Files[FileLatestList] = "";
  o.Files[FileBatchDebugOutput] = "/logs/batch.txt";
  o.Files[FileVB4_32] = "/win/vb/vb32.exe";
  // No '/' in the VB3 entry, so kind 20 is expected to get no start directory.
  o.Files[FileVB3] = "vb.exe";
  const Expected cases[] = {
      {0, "Open a Visual Basic \xC2\xAE Project File", "/src/proj", "*.mak;*.vbp",
       "VB Projects (*.mak; *.vbp)|*.mak; *.vbp", 1, 3000, true, false},
      {1, "Open a TLX Report File", "/src/proj/reports", "*.txt",
       "Text Files (*.txt)|*.txt|All Files (*.*)|*.*", 1, 1500, true, false},
      {2, "Specify New Project Directory & File", "/out", "", "VB Projects (*.mak; *.vbp)|*.mak; *.vbp", 0, 2100,
       false, false},
      {4, "Specify New Executable Directory & File", "/", "", "EXE Files (*.exe)|*.exe", 0, 2100, false, false},
      // No latest list yet: the project directory.
      {5, "Select List File for Batch Processing", "/src/proj", "*.lst",
       "List Files (*.lst)|*.lst|All Files (*.*)|*.*", 1, 100, true, false},
      {6, "Select Project Dir for Batch Processing", "/src/proj", "*.mak;*.vbp", "", 1, 100, true, true},
      {7, "Select Temp Directory (and any file)", "/tmp", "", "", 1, 800, true, true},
      {8, "Please locate your VBVBA.ODF File", "/opt/tlx", "*.odf", "Object DB Files (*.odf)|*.odf", 1, 2900, true,
       false},
      {10, "Save TLX Options As", "/home/u", "tlx.ini", "INI Files (*.ini)|*.ini", 1, 2700, false, false},
      {14, "Batch Mode Debug Output File", "/logs", "batch.txt", "Text Files (*.txt)|*.txt", 0, 2010, false, false},
      {15, "Save Project Info List As", "", "*.txt", "Text Files (*.txt)|*.txt|All Files (*.*)|*.*", 1, 910, false,
       false},
      // A stored executable without a directory starts nowhere in particular.
      {20, "Specify VB3 Executable File", "", "vb.exe", "EXE Files (*.exe)|*.exe", 1, 1611, true, false},
      {22, "Specify VB4 32 Bit Executable File", "/win/vb", "vb32.exe", "EXE Files (*.exe)|*.exe", 1, 1611, true,
       false},
  };
  for (const Expected& e : cases) {
    // Tags each failure with the kind being checked.
    SCOPED_TRACE(e.kind);
    const FileRequest r = FileRequestFor(app, e.kind);
    EXPECT_EQ(r.Kind, e.kind);
    EXPECT_EQ(r.Title, e.title);
    EXPECT_EQ(r.StartDir, e.start);
    EXPECT_EQ(r.FileName, e.proposed);
    EXPECT_EQ(r.Filter, e.filter);
    EXPECT_EQ(r.FilterIndex, e.filter_index);
    EXPECT_EQ(r.HelpTopic, e.help);
    EXPECT_EQ(r.MustExist, e.must_exist);
    EXPECT_EQ(r.Directory, e.directory);
  }
  // 17 has no row in the table.
  EXPECT_EQ(FileRequestFor(app, 17).Kind, -1);
  EXPECT_TRUE(FileRequestFor(app, 7).HideFileList);
  EXPECT_TRUE(FileRequestFor(app, 6).KeepLoaded);
}

TEST(FileChooserTest, DirectoryChoicesAlwaysUseTheOwnWindow) {
  App app;
  // Kind 0 follows UseCommonDialogs; the directory kinds 6 and 7 ignore it.
  for (int common : {0, 1}) {
    app.options.UseCommonDialogs = common;
    EXPECT_TRUE(FileRequestFor(app, 6).OwnWindow);
    EXPECT_TRUE(FileRequestFor(app, 7).OwnWindow);
    EXPECT_EQ(FileRequestFor(app, 0).OwnWindow, common == 0);
  }
}

TEST(FileChooserTest, AsksTheHostAndEndsDirectoriesWithASeparator) {
  App app;
  ScriptedHost host;
  // Three answers for the three real requests; the unknown kind 19 consumes none.
  host.file_answers = {"/data/projects", "/data/a.vbp", ""};
  // The directory answer gains "/"; the file answer to kind 0 is returned as given.
  EXPECT_EQ(GetDirOrFile(app, host, 6, 100, 200), "/data/projects/");
  EXPECT_EQ(GetDirOrFile(app, host, 0), "/data/a.vbp");
  EXPECT_EQ(GetDirOrFile(app, host, 7), "");  // cancelled
  EXPECT_EQ(GetDirOrFile(app, host, 19), "");  // no such kind: nothing is asked
  // Only three requests reached the host, proving kind 19 was never asked.
  ASSERT_EQ(host.file_requests.size(), 3u);
  EXPECT_EQ(host.file_requests[0].Left, 100);
  EXPECT_EQ(host.file_requests[0].Top, 200);
  // Without left and top the defaults of -1 are passed through.
  EXPECT_EQ(host.file_requests[1].Left, -1);
}

TEST(FileChooserTest, ACallerMayProposeTheFileName) {
  App app;
  ScriptedHost host;
  host.file_answers = {"/data/out/Other.txt"};
  // The proposal replaces kind 3's own (none); the host's different answer is returned unchanged.
  EXPECT_EQ(GetDirOrFileProposing(app, host, 3, "Sample.txt"), "/data/out/Other.txt");
  GetDirOrFileProposing(app, host, 0, "");
  ASSERT_EQ(host.file_requests.size(), 2u);
  EXPECT_EQ(host.file_requests[0].FileName, "Sample.txt");
  EXPECT_EQ(host.file_requests[0].Title, "Specify New Report Directory & File");
  // The empty proposal to kind 0 kept its own pattern.
  EXPECT_EQ(host.file_requests[1].FileName, "*.mak;*.vbp");  // the kind's own
}

}  // namespace

}  // namespace tlx
