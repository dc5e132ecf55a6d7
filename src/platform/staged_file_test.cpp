#include "platform/staged_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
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

}  // namespace tlx
