#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <thread>

namespace quorvenex::testing {

// A listening Unix socket at `path` (an abstract name when `abstract`) standing in for a
// display server. kSilent accepts connections (into the backlog) and never says a word, as a
// stopped or broken server does; kAnswers replies to whatever comes with a few bytes, from a
// thread of its own; kGone leaves the socket's file behind as a server that has gone does.
class FakeDisplayServer {
 public:
  enum class Answer { kSilent, kAnswers, kGone };

  FakeDisplayServer(const QByteArray& path, bool abstract, Answer answer);
  // A silent one on TCP, at 127.0.0.1 and `port`.
  explicit FakeDisplayServer(quint16 port);
  ~FakeDisplayServer();
  FakeDisplayServer(const FakeDisplayServer&) = delete;
  FakeDisplayServer& operator=(const FakeDisplayServer&) = delete;

  // Whether the socket could be made.
  bool ok() const { return ok_; }

 private:
  void Serve();

  int fd_ = -1;
  int stop_[2] = {-1, -1};
  bool ok_ = false;
  std::thread thread_;
};

// The number of an X display where nothing listens, neither on its socket file nor on its
// abstract name, from `first` on.
int FreeX11DisplayNumber(int first);

// The socket path of X display `number`, as X servers and xcb name it.
QByteArray X11SocketPath(int number);

}  // namespace quorvenex::testing
