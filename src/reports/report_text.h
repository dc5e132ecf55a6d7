// Small text helpers shared by the report sections: fields of a fixed
// width, trimmed lines and numbers as the report converts them.
#pragma once

#include <charconv>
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
// Appends n as FormatThousands writes it ("-1,234,567"), without making a
// string of its own: the reports write a count for every list and procedure.
inline void AppendThousands(std::string& out, std::int64_t n) {
  char digits[24];
  const std::uint64_t magnitude = n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
  const std::size_t count = static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, magnitude).ptr - digits);
  char text[32];
  std::size_t size = 0;
  if (n < 0) text[size++] = '-';
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0 && (count - i) % 3 == 0) text[size++] = ',';
    text[size++] = digits[i];
  }
  out.append(text, size);
}
// A count as the program converts numbers to text: a leading blank for the
// sign of a number that is not negative.
inline std::string Counted(std::int64_t n) { return n < 0 ? std::to_string(n) : " " + std::to_string(n); }

}  // namespace tlx
