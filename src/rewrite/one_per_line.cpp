// One declaration per line. See one_per_line.h.
//
// A line is cut into its statements at the colons that separate them, each
// statement's leading declaration keywords (and a line number) are read,
// and the rest of a declaring statement is cut at the commas that are
// outside parentheses and string literals. Every scan looks at each
// character once, so a line of a thousand items costs one pass.
#include "rewrite/one_per_line.h"

#include <algorithm>
#include <array>

#include "app/app_state.h"
#include "text/collate.h"
#include "text/text_helpers.h"
#include "text/text_pieces.h"

namespace tlx {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsAllDigits(std::string_view word) {
  if (word.empty()) return false;
  for (char c : word)
    if (c < '0' || c > '9') return false;
  return true;
}

// The word that starts text (up to a blank or tab) and the position after it.
std::string_view LeadingWord(std::string_view text) {
  std::size_t end = 0;
  while (end < text.size() && !IsBlank(text[end])) ++end;
  return text.substr(0, end);
}

// The first token of a declaration part: up to a type suffix, a comma, a
// parenthesis, a blank or a tab.
std::string_view DeclaredName(std::string_view part) {
  constexpr std::string_view kDelimiters = "%&@!#$,( \t";
  // [Name] declares Name.
  if (!part.empty() && part.front() == '[') {
    const std::size_t close = part.find(']');
    if (close != std::string_view::npos) return part.substr(1, close - 1);
  }
  return part.substr(0, part.find_first_of(kDelimiters));
}

// The parts of a declaration list between the commas outside parentheses
// and string literals, trimmed; blank parts are left out.
std::vector<std::string_view> DeclarationParts(std::string_view list) {
  std::vector<std::string_view> parts;
  bool quoted = false;
  long depth = 0;
  std::size_t from = 0;
  auto take = [&](std::size_t to) {
    std::string_view part = TrimBlanks(list.substr(from, to - from));
    if (!part.empty()) parts.push_back(part);
    from = to + 1;
  };
  for (std::size_t i = 0; i < list.size(); ++i) {
    const char c = list[i];
    if (c == '"') quoted = !quoted;
    else if (quoted) continue;
    else if (c == '(') ++depth;
    else if (c == ')') --depth;
    else if (c == ',' && depth == 0) take(i);
  }
  take(list.size());
  return parts;
}

}  // namespace

bool IsDeclarationKeyword(std::string_view word) {
  static constexpr std::array<std::string_view, 12> kWords = {"Public", "Private", "Static",     "Global",
                                                              "Dim",    "WithEvents", "Friend", "Implements",
                                                              "Shared", "ReDim",   "Const",      "Preserve"};
  for (std::string_view k : kWords)
    if (EqualsNoCase(word, k)) return true;
  return false;
}

std::vector<std::size_t> SeparatorColons(std::string_view code) {
  std::vector<std::size_t> colons;
  bool quoted = false;
  for (std::size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    if (c == '"') {
      quoted = !quoted;
    } else if (quoted) {
      continue;
    } else if (c == '#') {
      // A date literal (#12:30:00#) opens where a value can start: not right
      // after a name or keyword (a type suffix x#, a file number As #1).
      std::size_t before = i;
      while (before > 0 && IsBlank(code[before - 1])) --before;
      const bool after_value = before > 0 && (IsTokenChar(code[before - 1]) || code[before - 1] == ')');
      const std::size_t close = code.find('#', i + 1);
      if (!after_value && close != std::string_view::npos) i = close;
    } else if (c == ':' && !(i + 1 < code.size() && code[i + 1] == '=')) {
      colons.push_back(i);
    }
  }
  return colons;
}

std::size_t LineNumberLead(std::string_view line) {
  std::size_t start = 0;
  while (start < line.size() && IsBlank(line[start])) ++start;
  std::string_view word = LeadingWord(line.substr(start));
  if (!IsAllDigits(word)) return 0;
  std::size_t end = start + word.size();
  if (end >= line.size()) return 0;
  while (end < line.size() && IsBlank(line[end])) ++end;
  return end < line.size() ? end : 0;
}

int OnePerLine(std::string_view line, bool remove_comments, std::vector<LinePiece>& pieces) {
  pieces.clear();
  std::size_t start = 0;
  int width = 0;
  while (start < line.size() && IsBlank(line[start])) width += line[start++] == '\t' ? TabWidth : 1;
  const std::string_view body = line.substr(start);
  const std::string_view code = StripComment(body);
  if (TrimBlanks(code).empty()) return 0;
  const std::string indent(static_cast<std::size_t>(width), ' ');
  std::string comment;
  if (!remove_comments) {
    std::string_view rest = TrimBlanks(body.substr(code.size()));
    if (!rest.empty()) comment = std::string(TabWidth, ' ') + std::string(rest);
  }

  std::size_t from = 0;
  std::vector<std::size_t> colons = SeparatorColons(code);
  colons.push_back(code.size());
  for (std::size_t colon : colons) {
    std::string_view statement = TrimBlanks(code.substr(from, colon - from));
    const bool first_statement = from == 0;
    from = colon + 1;
    if (statement.empty()) continue;

    // The leading words: declaration keywords and a line number.
    std::string keywords, number;
    std::size_t at = 0;
    while (at < statement.size()) {
      std::string_view word = LeadingWord(statement.substr(at));
      if (IsDeclarationKeyword(word)) keywords += std::string(word) + " ";
      else if (keywords.empty() && number.empty() && IsAllDigits(word)) number = word;
      else break;
      at += word.size();
      while (at < statement.size() && IsBlank(statement[at])) ++at;
    }
    const std::string_view rest = statement.substr(at);
    const std::size_t lead = number.empty() ? 0 : indent.size() + number.size() + 1;

    if (keywords.empty() || rest.empty()) {
      LinePiece piece;
      piece.Name = LeadingWord(rest.empty() ? statement : rest);
      piece.Text = indent + std::string(statement);
      piece.Lead = rest.empty() ? std::min(lead, piece.Text.size()) : lead;  // a line number alone is all lead
      piece.FirstStatement = first_statement;
      piece.LoneWord = number.empty() && statement.find_first_of(" \t") == std::string_view::npos;
      pieces.push_back(std::move(piece));
      continue;
    }
    bool first_part = true;
    for (std::string_view part : DeclarationParts(rest)) {
      LinePiece piece;
      piece.Declares = true;
      piece.FirstStatement = first_statement;
      piece.Name = DeclaredName(part);
      // An event's name follows the word Event.
      if (EqualsNoCase(piece.Name, "Event")) piece.Name = DeclaredName(TrimBlanks(part.substr(5)));
      piece.Text = indent;
      if (!number.empty()) {
        piece.Text += first_part ? number + " " : std::string(number.size() + 1, ' ');
        if (first_part) piece.Lead = lead;
      }
      piece.Text += keywords;
      piece.Text += part;
      first_part = false;
      pieces.push_back(std::move(piece));
    }
  }
  if (!pieces.empty() && !comment.empty()) pieces.front().Text += comment;
  return static_cast<int>(pieces.size());
}

}  // namespace tlx
