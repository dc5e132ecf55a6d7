/*
 * Tests the report composer's text forms (date, time, viewer header, heading, numbered names) and
 * whole ComposeReport runs against files in a temporary directory. The fixture builds a minimal
 * App and Project, and Compose always passes the same time, so the expected heading can be rebuilt
 * with Heading(). Runs cover encoding, the three IfExists choices, aborts answered or not through
 * a scripted host, and write failures, each checking the file left at the path and that no staged
 * file remains.
 */
#include "reports/report_composer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "app/app_state.h"
#include "app/scripted_host.h"
#include "analysed_project.h"
#include "test_support.h"
#include "text/code_page.h"

namespace tlx {

namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::WriteFile;

// A host on which the person cancels the run as soon as the report's
// heading is under way (the status window's File shows "All").
class CancellingHost : public ScriptedHost {
 public:
  explicit CancellingHost(App& app) : app_(app) {}
  void SetStatus(StatusField field, const std::string& text) override {
    ScriptedHost::SetStatus(field, text);
    // ComposeReport sets File to All just before its heading step, so the heading is still
    // written; the abort is seen at the next check between parts, which is why a kept report holds
    // exactly the header and heading.
    if (field == StatusField::File && text == "All") app_.AbortFlag = true;
  }

 private:
  App& app_;
};

class ComposeReportTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  App app;
  ScriptedHost host;
  Project project;
  NameTables tables;

  void SetUp() override {
    FillVocabulary(app.vocabulary);
    app.options.ViewerFont = {"Courier New", 9};
    app.options.ProjectFileSummary = 0;  // these reports hold their heading alone
    ReportLayoutStrings(app.options);
    // Unattended makes ComposeReport skip showing overall progress and closing the status window.
    app.Unattended = true;
    project.Version = 5;
    project.Spec.FileName = "Demo.vbp";
    project.Spec.Path = "/home/me/vb/Demo.vbp";
  }

  std::string Heading() {
    std::tm local{};
    const std::time_t now = test::EveningOf11Dec98();
    localtime_r(&now, &local);
    return ReportHeading(app, project, local);
  }
  bool Compose(const std::string& path, Host* other = nullptr) {
    // A fixed time keeps the heading's date and time equal to what Heading() builds.
    return ComposeReport(app, other ? *other : host, project, tables, path, test::EveningOf11Dec98());
  }
  // No temporary file is left beside the reports.
  void ExpectNoLeftovers() {
    // Staged files carry ".tlx-" in their names; one left here means a run did not commit or
    // discard its staged file.
    for (const auto& entry : fs::directory_iterator(dir.path()))
      EXPECT_EQ(entry.path().filename().string().find(".tlx-"), std::string::npos) << entry.path();
  }
};

}  // namespace

// The cases cover midnight as 12 AM, noon as 12 PM, and the year 2000 printing as "00".
TEST(ReportHeading, DateAndTimeForms) {
  struct Case {
    int year, month, day, hour, minute;
    const char* date;
    const char* time;
  };
  const Case cases[] = {
      {1998, 12, 11, 20, 15, "11-Dec-98", "08:15 PM"}, {2005, 1, 3, 0, 5, "03-Jan-05", "12:05 AM"},
      {2000, 6, 30, 12, 0, "30-Jun-00", "12:00 PM"},   {2026, 2, 28, 9, 59, "28-Feb-26", "09:59 AM"},
  };
  for (const Case& c : cases) {
    std::tm t{};
    t.tm_year = c.year - 1900;
    t.tm_mon = c.month - 1;
    t.tm_mday = c.day;
    t.tm_hour = c.hour;
    t.tm_min = c.minute;
    EXPECT_EQ(MediumDate(t), c.date);
    EXPECT_EQ(MediumTime(t), c.time);
  }
}

TEST_F(ComposeReportTest, ViewerHeaderAndHeading) {
  // The font name is trimmed of blanks, and the size is printed with %.15g, so 9 has no point and
  // 8.5 keeps one.
  EXPECT_EQ(ViewerHeader(app.options), "[TLX Viewer Info]\r\n0,\"Courier New\",9\r\n");
  Options landscape = app.options;
  landscape.Orientation = 1;
  landscape.ViewerFont = {"  Lucida Console ", 8.5};
  EXPECT_EQ(ViewerHeader(landscape), "[TLX Viewer Info]\r\n1,\"Lucida Console\",8.5\r\n");

  const std::string first = "   Trimlex Pro Analysis 11-Dec-98 08:15 PM";
  const std::string heading = Heading();
  // The 85 is the three-column margin plus the first line, which is resized to TextCols - 8
  // columns.
  EXPECT_EQ(heading, first + std::string(85 - first.size(), ' ') + "\r\n" +
                         "   Project: Demo.vbp (/home/me/vb/Demo.vbp)\r\n"
                         "   Mode: AutoSelect Standard Mode (Internal References Only)\r\n"
                         "   " + std::string(90, '=') + "\r\n\r\n");
  // A narrow page cuts the first line to TextCols - 8 characters.
  app.options.TextCols = 20;
  app.options.MargCols = 0;
  ReportLayoutStrings(app.options);
  // TextCols 20 resizes the first line to 12 characters, "Trimlex Pro ", and MargCols 0 leaves no
  // margin, so the line ends after 12 characters and then CrLf: 14 in all.
  EXPECT_EQ(Heading().substr(0, 14), "Trimlex Pro \r\n");
}

// Asked for, the report is written as UTF-8: the same text, each
// Windows-1252 byte as its character; --report-encoding wins over the
// options file.
TEST_F(ComposeReportTest, Utf8Report) {
  // The name holds bytes above 0x7F, so the UTF-8 report's bytes differ from the Windows-1252
  // one's.
  project.Spec.FileName = "D\xE9mo \x93" "copy\x94.vbp";
  const std::string cp1252 = dir / "cp1252.txt";
  ASSERT_TRUE(Compose(cp1252));
  app.options.ReportEncoding = 1;
  const std::string utf8 = dir / "utf8.txt";
  ASSERT_TRUE(Compose(utf8));
  const std::string bytes = test::ReadFile(cp1252);
  ASSERT_NE(bytes.find("D\xE9mo \x93"), std::string::npos);
  EXPECT_EQ(test::ReadFile(utf8), Cp1252ToUtf8(bytes));
  // The command line's 0 wins over the options' 1, because the options are used only when the
  // command-line value is negative.
  app.command_line.ReportEncoding = 0;
  ASSERT_TRUE(Compose(dir / "again.txt"));
  EXPECT_EQ(test::ReadFile(dir / "again.txt"), bytes);
}

TEST_F(ComposeReportTest, NumberedNamesForRename) {
  WriteFile(dir / "REPORT00.TXT", "a");
  WriteFile(dir / "REPORT01.TXT", "b");
  WriteFile(dir / "LONGNAMEDREPORT.TXT", "");
  // REPORT00 and REPORT01 exist, so REPORT counts on to 02. A is padded with zeros.
  // LONGNAMEDREPORT is cut to LONGNAME and counter 0 overwrites its last character. The extension
  // runs from the first dot, so it is ".rep.txt".
  const std::pair<std::string, std::string> cases[] = {
      {"REPORT.TXT", "REPORT02.TXT"},  {"A.TXT", "A0000000.TXT"},   {"NODOT", "NODOT000"},
      {"LONGNAMEDREPORT.TXT", "LONGNAM0.TXT"}, {"Sample.rep.txt", "Sample00.rep.txt"},
  };
  for (const auto& [name, numbered] : cases) EXPECT_EQ(NumberedReportName(dir / name), dir / numbered) << name;
  WriteFile(dir / "A0000000.TXT", "");
  EXPECT_EQ(NumberedReportName(dir / "A.TXT"), dir / "A0000001.TXT");
}

TEST_F(ComposeReportTest, IfExistsOverwriteAppendRename) {
  const std::string header = ViewerHeader(app.options), heading = Heading();
  app.options.ProjectSection = 0;  // nothing but the heading
  const std::string path = dir / "Demo.txt";

  ASSERT_TRUE(Compose(path));  // a new file
  EXPECT_EQ(ReadFile(path), header + heading);
  EXPECT_EQ(host.project_list.size(), 0u);

  WriteFile(path, "old report\r\n");
  // Overwrite: the old content is gone and a new header is written.
  app.options.IfExists = 0;
  ASSERT_TRUE(Compose(path));
  EXPECT_EQ(ReadFile(path), header + heading);

  app.options.IfExists = 1;  // appended: no second viewer header
  ASSERT_TRUE(Compose(path));
  EXPECT_EQ(ReadFile(path), header + heading + heading);
  // A new header is written when the stream's position is 0, so an existing empty file gets one
  // even when appending.
  WriteFile(path, "");  // an empty file gets the header
  ASSERT_TRUE(Compose(path));
  EXPECT_EQ(ReadFile(path), header + heading);

  // Demo0000.txt is taken, so the old report moves to Demo0001.txt.
  app.options.IfExists = 2;  // "Demo" fills 8 characters as "Demo0000"
  WriteFile(dir / "Demo0000.txt", "first");
  WriteFile(path, "second");
  ASSERT_TRUE(Compose(path));
  EXPECT_EQ(ReadFile(dir / "Demo0000.txt"), "first");
  EXPECT_EQ(ReadFile(dir / "Demo0001.txt"), "second");
  EXPECT_EQ(ReadFile(path), header + heading);
  ExpectNoLeftovers();
}

TEST_F(ComposeReportTest, AllSectionsOffLeavesHeaderAndHeading) {
  Options& o = app.options;
  o.ProjectFileSummary = o.ProjectFileDetails = o.CodeByCatInfo = o.ProjectSection = o.ModuleSection =
      o.LocalSection = 0;
  ASSERT_TRUE(Compose(dir / "Demo.txt"));
  EXPECT_EQ(ReadFile(dir / "Demo.txt"), ViewerHeader(o) + Heading());
}

TEST_F(ComposeReportTest, AbortedReportIsDeletedOrKept) {
  const std::string path = dir / "Demo.txt";
  app.options.Yield = 1;
  struct Case {
    int no_stop;
    MsgResult answer;
    bool kept;
  };
  // With NoStop no question is asked and the report is discarded; otherwise only a No answer keeps
  // it.
  const Case cases[] = {{1, MsgResult::No, false}, {0, MsgResult::Yes, false}, {0, MsgResult::No, true}};
  for (const Case& c : cases) {
    WriteFile(path, "the previous report");
    app.options.NoStop = c.no_stop;
    app.AbortFlag = false;
    CancellingHost cancelling(app);
    cancelling.message_answers.push_back(c.answer);
    EXPECT_FALSE(Compose(path, &cancelling));
    EXPECT_EQ(cancelling.messages.size(), c.no_stop ? 0u : 1u);
    if (!c.no_stop) {
      EXPECT_EQ(cancelling.messages[0].Text, "Delete incomplete report file?");
    }
    // When the report is discarded, the staged file goes and the previous report stays untouched.
    EXPECT_EQ(ReadFile(path), c.kept ? ViewerHeader(app.options) + Heading() : "the previous report");
    ExpectNoLeftovers();
  }
}

TEST_F(ComposeReportTest, FailuresLeaveNoReportBehind) {
  fs::create_directory(dir / "Demo.txt");
  WriteFile(dir / "plain", "x");
  struct Case {
    std::string path;
    const char* reason;
  };
  // A directory gets its own wording; the other reasons come from strerror. /dev/full accepts the
  // open but fails the write.
  const Case cases[] = {
      {dir / "Demo.txt", "it is a directory"},
      {dir / "plain/Demo.txt", "Not a directory"},
      {"/dev/full", "No space left on device"},
  };
  for (const Case& c : cases) {
    host.messages.clear();
    EXPECT_FALSE(Compose(c.path)) << c.path;
    ASSERT_EQ(host.messages.size(), 1u) << c.path;
    EXPECT_EQ(host.messages[0].Text, "The report could not be written to " + c.path + ": " + c.reason + ".");
    EXPECT_EQ(host.messages[0].Title, "Whoops!");
  }
  EXPECT_TRUE(fs::is_directory(dir / "Demo.txt"));
  EXPECT_EQ(ReadFile(dir / "plain"), "x");
  ExpectNoLeftovers();
}

TEST_F(ComposeReportTest, UnwritableDirectory) {
  // Permission bits do not stop root, so the failure could not be produced.
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not hold back root";
  fs::create_directory(dir / "locked");
  WriteFile(dir / "locked/Demo.txt", "the previous report");
  ::chmod((dir / "locked").c_str(), 0555);
  EXPECT_FALSE(Compose(dir / "locked/Demo.txt"));
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_NE(host.messages[0].Text.find("Permission denied"), std::string::npos);
  // Staging fails inside the locked directory before anything is written, so the previous report
  // survives.
  EXPECT_EQ(ReadFile(dir / "locked/Demo.txt"), "the previous report");
}

}  // namespace tlx
