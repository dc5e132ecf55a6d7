// The program's one case-insensitive comparison of names.
//
// Text is bytes in an ANSI code page (mostly Windows-1252). ASCII letters and
// the Windows-1252 Latin letters fold to lower case; other bytes compare by
// value. Sorting and every binary search use CompareNoCase, so the order a
// list is written in and the order it is searched in are always the same.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tlx {

// The lower-case form of one byte under the program's folding.
unsigned char FoldByte(unsigned char c);

// <0, 0 or >0 as a sorts before, equal to or after b, ignoring case.
int CompareNoCase(std::string_view a, std::string_view b);
bool EqualsNoCase(std::string_view a, std::string_view b);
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
  size_t operator()(std::string_view s) const;
};
struct NoCaseEqual {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const { return EqualsNoCase(a, b); }
};
struct NoCaseLess {
  bool operator()(std::string_view a, std::string_view b) const { return CompareNoCase(a, b) < 0; }
};

}  // namespace tlx
