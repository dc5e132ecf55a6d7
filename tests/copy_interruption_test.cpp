// The optimised copy of a large generated project, ended by a signal at
// random points while it is written: afterwards the new project directory
// holds either what it held before (nothing, or an earlier copy, byte for
// byte) or the whole new copy, and never a temporary file.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <random>
#include <string>

#include "analysed_project.h"
#include "run/run_pipeline.h"
#include "app/scripted_host.h"
#include "generator.h"
#include "rewrite/code_generation.h"

namespace tlx {

namespace {

namespace fs = std::filesystem;

// Every file and directory under dir, by relative path, with the bytes of
// the files.
using Snapshot = std::map<std::string, std::string>;

Snapshot Take(const std::string& dir) {
  Snapshot files;
  if (!fs::exists(dir)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    const std::string name = fs::relative(entry.path(), dir).string();
    files[name] = entry.is_directory() ? "<dir>" : test::ReadFile(entry.path().string());
  }
  return files;
}

void Restore(const std::string& dir, const Snapshot& files) {
  fs::remove_all(dir);
  fs::create_directories(dir);
  for (const auto& [name, bytes] : files) {
    if (bytes == "<dir>")
      fs::create_directories(dir + "/" + name);
    else
      test::WriteFile(dir + "/" + name, bytes);
  }
}

// A host that counts the status changes of the run and, at the one given,
// ends the process with a signal.
class SignallingHost : public ScriptedHost {
 public:
  SignallingHost(int at, int signal_number) : at_(at), signal_(signal_number) {}
  void SetStatus(StatusField field, const std::string& text) override {
    if (++count == at_) ::raise(signal_);
    ScriptedHost::SetStatus(field, text);
  }
  int count = 0;

 private:
  int at_, signal_;
};

class CopyInterruptionTest : public test::AnalysedProjectFixture {
 protected:
  // The copy in dir, with the host; true when it was written.
  bool CopyTo(const std::string& copy_dir, Host& with) {
    app.options.Dirs[DirNewProject] = copy_dir + "/";
    return GenerateCode(app, with, project, tables, PlanRun(app, project));
  }
};

TEST_F(CopyInterruptionTest, EitherNothingChangedOrTheWholeCopy) {
  gen::GenOptions options;
  options.Lines = 20000;
  options.Seed = 7;
  AnalyseAt(gen::Generate(dir / "generated", options).ProjectPath);
  app.options.NoStop = 1;
  app.options.RecreateDirTree = 1;
  const std::string copy_dir = dir / "copy";
  fs::create_directories(copy_dir);

  // The whole copy, and how many status changes writing it takes.
  SignallingHost counting(-1, 0);
  ASSERT_TRUE(CopyTo(copy_dir, counting));
  const Snapshot whole = Take(copy_dir);
  ASSERT_GT(whole.size(), 20u);
  const int changes = counting.count;
  ASSERT_GT(changes, 20);

  // An earlier copy, made with other options, in the same directory.
  fs::remove_all(copy_dir);
  fs::create_directories(copy_dir);
  const auto actions = app.options.UnrefAction;
  for (auto& kind : app.options.UnrefAction.Cells)
    for (auto& scope : kind) scope.fill(actLeaveAndMark);
  ASSERT_TRUE(CopyTo(copy_dir, host));
  const Snapshot earlier = Take(copy_dir);
  ASSERT_NE(earlier, whole);
  app.options.UnrefAction = actions;

  const unsigned seed = std::random_device{}();
  SCOPED_TRACE(testing::Message() << "seed " << seed);
  std::mt19937 random(seed);
  const Snapshot empty;
  for (int run = 0; run < 12; ++run) {
    const bool over_earlier = run % 2 == 1;
    const int signal_number = run % 4 < 2 ? SIGTERM : SIGINT;
    // Up to a few changes beyond the last: then the run ends by itself.
    const int at = std::uniform_int_distribution<int>(1, changes + 3)(random);
    SCOPED_TRACE(testing::Message() << "signal " << signal_number << " at change " << at << " of " << changes
                                    << (over_earlier ? ", over an earlier copy" : ", into an empty directory"));
    const Snapshot& before = over_earlier ? earlier : empty;
    Restore(copy_dir, before);
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
      SignallingHost signalling(at, signal_number);
      ::_exit(CopyTo(copy_dir, signalling) ? 0 : 1);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (at <= changes) {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << "status " << status;
    } else {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
    // The whole copy over what was there: its files replace those of the
    // earlier copy, which keeps any the new one does not have.
    Snapshot overlaid = before;
    for (const auto& [name, bytes] : whole) overlaid[name] = bytes;
    const Snapshot after = Take(copy_dir);
    const bool unchanged = after == before, complete = after == overlaid;
    EXPECT_TRUE(unchanged || complete) << after.size() << " files and directories after the run, " << before.size()
                                       << " before, " << whole.size() << " in the whole copy";
    if (at > changes) {
      EXPECT_TRUE(complete);
    }
    for (const auto& [name, bytes] : after)
      if (!unchanged && !complete && overlaid.count(name) && overlaid.at(name) != bytes)
        ADD_FAILURE() << name << " differs from the whole copy";
  }
}

}  // namespace

}  // namespace tlx
