// The text and token helpers every pass uses to read Visual Basic source:
// comments outside string literals, words and code tokens, delimited tokens,
// statements split at colons, line maps, reference codes.
//
// They are pure functions over byte strings (two of them read a file), hold
// no state and report nothing. Positions are 1-based, as the program's
// numbering of characters in a line is.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tlx {

// One leading and then one trailing double quote removed.
std::string Unquote(std::string_view text);

// The number of lines of a file: its line ends (CR LF, LF or CR) counted in
// blocks, plus one for a last line without a line end whose last character is
// not a control character; a Ctrl-Z byte ends the file. 0 when the file
// cannot be read.
std::int32_t CountFileLines(const std::string& path);

}  // namespace tlx
