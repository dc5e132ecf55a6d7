/*
 * Checks OnePerLine, SeparatorColons and LineNumberLead against expected outputs, mostly as tables
 * of cases that each report their input when they fail. The Pieces helper flattens each piece to
 * "name|text", so a whole split, including piece order, is compared in one expectation. The Lead,
 * Declares, FirstStatement and LoneWord flags are read straight from the pieces in a test of their
 * own.
 */
#include "rewrite/one_per_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tlx {

namespace {

// The pieces of a line as "name|text" strings.
std::vector<std::string> Pieces(std::string_view line, bool remove_comments = false) {
  std::vector<LinePiece> pieces;
  // The returned count must equal the number of pieces filled, whatever the line.
  const int n = OnePerLine(line, remove_comments, pieces);
  EXPECT_EQ(n, static_cast<int>(pieces.size()));
  std::vector<std::string> out;
  for (const LinePiece& p : pieces) out.push_back(p.Name + "|" + p.Text);
  return out;
}

}  // namespace

TEST(OnePerLine, SplitsEachDeclaredItemOntoALineOfItsOwn) {
  struct Case {
    const char* line;
    std::vector<std::string> pieces;
  };
  // Among the expectations: the comment stays on the first piece, padded out; later pieces replace
  // the line number with blanks of equal width ("100 " becomes four blanks); a tab becomes eight
  // blanks; an empty trailing item is dropped; commas inside parentheses, strings, or after Event
  // or Declare do not split; comment-only and Rem lines give no pieces.
  const Case cases[] = {
      {"Dim a As Integer, b(1 To 10, 2) As String", {"a|Dim a As Integer", "b|Dim b(1 To 10, 2) As String"}},
      {"Const S = \"x, y\", T = 2", {"S|Const S = \"x, y\"", "T|Const T = 2"}},
      {"    Dim a, b ' counters", {"a|    Dim a        ' counters", "b|    Dim b"}},
      {"100 Dim a, b", {"a|100 Dim a", "b|    Dim b"}},
      {"  100 Dim a, b", {"a|  100 Dim a", "b|      Dim b"}},
      {"Dim n%, s$", {"n|Dim n%", "s|Dim s$"}},
      {"\tPrivate Const X = 1, Y = 2", {"X|        Private Const X = 1", "Y|        Private Const Y = 2"}},
      {"  Static ReDim Preserve a(5), b(6)", {"a|  Static ReDim Preserve a(5)", "b|  Static ReDim Preserve b(6)"}},
      {"dim A,  B  ,", {"A|dim A", "B|dim B"}},
      {"Dim a: x = 1", {"a|Dim a", "x|x = 1"}},
      {"Retry: Dim i, j", {"Retry|Retry", "i|Dim i", "j|Dim j"}},
      {"x = \"a:b\": Dim c", {"x|x = \"a:b\"", "c|Dim c"}},
      {"Const T = #12:30:00#, U = 1", {"T|Const T = #12:30:00#", "U|Const U = 1"}},
      {"Public Event Changed(ByVal a As Long, b)", {"Changed|Public Event Changed(ByVal a As Long, b)"}},
      {"Private Declare Function F Lib \"k\" (ByVal a As Long, b As Long) As Long",
       {"Declare|Private Declare Function F Lib \"k\" (ByVal a As Long, b As Long) As Long"}},
      {"Call Go(a:=1, b:=2)", {"Call|Call Go(a:=1, b:=2)"}},
      {"", {}},
      {"   \t ", {}},
      {"  ' Dim a, b", {}},
      {"Rem Dim a, b", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Pieces(c.line), c.pieces) << c.line;
}

TEST(OnePerLine, DropsTheCommentWhenCommentsAreRemoved) {
  // A comment kept by the flag is kept whether it starts with ' or with Rem.
  EXPECT_EQ(Pieces("Dim a, b ' counters", true), (std::vector<std::string>{"a|Dim a", "b|Dim b"}));
  EXPECT_EQ(Pieces("Dim a, b Rem counters", false),
            (std::vector<std::string>{"a|Dim a        Rem counters", "b|Dim b"}));
}

TEST(OnePerLine, TellsWhichPiecesDeclareAndWhereTheirLineNumberEnds) {
  std::vector<LinePiece> pieces;
  // "  100 Dim a, b: x = 1" gives three pieces: two declarations of the first statement and one
  // for the statement after the colon.
  ASSERT_EQ(OnePerLine("  100 Dim a, b: x = 1", false, pieces), 3);
  EXPECT_TRUE(pieces[0].Declares && pieces[1].Declares);
  EXPECT_FALSE(pieces[2].Declares);
  // Lead 6 here is two blanks, the three digits and one blank; the second piece has no number, so
  // 0.
  EXPECT_EQ(pieces[0].Lead, 6u);  // "  100 " stays when the piece is commented out
  EXPECT_EQ(pieces[1].Lead, 0u);
  EXPECT_TRUE(pieces[0].FirstStatement && pieces[1].FirstStatement);
  EXPECT_FALSE(pieces[2].FirstStatement);
  EXPECT_FALSE(pieces[0].LoneWord || pieces[2].LoneWord);
  // A label and a one-word statement are both lone words; the comment stays on the label's piece.
  ASSERT_EQ(OnePerLine("Retry: DoEvents ' again", false, pieces), 2);
  EXPECT_TRUE(pieces[0].LoneWord && pieces[1].LoneWord);
  EXPECT_EQ(pieces[0].Text, "Retry        ' again");
  // A line number followed only by a colon becomes a piece of its own whose Lead is its whole
  // length, 5.
  ASSERT_EQ(OnePerLine("  100 : Dim a", false, pieces), 2);
  EXPECT_EQ(pieces[0].Text, "  100");
  EXPECT_EQ(pieces[0].Lead, 5u);
}

// A long line checks that the split keeps each item's bounds and As clause and repeats the keyword
// on every piece.
TEST(OnePerLine, AThousandItemsOnOneLine) {
  std::string line = "Dim v0";
  for (int k = 1; k < 1000; ++k) line += ", v" + std::to_string(k) + "(1, 2) As String";
  std::vector<LinePiece> pieces;
  ASSERT_EQ(OnePerLine(line, false, pieces), 1000);
  EXPECT_EQ(pieces[999].Name, "v999");
  EXPECT_EQ(pieces[999].Text, "Dim v999(1, 2) As String");
}

TEST(SeparatorColons, OnlyColonsBetweenStatements) {
  struct Case {
    const char* code;
    std::vector<std::size_t> colons;
  };
  // Each case lists the colon offsets expected; "d#" is a type suffix, not a date, so 6 is found;
  // an unclosed string hides every later colon.
  const Case cases[] = {
      {"x = 1: y = 2", {5}},
      {"x = \"a:b\": y = 1", {9}},
      {"Call F(a:=1): y", {12}},
      {"Const T = #12:30:00#: y = 1", {20}},
      {"d# = 1: e = #1/1/2000#", {6}},
      {"Open f For Input As #1: x = 1", {22}},
      {"Retry:", {5}},
      {"x = \"unclosed: y", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(SeparatorColons(c.code), c.colons) << c.code;
}

// "  100\t Dim a" gives 2 + 3 + 1 + 1 = 7; a number with nothing after it, or "1e3", gives 0.
TEST(LineNumberLead, ANumberFollowedByAStatement) {
  EXPECT_EQ(LineNumberLead("100 Dim a"), 4u);
  EXPECT_EQ(LineNumberLead("  100\t Dim a"), 7u);
  EXPECT_EQ(LineNumberLead("100"), 0u);
  EXPECT_EQ(LineNumberLead("100 "), 0u);
  EXPECT_EQ(LineNumberLead("Dim a"), 0u);
  EXPECT_EQ(LineNumberLead("1e3 = 2"), 0u);
}

}  // namespace tlx
