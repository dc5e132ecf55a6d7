// Twips and pixels.
//
// Window places are stored in twips (1/1440 inch); Qt places windows in
// pixels. A screen has 1440 / logical dpi twips per pixel: 15 at 96 dpi,
// 12 at 120 dpi. Every conversion between the two goes through here.
#pragma once

#include <QRect>

#include "app/host.h"

class QScreen;

namespace tlx {

// Pixels to twips and back at a logical dpi, to the nearest whole unit.
int PixelsToTwips(int pixels, double dpi);
int TwipsToPixels(int twips, double dpi);

// The logical dpi of a screen, horizontally and vertically; Qt's default
// of 96 when there is no screen.
struct ScreenDpi {
  double X = 96.0;
  double Y = 96.0;
};
ScreenDpi DpiOf(const QScreen* screen);

TwipsRect RectToTwips(const QRect& pixels, ScreenDpi dpi);
QRect RectFromTwips(const TwipsRect& twips, ScreenDpi dpi);

}  // namespace tlx
