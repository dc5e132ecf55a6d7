// Splits a line that declares several items (Dim a, b, c; Private Const
// X = 1, Y = 2; statements joined by colons) into one piece per declared
// item, each a complete declaration line that repeats the line's
// indentation and declaration keywords, so that each item can be handled
// on its own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tlx {

struct LinePiece {
  std::string Name;  // the declared item's name, or the first word of a statement that declares nothing
  std::string Text;  // the full line to write
};

// Fills pieces (cleared first) and returns their number: 0 for a blank line
// or a line that is only a comment. With remove_comments the line's comment
// is dropped; otherwise it stays on the first piece.
int OnePerLine(std::string_view line, bool remove_comments, std::vector<LinePiece>& pieces);

}  // namespace tlx
