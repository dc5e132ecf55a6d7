// Text at the Qt boundary.
//
// The core keeps every text as bytes: paths are UTF-8, code taken from a
// project is in its ANSI code page, mostly Windows-1252. Qt wants Unicode.
// A core text becomes a QString as UTF-8 when its bytes are valid UTF-8 and
// as Windows-1252 otherwise, so a path and an identifier such as "TipoAção"
// read from a 1252 source both show as written. A QString goes back to the
// core as UTF-8, the encoding of paths on Linux.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace tlx {

// True when bytes are well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

// Decodes Windows-1252. The five bytes the code page leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the control characters of the same
// number, as Windows itself decodes them.
QString FromWindows1252(std::string_view bytes);

// A core text as a QString: UTF-8 when valid, else Windows-1252.
QString ToQString(std::string_view bytes);

// A QString as core bytes (UTF-8).
std::string FromQString(const QString& text);

}  // namespace tlx
