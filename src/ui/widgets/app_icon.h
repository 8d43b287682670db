#pragma once

#include <QIcon>

namespace quorvenex {

// The application icon, every window's icon. Drawn from icons/quorvenex.svg, stored as
// pictures of the usual sizes so that no SVG support is needed at run time.
QIcon AppIcon();

}  // namespace quorvenex
