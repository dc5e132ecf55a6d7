// Characters of UTF-8 and Windows-1252 (see code_page.h).
#include "text/code_page.h"

#include <cstddef>

namespace tlx {

namespace {

// Windows-1252 bytes 80 to 9F; the five bytes the code page leaves undefined
// stand for the control characters of the same number.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

// Only bytes 80 to 9F go through the table, at index c - 0x80 (0x85 reads entry 5); every other
// byte is its own code point.
char16_t FromCp1252(unsigned char c) { return c >= 0x80 && c < 0xA0 ? kCp1252High[c - 0x80] : c; }

int ToCp1252(char32_t c) {
  // The same identity range as FromCp1252; anything else is looked up among the 32 table entries.
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
  for (int i = 0; i < 32; ++i)
    if (kCp1252High[i] == c) return 0x80 + i;
  // For example U+0100 is neither in the identity range nor in the table.
  return -1;
}

// The byte count follows the value: one byte below 0x80, two below 0x800, three below 0x10000,
// otherwise four.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    // For 0xE9, 0xE9 >> 6 is 3, giving 0xC3, and 0xE9 & 0x3F is 0x29, giving 0xA9.
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string Cp1252ToUtf8(std::string_view text) {
  std::string out;
  // Each byte of 80 or above grows to two or three bytes, so the reserve is only a first estimate.
  out.reserve(text.size() + text.size() / 8);
  for (const char byte : text) AppendUtf8(out, FromCp1252(static_cast<unsigned char>(byte)));
  return out;
}

std::size_t Utf8Sequence(std::string_view s, char32_t* c) {
  auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char lead = b(0);
  std::size_t len;
  char32_t value;
  if (lead < 0x80) {
    *c = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    len = 2, value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    len = 3, value = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    len = 4, value = lead & 0x07;
  } else {
    return 0;
  }
  // A sequence cut short by the end of s is not well formed.
  if (s.size() < len) return 0;
  for (std::size_t i = 1; i < len; ++i) {
    // Every continuation byte must have the form 10xxxxxx and adds its low six bits.
    if ((b(i) & 0xC0) != 0x80) return 0;
    value = (value << 6) | (b(i) & 0x3F);
  }
  // For example E0 80 80 decodes to 0, below 0x800, so it is an overlong form.
  bool overlong = (len == 3 && value < 0x800) || (len == 4 && value < 0x10000);
  if (overlong || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  *c = value;
  return len;
}

}  // namespace tlx
