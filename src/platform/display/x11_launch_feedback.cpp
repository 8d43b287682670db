#include "platform/display/x11_launch_feedback.h"

#include <QGuiApplication>
#include <QSysInfo>
#include <QWindow>

#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

#include "platform/display/startup_notification.h"
#include "platform/display/x11_atom.h"
#include "platform/launch/program_lookup.h"

namespace quorvenex {

namespace {

// The first 32-bit value of `property` on `window`, of type `type`; 0 when there is none.
quint32 Property32(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                   xcb_atom_t type) {
  if (window == XCB_WINDOW_NONE || property == XCB_ATOM_NONE) return 0;
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, window, property, type, 0, 1), nullptr);
  if (reply == nullptr) return 0;
  quint32 value = 0;
  if (reply->format == 32 && xcb_get_property_value_length(reply) >= 4) {
    std::memcpy(&value, xcb_get_property_value(reply), sizeof value);
  }
  std::free(reply);
  return value;
}

// False when our windows are on a display other than X11 (Wayland, offscreen): the desktop
// would not connect an announcement on an X server to them.
bool OnX11() {
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr ||
         QGuiApplication::platformName() == QLatin1String("xcb");
}

}  // namespace

X11LaunchFeedback::X11LaunchFeedback(const QByteArray& display) : display_(display) {}

X11LaunchFeedback::~X11LaunchFeedback() {
  if (connection_ != nullptr) xcb_disconnect(connection_);
}

bool X11LaunchFeedback::Connect() {
  if (tried_) return connection_ != nullptr && !xcb_connection_has_error(connection_);
  tried_ = true;
  connection_ = xcb_connect(display_.isEmpty() ? nullptr : display_.constData(), &screen_number_);
  if (xcb_connection_has_error(connection_)) {
    xcb_disconnect(connection_);
    connection_ = nullptr;
    return false;
  }
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
  for (int i = 0; i < screen_number_ && screens.rem > 0; ++i) xcb_screen_next(&screens);
  if (screens.rem == 0) {
    xcb_disconnect(connection_);
    connection_ = nullptr;
    return false;
  }
  root_ = screens.data->root;
  window_ = xcb_generate_id(connection_);
  const uint32_t values[] = {1, XCB_EVENT_MASK_PROPERTY_CHANGE};
  xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, root_, -1, -1, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                    XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
  begin_atom_ = x11::InternAtom(connection_, "_NET_STARTUP_INFO_BEGIN");
  info_atom_ = x11::InternAtom(connection_, "_NET_STARTUP_INFO");
  time_atom_ = x11::InternAtom(connection_, "_QUORVENEX_TIME");
  // Atoms are the server's: these serve on Qt's connection too.
  user_time_atom_ = x11::InternAtom(connection_, "_NET_WM_USER_TIME");
  user_time_window_atom_ = x11::InternAtom(connection_, "_NET_WM_USER_TIME_WINDOW");
  return begin_atom_ != XCB_ATOM_NONE && info_atom_ != XCB_ATOM_NONE;
}

quint32 X11LaunchFeedback::UserTime() {
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (app == nullptr || QGuiApplication::platformName() != QLatin1String("xcb")) return 0;
  const auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
  const QWindow* focus = QGuiApplication::focusWindow();
  if (x11 == nullptr || focus == nullptr) return 0;
  // Asked on Qt's connection, which the server serves in order, so that a time Qt set for
  // the input that led here is in place.
  xcb_connection_t* qt = x11->connection();
  const auto window = static_cast<xcb_window_t>(focus->winId());
  // Qt keeps the time on a window of its own when the window manager supports that.
  const xcb_window_t time_window = Property32(qt, window, user_time_window_atom_, XCB_ATOM_WINDOW);
  return Property32(qt, time_window != XCB_WINDOW_NONE ? time_window : window, user_time_atom_,
                    XCB_ATOM_CARDINAL);
}

quint32 X11LaunchFeedback::ServerTimeNow() {
  xcb_change_property(connection_, XCB_PROP_MODE_APPEND, window_, time_atom_, XCB_ATOM_STRING, 8, 0,
                      nullptr);
  xcb_flush(connection_);
  // Only our window's property changes are selected, so nothing else is waited through.
  while (xcb_generic_event_t* event = xcb_wait_for_event(connection_)) {
    quint32 time = 0;
    if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
      const auto* notify = reinterpret_cast<xcb_property_notify_event_t*>(event);
      if (notify->window == window_ && notify->atom == time_atom_) time = notify->time;
    }
    std::free(event);
    if (time != 0) return time;
  }
  return 0;  // the connection broke
}

void X11LaunchFeedback::Broadcast(const QByteArray& message) {
  bool first = true;
  for (const startup_notification::Chunk& chunk : startup_notification::Chunks(message)) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 8;
    event.window = window_;
    event.type = first ? begin_atom_ : info_atom_;
    std::memcpy(event.data.data8, chunk.data(), chunk.size());
    xcb_send_event(connection_, 0, root_, XCB_EVENT_MASK_PROPERTY_CHANGE,
                   reinterpret_cast<const char*>(&event));
    first = false;
  }
  xcb_flush(connection_);
}

QList<QByteArray> X11LaunchFeedback::Announce(const LaunchInfo& info) {
  pending_id_.clear();
  if (!info.notify || !OnX11() || !Connect()) return {};
  quint32 time = UserTime();
  if (time == 0) time = ServerTimeNow();
  if (time == 0) return {};

  const QString program = FileNameOf(info.executable);
  const QByteArray id =
      startup_notification::MakeId(QStringLiteral("quorvenex"), ::getpid(),
                                   QSysInfo::machineHostName(), program, ++serial_, time);
  Broadcast(startup_notification::Message("new", {{"ID", QString::fromLatin1(id)},
                                                  {"NAME", info.name},
                                                  {"SCREEN", QString::number(screen_number_)},
                                                  {"BIN", program},
                                                  {"ICON", info.icon},
                                                  {"WMCLASS", info.wm_class},
                                                  {"TIMESTAMP", QString::number(time)}}));
  pending_id_ = id;
  return startup_notification::TokenEnvironment(id);
}

void X11LaunchFeedback::Finish(bool started) {
  if (!started && !pending_id_.isEmpty() && connection_ != nullptr &&
      !xcb_connection_has_error(connection_)) {
    Broadcast(startup_notification::Message("remove", {{"ID", QString::fromLatin1(pending_id_)}}));
  }
  pending_id_.clear();
}

}  // namespace quorvenex
