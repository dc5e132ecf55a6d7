// The program's one case-insensitive comparison of names.
//
// Text is bytes in an ANSI code page (mostly Windows-1252). ASCII letters and
// the Windows-1252 Latin letters fold to lower case; other bytes compare by
// value. Sorting and every binary search use CompareNoCase, so the order a
// list is written in and the order it is searched in are always the same.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace tlx {

namespace collate_detail {

struct FoldTables {
  std::array<unsigned char, 256> lower{};
  std::array<unsigned char, 256> upper{};
  constexpr FoldTables() {
    for (int c = 0; c < 256; ++c) lower[c] = upper[c] = static_cast<unsigned char>(c);
    auto pair = [this](int up, int low) {
      lower[up] = static_cast<unsigned char>(low);
      upper[low] = static_cast<unsigned char>(up);
    };
    for (int c = 'A'; c <= 'Z'; ++c) pair(c, c + 32);
    // Windows-1252: À-Þ and à-þ (but × and ÷), Š š, Œ œ, Ž ž, Ÿ ÿ.
    for (int c = 0xC0; c <= 0xDE; ++c)
      if (c != 0xD7) pair(c, c + 32);
    pair(0x8A, 0x9A);
    pair(0x8C, 0x9C);
    pair(0x8E, 0x9E);
    pair(0x9F, 0xFF);
  }
};

// Built by the compiler, so a comparison needs no check that it exists. The
// folding, hashing and equality of names run in the innermost loops of the
// analysis, so they are defined here, where every caller can inline them.
inline constexpr FoldTables kFoldTables;

}  // namespace collate_detail

// The lower-case form of one byte under the program's folding.
inline unsigned char FoldByte(unsigned char c) { return collate_detail::kFoldTables.lower[c]; }

// <0, 0 or >0 as a sorts before, equal to or after b, ignoring case.
int CompareNoCase(std::string_view a, std::string_view b);
inline bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i] && FoldByte(static_cast<unsigned char>(a[i])) != FoldByte(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
bool EndsWithNoCase(std::string_view text, std::string_view suffix);
// 0-based position of the first occurrence of find at or after from, or npos.
size_t FindNoCase(std::string_view text, std::string_view find, size_t from = 0);

std::string ToLowerCopy(std::string_view text);
std::string ToUpperCopy(std::string_view text);

// For hash maps keyed by names; both are transparent, so a map keyed by
// std::string is searched with a string_view without building a key.
struct NoCaseHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const {
    // FNV-1a over the folded bytes.
    size_t h = 1469598103934665603ull;
    for (char c : s) {
      h ^= FoldByte(static_cast<unsigned char>(c));
      h *= 1099511628211ull;
    }
    return h;
  }
};
struct NoCaseEqual {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const { return EqualsNoCase(a, b); }
};
struct NoCaseLess {
  bool operator()(std::string_view a, std::string_view b) const { return CompareNoCase(a, b) < 0; }
};

// True when name matches pattern ("*" any run, "?" one character), without
// regard to case.
bool MatchesWildcard(std::string_view pattern, std::string_view name);

}  // namespace tlx
