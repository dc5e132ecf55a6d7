/*
 * Tests the error trap through a scripted host that answers from queues and records what it is
 * given. Each TrapFixture test points the program directory at a fresh temporary directory, so
 * TLXERROR.LOG is written there. It then queues the person's answers and checks the shown message,
 * the returned choice, AbortFlag and the log text. RunStep is driven with lambdas that throw,
 * ErrorTrap is called directly with hand-made details, and WriteErrorLog is checked for headers,
 * closing rules, capping and rotation. DescribeException is tested on its own for the numbers it
 * gives standard exceptions.
 */
#include "app/error_trap.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/app_state.h"
#include "app/scripted_host.h"
#include "test_support.h"

namespace tlx {

namespace {

// Each test gets its own temporary directory and App; SetUp ends ProgramDir with "/" so
// ErrorLogPath resolves to a file inside dir.
struct TrapFixture : ::testing::Test {
  test::TempDir dir;
  App app;
  ScriptedHost host;
  void SetUp() override { app.machine.ProgramDir = dir.path() + "/"; }
  // Reads the whole log back as one string; only meaningful once the trap or WriteErrorLog has
  // closed the entry.
  std::string Log() { return test::ReadFile(ErrorLogPath(app)); }
};

}  // namespace

TEST_F(TrapFixture, AnswersDriveTheStep) {
  // Retry runs the step again, Ignore goes on, Abort sets AbortFlag.
  int runs = 0;
  // One queued Retry: the first run throws error 53, the trap answers Retry, RunStep's loop runs
  // the lambda again and it returns, so the result is Done after exactly two runs.
  host.message_answers = {MsgResult::Retry};
  StepResult r = RunStep(app, host, "ReadProject", [&] {
    if (++runs == 1) throw RunTimeError(53, "File not found");
  });
  EXPECT_EQ(r, StepResult::Done);
  EXPECT_EQ(runs, 2);
  EXPECT_FALSE(app.AbortFlag);

  host.message_answers = {MsgResult::Ignore};
  // A standard exception, not a RunTimeError, still reaches the trap; Ignore returns Ignored and
  // leaves AbortFlag false.
  EXPECT_EQ(RunStep(app, host, "ReadProject", [] { throw std::out_of_range("x"); }), StepResult::Ignored);
  EXPECT_FALSE(app.AbortFlag);

  // Abort is the only answer that sets AbortFlag, and RunStep then reports Aborted.
  host.message_answers = {MsgResult::Abort};
  EXPECT_EQ(RunStep(app, host, "ReadProject", [] { throw std::runtime_error("boom"); }), StepResult::Aborted);
  EXPECT_TRUE(app.AbortFlag);
}

TEST_F(TrapFixture, QuestionTextAndLogEntry) {
  app.CurrentProjectName = "Sample";
  app.CurrentProjectFile = "/p/Sample.vbp";
  host.message_answers = {MsgResult::Ignore};
  // Called directly with error 9, a code line and a procedure name, all of which appear in the
  // question checked below.
  ErrorTrap(app, host, {9, "Subscript out of range"}, "x = a(5)", "ReadRoutines");
  ASSERT_EQ(host.messages.size(), 1u);
  const RecordedMessage& m = host.messages[0];
  EXPECT_EQ(m.Title, "Whoops! -- An Unexpected Error has Occurred");
  EXPECT_EQ(m.Buttons, MsgButtons::AbortRetryIgnore);
  EXPECT_EQ(m.Icon, MsgIcon::Critical);
  // A fresh App's status is not visible, so the question says Not Available; every line break is
  // CR LF.
  const std::string question =
      "\"Subscript out of range\", Error Code 9\r\n"
      "The Error Occurred in TLX's \"ReadRoutines\" Procedure\r\n"
      "Line of Sample Code being Processed:\r\nx = a(5)\r\n"
      "\r\nStatus Information: Not Available\r\n\r\n\r\nHow do you want to handle it?";
  // With the default options the shown text adds a note about the log after the question; the
  // logged text below holds only the question.
  EXPECT_EQ(m.Text, question +
                        "\r\n\r\nNote: This message has been recorded in the TLXERROR.LOG file.  Please send "
                        "text, not screendumps, to tech support.");
  std::string log = Log();
  // The entry opens with the program's header line at offset 0, then names the project file being
  // processed and the OS information.
  EXPECT_EQ(log.find("Trimlex Pro 6.01.32rd 3/3/98 Error Log\r\n"), 0u);
  EXPECT_NE(log.find("Processing /p/Sample.vbp\r\n"), std::string::npos);
  EXPECT_NE(log.find("OS Info: "), std::string::npos);
  // The answer follows the question on the same line as "  ==> " and the choice name.
  EXPECT_NE(log.find("TLX Error trapped in error handler\r\n" + question + "  ==> Ignore\r\n"),
            std::string::npos);
  // The last 62 bytes are the closing rule of 60 '=' plus CR LF, and the handle is cleared, so the
  // trap wrote its entry with close.
  EXPECT_EQ(log.substr(log.size() - 62), std::string(60, '=') + "\r\n");
  EXPECT_EQ(app.ErrorLogHandle, nullptr);
}

TEST_F(TrapFixture, NoStopAsksNothingAndAborts) {
  // With NoStop the trap returns Abort without showing anything.
  app.options.NoStop = 1;
  app.options.ErrorLogging = 0;  // NoStop logs even so
  app.Unattended = true;
  EXPECT_EQ(ErrorTrap(app, host, {53, "File not found"}, "", ""), TrapChoice::Abort);
  EXPECT_TRUE(host.messages.empty());
  EXPECT_NE(Log().find("  ==> Abort\r\n"), std::string::npos);
  // In this unattended NoStop run the host's project list gets one line naming the error and
  // pointing to the log.
  ASSERT_EQ(host.project_list.size(), 1u);
  EXPECT_EQ(host.project_list[0], "Error: File not found: See log for details");
}

// Logging off but NoStop off: the message is still shown, without the note; ErrorBeep gives one
// beep and no log file is created.
TEST_F(TrapFixture, LoggingOffShowsNoNoteAndWritesNothing) {
  app.options.ErrorLogging = 0;
  app.options.ErrorBeep = 1;
  ErrorTrap(app, host, {5, "x"}, "", "");
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].Text.find("Note:"), std::string::npos);
  EXPECT_EQ(host.beeps, 1);
  EXPECT_FALSE(std::filesystem::exists(ErrorLogPath(app)));
}

// A visible status is described line by line in the question; the Complete text appears inside
// brackets after a space.
TEST_F(TrapFixture, VisibleStatusIsDescribed) {
  StatusState& s = app.status;
  s.Visible = true;
  s.Action = "Reading Project";
  s.Complete = "40%";
  s.File = "FORM1.FRM";
  s.Routine = "Form_Load";
  s.ShowTime = true;
  s.Time = "00:05 Elapsed";
  ErrorTrap(app, host, {5, "x"}, "", "");
  EXPECT_NE(host.messages[0].Text.find("Status Information:\r\nTrimlex is: Reading Project, [ 40%] complete\r\n"
                                       "File: FORM1.FRM\r\nRoutine: Form_Load\r\nTime 00:05 Elapsed\r\n\r\n"),
            std::string::npos);
}

// The log's directory does not exist: the trap still asks and returns the queued Ignore, and
// WriteErrorLog reports false instead of throwing.
TEST_F(TrapFixture, UnwritableLogNeverFails) {
  app.machine.ProgramDir = dir.path() + "/missing/dir/";
  host.message_answers = {MsgResult::Ignore};
  EXPECT_EQ(ErrorTrap(app, host, {5, "x"}, "", ""), TrapChoice::Ignore);
  EXPECT_FALSE(WriteErrorLog(app, "text", true));
}

TEST_F(TrapFixture, EachEntryHasItsOwnHeader) {
  WriteErrorLog(app, "first", true);
  WriteErrorLog(app, "second", true);
  std::string log = Log();
  // The second search starts one byte past the first header, so a match proves two headers for two
  // closed entries.
  size_t first = log.find("Error Log\r\n");
  EXPECT_NE(log.find("Error Log\r\n", first + 1), std::string::npos);
  // The rule follows the first text directly, so each close ends its own entry.
  EXPECT_NE(log.find("first\r\n" + std::string(60, '=')), std::string::npos);
}

TEST(DescribeException, MapsStandardErrors) {
  // Generic lambda, so each exception is stored in the exception_ptr with its own type for
  // DescribeException to inspect.
  auto describe = [](auto e) { return DescribeException(std::make_exception_ptr(e)).Number; };
  // A RunTimeError keeps its own number; bad_alloc, out_of_range and a missing-file
  // filesystem_error map to 7, 9 and 53.
  EXPECT_EQ(describe(RunTimeError(62, "Input past end of file")), 62);
  EXPECT_EQ(describe(std::bad_alloc()), 7);
  EXPECT_EQ(describe(std::out_of_range("i")), 9);
  EXPECT_EQ(describe(std::filesystem::filesystem_error(
                "x", std::make_error_code(std::errc::no_such_file_or_directory))),
            53);
}

// A huge code line or project path is cut in the log entry, and the log is
// renamed and started afresh once it has reached its size.
TEST_F(TrapFixture, LogEntriesAreCappedAndTheLogRotates) {
  // A 100000-byte path segment exceeds kErrorLogPathCap and a code line of over a megabyte exceeds
  // kErrorLogTextCap; NoStop means no answer needs queueing.
  app.CurrentProjectFile = "/p/" + std::string(100000, 'd') + "/Sample.vbp";
  app.options.NoStop = 1;
  ErrorTrap(app, host, {9, "Subscript out of range"}, "x = " + std::string(1 << 20, 'a'), "ReadRoutines");
  const std::string first = Log();
  // Both caps hold: the file stays within the two caps plus room for the header and fixed text.
  EXPECT_LT(first.size(), kErrorLogPathCap + kErrorLogTextCap + 1000);
  EXPECT_NE(first.find("Subscript out of range"), std::string::npos);
  // A cut text is marked with a count of the dropped bytes ending in " more bytes)".
  EXPECT_NE(first.find(" more bytes)"), std::string::npos);

  // A log of exactly kErrorLogRotateSize bytes has reached the size, so the next write renames it
  // to ".1" unchanged and starts anew.
  test::WriteFile(ErrorLogPath(app), std::string(kErrorLogRotateSize, 'x'));
  ASSERT_TRUE(WriteErrorLog(app, "After rotation", true));
  EXPECT_EQ(std::filesystem::file_size(ErrorLogPath(app) + ".1"), kErrorLogRotateSize);
  const std::string fresh = Log();
  EXPECT_EQ(fresh.find(std::string(100, 'x')), std::string::npos);
  EXPECT_NE(fresh.find("After rotation"), std::string::npos);

  // Below the size, entries are appended to the same log.
  ASSERT_TRUE(WriteErrorLog(app, "Appended", true));
  // Below the size the next entry is appended, so the entry written after rotation is still there.
  EXPECT_NE(Log().find("After rotation"), std::string::npos);
}

}  // namespace tlx
