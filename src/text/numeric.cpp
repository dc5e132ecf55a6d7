// VB's Val and integer rounding. See numeric.h.
#include "text/numeric.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>

namespace tlx {

namespace {

// Only space, tab and line feed are skipped; a carriage return is not, so it ends the number
// ("1\r\n2" reads 1).
bool IsSkipped(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Walks text from a position, skipping the blanks Val ignores.
struct Cursor {
  std::string_view text;
  size_t pos = 0;

  // Peek moves pos past any blanks before looking, so even AtEnd changes the cursor; at the end it
  // gives '\0', which callers tell from a real NUL byte by asking AtEnd first.
  char Peek() {
    while (pos < text.size() && IsSkipped(text[pos])) ++pos;
    return pos < text.size() ? text[pos] : '\0';
  }
  bool AtEnd() { Peek(); return pos >= text.size(); }
  void Next() { ++pos; }
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The digits after "&H" or "&O".
double RadixNumber(Cursor& in, int radix) {
  // Digits are gathered in 64 bits so that a value just past 32 bits can be seen: "&H100000000"
  // exceeds 0xFFFFFFFF and gives 0.
  uint64_t value = 0;
  bool any = false;
  for (;;) {
    if (in.AtEnd()) break;
    int d = HexDigit(in.Peek());
    if (d < 0 || d >= radix) break;
    value = value * radix + d;
    if (value > 0xFFFFFFFFull) return 0;  // Overflow
    any = true;
    in.Next();
  }
  if (!any) return 0;
  // The trailing '&' is only looked at, not consumed; it matters only for values up to 0xFFFF.
  bool force_long = !in.AtEnd() && in.Peek() == '&';
  // Up to 0xFFFF the bits are read as a 16-bit signed number (0x8000 gives -32768); anything
  // larger as 32-bit signed (0xFFFFFFFF gives -1).
  if (value <= 0xFFFF && !force_long) return static_cast<int16_t>(static_cast<uint16_t>(value));
  return static_cast<int32_t>(static_cast<uint32_t>(value));
}

}  // namespace

double Val(std::string_view text) {
  Cursor in{text};
  if (in.AtEnd()) return 0;

  if (in.Peek() == '&') {
    // A copy of the cursor reads past the '&', so an unknown letter such as "&X12" just returns 0.
    Cursor after = in;
    after.Next();
    if (after.AtEnd()) return 0;
    char kind = after.Peek();
    after.Next();
    if (kind == 'h' || kind == 'H') return RadixNumber(after, 16);
    if (kind == 'o' || kind == 'O') return RadixNumber(after, 8);
    return 0;
  }

  bool negative = false;
  if (in.Peek() == '+' || in.Peek() == '-') {
    negative = in.Peek() == '-';
    in.Next();
  }

  // Gather the number without its blanks, then convert it exactly.
  std::string number;
  // Only digits and the first point are kept, without blanks; a second point stops the number, so
  // "1.2.3" reads 1.2.
  bool mantissa_digits = false, point = false;
  for (;;) {
    if (in.AtEnd()) break;
    char c = in.Peek();
    if (IsDigit(c)) {
      mantissa_digits = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
    number += c;
    in.Next();
  }
  if (!mantissa_digits) return 0;

  if (!in.AtEnd()) {
    char c = in.Peek();
    if (c == 'e' || c == 'E' || c == 'd' || c == 'D') {
      // The exponent is read with a separate cursor and kept only when it has digits, so "1E+"
      // stays 1; D is written as "e" for from_chars.
      Cursor exp = in;
      exp.Next();
      std::string exponent = "e";
      if (!exp.AtEnd() && (exp.Peek() == '+' || exp.Peek() == '-')) {
        exponent += exp.Peek();
        exp.Next();
      }
      bool exponent_digits = false;
      while (!exp.AtEnd() && IsDigit(exp.Peek())) {
        exponent += exp.Peek();
        exponent_digits = true;
        exp.Next();
      }
      if (exponent_digits) number += exponent;
    }
  }

  double value = 0;
  const char* first = number.data();
  const char* last = first + number.size();
  // A result too large or too small for a double comes back as an error and gives 0, as does any
  // text left unconverted.
  auto [end, error] = std::from_chars(first, last, value);
  if (error != std::errc() || end != last) return 0;  // out of range: VB's Overflow
  return negative ? -value : value;
}

// Halves go to the even integer: 3.5 has floor 3, which is odd, so 4; -2.5 has floor -3, fmod
// gives -1, so -2.
int CIntRound(double value) {
  if (std::isnan(value)) return 0;
  // Infinities fall into these clamps, and NaN is caught before them.
  if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
  double floor = std::floor(value);
  double fraction = value - floor;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(floor, 2.0) != 0)) floor += 1;
  return static_cast<int>(floor);
}

}  // namespace tlx
