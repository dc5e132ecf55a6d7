/*
 * Checks CcMayHold against a table of single conditions, CcMayHoldTogether on pairs, and very
 * large conditions. A "false" is expected only where every tried combination of values makes the
 * condition zero. Anything unreadable or too large is expected to give "true", because the code
 * then treats the condition as one that may hold.
 */
#include "extract/cc_condition.h"

#include <gtest/gtest.h>

#include <string>

namespace tlx {

TEST(CcCondition, WhetherAConditionCanHold) {
  struct Case {
    const char* condition;
    bool may_hold;
  };
  const Case cases[] = {
      {"False", false},
      {"0", false},
      {"0 = 1", false},
      {"1 = 0", false},
      {"Not True", false},
      {"Not -1", false},
      {"(False)", false},
      {"True And False", false},
      {"Not (True OR DEBUG)", false},
      {"A And Not A", false},
      {"Win16 And Win32", false},
      {"Not Win16 And Not Win32", false},
      {"1 - 1", false},
      {"2 * 3 = 7", false},
      {"&H10 <> 16", false},
      {"False Eqv True", false},
      {"True Imp False", false},
      {"6 Mod 3", false},
      {"7 \\ 8", false},
      {"2 ^ 2 = 5", false},
      {"-2 ^ 2 = 4", false},  // the sign goes after the power
      {"3 > 2 And 2 > 3", false},
      {"True", true},
      {"1", true},
      {"-1 = -1", true},
      {"DEBUG", true},
      {"Not DEBUG", true},
      {"Win16", true},
      {"Win32", true},
      {"Win32 And VBA7", true},
      {"Version >= 6", true},
      {"Mode = 3 And Level < Mode", true},
      {"A Xor B", true},
      {"[Debug Build]", true},
      {"X = 1 And X = 2", false},
      {"X > 5 And X < 7", true},
      // What cannot be read may hold.
      {"Mode = \"Full\"", true},
      {"1 / 0", true},
      {"(A And B", true},
      {"A And", true},
      {"", true},
  };
  // The condition is streamed into the message, so a failure names the case that broke.
  for (const Case& c : cases) EXPECT_EQ(CcMayHold(c.condition), c.may_hold) << c.condition;
}

TEST(CcCondition, TwoConditionsTogether) {
  EXPECT_TRUE(CcMayHoldTogether("DEBUG", "TRACE"));
  EXPECT_FALSE(CcMayHoldTogether("DEBUG", "Not DEBUG"));
  // Win32 takes each tried value, and Win16 is set from it: -1 when Win32 is 0, else 0. So the two
  // are never both non-zero.
  EXPECT_FALSE(CcMayHoldTogether("Win16", "Win32"));
  EXPECT_TRUE(CcMayHoldTogether("X", "X + 1"));  // both non-zero at X = 1, though 1 And 2 is 0
  EXPECT_FALSE(CcMayHoldTogether("Mode = 1", "Mode = 2"));
  EXPECT_FALSE(CcMayHoldTogether("True", "False"));
  // Too many names to try: taken as possible.
  EXPECT_TRUE(CcMayHoldTogether("A1 And A2 And A3 And A4 And A5 And A6 And A7 And A8 And A9",
                                "Not A1"));
}

// Conditions no one writes, read without running out of stack or time.
TEST(CcCondition, HugeConditionsAreTakenAsPossible) {
  // 100001 names joined by And are parsed in one loop without deep recursion. They still give more
  // than kMaxNodes nodes, so the answer is "may hold".
  std::string chain = "A";
  for (int k = 0; k < 100000; ++k) chain += " And A";
  EXPECT_TRUE(CcMayHold(chain));
  // The signs nest deeper than kMaxDepth, so parsing fails, although the sign count is even and
  // the condition is false.
  EXPECT_TRUE(CcMayHold(std::string(100000, '-') + "1 = 0"));
  // Parenthesis depth passes kMaxDepth, so "0" alone reads as "may hold".
  EXPECT_TRUE(CcMayHold(std::string(100000, '(') + "0" + std::string(100000, ')')));
  std::string nots;
  for (int k = 0; k < 100000; ++k) nots += "Not ";
  EXPECT_TRUE(CcMayHold(nots + "True"));
  // Each "X = k" adds three nodes and each Or one more, so the node limit is passed long before
  // the tries are counted.
  std::string numbers = "X = 0";
  for (int k = 1; k < 20000; ++k) numbers += " Or X = " + std::to_string(k);
  EXPECT_TRUE(CcMayHold(numbers));
}

}  // namespace tlx
