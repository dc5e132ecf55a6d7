// Whether the printer can print a font (see printer_font.h).
#include "ui/printer_font.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>

#include "ui/qt_text.h"

namespace tlx {

QFont FontOf(const FontSpec& spec, const QFont& base) {
  QFont font = base;
  if (!spec.Name.empty()) font.setFamily(ToQString(spec.Name));
  if (spec.Size > 0) font.setPointSizeF(spec.Size);
  font.setBold(spec.Bold != 0);
  font.setItalic(spec.Italic != 0);
  font.setStrikeOut(spec.Strikethrough != 0);
  font.setUnderline(spec.Underline != 0);
  return font;
}

FontSpec SpecOf(const QFont& font) {
  FontSpec spec;
  spec.Name = FromQString(font.family());
  spec.Size = font.pointSizeF() > 0 ? font.pointSizeF() : 0;
  spec.Bold = font.bold() ? -1 : 0;
  spec.Italic = font.italic() ? -1 : 0;
  spec.Strikethrough = font.strikeOut() ? -1 : 0;
  spec.Underline = font.underline() ? -1 : 0;
  return spec;
}

bool PrinterHasFont(const QFont& font) {
  // Fonts are matched by the font system: the family itself, or a
  // fixed-pitch stand-in for it.
  return QFontDatabase::hasFamily(font.family()) || QFontInfo(font).fixedPitch();
}

}  // namespace tlx
