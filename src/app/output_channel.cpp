/*
 * Buffers output for a file descriptor and remembers the first write failure in `error_`. From
 * then on Write drops its input and Flush writes nothing, until Finish turns the failure into a
 * status and a diagnostic.
 */
#include "app/output_channel.h"

#include <errno.h>
#include <string.h>
#include <unistd.h>

#include "l10n/translations.h"

namespace quorvenex {

namespace {

constexpr qsizetype kBufferSize = 64 * 1024;

}  // namespace

void OutputChannel::Write(QByteArrayView bytes) {
  if (error_ != 0) return;
  buffer_.append(bytes);
  if (buffer_.size() >= kBufferSize) Flush();
}

bool OutputChannel::Flush() {
  const char* data = buffer_.constData();
  qsizetype left = error_ == 0 ? buffer_.size() : 0;
  while (left > 0) {
    const ssize_t written = ::write(fd_, data, static_cast<size_t>(left));
    if (written < 0) {
      // A signal interrupted the call before anything was written, so the same bytes are tried
      // again.
      if (errno == EINTR) continue;
      error_ = errno;
      break;
    }
    // write may take only part of the bytes; the loop goes on with the rest.
    data += written;
    left -= written;
  }
  buffer_.clear();
  return error_ == 0;
}

CommandLineOutcome OutputChannel::Finish(CommandLineOutcome outcome) {
  if (Flush()) return outcome;
  // A status that already tells of a failure is kept.
  if (outcome.status == kExitOk) outcome.status = kExitWriteError;
  if (!outcome.diagnostic.isEmpty()) outcome.diagnostic += QLatin1Char('\n');
  outcome.diagnostic +=
      QStringLiteral("quorvenex: ") + l10n::Translate("CommandLine", "write error: %1")
                                          .arg(QString::fromLocal8Bit(strerror(error_)));
  return outcome;
}

CommandLineOutcome PrintOutcome(int fd, QByteArrayView bytes) {
  OutputChannel out(fd);
  out.Write(bytes);
  return out.Finish(CommandLineOutcome{});
}

}  // namespace quorvenex
