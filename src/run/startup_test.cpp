/*
 * Exercises start-up and exit against a temporary directory that stands in for both the program's
 * directory and the runtime directory of the single-instance lock. Each test queues the person's
 * answers in a ScriptedHost, runs StartUp and the other entry points, then checks the recorded
 * prompts, messages, notices and files. Tests that start a second App take their own InstanceLock
 * and release it, so only the fixture's lock is left for TearDown.
 */
#include "run/startup.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "app/file_utils.h"
#include "app/scripted_host.h"
#include "test_support.h"

namespace tlx {

namespace {

// Each test gets a fresh directory, App, host and lock, so no options file, lock or answer carries
// over from one test to the next.
struct StartUpFixture : ::testing::Test {
  test::TempDir dir;
  App app;
  ScriptedHost host;
  InstanceLock lock;
  void SetUp() override {
    // The lock directory is made under XDG_RUNTIME_DIR, so pointing it at the test directory keeps
    // locks of parallel or earlier runs out of the way; the lock test below finds it at
    // dir/"trimlex".
    setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
    // The trailing "/" matches the form of the other directories the tests compare, such as
    // DirProject ending in "p/".
    app.machine.ProgramDir = dir.path() + "/";
    test::WriteFile(dir / "ResWords.lst", "print\r\n");  // start-up needs a reserved-word list
    // and the description of the run-time library
    test::WriteFile(dir / "odf/VBVBA.ODF", test::ReadFile(test::SourcePath("data/odf/VBVBA.ODF")));
  }
  // Released even when an assertion ends the test early, so the next test's StartUp is not refused
  // as a second instance.
  void TearDown() override { ReleaseInstanceLock(lock); }
  void Args(std::vector<std::string> words) { app.command_line = ParseCommandLine(words); }
};

}  // namespace

// The answer "defaults" keeps the path named by /INI and fills the options with defaults; the file
// appears only when ExitProgram writes it, as the last check shows.
TEST_F(StartUpFixture, MissingIniAnsweredDefaultsCreatesItAtExit) {
  std::string ini = dir / "my.ini";
  Args({"/INI", ini});
  host.input_answers = {std::string("defaults")};
  ASSERT_TRUE(StartUp(app, host, lock));
  ASSERT_EQ(host.inputs.size(), 1u);
  EXPECT_EQ(host.inputs[0].Prompt,
            ini + " not found\r\n\r\nEnter a new ini file, enter to create with defaults, or cancel to quit.");
  EXPECT_EQ(host.inputs[0].Title, "Whoops!");
  EXPECT_EQ(host.inputs[0].Default, "DEFAULTS");
  EXPECT_EQ(app.options.Files[FileCurrentINI], ini);
  EXPECT_EQ(app.options.Files[FileOrigINI], ini);
  EXPECT_EQ(app.options.BatchMode, 3);  // a default
  EXPECT_TRUE(ExitProgram(app, host));
  EXPECT_NE(test::ReadFile(ini).find("[General]"), std::string::npos);
}

// The first answer names another missing file, so the prompt comes back; the second names an
// existing file, whose BatchMode=1 is then read.
TEST_F(StartUpFixture, IniPromptLoopsUntilAFileExistsOrCancel) {
  std::string other = dir / "other.ini";
  test::WriteFile(other, "[General]\r\nBatchMode=1\r\n");
  Args({"/ini", dir / "missing.ini"});
  host.input_answers = {std::string(dir / "still-missing.ini"), other};
  ASSERT_TRUE(StartUp(app, host, lock));
  EXPECT_EQ(host.inputs.size(), 2u);
  EXPECT_EQ(app.options.Files[FileOrigINI], other);
  EXPECT_EQ(app.options.BatchMode, 1);

  App second;
  second.machine.ProgramDir = app.machine.ProgramDir;
  second.command_line = ParseCommandLine({"/INI", dir / "nothing.ini"});
  ScriptedHost cancel;  // an empty queue cancels
  InstanceLock lock2;
  // StartUp returns false and sets ExitStatus to 1 when the prompt is cancelled.
  EXPECT_FALSE(StartUp(second, cancel, lock2));
  EXPECT_EQ(second.ExitStatus, 1);
  ReleaseInstanceLock(lock2);
}

// Both Apps have no /INI and the same ProgramDir, so they resolve to the same default options file
// and the second one meets the held lock.
TEST_F(StartUpFixture, SecondInstanceOfTheSameOptionsFileIsRefused) {
  ASSERT_TRUE(StartUp(app, host, lock));
  App second;
  second.machine.ProgramDir = app.machine.ProgramDir;
  ScriptedHost host2;
  InstanceLock lock2;
  EXPECT_FALSE(StartUp(second, host2, lock2));
  ASSERT_EQ(host2.messages.size(), 1u);
  EXPECT_EQ(host2.messages[0].Text, "Trimlex Pro is already running");
  EXPECT_EQ(host2.messages[0].Title, "Whoops!");
  // The refusal is both a message with the title and a single beep.
  EXPECT_EQ(host2.beeps, 1);

  // Another options file runs side by side.
  App third;
  third.machine.ProgramDir = app.machine.ProgramDir;
  // The file is written first because a missing /INI file would prompt, and host2 has no queued
  // answers, so the prompt would cancel.
  test::WriteFile(dir / "third.ini", "");
  // The "--ini" spelling is taken like "/INI".
  third.command_line = ParseCommandLine({"--ini", dir / "third.ini"});
  InstanceLock lock3;
  EXPECT_TRUE(StartUp(third, host2, lock3));
  ReleaseInstanceLock(lock3);
}

// Every name of one options file finds the same lock; a lock directory
// planted by someone else (here a symbolic link to a directory) is never
// used, and the run says it goes on without a lock.
TEST_F(StartUpFixture, TheLockFollowsTheOptionsFileAndNoPlantedDirectory) {
  test::WriteFile(dir / "real.ini", "");
  std::filesystem::create_symlink(dir / "real.ini", dir / "symbolic.ini");
  std::filesystem::create_hard_link(dir / "real.ini", dir / "hard.ini");
  InstanceLock first;
  // A direct lock on the real file, without StartUp, to look at the lock directory and its
  // descriptor.
  ASSERT_TRUE(AcquireInstanceLock(dir / "real.ini", first));
  EXPECT_GE(first.fd, 0);
  EXPECT_EQ(first.problem, "");
  struct stat st;
  // lstat, not stat, so the check sees the directory entry itself; the mode must grant access to
  // the owner only.
  ASSERT_EQ(::lstat((dir / "trimlex").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // The symbolic and the hard link are other names for the same file, and neither gets a second
  // lock.
  for (const char* name : {"symbolic.ini", "hard.ini"}) {
    InstanceLock other;
    EXPECT_FALSE(AcquireInstanceLock(dir / name, other)) << name;
  }
  ReleaseInstanceLock(first);

  test::TempDir elsewhere;
  std::filesystem::create_directories(elsewhere / "planted");
  std::filesystem::create_directories(elsewhere / "run");
  // The lock directory's place is taken by a link to another directory before any lock is made.
  std::filesystem::create_directory_symlink(elsewhere / "planted", elsewhere / "run/trimlex");
  setenv("XDG_RUNTIME_DIR", (elsewhere / "run").c_str(), 1);
  InstanceLock planted;
  // Acquiring still reports success, but with no descriptor and a problem text, so the run goes on
  // without a lock.
  EXPECT_TRUE(AcquireInstanceLock(dir / "real.ini", planted));
  EXPECT_EQ(planted.fd, -1);
  EXPECT_EQ(planted.problem, elsewhere / "run/trimlex" + " is not a directory");
  // Nothing was created through the link in the directory it points to.
  EXPECT_TRUE(std::filesystem::is_empty(elsewhere / "planted"));
  // StartUp passes the same problem on to the person as a notice, not as a message that waits for
  // an answer.
  ASSERT_TRUE(StartUp(app, host, lock));
  EXPECT_EQ(host.notices, std::vector<std::string>{"Running without the single-instance lock: " +
                                                    elsewhere / "run/trimlex" + " is not a directory."});
}

// With the window, a work or output directory of the options file that is
// gone is offered for creation; refused, TEMP stands in for this session
// only and the file keeps naming the missing one.
TEST_F(StartUpFixture, AMissingOutputDirectoryIsOfferedForCreation) {
  const std::string ini = dir / "dirs.ini";
  // Report is relative and NewProject is absolute; the options file and the program share dir, so
  // the relative path ends up under dir either way.
  test::WriteFile(ini, "[Files&Directories]\r\nReport=made/here\r\nNewProject=" + dir / "refused" + "\r\n");
  Args({"--ini", ini});
  host.message_answers = {MsgResult::No, MsgResult::OK, MsgResult::Yes};
  ASSERT_TRUE(StartUp(app, host, lock));
  ASSERT_EQ(host.messages.size(), 3u);
  EXPECT_EQ(host.messages[0].Text, dir / "refused does not exist; attempt to create it?");
  // The directory standing in for the refused one is said.
  EXPECT_EQ(host.messages[1].Text, "The NewProject directory " + dir / "refused does not exist; " +
                                       StripBackslash(app.machine.TempDir) + " is used instead until other options are loaded.");
  EXPECT_EQ(host.messages[2].Text, dir / "made/here does not exist; attempt to create it?");
  // The refused directory is replaced in memory by TempDir for this session.
  EXPECT_EQ(app.options.Dirs[DirNewProject], app.machine.TempDir);
  // A created directory is used with a trailing "/" added.
  EXPECT_EQ(app.options.Dirs[DirReport], dir / "made/here/");
  EXPECT_TRUE(std::filesystem::is_directory(dir / "made/here"));
  EXPECT_FALSE(std::filesystem::exists(dir / "refused"));
  ASSERT_TRUE(ExitProgram(app, host));
  const std::string text = test::ReadFile(ini);
  // The written file keeps the missing NewProject path and the Report path as the options named
  // them, without the trailing "/".
  EXPECT_NE(text.find("NewProject=" + dir / "refused" + "\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Report=" + dir / "made/here" + "\r\n"), std::string::npos) << text;
}

// A read-only options file is left as it is, and the run says so.
TEST_F(StartUpFixture, AReadOnlyOptionsFileIsNotReplaced) {
  const std::string ini = dir / "fixed.ini";
  test::WriteFile(ini, "[General]\r\nBatchMode=1\r\n");
  // Owner read permission only, so the file cannot be rewritten.
  std::filesystem::permissions(ini, std::filesystem::perms::owner_read);
  Args({"--ini", ini, "/NOS"});
  ASSERT_TRUE(StartUp(app, host, lock));
  EXPECT_TRUE(ExitProgram(app, host));
  EXPECT_EQ(test::ReadFile(ini), "[General]\r\nBatchMode=1\r\n");
  // The unsaved options are reported as a notice while ExitProgram still returns true.
  EXPECT_EQ(host.notices, std::vector<std::string>{"The options file " + ini + " is read-only; the options were not saved."});
}

TEST_F(StartUpFixture, SwitchesOverrideOptions) {
  // Read as the default options file in ProgramDir, since no /INI is given.
  test::WriteFile(dir / "TRIMLX.INI", "[General]\r\nBatchMode=0\r\nNoStop=No\r\n");
  Args({"/NOS", "/REP"});
  ASSERT_TRUE(StartUp(app, host, lock));
  // /NOS and /REP override the file's NoStop=No and BatchMode=0, each ending up as 1.
  EXPECT_EQ(app.options.NoStop, 1);
  EXPECT_EQ(app.options.BatchMode, 1);
}

TEST_F(StartUpFixture, CommandLineFileNames) {
  test::WriteFile(dir / "a.vbp", "");
  test::WriteFile(dir / "b.mak", "");
  // Both b.mak and b.vbp exist, so the order in which the extensions are tried decides the result.
  test::WriteFile(dir / "b.vbp", "");
  test::WriteFile(dir / "all.lst", "");
  test::WriteFile(dir / "d.ir/c.vbp", "");
  struct Case { std::string name; bool list; std::string expected; };
  const Case cases[] = {
      {dir / "a", false, dir / "a.vbp"},
      {dir / "b", false, dir / "b.mak"},  // .mak is tried first
      {dir / "all", true, dir / "all.lst"},
      {dir / "all", false, dir / "all"},
      {dir / "d.ir/c", false, dir / "d.ir/c"},  // a dot anywhere: no extension is tried
  };
  for (const Case& c : cases) EXPECT_EQ(CommandLineFileName(c.name, c.list), c.expected) << c.name;
}

TEST_F(StartUpFixture, MissingProjectEndsWithMessageAndFailure) {
  Args({"/P", dir / "nothing"});
  ASSERT_TRUE(StartUp(app, host, lock));
  // True although the project is missing: a run was attempted and failed, so the program would end
  // with ExitStatus.
  EXPECT_TRUE(RunCommandLineJob(app, host));
  ASSERT_EQ(host.messages.size(), 1u);
  // Neither extension names an existing file, so the message shows the name as given.
  EXPECT_EQ(host.messages[0].Text, dir / "nothing not found!");
  EXPECT_EQ(host.messages[0].Icon, MsgIcon::Information);
  EXPECT_EQ(app.ExitStatus, 1);
}

TEST_F(StartUpFixture, ProjectRunIsUnattendedAndSetsTheProjectDirectory) {
  test::WriteFile(dir / "p/Proj.vbp", "Type=Exe\r\n");
  // Lower-case /p is accepted, and the name without an extension becomes Proj.vbp.
  Args({"/p", dir / "p/Proj"});
  ASSERT_TRUE(StartUp(app, host, lock));
  App window_run;
  // A fresh App has no /P or /L, so nothing runs and the caller shows the window.
  EXPECT_FALSE(RunCommandLineJob(window_run, host));  // no /P or /L: the window opens
  EXPECT_TRUE(RunCommandLineJob(app, host));
  EXPECT_TRUE(app.Unattended);
  // The project directory is the directory of the project file, with a trailing "/".
  EXPECT_EQ(app.options.Dirs[DirProject], dir / "p/");
  // A project without files: nothing was analysed, and the run says so.
  EXPECT_EQ(app.ExitStatus, 1);
  EXPECT_EQ(host.notices, std::vector<std::string>{dir / "p/Proj.vbp lists no code files: nothing was analysed."});
}

TEST_F(StartUpFixture, HelpFileSearchAndNewVersionTopic) {
  test::WriteFile(dir / "help/TRIMLX.HLP", "");
  Args({"/HP", dir / "help"});
  ASSERT_TRUE(FindHelpFile(app));
  EXPECT_EQ(app.HelpDir, dir / "help/");
  app.HelpAvailable = true;

  // Init values below 601 open the topic once and are raised to 601; values of 601 or more open
  // nothing and stay as they are.
  for (int init : {0, 600, 601, 700}) {
    ScriptedHost h;
    app.options.Init = init;
    NewVersionHelp(app, h);
    EXPECT_EQ(h.help_topics.size(), init < 601 ? 1u : 0u) << init;
    EXPECT_EQ(app.options.Init, init < 601 ? 601 : init);
  }
  // No /HP, and a ProgramDir without the file, so the search can only succeed through PATH.
  Args({});
  app.machine.ProgramDir = dir / "elsewhere/";
  // The first PATH entry does not exist, so the search has to pass over it to the second.
  setenv("PATH", (dir.path() + "/none:" + dir.path() + "/help").c_str(), 1);
  EXPECT_TRUE(FindHelpFile(app));
  EXPECT_EQ(app.HelpDir, "");  // found along PATH: the bare name is used
}

TEST_F(StartUpFixture, InsideIdeCheck) {
  EXPECT_FALSE(InsideIDECheck(app, host, "QWidget", true));
  // The match ignores case and may sit inside a longer class name; without complain, nothing is
  // said and AbortFlag stays false.
  EXPECT_TRUE(InsideIDECheck(app, host, "wndclass_desked_gsk thundermain", false));
  EXPECT_FALSE(app.AbortFlag);
  EXPECT_TRUE(InsideIDECheck(app, host, "ThunderMain", true));
  EXPECT_TRUE(app.AbortFlag);
  // Only the third call both matched and complained, so it alone produced a message.
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].Text, "Can't call VB when TLX is running within it.");
}

}  // namespace tlx
