#pragma once

#include <QObject>

#include <csignal>
#include <iterator>

#include "platform/launch/self_pipe.h"

class QSocketNotifier;

namespace quorvenex {

// Turns the signals a user or the system sends to end a program (kHandled: SIGTERM, SIGINT,
// SIGHUP, SIGQUIT, SIGUSR1 and the like) into the Qt signal Received, delivered by the event
// loop (the handler only writes the signal's number to a self-pipe), and ignores those that
// report a failed write (kIgnored: SIGPIPE, SIGXFSZ), whose write then fails with an error
// instead of ending the process. Each handler is one-shot: a second signal of the same kind,
// while the first is still being handled, ends the process as if nothing were installed. One
// instance at a time; destroying it restores the dispositions found at construction. Programs
// started meanwhile get the default dispositions (the launcher resets them).
class TerminationSignals : public QObject {
  Q_OBJECT

 public:
  explicit TerminationSignals(QObject* parent = nullptr);
  ~TerminationSignals() override;
  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;

  // Whether the handlers are installed (a pipe could be made).
  bool Installed() const { return notifier_ != nullptr; }

  // The profiling timers (SIGPROF, SIGVTALRM), SIGIO and the real-time signals keep their
  // disposition: programs and tools use them for purposes of their own.
  static constexpr int kHandled[] = {SIGTERM, SIGINT,  SIGHUP, SIGQUIT, SIGUSR1,
                                     SIGUSR2, SIGALRM, SIGPWR, SIGXCPU};
  static constexpr int kIgnored[] = {SIGPIPE, SIGXFSZ};

 Q_SIGNALS:
  void Received(int signal_number);

 private:
  void ReadPipe();

  static constexpr size_t kHandledCount = std::size(kHandled);
  static constexpr size_t kIgnoredCount = std::size(kIgnored);
  SelfPipe pipe_;
  QSocketNotifier* notifier_ = nullptr;
  struct sigaction previous_[kHandledCount] = {};
  struct sigaction previous_ignored_[kIgnoredCount] = {};
};

}  // namespace quorvenex
