// The #If blocks of a code file, for a copy that must compile as the
// source does.
//
// FindConditionalBlocks matches the directive lines of a file's code
// section: every "#If" opens a block, "#ElseIf" and "#Else" divide it and
// "#End If" closes it; a block opened inside a branch of another lies in
// that block. A line continued from the line before (a comment ending with
// " _" goes on) is no directive. A block that is never closed, and a
// directive that belongs to no block, make the blocks around them unclosed.
//
// KeepDirectivesBalanced then takes what the copy holds for every line and
// makes each block whole again: a block with code left inside keeps every
// directive as the source wrote it; a block whose code all went (removed
// or commented out) loses its directives too (commented out when any of
// its code was commented out, else removed); a block where nothing was
// changed stays as it is. So the directives of the copy never lose their
// partner, and code is never taken out of its branch.
#pragma once

#include <string_view>
#include <vector>

#include "rewrite/line_table.h"

namespace tlx {

enum DirectiveWord { dirNone = 0, dirIf, dirElseIf, dirElse, dirEndIf, dirConst };

// The directive a line begins with (after blanks): "#If", "# If" written
// apart, "#ElseIf", "#Else", "#End" (If), "#Const"; dirNone for any other line.
DirectiveWord DirectiveOf(std::string_view line);

struct ConditionalBlock {
  std::vector<int> Directives;  // its #If, #ElseIf, #Else and #End If lines, in order
  bool Closed = false;          // its #End If was found, and every block inside it is closed
  int Outer = 0;                // the block it lies in; 0 none
};

struct ConditionalBlocks {
  std::vector<ConditionalBlock> Blocks = std::vector<ConditionalBlock>(1);  // 1-based
  // By line (1-based): the block whose directive the line is, 0 for any
  // other line.
  std::vector<int> DirectiveBlock;
  // By line: the innermost block the line lies in (a directive: its own
  // block), 0 outside every block.
  std::vector<int> Innermost;
};

// The blocks of lines first to the last line of text.
ConditionalBlocks FindConditionalBlocks(std::string_view text, const std::vector<SourceLine>& lines, int first);

// What the copy holds for a source line.
enum LineOutcome : unsigned char {
  outQuiet = 0,   // no code, as in the source (blank, comment)
  outCode,        // code
  outRemoved,     // its code was removed
  outCommented    // its code was commented out
};

// What to do to a directive line so that its block stays whole.
struct DirectiveChange {
  int Line = 0;
  LineOutcome To = outCode;  // outCode: as the source wrote it; outRemoved; outCommented
};

// The directive lines whose outcome must change, given the outcome of every
// line (1-based; changed in place to the outcome after the changes).
std::vector<DirectiveChange> KeepDirectivesBalanced(const ConditionalBlocks& blocks,
                                                    std::vector<LineOutcome>& outcomes);

}  // namespace tlx
