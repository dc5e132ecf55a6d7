// Whether the printer can print a font.
#pragma once

class QFont;

namespace tlx {

// True when text in font can be printed as the viewer and the page geometry
// need it: the family itself is installed, or the font system stands in for
// it with a fixed-pitch font (a monospaced report prints as well).
bool PrinterHasFont(const QFont& font);

}  // namespace tlx
