// Small text helpers shared by the report sections: fields of a fixed
// width, trimmed lines and numbers as the report converts them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tlx {

// text filled with blanks to width; longer text stays whole.
inline std::string LeftAligned(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}
// Appends text to out, filled with blanks to width, without a copy between:
// the field is added as blanks in one step and the text copied over them.
inline void AppendLeftAligned(std::string& out, std::string_view text, std::size_t width) {
  const std::size_t at = out.size();
  out.append(text.size() < width ? width : text.size(), ' ');
  text.copy(out.data() + at, text.size());
}
inline std::string RightAligned(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}
// text in a field of exactly width characters: filled with blanks, or cut.
inline std::string Field(const std::string& text, std::size_t width) {
  std::string field = text.substr(0, width);
  field.resize(width, ' ');
  return field;
}
inline std::string RightTrimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}
// Appends text to out without its trailing blanks.
inline void AppendRightTrimmed(std::string& out, const std::string& text) {
  const std::size_t last = text.find_last_not_of(' ');
  if (last != std::string::npos) out.append(text, 0, last + 1);
}
// A count as the program converts numbers to text: a leading blank for the
// sign of a number that is not negative.
inline std::string Counted(std::int64_t n) { return n < 0 ? std::to_string(n) : " " + std::to_string(n); }

}  // namespace tlx
