#include "platform/display/x11_startup_remove.h"

#include <dlfcn.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <future>
#include <memory>
#include <thread>
#include <type_traits>

#include "platform/display/startup_notification.h"

namespace quorvenex {

namespace {

constexpr std::chrono::milliseconds kAnswerTimeout{1500};

// The libxcb functions used here, looked up at run time.
struct Xcb {
  decltype(&xcb_connect) connect = nullptr;
  decltype(&xcb_connection_has_error) has_error = nullptr;
  decltype(&xcb_disconnect) disconnect = nullptr;
  decltype(&xcb_get_setup) get_setup = nullptr;
  decltype(&xcb_setup_roots_iterator) roots = nullptr;
  decltype(&xcb_screen_next) screen_next = nullptr;
  decltype(&xcb_generate_id) generate_id = nullptr;
  decltype(&xcb_create_window) create_window = nullptr;
  decltype(&xcb_intern_atom) intern_atom = nullptr;
  decltype(&xcb_intern_atom_reply) intern_atom_reply = nullptr;
  decltype(&xcb_send_event) send_event = nullptr;

  // Loads libxcb once for the process; false when it or a function is missing.
  bool Load() {
    void* handle = ::dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return false;
    const auto find = [handle](auto& function, const char* name) {
      function =
          reinterpret_cast<std::remove_reference_t<decltype(function)>>(::dlsym(handle, name));
      return function != nullptr;
    };
    return find(connect, "xcb_connect") && find(has_error, "xcb_connection_has_error") &&
           find(disconnect, "xcb_disconnect") && find(get_setup, "xcb_get_setup") &&
           find(roots, "xcb_setup_roots_iterator") && find(screen_next, "xcb_screen_next") &&
           find(generate_id, "xcb_generate_id") && find(create_window, "xcb_create_window") &&
           find(intern_atom, "xcb_intern_atom") &&
           find(intern_atom_reply, "xcb_intern_atom_reply") && find(send_event, "xcb_send_event");
  }

  xcb_atom_t Atom(xcb_connection_t* connection, const char* name) const {
    xcb_intern_atom_reply_t* reply = intern_atom_reply(
        connection, intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
        nullptr);
    if (reply == nullptr) return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
  }
};

// Never destroyed: a sending thread left waiting for a server may still use it while the
// process exits.
const Xcb* LoadedXcb() {
  static const Xcb* const xcb = [] {
    auto loaded = std::make_unique<Xcb>();
    return loaded->Load() ? loaded.release() : nullptr;
  }();
  return xcb;
}

// Connects, broadcasts the message on the root window as the start-up notification protocol
// has it (from a window of our own, in 20-byte pieces), and disconnects.
bool Broadcast(const Xcb& xcb, const QByteArray& display, const QByteArray& message) {
  int screen_number = 0;
  xcb_connection_t* connection = xcb.connect(display.constData(), &screen_number);
  if (connection == nullptr) return false;
  bool sent = false;
  if (xcb.has_error(connection) == 0) {
    xcb_screen_iterator_t screens = xcb.roots(xcb.get_setup(connection));
    for (int i = 0; i < screen_number && screens.rem > 0; ++i) xcb.screen_next(&screens);
    const xcb_atom_t begin = xcb.Atom(connection, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t info = xcb.Atom(connection, "_NET_STARTUP_INFO");
    if (screens.rem > 0 && begin != XCB_ATOM_NONE && info != XCB_ATOM_NONE) {
      const xcb_window_t root = screens.data->root;
      const xcb_window_t window = xcb.generate_id(connection);
      const uint32_t override_redirect = 1;
      xcb.create_window(connection, XCB_COPY_FROM_PARENT, window, root, -1, -1, 1, 1, 0,
                        XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT,
                        &override_redirect);
      bool first = true;
      for (const startup_notification::Chunk& chunk : startup_notification::Chunks(message)) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 8;
        event.window = window;
        event.type = first ? begin : info;
        std::memcpy(event.data.data8, chunk.data(), chunk.size());
        xcb.send_event(connection, 0, root, XCB_EVENT_MASK_PROPERTY_CHANGE,
                       reinterpret_cast<const char*>(&event));
        first = false;
      }
      // A round trip, so that the server has dealt with the messages before we hang up: one
      // that sees the connection closed drops what it has not read yet.
      sent = xcb.Atom(connection, "_NET_STARTUP_INFO") == info && xcb.has_error(connection) == 0;
    }
  }
  xcb.disconnect(connection);
  return sent;
}

}  // namespace

bool SendStartupRemove(const QByteArray& display, const QByteArray& startup_id) {
  if (display.isEmpty() || startup_id.isEmpty()) return false;
  const Xcb* xcb = LoadedXcb();
  if (xcb == nullptr) return false;
  const QByteArray message =
      startup_notification::Message("remove", {{"ID", QString::fromUtf8(startup_id)}});
  // xcb_connect and the atoms' replies wait for the server without a bound: a server that
  // takes a connection and never answers is left to itself, on a thread of its own that the
  // process's exit ends.
  auto sent = std::make_shared<std::promise<bool>>();
  std::future<bool> result = sent->get_future();
  std::thread([xcb, display, message, sent] {
    sent->set_value(Broadcast(*xcb, display, message));
  }).detach();
  return result.wait_for(kAnswerTimeout) == std::future_status::ready && result.get();
}

}  // namespace quorvenex
