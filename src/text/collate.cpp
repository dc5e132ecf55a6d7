// Case folding and comparison of names. See collate.h.
#include "text/collate.h"

#include <array>
#include <cstring>

namespace tlx {

namespace {

const collate_detail::FoldTables& Tables() { return collate_detail::kFoldTables; }

}  // namespace

int CompareNoCase(std::string_view a, std::string_view b) {
  const auto& low = Tables().lower;
  size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    if (a[i] == b[i]) continue;  // equal bytes fold alike
    unsigned char x = low[static_cast<unsigned char>(a[i])];
    unsigned char y = low[static_cast<unsigned char>(b[i])];
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && EqualsNoCase(text.substr(text.size() - suffix.size()), suffix);
}

size_t FindNoCase(std::string_view text, std::string_view find, size_t from) {
  if (find.empty()) return from <= text.size() ? from : std::string_view::npos;
  if (text.size() < find.size()) return std::string_view::npos;
  const auto& low = Tables().lower;
  unsigned char first = low[static_cast<unsigned char>(find[0])];
  const size_t last = text.size() - find.size();  // the last place the text may start
  if (Tables().upper[first] == first) {
    // Only one byte folds to the first character: jump from one to the next.
    for (size_t i = from; i <= last; ++i) {
      const void* at = std::memchr(text.data() + i, first, last - i + 1);
      if (at == nullptr) break;
      i = static_cast<size_t>(static_cast<const char*>(at) - text.data());
      if (CompareNoCase(text.substr(i, find.size()), find) == 0) return i;
    }
    return std::string_view::npos;
  }
  for (size_t i = from; i <= last; ++i) {
    if (low[static_cast<unsigned char>(text[i])] != first) continue;
    if (CompareNoCase(text.substr(i, find.size()), find) == 0) return i;
  }
  return std::string_view::npos;
}

std::string ToLowerCopy(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(Tables().lower[static_cast<unsigned char>(c)]);
  return out;
}

std::string ToUpperCopy(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(Tables().upper[static_cast<unsigned char>(c)]);
  return out;
}

namespace {

bool SameLetter(char a, char b) { return CompareNoCase(std::string_view(&a, 1), std::string_view(&b, 1)) == 0; }

}  // namespace

bool MatchesWildcard(std::string_view pattern, std::string_view name) {
  // The last "*" seen and the place in name it stood for when the rest
  // failed to match: on a mismatch that "*" takes one character more.
  std::size_t p = 0, n = 0, star = std::string_view::npos, star_n = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      star_n = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || SameLetter(pattern[p], name[n]))) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++star_n;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace tlx
