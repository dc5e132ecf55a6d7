/*
 * Tests directive recognition, block matching, and the balancing of directive outcomes. Check
 * turns a compact case description into source text plus per-line outcomes. It runs
 * FindConditionalBlocks and then KeepDirectivesBalanced over that text, and compares every line's
 * final outcome with the expected one. The last test shows that lines before the requested first
 * line are ignored, which can leave later directives without a block.
 */
#include "rewrite/conditional_blocks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tlx {

namespace {

TEST(DirectiveOfTest, ReadsTheDirectiveWord) {
  struct Case {
    const char* line;
    DirectiveWord word;
  };
  // The cases cover a blank between "#" and the word, any letter case, a trailing comment, a
  // longer word that only starts with "If", a commented-out directive, a line without "#", and an
  // empty line.
  const Case cases[] = {
      {"#If VBA7 Then", dirIf},         {"  # if Win64 Then", dirIf},   {"#ElseIf Win32 Then", dirElseIf},
      {"#Else", dirElse},               {"\t#Else ' other", dirElse},   {"#End If", dirEndIf},
      {"#EndIf", dirEndIf},             {"#Const DEBUG = 1", dirConst}, {"#Iffy", dirNone},
      {"' #If VBA7 Then", dirNone},     {"If x Then", dirNone},         {"", dirNone},
  };
  for (const Case& c : cases) EXPECT_EQ(DirectiveOf(c.line), c.word) << c.line;
}

// Each case is a code section, one line per entry; the first character of
// an entry is what the copy holds for the line before the blocks are made
// whole (c code, r removed, m commented out, q no code), the second what it
// must hold after (a space: unchanged), the rest the line.
struct Case {
  const char* name;
  std::vector<const char*> lines;
};

// Each entry's first two characters are codes and the rest is source text; the entries are joined
// with "\r\n" into one code section.
void Check(const Case& c) {
  std::string text;
  // Both vectors start with one element for index 0, so entry k of the case lands at index k,
  // matching the 1-based line numbers.
  std::vector<LineOutcome> outcomes(1), expected(1);
  auto outcome = [](char code) {
    switch (code) {
      case 'c': return outCode;
      case 'r': return outRemoved;
      case 'm': return outCommented;
      default: return outQuiet;
    }
  };
  for (const char* line : c.lines) {
    text += std::string(line + 2) + "\r\n";
    outcomes.push_back(outcome(line[0]));
    // A space as the second code means the line must end with the outcome it started with.
    expected.push_back(line[1] == ' ' ? outcome(line[0]) : outcome(line[1]));
  }
  const std::vector<SourceLine> lines = SplitSourceLines(text);
  const ConditionalBlocks blocks = FindConditionalBlocks(text, lines, 1);
  // The change list is checked against the untouched outcomes, so balancing runs on a copy.
  std::vector<LineOutcome> got = outcomes;
  const std::vector<DirectiveChange> changes = KeepDirectivesBalanced(blocks, got);
  for (std::size_t k = 1; k < expected.size(); ++k) EXPECT_EQ(got[k], expected[k]) << c.name << ", line " << k;
  for (const DirectiveChange& change : changes) {
    // Every reported change must alter the starting outcome and fall on a directive line.
    EXPECT_NE(outcomes[static_cast<std::size_t>(change.Line)], change.To) << c.name;
    EXPECT_NE(blocks.DirectiveBlock[static_cast<std::size_t>(change.Line)], 0) << c.name << ": not a directive";
  }
}

TEST(KeepDirectivesBalancedTest, EveryBlockWhole) {
  const Case cases[] = {
      {"a procedure removed with its directives stays removed",
       {"rr#If VBA7 Then", "rrPrivate Function F(ByVal h As LongPtr) As LongPtr", "rr#Else",
        "rrPrivate Function F(ByVal h As Long) As Long", "rr#End If", "rr    F = h", "rrEnd Function"}},
      {"directives left as they were go with the code they held",
       {"cr#If VBA7 Then", "r Private Function F(ByVal h As LongPtr) As LongPtr", "cr#Else",
        "r Private Function F(ByVal h As Long) As Long", "cr#End If", "r     F = h", "r End Function"}},
      {"commented out with the code they held",
       {"cm#If Win64 Then", "m Private Declare PtrSafe Function A Lib \"k\" () As LongPtr", "cm#Else",
        "m Private Declare Function A Lib \"k\" () As Long", "cm#End If"}},
      {"removed and commented out code: the directives are commented out",
       {"cm#If Win64 Then", "r Private Const A = 1", "cm#Else", "m Private Const A = 2", "cm#End If"}},
      {"code left inside keeps every directive",
       {"rc#If VBA7 Then", "c Private Declare PtrSafe Function A Lib \"k\" () As Long",
        "r Private Sub Idle(ByVal h As LongPtr)", "rc#Else", "c Private Declare Function A Lib \"k\" () As Long",
        "r Private Sub Idle(ByVal h As Long)", "rc#End If", "r     Debug.Print h", "r End Sub"}},
      {"nothing changed inside: the block stays",
       {"c #If DEBUG Then", "q ' only a note", "c #End If"}},
      {"an inner block emptied, the outer one holding code",
       {"c #If A Then", "cr  #If B Then", "r     x = 1", "cr  #End If", "c     y = 1", "c #End If"}},
      {"an inner block kept keeps the outer one",
       {"rc#If A Then", "rc  #If B Then", "c     x = 1", "rc  #End If", "rc#End If"}},
      {"#ElseIf branches",
       {"cr#If A Then", "r Const X = 1", "cr#ElseIf B Then", "r Const X = 2", "cr#Else", "r Const X = 3", "cr#End If"}},
      {"a block never closed stays as written", {"rc#If A Then", "r Const X = 1"}},
      {"a directive of no block stays as written", {"r Const X = 1", "rc#End If", "r Const Y = 2"}},
      {"a comment continued with \" _\" holds no directive",
       {"cr#If A Then", "q ' a note _", "r #If B Then", "r Const X = 1", "cr#End If"}},
  };
  for (const Case& c : cases) Check(c);
}

// Only the lines from the first one asked for are read.
TEST(FindConditionalBlocksTest, FromTheCodeSection) {
  // The text has one "#End If" more than it has "#If".
  const std::string text = "#If A Then\r\nx\r\n#End If\r\n#End If\r\n";
  const std::vector<SourceLine> lines = SplitSourceLines(text);
  const ConditionalBlocks from_two = FindConditionalBlocks(text, lines, 2);
  ASSERT_EQ(from_two.Blocks.size(), 3u);  // two directives of no block
  EXPECT_FALSE(from_two.Blocks[1].Closed);
  const ConditionalBlocks all = FindConditionalBlocks(text, lines, 1);
  EXPECT_TRUE(all.Blocks[1].Closed);
  EXPECT_EQ(all.Blocks[1].Directives, (std::vector<int>{1, 3}));
  EXPECT_EQ(all.Innermost[2], 1);
  EXPECT_EQ(all.DirectiveBlock[2], 0);
}

}  // namespace

}  // namespace tlx
