#pragma once

namespace quorvenex {

// How much larger than the default font the desktop's font is: the line height of the
// application's font over that of the default font (Sans Serif, 9 points), never below 1.
// Geometry designed at the default font grows by this ratio, as dialog units grow with a
// dialog's font, so that texts keep their room at any font; but no more than lets the
// largest window (kLargestWindowWidth by kLargestWindowHeight, framed) fit the primary screen's
// available area. 1 without a QGuiApplication.
double FontScale();

// The largest window's client size at the default font, in logical pixels: the main window.
inline constexpr int kLargestWindowWidth = 439;
inline constexpr int kLargestWindowHeight = 273;

// `pixels` designed at the default font, grown by FontScale() and truncated.
int ScaledPixels(int pixels);

// The widest client area a window may take and still fit, framed, the primary screen's
// available area; a very large number where there is no screen.
int AvailableClientWidth();

}  // namespace quorvenex
