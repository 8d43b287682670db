#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace quorvenex {

class DesktopServices;

// Window geometry is given in twips (1/1440 inch); on screen a logical pixel is 15 twips (Qt
// scales logical pixels for high-density screens) at the default font, and every measure grows
// by FontScale() at a larger desktop font.
inline constexpr int kTwipsPerPixel = 15;

// `twips` in logical pixels at the desktop's font, truncated.
int Px(int twips);

// `twips` in logical pixels at the desktop's font, not rounded.
double PxF(double twips);

// The room the windows leave between controls that lie one above the other, in twips.
inline constexpr int kControlGap = 45;

// A rectangle given in twips, in logical pixels at the desktop's font.
QRect TwipsRect(int left, int top, int width, int height);

// The top-left corner, in twips, that centres a window of outer size `window` on a screen of
// size `screen`: top first, then left, each (screen - window) / 2 truncated toward zero.
QPoint CenterOnScreen(QSize screen, QSize window);

// Places `window` where CenterOnScreen puts a window of its outer size on the screen that
// `services` reports. Before a window is first shown its frame is not known yet: it is placed
// by its client size then, and placed again by its outer size once the window manager has
// framed it. `services` must outlive the window.
void CenterWindowOnScreen(QWidget* window, DesktopServices& services);

}  // namespace quorvenex
