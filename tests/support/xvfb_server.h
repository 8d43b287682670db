#pragma once

#include <QByteArray>
#include <QProcess>
#include <QSize>

namespace quorvenex::testing {

// An X server of a test's own, up for as long as this object lives: Xvfb on a display that
// it picks itself among the free ones, so that tests running at the same time never share
// one. It does not reset when its last client disconnects, so what one connection leaves on
// it (the root window's event masks, atoms) is still there for the next.
class XvfbServer {
 public:
  XvfbServer() = default;
  ~XvfbServer();  // stops the server
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  // Whether Xvfb is on the PATH.
  static bool Installed();

  // Starts the server with one screen of `screen` pixels and waits up to `timeout_ms` until
  // it accepts connections. On failure warns with the reason and returns false, for a QVERIFY
  // at the call site.
  [[nodiscard]] bool Start(QSize screen = QSize(320, 240), int timeout_ms = 10000);

  // Ends the server with SIGTERM, as when the session ends without telling its clients, and
  // returns without waiting.
  void Terminate() { process_.terminate(); }

  // The display to connect to (":N"); empty until Start has succeeded.
  QByteArray display() const { return display_; }

 private:
  QProcess process_;
  QByteArray display_;
};

}  // namespace quorvenex::testing
