#pragma once

#include <QByteArray>
#include <QList>

#include "platform/launch/launch_feedback.h"

struct xcb_connection_t;

namespace quorvenex {

// Start-up feedback on an X11 display, for the window process: each start gets an id of its
// own in DESKTOP_STARTUP_ID, announced beforehand with a "new:" message of the X11 start-up
// notification protocol, so that the desktop can show the start and the window manager lets
// the new program's window take the focus. Talks to the server over a connection of its own,
// opened on first use and kept.
class X11LaunchFeedback : public LaunchFeedback {
 public:
  // `display` as xcb_connect takes it; empty for $DISPLAY.
  explicit X11LaunchFeedback(const QByteArray& display = QByteArray());
  ~X11LaunchFeedback() override;
  X11LaunchFeedback(const X11LaunchFeedback&) = delete;
  X11LaunchFeedback& operator=(const X11LaunchFeedback&) = delete;

  // Broadcasts "new:" with ID, NAME, SCREEN, BIN, ICON and WMCLASS (when known) and
  // TIMESTAMP, and returns the id's environment (startup_notification::TokenEnvironment:
  // DESKTOP_STARTUP_ID, and XDG_ACTIVATION_TOKEN in a Wayland session). The id's time is the X
  // server time of the user's last input in our focused window, read from its _NET_WM_USER_TIME, or
  // the server's time now where that is unknown. Nothing when `info.notify` is false, when a
  // QGuiApplication runs on a platform other than xcb, or when no X server answers (tried
  // once).
  QList<QByteArray> Announce(const LaunchInfo& info) override;

  // When the start failed, broadcasts "remove:" for the id announced last.
  void Finish(bool started) override;

 private:
  bool Connect();
  // The focused window's _NET_WM_USER_TIME as Qt set it; 0 when there is none.
  quint32 UserTime();
  // The server's time now, from the PropertyNotify of a change to our window.
  quint32 ServerTimeNow();
  void Broadcast(const QByteArray& message);

  QByteArray display_;
  xcb_connection_t* connection_ = nullptr;
  bool tried_ = false;
  int screen_number_ = 0;
  quint32 root_ = 0;
  quint32 window_ = 0;  // ours, unmapped: it names our messages
  quint32 begin_atom_ = 0;
  quint32 info_atom_ = 0;
  quint32 time_atom_ = 0;  // the property changed to learn the time
  quint32 user_time_atom_ = 0;
  quint32 user_time_window_atom_ = 0;
  quint64 serial_ = 0;
  QByteArray pending_id_;
};

}  // namespace quorvenex
