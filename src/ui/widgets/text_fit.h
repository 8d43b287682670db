#pragma once

class QLabel;
class QWidget;

namespace quorvenex {

// Texts that do not fit their designed box at the desktop's font keep the font and wrap onto
// more lines; the box grows to hold them, and its neighbour gives up the room.

// Gives `label` the height its wrapped text needs at its font, when that is more than it
// has. `below`, the control under it, starts `gap` pixels lower and keeps its bottom.
void GrowLabelDownwards(QLabel* label, QWidget* below, int gap);

// Gives `widget` `needed` pixels of height, when it has fewer, by moving its top up, but not
// above `top_limit`. Returns the pixels still missing, which the caller finds below it.
int GrowUpwards(QWidget* widget, int needed, int top_limit);

}  // namespace quorvenex
