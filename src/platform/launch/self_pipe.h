#pragma once

#include <QByteArray>

namespace quorvenex {

// A pipe that carries signals from a signal handler to an event loop: the handler writes a
// byte to the write end (Notify, async-signal-safe), and a QSocketNotifier on the read end
// wakes the thread that watches it. Both ends are non-blocking and close-on-exec.
class SelfPipe {
 public:
  SelfPipe() = default;
  ~SelfPipe() { Close(); }
  SelfPipe(const SelfPipe&) = delete;
  SelfPipe& operator=(const SelfPipe&) = delete;

  // Opens the pipe, unless it is open. Returns whether it is open.
  bool Open();

  // Closes both ends; harmless when closed.
  void Close();

  bool IsOpen() const { return read_fd_ >= 0; }
  int read_fd() const { return read_fd_; }
  int write_fd() const { return write_fd_; }

  // For a signal handler: writes `byte` to `write_fd` (nothing when it is negative) and keeps
  // errno as it was. A full pipe already holds a wake-up, so a write that fails loses nothing.
  static void Notify(int write_fd, unsigned char byte);

  // Every byte written so far and not yet read; empty when none is waiting.
  QByteArray Drain();

 private:
  int read_fd_ = -1;
  int write_fd_ = -1;
};

}  // namespace quorvenex
