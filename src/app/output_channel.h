#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include "app/command_line_mode.h"

namespace quorvenex {

// Standard output of command-line mode, or another descriptor, written through a buffer so
// that long outputs cost few system calls, with write errors kept: as GNU tools do, a write
// that fails (a full disk, a closed pipe) is reported on standard error and fails the command
// (Finish). After a failure nothing more is written.
class OutputChannel {
 public:
  explicit OutputChannel(int fd) : fd_(fd) {}
  OutputChannel(const OutputChannel&) = delete;
  OutputChannel& operator=(const OutputChannel&) = delete;

  // Appends `bytes`; writes the buffer out once it holds 64 KiB.
  void Write(QByteArrayView bytes);

  // Writes out what is buffered; false once any write has failed.
  bool Flush();

  // Flushes, then `outcome` as the command ends with: after a failed write, its status
  // kExitWriteError when it was kExitOk, and "quorvenex: write error: <reason>" added as a
  // line of its diagnostic.
  CommandLineOutcome Finish(CommandLineOutcome outcome);

 private:
  int fd_;
  QByteArray buffer_;
  int error_ = 0;  // errno of the write that failed; 0 while none did
};

// Writes `bytes` to `fd` and returns Finish of a successful outcome: the outcome of a command
// whose whole work is to print.
CommandLineOutcome PrintOutcome(int fd, QByteArrayView bytes);

}  // namespace quorvenex
