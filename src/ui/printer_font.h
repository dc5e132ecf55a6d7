// Whether the printer can print a font, and fonts as the options hold them.
#pragma once

#include "app/options.h"

class QFont;

namespace tlx {

// The font of the options on top of base (base's family and size stay where
// the options name none); and back.
QFont FontOf(const FontSpec& spec, const QFont& base);
FontSpec SpecOf(const QFont& font);

// True when text in font can be printed as the viewer and the page geometry
// need it: the family itself is installed, or the font system stands in for
// it with a fixed-pitch font (a monospaced report prints as well).
bool PrinterHasFont(const QFont& font);

}  // namespace tlx
