/*
 * Exercises the file utilities against real files in a temporary directory. The path-text helpers
 * are checked against tables of got/expected pairs, and the file-system operations by the run-time
 * error numbers they throw. MyOpen, ValidatePath and AskForFile run through a ScriptedHost that
 * records every message, notice, beep and file request and answers from queued replies. Each test
 * or fixture builds its own TempDir, App and host, so no state carries from one test to the next.
 * The helpers below read permission bits, strip write permission, capture thrown error numbers and
 * switch the current directory for one scope.
 */
#include "app/file_utils.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "app/app_state.h"
#include "app/scripted_host.h"
#include "test_support.h"

namespace tlx {

namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// True only when stat succeeds and the owner write bit is set, so a missing file also reads as
// false and the permission checks below also confirm the file is still there.
bool HasOwnerWrite(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && (st.st_mode & S_IWUSR) != 0;
}

// Leaves only the three read bits and clears every write and execute bit: the state that MyOpen
// and CopyFile must undo for the owner.
void MakeReadOnly(const std::string& path) { fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read); }

// The run-time error number a call throws, or 0.
int ErrorNumberOf(const std::function<void()>& call) {
  // Only RunTimeError is caught. Any other exception escapes and fails the test. A call that
  // returns normally gives 0, which matches none of the expected error numbers.
  try {
    call();
  } catch (const RunTimeError& e) {
    return e.number();
  }
  return 0;
}

// Changes the current directory for the life of the object.
class InDirectory {
 public:
  // The old directory is saved before the change, so the destructor goes back to it even when an
  // assertion fails later in the test. Relative paths given to ValidatePath then resolve inside
  // tmp.
  explicit InDirectory(const std::string& dir) : saved_(fs::current_path()) { fs::current_path(dir); }
  ~InDirectory() { fs::current_path(saved_); }

 private:
  fs::path saved_;
};

}  // namespace

TEST(FileUtils, PathTexts) {
  struct Case {
    std::string got, expected;
  };
  // Every call runs while the table is built, so a helper that throws fails the whole test.
  // ParentPath takes |n|, so -1 acts as 1. For /home/me/a.vbp with n = 3, the kept /home/me/ loses
  // "me/" and gives /home/. A count larger than the kept text gives "", as with /a.vbp and 9.
  // WithExtension replaces only the last extension (my.old.bak) and ignores a dot in the directory
  // (/p.d/README).
  const Case cases[] = {
      {AddBackslash("/home/me/proj"), "/home/me/proj/"},
      {AddBackslash("/home/me/proj/"), "/home/me/proj/"},
      {AddBackslash(""), "/"},
      {StripBackslash("/home/me/proj/"), "/home/me/proj"},
      {StripBackslash("/home/me/proj"), "/home/me/proj"},
      {StripBackslash("/"), "/"},
      {StripBackslash(""), ""},
      {ParentPath("/home/me/a.vbp", 0), "/home/me/"},
      {ParentPath("/home/me/a.vbp", 1), "/home/me"},
      {ParentPath("/home/me/a.vbp", -1), "/home/me"},
      {ParentPath("/home/me/a.vbp", 3), "/home/"},
      {ParentPath("/a.vbp", 0), "/"},
      {ParentPath("/a.vbp", 1), ""},
      {ParentPath("/a.vbp", 9), ""},
      {ParentPath("a.vbp", 0), ""},
      {FileNamePart("/home/me/a.vbp"), "a.vbp"},
      {FileNamePart("a.vbp"), "a.vbp"},
      {FileNamePart("/home/me/"), ""},
      {WithExtension("/p/Main.frm", "frx"), "/p/Main.frx"},
      {WithExtension("/p/Main.frm", ".FRX"), "/p/Main.FRX"},
      {WithExtension("/p/Main.frm", ""), "/p/Main.frm"},
      {WithExtension("/p/my.old.vbp", "bak"), "/p/my.old.bak"},
      {WithExtension("/p.d/README", ""), "/p.d/README"},
      {WithExtension("/p.d/README", "txt"), "/p.d/README.txt"},
      {WithExtension("Main.frm", "log"), "Main.log"},
      {WithExtension("", ""), ""},
      {WithExtension("", "."), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(FileUtils, ResolveProjectDir) {
  struct Case {
    const char* project_dir;
    const char* dir;
    const char* expected;
  };
  // The alias matches only at the start of dir and needs all eight characters, so "$Proj" and
  // "/tmp/$Project/" stay as they are. A root project_dir still gives a single separator: "/" with
  // "$Project/x/" gives "/x/".
  const Case cases[] = {
      {"/home/me/proj/", "$Project/Reports/", "/home/me/proj/Reports/"},
      {"/home/me/proj", "$PROJECT/out", "/home/me/proj/out"},
      {"/home/me/proj/", "$project", "/home/me/proj"},
      {"/", "$Project/x/", "/x/"},
      {"/home/me/proj", "/tmp/$Project/", "/tmp/$Project/"},
      {"/home/me/proj", "$Proj", "$Proj"},
      {"/home/me/proj", "", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ResolveProjectDir(c.project_dir, c.dir), c.expected) << c.project_dir << " + " << c.dir;
}

TEST(FileUtils, FileExistsOnATree) {
  // Builds a regular file, a file whose name ends in ".", a link to the file, a dangling link and
  // a FIFO, so FileExists meets each kind of entry. The assert stops the test if the FIFO cannot
  // be made.
  TempDir tmp;
  WriteFile(tmp / "Dir/File.txt", "x");
  WriteFile(tmp / "Dir/trailing.", "x");
  fs::create_symlink("File.txt", tmp / "Dir/link.txt");
  fs::create_symlink("nowhere", tmp / "Dir/dangling");
  ASSERT_EQ(::mkfifo((tmp / "Dir/fifo").c_str(), 0600), 0);
  struct Case {
    std::string path;
    bool expected;
  };
  // Links are followed, so link.txt counts and dangling does not. A FIFO or a directory is not a
  // regular file. The NUL suffix accepts any entry, so File.txt/NUL is true although File.txt is
  // not a directory, and "/NUL" tests the root. A name ending in "." is false although that file
  // exists.
  const Case cases[] = {
      {tmp / "Dir/File.txt", true},
      {tmp / "Dir/file.txt", false},  // Linux names differ by case
      {tmp / "Dir/link.txt", true},
      {tmp / "Dir/dangling", false},
      {tmp / "Dir/fifo", false},
      {tmp / "Dir", false},
      {tmp / "Dir/", false},
      {tmp / "Dir/NUL", true},
      {tmp / "Dir\\nul", true},
      {tmp / "Dir/File.txt/NUL", true},  // any directory entry
      {tmp / "Missing/NUL", false},
      {"/NUL", true},
      {tmp / "Dir/trailing.", false},
      {tmp / "Dir/Missing.txt", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(FileExists(c.path), c.expected) << c.path;
}

TEST(FileUtils, DeleteRenameAndMakeDirectory) {
  TempDir tmp;
  WriteFile(tmp / "a.txt", "alpha");
  WriteFile(tmp / "b.txt", "beta");

  // DeleteIfExists must not throw for a missing file. DeleteFile tells a missing file (53) apart
  // from a missing directory (76).
  DeleteIfExists(tmp / "missing.txt");  // no error
  DeleteIfExists(tmp / "b.txt");
  EXPECT_FALSE(fs::exists(tmp / "b.txt"));
  EXPECT_EQ(ErrorNumberOf([&] { DeleteFile(tmp / "b.txt"); }), 53);
  EXPECT_EQ(ErrorNumberOf([&] { DeleteFile(tmp / "nodir/b.txt"); }), 76);

  RenameFile(tmp / "a.txt", tmp / "b.txt");
  EXPECT_FALSE(fs::exists(tmp / "a.txt"));
  EXPECT_EQ(ReadFile(tmp / "b.txt"), "alpha");
  WriteFile(tmp / "c.txt", "gamma");
  // A refused rename (58) must leave both files as they were, so both contents are read back
  // afterwards.
  EXPECT_EQ(ErrorNumberOf([&] { RenameFile(tmp / "c.txt", tmp / "b.txt"); }), 58);
  EXPECT_EQ(ReadFile(tmp / "b.txt"), "alpha");
  EXPECT_EQ(ReadFile(tmp / "c.txt"), "gamma");
  EXPECT_EQ(ErrorNumberOf([&] { RenameFile(tmp / "none.txt", tmp / "d.txt"); }), 53);

  MakeDirectory(tmp / "New");
  EXPECT_TRUE(fs::is_directory(tmp / "New"));
  // MakeDirectory creates one level only. An existing directory gives 75 and a missing parent
  // gives 76.
  EXPECT_EQ(ErrorNumberOf([&] { MakeDirectory(tmp / "New"); }), 75);
  EXPECT_EQ(ErrorNumberOf([&] { MakeDirectory(tmp / "No/Such"); }), 76);
}

TEST(FileUtils, CopyFileOverReadOnlyTarget) {
  TempDir tmp;
  WriteFile(tmp / "src.txt", "new contents");
  WriteFile(tmp / "dst.txt", "old");
  MakeReadOnly(tmp / "dst.txt");
  // The read-only target is overwritten, and it keeps its owner write permission afterwards.
  CopyFile(tmp / "src.txt", tmp / "dst.txt");
  EXPECT_EQ(ReadFile(tmp / "dst.txt"), "new contents");
  EXPECT_TRUE(HasOwnerWrite(tmp / "dst.txt"));

  CopyFile(tmp / "src.txt", tmp / "fresh.txt");
  EXPECT_EQ(ReadFile(tmp / "fresh.txt"), "new contents");
  // A missing source throws 53 before anything is written, so no empty target is left behind.
  EXPECT_EQ(ErrorNumberOf([&] { CopyFile(tmp / "none.txt", tmp / "x.txt"); }), 53);
  EXPECT_FALSE(fs::exists(tmp / "x.txt"));
}

TEST(FileUtils, DateLengthAndShortPath) {
  TempDir tmp;
  WriteFile(tmp / "f.bin", std::string(1234, 'z'));
  const std::time_t when = 1000000000;  // 2001-09-09
  // The write time is set through the file clock from a whole number of seconds, so FileDate can
  // be compared exactly.
  fs::last_write_time(tmp / "f.bin", fs::file_time_type::clock::from_sys(std::chrono::system_clock::from_time_t(when)));
  EXPECT_EQ(FileDate(tmp / "f.bin"), when);
  EXPECT_EQ(FileLength(tmp / "f.bin"), 1234);
  EXPECT_EQ(ErrorNumberOf([&] { FileLength(tmp / "none"); }), 53);
  EXPECT_EQ(ErrorNumberOf([&] { FileDate(tmp / "none"); }), 53);
  EXPECT_EQ(ShortPath(tmp / "f.bin"), tmp / "f.bin");
}

class MyOpenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // ProgramDir ends with "/" through AddBackslash, as every directory text the program holds
    // does.
    app.machine.ProgramDir = AddBackslash(tmp.path());  // where the error log goes
    app.options.ErrorLogging = 0;
  }

  static std::string Slurp(FileHandle& f) {
    std::string out;
    char buf[256];
    // Reads from the handle's current position until fread returns 0, so only the bytes after that
    // position are returned.
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f.get())) > 0;) out.append(buf, n);
    return out;
  }
  // An ASSERT inside a void helper returns only from Put, not from the test, but a short write is
  // still recorded as a failure.
  static void Put(FileHandle& f, const std::string& s) { ASSERT_EQ(std::fwrite(s.data(), 1, s.size(), f.get()), s.size()); }

  TempDir tmp;
  App app;
  ScriptedHost host;
};

// Each block closes its handle at its brace, which flushes the output before the next MyOpen reads
// it back. Binary with Write access does not truncate, so writing "FIRST" replaces only the first
// five bytes. Output on an existing file empties it. Random creates a missing file open for
// reading and writing. The fseek is needed before a C stream switches from writing to reading.
TEST_F(MyOpenTest, ModesWriteAppendAndRead) {
  std::string path = tmp / "log.txt";
  {
    FileHandle f = MyOpen(app, host, path, OpenMode::Output);
    ASSERT_TRUE(f);
    Put(f, "first\r\n");
  }
  {
    FileHandle f = MyOpen(app, host, path, OpenMode::Append);
    ASSERT_TRUE(f);
    Put(f, "second\r\n");
  }
  {
    FileHandle f = MyOpen(app, host, path, OpenMode::Input);
    ASSERT_TRUE(f);
    EXPECT_EQ(Slurp(f), "first\r\nsecond\r\n");
  }
  {
    FileHandle f = MyOpen(app, host, path, OpenMode::Binary, OpenAccess::Write);
    ASSERT_TRUE(f);
    Put(f, "FIRST");  // binary writing leaves the rest in place
  }
  EXPECT_EQ(ReadFile(path), "FIRST\r\nsecond\r\n");
  {
    FileHandle f = MyOpen(app, host, path, OpenMode::Output);
    ASSERT_TRUE(f);
  }
  EXPECT_EQ(ReadFile(path), "");
  {
    FileHandle f = MyOpen(app, host, tmp / "records.dat", OpenMode::Random);
    ASSERT_TRUE(f);  // created, read-write
    Put(f, "0123456789");
    std::fseek(f.get(), 4, SEEK_SET);
    EXPECT_EQ(std::fgetc(f.get()), '4');
  }
  EXPECT_TRUE(host.messages.empty());
}

// Append to a read-only file must restore owner write, reopen the file and add the entry without
// showing the person any message.
TEST_F(MyOpenTest, AppendingToAReadOnlyFileGivesWritePermissionBack) {
  std::string path = tmp / "TLXERROR.LOG";
  WriteFile(path, "entry 1\r\n");
  MakeReadOnly(path);
  {
    FileHandle f = MyOpen(app, host, path, OpenMode::Append);
    ASSERT_TRUE(f);
    Put(f, "entry 2\r\n");
  }
  EXPECT_EQ(ReadFile(path), "entry 1\r\nentry 2\r\n");
  EXPECT_TRUE(HasOwnerWrite(path));
  EXPECT_TRUE(host.messages.empty());
}

// Default access tries read-write, then write, and ends at read on a read-only file. The
// permission must stay unchanged, because only an actual write request gives write permission
// back.
TEST_F(MyOpenTest, DefaultAccessReadsAReadOnlyFileWithoutChangingIt) {
  std::string path = tmp / "Main.frx";
  WriteFile(path, "bytes");
  MakeReadOnly(path);
  FileHandle f = MyOpen(app, host, path, OpenMode::Binary);
  ASSERT_TRUE(f);
  EXPECT_EQ(Slurp(f), "bytes");
  EXPECT_FALSE(HasOwnerWrite(path));
}

// Each case gets a fresh App and host, so AbortFlag and the message count start clean. Every Retry
// opens again and asks again, so two Retries and then Ignore make three questions. Only the first
// question's text is checked.
TEST_F(MyOpenTest, FailuresGoToTheErrorTrap) {
  struct Case {
    std::vector<MsgResult> answers;
    size_t expected_questions;
    bool expected_abort;
  };
  const Case cases[] = {
      {{MsgResult::Ignore}, 1, false},
      {{MsgResult::Abort}, 1, true},
      {{MsgResult::Retry, MsgResult::Retry, MsgResult::Ignore}, 3, false},
  };
  std::string path = tmp / "Missing.bas";
  for (const Case& c : cases) {
    ScriptedHost h;
    App a;
    a.options.ErrorLogging = 0;
    h.message_answers.assign(c.answers.begin(), c.answers.end());
    FileHandle f = MyOpen(a, h, path, OpenMode::Input);
    EXPECT_FALSE(f);
    EXPECT_EQ(a.AbortFlag, c.expected_abort);
    ASSERT_EQ(h.messages.size(), c.expected_questions);
    const std::string& text = h.messages[0].Text;
    EXPECT_NE(text.find("\"File not found\", Error Code 53"), std::string::npos) << text;
    EXPECT_NE(text.find("\"MyOpen\" Procedure"), std::string::npos) << text;
    EXPECT_NE(text.find("FileName=" + path), std::string::npos) << text;
    EXPECT_EQ(h.messages[0].Buttons, MsgButtons::AbortRetryIgnore);
  }
}

// A source replaced by a named pipe or a directory is refused at once:
// reading it never waits for a writer. With NoStop the reason is said.
TEST_F(MyOpenTest, APipeOrDirectoryToBeReadIsRefusedWithoutWaiting) {
  // With NoStop set, each refusal comes out as a notice instead of a question. Each name is tried
  // as Input and as Binary with Read access, which gives two notices and sets AbortFlag. The
  // notices and AbortFlag are reset for each name.
  ASSERT_EQ(::mkfifo((tmp / "pipe.bas").c_str(), 0600), 0);
  std::filesystem::create_directory(tmp / "dir.bas");
  app.options.NoStop = 1;
  for (const char* name : {"pipe.bas", "dir.bas"}) {
    SCOPED_TRACE(name);
    host.notices.clear();
    app.AbortFlag = false;
    EXPECT_FALSE(MyOpen(app, host, tmp / name, OpenMode::Input));
    EXPECT_FALSE(MyOpen(app, host, tmp / name, OpenMode::Binary, OpenAccess::Read));
    EXPECT_TRUE(app.AbortFlag);
    ASSERT_EQ(host.notices.size(), 2u);
    EXPECT_NE(host.notices[0].find("FileName=" + tmp / name), std::string::npos) << host.notices[0];
  }
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(MyOpenTest, RetryOpensAgain) {
  // The person fixes the problem before choosing Retry.
  struct FixingHost : ScriptedHost {
    std::string path;
    MsgResult MessageBox(const std::string& text, MsgIcon icon, MsgButtons buttons, const std::string& title) override {
      ScriptedHost::MessageBox(text, icon, buttons, title);
      WriteFile(path, "now here");
      return MsgResult::Retry;
    }
  } fixing;
  fixing.path = tmp / "Later.txt";
  FileHandle f = MyOpen(app, fixing, fixing.path, OpenMode::Input);
  ASSERT_TRUE(f);
  EXPECT_EQ(Slurp(f), "now here");
  EXPECT_EQ(fixing.messages.size(), 1u);
}

TEST_F(MyOpenTest, AMissingDirectoryIsPathNotFound) {
  host.message_answers = {MsgResult::Ignore};
  // Output under a missing directory reports 76 "Path not found", not 53.
  FileHandle f = MyOpen(app, host, tmp / "NoDir/out.txt", OpenMode::Output);
  EXPECT_FALSE(f);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_NE(host.messages[0].Text.find("\"Path not found\", Error Code 76"), std::string::npos);
}

class ValidatePathTest : public ::testing::Test {
 protected:
  TempDir tmp;
  App app;
  ScriptedHost host;
};

TEST_F(ValidatePathTest, RefusalsShowTheirMessage) {
  WriteFile(tmp / "file.txt", "x");
  struct Case {
    std::string typed;
    bool is_file;
    std::string message;
  };
  // Blank input counts as empty. Surrounding blanks are trimmed before the message, so "a?.txt" is
  // shown without them. Backslash, colon, tab and non-ASCII bytes are all refused as illegal. A
  // doubled separator is invalid, and "a//" is shown as "a/". "/" with is_file leaves no file
  // name. Creating file.txt/sub fails because file.txt is a regular file.
  const Case cases[] = {
      {"   ", false, "Please specify a directory."},
      {"", true, "Please specify a directory and file name."},
      {tmp / "a*b", false, tmp / "a*b contains illegal characters."},
      {"  " + tmp / "a?.txt  ", true, tmp / "a?.txt contains illegal characters."},
      {"C:\\VB\\Projects", false, "C:\\VB\\Projects contains illegal characters."},
      {tmp / "tab\there", false, tmp / "tab\there contains illegal characters."},
      {tmp / "caf\xC3\xA9", false, tmp / "caf\xC3\xA9 contains illegal characters."},  // é is not in the set
      {tmp / "a//b", false, tmp / "a//b is not a valid path/file spec."},
      {tmp / "a//", false, tmp / "a/ is not a valid path/file spec."},
      {"/", true, "Please specify a file name."},
      {tmp / "file.txt/sub", false, "Error Attempting to Create " + tmp / "file.txt/sub."},
  };
  for (const Case& c : cases) {
    ScriptedHost h;
    // Every refusal must still show its message box under NoStop and must beep when ErrorBeep is
    // set. With NoStop, file.txt/sub is created without asking, so its creation error is the
    // message that appears.
    app.options.ErrorBeep = 1;
    app.options.NoStop = 1;
    EXPECT_FALSE(ValidatePath(app, h, c.typed, c.is_file)) << c.typed;
    ASSERT_EQ(h.messages.size(), 1u) << c.typed;
    EXPECT_EQ(h.messages[0].Text, c.message);
    EXPECT_EQ(h.messages[0].Icon, MsgIcon::Exclamation);
    EXPECT_EQ(h.messages[0].Buttons, MsgButtons::OK);
    EXPECT_EQ(h.messages[0].Title, "Whoops!");
    EXPECT_GE(h.beeps, 1) << c.typed;
  }
  EXPECT_FALSE(fs::exists(tmp / "a"));
}

TEST_F(ValidatePathTest, AcceptsExistingDirectories) {
  fs::create_directories(tmp / "M\xC3\xBC\xC3\x9F" "ig/\xC3\x84\xC3\x96\xC3\x9C");  // Müßig/ÄÖÜ
  struct Case {
    std::string typed;
    bool is_file;
  };
  // Accepted inputs include the root with and without "/", blanks around existing non-ASCII names,
  // wide punctuation in a file name, a file that does not exist yet, and a file directly in the
  // root.
  const Case cases[] = {
      {"/", false},
      {tmp.path(), false},
      {tmp.path() + "/", false},
      {"  " + tmp / "M\xC3\xBC\xC3\x9F" "ig/\xC3\x84\xC3\x96\xC3\x9C  ", false},
      {tmp / "Report [1] (x), y; z=2 #3 $4 %5 &6 '7 @8 ^9 _ `{~}+!.txt", true},
      {tmp / "new.txt", true},  // the file need not exist
      {"/a.txt", true},
  };
  for (const Case& c : cases) EXPECT_TRUE(ValidatePath(app, host, c.typed, c.is_file)) << c.typed;
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(host.beeps, 0);
}

// One question covers the whole missing chain. Yes creates all three levels but not the file. The
// question gives the single beep.
TEST_F(ValidatePathTest, AsksOnceAndCreatesEveryMissingLevel) {
  app.options.ErrorBeep = 1;
  host.message_answers = {MsgResult::Yes};
  std::string dir = tmp / "one/two/three";
  EXPECT_TRUE(ValidatePath(app, host, dir + "/report.txt", true));
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].Text, dir + " does not exist; attempt to create it?");
  EXPECT_EQ(host.messages[0].Icon, MsgIcon::Question);
  EXPECT_EQ(host.messages[0].Buttons, MsgButtons::YesNo);
  EXPECT_EQ(host.messages[0].Title, "Please Confirm");
  EXPECT_EQ(host.beeps, 1);
  EXPECT_TRUE(fs::is_directory(dir));
  EXPECT_FALSE(fs::exists(dir + "/report.txt"));
}

TEST_F(ValidatePathTest, NoCreatesNothing) {
  host.message_answers = {MsgResult::No};
  // Answering No returns false and leaves no level created.
  EXPECT_FALSE(ValidatePath(app, host, tmp / "one/two", false));
  EXPECT_EQ(host.messages.size(), 1u);
  EXPECT_FALSE(fs::exists(tmp / "one"));
}

TEST_F(ValidatePathTest, NoStopCreatesWithoutAsking) {
  app.options.NoStop = 1;
  // NoStop creates the directory without asking, and a trailing "/" is accepted.
  EXPECT_TRUE(ValidatePath(app, host, tmp / "a/b/", false));
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(host.beeps, 0);  // ErrorBeep is off
  EXPECT_TRUE(fs::is_directory(tmp / "a/b"));
}

TEST_F(ValidatePathTest, RelativePathsStartAtTheCurrentDirectory) {
  fs::create_directories(tmp / "here");
  InDirectory in(tmp / "here");
  app.options.NoStop = 1;
  EXPECT_TRUE(ValidatePath(app, host, "sub/deeper/out.txt", true));
  EXPECT_TRUE(fs::is_directory(tmp / "here/sub/deeper"));
  EXPECT_FALSE(ValidatePath(app, host, "x//y", false));
  ASSERT_EQ(host.messages.size(), 1u);
  // The message shows the absolute form of the relative path, joined onto the current directory,
  // with the doubled separator kept.
  EXPECT_EQ(host.messages[0].Text, fs::current_path().string() + "/x//y is not a valid path/file spec.");
}

TEST(FileUtils, AskForFileStoresTheChosenExecutable) {
  App app;
  ScriptedHost host;
  app.options.Files[FileVB4_16] = "/opt/vb4/VB.EXE";
  host.file_answers = {"/opt/vb4b/vb.exe", "/opt/other/vb.exe", ""};

  // StartDir is the stored executable's directory without its trailing "/". The option changes
  // only when store is set and a name comes back, so the answer with store false and the cancelled
  // answer both leave it as it was.
  EXPECT_EQ(AskForFile(app, host, FileVB4_16, true), "/opt/vb4b/vb.exe");
  EXPECT_EQ(app.options.Files[FileVB4_16], "/opt/vb4b/vb.exe");
  ASSERT_EQ(host.file_requests.size(), 1u);
  EXPECT_EQ(host.file_requests[0].Title, "Specify VB4 16 Bit Executable File");
  EXPECT_EQ(host.file_requests[0].StartDir, "/opt/vb4");
  EXPECT_FALSE(host.file_requests[0].Directory);

  EXPECT_EQ(AskForFile(app, host, FileVB4_16, false), "/opt/other/vb.exe");
  EXPECT_EQ(app.options.Files[FileVB4_16], "/opt/vb4b/vb.exe");
  EXPECT_EQ(AskForFile(app, host, FileVB4_16, true), "");  // cancelled
  EXPECT_EQ(app.options.Files[FileVB4_16], "/opt/vb4b/vb.exe");

  // With no stored executable the dialog opens with an empty StartDir.
  EXPECT_EQ(AskForFile(app, host, FileVB5, false), "");
  EXPECT_EQ(host.file_requests.back().Title, "Specify VB5 Executable File");
  EXPECT_EQ(host.file_requests.back().StartDir, "");  // no stored executable

  size_t asked = host.file_requests.size();
  // FileReservedWords is outside indexes 3 to 6, so no request is made and the count stays the
  // same.
  EXPECT_EQ(AskForFile(app, host, FileReservedWords, true), "");
  EXPECT_EQ(host.file_requests.size(), asked);
}

}  // namespace tlx
