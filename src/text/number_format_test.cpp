/*
 * Table-driven checks of the two display forms: FormatThousands over single digits, every group
 * boundary, negatives and both int64 extremes, and FormatPercent over rounding, values past 100, a
 * negative fraction and NaN.
 */
#include "text/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tlx {

TEST(NumberFormat, ThousandsGroupsByThree) {
  struct Case {
    std::int64_t value;
    const char* text;
  } cases[] = {
      {0, "0"},          {7, "7"},           {999, "999"},
      {1000, "1,000"},   {12345, "12,345"},  {123456, "123,456"},
      {1234567, "1,234,567"},                {-1, "-1"},
      {-1024, "-1,024"}, {-999999, "-999,999"},
      {std::numeric_limits<std::int64_t>::max(), "9,223,372,036,854,775,807"},
      {std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatThousands(c.value), c.text) << c.value;
}

// The negative case shows the direction: -0.125 times 100 is -12.5, which std::round takes away
// from zero to -13.
TEST(NumberFormat, PercentRoundsHalfAwayFromZero) {
  struct Case {
    double fraction;
    const char* text;
  } cases[] = {
      {0.0, "0%"},    {0.004, "0%"},  {0.005, "1%"},   {0.125, "13%"}, {1.0 / 3, "33%"},
      {2.0 / 3, "67%"}, {0.994, "99%"}, {0.995, "100%"}, {1.0, "100%"},  {1.5, "150%"},
      {-0.125, "-13%"}, {std::nan(""), "0%"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatPercent(c.fraction), c.text) << c.fraction;
}

}  // namespace tlx
