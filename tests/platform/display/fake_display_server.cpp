#include "fake_display_server.h"

#include <QFile>

#include <cstddef>
#include <cstring>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace quorvenex::testing {

FakeDisplayServer::FakeDisplayServer(const QByteArray& path, bool abstract, Answer answer) {
  fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const size_t offset = abstract ? 1 : 0;  // an abstract name starts with a NUL
  std::memcpy(address.sun_path + offset, path.constData(), static_cast<size_t>(path.size()));
  const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset +
                                             static_cast<size_t>(path.size()));
  ok_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
        (answer == Answer::kGone || ::listen(fd_, 8) == 0) && ::pipe2(stop_, O_CLOEXEC) == 0;
  if (answer == Answer::kGone) {
    ::close(fd_);
    fd_ = -1;
  } else if (ok_ && answer == Answer::kAnswers) {
    thread_ = std::thread([this] { Serve(); });
  }
}

FakeDisplayServer::FakeDisplayServer(quint16 port) {
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ok_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::listen(fd_, 8) == 0;
}

FakeDisplayServer::~FakeDisplayServer() {
  if (thread_.joinable()) {
    [[maybe_unused]] const ssize_t written = ::write(stop_[1], "x", 1);
    thread_.join();
  }
  for (const int fd : {fd_, stop_[0], stop_[1]}) {
    if (fd >= 0) ::close(fd);
  }
}

void FakeDisplayServer::Serve() {
  for (;;) {
    pollfd ready[2] = {{fd_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
    if (::poll(ready, 2, -1) < 0 || ready[1].revents != 0) return;
    const int client = ::accept(fd_, nullptr, nullptr);
    if (client < 0) continue;
    char request[64];
    if (::read(client, request, sizeof request) > 0) {
      [[maybe_unused]] const ssize_t written = ::write(client, "answer", 6);
    }
    ::close(client);
  }
}

QByteArray X11SocketPath(int number) { return "/tmp/.X11-unix/X" + QByteArray::number(number); }

int FreeX11DisplayNumber(int first) {
  for (int number = first;; ++number) {
    if (QFile::exists(QString::fromLatin1(X11SocketPath(number)))) continue;
    if (FakeDisplayServer(X11SocketPath(number), true, FakeDisplayServer::Answer::kSilent).ok()) {
      return number;
    }
  }
}

}  // namespace quorvenex::testing
