#include "platform/staged_file.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <filesystem>
#include <vector>
#include <stdexcept>
#include <string>

#include "test_support.h"

namespace tlx {

namespace {

struct Stopped : std::runtime_error {
  Stopped() : std::runtime_error("stopped") {}
};

}  // namespace

// A write that gives up halfway, by an error or an exception, leaves the old
// file as it was and no temporary file beside it; one that goes through
// replaces the file.
TEST(WriteFileWhole, WrittenByAFunctionWholeOrNotAtAll) {
  test::TempDir dir;
  const std::string path = dir / "out.txt";
  test::WriteFile(path, "old");

  EXPECT_EQ(WriteFileWhole(path,
                           [](std::FILE* file) {
                             std::fputs("half", file);
                             return EIO;
                           }),
            EIO);
  EXPECT_THROW(WriteFileWhole(path,
                              [](std::FILE* file) -> int {
                                std::fputs("half", file);
                                throw Stopped();
                              }),
               Stopped);
  EXPECT_EQ(test::ReadFile(path), "old");
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    EXPECT_EQ(entry.path().filename(), "out.txt");

  EXPECT_EQ(WriteFileWhole(path,
                           [](std::FILE* file) {
                             std::fputs("new ", file);
                             std::fputs("text", file);
                             return 0;
                           }),
            0);
  EXPECT_EQ(test::ReadFile(path), "new text");
}

// A large file at the final place (its space is given back on a thread of
// its own) is replaced like a small one; a second name of it, and a link in
// its place, keep what they name.
TEST(WriteFileWhole, ReplacesLargeFilesAndLinks) {
  test::TempDir dir;
  const std::string large(9 << 20, 'x');
  const std::string path = dir / "large.txt";
  test::WriteFile(path, large);
  EXPECT_EQ(WriteFileWhole(path, "new"), 0);
  EXPECT_EQ(test::ReadFile(path), "new");

  test::WriteFile(path, large);
  ASSERT_EQ(::link(path.c_str(), (dir / "second.txt").c_str()), 0);
  EXPECT_EQ(WriteFileWhole(path, "again"), 0);
  EXPECT_EQ(test::ReadFile(path), "again");
  EXPECT_EQ(test::ReadFile(dir / "second.txt"), large);

  const std::string target = dir / "target.txt";
  test::WriteFile(target, large);
  const std::string linked = dir / "linked.txt";
  ASSERT_EQ(::symlink(target.c_str(), linked.c_str()), 0);
  EXPECT_EQ(WriteFileWhole(linked, "own"), 0);
  EXPECT_EQ(test::ReadFile(linked), "own");
  EXPECT_EQ(test::ReadFile(target), large);
}

// Files whose sync is left to the writer are written whole all the same;
// the one sync of their file system says whether they reached the disk, or
// why it cannot.
TEST(WriteFileWhole, SyncedLaterWithTheFileSystem) {
  test::TempDir dir;
  FileSystemSync disk(dir.path());
  const std::string path = dir / "later.txt";
  test::WriteFile(path, "old");
  EXPECT_EQ(WriteFileWhole(path, "new", FileSync::Later), 0);
  EXPECT_EQ(WriteFileWhole(dir / "none/x.txt", "new", FileSync::Later), ENOENT);
  EXPECT_EQ(disk.Sync(), 0);
  EXPECT_EQ(test::ReadFile(path), "new");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
  EXPECT_EQ(FileSystemSync(dir / "none").Sync(), ENOENT);
  EXPECT_EQ(FileSystemSync(path).Sync(), ENOTDIR);
}

namespace {

std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

// A process ended by a signal while it writes removes its temporary file
// and leaves the previous file as it was; a signal it was told to ignore
// stays ignored.
TEST(StagedFile, ASignalRemovesTheTemporaryFileAndKeepsTheOldOne) {
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal_number);
    test::TempDir dir;
    const std::string path = dir / "report.txt";
    test::WriteFile(path, "previous");
    const pid_t child = ::fork();
    if (child == 0) {
      StagedFile staged;
      if (StageFile(path, false, staged) != 0) ::_exit(3);
      std::fputs("half of it", staged.File);
      std::fflush(staged.File);
      ::raise(signal_number);
      ::_exit(4);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), signal_number);
    EXPECT_EQ(test::ReadFile(path), "previous");
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"report.txt"});
  }
}

// Temporary files of a process that is gone are removed when the same file
// is staged again; those of a live process and other files stay.
TEST(StagedFile, StaleTemporaryFilesOfDeadRunsAreRemoved) {
  test::TempDir dir;
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ASSERT_GT(gone, 0);
  ::waitpid(gone, nullptr, 0);
  const std::string dead = ".out.txt.tlx-" + std::to_string(gone) + "-a1b2c3";
  const std::string live = ".out.txt.tlx-" + std::to_string(::getpid()) + "-d4e5f6";
  const std::string other = ".other.txt.tlx-" + std::to_string(gone) + "-a1b2c3";
  for (const std::string& name : {dead, live, other}) test::WriteFile(dir / name, "left over");
  ASSERT_EQ(WriteFileWhole(dir / "out.txt", "new"), 0);
  EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{other, live, "out.txt"}));
}

}  // namespace tlx
