#include "platform/launch/self_pipe.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

namespace quorvenex {

bool SelfPipe::Open() {
  if (IsOpen()) return true;
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  read_fd_ = fds[0];
  write_fd_ = fds[1];
  return true;
}

void SelfPipe::Close() {
  if (!IsOpen()) return;
  ::close(read_fd_);
  ::close(write_fd_);
  read_fd_ = write_fd_ = -1;
}

void SelfPipe::Notify(int write_fd, unsigned char byte) {
  if (write_fd < 0) return;
  const int saved_errno = errno;
  [[maybe_unused]] const ssize_t written = ::write(write_fd, &byte, 1);
  errno = saved_errno;
}

QByteArray SelfPipe::Drain() {
  QByteArray bytes;
  char buffer[256];
  for (;;) {
    const ssize_t got = ::read(read_fd_, buffer, sizeof buffer);
    if (got > 0) {
      bytes.append(buffer, got);
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      return bytes;  // empty (EAGAIN) or closed
    }
  }
}

}  // namespace quorvenex
