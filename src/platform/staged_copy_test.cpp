#include "platform/staged_copy.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "test_support.h"

namespace tlx {

namespace {

namespace fs = std::filesystem;

// Every name under dir, sorted, directories with a trailing "/".
std::vector<std::string> Tree(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(dir))
    names.push_back(fs::relative(entry.path(), dir).string() + (entry.is_directory() ? "/" : ""));
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

// Nothing is in place until Commit; then every file is, and a file staged
// twice has its second content. Discard leaves the final places and takes
// away the temporary files and the directories made.
TEST(StagedCopy, NothingInPlaceBeforeCommit) {
  test::TempDir dir;
  test::WriteFile(dir / "a.bas", "earlier a");
  {
    StagedCopy copy;
    ASSERT_EQ(copy.Stage(dir / "a.bas", "new a"), 0);
    ASSERT_EQ(::mkdir((dir / "sub").c_str(), 0777), 0);
    copy.MadeDirectory(dir / "sub");
    ASSERT_EQ(copy.Stage(dir / "sub/b.bas", "new b"), 0);
    ASSERT_EQ(copy.Stage(dir / "P.vbp", "first"), 0);
    ASSERT_EQ(copy.Stage(dir / "P.vbp", "second"), 0);
    EXPECT_EQ(copy.Paths(), (std::vector<std::string>{dir / "a.bas", dir / "sub/b.bas", dir / "P.vbp"}));
    EXPECT_EQ(test::ReadFile(dir / "a.bas"), "earlier a");
    EXPECT_FALSE(fs::exists(dir / "P.vbp"));
    copy.Discard();
    EXPECT_EQ(Tree(dir.path()), std::vector<std::string>{"a.bas"});
    EXPECT_EQ(test::ReadFile(dir / "a.bas"), "earlier a");
  }

  StagedCopy copy;
  ASSERT_EQ(copy.Stage(dir / "a.bas", "new a"), 0);
  ASSERT_EQ(copy.Stage(dir / "P.vbp", "first"), 0);
  ASSERT_EQ(copy.Stage(dir / "b.bas", "new b"), 0);
  ASSERT_EQ(copy.Stage(dir / "P.vbp", "second"), 0);
  ASSERT_EQ(copy.Commit(dir / "P.vbp"), 0);
  EXPECT_EQ(Tree(dir.path()), (std::vector<std::string>{"P.vbp", "a.bas", "b.bas"}));
  EXPECT_EQ(test::ReadFile(dir / "a.bas"), "new a");
  EXPECT_EQ(test::ReadFile(dir / "P.vbp"), "second");
  EXPECT_TRUE(copy.Empty());
}

// A rename that fails half way puts back every file it had replaced and
// removes every one it had added: the earlier copy is there as it was.
TEST(StagedCopy, AFailedCommitLeavesTheEarlierCopy) {
  test::TempDir dir;
  test::WriteFile(dir / "a.bas", "earlier a");
  test::WriteFile(dir / "P.vbp", "earlier project");
  StagedCopy copy;
  ASSERT_EQ(copy.Stage(dir / "a.bas", "new a"), 0);
  ASSERT_EQ(copy.Stage(dir / "new.bas", "new file"), 0);
  ASSERT_EQ(copy.Stage(dir / "c.bas", "new c"), 0);
  ASSERT_EQ(copy.Stage(dir / "P.vbp", "new project"), 0);
  // Something takes a final place after the copy was staged: a directory
  // that holds a file, which no rename replaces.
  test::WriteFile(dir / "c.bas/inside", "x");
  EXPECT_NE(copy.Commit(dir / "P.vbp"), 0);
  EXPECT_EQ(Tree(dir.path()), (std::vector<std::string>{"P.vbp", "a.bas", "c.bas/", "c.bas/inside"}));
  EXPECT_EQ(test::ReadFile(dir / "a.bas"), "earlier a");
  EXPECT_EQ(test::ReadFile(dir / "P.vbp"), "earlier project");
  EXPECT_TRUE(copy.Empty());
}

// A staging that fails says why and leaves nothing; a directory at the
// final place is refused at once.
TEST(StagedCopy, StagingFailures) {
  test::TempDir dir;
  fs::create_directories(dir / "taken");
  StagedCopy copy;
  EXPECT_EQ(copy.Stage(dir / "taken", "x"), EISDIR);
  EXPECT_EQ(copy.Stage(dir / "none/x.bas", "x"), ENOENT);
  EXPECT_EQ(copy.Stage(dir / "ok.bas", [](std::FILE*) { return EIO; }), EIO);
  EXPECT_TRUE(copy.Paths().empty());
  EXPECT_EQ(Tree(dir.path()), std::vector<std::string>{"taken/"});
}

// A process ended by a signal before its copy is committed removes every
// temporary file (however many) and the directories it made; the files at
// the final places stay as they were.
TEST(StagedCopy, ASignalBeforeCommitLeavesEverythingAsItWas) {
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal_number);
    test::TempDir dir;
    test::WriteFile(dir / "File7.bas", "earlier");
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
      StagedCopy copy;
      if (::mkdir((dir / "made").c_str(), 0777) != 0) ::_exit(3);
      copy.MadeDirectory(dir / "made");
      if (::mkdir((dir / "made/deeper").c_str(), 0777) != 0) ::_exit(3);
      copy.MadeDirectory(dir / "made/deeper");
      // More files than one chunk of the signal handler's table holds.
      for (int i = 0; i < 150; ++i)
        if (copy.Stage(dir / ((i % 2 ? "made/deeper/File" : "File") + std::to_string(i) + ".bas"), "new") != 0)
          ::_exit(3);
      ::raise(signal_number);
      ::_exit(4);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), signal_number);
    EXPECT_EQ(Tree(dir.path()), std::vector<std::string>{"File7.bas"});
    EXPECT_EQ(test::ReadFile(dir / "File7.bas"), "earlier");
  }
}

// A signal that comes while the files take their places waits until all
// have: sent as soon as the first file is in place, it finds the whole copy
// there when it ends the process.
TEST(StagedCopy, ASignalDuringCommitWaitsForTheWholeCopy) {
  test::TempDir dir;
  constexpr int kFiles = 1000;
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    StagedCopy copy;
    for (int i = 0; i < kFiles; ++i)
      if (copy.Stage(dir / ("File" + std::to_string(i) + ".bas"), "new") != 0) ::_exit(3);
    if (copy.Stage(dir / "P.vbp", "project") != 0 || copy.Commit(dir / "P.vbp") != 0) ::_exit(3);
    for (;;) ::pause();
  }
  ASSERT_GT(child, 0);
  const std::string first = dir / "File0.bas";
  struct stat st;
  for (int waited = 0; ::stat(first.c_str(), &st) != 0 && waited < 60'000'000; waited += 10) ::usleep(10);
  ::kill(child, SIGTERM);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
  std::vector<std::string> names = Tree(dir.path());
  EXPECT_EQ(names.size(), static_cast<std::size_t>(kFiles) + 1);
  EXPECT_TRUE(std::binary_search(names.begin(), names.end(), "P.vbp"));
  EXPECT_EQ(std::count_if(names.begin(), names.end(), [](const std::string& n) { return n.front() == '.'; }), 0);
}

}  // namespace tlx
