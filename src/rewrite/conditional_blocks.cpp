// The #If blocks of a code file. See conditional_blocks.h.
#include "rewrite/conditional_blocks.h"

#include <algorithm>
#include <climits>

#include "text/collate.h"
#include "text/text_helpers.h"
#include "text/text_pieces.h"

namespace tlx {

namespace {

// Only space and tab count as blanks, both for the gap after "#" and for the blank needed before a
// continuing "_".
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// True when the line ends with " _": the next line goes on with it.
bool Continues(std::string_view line) {
  // The line is trimmed first, so "x _  " continues. "x_" does not, because "_" must follow a
  // blank, and a lone "_" is too short to count.
  const std::string_view t = TrimBlanks(line);
  return t.size() >= 2 && t.back() == '_' && IsBlank(t[t.size() - 2]);
}

}  // namespace

DirectiveWord DirectiveOf(std::string_view line) {
  line = TrimBlanks(line);
  if (line.empty() || line.front() != '#') return dirNone;
  // Blanks between "#" and the word are skipped, so "# If" reads as "If".
  std::size_t at = 1;
  while (at < line.size() && IsBlank(line[at])) ++at;
  std::size_t end = at;
  while (end < line.size() && IsTokenChar(line[end])) ++end;
  // The word stops at the first non-token character. So "#End If" yields "End", which maps to
  // dirEndIf, while "#Iffy" yields "Iffy", which matches nothing.
  const std::string_view word = line.substr(at, end - at);
  if (EqualsNoCase(word, "If")) return dirIf;
  if (EqualsNoCase(word, "ElseIf")) return dirElseIf;
  if (EqualsNoCase(word, "Else")) return dirElse;
  if (EqualsNoCase(word, "End") || EqualsNoCase(word, "EndIf")) return dirEndIf;
  if (EqualsNoCase(word, "Const")) return dirConst;
  return dirNone;
}

ConditionalBlocks FindConditionalBlocks(std::string_view text, const std::vector<SourceLine>& lines, int first) {
  ConditionalBlocks b;
  b.DirectiveBlock.assign(lines.size(), 0);
  b.Innermost.assign(lines.size(), 0);
  std::vector<int> open;
  bool continued = false;  // the line before ends with " _"
  for (int i = std::max(first, 1); i < static_cast<int>(lines.size()); ++i) {
    const SourceLine& l = lines[static_cast<std::size_t>(i)];
    const std::string_view line = text.substr(static_cast<std::size_t>(l.Start), static_cast<std::size_t>(l.Length));
    // A line continued from the one before is never a directive. Its own trailing " _" is still
    // read on the next line, so a whole chain of continued lines is skipped.
    const DirectiveWord word = continued ? dirNone : DirectiveOf(line);
    continued = Continues(line);
    if (word == dirIf) {
      ConditionalBlock block;
      block.Outer = open.empty() ? 0 : open.back();
      b.Blocks.push_back(block);
      // Blocks[0] is a placeholder, so the new block's index is size minus one. That block then
      // becomes the top of the open stack.
      open.push_back(static_cast<int>(b.Blocks.size()) - 1);
    } else if (word == dirElseIf || word == dirElse || word == dirEndIf) {
      if (open.empty()) {
        // A directive of no block: a block of its own that never closes,
        // so that it stays as it is.
        b.Blocks.emplace_back();
        // The orphan is never pushed onto the open stack and keeps Closed false, so later lines
        // are not attributed to it.
        b.Blocks.back().Directives.push_back(i);
        b.DirectiveBlock[static_cast<std::size_t>(i)] = static_cast<int>(b.Blocks.size()) - 1;
        continue;
      }
    } else {
      // Ordinary lines and "#Const" lines only record the innermost open block, or 0 when no block
      // is open.
      b.Innermost[static_cast<std::size_t>(i)] = open.empty() ? 0 : open.back();
      continue;
    }
    // For "#If" the top of the stack is the block just opened, so its "#If" line becomes its first
    // directive.
    const int k = open.back();
    b.Blocks[static_cast<std::size_t>(k)].Directives.push_back(i);
    b.DirectiveBlock[static_cast<std::size_t>(i)] = k;
    b.Innermost[static_cast<std::size_t>(i)] = k;
    if (word == dirEndIf) {
      b.Blocks[static_cast<std::size_t>(k)].Closed = true;
      // Popping here makes the lines after "#End If" belong to the enclosing block again.
      open.pop_back();
    }
  }
  return b;
}

std::vector<DirectiveChange> KeepDirectivesBalanced(const ConditionalBlocks& blocks,
                                                    std::vector<LineOutcome>& outcomes) {
  std::vector<DirectiveChange> changes;
  // A change is recorded only when the outcome really differs. Outcomes are updated in place, so
  // an outer block processed later sees the new outcomes of its inner blocks' directives.
  auto change = [&](int line, LineOutcome to) {
    LineOutcome& now = outcomes[static_cast<std::size_t>(line)];
    if (now == to) return;
    now = to;
    changes.push_back({line, to});
  };
  // Inner blocks first: they close before the blocks around them. Blocks
  // never closed first of all.
  std::vector<int> order;
  for (int k = 1; k < static_cast<int>(blocks.Blocks.size()); ++k)
    if (!blocks.Blocks[static_cast<std::size_t>(k)].Directives.empty()) order.push_back(k);
  auto closing = [&](int k) {
    const ConditionalBlock& b = blocks.Blocks[static_cast<std::size_t>(k)];
    // Unclosed blocks sort to INT_MIN and come first. Closed blocks are ordered by their "#End If"
    // line, which puts an inner block before the block around it. The stable sort keeps creation
    // order among ties.
    return b.Closed ? b.Directives.back() : INT_MIN;
  };
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return closing(a) < closing(b); });

  for (const int k : order) {
    const ConditionalBlock& block = blocks.Blocks[static_cast<std::size_t>(k)];
    // An unclosed block starts with code set, so the scan is skipped and every one of its
    // directives is set back to code.
    bool code = !block.Closed, decided = false, commented = false;
    for (int line = block.Directives.front(); line <= block.Directives.back() && !code; ++line) {
      const LineOutcome o = outcomes[static_cast<std::size_t>(line)];
      const bool own = blocks.DirectiveBlock[static_cast<std::size_t>(line)] == k;
      // The block's own directives never count as code, but directives of an inner block that was
      // kept do. That is how a kept inner block keeps the outer one.
      if (o == outCode && !own) code = true;
      // The scan stops at the first code line, so decided and commented are only complete when no
      // code was found.
      decided = decided || o == outRemoved || o == outCommented;
      commented = commented || o == outCommented;
    }
    for (const int line : block.Directives) {
      const LineOutcome o = outcomes[static_cast<std::size_t>(line)];
      // Code left inside: every directive as written. All code gone: the
      // directives go the same way.
      if (code && o != outCode) change(line, outCode);
      else if (!code && decided && o == outCode) change(line, commented ? outCommented : outRemoved);
    }
  }
  return changes;
}

}  // namespace tlx
