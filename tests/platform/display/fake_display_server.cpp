#include "fake_display_server.h"

#include <QFile>

#include <cstddef>
#include <cstring>
#include <vector>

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
  } else if (ok_ && answer != Answer::kSilent) {
    thread_ = std::thread([this, answer] { Serve(answer); });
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

void FakeDisplayServer::Serve(Answer answer) {
  std::vector<int> held;
  for (;;) {
    pollfd ready[2] = {{fd_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
    if (::poll(ready, 2, -1) < 0 || ready[1].revents != 0) break;
    const int client = ::accept(fd_, nullptr, nullptr);
    if (client < 0) continue;
    quint32 request[64] = {};
    const ssize_t got = ::read(client, request, sizeof request);
    // The new callback of the client's wl_display.sync (object 1, opcode 0), if it sent one.
    quint32 callback = 0;
    for (ssize_t at = 0; at + 3 <= got / 4; at += static_cast<ssize_t>(request[at + 1] >> 18)) {
      if (request[at] == 1 && (request[at + 1] & 0xffff) == 0) callback = request[at + 2];
      if ((request[at + 1] >> 18) == 0) break;
    }
    // wl_display.delete_id for an object of its own, then the callback's done.
    const quint32 reply[6] = {1, 12u << 16 | 1, 99, callback, 12u << 16, 1};
    const auto* bytes = reinterpret_cast<const char*>(reply);
    size_t length = sizeof reply;
    if (answer == Answer::kFirstByte) length = 1;
    if (answer == Answer::kFirstMessage) length = 12;
    if (got > 0) {
      [[maybe_unused]] const ssize_t written = ::write(client, bytes, length);
    }
    if (answer == Answer::kAnswers) {
      ::close(client);
    } else {
      held.push_back(client);
    }
  }
  for (const int client : held) ::close(client);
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
