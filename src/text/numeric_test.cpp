/*
 * Table-driven checks of Val for decimal, exponent, hexadecimal and octal text, of its behaviour
 * on very long input, and of CIntRound's rounding of halves and clamping at the int limits.
 */
#include "text/numeric.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

namespace tlx {

TEST(Val, ReadsTheNumberAtTheStart) {
  struct Case { std::string text; double expected; };
  const Case cases[] = {
      {"", 0},
      {"abc", 0},
      {"42", 42},
      {"  \t\n 42", 42},
      {"    1615 198th Street N.E.", 1615198},  // blanks inside the number are ignored
      {"1\t2\n3", 123},
      {"1\r\n2", 1},                            // a carriage return ends it
      {"-17", -17},
      {"+17", 17},
      {"- 5", -5},
      {"+-5", 0},
      {"--5", 0},
      {"3.25", 3.25},
      {".5", 0.5},
      {"-.5", -0.5},
      {"5.", 5},
      {".", 0},
      {"-", 0},
      {"1.2.3", 1.2},
      {"1,000", 1},
      {"$5", 0},
      {"50%", 50},
      {"1e3", 1000},
      {"1E-2", 0.01},
      {"2D3", 2000},
      {"2d+3x", 2000},
      {"1E", 1},
      {"1E+", 1},
      {"1Ex5", 1},
      {"e5", 0},
      {"1 e 2", 100},
      {"Yes", 0},
      {"9,0,0", 9},
      {"1E400", 0},  // VB's Overflow reads as 0
  };
  for (const Case& c : cases) EXPECT_EQ(Val(c.text), c.expected) << '"' << c.text << '"';
}

TEST(Val, HexAndOctalPrefixes) {
  struct Case { std::string text; double expected; };
  const Case cases[] = {
      {"&H1F", 31},
      {"&h1f", 31},
      {"&H 1 F", 31},
      {"&H7FFF", 32767},
      {"&H8000", -32768},  // 16-bit values are signed Integers
      {"&HFFFF", -1},
      {"&HFFFF&", 65535},  // a trailing & makes it a Long
      {"&H10000", 65536},
      {"&H7FFFFFFF", 2147483647},
      {"&HFFFFFFFF", -1},
      {"&H100000000", 0},  // beyond 32 bits: Overflow
      {"&H1G", 1},
      {"&H", 0},
      {"&HG", 0},
      {"&O17", 15},
      {"&o178", 15},
      {"&O177777", -1},
      {"&X12", 0},
      {"&", 0},
      {"-&H10", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Val(c.text), c.expected) << '"' << c.text << '"';
}

// Each input is far past the usual sizes: 100000 ones overflow a double, the long fraction
// underflows it, and the long run of blanks is skipped before the 7.
TEST(Val, LongInputsDoNotBreakIt) {
  EXPECT_EQ(Val(std::string(100000, '1')), 0);  // about 1E99999: Overflow
  EXPECT_EQ(Val("0." + std::string(100000, '0') + "1"), 0);
  EXPECT_EQ(Val(std::string(100000, ' ') + "7"), 7);
  // The embedded NUL is an ordinary byte that cannot continue the number, so reading stops at
  // "12".
  EXPECT_EQ(Val(std::string("12\0" "34", 5)), 12);
}

// The ties check both signs: -0.5 has floor -1, which is odd, so it rounds up to 0, and
// 2147483647.4 reaches INT_MAX and is clamped.
TEST(Numeric, CIntRoundHalvesToEvenAndClamps) {
  struct Case { double value; int expected; };
  const Case cases[] = {
      {0, 0},        {0.4, 0},      {0.5, 0},       {0.6, 1},        {1.5, 2},
      {2.5, 2},      {3.5, 4},      {-0.5, 0},      {-1.5, -2},      {-2.5, -2},
      {-2.6, -3},    {1e12, INT_MAX}, {-1e12, INT_MIN}, {2147483646.5, 2147483646},
      {2147483647.4, INT_MAX},       {-2147483648.4, INT_MIN},
      {INFINITY, INT_MAX},           {-INFINITY, INT_MIN}, {NAN, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(CIntRound(c.value), c.expected) << c.value;
}

}  // namespace tlx
