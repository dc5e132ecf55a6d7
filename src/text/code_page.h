// Characters of the two encodings source text comes in: UTF-8, and the ANSI
// code page Windows-1252, whose bytes 80 to 9F hold typographic characters
// (the five it leaves undefined stand for the control characters of the
// same number, as Windows decodes them).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tlx {

// The character of a Windows-1252 byte.
char16_t FromCp1252(unsigned char c);

// The Windows-1252 byte of a character, or -1 when the code page lacks it.
int ToCp1252(char32_t c);

// Appends the UTF-8 bytes of character c.
void AppendUtf8(std::string& out, char32_t c);

// Windows-1252 text as UTF-8; text without a byte above 7F is returned as it
// is.
std::string Cp1252ToUtf8(std::string_view text);

// The length of the well-formed UTF-8 sequence at the start of s and its
// character; 0 when there is none (overlong forms, surrogates and values
// above U+10FFFF are not well formed).
std::size_t Utf8Sequence(std::string_view s, char32_t* c);

}  // namespace tlx
