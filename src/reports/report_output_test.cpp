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

std::string ReadBack(std::FILE* file) {
  std::fflush(file);
  std::rewind(file);
  std::string text;
  char buffer[65536];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
  return text;
}

// Handed to the writer thread, every kind of write reaches the file by
// Flush, in the order written: small writes gathered, large sections handed
// over whole, many batches past the writer's backlog, and what the stream
// held before the writer began (the kept content of an appended report).
TEST(ReportOutputTest, HandedWritesReachTheFileInOrder) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  std::string expected = "kept report\r\n";
  std::fputs(expected.c_str(), file);  // still in the stream's buffer
  ReportOutput out(file);
  out.GatherWrites();
  auto write = [&](const std::string& text) {
    out.Write(text);
    expected += text;
  };
  write("title");
  out.Print(" line");
  expected += " line\r\n";
  for (int n = 0; n < 400; ++n) write(Block(n, 3000));  // many gathered pieces
  for (int n = 0; n < 3000; ++n) {
    std::string section = Block(n, n % 3 == 0 ? ReportOutput::kGatherBelow + n : 100);
    expected += section;
    if (n % 2 == 0) {
      expected += "\r\n";
      out.PrintSection(std::move(section));
    } else {
      out.WriteSection(std::move(section));
    }
    std::string reused = out.TakeText();
    EXPECT_TRUE(reused.empty());
  }
  write(Block(99, 3 * ReportOutput::kWriteRoom));  // larger than a batch
  write("end");
  EXPECT_EQ(out.Written(), static_cast<std::int64_t>(expected.size() - 13));
  ASSERT_TRUE(out.Flush());
  EXPECT_EQ(ReadBack(file), expected);
  out.Write("after");  // the writer has ended: straight through
  EXPECT_TRUE(out.Flush());
  EXPECT_EQ(ReadBack(file), expected + "after");
  std::fclose(file);
}

// A failed write shows, at the latest at Flush, with its errno; later
// writes are dropped.
TEST(ReportOutputTest, AFailedWriteIsKept) {
  std::FILE* full = std::fopen("/dev/full", "wb");
  if (!full) GTEST_SKIP() << "no /dev/full";
  std::setvbuf(full, nullptr, _IONBF, 0);
  ReportOutput failing(full);
  failing.GatherWrites();
  failing.Write("lost");
  for (int n = 0; n < 100; ++n) failing.PrintSection(Block(n, 50000));
  EXPECT_FALSE(failing.Flush());
  EXPECT_TRUE(failing.Failed());
  EXPECT_EQ(failing.Error(), ENOSPC);
  std::fclose(full);

  std::FILE* straight = std::fopen("/dev/full", "wb");
  std::setvbuf(straight, nullptr, _IONBF, 0);
  ReportOutput unhanded(straight);
  unhanded.Write("lost");
  EXPECT_TRUE(unhanded.Failed());
  EXPECT_EQ(unhanded.Error(), ENOSPC);
  std::fclose(straight);
}

}  // namespace tlx
