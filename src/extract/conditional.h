// Conditional compilation: the branch codes of #If blocks.
//
// The analyser does not decide which branch of an #If block is active.
// Instead every declaration and statement is stamped with a code (its
// CcState) that names the condition of the branch it stands in, and two codes
// can later be tested for compatibility: can code under both conditions be
// active at the same time? The look-ups use that test to choose, among
// namesakes, the variant that fits the caller's branch.
//
// A CcState is the id of a condition text in the project's
// CompileConstantTable, a name list kept by IsOnTable: record 0 "None"
// (never referred to), 1 "Win16", 2 "Win32", then the project's CondComp
// names, then the #Const names and the conditions met in code, appended when
// new. 0 means no condition.
//
// CcStateOf reads one "#" line and returns the code in force after it:
//
//   #If c Then       the code of c; a new block is opened
//   #ElseIf c Then   the code of c (of "Not (c1 OR ...) And c" when an
//                    earlier condition of the block holds always)
//   #Else            the code of "Not c" (one condition in the block) or
//                    "Not (c1 OR c2 ...)" (several)
//   #End ...         the code in force where the block opened
//   #Const name ...  unchanged; name is entered in the table
//
// "Not Win16" is written "Win32" and "Not Win32" "Win16". A block opened
// inside a branch of another joins the outer branch's condition with And
// ("VBA7 And Win64", "VBA7 And Not Win64"), so nested blocks and the lines
// after an inner #End If keep the outer branch; outside every block the
// code is the stack's base (0, or the branch of the declaration or
// procedure whose lines are read). Lines that fit no rule (an #ElseIf or
// #Else without an open #If, an unknown directive) leave the code as it is.
//
// A branch whose condition is false in every configuration ("#If False",
// "#If 0", "#If 0 = 1", the #Else of "#If True", and everything inside such
// a branch) is never compiled: CcNeverActive tells so, and such code is
// compatible with nothing, not even with code outside any block.
//
// CcCompatible(a, b) is true when some configuration makes both conditions
// hold (cc_condition.h): "DEBUG" and "TRACE" are, "Not DEBUG" and "DEBUG"
// are not, nor are "Win16" and "Win32".
//
// EvaluateExpression is a small operator-precedence evaluator over numbers:
// comparisons (whose True/False results read as 0 when used again), And, Or,
// Xor, Not on 32-bit integers, + - * / ^ on doubles, Mod and \ on 32-bit
// integers. It records at most 20 operations on a stack of at most 100
// entries; any failure (division by zero, overflow, unbalanced parentheses,
// malformed input) gives 0, and so does an expression without an operator.
//
// The condition stack and the compatibility memo are plain records that the
// caller owns: the stack for the lines it reads in order, the memo for the
// whole run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/host.h"
#include "project/project.h"

namespace tlx {

struct App;

// One open #If block: the code in force where it opened and the
// conditions of its #If and #ElseIf lines so far. A condition that holds a
// space is kept wrapped in "(" and ")".
struct CcBlock {
  int Outer = 0;
  std::vector<std::string> Conditions;
  int Checked = 0;     // how many of them were checked for holding always
  bool Taken = false;  // one of those holds always: later branches never compile
};

// The open blocks of the lines read so far, innermost last. Base is the code
// in force outside them: 0 for a whole file, the enclosing declaration's or
// procedure's code for the lines of an enum, a type or a body.
// The deepest nesting of #If blocks a file may have; CcStateOf throws run-time
// error 28 ("Out of stack space") at an #If one level deeper.
constexpr int kMaxCcNesting = 256;

struct CcConditionStack {
  explicit CcConditionStack(int base = 0) : Base(base), Current(base) {}
  std::vector<CcBlock> Blocks;
  int Base = 0;
  int Current = 0;  // the code the last line left in force
  int Count() const { return static_cast<int>(Blocks.size()); }
};

// Results of CcCompatible kept per ordered pair of codes. Each result is
// kept together with the condition texts it was computed from; when a
// table's text for a code differs from the one kept (a new run, another
// project), the memo starts afresh, so its answers are always those of the
// computation itself.
struct CcCompatibleMemo {
  std::vector<std::optional<std::string>> Texts;  // by code
  std::vector<std::int8_t> Never;                 // by code: -1 not known yet, 1 never compiled, 0 may be
  std::unordered_map<std::uint64_t, bool> Results;
};

// The code in force from a "#" line on (see above). "# If" is read as
// "#If": line is then rewritten as "#" and its trimmed rest. Condition texts
// and #Const names are entered in project.CompileConstantTable through
// IsOnTable (whose Abort gives id 0).
int CcStateOf(App& app, Host& host, Project& project, CcConditionStack& stack, std::string& line);

// True when the first word of line is #End (also written "# End").
bool IsCcEnd(std::string_view line);

// The condition text of a code; empty for a code the table does not hold.
std::string_view CcConditionText(const Project& project, int code);

// Whether code under the condition of code can never be compiled (see
// above). False for 0 and for a code the table does not hold.
bool CcNeverActive(const Project& project, int code);
bool CcNeverActive(const Project& project, CcCompatibleMemo& memo, int code);

// Whether code under conditions a and b can be active together. True when
// both are 0, or when neither is never compiled and either is 0 or they are
// equal.
bool CcCompatible(const Project& project, int a, int b);
// The same answer, kept in memo for the next call with the same pair.
bool CcCompatible(const Project& project, CcCompatibleMemo& memo, int a, int b);

// The value of a numeric expression; 0 on any failure and for an
// expression without an operator.
double EvaluateExpression(std::string_view text);

}  // namespace tlx
