#include "platform/regular_file.h"

#include <gtest/gtest.h>

#include <string>

#include "test_support.h"

namespace tlx {
namespace {

TEST(RegularFile, CountFileLinesOverLineEnds) {
  test::TempDir dir;
  struct Case { const char* name; std::string bytes; int lines; };
  const Case cases[] = {
      {"crlf", "a\r\nb\r\n", 2},
      {"lf", "a\nb\nc\n", 3},
      {"mixed", "a\r\nb\nc\rd", 4},  // a last line without a line end counts
      {"ctrlz", "a\r\nb\r\n\x1A" "garbage\r\n", 2},
      {"ctrlz-unended", "a\r\nb\x1A\r\n", 2},
      {"ctrlz-first", "\x1A" "a\r\n", 0},
      {"empty", "", 0},
      {"control-last", "a\r\n\x01", 1},
  };
  for (const Case& c : cases) {
    test::WriteFile(dir / c.name, c.bytes);
    EXPECT_EQ(CountFileLines(dir / c.name), c.lines) << c.name;
  }
  // A CR LF pair split over two read blocks is one line end.
  std::string big(20479, 'x');
  test::WriteFile(dir / "split", big + "\r\nlast\r\n");
  EXPECT_EQ(CountFileLines(dir / "split"), 2);
  EXPECT_EQ(CountFileLines(dir / "missing"), 0);
}

}  // namespace
}  // namespace tlx
