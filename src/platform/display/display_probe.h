#pragma once

#include <QByteArray>
#include <QStringList>

#include <chrono>

namespace quorvenex {

// Decides, before any QApplication exists, whether a display can be opened: QApplication
// aborts the process when its platform plugin cannot connect.
namespace display_probe {

enum class Use {
  kWindow,   // the main window
  kMessage,  // a message box someone must answer
};

// How long a display server may take to answer before it counts as none: one that accepts a
// connection and never answers would otherwise hang whoever opens it.
inline constexpr std::chrono::milliseconds kAnswerTimeout{1500};

struct Choice {
  bool available = false;
  // The platform plugin to ask for ("xcb", "wayland"); empty to leave the choice to
  // QT_QPA_PLATFORM, which the user set.
  QByteArray platform;
};

// QT_QPA_PLATFORM set: trusted, except that for kMessage the platforms that draw nowhere
// (offscreen, minimal) count as no display. Else "xcb" when DISPLAY is set and an X
// server answers there; else "wayland" when WAYLAND_DISPLAY names a socket (below
// XDG_RUNTIME_DIR unless absolute) where a compositor answers and Qt has its wayland
// plugin; else no display.
Choice Probe(Use use);

// Whether an X server at DISPLAY answers the first request of a connection within
// kAnswerTimeout and then accepts one (with our authorization).
bool X11Answers();

// Whether the Wayland compositor named by WAYLAND_DISPLAY answers a request within
// kAnswerTimeout.
//
// For both: a display that let the time pass is remembered and counts as none for the rest
// of the process, so that each later notice does not wait for it again.
bool WaylandAnswers();

// The folders Qt searches for plugins: those of QT_PLUGIN_PATH, then Qt's own.
QStringList PluginFolders();

// Whether Qt's wayland platform plugin lies in one of `plugin_folders` (in its platforms/).
bool HaveWaylandPlugin(const QStringList& plugin_folders);

}  // namespace display_probe

}  // namespace quorvenex
