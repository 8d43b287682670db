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

// How long a display server may take to finish its handshake before it counts as none: one
// that accepts a connection and never answers, or answers in part, would otherwise hang whoever
// opens it.
inline constexpr std::chrono::milliseconds kAnswerTimeout{1500};

struct Choice {
  bool available = false;
  // The platform plugin to ask for ("xcb", "wayland", an entry of QT_QPA_PLATFORM with its
  // options): Qt is told this one, so that it never tries a platform that did not answer.
  QByteArray platform;
  // When nothing is available: the platform whose display answers but whose Qt plugin is not
  // installed ("wayland"); else empty.
  QByteArray missing_plugin;
};

// QT_QPA_PLATFORM set: its entries in order ("wayland;xcb"), the first that can be used:
// "xcb" when X11Answers, a "wayland" one when WaylandAnswers and Qt has its wayland plugin,
// any other at once, except that for kMessage the platforms that draw nowhere (offscreen,
// minimal) end the search with no display. Not set: "xcb" when X11Answers, else "wayland" when
// WaylandAnswers and the plugin is there, else no display.
Choice Probe(Use use);

// Whether an X server at DISPLAY completes a connection (with our authorization) within
// kAnswerTimeout, every step of the connection setup included.
bool X11Answers();

// Whether the Wayland compositor named by WAYLAND_DISPLAY (below XDG_RUNTIME_DIR unless
// absolute) answers the requests a Wayland client starts with, the registry and a round trip,
// in whole messages within kAnswerTimeout.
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
