#include "app/batch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/file_utils.h"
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
    SCOPED_TRACE(c.line);
    EXPECT_EQ(ListLineFields(c.line), c.fields);
  }
}

class BatchListTest : public test::ProjectFixture {
 protected:
  void SetUp() override {
    ProjectFixture::SetUp();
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
  EXPECT_TRUE(host.project_list.empty());
}

// The sample project three times: as it is, with a directory field that
// sends its report elsewhere, and broken (an entry that does not exist).
class BatchRunTest : public BatchListTest {
 protected:
  std::string list_file;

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
    fs::remove(dir / "broken/frmAbout.frm");
    list_file = dir / "batch.lst";
    test::WriteFile(list_file,
                    "\"my sample/Sample.vbp\"\n"
                    "broken/Sample.vbp\n"
                    "\"my sample/Sample.vbp\" \"other reports\"\n");
  }

  bool Said(const std::string& line) const {
    return std::find(host.project_list.begin(), host.project_list.end(), line) != host.project_list.end();
  }
};

TEST_F(BatchRunTest, RunsEveryProjectGoesOnAfterAFailureAndPutsTheOptionsBack) {
  app.options.NoStop = 1;
  const Options before = app.options;
  BatchList list;
  ASSERT_TRUE(ReadBatchList(app, host, list_file, list));
  EXPECT_FALSE(RunBatchList(app, host, list)) << "a project failed";

  const Fields& lines = host.project_list;
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0].rfind("Begin batch " + list_file + " @ ", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2].rfind("Begin my sample/Sample.vbp @ ", 0), 0u) << lines[2];
  EXPECT_TRUE(Said("Failed: " + dir.path() + "/broken/Sample.vbp"));
  EXPECT_EQ(lines[lines.size() - 2].rfind("End batch " + list_file + " @ ", 0), 0u);
  EXPECT_EQ(lines.back(), "Batch summary: 2 succeeded, 1 failed, 0 skipped.");
  // The broken project's reason is said although nothing was asked.
  EXPECT_TRUE(std::any_of(host.notices.begin(), host.notices.end(),
                          [](const std::string& n) { return n.find("frmAbout.frm doesn't exist!") != std::string::npos; }));
  EXPECT_TRUE(host.messages.empty());

  // Each report went where its line said; the third line's directory was made.
  EXPECT_TRUE(Said(dir.path() + "/report/Sample.txt report file created."));
  EXPECT_TRUE(Said(dir.path() + "/other reports/Sample.txt report file created."));
  EXPECT_TRUE(FileExists(dir.path() + "/other reports/Sample.txt"));

  // Afterwards: the options of the start, NoStop off, no run in progress.
  Options expected = before;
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
      if (line.rfind("Begin my sample", 0) == 0) throw std::runtime_error("list is gone");
      ScriptedHost::AddProjectListLine(line);
    }
  } failing;
  app.options.NoStop = 1;
  app.options.ErrorLogging = 0;
  BatchList list;
  ASSERT_TRUE(ReadBatchList(app, failing, list_file, list));
  EXPECT_FALSE(RunBatchList(app, failing, list));
  EXPECT_EQ(failing.project_list.back(), "Batch summary: 0 succeeded, 1 failed, 0 skipped, 2 not run.");
  EXPECT_TRUE(std::find(failing.project_list.begin(), failing.project_list.end(), "Batch cancelled") !=
              failing.project_list.end());
  ASSERT_EQ(failing.notices.size(), 1u);
  EXPECT_NE(failing.notices[0].find("\"list is gone\""), std::string::npos) << failing.notices[0];
  EXPECT_NE(failing.notices[0].find("\"mnuBatch_Click\""), std::string::npos) << failing.notices[0];
  EXPECT_FALSE(app.AbortFlag);
}

TEST_F(BatchRunTest, SeveralProcessesGiveTheLinesOfOne) {
  app.options.NoStop = 1;
  BatchList list;
  ASSERT_TRUE(ReadBatchList(app, host, list_file, list));
  RunBatchList(app, host, list, 1);
  const std::string one = test::ReadFile(dir.path() + "/other reports/Sample.txt");
  Fields sequential = host.project_list;
  host.project_list.clear();
  fs::remove_all(dir / "report");
  fs::remove_all(dir / "other reports");

  app.options.NoStop = 1;
  EXPECT_FALSE(RunBatchList(app, host, list, 3));
  // The times of the Begin and End lines may differ by a minute.
  auto without_times = [](Fields lines) {
    for (std::string& l : lines)
      if (l.rfind("Begin", 0) == 0 || l.rfind("End batch", 0) == 0) l = l.substr(0, l.find(" @ "));
    return lines;
  };
  EXPECT_EQ(without_times(host.project_list), without_times(sequential));
  EXPECT_EQ(host.project_list.back(), "Batch summary: 2 succeeded, 1 failed, 0 skipped.");
  // The same report but for the time in its heading.
  auto without_heading_time = [](std::string report) {
    const std::size_t at = report.find("Trimlex Pro Analysis");
    return at == std::string::npos ? report : report.erase(at, report.find('\n', at) - at);
  };
  EXPECT_EQ(without_heading_time(test::ReadFile(dir.path() + "/other reports/Sample.txt")),
            without_heading_time(one));
  EXPECT_TRUE(FileExists(dir.path() + "/report/Sample.txt"));
}

}  // namespace

}  // namespace tlx
