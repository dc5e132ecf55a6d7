/*
 * Exercises the word-list reading and writing, BackupName, WordListPath and IsOnTable against real
 * files in a temporary directory. WordListFixture gives each test a fresh directory, App and
 * ScriptedHost, and points ProgramDir at that directory so bare list names resolve there.
 * ScriptedHost hands out queued answers to message boxes and file choices, and records messages,
 * beeps and file requests, which the tests check to tell silent reads from ones that asked the
 * person. Table-driven cases share one fixture, while tests that need separate state per case
 * build their own App and host inside the loop.
 */
#include "app/word_lists.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "app/app_state.h"
#include "app/scripted_host.h"
#include "test_support.h"

namespace tlx {

namespace {

struct WordListFixture : ::testing::Test {
  test::TempDir dir;
  App app;
  ScriptedHost host;
  // The trailing "/" is needed because WordListPath joins ProgramDir and a bare name without
  // adding a separator.
  void SetUp() override { app.machine.ProgramDir = dir.path() + "/"; }

  // Reads bytes as the reserved-word file and returns its entries.
  std::vector<ReservedWord> ReadReserved(const std::string& bytes) {
    // Each call overwrites the same file and reads it again; FillList replaces the whole list, so
    // no entries carry over from the previous case.
    test::WriteFile(dir / "words.lst", bytes);
    app.options.Files[FileReservedWords] = dir / "words.lst";
    // Every case must hold at least one line, because no answers are scripted for the missing-list
    // question.
    EXPECT_TRUE(GetPut_Reserved(app, host, ListMode::Read, ReservedWordList));
    // Index 0 is the empty placeholder, so it is left out of the result.
    return {app.words.Reserved.begin() + 1, app.words.Reserved.end()};
  }
};

// Builds expected entries; object defaults to false.
ReservedWord W(const char* word, bool object = false) { return {word, object}; }

// The exact question that LocateReservedWords asks, with "%s" standing for the path.
const char* const kMissingQuestion =
    "Trimlex Pro can't run without its reserved words list, which isn't located in \"%s\". Look elsewhere for it?";

std::string MissingQuestion(const std::string& file) {
  std::string text = kMissingQuestion;
  // Only the first "%s" is replaced; the text holds just one.
  return text.replace(text.find("%s"), 2, file);
}

}  // namespace

TEST_F(WordListFixture, ReservedWordFileFormat) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<ReservedWord> expected;
  };
  // In "mixed and cr" a lone CR ends "mid$", and "print" still counts as a line because its last
  // byte is printable. In "marker needs a character before it" the marker of " object" sits at
  // position 0, which the search from position 1 skips, and "object" lacks the leading blank, so
  // both are plain words kept as they are. In "ctrl-z inside a line" the text ends mid-line, which
  // leaves "sg".
  const std::vector<Case> cases = {
      {"crlf", "App Object\r\nLeft$\r\nPRINT\r\n", {W("app", true), W("left$"), W("print")}},
      {"lf only", "app object\nleft$\nprint\n", {W("app", true), W("left$"), W("print")}},
      {"mixed and cr", "app\r\nleft$\nmid$\rprint", {W("app"), W("left$"), W("mid$"), W("print")}},
      {"blank lines dropped", "\r\n   \r\nabs\r\n\r\n  \nsgn\r\n", {W("abs"), W("sgn")}},
      {"marker any case, trailing blanks off", "Screen   OBJECT\r\nfont obJect\r\n",
       {W("screen", true), W("font", true)}},
      {"marker needs a character before it", " object\r\nobject\r\n", {W(" object"), W("object")}},
      {"ctrl-z ends the text", "abs\r\nsgn\r\n\x1A" "garbage\r\n", {W("abs"), W("sgn")}},
      {"ctrl-z inside a line", "abs\r\nsg\x1An\r\n", {W("abs"), W("sg")}},
      {"last line without line end", "abs\r\nsgn", {W("abs"), W("sgn")}},
      {"windows-1252 letters fold", "A\xE7\xC3O\r\n\xC0\xC9\r\n", {W("a\xE7\xE3o"), W("\xE0\xE9")}},
      {"duplicates kept in file order", "sgn\r\nabs\r\nSGN\r\n", {W("sgn"), W("abs"), W("sgn")}},
  };
  // No case may raise a message: each file has a line, so the missing-list question never comes
  // up.
  for (const Case& c : cases) EXPECT_EQ(ReadReserved(c.bytes), c.expected) << c.name;
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(WordListFixture, BinaryFilesAreReadWithoutHarm) {
  // The fixed seed makes the 20 random files the same on every run.
  std::mt19937 random(7);
  for (int round = 0; round < 20; ++round) {
    std::string bytes(2000 + round * 97, '\0');
    // Any byte may appear, Ctrl-Z and CR included, so some files end early or split oddly; the
    // test only checks that reading succeeds and that every word is lower case.
    for (char& b : bytes) b = static_cast<char>(random());
    // Without a line, the reserved-word read would delete the file and ask for another one.
    bytes.back() = 'x';  // a printable last byte: the file has a line
    std::vector<ReservedWord> words = ReadReserved(bytes);
    // ToLowerCopy leaves a lower-case word unchanged, so equality shows that FillList lower-cased
    // it.
    for (const ReservedWord& w : words) EXPECT_EQ(w.Word, ToLowerCopy(w.Word));
  }
}

TEST_F(WordListFixture, WritingKeepsTheOldFileAsBackupAndWritesCrLf) {
  std::string file = dir / "ResWords.lst";
  test::WriteFile(file, "old\r\n");
  // An earlier backup exists, to show that it is deleted before the rename.
  test::WriteFile(dir / "ResWords.BAK", "older\r\n");
  app.options.Files[FileReservedWords] = file;
  // Index 0 and the empty word at index 2 must not be written.
  app.words.Reserved = {W(""), W("app", true), W(""), W("left$"), W("screen", true)};
  ASSERT_TRUE(GetPut_Reserved(app, host, ListMode::Write, ReservedWordList));
  // Object words get their " object" marker back, and every line ends in CR LF.
  EXPECT_EQ(test::ReadFile(file), "app object\r\nleft$\r\nscreen object\r\n");
  // The previous file's text now sits under the backup name, and "older" is gone.
  EXPECT_EQ(test::ReadFile(dir / "ResWords.BAK"), "old\r\n");

  // What was written reads back as the same entries.
  ASSERT_TRUE(GetPut_Reserved(app, host, ListMode::Read, ReservedWordList));
  // The empty entry is gone after the round trip, so "left$" moves from index 3 to index 2.
  EXPECT_EQ(app.words.Reserved, (std::vector<ReservedWord>{W(""), W("app", true), W("left$"), W("screen", true)}));

  // The debug-statement list is written the same way, without markers.
  app.options.Files[FileDebugStatements] = dir / "debug";
  // The debug list has no marker handling, so "msgbox object" is written as it stands.
  app.words.DebugStatements = {"", "debug.print", "stop", "msgbox object"};
  ASSERT_TRUE(GetPut_Reserved(app, host, ListMode::Write, DebugStatementList));
  EXPECT_EQ(test::ReadFile(dir / "debug"), "debug.print\r\nstop\r\nmsgbox object\r\n");
  // BackupName gives "debug.BAK" for a name without a dot, but no file existed to rename.
  EXPECT_FALSE(std::filesystem::exists(dir / "debug.BAK"));  // there was nothing to keep
  EXPECT_TRUE(host.messages.empty());
}

// The dot looked for is the first one after the last "/": "words.old.lst" loses all of ".old.lst",
// and the dot in ".config" does not count.
TEST(WordListBackup, BackupNames) {
  struct Case {
    const char* path;
    const char* backup;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"/opt/tlx/ResWords.lst", "/opt/tlx/ResWords.BAK"},
           {"/opt/tlx/words.old.lst", "/opt/tlx/words.BAK"},
           {"/opt/tlx/debugstatements", "/opt/tlx/debugstatements.BAK"},
           {"/home/me/.config/tlx.d/dbg", "/home/me/.config/tlx.d/dbg.BAK"},
           {"ResWords.lst", "ResWords.BAK"},
       })
    EXPECT_EQ(BackupName(c.path), c.backup) << c.path;
}

TEST_F(WordListFixture, BareNamesAreInTheProgramDirectory) {
  test::WriteFile(dir / "Mine.lst", "abs\r\n");
  // A bare name is looked for in ProgramDir, and the read rewrites the option to the full path.
  app.options.Files[FileReservedWords] = "Mine.lst";
  ASSERT_TRUE(GetPut_Reserved(app, host, ListMode::Read, ReservedWordList));
  EXPECT_EQ(app.options.Files[FileReservedWords], dir / "Mine.lst");
  EXPECT_EQ(app.words.ReservedCount(), 1);

  app.options.Files[FileDebugStatements] = "Debug.lst";
  app.words.DebugStatements = {"", "stop"};
  // Writing resolves a bare name the same way, even though the file does not exist yet.
  ASSERT_TRUE(GetPut_Reserved(app, host, ListMode::Write, DebugStatementList));
  EXPECT_EQ(app.options.Files[FileDebugStatements], dir / "Debug.lst");
  EXPECT_EQ(test::ReadFile(dir / "Debug.lst"), "stop\r\n");
}

TEST_F(WordListFixture, MissingOrEmptyDebugListIsSilentlyEmpty) {
  // "" has no line; Ctrl-Z alone has none because its byte is below 32; a lone LF counts as one
  // line, but that line is blank and dropped. Each leaves the list empty.
  for (const char* bytes : {"", "\x1A", "\n"}) {
    // A stale entry shows that the list is cleared, not merely left alone.
    app.words.DebugStatements = {"", "stale"};
    test::WriteFile(dir / "dbg.lst", bytes);
    app.options.Files[FileDebugStatements] = dir / "dbg.lst";
    ASSERT_TRUE(GetPut_Reserved(app, host, ListMode::Read, DebugStatementList));
    EXPECT_EQ(app.words.DebugCount(), 0) << bytes;
  }
  app.words.DebugStatements = {"", "stale"};
  // A missing file clears the list too, without any message.
  app.options.Files[FileDebugStatements] = dir / "none.lst";
  ASSERT_TRUE(GetPut_Reserved(app, host, ListMode::Read, DebugStatementList));
  EXPECT_EQ(app.words.DebugCount(), 0);
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(host.beeps, 0);

  // The blank line is dropped, and entries are lower-cased with their inner blanks kept.
  test::WriteFile(dir / "dbg.lst", "Debug.Print\r\n  \r\nDebug.Assert x\r\n");
  app.options.Files[FileDebugStatements] = dir / "dbg.lst";
  ASSERT_TRUE(GetPut_Reserved(app, host, ListMode::Read, DebugStatementList));
  EXPECT_EQ(app.words.DebugStatements, (std::vector<std::string>{"", "debug.print", "debug.assert x"}));
}

TEST_F(WordListFixture, MissingReservedWordListAsksForIt) {
  std::string other = dir / "elsewhere/Words.lst";
  test::WriteFile(other, "abs\r\nsgn\r\n");
  struct Case {
    const char* name;
    std::deque<MsgResult> answers;
    std::deque<std::string> files;
    bool goes_on;
    size_t questions;
  };
  // In the last case the first choice is an empty file, which is deleted like the default one, and
  // the question is asked again naming that file.
  const std::vector<Case> cases = {
      {"yes, then a file", {MsgResult::Yes}, {other}, true, 1},
      {"no", {MsgResult::No}, {}, false, 1},
      {"yes, nothing chosen", {MsgResult::Yes}, {""}, false, 1},
      {"yes, an empty file, then a good one", {MsgResult::Yes, MsgResult::Yes}, {dir / "empty.lst", other}, true, 2},
  };
  for (const Case& c : cases) {
    // Each case gets its own App and host, because a case changes the option, ExitStatus and the
    // scripted queues.
    App a;
    a.machine.ProgramDir = dir.path() + "/";
    // With ErrorBeep set, each question beeps once, so beeps equal questions.
    a.options.ErrorBeep = 1;
    a.options.Files[FileReservedWords] = dir / "ResWords.lst";
    // Written again for each case because the read deletes it.
    test::WriteFile(dir / "ResWords.lst", "\x1A");  // no line: it is deleted
    // Written again for each case because the last case chooses it and it is deleted.
    test::WriteFile(dir / "empty.lst", "");
    ScriptedHost h;
    h.message_answers = c.answers;
    h.file_answers = c.files;
    EXPECT_EQ(GetPut_Reserved(a, h, ListMode::Read, ReservedWordList), c.goes_on) << c.name;
    EXPECT_EQ(a.ExitStatus, c.goes_on ? 0 : 1) << c.name;
    // Deleted in every case, whether or not another file is found.
    EXPECT_FALSE(std::filesystem::exists(dir / "ResWords.lst")) << c.name;
    ASSERT_EQ(h.messages.size(), c.questions) << c.name;
    EXPECT_EQ(h.beeps, static_cast<int>(c.questions)) << c.name;
    const RecordedMessage& q = h.messages[0];
    // The first question always names the default path as resolved.
    EXPECT_EQ(q.Text, MissingQuestion(dir / "ResWords.lst"));
    EXPECT_EQ(q.Title, "Please Confirm");
    EXPECT_EQ(q.Icon, MsgIcon::Question);
    EXPECT_EQ(q.Buttons, MsgButtons::YesNo);
    if (c.questions == 2) {
      EXPECT_EQ(h.messages[1].Text, MissingQuestion(dir / "empty.lst"));
    }
    // A file request is made only after a Yes.
    if (!h.file_requests.empty()) {
      EXPECT_EQ(h.file_requests[0].Title, "Please locate the reserved words list file");
      EXPECT_EQ(h.file_requests[0].StartDir, dir.path() + "/");
    }
    if (c.goes_on) {
      // The chosen path becomes the option exactly as given.
      EXPECT_EQ(a.options.Files[FileReservedWords], other) << c.name;
      EXPECT_EQ(a.words.Reserved, (std::vector<ReservedWord>{W(""), W("abs"), W("sgn")})) << c.name;
    }
  }
}

TEST_F(WordListFixture, UnattendedRunEndsWithoutAQuestion) {
  // Two ways of running without a person: the Unattended flag and a parsed command line.
  for (bool command_line : {false, true}) {
    App a;
    a.machine.ProgramDir = dir.path() + "/";
    if (command_line)
      a.command_line = ParseCommandLine({"/P", dir / "x.vbp"});
    else
      a.Unattended = true;
    // "gone.lst" is never created, so the list is missing rather than empty.
    a.options.Files[FileReservedWords] = dir / "gone.lst";
    ScriptedHost h;
    // ReadWordLists stops at the reserved-word list and returns false.
    EXPECT_FALSE(ReadWordLists(a, h));
    EXPECT_EQ(a.ExitStatus, 1);
    ASSERT_EQ(h.messages.size(), 1u);
    // Only an OK box appears, never the Yes/No question.
    EXPECT_EQ(h.messages[0].Buttons, MsgButtons::OK);
    EXPECT_NE(h.messages[0].Text.find("can't run without its reserved words list"), std::string::npos);
    EXPECT_NE(h.messages[0].Text.find(dir / "gone.lst"), std::string::npos);
    EXPECT_TRUE(h.file_requests.empty());
  }
}

TEST_F(WordListFixture, StartUpReadsTheDebugListOnlyWhenItExists) {
  test::WriteFile(dir / "ResWords.lst", "abs\r\n");
  app.options.Files[FileReservedWords] = "ResWords.lst";
  app.options.Files[FileDebugStatements] = "NoSuch.lst";
  app.words.DebugStatements = {"", "kept"};
  // The bare debug name resolves to a file that does not exist yet, so ReadWordLists skips it.
  ASSERT_TRUE(ReadWordLists(app, host));
  EXPECT_EQ(app.words.ReservedCount(), 1);
  EXPECT_EQ(app.options.Files[FileDebugStatements], "NoSuch.lst");  // not even looked at
  // The debug list keeps its earlier entry.
  EXPECT_EQ(app.words.DebugCount(), 1);

  test::WriteFile(dir / "NoSuch.lst", "stop\r\n");
  // Once the file exists, the debug list is read: the option gains the full path and "kept" is
  // replaced.
  ASSERT_TRUE(ReadWordLists(app, host));
  EXPECT_EQ(app.options.Files[FileDebugStatements], dir / "NoSuch.lst");
  EXPECT_EQ(app.words.DebugStatements, (std::vector<std::string>{"", "stop"}));
}

TEST_F(WordListFixture, WriteFailureGoesToTheErrorTrap) {
  // The backup name is taken by a directory, so the old file cannot be kept.
  test::WriteFile(dir / "ResWords.lst", "old\r\n");
  std::filesystem::create_directory(dir / "ResWords.BAK");
  app.options.Files[FileReservedWords] = dir / "ResWords.lst";
  app.words.Reserved = {W(""), W("abs")};
  // The scripted answer to the error trap's message is Ignore.
  host.message_answers = {MsgResult::Ignore};
  // True, because a write failure does not clear go_on; only a refused or empty choice of file
  // does.
  EXPECT_TRUE(GetPut_Reserved(app, host, ListMode::Write, ReservedWordList));
  ASSERT_EQ(host.messages.size(), 1u);
  // The trap's message names the step that was given to RunStep.
  EXPECT_NE(host.messages[0].Text.find("\"GetPut_Reserved\""), std::string::npos);
  EXPECT_EQ(test::ReadFile(dir / "ResWords.lst"), "old\r\n");  // left as it was
  // The Ignore answer leaves AbortFlag unset.
  EXPECT_FALSE(app.AbortFlag);
}

TEST_F(WordListFixture, IsOnTableFindsOrAppends) {
  NameList list;
  int count = 0;
  // The first look-up of a new name appends it at id 1, and its use count goes from 0 to 1.
  EXPECT_EQ(IsOnTable(app, host, list, count, "Win16"), 1);
  EXPECT_EQ(list.Records[1].UseCount, 1);
  EXPECT_EQ(IsOnTable(app, host, list, count, "WIN16"), 1);
  EXPECT_EQ(list.Records[1].UseCount, 2);
  EXPECT_EQ(list.Records[1].Name, "Win16");  // as first given
  // "Win32" is new, so it takes id 2 and the counter follows.
  EXPECT_EQ(IsOnTable(app, host, list, count, "Win32"), 2);
  EXPECT_EQ(count, 2);

  // Many names: ids are positions, the list grows in steps of 10, and every
  // name is found again whatever its case.
  for (int i = 3; i <= 45; ++i) EXPECT_EQ(IsOnTable(app, host, list, count, "Name" + std::to_string(i)), i);
  // Growth traced: records start at 1, and ids 1, 11, 21, 31 and 41 each add 10, which gives 51
  // records for 45 names.
  EXPECT_EQ(list.Records.size(), 51u);
  for (int i = 3; i <= 45; ++i) {
    EXPECT_EQ(IsOnTable(app, host, list, count, "NAME" + std::to_string(i)), i);
    EXPECT_EQ(list.Records[i].Id, i);
    // 2: one from the append and one from this look-up.
    EXPECT_EQ(list.Records[i].UseCount, 2);
  }
  EXPECT_EQ(count, 45);
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(WordListFixture, IsOnTableOnListsFilledOrResetByTheirOwner) {
  // A placeholder in record 0 is never found; records written by the owner
  // are.
  NameList list;
  // Record 3 is spare, so appending id 3 needs no growth.
  list.Records.resize(4);
  // Record 0 is never indexed, because indexing starts at 1.
  list.Records[0] = {0, "None", 0};
  list.Records[1] = {1, "Win16", 0};
  list.Records[2] = {2, "Win32", 0};
  int count = 2;
  // The first look-up indexes records 1 and 2, which the owner wrote directly.
  EXPECT_EQ(IsOnTable(app, host, list, count, "win32"), 2);
  // "none" is not found at record 0, so it is appended at 3.
  EXPECT_EQ(IsOnTable(app, host, list, count, "none"), 3);
  EXPECT_EQ(list.Records[0].UseCount, 0);

  // The owner empties the list by resetting its counter.
  count = 0;
  // The lowered counter makes IsOnTable drop its index, and "Debug" overwrites record 1.
  EXPECT_EQ(IsOnTable(app, host, list, count, "Debug"), 1);
  // "win16" is no longer found because record 1 now holds "Debug", so it overwrites record 2,
  // which held "Win32".
  EXPECT_EQ(IsOnTable(app, host, list, count, "win16"), 2);
  // A fresh record, so its count is 1 rather than a sum with earlier use.
  EXPECT_EQ(list.Records[2].UseCount, 1);

  // Use counts stop at the largest 16-bit value.
  list.Records[1].UseCount = INT16_MAX;
  EXPECT_EQ(IsOnTable(app, host, list, count, "DEBUG"), 1);
  // The count is not raised past INT16_MAX.
  EXPECT_EQ(list.Records[1].UseCount, INT16_MAX);
}

TEST(ReservedWordListShipped, IsSortedWithoutDuplicatesAndReadsBackUnchanged) {
  // The list file shipped with the program, read from the source tree.
  std::string path = test::SourcePath("data/ResWords.lst");
  std::string bytes = test::ReadFile(path);
  ASSERT_FALSE(bytes.empty());
  App app;
  ScriptedHost host;
  app.options.Files[FileReservedWords] = path;
  ASSERT_TRUE(GetPut_Reserved(app, host, ListMode::Read, ReservedWordList));
  const std::vector<ReservedWord>& words = app.words.Reserved;
  // Guards that the whole list was read, not just a few lines.
  ASSERT_GT(app.words.ReservedCount(), 300);
  // Strictly increasing under CompareNoCase means the list is sorted for the binary search and has
  // no duplicates.
  for (int i = 2; i <= app.words.ReservedCount(); ++i)
    EXPECT_LT(CompareNoCase(words[i - 1].Word, words[i].Word), 0) << words[i - 1].Word << " / " << words[i].Word;

  // Every line is already as the program would write it.
  std::string rewritten;
  // Byte-for-byte equality means the file is lower case, uses CR LF, has no blank lines or Ctrl-Z,
  // and puts exactly one blank before "object".
  for (int i = 1; i <= app.words.ReservedCount(); ++i) rewritten += ReservedEntryText(words[i]) + CrLf;
  EXPECT_EQ(rewritten, bytes);

  // Spot checks across the versions and kinds of words.
  auto flag = [&](const std::string& word) -> int {
    for (int i = 1; i <= app.words.ReservedCount(); ++i)
      if (words[i].Word == word) return words[i].IsObject ? 1 : 0;
    return -1;
  };
  for (const char* word : {"dim", "left$", "mid$", "doevents", "integer", "variant", "split", "instrrev",
                           "callbyname", "formatdatetime", "weekdayname", "addressof", "withevents", "print"})
    EXPECT_EQ(flag(word), 0) << word;
  for (const char* word : {"app", "screen", "printer", "clipboard", "err", "debug", "printers", "collection",
                           "commandbutton", "textbox", "picturebox"})
    EXPECT_EQ(flag(word), 1) << word;
}

}  // namespace tlx
