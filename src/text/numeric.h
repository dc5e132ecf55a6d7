// Numbers read from text the way VB reads them.
//
// Val is the numeric-value rule used wherever the program turns a text into a
// number (option values, font sizes, grid digits): it takes the longest
// number at the start of the text and never fails. CIntRound is VB's
// conversion of such a number to an Integer-like value, with banker's
// rounding, clamped instead of overflowing.
#pragma once

#include <string_view>

namespace tlx {

// The number at the start of text, 0 when there is none.
//  - Blanks, tabs and line feeds are skipped wherever they occur before the
//    number ends ("  1 615 198th" is 1615198).
//  - A decimal number: an optional sign, digits with at most one decimal
//    point, then an optional exponent (E or D, optional sign, digits).
//  - "&H" hexadecimal and "&O" octal (letters in any case): a value that fits
//    in 16 bits is taken as a 16-bit signed number ("&HFFFF" is -1), one that
//    fits in 32 bits as a 32-bit signed number; a trailing "&" forces 32 bits
//    ("&HFFFF&" is 65535).
//  - Reading stops at the first character that cannot continue the number.
//  - A number too large for its form (where VB raises Overflow) gives 0.
double Val(std::string_view text);

// value rounded to the nearest integer, halves to the even one (2.5 -> 2,
// 3.5 -> 4, -2.5 -> -2), clamped to the int range; NaN gives 0.
int CIntRound(double value);

}  // namespace tlx
