/*
 * Tests the batch run's list-line splitting, list reading, the run over a list with one or several
 * processes, and RunBatch from each source. The fixtures build on each other: BatchListTest reads
 * the default options, BatchRunTest adds report, temp and new-project directories under the test
 * directory, two copies of the sample (one missing a form) and a three-line list, and
 * MenuBatchTest adds a directory of projects and non-projects. Each test queues a ScriptedHost's
 * answers (file chooser, batch dialog) before the call, then checks what the host recorded:
 * notices, messages, project list lines, requests, window shows and pointers.
 */
#include "run/batch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/file_utils.h"
#include "app/generate_form.h"
#include "app/scripted_host.h"
#include "project_fixture.h"
#include "test_support.h"

namespace tlx {

namespace {

namespace fs = std::filesystem;

using Fields = std::vector<std::string>;

TEST(ListLineFieldsTest, SplitsAtBlanksOutsideQuotes) {
  struct Case {
    const char* line;
    Fields fields;
  };
  // Tabs count as blanks and quotes may sit inside a field, so dir/"a b".vbp gives dir/a b.vbp. An
  // unclosed quote runs to the end of the line, taking the blank and x into its field. A quoted
  // empty string gives an empty field, not none.
  const Case cases[] = {
      {"", {}},
      {" \t ", {}},
      {"a.vbp", {"a.vbp"}},
      {"  a.vbp\treports   new ", {"a.vbp", "reports", "new"}},
      {"\"My Projects/a b.vbp\"", {"My Projects/a b.vbp"}},
      {"\"a b.vbp\" \"rep dir\" $Project/new", {"a b.vbp", "rep dir", "$Project/new"}},
      // A field runs to the first blank outside quotes; every quote goes.
      {"dir/\"a b\".vbp x", {"dir/a b.vbp", "x"}},
      {"\"unclosed quote.vbp x", {"unclosed quote.vbp x"}},
      {"\"\" b", {"", "b"}},
  };
  for (const Case& c : cases) {
    // All cases share one EXPECT, so the trace names the line that failed.
    SCOPED_TRACE(c.line);
    EXPECT_EQ(ListLineFields(c.line), c.fields);
  }
}

class BatchListTest : public test::ProjectFixture {
 protected:
  void SetUp() override {
    ProjectFixture::SetUp();
    // The tests below change app.options starting from the defaults read here.
    ReadDefaultOptions();
  }
};

TEST_F(BatchListTest, KeepsLinesWhoseProjectExistsFromTheListsDirectory) {
  test::WriteFile(dir / "lists/a b.vbp", "Type=Exe\r\n");
  test::WriteFile(dir / "lists/sub/c.mak", "");
  test::WriteFile(dir / "elsewhere.vbp", "");
  const std::string list_file = dir / "lists/all.lst";
  test::WriteFile(list_file,
                  "\"a b.vbp\"\treports\r\n"
                  "\r\n"
                  "   \n"
                  "sub/c.mak \"$Project/r\" new\n"
                  "gone.vbp\n" +
                      dir.path() + "/elsewhere.vbp\n"
                      "\"sub/missing one.vbp\" x\x1Aignored.vbp\n");
  app.options.ErrorLogging = 0;
  BatchList list;
  ASSERT_TRUE(ReadBatchList(app, host, list_file, list));
  EXPECT_EQ(list.Name, list_file);
  EXPECT_EQ(list.BaseDir, dir.path() + "/lists/");
  EXPECT_EQ(list.Entries, (Fields{"\"a b.vbp\" reports", "sub/c.mak \"$Project/r\" new", dir.path() + "/elsewhere.vbp"}));
  EXPECT_EQ(list.Skipped, 2);
  EXPECT_EQ(host.notices,
            (Fields{list_file + ", line 5: " + dir.path() + "/lists/gone.vbp not found; it is left out of the batch.",
                    list_file + ", line 7: " + dir.path() +
                        "/lists/sub/missing one.vbp not found; it is left out of the batch."}));
}

// An unreadable file makes ReadBatchList false with one notice holding the system's reason. A list
// of empty lines reads fine; the refusal comes from RunBatchList instead.
TEST_F(BatchListTest, AListThatCannotBeReadOrHoldsNoProjectIsRefused) {
  BatchList list;
  EXPECT_FALSE(ReadBatchList(app, host, dir / "none.lst", list));
  ASSERT_EQ(host.notices.size(), 1u);
  EXPECT_EQ(host.notices[0], "The list file " + dir.path() + "/none.lst could not be read: No such file or directory");

  test::WriteFile(dir / "empty.lst", "\r\n\r\n");
  ASSERT_TRUE(ReadBatchList(app, host, dir / "empty.lst", list));
  EXPECT_FALSE(RunBatchList(app, host, list));
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].Text, dir.path() + "/empty.lst contains no valid VB projects.");
  // A list with no projects writes not even the Begin batch line.
  EXPECT_TRUE(host.project_list.empty());
}

// The sample project three times: as it is, with a directory field that
// sends its report elsewhere, and broken (an entry that does not exist).
class BatchRunTest : public BatchListTest {
 protected:
  std::string list_file;

  // Yield 0 and BatchMode 1 precede every run here. The temp, report and new-project directories
  // all lie under the test directory, and machine.TempDir is kept equal to DirTemp.
  void SetUp() override {
    BatchListTest::SetUp();
    app.options.Yield = 0;
    app.options.BatchMode = 1;
    app.options.Dirs[DirTemp] = dir.path() + "/temp/";
    app.options.Dirs[DirReport] = dir.path() + "/report/";
    app.options.Dirs[DirNewProject] = dir.path() + "/new/";
    app.machine.TempDir = app.options.Dirs[DirTemp];
    fs::create_directories(app.options.Dirs[DirTemp]);
    fs::copy(test::SourcePath("examples/sample"), dir / "my sample", fs::copy_options::recursive);
    fs::copy(test::SourcePath("examples/sample"), dir / "broken", fs::copy_options::recursive);
    // Without frmAbout.frm the broken copy fails to read, with "frmAbout.frm doesn't exist!".
    fs::remove(dir / "broken/frmAbout.frm");
    list_file = dir / "batch.lst";
    // The third line sends its report to "other reports", taken from the list's directory. The
    // quotes are needed because of the blank.
    test::WriteFile(list_file,
                    "\"my sample/Sample.vbp\"\n"
                    "broken/Sample.vbp\n"
                    "\"my sample/Sample.vbp\" \"other reports\"\n");
  }

  // True when some project list line equals line exactly.
  bool Said(const std::string& line) const {
    return std::find(host.project_list.begin(), host.project_list.end(), line) != host.project_list.end();
  }
};

TEST_F(BatchRunTest, RunsEveryProjectGoesOnAfterAFailureAndPutsTheOptionsBack) {
  // With NoStop the broken project's failure asks no "Cancel batch?".
  app.options.NoStop = 1;
  const Options before = app.options;
  BatchList list;
  ASSERT_TRUE(ReadBatchList(app, host, list_file, list));
  // The batch is false because one project failed, although the other two ran.
  EXPECT_FALSE(RunBatchList(app, host, list)) << "a project failed";

  const Fields& lines = host.project_list;
  ASSERT_GE(lines.size(), 4u);
  // rfind(prefix, 0) == 0 tests for a prefix, since the date and time vary.
  EXPECT_EQ(lines[0].rfind("Begin batch " + list_file + " @ ", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1], "");
  // The Begin line shows the entry as written, unquoted and relative. The Failed line shows the
  // resolved path.
  EXPECT_EQ(lines[2].rfind("Begin my sample/Sample.vbp @ ", 0), 0u) << lines[2];
  EXPECT_TRUE(Said("Failed: " + dir.path() + "/broken/Sample.vbp"));
  EXPECT_EQ(lines[lines.size() - 2].rfind("End batch " + list_file + " @ ", 0), 0u);
  // 0 skipped, because all three project files exist.
  EXPECT_EQ(lines.back(), "Batch summary: 2 succeeded, 1 failed, 0 skipped.");
  // The broken project's reason is said although nothing was asked.
  EXPECT_TRUE(std::any_of(host.notices.begin(), host.notices.end(),
                          [](const std::string& n) { return n.find("frmAbout.frm doesn't exist!") != std::string::npos; }));
  EXPECT_TRUE(host.messages.empty());

  // Each report went where its line said; the third line's directory was made.
  EXPECT_TRUE(Said(dir.path() + "/report/Sample.txt report file created."));
  // The first entry has no directory field, so its report goes to DirReport. The third entry's
  // directory did not exist and was created.
  EXPECT_TRUE(Said(dir.path() + "/other reports/Sample.txt report file created."));
  EXPECT_TRUE(FileExists(dir.path() + "/other reports/Sample.txt"));

  // Afterwards: the options of the start, NoStop off, no run in progress.
  Options expected = before;
  // The options may differ from the start only in NoStop.
  expected.NoStop = 0;
  EXPECT_EQ(app.options, expected);
  EXPECT_FALSE(app.Unattended);
  EXPECT_FALSE(app.AbortFlag);
}

// An unexpected error outside a project's own run goes to the error trap;
// with NoStop that is Abort, which ends the batch through its closing lines.
TEST_F(BatchRunTest, AnUnexpectedErrorEndsTheBatchThroughTheTrap) {
  struct FailingHost : ScriptedHost {
    void AddProjectListLine(const std::string& line) override {
      // Throws on the first project's Begin line, which is outside that project's own run.
      if (line.rfind("Begin my sample", 0) == 0) throw std::runtime_error("list is gone");
      ScriptedHost::AddProjectListLine(line);
    }
  } failing;
  // With NoStop the trap answers Abort without asking.
  app.options.NoStop = 1;
  app.options.ErrorLogging = 0;
  BatchList list;
  ASSERT_TRUE(ReadBatchList(app, failing, list_file, list));
  EXPECT_FALSE(RunBatchList(app, failing, list));
  // The project whose Begin failed counts as failed. The other two appear as "2 not run", a clause
  // the completed batches' summaries lack.
  EXPECT_EQ(failing.project_list.back(), "Batch summary: 0 succeeded, 1 failed, 0 skipped, 2 not run.");
  EXPECT_TRUE(std::find(failing.project_list.begin(), failing.project_list.end(), "Batch cancelled") !=
              failing.project_list.end());
  ASSERT_EQ(failing.notices.size(), 1u);
  EXPECT_NE(failing.notices[0].find("\"list is gone\""), std::string::npos) << failing.notices[0];
  // The single notice from the trap quotes both the error text and mnuBatch_Click.
  EXPECT_NE(failing.notices[0].find("\"mnuBatch_Click\""), std::string::npos) << failing.notices[0];
  EXPECT_FALSE(app.AbortFlag);
}

TEST_F(BatchRunTest, SeveralProcessesGiveTheLinesOfOne) {
  app.options.NoStop = 1;
  BatchList list;
  ASSERT_TRUE(ReadBatchList(app, host, list_file, list));
  // A run with one process, whose lines and report serve as the reference.
  RunBatchList(app, host, list, 1);
  const std::string one = test::ReadFile(dir.path() + "/other reports/Sample.txt");
  Fields sequential = host.project_list;
  host.project_list.clear();
  // Removing both report directories makes the parallel run create them again (checked at the
  // end).
  fs::remove_all(dir / "report");
  fs::remove_all(dir / "other reports");

  // Set again, since each batch leaves NoStop cleared.
  app.options.NoStop = 1;
  // False again, from the broken project.
  EXPECT_FALSE(RunBatchList(app, host, list, 3));
  // The times of the Begin and End lines may differ by a minute.
  auto without_times = [](Fields lines) {
    // Cuts Begin and End batch lines at " @ ", dropping their times.
    for (std::string& l : lines)
      if (l.rfind("Begin", 0) == 0 || l.rfind("End batch", 0) == 0) l = l.substr(0, l.find(" @ "));
    return lines;
  };
  EXPECT_EQ(without_times(host.project_list), without_times(sequential));
  EXPECT_EQ(host.project_list.back(), "Batch summary: 2 succeeded, 1 failed, 0 skipped.");
  // The same report but for the time in its heading.
  auto without_heading_time = [](std::string report) {
    const std::size_t at = report.find("Trimlex Pro Analysis");
    // Erases the heading line from its text up to the next newline. A report without that heading
    // is compared whole.
    return at == std::string::npos ? report : report.erase(at, report.find('\n', at) - at);
  };
  EXPECT_EQ(without_heading_time(test::ReadFile(dir.path() + "/other reports/Sample.txt")),
            without_heading_time(one));
  // The default report directory was recreated by the parallel run too.
  EXPECT_TRUE(FileExists(dir.path() + "/report/Sample.txt"));
}

// --- Batches from the menu: the loaded project, a directory, a list file ---

class MenuBatchTest : public BatchRunTest {
 protected:
  // A directory of projects: two (one of them in upper case, one with a
  // blank) and files that are no projects.
  std::string projects;

  void SetUp() override {
    BatchRunTest::SetUp();
    projects = dir / "projects";
    test::WriteFile(projects + "/A.VBP", "");
    test::WriteFile(projects + "/b c.mak", "");
    test::WriteFile(projects + "/notes.txt", "");
    test::WriteFile(projects + "/A.vbw", "");
    // A.VBP and "b c.mak" match without regard to case. notes.txt, A.vbw and the directory sub.vbp
    // do not count, so the dialog says 2.
    fs::create_directories(projects + "/sub.vbp");
  }

  // An answer with the three boxes as given and its first member false.
  static BatchAnswer Ok(bool reports, bool code, bool no_stop) { return {false, reports, code, no_stop}; }
};

// What each source asks for and what the dialog says; Cancel runs nothing
// and brings the main window back.
TEST_F(MenuBatchTest, EachSourceAsksAndShowsTheDialog) {
  struct Case {
    const char* what;
    BatchSource source;
    std::string name;       // given to RunBatch
    std::string chosen;     // answered by the file chooser
    // The chooser kind as recorded by the host.
    int kind;               // the chooser's kind; -1 when none is asked
    std::string info;
  };
  const std::string lists = dir / "lists.lst";
  // gone.vbp does not exist, so the dialog counts 2 of 3 lines.
  test::WriteFile(lists, "\"my sample/Sample.vbp\"\ngone.vbp\nbroken/Sample.vbp x\n");
  const Case cases[] = {
      {"loaded project", BatchSource::LoadedProject, dir / "my sample/Sample.vbp", "", -1,
       dir / "my sample/Sample.vbp"},
      {"directory", BatchSource::Directory, "", projects, 6, projects + " contains 2 project files."},
      {"directory named", BatchSource::Directory, projects + "/", "", -1, projects + " contains 2 project files."},
      {"list file", BatchSource::ListFile, "", lists, 5, lists + " contains 2 project files."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedHost asked;
    // A directory answer is given with a trailing "/"; the dialog text has none.
    if (c.kind >= 0) asked.file_answers = {c.kind == 6 ? c.chosen + "/" : c.chosen};
    // No batch answer is queued, so the dialog is cancelled and RunBatch is false.
    app.options.BatchMode = 2;
    app.options.NoStop = 0;
    app.options.ErrorLogging = 0;
    EXPECT_FALSE(RunBatch(app, asked, c.source, c.name));
    ASSERT_EQ(asked.file_requests.size(), c.kind >= 0 ? 1u : 0u);
    if (c.kind >= 0) {
      EXPECT_EQ(asked.file_requests[0].Kind, c.kind);
    }
    ASSERT_EQ(asked.batch_questions.size(), 1u);
    EXPECT_EQ(asked.batch_questions[0].Info, c.info);
    // With BatchMode 2 and NoStop 0 the dialog opens with only Code checked.
    EXPECT_FALSE(asked.batch_questions[0].Reports);
    EXPECT_TRUE(asked.batch_questions[0].Code);
    EXPECT_FALSE(asked.batch_questions[0].NoStop);
    EXPECT_EQ(asked.batch_questions[0].Places, BatchPlacesLines(app.options));
    EXPECT_EQ(asked.batch_questions[0].Places.front(), "Options file: " + app.options.Files[FileCurrentINI]);
    EXPECT_TRUE(asked.project_list.empty());
    // A cancelled dialog shows the main window once, never hiding it.
    EXPECT_EQ(asked.main_window_shows, std::vector<MainWindowShow>{MainWindowShow::Normal});
    // The boxes are stored only when the batch runs.
    EXPECT_EQ(app.options.BatchMode, 2);
  }
  // The chosen list becomes LatestList even though its dialog was cancelled.
  EXPECT_EQ(app.options.Files[FileLatestList], lists);
}

TEST_F(MenuBatchTest, NothingChosenOrNoProjectsRunsNothing) {
  // The chooser cancelled: nothing is said.
  EXPECT_FALSE(RunBatch(app, host, BatchSource::Directory, ""));
  EXPECT_FALSE(RunBatch(app, host, BatchSource::ListFile, ""));
  EXPECT_EQ(host.file_requests.size(), 2u);
  EXPECT_TRUE(host.messages.empty());
  // A directory without projects and a list without existing ones are said,
  // and no dialog is shown.
  app.options.ErrorBeep = 1;
  app.options.ErrorLogging = 0;
  test::WriteFile(dir / "none.lst", "gone.vbp\n");
  // Answers are taken in order: the empty directory, then the list of a missing project.
  host.file_answers = {dir / "lists/", dir / "none.lst"};
  fs::create_directories(dir / "lists");
  EXPECT_FALSE(RunBatch(app, host, BatchSource::Directory, ""));
  EXPECT_FALSE(RunBatch(app, host, BatchSource::ListFile, ""));
  ASSERT_EQ(host.messages.size(), 2u);
  // The directory is named without its trailing slash.
  EXPECT_EQ(host.messages[0].Text, dir / "lists contains no valid VB projects.");
  EXPECT_EQ(host.messages[1].Text, dir / "none.lst contains no valid VB projects.");
  EXPECT_EQ(host.messages[1].Icon, MsgIcon::Critical);
  EXPECT_EQ(host.beeps, 2);
  EXPECT_TRUE(host.batch_questions.empty());
  // No project loaded.
  EXPECT_FALSE(RunBatch(app, host, BatchSource::LoadedProject, ""));
  // No name was given and no CurrentProjectFile is set.
  EXPECT_EQ(host.notices.back(), "No project is loaded.");
}

// OK stores the boxes and runs the batch with the main window hidden; the
// projects that fail or were left out are said in the list, and NoStop is
// off afterwards.
TEST_F(MenuBatchTest, OkRunsTheBatchAndSaysWhatFailedOrWasLeftOut) {
  const std::string lists = dir / "lists.lst";
  // One good project, one missing and one broken.
  test::WriteFile(lists, "\"my sample/Sample.vbp\"\ngone.vbp\nbroken/Sample.vbp\n");
  app.options.BatchMode = 2;
  app.options.ErrorLogging = 0;
  host.file_answers = {lists};
  // Reports on, code off, nonstop on.
  host.batch_answers = {Ok(true, false, true)};
  EXPECT_FALSE(RunBatch(app, host, BatchSource::ListFile, ""));
  // Hidden for the run, then shown again.
  EXPECT_EQ(host.main_window_shows, (std::vector<MainWindowShow>{MainWindowShow::Hidden, MainWindowShow::Normal}));
  ASSERT_FALSE(host.busy_pointers.empty());
  EXPECT_TRUE(host.busy_pointers.front()) << "while the list is read";
  EXPECT_FALSE(host.busy_pointers.back()) << "the normal pointer afterwards";
  // The boxes are stored. Reports without code gives BatchMode 1, against 2 for Code alone in the
  // dialog above.
  EXPECT_EQ(app.options.BatchMode, 1);
  EXPECT_EQ(app.options.NoStop, 0);
  EXPECT_TRUE(host.messages.empty()) << "nonstop: nothing is asked";
  const Fields& lines = host.project_list;
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0].rfind("Begin batch " + lists + " @ ", 0), 0u) << lines[0];
  // The skipped line's note is repeated as a batch line, after Begin batch and the empty line and
  // before the first project. Its path is resolved against the list's directory.
  EXPECT_EQ(lines[2], lists + ", line 2: " + dir.path() + "/gone.vbp not found; it is left out of the batch.");
  EXPECT_TRUE(Said(dir.path() + "/report/Sample.txt report file created."));
  EXPECT_TRUE(Said("Failed: " + dir.path() + "/broken/Sample.vbp"));
  // The missing project is counted as skipped, apart from the failed one.
  EXPECT_EQ(lines.back(), "Batch summary: 1 succeeded, 1 failed, 1 skipped.");
}

TEST_F(MenuBatchTest, TheLoadedProjectAndADirectoryRun) {
  app.options.NoStop = 0;
  host.batch_answers = {Ok(true, false, false)};
  app.CurrentProjectFile = dir / "my sample/Sample.vbp";
  EXPECT_TRUE(RunBatch(app, host, BatchSource::LoadedProject, ""));
  EXPECT_EQ(host.batch_questions.back().Info, dir / "my sample/Sample.vbp");
  // The loaded project's batch has an empty name, leaving two blanks before "@".
  EXPECT_EQ(host.project_list[0].rfind("Begin batch  @ ", 0), 0u) << host.project_list[0];
  EXPECT_EQ(host.project_list[2].rfind("Begin " + dir / "my sample/Sample.vbp @ ", 0), 0u) << host.project_list[2];
  EXPECT_EQ(host.project_list.back(), "Batch summary: 1 succeeded, 0 failed, 0 skipped.");

  // The projects of a directory, in name order; a project that cannot be
  // read fails and the batch goes on.
  fs::copy(test::SourcePath("examples/sample"), dir / "many", fs::copy_options::recursive);
  fs::copy(dir / "many/Sample.vbp", dir / "many/SAMPLE2.VBP");
  // a.mak names a form that does not exist, so it fails and the batch goes on.
  test::WriteFile(dir / "many/a.mak", "Type=Exe\r\nForm=Gone.frm\r\n");
  host.project_list.clear();
  host.batch_answers = {Ok(true, false, true)};
  host.file_answers = {dir / "many/"};
  EXPECT_FALSE(RunBatch(app, host, BatchSource::Directory, ""));
  EXPECT_EQ(host.batch_questions.back().Info, dir / "many contains 3 project files.");
  Fields begins;
  for (const std::string& line : host.project_list)
    if (line.rfind("Begin ", 0) == 0) begins.push_back(line.substr(0, line.find(" @ ")));
  // The order ignores case: "a.mak" sorts before "sample.vbp", which sorts before "sample2.vbp"
  // because "." comes before "2". Sorting by byte value would have put SAMPLE2.VBP first.
  EXPECT_EQ(begins, (Fields{"Begin batch " + dir / "many", "Begin " + dir / "many/a.mak",
                            "Begin " + dir / "many/Sample.vbp", "Begin " + dir / "many/SAMPLE2.VBP"}));
  EXPECT_EQ(host.project_list.back(), "Batch summary: 2 succeeded, 1 failed, 0 skipped.");
}

// A directory whose subdirectories hold projects: the dialog offers them,
// and with the box checked the batch runs the whole tree, each directory's
// projects before those of its subdirectories; a link to a directory is
// not followed.
TEST_F(MenuBatchTest, ADirectoryWithItsSubdirectories) {
  // Copies the sample to the directory to and renames its project to name.
  const auto sample = [&](const std::string& to, const std::string& name) {
    fs::copy(test::SourcePath("examples/sample"), dir / to, fs::copy_options::recursive);
    fs::rename(dir / (to + "/Sample.vbp"), dir / (to + "/" + name));
  };
  sample("tree", "Top.vbp");
  sample("tree/sub", "Middle.vbp");
  sample("tree/sub/deeper", "Deep.vbp");
  // The link leads back to tree/sub. Following it would count Middle and Deep twice, giving 5
  // rather than 3.
  fs::create_directory_symlink(dir / "tree/sub", dir / "tree/link");
  app.options.NoStop = 0;
  for (const bool include : {false, true}) {
    SCOPED_TRACE(include);
    host.project_list.clear();
    BatchAnswer answer = Ok(true, false, true);
    answer.Subdirectories = include;
    host.batch_answers = {answer};
    host.file_answers = {dir / "tree/"};
    EXPECT_TRUE(RunBatch(app, host, BatchSource::Directory, ""));
    // Info counts only tree's own project; the subdirectories count in the second line.
    EXPECT_EQ(host.batch_questions.back().Info, dir / "tree contains 1 project files.");
    EXPECT_EQ(host.batch_questions.back().InfoWithSubdirectories,
              dir / "tree and its subdirectories contain 3 project files.");
    Fields begins;
    for (const std::string& line : host.project_list)
      if (line.rfind("Begin ", 0) == 0 && line.rfind("Begin batch", 0) != 0)
        begins.push_back(line.substr(6, line.find(" @ ") - 6));
    // Each directory's projects come before those of its subdirectories.
    const Fields expected = include ? Fields{dir / "tree/Top.vbp", dir / "tree/sub/Middle.vbp", dir / "tree/sub/deeper/Deep.vbp"}
                                    : Fields{dir / "tree/Top.vbp"};
    EXPECT_EQ(begins, expected);
  }
  // Projects only below it: the tree is the batch, without a box to check.
  host.file_answers = {dir / "tree/sub/"};
  // After the removal tree/sub has no project of its own, only deeper/Deep.vbp. Its tree becomes
  // the batch, and no second line is offered.
  fs::remove(dir / "tree/sub/Middle.vbp");
  host.batch_answers = {};
  // No answer is queued, so the dialog is cancelled and the result is false.
  EXPECT_FALSE(RunBatch(app, host, BatchSource::Directory, ""));
  EXPECT_EQ(host.batch_questions.back().Info, dir / "tree/sub and its subdirectories contain 1 project files.");
  EXPECT_EQ(host.batch_questions.back().InfoWithSubdirectories, "");
}

}  // namespace

}  // namespace tlx
