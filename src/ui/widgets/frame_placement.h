#pragma once

#include <functional>

class QWidget;

namespace quorvenex {

// Calls `place` once the window manager has framed `window` (its frame margins are known),
// so that `place` can place the window by its outer size; before the window is first shown
// its frame is unknown. A window that is never framed is never placed again. A second call for
// the same window while the first waits does nothing.
void PlaceOnceFramed(QWidget* window, std::function<void()> place);

}  // namespace quorvenex
