// Trimming and cutting statement texts into pieces.
//
// Declarations list several items separated by commas: "Const A = 1, B =
// "x, y"" cuts only at commas outside string literals, "Dim a(1, 2), b"
// only at commas outside parentheses. These cutters count quotes and
// parentheses once over the text, so a long statement costs one pass.
#pragma once

#include <string_view>
#include <vector>

namespace tlx {

// Spaces and tabs removed at both ends.
std::string_view TrimBlanks(std::string_view text);

// Spaces (not tabs) removed at both ends.
std::string_view TrimSpaces(std::string_view text);

// The pieces between commas outside string literals (as InQuotes at each
// comma would tell). An empty text gives one empty piece.
std::vector<std::string_view> CutOutsideQuotes(std::string_view text);

// The pieces between commas outside parentheses (as InParentheses at each
// comma would tell: before the first "(" every comma cuts; parentheses
// inside string literals do not count).
std::vector<std::string_view> CutOutsideParentheses(std::string_view text);

}  // namespace tlx
