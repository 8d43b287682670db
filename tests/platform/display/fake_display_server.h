#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <thread>

namespace quorvenex::testing {

// A listening Unix socket at `path` (an abstract name when `abstract`) standing in for a
// display server. kSilent accepts connections (into the backlog) and never says a word, as a
// stopped or broken server does; kAnswers answers a Wayland client's first round trip (the
// sync's done), from a thread of its own; kFirstByte sends only the first byte of that answer
// and kFirstMessage one whole message other than it, then both hold the connection in
// silence, as a server that froze while answering does; kGone leaves the socket's file
// behind as a server that has gone does.
class FakeDisplayServer {
 public:
  enum class Answer { kSilent, kAnswers, kFirstByte, kFirstMessage, kGone };

  FakeDisplayServer(const QByteArray& path, bool abstract, Answer answer);
  // A silent one on TCP, at 127.0.0.1 and `port`.
  explicit FakeDisplayServer(quint16 port);
  ~FakeDisplayServer();
  FakeDisplayServer(const FakeDisplayServer&) = delete;
  FakeDisplayServer& operator=(const FakeDisplayServer&) = delete;

  // Whether the socket could be made.
  bool ok() const { return ok_; }

 private:
  void Serve(Answer answer);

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
