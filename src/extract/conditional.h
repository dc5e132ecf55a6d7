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
//   #If c Then / #ElseIf c Then   the code of c; c is pushed on the stack
//   #Else                         the code of "Not c" (one stacked condition)
//                                 or "Not (c1 OR c2 ...)" (several)
//   #End ...                      0, and the whole stack is emptied
//   #Const name = ...             0; name is entered in the table
//
// "Not Win16" is written "Win32" and "Not Win32" "Win16". Nested blocks are
// not tracked one by one: an inner #End If empties the stack, so the lines
// after it get 0 even inside the outer block. Lines that fit no rule (an
// #ElseIf or #Else without an open #If, an unknown directive) give 0 and
// leave the stack alone.
//
// CcCompatible gives each distinct operand word of the two conditions a bit
// (1, 2, 4, ...), writes both conditions with those numbers and evaluates
// "(A) And (B)" with EvaluateExpression; a condition that begins with Not is
// first evaluated and complemented. The evaluator's spacing rule keeps the
// "(" of "(-5)" joined to the sign, so such a term reads as an unknown word:
// a condition beginning with Not is compatible only with itself and with 0.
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

// The conditions of the current #If / #ElseIf chain, innermost last. A
// condition that holds a space is kept wrapped in "(" and ")".
struct CcConditionStack {
  std::vector<std::string> Conditions;
  int Count() const { return static_cast<int>(Conditions.size()); }
};

// Results of CcCompatible kept per ordered pair of codes. Each result is
// kept together with the condition texts it was computed from; when a
// table's text for a code differs from the one kept (a new run, another
// project), the memo starts afresh, so its answers are always those of the
// computation itself.
struct CcCompatibleMemo {
  std::vector<std::optional<std::string>> Texts;  // by code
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

// Whether code under conditions a and b can be active together. True when
// either is 0 or they are equal.
bool CcCompatible(const Project& project, int a, int b);
// The same answer, kept in memo for the next call with the same pair.
bool CcCompatible(const Project& project, CcCompatibleMemo& memo, int a, int b);

// The value of a numeric expression; 0 on any failure and for an
// expression without an operator.
double EvaluateExpression(std::string_view text);

}  // namespace tlx
