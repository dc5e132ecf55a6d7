// Conditions of #If lines read as Visual Basic reads them: can a condition
// hold in some configuration of the project?
//
// A condition is an expression over numbers, True (-1), False (0) and named
// compile constants (VBA7, Win64, DEBUG, the CondComp names ...), with the
// operators of the language in its precedence order:
//
//   Imp < Eqv < Xor < Or < And < Not < = <> < > <= >= < + - < Mod < \ < * /
//   < unary - < ^
//
// Comparisons give -1 or 0; And Or Xor Eqv Imp work bit by bit on whole
// numbers, as the compiler does; Not is read as the negation of a truth
// value (-1 for 0, else 0), since the #Else of "#If c" is written "Not c"
// and is taken exactly when c is 0. A Not written in an #If or #ElseIf line
// works bit by bit, as the compiler does it ("Not 1" is -2, which holds):
// such a Not is held as kBitNot, which CcShownText shows as "Not". A named constant may take any value, except
// that Win16 and Win32 are each other's negation. CcMayHold tries the values
// that can change the outcome: 0, -1 and each number of the text with its
// neighbours; an expression it cannot read, or one with too many named
// constants to try, is taken as one that may hold. So a "no" is certain:
// "False", "0", "0 = 1", "Not True", "Win16 And Win32", "A And Not A".
#pragma once

#include <string>
#include <string_view>

namespace tlx {

// The word a Not written in a condition is held as: "Not" and a unit
// separator, so that it never meets the "Not" of an #Else.
inline constexpr std::string_view kBitNot = "Not\x1f";

// The condition with every Not word written in it held as kBitNot.
std::string WithBitNots(std::string_view condition);

// A held condition as the person wrote it: kBitNot shown as "Not".
std::string CcShownText(std::string_view condition);

// False only when condition is false in every configuration.
bool CcMayHold(std::string_view condition);

// Whether the two conditions can hold together (both when they may).
bool CcMayHoldTogether(std::string_view a, std::string_view b);

}  // namespace tlx
