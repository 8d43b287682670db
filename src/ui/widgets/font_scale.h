#pragma once

namespace quorvenex {

// How much larger than the default font the desktop's font is: the line height of the
// application's font over that of the default font (Sans Serif, 9 points), never below 1.
// Geometry designed at the default font grows by this ratio, as dialog units grow with a
// dialog's font, so that texts keep their room at any font. 1 without a QGuiApplication.
double FontScale();

// `pixels` designed at the default font, grown by FontScale() and truncated.
int ScaledPixels(int pixels);

}  // namespace quorvenex
