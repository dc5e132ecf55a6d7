/*
 * Tests the formatting helpers of the handling annotations: padding names to multiples of 30,
 * breaking a group's padded names into lines, framing lines to 91 characters, and the
 * date-and-time stamp. Each test runs a table of cases through one helper and streams the input
 * with each expectation, so a failure names the case.
 */
#include "rewrite/describe_handling.h"

#include <gtest/gtest.h>

#include <string>

namespace tlx {

namespace {

// Builds a group's text the way Group::Add does, with every name padded but without the truncation
// limit.
std::string Names(std::initializer_list<std::string> names) {
  std::string text;
  for (const std::string& name : names) text += PaddedName(name);
  return text;
}

}  // namespace

TEST(DescribeHandlingTest, NamesPaddedToTheNextMultipleOfThirty) {
  struct Case {
    std::size_t length, padded;
  };
  // Traced through the formula, 1000 characters give (1000/30+1)*30 = 34*30 = 1020.
  const Case cases[] = {{0, 30}, {1, 30}, {29, 30}, {30, 60}, {59, 60}, {60, 90}, {1000, 1020}};
  for (const Case& c : cases) {
    const std::string padded = PaddedName(std::string(c.length, 'N'));
    EXPECT_EQ(padded.size(), c.padded) << c.length;
    // The name must stay at the front, followed only by blanks.
    EXPECT_EQ(padded.find_first_not_of('N'), c.length) << c.length;
    EXPECT_EQ(padded.find_first_not_of(' ', c.length), std::string::npos) << c.length;
  }
}

// Lines break at the first blank after each run of 65 characters, the
// blanks at the break dropped, so each line starts with a name.
TEST(DescribeHandlingTest, NameLinesBreakAfterRunsOfSixtyFive) {
  const std::string a(10, 'a'), b(10, 'b'), c(10, 'c'), d(10, 'd'), pad(20, ' ');
  const std::string long_name(1000, 'L');
  const std::string exact(65, 'x');  // a blank at the 66th character: the break is there
  struct Case {
    std::string names;
    std::vector<std::string> lines;
  };
  // Three padded names make 90 characters. The search for a blank starts at 65 and finds one at
  // 70, after c. Only blanks remain after that, so there is no second line; with d added, d and
  // its padding form a second line.
  const Case cases[] = {
      {Names({a}), {a + pad}},
      {Names({a, b}), {a + pad + b + pad}},
      {Names({a, b, c}), {a + pad + b + pad + c}},
      {Names({a, b, c, d}), {a + pad + b + pad + c, d + pad}},
      {Names({long_name, a}), {long_name, a + pad}},
      {Names({exact, a}), {exact, a + pad}},
      {Names({std::string(29, 'p'), std::string(29, 'q'), a}),
       {std::string(29, 'p') + " " + std::string(29, 'q') + " " + a}},
  };
  for (const Case& k : cases) EXPECT_EQ(BrokenNameLines(k.names), k.lines) << k.names;

  // Thirty names of ten characters: three to a line.
  std::string thirty;
  // The 900 characters break into lines of 30+30+10 = 70, since each search from 65 lands just
  // after the third name. The next line starts 90 characters on, giving 10 lines.
  for (int k = 0; k < 30; ++k) thirty += PaddedName(std::string(10, static_cast<char>('A' + k % 26)));
  const std::vector<std::string> lines = BrokenNameLines(thirty);
  ASSERT_EQ(lines.size(), 10u);
  for (const std::string& line : lines) EXPECT_EQ(line.size(), 70u);
}

TEST(DescribeHandlingTest, LinesFramedToNinetyOneCharacters) {
  // Three characters are padded to 90, then "*" is added: 3 + 87 + 1.
  EXPECT_EQ(FramedLine("'* "), "'* " + std::string(87, ' ') + "*");
  EXPECT_EQ(FramedLine(std::string(90, 'x')), std::string(90, 'x') + "*");
  EXPECT_EQ(FramedLine(std::string(91, 'x')), std::string(91, 'x'));
  EXPECT_EQ(FramedLine(std::string(1003, 'x')), std::string(1003, 'x'));
}

TEST(DescribeHandlingTest, StampDateAndTime) {
  struct Case {
    int year, month, day, wday, hour, minute;
    const char* text;
  };
  // The year is tm_year, so 126 prints "26" and 100 prints "00". The 0:05 and 12:00 cases check
  // the 12-hour clock at both ends.
  const Case cases[] = {{98, 12, 11, 5, 15, 54, "Fri 12/11/98 @ 3:54 PM"},
                        {126, 1, 4, 0, 0, 5, "Sun 1/4/26 @ 12:05 AM"},
                        {100, 7, 1, 6, 12, 0, "Sat 7/1/00 @ 12:00 PM"},
                        {99, 3, 9, 2, 9, 7, "Tue 3/9/99 @ 9:07 AM"}};
  for (const Case& c : cases) {
    std::tm t{};
    t.tm_year = c.year;
    t.tm_mon = c.month - 1;
    t.tm_mday = c.day;
    t.tm_wday = c.wday;
    t.tm_hour = c.hour;
    t.tm_min = c.minute;
    EXPECT_EQ(StampDateTime(t), c.text);
  }
}

}  // namespace tlx
