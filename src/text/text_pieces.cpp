// Trimming and cutting statement texts into pieces (see text_pieces.h).
#include "text/text_pieces.h"

namespace tlx {

namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
}  // namespace

std::string_view TrimBlanks(std::string_view text) {
  std::size_t a = 0, b = text.size();
  while (a < b && IsBlank(text[a])) ++a;
  while (b > a && IsBlank(text[b - 1])) --b;
  return text.substr(a, b - a);
}

std::string_view TrimSpaces(std::string_view text) {
  std::size_t a = 0, b = text.size();
  while (a < b && text[a] == ' ') ++a;
  while (b > a && text[b - 1] == ' ') --b;
  return text.substr(a, b - a);
}

// Each quote flips the state, so a doubled quote inside a literal flips twice and stays inside;
// pieces keep their blanks, e.g. A = "x, y", B gives A = "x, y" and " B".
std::vector<std::string_view> CutOutsideQuotes(std::string_view text) {
  std::vector<std::string_view> pieces;
  bool quoted = false;
  std::size_t from = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '"') quoted = !quoted;
    else if (text[i] == ',' && !quoted) {
      pieces.push_back(text.substr(from, i - from));
      from = i + 1;
    }
  }
  // The tail after the last cutting comma is always added, so n cutting commas give n+1 pieces.
  pieces.push_back(text.substr(from));
  return pieces;
}

std::vector<std::string_view> CutOutsideParentheses(std::string_view text) {
  std::vector<std::string_view> pieces;
  bool quoted = false, opened = false;
  long depth = 0;
  std::size_t from = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // A comma cuts unless a "(" has been seen and depth is nonzero: in Dim a(1, 2), b the first
    // comma is at depth 1 and the second at 0, giving "Dim a(1, 2)" and " b".
    if (c == ',' && !(opened && depth != 0)) {
      pieces.push_back(text.substr(from, i - from));
      from = i + 1;
      continue;
    }
    // Any "(" sets opened, quoted or not, while only unquoted ones change depth.
    if (c == '(') opened = true;
    if (c == '"') quoted = !quoted;
    else if (!quoted && c == '(') ++depth;
    else if (!quoted && c == ')') --depth;
  }
  pieces.push_back(text.substr(from));
  return pieces;
}

}  // namespace tlx
