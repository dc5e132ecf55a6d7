/*
 * Tests how CcStateOf tracks "#" lines, and also IsCcEnd, CcNeverActive, CcCompatible with and
 * without its memo, and EvaluateExpression. The fixture owns an App, a ScriptedHost, a Project and
 * one CcConditionStack, and a test feeds its lines in order to that one stack, so each expectation
 * depends on the blocks that earlier lines left open. Codes are turned back into condition texts
 * through CcConditionText, so expectations read as conditions and not as table ids.
 */
#include "extract/conditional.h"

#include "app/error_trap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/scripted_host.h"

namespace tlx {

namespace {

// A project whose condition table starts as the project reader leaves it.
struct CcFixture : ::testing::Test {
  App app;
  ScriptedHost host;
  Project project;
  CcConditionStack stack;

  // Record 0 is written directly, then Win16 and Win32 are entered through IsOnTable so that they
  // get codes 1 and 2. The first condition a test enters therefore gets code 3, which the memo
  // test relies on.
  void SetUp() override {
    project.CompileConstantTable.Records[0] = {0, "None", 0};
    Code("Win16");
    Code("Win32");
  }

  // The code of a condition text, entered when new.
  int Code(const std::string& condition) {
    // Entering a text also raises project.CompileConstantCount, which later tests read to bound
    // their loops over codes.
    return IsOnTable(app, host, project.CompileConstantTable, project.CompileConstantCount, condition);
  }

  // The condition text that a line's code names ("" for 0).
  std::string State(std::string line) {
    // Code 0 has no table text, so it is shown as "".
    int code = CcStateOf(app, host, project, stack, line);
    return code == 0 ? "" : std::string(CcConditionText(project, code));
  }

  // The brackets do not mark where a block ends: "[A][B]" is either one block with an #If and an
  // #ElseIf or two nested blocks with one condition each.
  std::string Stack() const {
    std::string joined;
    for (const CcBlock& block : stack.Blocks)
      for (const std::string& c : block.Conditions) joined += "[" + c + "]";
    return joined;
  }
};

}  // namespace

// #Else adds no condition to its block, and #End If removes the block. The stack keeps a spaced
// condition wrapped ("(A And B)") and keeps the spelling it was written in ("debug"). The code's
// text comes from the table, so it is unwrapped and uses the first spelling entered ("DEBUG").
TEST_F(CcFixture, CcStateOfFollowsTheBranchesOfABlock) {
  struct Step {
    std::string line;
    std::string state;  // condition text of the code, "" for 0
    std::string stack;  // stack after the line
  };
  const std::vector<Step> steps = {
      {"#If Win16 Then", "Win16", "[Win16]"},
      {"#Else", "Win32", "[Win16]"},
      {"#End If", "", ""},
      {"#If Not Win32 Then", "Win16", "[Win16]"},
      {"#Else", "Win32", "[Win16]"},
      {"#End If", "", ""},
      {"#If DEBUG Then", "DEBUG", "[DEBUG]"},
      {"#ElseIf TRACE Then", "TRACE", "[DEBUG][TRACE]"},
      {"#Else", "Not (DEBUG OR TRACE)", "[DEBUG][TRACE]"},
      {"#End If", "", ""},
      {"#If A And B Then", "A And B", "[(A And B)]"},
      {"#Else", "Not (A And B)", "[(A And B)]"},
      {"#End If", "", ""},
      {"#If   Version >= 5   Then", "Version >= 5", "[(Version >= 5)]"},
      {"#End If", "", ""},
      {"#if debug then", "DEBUG", "[debug]"},  // the table keeps the first spelling
      {"#END IF", "", ""},
      {"#If Plain", "Plain", "[Plain]"},  // without Then the rest of the line
      {"#End If", "", ""},
      {"#If NoThen", "No", "[No]"},  // "Then" is found inside a word too
      {"#End If", "", ""},
      {"#If Authentic Then", "Authentic", "[Authentic]"},  // the last Then counts
      {"#End If", "", ""},
  };
  // All steps share the fixture's stack, so a step that pops the wrong block throws off every step
  // after it. The streamed line names the step that failed.
  for (const Step& s : steps) {
    EXPECT_EQ(State(s.line), s.state) << s.line;
    EXPECT_EQ(Stack(), s.stack) << s.line;
  }
}

// An inner block joins its condition to the outer branch with " And ", and wraps a spaced
// condition: "Not A" with "X Or Y" gives "Not A And (X Or Y)". Its #ElseIf joins only its own
// condition, so the result is "Not A And Z".
TEST_F(CcFixture, NestedBlocksKeepTheOuterBranch) {
  EXPECT_EQ(State("#If A Then"), "A");
  EXPECT_EQ(State("#If B Then"), "A And B");
  EXPECT_EQ(State("#Else"), "A And Not B");
  EXPECT_EQ(State("#End If"), "A");  // back in the outer branch
  EXPECT_EQ(State("#Const C = 1"), "A");
  EXPECT_EQ(State("#Else"), "Not A");
  EXPECT_EQ(State("#If X Or Y Then"), "Not A And (X Or Y)");
  EXPECT_EQ(State("#ElseIf Z Then"), "Not A And Z");
  EXPECT_EQ(State("#End If"), "Not A");
  EXPECT_EQ(State("#End If"), "");
  EXPECT_EQ(Stack(), "");
}

// Each line is paired with the CcNeverActive answer expected after it. After "#If True" every
// later branch is never compiled. After "#If False" the later branches may be. Inside "#If 0 = 1"
// a nested #If DEBUG and its #End If both stay never compiled, until the outer #End If returns to
// code 0.
TEST_F(CcFixture, BranchesAfterAnAlwaysTrueConditionAreNeverCompiled) {
  std::vector<std::pair<std::string, bool>> lines = {
      {"#If True Then", false}, {"#ElseIf DEBUG Then", true}, {"#Else", true}, {"#End If", false},
      {"#If 1 Then", false},    {"#Else", true},              {"#End If", false},
      {"#If False Then", true}, {"#ElseIf DEBUG Then", false}, {"#Else", false}, {"#End If", false},
      {"#If 0 = 1 Then", true}, {"#If DEBUG Then", true},     {"#End If", true}, {"#End If", false},
  };
  for (const auto& [line, never] : lines) {
    std::string text = line;
    // The raw code is tested, not State, so lines that give code 0 are checked too, and
    // CcNeverActive is false for 0.
    int code = CcStateOf(app, host, project, stack, text);
    EXPECT_EQ(CcNeverActive(project, code), never) << line << ": " << CcConditionText(project, code);
  }
}

// #End If, #Else and #ElseIf without an open block give the base 0 and leave the table's count
// unchanged.
TEST_F(CcFixture, StrayLinesGiveTheBaseAndUnknownOnesKeepTheBranch) {
  int count = project.CompileConstantCount;
  EXPECT_EQ(State("#End If"), "");
  EXPECT_EQ(State("#Else"), "");
  EXPECT_EQ(State("#ElseIf X Then"), "");
  EXPECT_EQ(project.CompileConstantCount, count);  // nothing entered

  EXPECT_EQ(State("#If A Then"), "A");
  // A bare "#", an unknown directive, the one-word "#EndIf" and a "#Const" without a name all keep
  // the code "A" and the open block.
  for (const char* line : {"#", "#Foo Bar", "#EndIf", "#Const"}) EXPECT_EQ(State(line), "A") << line;
  EXPECT_EQ(Stack(), "[A]");
  EXPECT_EQ(State(""), "");  // an empty line ends the block
  EXPECT_EQ(Stack(), "");
  // None of the lines above reported anything through the host.
  EXPECT_TRUE(host.messages.empty());

  // The lines of a declaration or body read apart start in its branch.
  CcConditionStack inside(Code("VBA7"));
  // The stack `inside` has VBA7's code as its base, so an #If joins to it. An #End If with no
  // block open returns that base and not 0.
  std::string line = "#If Win64 Then";
  EXPECT_EQ(CcConditionText(project, CcStateOf(app, host, project, inside, line)), "VBA7 And Win64");
  line = "#End If";
  EXPECT_EQ(CcConditionText(project, CcStateOf(app, host, project, inside, line)), "VBA7");
  line = "#End If";
  EXPECT_EQ(CcConditionText(project, CcStateOf(app, host, project, inside, line)), "VBA7");
}

// Outside a block, #Const lines keep code 0. The name is read up to the next space, so the
// tab-separated "TRACE=0" is entered whole. "debug" matches the existing DEBUG, so only four
// records are held.
TEST_F(CcFixture, ConstLinesEnterTheirName) {
  EXPECT_EQ(State("#Const DEBUG = 1"), "");
  EXPECT_EQ(State("#Const\tTRACE=0"), "");
  EXPECT_EQ(State("#Const debug = 0"), "");
  std::vector<std::string> names;
  for (int k = 1; k <= project.CompileConstantCount; ++k) names.push_back(project.CompileConstantTable.Records[k].Name);
  EXPECT_EQ(names, (std::vector<std::string>{"Win16", "Win32", "DEBUG", "TRACE=0"}));
}

// Leading spaces and the space after "#" are removed from line itself, so a caller sees the joined
// directive after the call.
TEST_F(CcFixture, ASpacedHashIsJoinedAndTheLineRewritten) {
  std::string line = "  #   If X Then";
  int code = CcStateOf(app, host, project, stack, line);
  EXPECT_EQ(line, "#If X Then");
  EXPECT_EQ(CcConditionText(project, code), "X");

  line = "# Else";
  EXPECT_EQ(CcConditionText(project, CcStateOf(app, host, project, stack, line)), "Not X");
  EXPECT_EQ(line, "#Else");
}

// Each level adds " And Ln" to the text of the level outside it. Once all 50 blocks are closed,
// "#Else" has no open block and gives 0.
TEST_F(CcFixture, FiftyLevelsDeep) {
  std::string outer;
  for (int level = 1; level <= 50; ++level) {
    std::string name = "L" + std::to_string(level);
    std::string expected = outer.empty() ? name : outer + " And " + name;
    EXPECT_EQ(State("#If " + name + " Then"), expected);
    if (level < 50) outer = expected;
  }
  EXPECT_EQ(State("#Else"), outer + " And Not L50");
  EXPECT_EQ(State("#End If"), outer);
  for (int level = 2; level <= 50; ++level) State("#End If");
  EXPECT_EQ(stack.Count(), 0);
  EXPECT_EQ(State("#Else"), "");
}

// The 257th #If throws run-time error 28 and opens no block, and the stack stays usable: one #End
// If still pops a level.
TEST_F(CcFixture, NestingDeeperThanTheLimitIsARunTimeError) {
  for (int level = 1; level <= kMaxCcNesting; ++level) State("#If A Then");
  EXPECT_EQ(stack.Count(), kMaxCcNesting);
  try {
    State("#If A Then");
    FAIL() << "no error at level " << kMaxCcNesting + 1;
  } catch (const RunTimeError& error) {
    EXPECT_EQ(error.number(), 28);
  }
  EXPECT_EQ(stack.Count(), kMaxCcNesting);
  State("#End If");
  EXPECT_EQ(stack.Count(), kMaxCcNesting - 1);
}

// Only a first word of exactly "#End", or "#" followed by "End", counts. "#EndIf" is a different
// word, and "End If" has no "#".
TEST(Conditional, IsCcEnd) {
  struct Case {
    const char* line;
    bool end;
  };
  const Case cases[] = {
      {"#End If", true},  {"#end if", true},  {"# End If", true}, {"  #END IF ' done", true},
      {"#End", true},     {"#EndIf", false},  {"#Else", false},   {"#ElseIf X Then", false},
      {"End If", false},  {"#If X Then", false}, {"", false},     {"#", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsCcEnd(c.line), c.end) << c.line;
}

// Code enters each text, so a and b are table codes. Comparisons on one name with different
// constants, such as "Mode = 1" and "Mode = 2", are incompatible, while "Version > 5" and "Version
// = 6" can both hold.
TEST_F(CcFixture, CcCompatibleOverPairsOfConditions) {
  struct Case {
    const char* a;
    const char* b;
    bool compatible;
  };
  const Case cases[] = {
      {"Win16", "Win32", false},
      {"Win32", "Win16", false},
      {"DEBUG", "DEBUG Or TRACE", true},
      {"DEBUG Or TRACE", "DEBUG", true},
      {"DEBUG", "TRACE", true},  // two separate blocks can both be on
      {"A Or B", "B", true},
      {"A And B", "A", true},
      {"A Or B", "B Or C", true},
      {"(A Or B)", "C", true},
      {"Win32", "Win32 Or Mac", true},
      {"Not DEBUG", "DEBUG", false},
      {"Not DEBUG", "TRACE", true},
      {"TRACE", "Not DEBUG", true},
      {"Not (DEBUG OR TRACE)", "OTHER", true},
      {"Not (DEBUG OR TRACE)", "Not DEBUG", true},
      {"Not (DEBUG OR TRACE)", "TRACE", false},
      // A caller in #If True reaches both variants of #If VBA7 / #Else.
      {"True", "VBA7", true},
      {"True", "Not VBA7", true},
      {"VBA7 And Win64", "VBA7 And Not Win64", false},
      {"VBA7 And Not Win64", "Not VBA7", false},
      {"Win32 And Not VBA7", "Not VBA7", true},
      {"Mode = 1", "Mode = 2", false},
      {"Version >= 6", "Version < 6", false},
      {"Version > 5", "Version = 6", true},
  };
  for (const Case& c : cases) {
    int a = Code(c.a), b = Code(c.b);
    EXPECT_EQ(CcCompatible(project, a, b), c.compatible) << c.a << " / " << c.b;
  }
  for (const char* condition : {"Win16", "DEBUG", "Not DEBUG", "Not (DEBUG OR TRACE)"}) {
    int code = Code(condition);
    EXPECT_FALSE(CcNeverActive(project, code)) << condition;
    EXPECT_TRUE(CcCompatible(project, code, code)) << condition;
    EXPECT_TRUE(CcCompatible(project, code, 0)) << condition;
    EXPECT_TRUE(CcCompatible(project, 0, code)) << condition;
  }
  // Code that is never compiled is compatible with nothing.
  for (const char* condition : {"False", "0", "0 = 1", "Not True", "Not (True OR DEBUG)", "Win16 And Win32"}) {
    int code = Code(condition);
    EXPECT_TRUE(CcNeverActive(project, code)) << condition;
    EXPECT_FALSE(CcCompatible(project, code, code)) << condition;
    EXPECT_FALSE(CcCompatible(project, code, 0)) << condition;
    EXPECT_FALSE(CcCompatible(project, 0, code)) << condition;
  }
  EXPECT_TRUE(CcCompatible(project, 0, 0));
}

// Every pair up to one code past the table's count is compared twice against the plain answer, so
// the second round is answered from the memo. The codes entered here are 3 DEBUG, 4 Not DEBUG, 5
// DEBUG Or TRACE, 6 TRACE, 7 A And B and 8 False.
TEST_F(CcFixture, CcCompatibleMemoGivesTheComputedAnswers) {
  for (const char* c : {"DEBUG", "Not DEBUG", "DEBUG Or TRACE", "TRACE", "A And B", "False"}) Code(c);
  CcCompatibleMemo memo;
  for (int round = 0; round < 2; ++round)
    for (int a = 0; a <= project.CompileConstantCount + 1; ++a)
      for (int b = 0; b <= project.CompileConstantCount + 1; ++b)
        EXPECT_EQ(CcCompatible(project, memo, a, b), CcCompatible(project, a, b)) << a << " / " << b;

  // Another run whose table gives the same codes other conditions.
  Project next;
  next.CompileConstantTable.Records[0] = {0, "None", 0};
  for (const char* c : {"Win16", "Win32", "X", "X Or Y"})
    IsOnTable(app, host, next.CompileConstantTable, next.CompileConstantCount, c);
  // Codes 3 and 4 name other texts in next, so switching between the two projects must restart the
  // memo rather than reuse the answer kept for the other project.
  EXPECT_FALSE(CcCompatible(project, memo, 3, 4));  // DEBUG / Not DEBUG
  EXPECT_TRUE(CcCompatible(next, memo, 3, 4));      // X / X Or Y
  EXPECT_FALSE(CcCompatible(project, memo, 3, 4));
  EXPECT_TRUE(CcNeverActive(project, memo, 8));      // False
  EXPECT_FALSE(CcNeverActive(project, memo, 5));
}

TEST(EvaluateExpression, ValuesOfWellFormedExpressions) {
  struct Case {
    const char* text;
    double value;
  };
  const Case cases[] = {
      {"(1 OR 2) AND 3", 3},
      {"2 + 3 * 4", 14},
      {"(2 + 3) * 4", 20},
      {"((1 + 1))", 2},
      {"10 - 4 - 3", 3},
      {"2 * 3 ^ 2", 18},
      {"2^3", 8},
      {"1 / 4", 0.25},
      {"7 MOD 3", 1},
      {"-7 MOD 3", -1},
      {"7 \\ 2", 3},
      {"-7 \\ 2", -3},
      {"6 XOR 3", 5},
      {"6 and 3", 2},
      {"1 Or 2", 3},
      {"&H10 + 1", 17},
      {"2.5 AND 3", 2},  // 2.5 rounds to the even 2
      {"3.5 AND 7", 4},
      {"-5 + 2", -3},
      {"2 * -3", -6},
      {"1\t+\t2", 3},
      {"1+2;", 3},
      {"  4 - 1  ", 3},
      {"7", 0},           // no operator
      {"Flag + 2", 2},    // an unknown word reads 0
      {"3 + 4 + T1", 14},  // "T1" reads the result of operation 1
      {"5 + (1 < 2)", 5},  // True reads 0 when used again
      {"1 = 1", 0},
      {"4 + (1 == 1)", 4},  // == gives no result
      {"5 + ( -1)", 4},
      {"5 + (-1)", 5},  // "(-" stays one word: the term reads 0
      {"(2) + 3", 0},   // after ")" a "+" is read as a sign
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(EvaluateExpression(c.text), c.value) << c.text;
}

// Twenty-one ones make 20 operations and still give 21, while one more operation fails. Ninety
// parentheses on each side fit the 100-entry stack, but two hundred do not. 2147483648 does not
// fit the 32-bit operand that And needs, so that expression fails.
TEST(EvaluateExpression, FailuresGiveZero) {
  std::string twenty = "1", twenty_one, shallow, deep;
  for (int k = 0; k < 20; ++k) twenty += " + 1";
  twenty_one = twenty + " + 1";
  EXPECT_EQ(EvaluateExpression(twenty), 21);
  EXPECT_EQ(EvaluateExpression(twenty_one), 0);
  shallow = std::string(90, '(') + "1 + 1" + std::string(90, ')');
  deep = std::string(200, '(') + "1 + 1" + std::string(200, ')');
  EXPECT_EQ(EvaluateExpression(shallow), 2);
  EXPECT_EQ(EvaluateExpression(deep), 0);
  EXPECT_EQ(EvaluateExpression("2147483647 AND 1"), 1);
  EXPECT_EQ(EvaluateExpression("2147483647 + 1 AND 1"), 0);

  // Unlike an unknown word, which reads 0, "T99" names an operation that was never recorded and
  // fails the whole expression. A negative base with a fractional power also fails.
  for (const char* text : {"1 / 0", "0 / 0", "5 MOD 0", "5 \\ 0", "-2147483648 \\ -1", "1E300 * 1E300",
                           "( -8) ^ 0.5 + 1", "(1 + 2", "1 + 2)", ")1 + 2(", "", ";", "+", "AND", "1 2",
                           "( )", "* 3", "1 + + + ", "T99 + 1", "((((", "))))", "@,@", "1 AND AND 2"})
    EXPECT_EQ(EvaluateExpression(text), 0) << text;
}

}  // namespace tlx
