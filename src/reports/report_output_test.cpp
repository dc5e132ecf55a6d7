#include "reports/report_output.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

namespace tlx {

namespace {

std::string Block(int n, std::size_t size) {
  std::string text = "block " + std::to_string(n) + ":";
  text.resize(size, static_cast<char>('a' + n % 26));
  return text;
}

}  // namespace

TEST(ReportOutputTest, KeptStateIsMadeOnceForTheReport) {
  struct State {
    int Calls = 0;
  };
  ReportOutput out(nullptr);
  EXPECT_EQ(out.KeptState<State>(ReportOutput::kXrefState), nullptr);
  out.KeepReportState();
  State* state = out.KeptState<State>(ReportOutput::kXrefState);
  ASSERT_NE(state, nullptr);
  ++state->Calls;
  EXPECT_EQ(out.KeptState<State>(ReportOutput::kXrefState), state);
  EXPECT_EQ(state->Calls, 1);
  EXPECT_EQ(out.KeptState<State>(ReportOutput::kKeptStates), nullptr);
}

// Gathered writes reach the file only at Flush, in the order written, also
// around a text that goes straight through; a failure shows at Flush.
TEST(ReportOutputTest, GatheredWritesReachTheFileAtFlush) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  ReportOutput out(file);
  out.GatherWrites();
  std::string expected;
  auto write = [&](const std::string& text) {
    out.Write(text);
    expected += text;
  };
  write("title");
  out.Print(" line");
  expected += " line\r\n";
  auto size_now = [&] {
    std::fflush(file);
    return std::ftell(file);
  };
  EXPECT_EQ(size_now(), 0);
  for (int n = 0; n < 400; ++n) write(Block(n, 3000));  // past the room, in pieces
  write(Block(99, ReportOutput::kGatherBelow + 5));     // straight through, after those
  write("end");
  EXPECT_EQ(out.Written(), static_cast<std::int64_t>(expected.size()));
  ASSERT_TRUE(out.Flush());
  EXPECT_EQ(size_now(), static_cast<long>(expected.size()));
  std::rewind(file);
  std::string written(expected.size() + 1, '\0');
  written.resize(std::fread(written.data(), 1, written.size(), file));
  std::fclose(file);
  EXPECT_EQ(written, expected);

  std::FILE* full = std::fopen("/dev/full", "wb");
  if (!full) GTEST_SKIP() << "no /dev/full";
  ReportOutput failing(full);
  failing.GatherWrites();
  failing.Write("lost");
  EXPECT_FALSE(failing.Failed());
  EXPECT_FALSE(failing.Flush());
  EXPECT_EQ(failing.Error(), ENOSPC);
  std::fclose(full);
}

}  // namespace tlx
