// Every seed input of every fuzz target runs through the target: the fuzz
// targets' corpora checked under the sanitizers of the test build.
#include <gtest/gtest.h>

#include <string>

#include "fuzz/fuzz_targets.h"
#include "test_support.h"

namespace tlx {

namespace {

class FuzzSeedsTest : public ::testing::TestWithParam<std::string> {};

TEST_P(FuzzSeedsTest, EverySeedRunsThrough) {
  const std::vector<std::string> seeds = fuzz::SeedFiles(TLX_SOURCE_DIR, GetParam());
  ASSERT_FALSE(seeds.empty());
  for (const std::string& seed : seeds) {
    SCOPED_TRACE(seed);
    EXPECT_TRUE(fuzz::RunFuzzTarget(GetParam(), test::ReadFile(seed)));
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzSeedsTest, ::testing::ValuesIn(fuzz::FuzzTargetNames()),
                         [](const auto& info) { return info.param; });

}  // namespace

}  // namespace tlx
