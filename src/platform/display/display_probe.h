#pragma once

#include <QByteArray>

namespace quorvenex {

// Decides, before any QApplication exists, whether a display can be opened: QApplication
// aborts the process when its platform plugin cannot connect.
namespace display_probe {

enum class Use {
  kWindow,   // the main window
  kMessage,  // a message box someone must answer
};

struct Choice {
  bool available = false;
  // The platform plugin to ask for ("xcb", "wayland"); empty to leave the choice to
  // QT_QPA_PLATFORM, which the user set.
  QByteArray platform;
};

// QT_QPA_PLATFORM set: trusted, except that for kMessage the platforms that draw nowhere
// (offscreen, minimal) count as no display. Else "xcb" when DISPLAY is set and an X
// server answers there; else "wayland" when WAYLAND_DISPLAY names a socket (below
// XDG_RUNTIME_DIR unless absolute) that accepts a connection and Qt has its wayland
// plugin; else no display.
Choice Probe(Use use);

// Whether an X server accepts a connection at DISPLAY.
bool X11Answers();

// Whether the Wayland compositor named by WAYLAND_DISPLAY accepts a connection.
bool WaylandAnswers();

// Whether Qt's wayland platform plugin is installed.
bool HaveWaylandPlugin();

}  // namespace display_probe

}  // namespace quorvenex
