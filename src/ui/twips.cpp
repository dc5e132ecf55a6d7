// Twips and pixels. See twips.h.
#include "ui/twips.h"

#include <QScreen>
#include <cmath>

namespace tlx {

namespace {
constexpr double kTwipsPerInch = 1440.0;
}

// Rounded to the nearest twip: 1024 px at 96 dpi is 1024 × 1440 / 96 = 15360 twips.
int PixelsToTwips(int pixels, double dpi) {
  return static_cast<int>(std::lround(pixels * kTwipsPerInch / dpi));
}

int TwipsToPixels(int twips, double dpi) {
  return static_cast<int>(std::lround(twips * dpi / kTwipsPerInch));
}

ScreenDpi DpiOf(const QScreen* screen) {
  // Without a screen, the struct's 96 dpi defaults are used.
  if (screen == nullptr) return {};
  return {screen->logicalDotsPerInchX(), screen->logicalDotsPerInchY()};
}

TwipsRect RectToTwips(const QRect& pixels, ScreenDpi dpi) {
  // Width and height are converted on their own, not as differences of converted edges.
  return {PixelsToTwips(pixels.x(), dpi.X), PixelsToTwips(pixels.y(), dpi.Y),
          PixelsToTwips(pixels.width(), dpi.X), PixelsToTwips(pixels.height(), dpi.Y)};
}

QRect RectFromTwips(const TwipsRect& twips, ScreenDpi dpi) {
  return {TwipsToPixels(twips.Left, dpi.X), TwipsToPixels(twips.Top, dpi.Y),
          TwipsToPixels(twips.Width, dpi.X), TwipsToPixels(twips.Height, dpi.Y)};
}

}  // namespace tlx
