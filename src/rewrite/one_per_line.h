// Splits a line that declares several items (Dim a, b, c; Private Const
// X = 1, Y = 2; statements joined by colons) into one piece per declared
// item, each a complete declaration line that repeats the line's
// indentation and declaration keywords, so that each item can be handled
// on its own.
//
// Also the small statement scanners the handling decision shares with it:
// where the colons that separate statements are, and whether a word is a
// declaration keyword.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tlx {

struct LinePiece {
  std::string Name;  // the declared item's name, or the first word of a statement that declares nothing
  std::string Text;  // the full line to write
  // The first Lead bytes of Text are the indentation, a line number and the
  // blank after it: a line number stays in front when the piece is
  // commented out or dropped (a GoTo may jump to it). 0 without a number.
  std::size_t Lead = 0;
  bool Declares = false;  // the piece came from a statement with declaration keywords
  bool FirstStatement = false;  // the piece stands for the line's first statement
  bool LoneWord = false;  // the statement is one word (a label, or a statement such as DoEvents)
};

// Fills pieces (cleared first) and returns their number: 0 for a blank line
// or a line that is only a comment. With remove_comments the line's comment
// is dropped; otherwise it stays on the first piece.
int OnePerLine(std::string_view line, bool remove_comments, std::vector<LinePiece>& pieces);

// The 0-based positions of the colons in code (a line without its comment)
// that separate statements: outside string and date literals, not the colon
// of a named argument (":=").
std::vector<std::size_t> SeparatorColons(std::string_view code);

// Whether word is one of the words a declaration statement starts with and
// OnePerLine repeats on each piece: Public Private Static Global Dim
// WithEvents Friend Implements Shared ReDim Const Preserve (any case).
bool IsDeclarationKeyword(std::string_view word);

// The length of the indentation, line number and blanks that start the
// line, when its first word is a line number followed by more text; 0
// otherwise.
std::size_t LineNumberLead(std::string_view line);

}  // namespace tlx
