// Whether the printer can print a font (see printer_font.h).
#include "ui/printer_font.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>

namespace tlx {

bool PrinterHasFont(const QFont& font) {
  // Fonts are matched by the font system: the family itself, or a
  // fixed-pitch stand-in for it.
  return QFontDatabase::hasFamily(font.family()) || QFontInfo(font).fixedPitch();
}

}  // namespace tlx
