/*
 * Checks that AppendThousands writes what FormatThousands writes across comma boundaries,
 * negatives and both int64 limits.
 */
#include "reports/report_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "text/number_format.h"

namespace tlx {

TEST(ReportText, AppendThousandsWritesWhatFormatThousandsWrites) {
  const std::int64_t cases[] = {0, 7, 999, 1000, 12345, 999999, 1000000, -1, -999, -1000, -1234567,
                                std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min()};
  for (const std::int64_t n : cases) {
    // The leading x shows the number is appended.
    std::string text = "x";
    AppendThousands(text, n);
    EXPECT_EQ(text, "x" + FormatThousands(n)) << n;
  }
}

}  // namespace tlx
